// The alignment dialog "NOTEPADPAGEALIGNMENT" the divider picture dialog opens: where a
// picture sits across and down its page. Flags: 1 centre and 2 right across (left without
// either), 4 middle and 8 bottom down (top without either).
#include "note_dialogs_res.h"
#include "note_private.h"

#include "util_dialog.h"

namespace {

// NoteAlignmentDialog links a record on its own stack into g_dialogs, runs the modal dialog with
// that record as its init parameter and unlinks it before returning. Init stores the window handle
// in the record at WM_INITDIALOG, and from then on Inner gets the record back by that handle
// through Find. Init turns the flags into two radio groups, and Read turns the groups back into
// flags when OK is pressed.
struct AlignmentDialog {
    AlignmentDialog* prev;
    AlignmentDialog* next;
    HWND dialog;
    int flags;
    BOOL horizontal;
    BOOL vertical;
};
AlignmentDialog* g_dialogs;

AlignmentDialog* Find(HWND dialog) {
    for (AlignmentDialog* d = g_dialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

void Init(HWND dialog, AlignmentDialog* d) {
    d->dialog = dialog;
    // Both loops need the three ids of a group to be consecutive, as CheckRadioButton below does.
    // A disabled group still gets its button checked, so Read hands its setting back unchanged.
    for (int id = IDC_ALIGN_LEFT; id <= IDC_ALIGN_RIGHT; ++id) EnableWindow(GetDlgItem(dialog, id), d->horizontal);
    for (int id = IDC_ALIGN_TOP; id <= IDC_ALIGN_BOTTOM; ++id) EnableWindow(GetDlgItem(dialog, id), d->vertical);
    // The higher bit of a pair wins: flags 3 select right and 12 select bottom. Read then gives 2
    // or 8, so OK drops the lower bit.
    const int across = (d->flags & 2) ? IDC_ALIGN_RIGHT : (d->flags & 1) ? IDC_ALIGN_CENTRE : IDC_ALIGN_LEFT;
    const int down = (d->flags & 8) ? IDC_ALIGN_BOTTOM : (d->flags & 4) ? IDC_ALIGN_MIDDLE : IDC_ALIGN_TOP;
    CheckRadioButton(dialog, IDC_ALIGN_LEFT, IDC_ALIGN_RIGHT, across);
    CheckRadioButton(dialog, IDC_ALIGN_TOP, IDC_ALIGN_BOTTOM, down);
}

int Read(HWND dialog) {
    int flags = 0;
    if (IsDlgButtonChecked(dialog, IDC_ALIGN_CENTRE) == BST_CHECKED) flags |= 1;
    if (IsDlgButtonChecked(dialog, IDC_ALIGN_RIGHT) == BST_CHECKED) flags |= 2;
    if (IsDlgButtonChecked(dialog, IDC_ALIGN_MIDDLE) == BST_CHECKED) flags |= 4;
    if (IsDlgButtonChecked(dialog, IDC_ALIGN_BOTTOM) == BST_CHECKED) flags |= 8;
    return flags;
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 21;
        }
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_DIVPIC);
        return HELP_ID_DIVPIC;
    }
    // Messages sent before WM_INITDIALOG find no record, since its handle is still null, and go on
    // to the default procedure.
    AlignmentDialog* d = message == WM_INITDIALOG ? (AlignmentDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!d) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        Init(dialog, d);
        return TRUE;
    case WM_COMMAND:
        if (!d) break;
        if (LOWORD(wParam) == IDOK) {
            d->flags = Read(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 2);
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

BOOL NoteAlignmentDialog(HWND owner, int flags, int* result, BOOL horizontal, BOOL vertical) {
    AlignmentDialog d{};
    d.flags = flags;
    d.horizontal = horizontal;
    d.vertical = vertical;
    PumpListInsertAfter(&g_dialogs, &d, nullptr);
    INT_PTR answer = -1;
    try {
        answer = UtilDialogBox(nullptr, "NOTEPADPAGEALIGNMENT", owner, Outer, (LPARAM)&d);
    } catch (CTesException*) {
        answer = -1;
    }
    // The record dies with this stack frame, so it must leave the list after a caught exception as
    // well.
    PumpListUnlink(&g_dialogs, &d);
    if (answer == -1) return FALSE;
    // Cancel (2) also returns TRUE but gives back the flags passed in; after -1 the result is left
    // untouched.
    if (result) *result = answer == 1 ? d.flags : flags;
    return TRUE;
}
