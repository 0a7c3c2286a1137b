// The field-label dialog "ADDRESSFIELDS": the user renames the entry dialog's fields and the
// twenty custom fields. Its result waits in the view state as pending lists until the entry
// dialog that opened it saves (they become current) or closes (they go).
#include <stdlib.h>
#include <string.h>

#include <string>

#include "address_dialog_private.h"
#include "pump.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_tabs.h"

namespace {

// Renames labels on private copies of the active lists, each a run of zero-ended strings closed by
// an empty one. Init makes the copies and fills four pages of rows; KeepLabel writes the edit text
// back when another row is chosen, on a notice from the tabs and on OK. OK hands the blocks to the
// view state as pending, Cancel frees them, and AddrApplyPendingLabels or AddrDropPendingLabels
// settles them later. Need turns a failed step into a thrown error, raising a new one only when
// none is pending.
void Need(BOOL ok, const char* what) {
    if (ok) return;
    if (!UtilIsErrorPending()) UtilRaiseError(1, what);
    throw UtilGetError();
}

// A label list in a movable block, locked while held.
struct LabelCopy {
    // Points into the block of handle and holds only as long as its lock; a null handle means
    // there is no copy.
    char* text;
    HGLOBAL handle;
    DWORD size;
};

struct AddrFieldsDialog {
    AddrFieldsDialog* prev;
    AddrFieldsDialog* next;
    HWND dialog;
    SectionInstance* section;
    LabelCopy fields;
    LabelCopy customs;
    // Per page, the index of the label in its own list, or -1 while no row is chosen.
    int chosenLabel[4];
    // Per page, the list box row. It is kept beside the label index because the index alone is
    // ambiguous on page 2, where field and custom labels both appear.
    int chosenRow[4];
    int initialPage;
};

AddrFieldsDialog* g_fieldDialogs = nullptr;

AddrFieldsDialog* Find(HWND dialog) {
    for (AddrFieldsDialog* d = g_fieldDialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

// Bytes of a packed list with its closing zero: "ab", "c" and the end take 3 + 2 + 1 = 6. A null
// list gives 0.
DWORD ListSize(const char* list) {
    const char* at = list;
    while (at && *at) at += strlen(at) + 1;
    return at ? (DWORD)(at - list + 1) : 0;
}

// Clears the copy after freeing it, so a second call does nothing; the dialog's several ways out
// rely on this.
void FreeCopy(LabelCopy* copy) {
    if (!copy->handle) return;
    GlobalUnlock(copy->handle);
    if (GlobalFree(copy->handle)) UtilRaiseError(37, "GlobalFree");
    *copy = LabelCopy{};
}

// A fresh locked copy of a packed list of size bytes.
LabelCopy Copy(const char* list, DWORD size) {
    LabelCopy copy = {};
    copy.handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    copy.text = copy.handle ? (char*)GlobalLock(copy.handle) : nullptr;
    if (!copy.text) {
        if (copy.handle) GlobalFree(copy.handle);
        UtilRaiseError(4, (int)size);
    }
    // The block stays locked from here on, and whoever frees it unlocks it first.
    memcpy(copy.text, list, size);
    copy.size = size;
    return copy;
}

// Copies the list and leaves the source as it was. With no list, the copy is two zero bytes, an
// empty packed list.
LabelCopy CopyOf(HGLOBAL list) {
    const char* text = list ? (const char*)GlobalLock(list) : nullptr;
    static const char kEmpty[2] = {0, 0};
    LabelCopy copy = Copy(text ? text : kEmpty, text ? ListSize(text) : 2);
    if (text) GlobalUnlock(list);
    return copy;
}

// The built-in labels of a string range, packed.
std::string Defaults(UINT first, int count) {
    // Label n is the string with id first + n, so the ids must be consecutive and in label order.
    std::string packed;
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        if (LoadStringA(UtilGetResourceModule(), first + i, text, sizeof text) <= 0) UtilRaiseError(41, (int)(first + i));
        packed.append(text);
        packed.push_back('\0');
    }
    packed.push_back('\0');
    return packed;
}

// Drops every ampersand, so "&City" becomes "City", and stops at 63 characters.
std::string WithoutAmpersands(const char* text) {
    std::string out;
    for (const char* at = text; *at && out.size() < 63; ++at)
        if (*at != '&') out.push_back(*at);
    return out;
}

HWND Tabs(AddrFieldsDialog* d) { return GetDlgItem(d->dialog, IDC_ADDRF_TABS); }

int CurrentPage(AddrFieldsDialog* d) { return UtilGetCurrentTabPage(Tabs(d)); }

HWND PageItem(AddrFieldsDialog* d, int page, int id) { return GetDlgItem(UtilGetTabPage(Tabs(d), page), id); }

// The copy a label index refers to on a page: page 2 rows above 5 are custom labels.
LabelCopy* CopyFor(AddrFieldsDialog* d, int page, int row) { return page == 2 && row > 5 ? &d->customs : &d->fields; }

// Writes the edit text into the label chosen on the current page; with no row chosen, it does
// nothing. It must run while that page is still current and before the choice moves on.
void KeepLabel(AddrFieldsDialog* d) {
    int page = CurrentPage(d);
    if (page < 0 || page > 3 || d->chosenLabel[page] < 0) return;
    // Holds 31 characters and a zero, matching the limit Init sets on the edit fields.
    char text[32] = "";
    GetWindowTextA(PageItem(d, page, IDC_ADDRF_EDIT), text, sizeof text);
    if (!*text) return;  // labels are never empty
    LabelCopy* copy = CopyFor(d, page, d->chosenRow[page]);
    HGLOBAL handle = copy->handle;
    DWORD size = copy->size;
    char* list = AddrMultiStringReplaceNth(copy->handle, copy->text, d->chosenLabel[page], &size, text, &handle);
    Need(list != nullptr, "AddrMultiStringReplaceNth");
    // The replacement may come back in another block. The old one is then given up here, and the
    // copy takes over the new pointer, handle and size together.
    if (handle != copy->handle) {
        GlobalUnlock(copy->handle);
        if (GlobalFree(copy->handle)) UtilRaiseError(37, "GlobalFree");
    }
    *copy = LabelCopy{list, handle, size};
}

void OnRowChosen(AddrFieldsDialog* d) {
    int page = CurrentPage(d);
    if (page < 0 || page > 3) return;
    HWND list = PageItem(d, page, IDC_ADDRF_LIST);
    LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR) return;
    // Must come before the edit field gets its new text and before chosenLabel changes, or the
    // previous row's edit would be lost or land in the wrong label.
    KeepLabel(d);
    int label = (int)SendMessageA(list, LB_GETITEMDATA, (WPARAM)row, 0);
    // Reads the working copy, so a label renamed earlier in this dialog shows its new text
    // although the row itself keeps the built-in name.
    const char* text = AddrMultiStringNth(CopyFor(d, page, (int)row)->text, label);
    SetWindowTextA(PageItem(d, page, IDC_ADDRF_EDIT), text ? text : "");
    d->chosenLabel[page] = label;
    d->chosenRow[page] = (int)row;
}

void AddRow(HWND list, const char* defaults, int label) {
    const char* text = AddrMultiStringNth(defaults, label);
    std::string shown = WithoutAmpersands(text ? text : "");
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)shown.c_str());
    if (at == LB_ERR || at == LB_ERRSPACE) UtilRaiseError(1, "LB_ADDSTRING");
    // The row carries its label index, since rows and labels start at different numbers: row 0 of
    // page 0 is label 7.
    SendMessageA(list, LB_SETITEMDATA, (WPARAM)at, (LPARAM)label);
}

void Init(HWND dialog, AddrFieldsDialog* d) {
    d->dialog = dialog;
    // The state starts zeroed, and 0 is a real label, so "none chosen" has to be set explicitly.
    for (int k = 0; k < 4; ++k) d->chosenLabel[k] = d->chosenRow[k] = -1;
    AddrCentreDialog(dialog);
    HWND tabs = Tabs(d);
    // The page numbers must come out as 0 to 3, because the per-page arrays and PageItem use them
    // as indexes.
    for (int k = 0; k < 4; ++k)
        Need(UtilAddTabPage(tabs, MAKEINTRESOURCEA(IDS_ADDR_FIELDS_PAGE_0 + k), k, nullptr, "ADDRESSFIELDSTABS") == k,
             "UtilAddTabPage");
    UtilSelectTabPage(tabs, d->initialPage >= 0 && d->initialPage < 4 ? d->initialPage : 0);
    for (int k = 0; k < 4; ++k) SendMessageA(PageItem(d, k, IDC_ADDRF_EDIT), EM_LIMITTEXT, 31, 0);
    AddrViewState* view = AddrGetViewState(d->section);
    Need(view != nullptr, "AddrGetViewState");
    d->fields = CopyOf(AddrActiveFieldLabels(view));
    d->customs = CopyOf(AddrActiveCustomLabels(view));
    std::string fields = Defaults(IDS_ADDR_FIELD_LABEL_0, ADDR_FIELD_LABELS);
    std::string customs = Defaults(IDS_ADDR_CUSTOM_LABEL_0, ADDR_CUSTOM_FIELDS);
    for (int n = 7; n <= 15; ++n) AddRow(PageItem(d, 0, IDC_ADDRF_LIST), fields.data(), n);
    for (int n = 16; n <= 20; ++n) AddRow(PageItem(d, 1, IDC_ADDRF_LIST), fields.data(), n);
    // These six labels take rows 0 to 5 and the custom ones follow from row 6, so row 7 is custom
    // label 1. CopyFor tells them apart by row, so changing this count or order means changing its
    // test too.
    for (int n = 21; n <= 26; ++n) AddRow(PageItem(d, 2, IDC_ADDRF_LIST), fields.data(), n);
    for (int n = 0; n < ADDR_CUSTOM_FIELDS; ++n) AddRow(PageItem(d, 2, IDC_ADDRF_LIST), customs.data(), n);
    for (int n = 0; n <= 6; ++n) AddRow(PageItem(d, 3, IDC_ADDRF_LIST), fields.data(), n);
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 31;
        }
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_ADDR_FIELDS);
        return HELP_ID_ADDR_FIELDS;
    }
    AddrFieldsDialog* d = message == WM_INITDIALOG ? (AddrFieldsDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        try {
            Init(dialog, d);
        } catch (CTesException*) {
            FreeCopy(&d->fields);
            FreeCopy(&d->customs);
            EndDialog(dialog, -1);
        }
        return TRUE;
    case WM_NOTIFY:
        // KeepLabel works on the page that is current when the notice arrives.
        if (d && ((NMHDR*)lParam)->idFrom == IDC_ADDRF_TABS && ((NMHDR*)lParam)->code == (UINT)-552) KeepLabel(d);
        break;
    case WM_COMMAND:
        if (!d) break;
        switch (LOWORD(wParam)) {
        case IDC_ADDRF_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) OnRowChosen(d);
            return TRUE;
        case IDOK: {
            KeepLabel(d);
            AddrViewState* view = AddrGetViewState(d->section);
            Need(view != nullptr, "AddrGetViewState");
            // Pending lists from an earlier OK are freed before their handles are overwritten.
            AddrDropPendingLabels(view);
            view->pendingFieldLabels = d->fields.handle;
            view->pendingCustomLabels = d->customs.handle;
            // The blocks now belong to the view state. Clearing the copies keeps
            // AddrFieldsDialogRun from freeing them when the dialog ends.
            d->fields = LabelCopy{};
            d->customs = LabelCopy{};
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            FreeCopy(&d->fields);
            FreeCopy(&d->customs);
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

// Answers 0 when the dialog ends with -1, as after a failed Init, and 1 for both OK and Cancel;
// whether there are new labels shows only in the pending lists.
int AddrFieldsDialogRun(HWND owner, SectionInstance* section, int initialPage) {
    auto* d = (AddrFieldsDialog*)calloc(1, sizeof(AddrFieldsDialog));
    if (!d) UtilRaiseError(3, (int)sizeof(AddrFieldsDialog));
    d->section = section;
    d->initialPage = initialPage;
    PumpListInsertAfter(&g_fieldDialogs, d, nullptr);
    INT_PTR result = UtilDialogBox(nullptr, "ADDRESSFIELDS", owner, Outer, (LPARAM)d);
    // A dialog closed another way than OK or Cancel still gives back its copies.
    FreeCopy(&d->fields);
    FreeCopy(&d->customs);
    PumpListUnlink(&g_fieldDialogs, d);
    free(d);
    return result == -1 ? 0 : 1;
}

// Tries both lists before raising an error, so a failure on the first does not leave the second
// pending.
BOOL AddrDropPendingLabels(AddrViewState* view) {
    BOOL ok = TRUE;
    for (HGLOBAL* list : {&view->pendingFieldLabels, &view->pendingCustomLabels}) {
        if (!*list) continue;
        GlobalUnlock(*list);
        if (GlobalFree(*list)) ok = FALSE;
        *list = nullptr;
    }
    if (!ok) UtilRaiseError(37, "GlobalFree");
    return ok;
}

// Moves each pending block into the current slot and frees the one it replaces. A list with
// nothing pending keeps its current labels.
void AddrApplyPendingLabels(AddrViewState* view) {
    struct Pair {
        HGLOBAL* current;
        HGLOBAL* pending;
    } pairs[] = {{&view->fieldLabels, &view->pendingFieldLabels}, {&view->customLabels, &view->pendingCustomLabels}};
    for (Pair& p : pairs) {
        if (!*p.pending) continue;
        if (*p.current) {
            GlobalUnlock(*p.current);
            GlobalFree(*p.current);
        }
        *p.current = *p.pending;
        *p.pending = nullptr;
    }
}
