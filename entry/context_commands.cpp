// The commands of the context menus' own items: new and edit entry, section options, the
// section and cover dialogs, and the entry's categories, alarm, repeat, cost code and flag.
// Each works on the focused or selected entries and leaves no lock behind.
#include "entry.h"

#include <vector>

#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "bookfile/section_list.h"
#include "app_data.h"
#include "sections/notepad/notepad.h"
#include "entry_handlers.h"
#include "tsutil.h"

namespace {

// Runs the context menus' commands on the focused entry, the selected entries or the section in
// data[2]. Commands that open or change an entry first call PrepareChange and stop unless it
// answers PUMP_CONTINUE. Dialogs on one entry go through OnLockedEntry, which locks, runs, drops
// the undo state and stores; the flag command, and the cost code command for the entries after the
// first, lock and store in loops of their own. Section dialogs go through SectionDialog, which may
// save the sections afterwards. The dialogs are reached through the table g_runners, where 1 means
// done, 2 cancelled and 0 failed.
const DWORD kHeuristicCostCodes = 0x2;
const int kFieldFlag = 1, kFieldKind = 5, kFieldDate = 7;
const int kFieldCost = 11, kFieldCostCode = 12, kFieldCostRate = 13;

bool Usable(INT_PTR handle) { return handle > 0; }

// The dialogs that are built.
// The alarm is stored with the entry here: the section's store takes no alarm of its own.
int RunAlarm(HWND window, BackRecord entry, const TesDateTime* date, INT_PTR* made) {
    INT_PTR alarm = 0;
    *made = 0;
    int answer = AlarmEditEntryAlarm(window, (INT_PTR)entry, &alarm, date, 8, 0, 10);
    // Saving happens right here and *made stays 0, so the later Store passes on no alarm record.
    // OK with a failed save gives 0 and the command fails; Cancel gives 2; other answers give 0.
    bool saved = answer == IDOK && AlarmSaveEntryAlarm(window, (INT_PTR)entry, alarm, 0, 0);
    if (alarm > 0) BackRecClose((BackRecord)alarm, 0);
    if (answer == IDOK) return saved ? 1 : 0;
    return answer == IDCANCEL ? 2 : 0;
}
int RunRepeat(HWND window, BackRecord entry, const TesDateTime* date, const char* kind, INT_PTR* rule) {
    return RepeatEditRule(window, (INT_PTR)entry, rule, date, kind);
}
int SaveSections(HWND window) { return SectSaveAllSections(window) ? 1 : 0; }
int RunNotepadGoToContents(HWND window, SectionInstance* contents) { return NoteGoToContents(window, contents); }
// The divider's picture: its second picture when the divider is the left page's section.
int RunDividerPicture(HWND window, SectionInstance* section) {
    AppData* app = AppGetData(window);
    return NoteDividerPictureDialog(window, section, app && app->LeftSection == section ? 1 : 0);
}

// Filled by position, so the order must follow the fields of EntryMenuRunners; functions of the
// same type in swapped places would compile and run the wrong dialog.
const EntryMenuRunners kPendingRunners = {
    CatRunEntryCategories, RunAlarm,          RunRepeat,            CostRunCostDialog, SectRunAddFor,
    SectRunRenameDialog,   SectRunIncludeFor, RunDividerPicture, SectRunRemoveFor, RunNotepadGoToContents,
    SaveSections,
};
const EntryMenuRunners* g_runners = &kPendingRunners;

// 5437: 0 failed, 2 the command is not to run, else go on.
int PrepareChange(HWND window) { return PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr); }

BackRecord FocusedEntry(HWND window) {
    PumpFocusState* focus = PumpGetFocusState(window);
    auto entry = focus ? (BackRecord)focus->focusEntry : 0;
    return Usable(entry) ? entry : 0;
}

DWORD Heuristics(SectionInstance* section) {
    const void* value = section && Usable(section->sectionRecord)
                            ? BackFieldGet(section->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr)
                            : nullptr;
    return value ? *(const DWORD*)value : 0;
}

bool KindIsThree(BackRecord entry) {
    const char* kind = (const char*)BackFieldGet(entry, kFieldKind, nullptr);
    return kind && kind[0] == '3' && kind[1] == '\0';
}

SectionInstance* ContentOf(SectionInstance* section) {
    if (section && section->leafWord && section->ownerData)
        if (SectionInstance* content = ((SectionLeafData*)section->ownerData)->section) return content;
    return section;
}

// 5474 for the locked entry; with the record a dialog returned (an alarm, a repeat rule) and
// the final 1 that says the entry's section takes it.
BOOL Store(HWND window, BackRecord entry, INT_PTR made = 0) {
    EntryCommitRequest request = {};
    request.entry = entry;
    // A made record of 0 leaves the request at its zeroes, which is a plain store of the entry.
    if (made) {
        request.zero[0] = (uintptr_t)made;
        request.current = 1;
    }
    return PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) != 0;
}

BOOL DropUndo(HWND window) { return PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) != 0; }

// The selected entries, each with a reference of its own.
std::vector<BackRecord> Selected(HWND window) {
    // A copied list lets the commands store entries without walking the live selection at the same
    // time.
    std::vector<BackRecord> out;
    SelectionNode* node = nullptr;
    for (SelGetFirstEntry(window, nullptr, &node); node && node != (SelectionNode*)-1;
         SelGetNextEntry(window, nullptr, &node)) {
        auto entry = (BackRecord)node->entry;
        if (!Usable(entry)) continue;
        BackRecAddRef(entry);
        out.push_back(entry);
    }
    return out;
}

struct Released {
    // Refers to the caller's vector, so it has to be declared after it: locals are destroyed in
    // reverse order, and the references are closed while the list still exists, on returns and
    // exceptions alike.
    std::vector<BackRecord>& list;
    ~Released() {
        for (BackRecord r : list) BackRecClose(r, 0);
    }
};

void UnlockIfLocked(BackRecord entry) {
    if (Usable(entry) && BackRecIsLocked(entry)) BackRecUnlock(entry);
}

// A dialog on the locked focused entry: 1 done, 2 cancelled; the entry is unlocked unless stored.
// made is the record the dialog returned, for the store; chosen gets the dialog's answer.
template <typename Run>
int OnLockedEntry(HWND window, BackRecord entry, Run run, const INT_PTR* made = nullptr, int* chosen = nullptr) {
    int lockResult = 0;
    if (!BookLockEntry(window, (INT_PTR)entry, &lockResult)) return PUMP_FAIL;
    int answer = 0;
    try {
        answer = run();
    } catch (CTesException*) {
        answer = 0;
    }
    // PUMP_HANDLED covers both a stored change and a cancelled dialog; this lets the caller tell
    // them apart.
    if (chosen) *chosen = answer;
    if (answer == 1 && DropUndo(window)) {
        // The entry's section stores it within the busy state.
        UtilWaitScope busy;
        // made is a pointer because run fills the record in during the dialog; its value is read
        // here, afterwards.
        if (Store(window, entry, made ? *made : 0)) return PUMP_HANDLED;
    }
    // Reached on cancel, on failure, and when the undo step or the store refused. Answer 1 then
    // gives PUMP_FAIL, since nothing was stored.
    UnlockIfLocked(entry);
    return answer == 2 ? PUMP_HANDLED : PUMP_FAIL;
}

const TesDateTime* EntryDate(BackRecord entry) {
    return (const TesDateTime*)BackFieldGet(entry, kFieldDate, nullptr);
}

int SectionDialog(PumpMsg* msg, uintptr_t* data, int (*run)(HWND, SectionInstance*), bool saveAfter) {
    try {
        int answer = run(msg->window, (SectionInstance*)data[2]);
        // Cancel counts as handled and leaves the sections unsaved. With saveAfter, answer 1 still
        // fails when the save returns 0.
        if (answer == 2) return PUMP_HANDLED;
        // Done only when the sections were saved as well.
        if (answer == 1 && (!saveAfter || g_runners->saveSections(msg->window))) return PUMP_HANDLED;
        return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

const EntryMenuRunners* EntryMenuSetRunners(const EntryMenuRunners* runners) {
    // The built-in table is reported as null, and null sets it again, so handing the returned
    // value back restores the earlier state. The table is kept by pointer and must outlive its
    // use.
    const EntryMenuRunners* old = g_runners == &kPendingRunners ? nullptr : g_runners;
    g_runners = runners ? runners : &kPendingRunners;
    return old;
}

int EntryNewEntryCommand(PumpMsg* msg, uintptr_t* data) {
    try {
        int prepared = PrepareChange(msg->window);
        if (prepared != PUMP_CONTINUE) return prepared;
        SectionOpenEntryRequest request{};
        request.section = ContentOf((SectionInstance*)data[2]);
        // Taken before the request, which may mark the section busy. If opening fails, the mark is
        // cleared below only when it was not there before, so that one set by an open dialog
        // stays.
        const bool busyBefore = SectSectionIsBusy(msg->window, request.section);
        if (PumpRaiseEventEvent(msg->window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr))
            return PUMP_HANDLED;
        // No dialog came up whose end would clear the section's busy mark.
        if (!busyBefore)
            PumpRaiseEventEvent(msg->window, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)request.section, nullptr, nullptr);
        return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int EntryEditEntryCommand(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    try {
        int prepared = PrepareChange(window);
        if (prepared != PUMP_CONTINUE) return prepared;
        BackRecord entry = FocusedEntry(window);
        auto* section = entry ? (SectionInstance*)EntryFindSectionView(window, entry) : nullptr;
        if (!section) return PUMP_FAIL;
        const int opened = EntryOpenForEdit(window, entry, section, false);
        if (opened < 0) return PUMP_FAIL;
        return opened ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

static int EntrySectionOptionsCommandBody(PumpMsg* msg, uintptr_t* data) {
    auto* section = ContentOf((SectionInstance*)data[2]);
    return PumpRaiseEventEvent(msg->window, PUMP_MSG_SECTION_OPTIONS, 0, (LPARAM)section, nullptr, nullptr)
               ? PUMP_HANDLED
               : PUMP_FAIL;
}

// The table is read when the command runs, so runners set later take effect. Adding, renaming,
// including and the divider picture save the sections afterwards; removing and going to a notepad
// page do not.
int SectAddSectionCommand(PumpMsg* msg, uintptr_t* data) { return SectionDialog(msg, data, g_runners->addSection, true); }
int SectRenameSectionCommand(PumpMsg* msg, uintptr_t* data) {
    return SectionDialog(msg, data, g_runners->renameSection, true);
}
int SectIncludeSectionCommand(PumpMsg* msg, uintptr_t* data) {
    return SectionDialog(msg, data, g_runners->includeSection, true);
}
int SectDividerPictureCommand(PumpMsg* msg, uintptr_t* data) {
    return SectionDialog(msg, data, g_runners->dividerPicture, true);
}
int SectRemoveSectionCommand(PumpMsg* msg, uintptr_t* data) {
    return SectionDialog(msg, data, g_runners->removeSection, false);
}
int EntryNotepadContentsCommand(PumpMsg* msg, uintptr_t* data) {
    return SectionDialog(msg, data, g_runners->notepadGoToPage, false);
}

static int EntryCategoriesCommandBody(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    int prepared = PrepareChange(window);
    if (prepared != PUMP_CONTINUE) return prepared;
    BackRecord entry = FocusedEntry(window);
    // With no focused entry there is nothing to do, which counts as handled and not as a failure.
    if (!entry) return PUMP_HANDLED;
    return OnLockedEntry(window, entry, [&] { return g_runners->categories(window, entry); });
}

static int EntryAlarmCommandBody(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    int prepared = PrepareChange(window);
    if (prepared != PUMP_CONTINUE) return prepared;
    BackRecord entry = FocusedEntry(window);
    const TesDateTime* date = entry ? EntryDate(entry) : nullptr;
    if (!entry || EntryDateIsPlaceholder(date)) return PUMP_HANDLED;
    TesDateTime when = *date;
    INT_PTR alarm = 0;
    return OnLockedEntry(window, entry, [&] { return g_runners->alarm(window, entry, &when, &alarm); }, &alarm);
}

static int EntryRepeatCommandBody(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    int prepared = PrepareChange(window);
    if (prepared != PUMP_CONTINUE) return prepared;
    BackRecord entry = FocusedEntry(window);
    const TesDateTime* date = entry ? EntryDate(entry) : nullptr;
    if (!entry || EntryDateIsPlaceholder(date)) return PUMP_HANDLED;
    TesDateTime when = *date;
    auto* section = (SectionInstance*)EntryFindSectionView(window, entry);
    // The section's text number 4 goes to the dialog as the kind; without a view or text it is
    // empty.
    char* kind = section ? BookQueryObjectText(window, (PumpObject*)section, 4) : nullptr;
    INT_PTR rule = 0;
    int answer = OnLockedEntry(
        window, entry, [&] { return g_runners->repeat(window, entry, &when, kind ? kind : "", &rule); }, &rule);
    if (kind) HeapFree(GetProcessHeap(), 0, kind);
    return answer;
}

static int EntryCostCodeCommandBody(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    int prepared = PrepareChange(window);
    if (prepared != PUMP_CONTINUE) return prepared;
    if (!DropUndo(window)) return PUMP_FAIL;
    std::vector<BackRecord> entries = Selected(window);
    Released release{entries};
    if (entries.empty()) return PUMP_HANDLED;
    BackRecord first = entries[0];
    // Starts at 0, so a lock failure cannot look like a confirmed dialog.
    int chosen = 0;
    int answer = OnLockedEntry(window, first, [&] { return g_runners->costCode(window, first); }, nullptr, &chosen);
    // A cancelled dialog changes nothing, in the other entries neither.
    if (answer != PUMP_HANDLED || chosen != 1 || !BackRecIsStored(first)) return answer;
    // The first entry's cost goes to every other selected entry that carries cost codes.
    for (size_t i = 1; i < entries.size(); ++i) {
        BackRecord other = entries[i];
        auto* section = (SectionInstance*)EntryFindSectionView(window, other);
        if (!(Heuristics(section) & kHeuristicCostCodes)) continue;
        int lockResult = 0;
        // From here a failure ends the loop: with A, B and C selected, a failed lock on B leaves C
        // untouched while A keeps its stored cost. The command still answers handled.
        if (!BookLockEntry(window, (INT_PTR)other, &lockResult)) break;
        bool ok = true;
        for (int field : {kFieldCost, kFieldCostCode, kFieldCostRate}) {
            const void* value = BackFieldGet(first, field, nullptr);
            // A field missing in the first entry is left as it is in the other. A failed set does
            // not stop the field loop but prevents the store.
            if (value && !BackFieldSet(other, field, value, field == kFieldCost ? 1 : -1)) ok = false;
        }
        if (!ok || !Store(window, other)) {
            UnlockIfLocked(other);
            break;
        }
    }
    return PUMP_HANDLED;
}

static int EntryToggleFlagCommandBody(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    int prepared = PrepareChange(window);
    if (prepared != PUMP_CONTINUE) return prepared;
    if (!DropUndo(window)) return PUMP_FAIL;
    UINT state = GetMenuState((HMENU)data[0], (UINT)data[1], MF_BYCOMMAND);
    // One value for the whole selection, taken from the menu item's check mark: unchecked gives 1,
    // so a flagged and an unflagged entry both end flagged; checked gives 0. The test for -1 comes
    // first because a missing item's result has the MF_CHECKED bit set too, and would clear the
    // flag.
    int32_t value = state != (UINT)-1 && (state & MF_CHECKED) ? 0 : 1;
    std::vector<BackRecord> entries = Selected(window);
    Released release{entries};
    for (BackRecord entry : entries) {
        auto* section = (SectionInstance*)EntryFindSectionView(window, entry);
        if ((Heuristics(section) & kHeuristicCostCodes) && KindIsThree(entry)) continue;
        int lockResult = 0;
        try {
            if (!BookLockEntry(window, (INT_PTR)entry, &lockResult)) {
                // An entry that cannot be locked is skipped, whether by return value or by
                // exception, and the pending error is cleared so the rest can go on.
                UtilClearError();
                continue;
            }
        } catch (CTesException*) {
            UtilClearError();
            continue;
        }
        // Unlike a failed lock, a failed write ends the command; entries stored before it keep
        // their new flag.
        if (!BackFieldSet(entry, kFieldFlag, &value, 1) || !Store(window, entry)) {
            UnlockIfLocked(entry);
            return PUMP_FAIL;
        }
    }
    return PUMP_HANDLED;
}

// Errors stay on this side of the framework's command chains.
template <int (*Body)(PumpMsg*, uintptr_t*)>
static int Guarded(PumpMsg* msg, uintptr_t* data) {
    try {
        // Body is a template argument, so each instance has the plain handler signature and calls
        // its command directly. Locals such as Released are unwound before the exception is
        // answered here.
        return Body(msg, data);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The bodies behind these wrappers let exceptions through; the new and edit commands catch in
// their own bodies, and the section dialogs in SectionDialog.
int EntrySectionOptionsCommand(PumpMsg* msg, uintptr_t* data) { return Guarded<EntrySectionOptionsCommandBody>(msg, data); }
int EntryCategoriesCommand(PumpMsg* msg, uintptr_t* data) { return Guarded<EntryCategoriesCommandBody>(msg, data); }
int EntryAlarmCommand(PumpMsg* msg, uintptr_t* data) { return Guarded<EntryAlarmCommandBody>(msg, data); }
int EntryRepeatCommand(PumpMsg* msg, uintptr_t* data) { return Guarded<EntryRepeatCommandBody>(msg, data); }
int EntryCostCodeCommand(PumpMsg* msg, uintptr_t* data) { return Guarded<EntryCostCodeCommandBody>(msg, data); }
int EntryToggleFlagCommand(PumpMsg* msg, uintptr_t* data) { return Guarded<EntryToggleFlagCommandBody>(msg, data); }
