// The page-tabs dialog "ADDRESSTAB": which of the four extra address pages an entry uses and
// what its seven pages are called. It edits the open entry dialog's memory; only that
// dialog's save writes it to the entry.
#include <stdlib.h>

#include "address_dialog_private.h"
#include "pump.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

struct AddrTabsDialog {
    AddrTabsDialog* prev;
    AddrTabsDialog* next;
    HWND dialog;
    AddrPageBlock* block;
};

AddrTabsDialog* g_tabDialogs = nullptr;

// Name edits in slot order (pages 0, 3, 4, 1, 5, 6, 2) and each slot's default name.
const int kNameEdits[7] = {IDC_ADDRT_NAME_0, IDC_ADDRT_NAME_3, IDC_ADDRT_NAME_4, IDC_ADDRT_NAME_1,
                           IDC_ADDRT_NAME_5, IDC_ADDRT_NAME_6, IDC_ADDRT_NAME_2};
const UINT kDefaultNames[7] = {1810, 1813, 1814, 1811, 1815, 1816, 1812};

AddrTabsDialog* Find(HWND dialog) {
    for (AddrTabsDialog* d = g_tabDialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

void Init(HWND dialog, AddrTabsDialog* d) {
    d->dialog = dialog;
    AddrCentreDialog(dialog);
    for (int k = 0; k < 4; ++k)
        CheckDlgButton(dialog, IDC_ADDRT_IN_USE_3 + k, d->block->inUse[k] ? BST_CHECKED : BST_UNCHECKED);
    for (int slot = 0; slot < 7; ++slot) {
        SendDlgItemMessageA(dialog, kNameEdits[slot], EM_LIMITTEXT, ADDR_PAGE_NAME_SIZE - 1, 0);
        SetDlgItemTextA(dialog, kNameEdits[slot], d->block->names[slot]);
    }
}

// Reads the choices; an empty name becomes its page's default. Nothing changes unless every
// default name could be had.
void Save(AddrTabsDialog* d) {
    char names[7][ADDR_PAGE_NAME_SIZE];
    for (int slot = 0; slot < 7; ++slot) {
        GetDlgItemTextA(d->dialog, kNameEdits[slot], names[slot], ADDR_PAGE_NAME_SIZE);
        if (names[slot][0]) continue;
        if (LoadStringA(UtilGetResourceModule(), kDefaultNames[slot], names[slot], ADDR_PAGE_NAME_SIZE) <= 0)
            UtilRaiseError(41, (int)kDefaultNames[slot]);
    }
    for (int k = 0; k < 4; ++k) d->block->inUse[k] = IsDlgButtonChecked(d->dialog, IDC_ADDRT_IN_USE_3 + k) == BST_CHECKED;
    for (int slot = 0; slot < 7; ++slot) lstrcpynA(d->block->names[slot], names[slot], ADDR_PAGE_NAME_SIZE);
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_ADDR_TABS);
    }
    AddrTabsDialog* d = message == WM_INITDIALOG ? (AddrTabsDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        Init(dialog, d);
        return TRUE;
    case WM_COMMAND:
        if (!d) break;
        if (LOWORD(wParam) == IDOK) {
            Save(d);
            EndDialog(dialog, IDOK);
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

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

int AddrTabsDialogRun(HWND owner, AddrPageBlock* block) {
    auto* d = (AddrTabsDialog*)calloc(1, sizeof(AddrTabsDialog));
    if (!d) UtilRaiseError(3, (int)sizeof(AddrTabsDialog));
    d->block = block;
    PumpListInsertAfter(&g_tabDialogs, d, nullptr);
    INT_PTR result = UtilDialogBox(nullptr, "ADDRESSTAB", owner, Outer, (LPARAM)d);
    PumpListUnlink(&g_tabDialogs, d);
    free(d);
    if (result == -1) return 0;
    return result == IDOK ? 1 : 2;
}
