// The labels dialog of a web-address card: renames the card's three other labels and its five
// custom labels; OK hands the new labels back to the card dialog, which stores them with the card.
#include "web_private.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "tsutil.h"
#include "url_dialog_res.h"
#include "url_fields_dialog_res.h"
#include "util_dialog.h"
#include "util_tabs.h"

namespace {

const int kLabelSize = 32;  // 31 characters and the zero
const int kPages = 2;
// A label's place in these arrays is also its item index in the list: Fill adds in this order and
// HandBack reads by the same index, so the list box must not sort.
const int kOtherLabels[] = {IDC_URL_OTHER_LABEL_1, IDC_URL_OTHER_LABEL_2, IDC_URL_OTHER_LABEL_3};
const int kCustomLabels[] = {IDC_URL_CUSTOM_LABEL_1, 1035, 1036, 1037, IDC_URL_CUSTOM_LABEL_5};

// Lives on the stack of UrlLabelsDialog for as long as the dialog runs. A null entry in pages
// means that page was not added.
struct LabelsDialog {
    HWND dialog;
    HWND card;      // the card dialog whose labels are edited
    int firstPage;  // 0 other labels, 1 custom labels
    HWND pages[kPages];
};

// Lets InnerProc get from a window to its state; an entry is added at WM_INITDIALOG and must be
// gone before UrlLabelsDialog returns, since it points into that call's stack.
std::vector<LabelsDialog*> g_labels;

LabelsDialog* Find(HWND dialog) {
    for (LabelsDialog* d : g_labels)
        if (d->dialog == dialog) return d;
    return nullptr;
}

void Forget(LabelsDialog* d) {
    auto at = std::find(g_labels.begin(), g_labels.end(), d);
    if (at == g_labels.end()) {
        UtilRaiseError(69);
        return;
    }
    g_labels.erase(at);
}

// The counts must match the lengths of the two arrays above.
const int* LabelsOf(int page, int* count) {
    *count = page == 0 ? 3 : 5;
    return page == 0 ? kOtherLabels : kCustomLabels;
}

HWND List(const LabelsDialog* d, int page) { return d->pages[page] ? GetDlgItem(d->pages[page], IDC_URL_LABELS_LIST) : 0; }
HWND Edit(const LabelsDialog* d, int page) { return d->pages[page] ? GetDlgItem(d->pages[page], IDC_URL_LABELS_EDIT) : 0; }

// The page a control of a page belongs to; -1 for none.
int PageOf(const LabelsDialog* d, HWND control) {
    // A null parent has to be ruled out, or it would match the null slot of a page that was not
    // added.
    HWND parent = control ? GetParent(control) : nullptr;
    for (int i = 0; i < kPages; ++i)
        if (parent && d->pages[i] == parent) return i;
    return -1;
}

// The item data is the pointer itself and the list keeps ownership; null means no such item or a
// copy already freed.
char* Copy(const LabelsDialog* d, int page, int item) {
    LRESULT data = SendMessageA(List(d, page), LB_GETITEMDATA, (WPARAM)item, 0);
    return data == LB_ERR ? nullptr : (char*)data;
}

// Setting the edit's text can raise EN_CHANGE, which merely writes the same text back into the
// chosen item's copy.
void ShowChosen(const LabelsDialog* d, int page) {
    int item = (int)SendMessageA(List(d, page), LB_GETCURSEL, 0, 0);
    const char* text = item == LB_ERR ? nullptr : Copy(d, page, item);
    SetWindowTextA(Edit(d, page), text ? text : "");
}

// Each item holds its own copy of a card label, freed when the dialog ends.
bool Fill(LabelsDialog* d, int page) {
    HWND list = List(d, page);
    if (!list) return false;
    int count = 0;
    const int* ids = LabelsOf(page, &count);
    for (int i = 0; i < count; ++i) {
        auto* copy = (char*)LocalAlloc(LPTR, kLabelSize);
        if (!copy) {
            UtilRaiseError(3, kLabelSize);
            return false;
        }
        // Cuts a longer card label to 31 characters, the same limit the edit box gets below.
        GetWindowTextA(UtilGetTabItem(d->card, ids[i]), copy, kLabelSize);
        int item = (int)SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)copy);
        // Until LB_SETITEMDATA succeeds in tying it to an item, the copy belongs to this loop and
        // is freed here; copies already attached are freed by End.
        if (item < 0) {
            LocalFree(copy);
            return false;
        }
        SendMessageA(list, LB_SETITEMDATA, (WPARAM)item, (LPARAM)copy);
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(Edit(d, page), EM_LIMITTEXT, kLabelSize - 1, 0);
    ShowChosen(d, page);
    return true;
}

// The list box does not free what its item data points to, so this must run while the lists still
// exist, before the dialog ends.
void FreeCopies(LabelsDialog* d) {
    for (int page = 0; page < kPages; ++page) {
        HWND list = List(d, page);
        int count = list ? (int)SendMessageA(list, LB_GETCOUNT, 0, 0) : 0;
        for (int i = 0; i < count; ++i) {
            if (char* copy = Copy(d, page, i)) LocalFree(copy);
            // Clearing the pointer makes Copy return null from now on, so a freed label is neither
            // read nor freed again.
            SendMessageA(list, LB_SETITEMDATA, (WPARAM)i, 0);
        }
    }
}

// Writes only into the card dialog's label controls and stores nothing. An emptied label is a
// valid copy and clears the card's label too.
void HandBack(const LabelsDialog* d) {
    for (int page = 0; page < kPages; ++page) {
        if (!d->pages[page]) continue;
        int count = 0;
        const int* ids = LabelsOf(page, &count);
        for (int i = 0; i < count; ++i)
            if (const char* copy = Copy(d, page, i)) SetWindowTextA(UtilGetTabItem(d->card, ids[i]), copy);
    }
}

bool Init(LabelsDialog* d) {
    char note[512] = "";
    if (!LoadStringA(UtilGetResourceModule(), IDS_URL_LABELS_NOTE, note, sizeof note)) {
        UtilRaiseError(41, IDS_URL_LABELS_NOTE);
        return false;
    }
    SetDlgItemTextA(d->dialog, IDC_URL_LABELS_NOTE, note);
    HWND tabs = GetDlgItem(d->dialog, IDC_URL_LABELS_TABS);
    // The other labels' page only where the card has an account page.
    const bool account = UtilGetTabItem(d->card, IDC_URL_OTHER_LABEL_1) != nullptr;
    // Tab index and page number can differ. With an account page, the other labels are tab 0 and
    // the custom ones tab 1; without it, the custom labels are tab 0 but still pages[1].
    int index = 0;
    if (account) {
        if (UtilAddTabPage(tabs, MAKEINTRESOURCEA(52502), index, nullptr, "ADDRESSFIELDSTABS") != index) return false;
        d->pages[0] = UtilGetTabPage(tabs, index++);
    }
    if (UtilAddTabPage(tabs, MAKEINTRESOURCEA(52503), index, nullptr, "ADDRESSFIELDSTABS") != index) return false;
    d->pages[1] = UtilGetTabPage(tabs, index);
    for (int page = 0; page < kPages; ++page)
        if (d->pages[page] && !Fill(d, page)) return false;
    // A card without an account page gets first = 1 whatever was asked for, while the tab selected
    // is 0.
    int first = d->firstPage == 1 || !account ? 1 : 0;
    UtilSelectTabPage(tabs, account ? first : 0);
    HWND edit = Edit(d, first);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return true;
}

void End(LabelsDialog* d, INT_PTR code) {
    FreeCopies(d);
    EndDialog(d->dialog, code);
}

INT_PTR CALLBACK InnerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* d = (LabelsDialog*)lParam;
        d->dialog = dialog;
        // Registered before Init, with the window handle already set, so that commands sent while
        // the pages are built and filled find their state.
        g_labels.push_back(d);
        bool ok = false;
        try {
            ok = Init(d);
        } catch (CTesException*) {
        }
        // Frees whatever Fill had attached; the code -1 makes UrlLabelsDialog return FALSE.
        if (!ok) End(d, -1);
        // FALSE keeps the focus Init has set instead of letting the system choose a control.
        return FALSE;
    }
    case WM_COMMAND: {
        LabelsDialog* d = Find(dialog);
        if (!d) break;
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK || id == IDCANCEL) {
            // The labels must be handed back first, because End frees the copies they come from.
            if (id == IDOK) HandBack(d);
            End(d, id == IDOK ? 1 : 0);
            return TRUE;
        }
        // Commands without a control handle, such as those from an accelerator, give -1 and go to
        // the default handling.
        const int page = PageOf(d, (HWND)lParam);
        if (page < 0) break;
        if (id == IDC_URL_LABELS_LIST && code == LBN_SELCHANGE) {
            ShowChosen(d, page);
        } else if (id == IDC_URL_LABELS_EDIT && code == EN_CHANGE) {
            // Each change goes straight into the chosen item's copy, so switching items loses
            // nothing; the text shown in the list stays as Fill added it.
            int item = (int)SendMessageA(List(d, page), LB_GETCURSEL, 0, 0);
            if (char* copy = item == LB_ERR ? nullptr : Copy(d, page, item))
                GetWindowTextA(Edit(d, page), copy, kLabelSize);
        }
        return TRUE;
    }
    default: break;
    }
    // Painting, keys and the rest go to the dialog's default handling.
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK LabelsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, InnerProc);
}

}  // namespace

// TRUE for both OK and Cancel, so it does not tell whether labels changed; FALSE means the dialog
// could not be set up or run.
BOOL UrlLabelsDialog(HWND owner, HWND card, int page) {
    LabelsDialog d{};
    d.card = card;
    d.firstPage = page;
    INT_PTR code = UtilDialogBox(nullptr, "ADDRESSFIELDS", owner, LabelsProc, (LPARAM)&d);
    // The handle is still null if WM_INITDIALOG never came; then nothing was registered and
    // Forget, which raises an error for an unknown entry, is not called.
    if (Find(d.dialog)) Forget(&d);
    return code == 0 || code == 1;
}
