// The context menu of an entry: the edit block (copies of the Edit menu's items, edit entry,
// links), the entry block (categories, alarm, repeat, cost code as the section's Heuristics
// allow), the section's own items, the flag and the Links item.
#include "entry.h"

#include "book/book.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "context_menus_res.h"
#include "entry_handlers.h"
#include "app_data.h"
#include "tsutil.h"

namespace {

// Bits of an object's attribute flags. EntryBuildContextMenu answers only for objects that carry
// at least one of them.
enum : DWORD {
    OBJECT_MAY_BE_NEW = 0x200000,
    OBJECT_TAKES_FOCUS = 0x400000,
};
enum : DWORD { HEURISTIC_CATEGORIES = 0x1, HEURISTIC_COST_CODES = 0x2 };
const DWORD kAddressType = 1024, kCallsType = 1792;
const int kFieldFlag = 1, kFieldKind = 5, kFieldDate = 7, kFieldRepeatLink = 10;
const UINT kLinksCommand = 2009, kFullScreenCommand = 3005;

bool Usable(INT_PTR handle) { return handle > 0; }

// The section's flags field as a bit mask. With no section, no record or no value it is 0, and
// AddEntryItems then adds nothing at all.
DWORD Heuristics(SectionInstance* section) {
    const void* value = section && Usable(section->sectionRecord)
                            ? BackFieldGet(section->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr)
                            : nullptr;
    return value ? *(const DWORD*)value : 0;
}

bool IsSecondaryEntry(SectionInstance* section, BackRecord entry) {
    return section && Usable(section->secondaryTable) && BackRecGetTable(entry) == section->secondaryTable;
}

int IntField(BackRecord entry, int field) {
    const void* value = BackFieldGet(entry, field, nullptr);
    return value ? *(const int32_t*)value : 0;
}

// The kind is stored as text and must be exactly one character: "3" matches, "30" and an empty
// field do not.
bool KindIsThree(BackRecord entry) {
    const char* kind = (const char*)BackFieldGet(entry, kFieldKind, nullptr);
    return kind && kind[0] == '3' && kind[1] == '\0';
}

// Both parts are needed: a record not yet stored is never editable here, whatever its access, and
// a stored one needs access 3 or more.
bool Editable(BackRecord entry) { return BackRecIsStored(entry) && BackRecGetAccess(entry) > 2; }

bool FullScreen(HWND window) {
    AppData* data = AppGetData(window);
    return data && data->FullScreen;
}

// The focused entry with a reference of its own, or none.
BackRecord FocusedEntry(HWND window) {
    PumpFocusState* focus = PumpGetFocusState(window);
    auto entry = focus ? (BackRecord)focus->focusEntry : 0;
    if (!Usable(entry)) return 0;
    // The caller owns this extra reference and must close it; the callers here do so by putting
    // the result in a RecordRef.
    BackRecAddRef(entry);
    return entry;
}

// Closes the held record when the scope is left, also on an early return or an exception. A handle
// of 0 or below is skipped. Do not copy one: both copies would close the same reference.
struct RecordRef {
    BackRecord record;
    ~RecordRef() {
        if (Usable(record)) BackRecClose(record, 0);
    }
};

}  // namespace

// A date counts as unset when it is missing, or when all seven parts hold the same mark, 1 or 2.
// Year 2, month 2 and so on down to hundredths 2 is a placeholder; year 1 with month 2 is a real
// date.
bool EntryDateIsPlaceholder(const TesDateTime* date) {
    if (!date) return true;
    for (int mark = 1; mark <= 2; ++mark)
        if (date->year == mark && date->month == mark && date->day == mark && date->hour == mark &&
            date->minute == mark && date->second == mark && date->hundredths == mark)
            return true;
    return false;
}

// Each helper reports failure at once and the rest is skipped, so after FALSE the menu holds only
// the items added so far and the caller has to give it up. The items are copied from the window's
// own menu by command number, except Edit entry, which gets a handler of its own.
BOOL EntryMenuAddEditItems(HWND window, ContextMenuBuild* build, SectionInstance* section, BackRecord entry) {
    HMENU main = GetMenu(window);
    HMENU menu = build->menu;
    static const struct {
        UINT command, text;
    } kEditCopies[] = {{2002, IDS_CTX_CUT}, {2003, IDS_CTX_COPY}, {2004, IDS_CTX_PASTE}, {2005, IDS_CTX_CLEAR}};
    for (const auto& item : kEditCopies)
        if (!EntryMenuCopyItem(menu, main, item.command, item.text)) return FALSE;
    if (!EntryMenuAppendSeparator(menu) || !EntryMenuCopyItem(menu, main, 2006, IDS_CTX_COPY_SPECIAL)) return FALSE;
    // The separator belongs to the Edit entry item, so both are left out together for a missing or
    // unstored record.
    if (Usable(entry) && BackRecIsStored(entry)) {
        if (!EntryMenuAppendSeparator(menu) ||
            !EntryMenuAddSectionCommand(window, build, IDS_CTX_EDIT_ENTRY, section, EntryEditEntryCommand, 0,
                                        nullptr, TRUE, 2013))
            return FALSE;
    }
    if (!EntryMenuAppendSeparator(menu) || !EntryMenuCopyItem(menu, main, 4008, IDS_CTX_LINK_FILE) ||
        !EntryMenuCopyItem(menu, main, 4009, IDS_CTX_LINK_WEB) || !EntryMenuAppendSeparator(menu) ||
        !EntryMenuCopyItem(menu, main, 4011, IDS_CTX_NEW_GROUP))
        return FALSE;
    if (section && section->type == kAddressType)
        return EntryMenuCopyItem(menu, main, 4012, IDS_CTX_MAP) && EntryMenuCopyItem(menu, main, 4013, IDS_CTX_DIRECTIONS);
    return TRUE;
}

BOOL EntryMenuAddObjectItems(HWND window, ContextMenuBuild* build) {
    HMENU main = GetMenu(window);
    return EntryMenuAppendSeparator(build->menu) && EntryMenuCopyItem(build->menu, main, 8000, IDS_CTX_OBJECT_FONT) &&
           EntryMenuCopyItem(build->menu, main, 8006, IDS_CTX_OBJECT_BULLETS) &&
           EntryMenuCopyItem(build->menu, main, 8004, IDS_CTX_OBJECT_PARAGRAPH);
}

// The entry block for an entry, or for the blank record that stands for a new entry when
// nothing has the focus (blank): only the blank record has alarm and repeat whatever its date.
// An entry not stored yet is an entry like any other here.
static BOOL AddEntryItems(HWND window, ContextMenuBuild* build, SectionInstance* section, BackRecord entry,
                          bool blank) {
    // Entries of the section's second table get no entry block. That is no failure, so the rest of
    // the menu is still built.
    if (IsSecondaryEntry(section, entry)) return TRUE;
    const bool editable = Editable(entry);
    const bool hosted = BackGetStoreMode() == 1;
    const DWORD heuristics = Heuristics(section);
    if (heuristics & HEURISTIC_CATEGORIES) {
        // For an entry that cannot be edited the item is still added, but with a null handler in
        // place of the command. Alarm, repeat and cost code below follow the same pattern.
        if (!EntryMenuAppendCommand(window, build, hosted ? IDS_CTX_CATEGORIES_HOSTED : IDS_CTX_CATEGORIES,
                                    hosted ? 0 : 13011, editable ? EntryCategoriesCommand : nullptr, 0,
                                    IDH_CTX_CATEGORIES))
            return FALSE;
    }
    // This one bit decides over alarm and repeat as well as the cost code. Heuristics 0x1 gives
    // categories alone, 0x2 gives alarm, repeat and cost code, 0x3 gives all four.
    if (!(heuristics & HEURISTIC_COST_CODES)) return TRUE;
    const auto* date = (const TesDateTime*)BackFieldGet(entry, kFieldDate, nullptr);
    // A placeholder date drops both items entirely instead of passing null handlers. The blank
    // flag is tested first, so a new record's date does not matter.
    if (blank || !EntryDateIsPlaceholder(date)) {
        const bool alarmOff = hosted && section && section->type == kCallsType;
        if (!EntryMenuAppendCommand(window, build, IDS_CTX_ALARM, 13012,
                                    editable && !alarmOff ? EntryAlarmCommand : nullptr, 0, IDH_CTX_ALARM))
            return FALSE;
        // A record that already has a value other than 0 in its repeat link field, or whose kind
        // is "3", gets the repeat item without its command.
        const bool repeatOff = IntField(entry, kFieldRepeatLink) != 0 || KindIsThree(entry);
        if (!EntryMenuAppendCommand(window, build, IDS_CTX_REPEAT, 13010,
                                    editable && !repeatOff ? EntryRepeatCommand : nullptr, 0, IDH_CTX_REPEAT))
            return FALSE;
    }
    return EntryMenuAppendCommand(window, build, IDS_CTX_COST_CODE, 13013, editable ? EntryCostCodeCommand : nullptr,
                                  0, IDH_CTX_COST_CODE);
}

BOOL EntryMenuAddEntryItems(HWND window, ContextMenuBuild* build, SectionInstance* section, BackRecord entry) {
    if (Usable(entry)) return AddEntryItems(window, build, section, entry, false);
    // Nothing has the focus: the items stand for a new record of the section's table.
    if (!section || !Usable(section->sectionTable)) return TRUE;
    // The blank record serves only to answer the field and access questions in AddEntryItems.
    // RecordRef closes it on return, so nothing added to the menu may keep its handle.
    RecordRef blank{BackRecCreate(section->sectionTable)};
    if (!Usable(blank.record)) return FALSE;
    return AddEntryItems(window, build, section, blank.record, true);
}

BOOL EntryMenuAddBlankRecordItems(HWND window, ContextMenuBuild* build, SectionInstance* section, BackRecord blank) {
    return AddEntryItems(window, build, section, blank, true);
}

BOOL EntryFlagItemAllowed(BOOL stored, int access, BOOL flagged) {
    // At access 3 a flag can be set but not cleared again.
    return stored && (access == 5 || (access == 3 && !flagged));
}

// Works on the focused entry and not on one passed in. EntryBuildContextMenu therefore makes sure
// the clicked entry is selected before it calls this.
BOOL EntryMenuAddFlagItem(HWND window, ContextMenuBuild* build) {
    RecordRef focused{FocusedEntry(window)};
    BackRecord entry = focused.record;
    const bool stored = Usable(entry) && BackRecIsStored(entry);
    // Access is asked for stored records only. The 0 used otherwise fails both tests in
    // EntryFlagItemAllowed, so the item gets no command.
    const int access = stored ? BackRecGetAccess(entry) : 0;
    const bool flagged = Usable(entry) && IntField(entry, kFieldFlag) != 0;
    const bool may = EntryFlagItemAllowed(stored, access, flagged);
    // Taken before the append, because the check mark below needs the number the new item is
    // given.
    UINT id = build->nextId;
    if (!EntryMenuAppendCommand(window, build, IDS_CTX_FLAG, 13014, may ? EntryToggleFlagCommand : nullptr, 0,
                                IDH_CTX_FLAG))
        return FALSE;
    if (flagged) CheckMenuItem(build->menu, id, MF_BYCOMMAND | MF_CHECKED);
    return TRUE;
}

BOOL EntryMenuAddLinkItem(HWND window, ContextMenuBuild* build) {
    // GetMenuState answers -1 when the menu lacks the item, so a window without a menu is given
    // the same value and both end in the same error.
    UINT state = GetMenu(window) ? GetMenuState(GetMenu(window), kLinksCommand, MF_BYCOMMAND) : (UINT)-1;
    if (state == (UINT)-1) {
        UtilRaiseError(5, "GetMenuState");
        return FALSE;
    }
    // Tested before the separator is added, so a greyed Links command does not leave a separator
    // with nothing under it.
    if (state & MF_GRAYED) return TRUE;
    return EntryMenuAppendSeparator(build->menu) &&
           EntryMenuCopyItem(build->menu, GetMenu(window), kLinksCommand, IDS_CTX_LINKS);
}

BOOL EntryMenuAddFullScreenItem(HWND window, ContextMenuBuild* build) {
    if (!FullScreen(window)) return TRUE;
    return EntryMenuAppendSeparator(build->menu) &&
           EntryMenuCopyItemText(build->menu, GetMenu(window), kFullScreenCommand);
}

// Builds the menu in order: edit block, entry block, the section's own items, then flag, Links and
// full screen. PUMP_CONTINUE leaves the object to other handlers, PUMP_FAIL means that a step
// failed, and success puts the object into the message's result.
int EntryBuildContextMenu(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* build = (ContextMenuBuild*)msg->lParam;
    auto entry = attr ? (BackRecord)attr->entry : 0;
    if (!build || !Usable(entry)) return PUMP_CONTINUE;
    // An object that may be new is passed over while its record is unstored. One with only the
    // focus bit goes on even when its record is unstored.
    if ((attr->flags & OBJECT_MAY_BE_NEW) && !BackRecIsStored(entry)) return PUMP_CONTINUE;
    if (!(attr->flags & (OBJECT_TAKES_FOCUS | OBJECT_MAY_BE_NEW))) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        // The clicked entry has to be part of the selection first, since the Edit commands copied
        // into this menu act on the selected entries. An entry already selected is left alone,
        // which keeps a selection of several entries intact.
        if (!SelIsEntrySelected(window, (uintptr_t)entry) && !BookSelectEntry(window, entry)) return PUMP_FAIL;
        SelectionNode* node = nullptr;
        if (SelGetFirstEntry(window, nullptr, &node) == (SelectionNode*)-1) return PUMP_FAIL;
        auto* section = (SectionInstance*)EntryFindSectionView(window, entry);
        RecordRef focused{FocusedEntry(window)};
        SectionInstance* focusSection =
            Usable(focused.record) ? (SectionInstance*)EntryFindSectionView(window, focused.record) : nullptr;
        // With no focused entry the current section steps in, so EntryMenuAddEntryItems can offer
        // the items for a new record of that section's table.
        if (!Usable(focused.record)) focusSection = BookGetCurrentSection(window);
        if (!EntryMenuAddEditItems(window, build, section, entry) ||
            !EntryMenuAddEntryItems(window, build, focusSection, focused.record))
            return PUMP_FAIL;
        EntryMenuRequest request = {build, section, (INT_PTR)entry};
        PumpMsg asked = {};
        // Handlers of this event get the unfinished menu through the request and can add to it. A
        // result other than 0 means that the separator before the flag item is not wanted.
        if (!PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_MENU, 0, (LPARAM)&request, nullptr, &asked)) return PUMP_FAIL;
        if (!asked.result && !EntryMenuAppendSeparator(build->menu)) return PUMP_FAIL;
        if (!EntryMenuAddFlagItem(window, build) || !EntryMenuAddLinkItem(window, build) ||
            !EntryMenuAddFullScreenItem(window, build))
            return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}
