// The page appearance dialog "NOTEPADPAGEPAGE" for a stored page: its colour and its two Page
// style options. OK writes them into the page and stores it at once; Cancel changes nothing.
#include <string.h>

#include "note_dialogs_res.h"
#include "note_private.h"

#include "book/book.h"
#include "framework/section_instance.h"
#include "sections/sect_private.h"
#include "util_dialog.h"
#include "util_tabs.h"

namespace {

// Object ids looked up in the book window after a store. Both are repainted because the code does
// not check which side, if either, shows the page.
const UINT kLeftPage = 0x80000210u, kRightPage = 0x80000220u;

// One running dialog. It lives on NoteEditAppearance's stack and is on g_dialogs only while Run is
// active; the page record stays the caller's.
struct AppearanceDialog {
    AppearanceDialog* prev;
    AppearanceDialog* next;
    HWND dialog;
    BackRecord page;
    int isNew;
    COLORREF colour;
    // Set by Save only when the picker returns a different colour; it decides whether both page
    // objects are repainted.
    int colourChanged;
    WORD style;
};
AppearanceDialog* g_dialogs;

// Returns null until WM_INITDIALOG has stored the window handle, so Inner must cope with a null
// result for earlier messages.
AppearanceDialog* Find(HWND dialog) {
    for (AppearanceDialog* d = g_dialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

// Loads the working copy into the controls. On false, Inner ends the dialog with -1, which Run
// reports as 0.
bool Fill(AppearanceDialog* d, bool firstFill) {
    HWND dialog = d->dialog;
    if (SendDlgItemMessageA(dialog, IDC_PAGEAPP_COLOUR, UTIL_CPM_SETCOLOR, 0, (LPARAM)d->colour) < 0) {
        UtilRaiseError(1, "The page's colour is not one the picker offers.");
        return false;
    }
    const bool option = (d->style & NOTE_STYLE_OPTION) != 0;
    CheckDlgButton(dialog, IDC_PAGEAPP_OPTION, option ? BST_CHECKED : BST_UNCHECKED);
    if (!option && !firstFill) EnableWindow(GetDlgItem(dialog, IDC_PAGEAPP_OPTION), FALSE);
    CheckDlgButton(dialog, IDC_PAGEAPP_BREAK, (d->style & NOTE_STYLE_BREAK) ? BST_CHECKED : BST_UNCHECKED);
    if (!d->isNew && d->page) {
        const void* type = BackFieldGet(d->page, NOTE_F_TYPE, nullptr);
        if (!type) {
            UtilRaiseError(1, "The page has no kind.");
            return false;
        }
        WORD kind = 0;
        memcpy(&kind, type, sizeof kind);
        // A web page shows no ruled lines.
        if (kind == 1) EnableWindow(GetDlgItem(dialog, IDC_PAGEAPP_OPTION), FALSE);
    }
    return true;
}

// Copies the controls into the working copy only; NoteEditAppearance writes the record after the
// dialog has closed.
void Save(AppearanceDialog* d) {
    HWND dialog = d->dialog;
    COLORREF colour = d->colour;
    if (SendDlgItemMessageA(dialog, IDC_PAGEAPP_COLOUR, UTIL_CPM_GETCOLOR, 0, (LPARAM)&colour) && colour != d->colour) {
        d->colour = colour;
        d->colourChanged = 1;
    }
    // Clears just the two bits the check boxes own, so other style bits survive. A disabled box
    // still reports its check, so a web page keeps its option bit.
    WORD style = (WORD)(d->style & ~(NOTE_STYLE_OPTION | NOTE_STYLE_BREAK));
    if (IsDlgButtonChecked(dialog, IDC_PAGEAPP_OPTION) == BST_CHECKED) style |= NOTE_STYLE_OPTION;
    if (IsDlgButtonChecked(dialog, IDC_PAGEAPP_BREAK) == BST_CHECKED) style |= NOTE_STYLE_BREAK;
    d->style = style | NOTE_STYLE_STORED;
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 21;
        }
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_PAGEAPP);
        return HELP_ID_PAGEAPP;
    }
    // The handle is not recorded yet at WM_INITDIALOG, so the state comes from the creation
    // parameter; later messages find it by window.
    AppearanceDialog* d = message == WM_INITDIALOG ? (AppearanceDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok = false;
        if (d) {
            // Must precede Fill, which reaches the controls through this handle.
            d->dialog = dialog;
            try {
                ok = Fill(d, true);
            } catch (CTesException*) {
                ok = false;
            }
        }
        if (!ok) EndDialog(dialog, -1);
        return TRUE;
    }
    // Windows can send this before WM_INITDIALOG, while Find still returns null, so it relies on
    // the item alone.
    case WM_MEASUREITEM: {
        auto* item = (MEASUREITEMSTRUCT*)lParam;
        if (item && item->CtlID == IDC_PAGEAPP_COLOUR) {
            item->itemHeight = 16;
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        auto* item = (DRAWITEMSTRUCT*)lParam;
        if (item && item->CtlID == IDC_PAGEAPP_COLOUR) {
            SendMessageA(item->hwndItem, WM_DRAWITEM, wParam, lParam);
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        if (!d) break;
        if (LOWORD(wParam) == IDOK) {
            // Reads the picker before it is told to close and while the controls still exist.
            Save(d);
            SendDlgItemMessageA(dialog, IDC_PAGEAPP_COLOUR, UTIL_CPM_CLOSE, 0, 0);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            SendDlgItemMessageA(dialog, IDC_PAGEAPP_COLOUR, UTIL_CPM_CLOSE, 0, 0);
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

// Runs the dialog over the record: 1 OK, 2 cancelled, 0 failed to open.
int Run(HWND owner, AppearanceDialog* d) {
    // Linked before the window is created so that Find works as soon as the handle is set. The
    // catch below lets the unlink run after an exception too; otherwise the list would keep a
    // pointer into a dead stack frame.
    PumpListInsertAfter(&g_dialogs, d, nullptr);
    INT_PTR answer = -1;
    try {
        answer = UtilDialogBox(nullptr, "NOTEPADPAGEPAGE", owner, Outer, (LPARAM)d);
    } catch (CTesException*) {
        answer = -1;
    }
    PumpListUnlink(&g_dialogs, d);
    return answer == 1 ? 1 : answer == 2 ? 2 : 0;
}

}  // namespace

// Returns 1 when stored, 2 when cancelled and 0 on any failure, including one while writing.
int NoteEditAppearance(HWND window, SectionInstance* pages, BackRecord page, int stored) {
    if (stored != 1) {
        UtilRaiseError(1, "NoteEditAppearance");
        return 0;
    }
    if (!NoteGetState(pages) || page <= 0) {
        UtilRaiseError(1, "NoteEditAppearance");
        return 0;
    }
    // A lock the caller already holds is left in place; only one taken here is released.
    const bool lockedHere = !BackRecIsLocked(page);
    if (lockedHere && BookLockEntry(window, page, nullptr) != 1) return 0;
    auto unlock = [&]() {
        if (lockedHere && BackRecIsLocked(page)) BackRecUnlock(page);
    };
    AppearanceDialog d{};
    d.page = page;
    // A page without a stored colour starts from the default, and one without a style starts from
    // 0.
    d.colour = NOTE_DEFAULT_PAGE_COLOUR;
    if (const void* colour = BackFieldGet(page, NOTE_F_COLOUR, nullptr)) memcpy(&d.colour, colour, sizeof d.colour);
    if (const void* style = BackFieldGet(page, NOTE_F_STYLE, nullptr)) memcpy(&d.style, style, sizeof d.style);
    const int answer = Run(window, &d);
    if (answer != 1) {
        unlock();
        // An error already raised, such as one from Fill, is kept rather than replaced by this
        // general one.
        if (answer == 0 && !UtilIsErrorPending()) UtilRaiseError(5, "NOTEPADPAGEPAGE");
        return answer;
    }
    bool stored_ = false;
    try {
        sect::TableWrite write(pages->sectionTable);
        // The chain stops at the first failure, so End(TRUE) is reached only after both fields,
        // the undo step and the record write have succeeded.
        stored_ = write.IsOpen() && BackFieldSet(page, NOTE_F_COLOUR, &d.colour, 1) &&
                  BackFieldSet(page, NOTE_F_STYLE, &d.style, 1) && BookSetUndoWrite(window, page) &&
                  BackRecWrite(page, 1) && write.End(TRUE);
    } catch (CTesException*) {
        stored_ = false;
    }
    unlock();
    if (!stored_) {
        // The record in memory may already hold the new colour and style, so they are put back to
        // match what is stored.
        BackRecRevert(page);
        return 0;
    }
    if (d.colourChanged)
        for (UINT id : {kLeftPage, kRightPage})
            if (PumpObject* object = PumpGetObjectFromID(window, id)) PumpInvalidateObject(window, object);
    // A changed group break moves pages: the section lays its pages out again.
    PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 1, (LPARAM)pages, nullptr, nullptr);
    return 1;
}
