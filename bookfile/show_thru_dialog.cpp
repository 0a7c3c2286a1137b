// The "SHOWTHRU" dialog: choose a section that shows others, then the sections it shows.
#include "show_thru.h"

#include <vector>

#include "app_data.h"
#include "bookfile_res.h"
#include "refresh.h"
#include "section_class.h"
#include "section_instance.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

const DWORD kRequiredFlags = 0x10; // sections that can show others

// One running dialog.
struct ShowThruDialog {
    ShowThruDialog* prev;
    ShowThruDialog* next;
    // Null until Init stores the handle, so Find cannot match this node for messages that arrive
    // before WM_INITDIALOG.
    HWND dialog;
    HWND book;
};

// Head of the list of running dialogs. The nodes are locals of ShowThruRunDialog, so each must be
// unlinked before that call returns.
ShowThruDialog* g_dialogs = nullptr;

ShowThruDialog* Find(HWND dialog) {
    for (ShowThruDialog* walk = g_dialogs; walk; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

// A node without a predecessor moves the head only if it is the head. Both links are cleared at
// the end, so a second call changes nothing.
void Unlink(ShowThruDialog* node) {
    if (node->prev) node->prev->next = node->next;
    else if (g_dialogs == node) g_dialogs = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

// Null when nothing is selected or the item data cannot be read; callers treat null as no section
// chosen.
SectionInstance* ChosenHead(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_SHOWTHRU_SHOWING);
    LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return nullptr;
    LRESULT data = SendMessageA(combo, CB_GETITEMDATA, (WPARAM)at, 0);
    return data == CB_ERR ? nullptr : (SectionInstance*)data;
}

// Answers 0 when the head, its leaf data or the leaf's section is missing.
DWORD KindOf(SectionInstance* head) {
    auto* leaf = head ? (const SectionLeafData*)head->ownerData : nullptr;
    return leaf && leaf->section ? leaf->section->type : 0;
}

// The ids the chosen section's stored row lists.
std::vector<BYTE> StoredIds(HWND book, SectionInstance* head) {
    std::vector<BYTE> ids;
    AppData* app = AppGetData(book);
    if (!app || !app->ShowThroughTable) return ids;
    // Looks the row up afresh instead of going through the head's cached showThruRow, so this
    // record belongs to this function and is closed below.
    BackRecord row = BackRecFind(app->ShowThroughTable, 3, head->storedId, 1);
    if (row == -1 || !row) return ids;
    const BYTE* from = (const BYTE*)BackFieldGet(row, 4, nullptr);
    int size = from ? BackFieldGetSize(row, 4) : 0;
    // Only whole 8-byte ids are kept: a field of 20 bytes gives 16, two ids. The bytes are copied
    // because the caller uses them after the record is closed.
    ids.assign(from, from + (size - size % 8));
    BackRecClose(row, 0);
    return ids;
}

BOOL OnChosen(HWND dialog, ShowThruDialog* node) {
    HWND list = GetDlgItem(dialog, IDC_SHOWTHRU_SOURCES);
    HWND button = GetDlgItem(dialog, IDC_SHOWTHRU_OPTIONS);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Disabled before the event goes out, because the handlers that fill the list may enable it
    // for this target kind.
    EnableWindow(button, FALSE);
    SectionInstance* head = ChosenHead(dialog);
    if (!head) return TRUE;
    ShowThruListRequest request = {list, KindOf(head), button};
    if (!PumpRaiseEventEvent(node->book, PUMP_MSG_LIST_SHOW_THRU, 0, (LPARAM)&request, nullptr, nullptr))
        return FALSE;
    // Selects what the stored row lists. Save writes only the selected items, so this step is what
    // carries the existing choices over to an unchanged OK.
    std::vector<BYTE> ids = StoredIds(node->book, head);
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        auto* item = (SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0);
        // LB_GETITEMDATA answers LB_ERR on failure, which as a pointer is not null and needs its
        // own test.
        if (!item || item == (SectionInstance*)LB_ERR) continue;
        for (size_t at = 0; at + 8 <= ids.size(); at += 8)
            if (BackIdCompare(ids.data() + at, item->storedId) == 0) {
                SendMessageA(list, LB_SETSEL, TRUE, (LPARAM)i);
                break;
            }
    }
    return TRUE;
}

// OK: the chosen section's row lists the selected sections in list order.
BOOL Save(HWND dialog, ShowThruDialog* node) {
    // Only the section chosen at OK is written; selections made for another one went when OnChosen
    // reset the list.
    SectionInstance* head = ChosenHead(dialog);
    if (!head) return TRUE;
    auto* leaf = (const SectionLeafData*)head->ownerData;
    SectionInstance* owner = leaf && leaf->section ? leaf->section : head;
    // Queued before the write, so a refresh that cannot be queued leaves the stored row as it was.
    if (!AppQueueEntryRefresh(node->book, owner)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "SHOWTHRU");
        return FALSE;
    }
    HWND list = GetDlgItem(dialog, IDC_SHOWTHRU_SOURCES);
    std::vector<BYTE> ids;
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // LB_GETSEL is positive for a selected item, 0 for an unselected one and LB_ERR, which is
        // negative, on failure.
        if (SendMessageA(list, LB_GETSEL, (WPARAM)i, 0) <= 0) continue;
        auto* item = (SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0);
        if (item && item != (SectionInstance*)LB_ERR) ids.insert(ids.end(), item->storedId, item->storedId + 8);
    }
    // Three selected sections make 24 bytes and a count of 3. With none selected the count is 0
    // and the row is written with an empty list.
    return ShowThruWriteRow(node->book, head, ids.data(), (int)(ids.size() / 8));
}

BOOL Init(HWND dialog, ShowThruDialog* node) {
    node->dialog = dialog;
    SectionListRequest request = {};
    request.control = GetDlgItem(dialog, IDC_SHOWTHRU_SHOWING);
    request.selectCurrent = TRUE;
    request.requiredFlags = kRequiredFlags;
    if (!PumpRaiseEventEvent(node->book, PUMP_MSG_LIST_SECTIONS_COMBO, 0, (LPARAM)&request, nullptr, nullptr))
        return FALSE;
    // A selection made by the program sends no CBN_SELCHANGE, so the list is filled for the
    // preselected section here.
    return OnChosen(dialog, node);
}

// Raises what failed so that the outer procedure reports it and the dialog stays open.
void Check(BOOL ok) {
    if (ok) return;
    // A step may fail without raising anything; the general error gives the throw something to
    // carry.
    if (!UtilIsErrorPending()) UtilRaiseError(1, "SHOWTHRU");
    throw UtilGetError();
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number is known only at run time, so it cannot be a case label.
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_SHOWTHRU);
    }
    ShowThruDialog* node = message == WM_INITDIALOG ? (ShowThruDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        // Ending with -1 makes ShowThruRunDialog answer PUMP_FAIL.
        if (!node || !Init(dialog, node)) EndDialog(dialog, -1);
        return TRUE;
    // Drawing and measuring do without the node, since WM_MEASUREITEM can come before
    // WM_INITDIALOG.
    case WM_DRAWITEM: return SectDrawListItem(dialog, (DRAWITEMSTRUCT*)lParam);
    case WM_MEASUREITEM: return SectMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
    case WM_COMMAND:
        if (!node) break;
        switch (LOWORD(wParam)) {
        case IDC_SHOWTHRU_SHOWING:
            if (HIWORD(wParam) == CBN_SELCHANGE) Check(OnChosen(dialog, node));
            return TRUE;
        case IDC_SHOWTHRU_OPTIONS: {
            if (HIWORD(wParam) != BN_CLICKED) break;
            SectionInstance* head = ChosenHead(dialog);
            auto* leaf = head ? (const SectionLeafData*)head->ownerData : nullptr;
            ShowThruOptionsRequest request = {dialog, KindOf(head), leaf && leaf->section ? leaf->section : head};
            Check(PumpRaiseEventEvent(node->book, PUMP_MSG_SHOW_THRU_OPTIONS, 0, (LPARAM)&request, nullptr, nullptr));
            return TRUE;
        }
        case IDOK:
            // Check throws on failure, so EndDialog is reached only once the row is stored.
            Check(Save(dialog, node));
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

} // namespace

int ShowThruRunDialog(PumpMsg* msg, uintptr_t*) {
    if (!msg) return PUMP_FAIL;
    ShowThruDialog node = {};
    node.book = msg->window;
    node.next = g_dialogs;
    if (g_dialogs) g_dialogs->prev = &node;
    g_dialogs = &node;
    // Returns only when the dialog has ended, which keeps the local node valid for every message
    // that finds it.
    INT_PTR result = UtilDialogBox(nullptr, "SHOWTHRU", msg->window, Outer, (LPARAM)&node);
    Unlink(&node);
    if (result == -1) return PUMP_FAIL;
    // OK answers 1 and Cancel 2; -1 was turned into PUMP_FAIL above.
    return result == IDCANCEL ? 2 : 1;
}
