// The "COST2" dialog, which edits the cost code and cost of one entry and adds new values
// to the book's lists, and the book's cost code command, which runs it for the first
// selected entry and copies the result into the other selected entries with cost codes.
#include "cost_codes.h"

#include <string.h>

#include <string>

#include "app_data.h"
#include "entry_lock.h"
#include "book_settings_res.h"
#include "categories_private.h"
#include "framework/section_view.h"
#include "refresh.h"
#include "render/settings.h"
#include "tsutil.h"

namespace {

// Runs a modal dialog on one locked entry and carries its result to the rest of the selection.
// CostCodeCommand locks the first selected entry, CostRunCostDialog links a state record for it,
// and the dialog procedure finds that record again by its window. OK adds new values to the book's
// lists and sets the entry's three cost fields, but does not write the entry: that, like the
// unlocking, is left to the command. The command then reads the stored values back and copies them
// into the other selected entries whose sections have cost codes.
const int kHelpTopic = 340;
const int kHelpFile = 21;

// One running dialog, found by its window.
struct CostDialog {
    CostDialog* prev;
    CostDialog* next;
    // Null until WM_INITDIALOG records the window.
    HWND dialog;
    // Locked by the caller before the dialog runs, and unlocked by the caller afterwards.
    BackRecord entry;
    HWND owner;
};

// The newest dialog comes first.
CostDialog* g_dialogs = nullptr;

CostDialog* FindDialog(HWND dialog) {
    for (CostDialog* walk = g_dialogs; walk && dialog; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

void Link(CostDialog* node) {
    // The comparison with the head catches a node that is alone in the list and so has no
    // neighbours to show that it is linked.
    if (node->prev || node->next || g_dialogs == node) {
        UtilRaiseError(69);
        return;
    }
    node->next = g_dialogs;
    if (g_dialogs) g_dialogs->prev = node;
    g_dialogs = node;
}

void Unlink(CostDialog* node) {
    // A node that is not linked is ignored here without an error.
    if (!node->prev && !node->next && g_dialogs != node) return;
    if (node->prev) node->prev->next = node->next;
    else g_dialogs = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

AppData* BookData(HWND window) { return AppGetData(BookGetWindow(window)); }

BOOL FillCombo(HWND combo, BackTable table) {
    if (!table || table == -1) return FALSE;
    for (CatRecord r(BackRecOpenAt(table, COST_FIELD_VALUE, BACK_POS_FIRST)); r.get();
         r = CatRecord(BackRecOpenAt(table, COST_FIELD_VALUE, BACK_POS_NEXT))) {
        // The loop ends at 0, the end of the list, but lets -1 in, so that a failed read is not
        // taken for the end.
        if (r.get() == -1) return FALSE;
        int absent = 0;
        const char* value = (const char*)BackFieldGet(r.get(), COST_FIELD_VALUE, &absent);
        if (value && !absent) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)value);
    }
    return TRUE;
}

// Selects the first item equal to the entry's field, case ignored; an absent field fails.
BOOL SelectStored(HWND combo, BackRecord entry, int field) {
    int absent = 0;
    const char* value = (const char*)BackFieldGet(entry, field, &absent);
    if (!value || absent) return UtilRaiseError(1, "The entry has no cost code or cost."), FALSE;
    // Starting at -1 searches the whole list from its first item.
    LRESULT item = SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)value);
    // A stored value that is no longer listed leaves the combo without a selection.
    SendMessageA(combo, CB_SETCURSEL, item == CB_ERR ? (WPARAM)-1 : (WPARAM)item, 0);
    return TRUE;
}

BOOL InitDialog(HWND dialog, CostDialog* state) {
    // Recorded first, so that FindDialog can serve the messages that follow.
    state->dialog = dialog;
    AppData* app = BookData(state->owner);
    if (!app) return FALSE;
    HWND code = GetDlgItem(dialog, IDC_COST_CODE);
    HWND cost = GetDlgItem(dialog, IDC_COST_COST);
    // What is kept of a typed value is what may be typed.
    SendMessageA(cost, CB_LIMITTEXT, COST_TEXT_LIMIT, 0);
    SendMessageA(code, CB_LIMITTEXT, COST_TEXT_LIMIT, 0);
    if (!FillCombo(code, app->CostCodeTable) || !FillCombo(cost, app->CostCostTable)) return FALSE;
    int absent = 0;
    const void* set = BackFieldGet(state->entry, COST_ENTRY_SET, &absent);
    // Stored values are shown when the entry's dialog was confirmed before; otherwise both combos
    // start without a selection.
    if (set && !absent && *(const DWORD*)set != 0) {
        if (!SelectStored(code, state->entry, COST_ENTRY_CODE) || !SelectStored(cost, state->entry, COST_ENTRY_RATE))
            return FALSE;
    }
    return CostApplyAccess(dialog, FALSE);
}

// Reads a combo's text (at most the kept length) and lists it when new.
BOOL TakeValue(HWND dialog, int id, BackTable table, char* text) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    text[0] = 0;
    // The count includes the terminator: 255 characters and a zero fill the 256 bytes that Confirm
    // provides.
    GetWindowTextA(combo, text, COST_TEXT_LIMIT + 1);
    // An empty text is accepted and not listed; Confirm then stores it in the entry as it is.
    if (!text[0]) return TRUE;
    CatRecord found(BackRecFind(table, COST_FIELD_VALUE, text, 1));
    if (found.get() == -1) return FALSE;
    if (found.get()) return TRUE;
    CatRecord record(BackRecCreate(table));
    return record.get() && record.get() != -1 && BackFieldSet(record.get(), COST_FIELD_VALUE, text, -1) &&
           BackRecWrite(record.get(), 1);
}

void Confirm(HWND dialog, CostDialog* state) {
    AppData* app = BookData(state->owner);
    if (!app) return;
    char code[COST_TEXT_LIMIT + 1];
    char cost[COST_TEXT_LIMIT + 1];
    // A failure returns without EndDialog, so the dialog stays open. A code listed before the cost
    // fails remains in its list.
    if (!TakeValue(dialog, IDC_COST_CODE, app->CostCodeTable, code) ||
        !TakeValue(dialog, IDC_COST_COST, app->CostCostTable, cost))
        return;
    DWORD one = 1;
    // The set mark comes last, so it is not set unless both texts were taken.
    if (BackFieldSet(state->entry, COST_ENTRY_CODE, code, -1) &&
        BackFieldSet(state->entry, COST_ENTRY_RATE, cost, -1) && BackFieldSet(state->entry, COST_ENTRY_SET, &one, 1))
        EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK CostInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message number is obtained at run time, so it cannot be a case label below.
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = kHelpFile;
        }
        // A dialog procedure hands its result to the sender through DWLP_MSGRESULT.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, kHelpTopic);
        return kHelpTopic;
    }
    // During WM_INITDIALOG the node does not know its window yet, so it comes from lParam.
    // Messages that arrive earlier find no state and go to the default handling.
    CostDialog* state = message == WM_INITDIALOG ? (CostDialog*)lParam : FindDialog(dialog);
    switch (message) {
    case WM_INITDIALOG:
        // Being neither IDOK nor IDCANCEL, -1 makes CostRunCostDialog report failure.
        if (!state || !InitDialog(dialog, state)) EndDialog(dialog, -1);
        return TRUE;
    case WM_COMMAND:
        if (!state) break;
        if (LOWORD(wParam) == IDOK) {
            Confirm(dialog, state);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK CostOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, CostInner);
}

void DisableMovingFocus(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return;
    if (GetFocus() == control) SetFocus(GetDlgItem(dialog, IDOK));
    EnableWindow(control, FALSE);
}

// Tests that the entry has a section view with a section record; the flag for cost codes is read
// separately in the command's loop. The view is stored even when the result is false.
bool HasCostCodes(HWND window, BackRecord entry, SectionInstance** view) {
    *view = (SectionInstance*)EntryFindSectionView(window, entry);
    if (!*view || !(*view)->sectionRecord) return false;
    return true;
}

} // namespace

BOOL CostApplyAccess(HWND dialog, BOOL listButtons) {
    AppData* app = AppGetData(BookGetWindow(dialog));
    if (!app || !app->CostCostTable) return FALSE;
    // The rights on the cost table decide for both lists. 0 fails, 3 and above leave the dialog as
    // it is, and 1 or 2 disable OK and still return TRUE.
    int rights = BackTableGetRights(app->CostCostTable);
    if (rights == 0) return FALSE;
    if (rights >= 3) return TRUE;
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    if (listButtons) {
        SetFocus(GetDlgItem(dialog, IDOK));
        SetFocus(GetDlgItem(dialog, IDC_COSTS_COST));
        for (int id : {IDC_COSTS_COST_ADD, IDC_COSTS_COST_RENAME, IDC_COSTS_COST_DELETE}) DisableMovingFocus(dialog, id);
        SetFocus(GetDlgItem(dialog, IDC_COSTS_CODE));
        for (int id : {IDC_COSTS_CODE_ADD, IDC_COSTS_CODE_RENAME, IDC_COSTS_CODE_DELETE}) DisableMovingFocus(dialog, id);
    }
    return TRUE;
}

int CostRunCostDialog(HWND owner, BackRecord entry) {
    // Can live on the stack because the modal call returns after the dialog has ended; it must be
    // unlinked before this function returns, or the list would point at a dead frame.
    CostDialog state = {};
    state.entry = entry;
    state.owner = owner;
    Link(&state);
    INT_PTR result = UtilDialogBox(nullptr, "COST2", owner, CostOuter, (LPARAM)&state);
    Unlink(&state);
    if (result == IDOK) return 1;
    if (result == IDCANCEL) return 2;
    return 0;
}

int CostCodeCommand(HWND window) {
    SelectionNode* node = nullptr;
    SelGetFirstEntry(window, nullptr, &node);
    if (!node) return 1;
    BackRecord first = (BackRecord)node->entry;
    if (!first) return 1;
    int lockResult = 0;
    // The lock comes before the dialog because Confirm sets fields in this very record.
    if (!BookLockEntry(window, first, &lockResult)) return 0;
    int ran = CostRunCostDialog(window, first);
    if (ran != 1) {
        BackRecUnlock(first);
        // Cancelling is no failure: 2 becomes 1, while 0 stays 0.
        return ran == 2 ? 1 : 0;
    }
    // Confirm changed the fields of the record; this write stores them.
    if (!BackRecWrite(first, 0)) {
        BackRecUnlock(first);
        return 0;
    }
    if (BackRecIsLocked(first)) BackRecUnlock(first);
    SectionInstance* view = nullptr;
    if (!HasCostCodes(window, first, &view) || !AppQueueEntryRefresh(window, view)) return 0;
    int absent = 0;
    const void* set = BackFieldGet(first, COST_ENTRY_SET, &absent);
    const char* code = (const char*)BackFieldGet(first, COST_ENTRY_CODE, nullptr);
    const char* cost = (const char*)BackFieldGet(first, COST_ENTRY_RATE, nullptr);
    if (!set || absent || !code || !cost) return 0;
    const DWORD setValue = *(const DWORD*)set;
    // Copied out of the record, so the loop does not rely on field pointers of the first entry
    // while it changes others.
    const std::string codeText = code, costText = cost;

    // Goes on from the first entry's node, so that entry is not handled twice.
    for (SelGetNextEntry(window, nullptr, &node); node; SelGetNextEntry(window, nullptr, &node)) {
        BackRecord entry = (BackRecord)node->entry;
        if (!HasCostCodes(window, entry, &view)) return 0;
        int heuristicsAbsent = 0;
        const void* heuristics = BackFieldGet(view->sectionRecord, SECTIONS_FIELD_FLAGS, &heuristicsAbsent);
        if (!heuristics || heuristicsAbsent) return 0;
        // Entries in sections without cost codes are skipped and do not stop the command: flags 1
        // skip, flags 3 go on.
        if (!(*(const DWORD*)heuristics & 2)) continue;
        if (!AppQueueEntryRefresh(window, view)) return 0;
        // A failure from here on ends the command with 0; entries written in earlier rounds are
        // not taken back.
        if (!BookLockEntry(window, entry, &lockResult)) return 0;
        // The set mark is copied with the two texts, so the dialog will show them for this entry
        // too.
        if (!BackFieldSet(entry, COST_ENTRY_SET, &setValue, 1) ||
            !BackFieldSet(entry, COST_ENTRY_CODE, codeText.c_str(), -1) ||
            !BackFieldSet(entry, COST_ENTRY_RATE, costText.c_str(), -1) || !BackRecWrite(entry, 0)) {
            if (BackRecIsLocked(entry)) BackRecUnlock(entry);
            return 0;
        }
        if (BackRecIsLocked(entry)) BackRecUnlock(entry);
    }
    return 1;
}
