// The view options of an Address section: reading its "Address Options" record into the
// view state, writing them back, the index the store keeps current for the sort order, and
// the custom sort order's menu item.
#include "address_private.h"
#include "address_handlers.h"

#include <string.h>

#include "entry/entry.h"
#include "render/menu_buttons.h"

#include "sections/sect_options.h"
#include "section_instance.h"

using namespace addr;

namespace {

// Numeric settings in the order they are written, with their width as read.
struct OptionRow {
    int field;
    // Chooses ReadShort or ReadLong when loading. Writing passes an int for either width.
    bool sixteen;
    // A pointer to member lets the defaults, the loading and the writing all run over the same
    // table.
    int AddrOptions::*member;
    // The value when the section has no options record, and the fallback handed to the read of a
    // single field.
    int fallback;
};
// A setting added as a row is defaulted, loaded and written with no further code. The fallbacks of
// the index line, tabs, heading and color rows are repeated as starting values in
// AddrOptionsLayoutChanged and must agree with them.
const OptionRow kOptionRows[] = {
    {ADDR_OPT_VIEW_BY, true, &AddrOptions::viewMode, 2},
    {ADDR_OPT_HEADING, true, &AddrOptions::sortOrder, 0},
    {ADDR_OPT_DISPLAY, true, &AddrOptions::customSortField, ADDR_F_ZIP},
    {ADDR_OPT_COLOR, true, &AddrOptions::addressShown, 0},
    {ADDR_OPT_HEADINGS, true, &AddrOptions::tabPageMode, 3},
    {ADDR_OPT_SHOW_TABS, false, &AddrOptions::showTabs, 1},
    {ADDR_OPT_SHOW_INDEX_LINE, false, &AddrOptions::showIndexLine, 1},
    {ADDR_OPT_SHOW_CONFIDENTIAL, false, &AddrOptions::showConfidential, 0},
    {ADDR_OPT_TURN_AFTER_EDIT, false, &AddrOptions::turnAfterEdit, 0},
    {ADDR_OPT_TRACK_ACTIVITIES, false, &AddrOptions::trackActivities, 1},
};

// Indexed by the sort order, 0 to 5. Order 5 is the custom sort and uses the spare index; the sort
// menu's commands follow the same order.
const int kSortIndexes[] = {ADDR_F_LAST_NAME_INDEX, ADDR_F_FIRST_NAME_INDEX, ADDR_F_COMPANY_INDEX,
                            ADDR_F_CATEGORY_INDEX,  ADDR_F_EMAIL_INDEX,      ADDR_F_SPARE_INDEX};

// The custom sort choices and the field label naming each.
const struct {
    int field;
    // Zero-based place in the view's field labels. City is 10, so with the default labels its text
    // is string 1610 + 10 = 1620.
    int label;
} kCustomSortFields[] = {
    {ADDR_F_TITLE, 0}, {ADDR_F_POSITION, 7}, {ADDR_F_CITY, 10}, {ADDR_F_STATE, 11}, {ADDR_F_ZIP, 12}, {ADDR_F_COUNTRY, 13},
};

// Both ends are included: 1610 to 1636 gives 27 labels. A range can't have gaps, since
// LabelsFromStrings gives up the whole list at a missing string.
const UINT IDS_FIELD_LABEL_FIRST = 1610, IDS_FIELD_LABEL_LAST = 1636;
const UINT IDS_PHONE_LABEL_FIRST = 1841, IDS_PHONE_LABEL_LAST = 1860;
const UINT IDS_EMAIL_LABEL_FIRST = 1861, IDS_EMAIL_LABEL_LAST = 1866;
const UINT IDS_URL_LABEL_FIRST = 1867, IDS_URL_LABEL_LAST = 1872;
const UINT IDS_CUSTOM_LABEL_FIRST = 1873, IDS_CUSTOM_LABEL_LAST = 1892;
const UINT IDS_SORT_ITEM_NUMBERED = 975;
const UINT IDS_CUSTOM_SORT_ITEM = 1693;
// A command is the first one plus the sort order, so the custom order 5 is 3060 + 5 = 3065.
const UINT kSortMenuFirst = 3060, kSortMenuCustom = 3065;

// The book's sort menu object when it is this section's.
PumpObject* SortButtonOf(HWND window, AddrViewState* view) {
    PumpObject* button = window ? PumpGetObjectFromID(window, ADDR_SORT_BUTTON_ID) : nullptr;
    if (!button || !RenderMenuButtonData(button)) return nullptr;
    // The button may be showing another section's menu, and then it must not be renamed or marked
    // for this view.
    return (SectionInstance*)PumpObjectAttributes(button)->selectionValue == view->owner ? button : nullptr;
}

// A movable block holding the packed texts, locked for the view's lifetime.
HGLOBAL MakeLabelBlock(const std::string& packed) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, packed.size());
    if (!block) {
        UtilRaiseError(4, (unsigned)packed.size());
        return nullptr;
    }
    // This lock is left in place, since AddrLabelNth hands out pointers into the block.
    // FreeLabelBlock undoes it.
    void* p = GlobalLock(block);
    memcpy(p, packed.data(), packed.size());
    return block;
}

// Takes the handle by reference and clears it, so a second call does nothing.
void FreeLabelBlock(HGLOBAL& block) {
    if (!block) return;
    GlobalUnlock(block);
    // GlobalFree returns null on success and the handle on failure.
    if (GlobalFree(block)) {
        // The error is swallowed so that callers freeing several blocks in a row get through them
        // all and the handle is still cleared.
        try {
            UtilRaiseError(37, "GlobalFree");
        } catch (CTesException*) {
        }
    }
    block = nullptr;
}

// Null stands for no list; AddrLabelNth answers it with empty texts.
HGLOBAL LabelsFromStrings(UINT first, UINT last) {
    std::vector<std::string> texts;
    for (UINT id = first; id <= last; ++id) {
        std::string text = LoadString(id);
        // A missing string abandons the list.
        if (text.empty()) return nullptr;
        texts.push_back(text);
    }
    return MakeLabelBlock(PackList(texts));
}

// Labels stored in the record win; an absent or empty list falls back to the program's own
// strings.
HGLOBAL LabelsFromRecord(BackRecord record, int field, UINT first, UINT last) {
    std::vector<std::string> texts = ReadList(record, field);
    if (texts.empty()) return LabelsFromStrings(first, last);
    return MakeLabelBlock(PackList(texts));
}

// Turns a block back into the packed form for storing: each text with its terminator, then one
// more terminator. Labels A and B give A, NUL, B, NUL, NUL. A null block gives a single NUL.
std::string LabelsOf(HGLOBAL block) {
    std::string packed;
    for (int i = 0;; ++i) {
        const char* text = AddrLabelNth(block, i);
        if (!*text) break;
        packed += text;
        packed.push_back('\0');
    }
    packed.push_back('\0');
    return packed;
}

BackFile FileOf(AddrViewState* view) { return view && view->owner ? view->owner->bookFile : 0; }

// Opens the options table, creating it inside a write of its own when the open answers 0. Callers
// must treat anything not above 0 as failure: -1 comes from a failed open or write, 0 from a table
// still not found after it was made.
BackTable OpenOptionsTable(BackFile file) {
    BackTable table = BackTableOpen(file, ADDR_OPTIONS_TABLE);
    if (table != 0) return table;
    if (!BackFileBeginWrite(file)) return -1;
    BOOL made = FALSE;
    try {
        made = SectEnsureAddressOptions(file);
    } catch (CTesException*) {
        // The write must be ended before the exception leaves, or the file would stay in it.
        BackFileEndWrite(file, 0);
        throw;
    }
    // BackFileEndWrite stands first in the test so that it runs even when nothing was made.
    if (!BackFileEndWrite(file, made) || !made) return -1;
    table = BackTableOpen(file, ADDR_OPTIONS_TABLE);
    if (table == 0) UtilRaiseError(1, ADDR_OPTIONS_TABLE);
    return table;
}

// Turns a failed store call into an exception, raising a general error first if none is pending so
// that there is one to throw. This lets AddrWriteViewOptions set its fields in a row without a
// branch after each.
BOOL Must(BOOL ok) {
    if (!ok && !UtilIsErrorPending()) UtilRaiseError(1, ADDR_OPTIONS_TABLE);
    if (!ok) throw UtilGetError();
    return ok;
}

}  // namespace

void AddrDefaultOptions(AddrOptions* options) {
    for (const OptionRow& row : kOptionRows) options->*row.member = row.fallback;
}

// Answers 0 after raising an error for an order outside 0 to 5; callers take 0 as failure.
int AddrSortIndexField(int sortOrder) {
    if (sortOrder < 0 || sortOrder >= (int)(sizeof kSortIndexes / sizeof kSortIndexes[0])) {
        UtilRaiseError(1, "sort order");
        return 0;
    }
    return kSortIndexes[sortOrder];
}

// Gives -1 for a field that isn't a custom sort choice; 0 is a real label, the title's.
int AddrCustomSortLabel(int field) {
    for (const auto& choice : kCustomSortFields)
        if (choice.field == field) return choice.label;
    return -1;
}

// Never returns null: a missing list, a negative n or an n past the end gives an empty text. The
// pointer belongs to the block and is good until FreeLabelBlock, which also runs when the options
// are loaded again.
const char* AddrLabelNth(HGLOBAL list, int n) {
    if (!list || n < 0) return "";
    const char* p = (const char*)GlobalLock(list);
    if (!p) return "";
    // The block stays locked for the view's lifetime, so the text outlives this lock.
    const char* at = p;
    // Stops at the empty text that closes the list. With Home and Work packed, n = 1 gives Work
    // and n = 5 gives the empty text.
    for (int i = 0; i < n && *at; ++i) at += strlen(at) + 1;
    GlobalUnlock(list);
    return at;
}

// Leaves one sort index up to date, the one in sortIndex, and defers the other five and the
// categories index. With sort order 2 the company index is the one kept current. Set sortIndex
// before calling, or the wrong index is deferred.
void AddrApplyIndexUpkeep(AddrViewState* view) {
    BackTable table = view && view->owner ? view->owner->sectionTable : 0;
    if (table <= 0) return;
    BackIndexSetDeferred(table, ADDR_F_CATEGORIES, 1);
    for (int index : kSortIndexes) BackIndexSetDeferred(table, index, index == view->sortIndex ? 0 : 1);
}

// Reads everything into locals first and changes the view only after the reads have succeeded, so
// an early return leaves its old options and labels in place. A section without a record gets the
// defaults, which is not a failure.
BOOL AddrLoadViewOptions(AddrViewState* view) {
    BackFile file = FileOf(view);
    if (file <= 0) {
        UtilRaiseError(1, "The Address section has no book.");
        return FALSE;
    }
    TableRef table(OpenOptionsTable(file));
    if (table.get() <= 0) return FALSE;
    AddrOptions options;
    AddrDefaultOptions(&options);
    HGLOBAL fieldLabels = nullptr, customLabels = nullptr;
    std::string listViewName;
    bool haveName = false;
    {
        if (!BackTableBeginRead(table.get())) return FALSE;
        // Ends the read on every way out of the block. Exceptions are caught because one leaving a
        // destructor would end the program. Declared before row, it is destroyed after it, so the
        // record goes first.
        struct ReadEnd {
            BackTable t;
            ~ReadEnd() {
                try {
                    BackTableEndRead(t);
                } catch (...) {
                }
            }
        } readEnd{table.get()};
        RecordRef row(BackRecFind(table.get(), ADDR_OPT_SECTION_ID, view->owner->storedId, 1));
        // -1 is a failed search; a record that is merely absent goes to the else branch.
        if (row.get() == -1) return FALSE;
        if (row.ok()) {
            for (const OptionRow& r : kOptionRows)
                options.*r.member = r.sixteen ? ReadShort(row.get(), r.field, r.fallback)
                                              : ReadLong(row.get(), r.field, r.fallback);
            // Tested before the label blocks are made, so this return has none to free.
            if (AddrSortIndexField(options.sortOrder) == 0) return FALSE;
            fieldLabels = LabelsFromRecord(row.get(), ADDR_OPT_FIELD_LABELS, IDS_FIELD_LABEL_FIRST, IDS_FIELD_LABEL_LAST);
            customLabels =
                LabelsFromRecord(row.get(), ADDR_OPT_CUSTOM_LABELS, IDS_CUSTOM_LABEL_FIRST, IDS_CUSTOM_LABEL_LAST);
            if (BackFieldExists(row.get(), ADDR_OPT_LIST_VIEW_NAME) &&
                BackFieldGet(row.get(), ADDR_OPT_LIST_VIEW_NAME, nullptr)) {
                listViewName = ItemText(row.get(), ADDR_OPT_LIST_VIEW_NAME, 0);
                haveName = !listViewName.empty();
            }
        } else {
            fieldLabels = LabelsFromStrings(IDS_FIELD_LABEL_FIRST, IDS_FIELD_LABEL_LAST);
            customLabels = LabelsFromStrings(IDS_CUSTOM_LABEL_FIRST, IDS_CUSTOM_LABEL_LAST);
        }
    }
    // From here on the view is replaced. The sort index is derived from the new order, and the old
    // label blocks are freed before their handles are overwritten.
    view->options = options;
    view->sortIndex = AddrSortIndexField(options.sortOrder);
    FreeLabelBlock(view->fieldLabels);
    FreeLabelBlock(view->customLabels);
    FreeLabelBlock(view->phoneLabels);
    FreeLabelBlock(view->emailLabels);
    FreeLabelBlock(view->urlLabels);
    view->fieldLabels = fieldLabels;
    view->customLabels = customLabels;
    // Phone, e-mail and URL labels come from the program's strings alone; the record holds none of
    // them.
    view->phoneLabels = LabelsFromStrings(IDS_PHONE_LABEL_FIRST, IDS_PHONE_LABEL_LAST);
    view->emailLabels = LabelsFromStrings(IDS_EMAIL_LABEL_FIRST, IDS_EMAIL_LABEL_LAST);
    view->urlLabels = LabelsFromStrings(IDS_URL_LABEL_FIRST, IDS_URL_LABEL_LAST);
    // The view owns this text, allocated with LocalAlloc, so LocalFree must release it.
    if (view->listViewName) LocalFree(view->listViewName);
    view->listViewName = nullptr;
    if (haveName) {
        view->listViewName = (char*)LocalAlloc(LPTR, listViewName.size() + 1);
        if (!view->listViewName) UtilRaiseError(3, (unsigned)(listViewName.size() + 1));
        memcpy(view->listViewName, listViewName.c_str(), listViewName.size() + 1);
    }
    // Runs last because it reads the sortIndex set above.
    AddrApplyIndexUpkeep(view);
    return TRUE;
}

void AddrFreeViewLabels(AddrViewState* view) {
    FreeLabelBlock(view->fieldLabels);
    FreeLabelBlock(view->customLabels);
    FreeLabelBlock(view->phoneLabels);
    FreeLabelBlock(view->emailLabels);
    FreeLabelBlock(view->urlLabels);
}

// Despite its name the result isn't whether the layout changed: TRUE means the comparison was
// made. A difference is signalled by setting pageSize to 0. Without a stored record the view is
// compared with the defaults 1, 1, 0 and 0.
BOOL AddrOptionsLayoutChanged(BackRecord stored, AddrViewState* view) {
    int indexLine = 1, tabs = 1, sort = 0, shown = 0;
    if (stored > 0) {
        // If one of these six fields is missing nothing is compared and pageSize is left alone.
        if (!BackFieldGet(stored, ADDR_OPT_SHOW_INDEX_LINE, nullptr) || !BackFieldGet(stored, ADDR_OPT_SHOW_TABS, nullptr) ||
            !BackFieldGet(stored, ADDR_OPT_VIEW_BY, nullptr) || !BackFieldGet(stored, ADDR_OPT_HEADINGS, nullptr) ||
            !BackFieldGet(stored, ADDR_OPT_HEADING, nullptr) || !BackFieldGet(stored, ADDR_OPT_COLOR, nullptr))
            return FALSE;
        indexLine = ReadLong(stored, ADDR_OPT_SHOW_INDEX_LINE, 1);
        tabs = ReadLong(stored, ADDR_OPT_SHOW_TABS, 1);
        sort = ReadShort(stored, ADDR_OPT_HEADING, 0);
        shown = ReadShort(stored, ADDR_OPT_COLOR, 0);
    }
    if (indexLine != view->options.showIndexLine || tabs != view->options.showTabs || sort != view->options.sortOrder ||
        shown != view->options.addressShown)
        view->pageSize = 0;
    return TRUE;
}

// Puts the custom sort field's label into the sort button's item and into the sort menu's. The
// button is handled only when it belongs to this section, the menu only when one is passed, so
// either may be absent.
BOOL AddrSetCustomSortMenuText(HWND window, HMENU sortMenu, AddrViewState* view) {
    std::string numbered = LoadString(IDS_SORT_ITEM_NUMBERED);
    std::string custom = LoadString(IDS_CUSTOM_SORT_ITEM);
    if (numbered.empty() || custom.empty()) {
        UtilRaiseError(41, numbered.empty() ? IDS_SORT_ITEM_NUMBERED : IDS_CUSTOM_SORT_ITEM);
        return FALSE;
    }
    const int size = (int)(numbered.size() + custom.size() + 30);
    std::vector<char> first(size), second(size);
    // -1 leaves the label empty; the button's item then keeps its old name.
    int labelIndex = AddrCustomSortLabel(view->options.customSortField);
    std::string label;
    if (labelIndex >= 0) {
        label = AddrLabelNth(view->fieldLabels, labelIndex);
        if (label.empty()) {
            UtilRaiseError(1, "The custom sort field has no label.");
            return FALSE;
        }
        label = StripMnemonics(label);
    }
    // The sort button on the section's bar names the field too, and carries the mark.
    if (PumpObject* button = SortButtonOf(window, view)) {
        if (!label.empty() && !EntryRenameMenuItem(button, kSortMenuCustom, label.c_str())) return FALSE;
        if (view->options.sortOrder == 5 && !AddrCheckBarItem(window, button, kSortMenuCustom)) return FALSE;
    }
    // Two steps need two buffers: the label goes into the custom text, and that result goes into
    // the numbered text.
    UtilFormat(first.data(), size, custom.c_str(), label.c_str());
    UtilFormat(second.data(), size, numbered.c_str() + 1, 12, first.data());
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE | MIIM_DATA;
    // MIIM_TYPE replaces the item's whole type, so the radio flag is given again; without it the
    // mark would turn from a bullet into a check.
    info.fType = MFT_STRING | MFT_RADIOCHECK;
    info.dwTypeData = second.data();
    info.cch = (UINT)strlen(second.data());
    // The View menu holds the custom item only while it lists this section's orders.
    if (sortMenu && GetMenuState(sortMenu, kSortMenuCustom, MF_BYCOMMAND) != (UINT)-1 &&
        !SetMenuItemInfoA(sortMenu, kSortMenuCustom, FALSE, &info)) {
        UtilRaiseError(6, "SetMenuItemInfo");
        return FALSE;
    }
    return TRUE;
}

BOOL AddrEnsureSpareIndex(AddrViewState* view) {
    BackTable table = view && view->owner ? view->owner->sectionTable : 0;
    if (table <= 0 || view->options.sortOrder != 5 || BackTableGetRights(table) < 3) return TRUE;
    const WORD* ties = BackIndexGetTieFields(table, ADDR_F_SPARE_INDEX);
    if (!ties || ties[0] == ADDR_F_SPARE_INDEX_DATA) return TRUE;
    UtilBeginWait();
    BOOL ok = FALSE;
    try {
        TableUpdate update(table);
        if (update.IsOpen()) {
            static const WORD kTies[] = {ADDR_F_LAST_NAME, ADDR_F_FIRST_NAME, ADDR_F_SORT_COMPANY, ADDR_F_SORT_DEPARTMENT, 0};
            ok = BackIndexDefine(table, ADDR_F_SPARE_INDEX, kTies);
            ok = update.End(ok);
        }
    } catch (CTesException*) {
        // The wait state has to be ended here as well, since the throw skips the call below.
        UtilEndWait();
        throw;
    }
    UtilEndWait();
    return ok;
}

// Writes the view's options to the section's record, then brings the index upkeep, the menu and
// the sort button into line with them. With table rights below 3 it returns TRUE and writes
// nothing. Unlike loading, it doesn't create a missing table.
BOOL AddrWriteViewOptions(HWND window, AddrViewState* view) {
    BackFile file = FileOf(view);
    TableRef table(BackTableOpen(file, ADDR_OPTIONS_TABLE));
    if (table.get() == -1) return FALSE;
    if (table.get() == 0) {
        UtilRaiseError(1, ADDR_OPTIONS_TABLE);
        return FALSE;
    }
    if (BackTableGetRights(table.get()) < 3) return TRUE;
    TableUpdate update(table.get());
    if (!update.IsOpen()) return FALSE;
    BOOL ok = FALSE;
    {
        // The inner block makes row and stored go out of scope before update.End runs.
        RecordRef row(BackRecFind(table.get(), ADDR_OPT_SECTION_ID, view->owner->storedId, 1));
        if (row.get() == -1) return FALSE;
        if (!row.ok()) {
            // A section saved for the first time gets a new record; an existing one must be locked
            // before its fields are set.
            row.Reset(BackRecCreate(table.get()));
            if (!row.ok()) return FALSE;
        } else if (BackRecLock(row.get()) != 1) {
            return FALSE;
        }
        Must(BackFieldSet(row.get(), ADDR_OPT_SECTION_ID, view->owner->storedId, 1));
        for (const OptionRow& r : kOptionRows) {
            int value = view->options.*r.member;
            Must(BackFieldSet(row.get(), r.field, &value, 1));
        }
        std::string labels = LabelsOf(view->fieldLabels);
        std::string custom = LabelsOf(view->customLabels);
        Must(BackFieldSet(row.get(), ADDR_OPT_FIELD_LABELS, labels.data(), -1));
        Must(BackFieldSet(row.get(), ADDR_OPT_CUSTOM_LABELS, custom.data(), -1));
        Must(BackFieldSet(row.get(), ADDR_OPT_LIST_VIEW_NAME, view->listViewName ? view->listViewName : "", -1));
        RecordRef stored(BackRecOpenAttached(row.get()));
        if (stored.get() == -1) return FALSE;
        // The result is ignored because the effect is on pageSize. It must come before
        // BackRecWrite, as the comparison is with the values from before this write.
        AddrOptionsLayoutChanged(stored.get(), view);
        if (!BackRecWrite(row.get(), 1)) return FALSE;
        // Set before the upkeep call, which keeps current whichever index stands here.
        view->sortIndex = AddrSortIndexField(view->options.sortOrder);
        if (!view->sortIndex) return FALSE;
        AddrApplyIndexUpkeep(view);
        HMENU bar = window ? GetMenu(window) : nullptr;
        // Positions count from 0, so this is the third menu on the bar.
        HMENU sortMenu = bar ? GetSubMenu(bar, 2) : nullptr;
        // Moves the bullet within commands 3060 to 3065; sort order 2 marks 3062.
        if (sortMenu)
            CheckMenuRadioItem(sortMenu, kSortMenuFirst, kSortMenuCustom,
                               kSortMenuFirst + (UINT)view->options.sortOrder, MF_BYCOMMAND);
        ok = AddrSetCustomSortMenuText(window, sortMenu, view);
        if (ok && window && bar) DrawMenuBar(window);
        // Skipped after a failed menu text, and when the button shows another section.
        if (PumpObject* button = ok ? SortButtonOf(window, view) : nullptr)
            ok = AddrCheckBarItem(window, button, kSortMenuFirst + (UINT)view->options.sortOrder);
    }
    // A failure in the menu or button steps also reaches the update, as ok is false by then.
    return update.End(ok);
}
