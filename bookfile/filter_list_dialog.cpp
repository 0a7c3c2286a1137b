// The "FILTERS" dialog: the book's filters by name after the item that stands for none; OK
// applies the chosen one (or clears the filter), and New, Edit, Copy and Delete change the
// list through the definition dialog. What they change stays, whichever way it closes.
#include "filters.h"

#include <string.h>

#include <string>

#include "app_data.h"
#include "bookfile_handlers.h"
#include "filters_res.h"
#include "pump_msgs.h"
#include "render/settings.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

const int kReadOnlyRights[] = {1, 2};
const int kQueryLeaveAll = 0xffff;

// Lives on FilterRunFiltersDialog's stack for as long as the modal dialog runs; the window
// property holds only a pointer to it.
struct ListDialog {
    HWND book;
    FilterState* state;
};

// Raises what failed so that the outer procedure reports it and the dialog stays open.
void Check(bool ok, const char* what) {
    if (ok) return;
    if (!UtilIsErrorPending()) UtilRaiseError(1, what);
    throw UtilGetError();
}

std::string String(UINT id) {
    char text[512];
    int n = LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return n > 0 ? std::string(text, n) : std::string();
}

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_FILTERS_LIST); }

BackTable Table(HWND book) {
    AppData* app = AppGetData(book);
    return app ? app->FilterTable : 0;
}

bool ReadOnly(HWND book) {
    BackTable table = Table(book);
    int rights = table && table != -1 ? BackTableGetRights(table) : 0;
    for (int r : kReadOnlyRights)
        if (rights == r) return true;
    return false;
}

// The selected filter's name; the first item (no filter) reads as an empty name.
void SelectedName(HWND dialog, char name[FILTER_NAME_BUFFER]) {
    name[0] = 0;
    LRESULT at = SendMessageA(List(dialog), LB_GETCURSEL, 0, 0);
    if (at <= 0) return;
    LRESULT length = SendMessageA(List(dialog), LB_GETTEXTLEN, (WPARAM)at, 0);
    if (length < 0) return;
    // LB_GETTEXT takes no buffer size, so the text first goes into a string of the item's own
    // length and is then cut to the caller's buffer.
    std::string text((size_t)length + 1, '\0');
    SendMessageA(List(dialog), LB_GETTEXT, (WPARAM)at, (LPARAM)&text[0]);
    lstrcpynA(name, text.c_str(), FILTER_NAME_BUFFER);
}

void EnableButtons(HWND dialog, bool create, bool change) {
    EnableWindow(GetDlgItem(dialog, IDC_FILTERS_NEW), create);
    for (int id : {IDC_FILTERS_EDIT, IDC_FILTERS_COPY, IDC_FILTERS_DELETE}) EnableWindow(GetDlgItem(dialog, id), change);
}

// After any change of the list or of its selection.
void SelectionStep(HWND dialog, ListDialog* node) {
    HWND list = List(dialog);
    // Deleting the selected item leaves a list box with no selection, so the first item takes
    // over.
    if (SendMessageA(list, LB_GETCURSEL, 0, 0) == LB_ERR) SendMessageA(list, LB_SETCURSEL, 0, 0);
    bool readOnly = ReadOnly(node->book);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at <= 0) {
        EnableButtons(dialog, !readOnly, false);
        return;
    }
    EnableButtons(dialog, !readOnly, !readOnly);
    if (readOnly) return;
    char name[FILTER_NAME_BUFFER];
    SelectedName(dialog, name);
    BackRecord record = BackRecFind(Table(node->book), FILTER_FIELD_NAME, name, 1);
    if (record <= 0) return;
    // A value never stored is none, as the Filter menu takes it: Edit stores one.
    int isDefault = 0;
    const BOOL* show = (const BOOL*)BackFieldGet(record, FILTER_FIELD_SHOW, &isDefault);
    // Closed before Check, which may throw; show is afterwards only tested for null and not read.
    BackRecClose(record, 0);
    Check(show && !isDefault, "FilterShow");
}

// The list is kept in name order behind its first item: a sorted insert after it.
LRESULT InsertSorted(HWND list, const char* name) {
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // Starts at 1 to leave the first item in place and stops before the first greater text: with
    // Alpha at 1 and Gamma at 2, beta goes in at 2. Case is ignored, and a name equal to an item
    // goes after it. Init must have added the first item, since an empty list box refuses an
    // insert at 1.
    LRESULT at = 1;
    for (; at < count; ++at) {
        LRESULT length = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)at, 0);
        std::string text((size_t)(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, (WPARAM)at, (LPARAM)&text[0]);
        if (lstrcmpiA(name, text.c_str()) < 0) break;
    }
    return SendMessageA(list, LB_INSERTSTRING, (WPARAM)at, (LPARAM)name);
}

void AddSorted(HWND dialog, const char* name) {
    LRESULT at = InsertSorted(List(dialog), name);
    Check(at >= 0, "the filter list");
    // LB_SETCURSEL sends no notification, so the buttons are not updated here; OnDefine calls
    // SelectionStep afterwards.
    SendMessageA(List(dialog), LB_SETCURSEL, (WPARAM)at, 0);
}

BOOL Init(HWND dialog, ListDialog* node) {
    // Inner finds the state through the dialog's handle, so the key is set before any other step.
    node->state->key = dialog;
    HWND list = List(dialog);
    if (SendMessageA(list, LB_INSERTSTRING, 0, (LPARAM)String(IDS_FILTER_NONE).c_str()) != 0) {
        UtilRaiseError(5, "the filter list");
        return FALSE;
    }
    BackTable table = Table(node->book);
    if (!table || table == -1) return FALSE;
    // Walks the table along its name field. A record is closed only after its name was handed to
    // the list box, and the walk ends at the first record without a name.
    for (BackRecord r = BackRecOpenAt(table, FILTER_FIELD_NAME, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(table, FILTER_FIELD_NAME, BACK_POS_NEXT)) {
        const char* name = (const char*)BackFieldGet(r, FILTER_FIELD_NAME, nullptr);
        bool named = name && *name;
        if (named) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
        BackRecClose(r, 0);
        if (!named) break;
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SelectionStep(dialog, node);
    if (ReadOnly(node->book)) EnableButtons(dialog, false, false);
    return TRUE;
}

// Once something was stored the dialog's Cancel only closes.
void Committed(HWND dialog) { SetDlgItemTextA(dialog, IDCANCEL, String(IDS_FILTER_CLOSE).c_str()); }

void OnOk(HWND dialog, ListDialog* node) {
    char name[FILTER_NAME_BUFFER];
    SelectedName(dialog, name);
    FilterRebuildMenu(node->book);
    if (!name[0]) {
        Check(PumpRaiseEventEvent(node->book, WM_COMMAND, FILTER_CMD_CLEAR, 0, nullptr, nullptr) != PUMP_FAIL,
              "the clear command");
        EndDialog(dialog, IDOK);
        return;
    }
    BackRecord record = BackRecFind(Table(node->book), FILTER_FIELD_NAME, name, 1);
    // 0 means the name was not found, and the dialog then just closes; -1 is a failed search and
    // is raised.
    Check(record != -1, "__FILTER");
    if (record) {
        // FilterApply is given only the dialog, so the record reaches it through the state. The
        // reference is cleared before the record is closed, so that the state isn't left with a
        // closed one.
        node->state->record = record;
        FilterApply(dialog);
        node->state->record = 0;
        BackRecClose(record, 0);
    }
    EndDialog(dialog, IDOK);
}

// The name goes both ways: it carries the selected filter in for Edit and Copy, starts empty for
// New, and is read again after an answer of 1 as the name to list.
void OnDefine(HWND dialog, ListDialog* node, int mode) {
    char name[FILTER_NAME_BUFFER] = "";
    if (mode != FILTER_DEFINE_NEW) SelectedName(dialog, name);
    int answer = FilterDefineDialog(dialog, name, mode);
    if (answer == 0 && UtilIsErrorPending()) throw UtilGetError();
    if (answer != 1) return;
    Committed(dialog);
    if (mode == FILTER_DEFINE_EDIT) {
        // Edit may have changed the name, so the old item goes and the name is inserted at its
        // sorted place. The removal comes first because AddSorted moves the selection and can
        // shift the items.
        LRESULT at = SendMessageA(List(dialog), LB_GETCURSEL, 0, 0);
        // The first item stands for none and never goes.
        if (at > 0) SendMessageA(List(dialog), LB_DELETESTRING, (WPARAM)at, 0);
    }
    AddSorted(dialog, name);
    SelectionStep(dialog, node);
}

void OnDelete(HWND dialog, ListDialog* node) {
    char name[FILTER_NAME_BUFFER];
    SelectedName(dialog, name);
    if (!name[0]) return;
    int answer = UtilMessageBox(node->book, nullptr, nullptr, IDS_FILTER_DELETE, MB_YESNOCANCEL, name);
    if (answer != IDYES) {
        SetFocus(GetDlgItem(dialog, IDC_FILTERS_DELETE));
        return;
    }
    Committed(dialog);
    BackRecord record = BackRecFind(Table(node->book), FILTER_FIELD_NAME, name, 1);
    Check(record > 0, "__FILTER");
    // The delete is tried only once the lock is held, and the record is closed in either case
    // before a failure is raised. The list item is removed only after the store's delete has
    // succeeded.
    bool deleted = BackRecLock(record) == 1 && BackRecDelete(record);
    BackRecClose(record, 0);
    Check(deleted, "__FILTER");
    HWND list = List(dialog);
    // The search begins after the given index and wraps at the end. If sales is at 2 and Sales at
    // 5, deleting Sales hits 2, fails strcmp and moves on to 5. A next index not above the current
    // one means the search has wrapped, and the loop stops.
    LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, 0, (LPARAM)name);
    // An exact text: the system's search ignores case, so the item's own text is compared too.
    while (at > 0) {
        char text[FILTER_NAME_BUFFER] = "";
        if (SendMessageA(list, LB_GETTEXTLEN, (WPARAM)at, 0) < FILTER_NAME_BUFFER)
            SendMessageA(list, LB_GETTEXT, (WPARAM)at, (LPARAM)text);
        if (strcmp(text, name) == 0) break;
        LRESULT next = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)at, (LPARAM)name);
        at = next > at ? next : -1;
    }
    if (at > 0) {
        SendMessageA(list, LB_DELETESTRING, (WPARAM)at, 0);
        LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        // The item after the deleted one moves up to its index and is selected; when the last was
        // deleted, at equals count and the first item is selected.
        SendMessageA(list, LB_SETCURSEL, at < count ? (WPARAM)at : 0, 0);
    }
    // SelectionStep may disable the Delete button, and a disabled control that holds the focus
    // would leave the keyboard without a target.
    SetFocus(list);
    SelectionStep(dialog, node);
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_FILTERS);
    }
    FilterState* state = message == WM_INITDIALOG ? nullptr : FilterStateFind(dialog);
    auto* node = message == WM_INITDIALOG ? (ListDialog*)lParam
                                          : (ListDialog*)GetPropA(dialog, "TesFilterList");
    // Messages can arrive before WM_INITDIALOG and after WM_DESTROY, when the property isn't set;
    // they go straight to the default handling.
    if (message != WM_INITDIALOG && (!state || !node)) return UtilDefDialogProc(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        if (!node) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        SetPropA(dialog, "TesFilterList", node);
        if (!Init(dialog, node)) EndDialog(dialog, -1);
        return TRUE;
    case WM_DESTROY:
        RemovePropA(dialog, "TesFilterList");
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_FILTERS_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK) OnOk(dialog, node);
            else SelectionStep(dialog, node);
            return TRUE;
        case IDOK: OnOk(dialog, node); return TRUE;
        case IDCANCEL:
            // New, Edit, Copy and Delete have already stored their changes, so the menu is rebuilt
            // on Cancel too.
            FilterRebuildMenu(node->book);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case IDC_FILTERS_NEW: OnDefine(dialog, node, FILTER_DEFINE_NEW); return TRUE;
        case IDC_FILTERS_EDIT: OnDefine(dialog, node, FILTER_DEFINE_EDIT); return TRUE;
        case IDC_FILTERS_COPY: OnDefine(dialog, node, FILTER_DEFINE_COPY); return TRUE;
        case IDC_FILTERS_DELETE: OnDelete(dialog, node); return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

}  // namespace

int FilterRunFiltersDialog(PumpMsg* msg, uintptr_t*) {
    if (!msg) return PUMP_FAIL;
    HWND book = msg->window;
    try {
        int leave = PumpRaiseEventEvent(book, PUMP_MSG_PREPARE_CHANGE, kQueryLeaveAll, 0, nullptr, nullptr);
        // Any answer but PUMP_CONTINUE keeps the dialog from opening, and only PUMP_FAIL is passed
        // on as a failure.
        if (leave != PUMP_CONTINUE) return leave == PUMP_FAIL ? PUMP_FAIL : PUMP_HANDLED;
        AppData* app = AppGetData(book);
        if (!app || !app->FilterTable || app->FilterTable == -1) return PUMP_HANDLED;  // no book, no filters
        ListDialog node = {book, FilterStateBegin(book)};
        if (!node.state) return PUMP_FAIL;
        INT_PTR result = UtilDialogBox(nullptr, "FILTERS", book, Outer, (LPARAM)&node);
        FilterStateEnd(node.state);
        // -1 also comes from Inner when Init fails, for example when the first item can't be
        // added.
        return result == -1 ? PUMP_FAIL : PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
