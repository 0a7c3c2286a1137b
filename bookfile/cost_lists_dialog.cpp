// The book's cost codes command: the "COST1" dialog, where the lists of costs and of cost
// codes are kept. Each half has an edit box that completes typed text from its list, and
// Add, Rename and Delete; renames and deletions reach every entry at once.
#include <string.h>

#include <string>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book_settings_res.h"
#include "bookfile_handlers.h"
#include "categories_private.h"
#include "category_dialog_private.h"
#include "cost_codes.h"
#include "render/settings.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

const int kHelpTopic = 350;

// What differs between the two halves of the dialog.
struct CostHalf {
    // Control ids from the dialog template: the edit box, its list box, then the three buttons.
    // The handlers use these ids alone, so one set of code serves both halves.
    int edit, list, add, rename, remove;
    // A pointer to member, not a table handle: TableOf reads the handle from the book's AppData at
    // each use, so nothing here goes stale.
    BackTable AppData::*table;
    BOOL (*exists)(HWND window, const char* value);
    BOOL (*renameInEntries)(HWND window, const char* oldValue, const char* newValue);
    BOOL (*clearInEntries)(HWND window, const char* value);
};

// Index 0 is the cost half and index 1 the code half. The same index selects
// CostListsDialog::typing, and OnAdd recovers it by subtracting kHalves from the address of its
// half. Handlers must therefore be given a reference to an element of this array, not a copy.
const CostHalf kHalves[] = {
    {IDC_COSTS_COST, IDC_COSTS_COST_LIST, IDC_COSTS_COST_ADD, IDC_COSTS_COST_RENAME, IDC_COSTS_COST_DELETE,
     &AppData::CostCostTable, CostCostExists, CostRenameCostInEntries, CostClearCostInEntries},
    {IDC_COSTS_CODE, IDC_COSTS_CODE_LIST, IDC_COSTS_CODE_ADD, IDC_COSTS_CODE_RENAME, IDC_COSTS_CODE_DELETE,
     &AppData::CostCodeTable, CostCodeExists, CostRenameCodeInEntries, CostClearCodeInEntries},
};

struct CostListsDialog {
    // Must stay the first member, because Find casts the CatDialogNode pointer it gets back to
    // CostListsDialog.
    CatDialogNode node;
    HWND book;
    bool typing[2]; // each edit box's change handler is running
    bool readOnly;  // the list buttons stay disabled
};

// Dialogs now running. A node is on this list from before its window exists until the modal call
// returns, and can be found once InitDialog has stored the window in it.
CatDialogNode* g_dialogs = nullptr;

// One edit box that completes from its partner list.
struct CostAutoComplete {
    CostAutoComplete* next;
    HWND edit;
    bool suppress; // the procedure itself is setting the text
    // The window procedure that was replaced; messages are passed on to it.
    WNDPROC previous;
    // The list box searched for completions. It is not owned by the record.
    HWND partner;
};

// Records of the edit boxes now subclassed, whoever attached them. Each is allocated by
// CostAttachAutoComplete and freed by its edit box's WM_NCDESTROY.
CostAutoComplete* g_completions = nullptr;

CostAutoComplete* FindCompletion(HWND edit) {
    for (CostAutoComplete* walk = g_completions; walk; walk = walk->next)
        if (walk->edit == edit) return walk;
    return nullptr;
}

// Returns at most COST_TEXT_LIMIT characters; the extra byte holds the terminator, and longer text
// is cut.
std::string EditText(HWND edit) {
    char text[COST_TEXT_LIMIT + 1] = "";
    GetWindowTextA(edit, text, sizeof text);
    return text;
}

// Puts the first matching list item in the edit box and selects the part the user did not type.
// With "Travel" in the list, typing "tr" gives "Travel" with characters 2 to 6 selected. The
// item's own capitals replace those typed.
void Complete(CostAutoComplete* record) {
    const std::string text = EditText(record->edit);
    if (text.empty()) return;
    // The list box's own search: the first item beginning with the text, case ignored.
    LRESULT item = SendMessageA(record->partner, LB_FINDSTRING, (WPARAM)-1, (LPARAM)text.c_str());
    // With no match the typed text stays; the selection is collapsed to its end so that the next
    // character is added instead of replacing something.
    if (item == LB_ERR) {
        DWORD end = 0;
        SendMessageA(record->edit, EM_GETSEL, 0, (LPARAM)&end);
        SendMessageA(record->edit, EM_SETSEL, end, end);
        return;
    }
    const std::string found = CatListItemName(record->partner, (int)item);
    // An item no longer than the text has nothing to add, so the user's own capitals are left
    // alone.
    if (found.size() <= text.size()) return;
    // SetWindowTextA comes back through CostAutoCompleteProc as WM_SETTEXT; the flag keeps that
    // message from starting another completion.
    record->suppress = true;
    SetWindowTextA(record->edit, found.c_str());
    record->suppress = false;
    SendMessageA(record->edit, EM_SETSEL, text.size(), found.size());
}

// Runs the edit box's own handling first and completes afterwards, so that Complete sees the text
// with the new character already in it.
LRESULT CALLBACK CostAutoCompleteProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    CostAutoComplete* record = FindCompletion(edit);
    if (!record) return 0;
    // Copied out because the record may be freed during the calls below, while the procedure is
    // still needed.
    const WNDPROC previous = record->previous;
    switch (message) {
    case WM_CHAR: {
        // Without this, Backspace would remove only the selected tail and Complete would put it
        // straight back. With "Travel" and 2 to 6 selected, the selection becomes 1 to 6, "T"
        // remains and is completed again with 1 to 6 selected. A second Backspace then clears the
        // box.
        if (wParam == VK_BACK) {
            DWORD start = 0, end = 0;
            SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
            // The completed tail goes with the typed character before it.
            if (start > 0 && start != end) SendMessageA(edit, EM_SETSEL, start - 1, end);
        }
        LRESULT answer = CallWindowProcA(previous, edit, message, wParam, lParam);
        // The edit box's notifications run other handlers, which could destroy it, so the record
        // is looked up again instead of reusing the old pointer.
        if ((record = FindCompletion(edit)) != nullptr) Complete(record);
        return answer;
    }
    case WM_SETTEXT: {
        LRESULT answer = CallWindowProcA(previous, edit, message, wParam, lParam);
        if ((record = FindCompletion(edit)) != nullptr && !record->suppress) Complete(record);
        return answer;
    }
    // The last message a window receives, so the record can go now. It is unlinked before it is
    // deleted, and the message is passed on through the local copy of the procedure.
    case WM_NCDESTROY: {
        for (CostAutoComplete** link = &g_completions; *link; link = &(*link)->next)
            if (*link == record) {
                *link = record->next;
                break;
            }
        SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)previous);
        delete record;
        return CallWindowProcA(previous, edit, message, wParam, lParam);
    }
    }
    return CallWindowProcA(previous, edit, message, wParam, lParam);
}

CostListsDialog* Find(HWND dialog) { return (CostListsDialog*)CatDialogFind(g_dialogs, dialog); }

// Gives 0 when the book has no data; Fill and CostUpdate both take 0 as failure.
BackTable TableOf(const CostListsDialog* state, const CostHalf& half) {
    AppData* app = AppGetData(state->book);
    return app ? app->*half.table : 0;
}

// Disables a control; the focus it held moves to OK first so no disabled button keeps it.
void Disable(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (GetFocus() == control) SetFocus(GetDlgItem(dialog, IDOK));
    EnableWindow(control, FALSE);
}

// Going by way of OK makes the edit box lose and regain the focus even when it already has it; a
// direct SetFocus would then do nothing.
void FocusEditThroughOk(HWND dialog, const CostHalf& half) {
    SetFocus(GetDlgItem(dialog, IDOK));
    SetFocus(GetDlgItem(dialog, half.edit));
}

// Adds the values in the order of the table's value index. An open result of -1 is an error and 0
// the end; any other record must be closed before the next is opened. An empty table still
// succeeds.
BOOL Fill(HWND dialog, const CostListsDialog* state, const CostHalf& half) {
    BackTable table = TableOf(state, half);
    if (!table) return FALSE;
    HWND list = GetDlgItem(dialog, half.list);
    for (BackRecord r = BackRecOpenAt(table, COST_FIELD_VALUE, BACK_POS_FIRST);;
         r = BackRecOpenAt(table, COST_FIELD_VALUE, BACK_POS_NEXT)) {
        if (r == -1) return FALSE;
        if (!r) break;
        int absent = 0;
        const char* value = (const char*)BackFieldGet(r, COST_FIELD_VALUE, &absent);
        if (value && !absent) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)value);
        BackRecClose(r, 0);
    }
    // LB_SETCURSEL sends no LBN_SELCHANGE of its own, hence the separate call. In an empty list
    // nothing gets selected, which OnSelected handles by disabling the buttons.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    CatListNotifySelection(dialog, half.list);
    return TRUE;
}

void Allow(HWND dialog, const CostListsDialog* state, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on && !state->readOnly);
}

// Sets the buttons from the typed text: Add for text with no match in the list, Rename and Delete
// whenever the list has items, none for an empty box. A change notice arriving while this runs is
// dropped by the typing flag.
void OnTyped(HWND dialog, CostListsDialog* state, int which) {
    const CostHalf& half = kHalves[which];
    if (state->typing[which]) return;
    state->typing[which] = true;
    const std::string text = EditText(GetDlgItem(dialog, half.edit));
    HWND list = GetDlgItem(dialog, half.list);
    const int match = text.empty() ? -1 : CatListFind(list, text.c_str(), true);
    if (!text.empty()) {
        Allow(dialog, state, half.add, match < 0);
        // Rename and Delete act on the selected list item, not on the typed text, so they need a
        // filled list but no match.
        const bool any = SendMessageA(list, LB_GETCOUNT, 0, 0) > 0;
        Allow(dialog, state, half.rename, any);
        Allow(dialog, state, half.remove, any);
    } else {
        FocusEditThroughOk(dialog, half);
        for (int id : {half.rename, half.remove, half.add}) Disable(dialog, id);
    }
    // Selecting the match makes it the item that Rename and Delete will act on. No LBN_SELCHANGE
    // follows, so OnSelected does not overwrite what is being typed.
    if (match >= 0) SendMessageA(list, LB_SETCURSEL, (WPARAM)match, 0);
    state->typing[which] = false;
}

// The other direction from OnTyped: the selected item is copied to the edit box. Add is left alone
// on the normal path, since the text change brings OnTyped, which decides it.
void OnSelected(HWND dialog, const CostListsDialog* state, int which) {
    const CostHalf& half = kHalves[which];
    HWND list = GetDlgItem(dialog, half.list);
    LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (item == LB_ERR) {
        FocusEditThroughOk(dialog, half);
        for (int id : {half.add, half.rename, half.remove}) Disable(dialog, id);
        SetDlgItemTextA(dialog, half.edit, "");
        return;
    }
    Allow(dialog, state, half.rename, true);
    Allow(dialog, state, half.remove, true);
    SetDlgItemTextA(dialog, half.edit, CatListItemName(list, (int)item).c_str());
}

// A table update ended on every path, committed only when the action succeeded.
struct CostUpdate {
    BackTable table;
    bool began;
    // Set to true as the last act of a successful handler, so that an early return ends the update
    // uncommitted.
    bool ok = false;
    // A zero table never begins a write, and the destructor ends only a write that began.
    explicit CostUpdate(BackTable t) : table(t), began(t && BackTableBeginWrite(t)) {}
    ~CostUpdate() {
        if (began) BackTableEndWrite(table, ok ? 1 : 0);
    }
};

// Refreshes the sections open on the left and right pages, so that entries shown there pick up the
// changed value.
void RefreshShownPages(HWND book) {
    AppData* app = AppGetData(book);
    if (!app) return;
    if (app->LeftSection) BookRefreshSectionPage(book, app->LeftSection, -1);
    if (app->RightSection) BookRefreshSectionPage(book, app->RightSection, -1);
}

// Pressing Add makes it the default button. This takes the heavy border off Add and gives OK both
// the Enter key and the border.
void MakeOkDefault(HWND dialog, const CostHalf& half) {
    SendDlgItemMessageA(dialog, half.add, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
    SendDlgItemMessageA(dialog, IDOK, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Writes the record first, then places the value in the list box, and commits only if both worked.
// The inner block ends the write before the focus and default button are tidied up.
bool OnAdd(HWND dialog, CostListsDialog* state, const CostHalf& half) {
    const std::string text = EditText(GetDlgItem(dialog, half.edit));
    if (half.exists(state->book, text.c_str())) return false;
    bool ok = false;
    {
        CostUpdate update(TableOf(state, half));
        if (!update.began) return false;
        // Declared after the update, so it is destroyed first, while the write is still open.
        CatRecord record(BackRecCreate(update.table));
        if (!record.get() || record.get() == -1 || !BackFieldSet(record.get(), COST_FIELD_VALUE, text.c_str(), -1) ||
            !BackRecWrite(record.get(), 1))
            return false;
        const long position = BackRecGetPos(record.get(), COST_FIELD_VALUE);
        HWND list = GetDlgItem(dialog, half.list);
        // The index position counts from 1 and list items from 0: a record at position 3 becomes
        // item 2. This keeps the list box in table order without relying on its own sorting.
        LRESULT item = SendMessageA(list, LB_INSERTSTRING, (WPARAM)(position > 0 ? position - 1 : 0), (LPARAM)text.c_str());
        if (item < 0) return false;
        SendMessageA(list, LB_SETCURSEL, (WPARAM)item, 0);
        OnSelected(dialog, state, (int)(&half - kHalves));
        FocusEditThroughOk(dialog, half);
        ok = update.ok = true;
    }
    // Selects the whole text so that the next value typed replaces it.
    SendDlgItemMessageA(dialog, half.edit, EM_SETSEL, 0, -1);
    MakeOkDefault(dialog, half);
    return ok;
}

// Renames the selected item to the typed text: first the record, then the list box, then the
// entries that use the old value. A new name that already exists is refused, so two values are
// never merged here.
bool OnRename(HWND dialog, CostListsDialog* state, const CostHalf& half) {
    const std::string text = EditText(GetDlgItem(dialog, half.edit));
    if (half.exists(state->book, text.c_str())) return false;
    CostUpdate update(TableOf(state, half));
    if (!update.began || text.empty()) return false;
    HWND list = GetDlgItem(dialog, half.list);
    LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // With nothing selected, or no record for the old value, there is nothing to rename; this
    // counts as success.
    if (index == LB_ERR) return update.ok = true;
    const std::string old = CatListItemName(list, (int)index);
    CatRecord record(BackRecFind(update.table, COST_FIELD_VALUE, old.c_str(), 1));
    if (record.get() == -1) return false;
    if (!record.get()) return update.ok = true;
    if (BackRecLock(record.get()) != 1) return false;
    if (!BackFieldSet(record.get(), COST_FIELD_VALUE, text.c_str(), -1) || !BackRecWrite(record.get(), 1)) {
        if (BackRecIsLocked(record.get())) BackRecUnlock(record.get());
        return false;
    }
    if (BackRecIsLocked(record.get())) BackRecUnlock(record.get());
    record.reset();
    SendMessageA(list, LB_DELETESTRING, (WPARAM)index, 0);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text.c_str());
    SendMessageA(list, LB_SETCURSEL, (WPARAM)index, 0);
    // The update is committed only if the entries were rewritten too.
    if (!half.renameInEntries(state->book, old.c_str(), text.c_str())) return false;
    RefreshShownPages(state->book);
    return update.ok = true;
}

// Deletes the selected value from the table and the list box, then clears it from the entries. A
// value with no record in the table still goes through the last two steps.
bool OnDelete(HWND dialog, CostListsDialog* state, const CostHalf& half) {
    CostUpdate update(TableOf(state, half));
    if (!update.began) return false;
    HWND list = GetDlgItem(dialog, half.list);
    LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) {
        RefreshShownPages(state->book);
        return update.ok = true;
    }
    const std::string value = CatListItemName(list, (int)index);
    CatRecord record(BackRecFind(update.table, COST_FIELD_VALUE, value.c_str(), 1));
    if (record.get() == -1) return false;
    if (record.get()) {
        if (BackRecLock(record.get()) != 1) return false;
        if (!BackRecDelete(record.get())) {
            if (BackRecIsLocked(record.get())) BackRecUnlock(record.get());
            return false;
        }
    }
    record.reset();
    SendMessageA(list, LB_DELETESTRING, (WPARAM)index, 0);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (count <= 0) {
        SetDlgItemTextA(dialog, half.edit, "");
    } else {
        // Keeps the selection at the same place, or on the new last item. Deleting item 2 of three
        // leaves a count of 2, so item 1 is selected; deleting item 0 selects the new item 0.
        const LRESULT next = index < count ? index : count - 1;
        SendMessageA(list, LB_SETCURSEL, (WPARAM)next, 0);
        SetDlgItemTextA(dialog, half.edit, CatListItemName(list, (int)next).c_str());
    }
    if (!half.clearInEntries(state->book, value.c_str())) return false;
    RefreshShownPages(state->book);
    return update.ok = true;
}

} // namespace

// Refuses an edit box that is already attached: a second swap would record CostAutoCompleteProc as
// its own previous procedure and never reach the real one.
BOOL CostAttachAutoComplete(HWND edit, HWND partner) {
    if (!edit || !partner || FindCompletion(edit)) return FALSE;
    auto* record = new CostAutoComplete{g_completions, edit, false, nullptr, partner};
    record->previous = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)CostAutoCompleteProc);
    if (!record->previous) {
        delete record;
        return FALSE;
    }
    // Linked only after the swap has succeeded, so a failure leaves nothing on the list.
    g_completions = record;
    return TRUE;
}

namespace {

BOOL InitDialog(HWND dialog, CostListsDialog* state) {
    // From here on Find matches this window, which any command raised by the fills depends on.
    state->node.dialog = dialog;
    state->typing[0] = state->typing[1] = false;
    AppData* app = AppGetData(state->book);
    // Rights are read from the cost table alone and govern the buttons of both halves.
    state->readOnly = !app || BackTableGetRights(app->CostCostTable) < 3;
    // Fill the code half first, as the cost half's completion is attached last.
    if (!Fill(dialog, state, kHalves[1]) || !Fill(dialog, state, kHalves[0])) return FALSE;
    for (const CostHalf& half : kHalves) {
        // What is kept of a value is what may be typed.
        SendDlgItemMessageA(dialog, half.edit, EM_LIMITTEXT, COST_TEXT_LIMIT, 0);
        // Attached after the lists are filled, so text set during filling is not put through
        // completion.
        if (!CostAttachAutoComplete(GetDlgItem(dialog, half.edit), GetDlgItem(dialog, half.list))) return FALSE;
    }
    return CostApplyAccess(dialog, TRUE);
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message is a value obtained at run time, so it cannot be a case label.
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, kHelpTopic);
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = (CostListsDialog*)lParam;
        if (!state || !InitDialog(dialog, state)) EndDialog(dialog, -1);
        return TRUE;
    }
    case WM_COMMAND: {
        CostListsDialog* state = Find(dialog);
        if (!state) break;
        const int id = LOWORD(wParam);
        // Both buttons just close: Add, Rename and Delete have already written their changes, and
        // there is nothing to save or undo here.
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dialog, id);
            return TRUE;
        }
        for (int which = 0; which < 2; ++which) {
            const CostHalf& half = kHalves[which];
            bool changed = false;
            if (id == half.edit && HIWORD(wParam) == EN_CHANGE) OnTyped(dialog, state, which);
            else if (id == half.list && HIWORD(wParam) == LBN_SELCHANGE) OnSelected(dialog, state, which);
            else if (id == half.add) changed = OnAdd(dialog, state, half);
            else if (id == half.rename) changed = OnRename(dialog, state, half);
            else if (id == half.remove) changed = OnDelete(dialog, state, half);
            else continue;
            // What was written stays written, so after the first change the button can no longer
            // promise to cancel.
            if (changed) CatRelabelCancel(dialog);
            return TRUE;
        }
        break;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

} // namespace

// Returns 0 for no message or a dialog that failed to start, 2 for Cancel and 1 for OK. The state
// lives on this stack frame, so it must be unlinked before returning.
int CostRunCostListsDialog(PumpMsg* msg, uintptr_t*) {
    if (!msg) return 0;
    CostListsDialog state = {};
    state.book = BookGetWindow(msg->window);
    CatDialogLink(&g_dialogs, &state.node);
    INT_PTR result = UtilDialogBox(nullptr, "COST1", msg->window, Outer, (LPARAM)&state);
    CatDialogUnlink(&g_dialogs, &state.node);
    if (result == -1) return 0;
    return result == IDCANCEL ? 2 : 1;
}
