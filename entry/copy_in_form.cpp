// Copy Special: the "COPYSPECIAL" dialog lets the user choose one of the focused entry's section's
// copy forms, previewing the focused entry in it, and the selected entries are then copied with
// that form's index as the copy's variant.
#include "entry_handlers.h"

#include <string>
#include <vector>

#include "framework/section_instance.h"
#include "clipboard_res.h"
#include "entry.h"
#include "pump.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_error.h"

namespace {

const uintptr_t kClipboardTextFormat = 3;
// Selects which text of the section BookQueryObjectText returns. Init expects that text to hold
// the form names separated by '|'.
const int kFormsText = 2;

// One running dialog; a node of the dialogs' list, keyed by its window.
struct CopySpecialState {
    CopySpecialState* prev;
    CopySpecialState* next;
    // The window handle, which EntryListFind looks the node up by. Init stores it, so until then
    // only the lParam of WM_INITDIALOG leads to the state.
    uintptr_t dialog;
    HWND book;
    BackRecord entry;
    SectionInstance* section;
    // Zero-based position in the combo box, stored on OK and handed on as the last caller word of
    // the copy.
    int chosen;
};

CopySpecialState* g_dialogs = nullptr;

// Keeps an error that is already pending, so the first cause is the one reported, and throws it
// for the nearest CTesException handler.
[[noreturn]] void Fail(int code, const char* what) {
    if (!UtilIsErrorPending()) UtilRaiseError(code, what);
    throw UtilGetError();
}

// Empty pieces are kept, so an index in the result is the form's position in the section's text.
// "A|B" has size 3: the pieces start at 0 and 2, and the next start, 4, ends the loop. "A|" gives
// "A" and an empty name, because a start equal to the size still counts. Null or empty text gives
// no forms.
std::vector<std::string> SplitForms(const char* text) {
    std::vector<std::string> forms;
    std::string all = text ? text : "";
    size_t at = 0;
    while (at <= all.size() && !all.empty()) {
        size_t bar = all.find('|', at);
        if (bar == std::string::npos) bar = all.size();
        forms.push_back(all.substr(at, bar - at));
        at = bar + 1;
    }
    return forms;
}

// The handle must be stored first: the selection message sent at the end reaches Inner, which
// finds the state by that handle.
void Init(HWND dialog, CopySpecialState* s) {
    s->dialog = (uintptr_t)dialog;
    // The name the tab shows, which a rename changes, not the name of the section's table.
    const char* name = EntrySectionDisplayName(s->section);
    if (!name) Fail(1, "The section of the focused entry has no name.");
    SetDlgItemTextA(dialog, IDC_COPYSPECIAL_SECTION, name);
    char* forms = BookQueryObjectText(s->book, (PumpObject*)s->section, kFormsText);
    if (!forms) Fail(1, "The section of the focused entry offers no copy forms.");
    const std::vector<std::string> names = SplitForms(forms);
    // The caller owns the returned text. The names are copies by now, and freeing it before the
    // empty check keeps that failure from leaking it.
    HeapFree(GetProcessHeap(), 0, forms);
    HWND list = GetDlgItem(dialog, IDC_COPYSPECIAL_FORMS);
    // The copy is given the combo box index as the form's index, so the box must keep the order in
    // which names are added and not sort them.
    for (const std::string& form : names) SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)form.c_str());
    if (names.empty()) Fail(1, "The section of the focused entry offers no copy forms.");
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand to start the
    // preview for the first form.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_COPYSPECIAL_FORMS, CBN_SELCHANGE), (LPARAM)list);
}

// The focused entry in the chosen form, as the copy would put it on the clipboard as text.
std::string PreviewText(HWND dialog, CopySpecialState* s) {
    EntryTextRequest request = {};
    request.view = (EntrySectionView*)s->section;
    request.record = s->entry;
    request.format = kClipboardTextFormat;
    // The same index that OK stores in chosen, read live so that the preview follows the
    // selection.
    request.reserved[1] = (uintptr_t)SendDlgItemMessageA(dialog, IDC_COPYSPECIAL_FORMS, CB_GETCURSEL, 0, 0);
    request.reserved[2] = CF_TEXT;
    const int raised = PumpRaiseEventEvent(s->book, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
    // The block is taken and freed before the result of the raise is examined, so a failed request
    // that still left a block does not leak it.
    HGLOBAL block = (HGLOBAL)request.reserved[0];
    std::string text;
    if (block) {
        if (const char* bytes = (const char*)GlobalLock(block)) {
            // GlobalSize bounds the search for the terminator: the block may be larger than its
            // text, or hold none.
            text.assign(bytes, strnlen(bytes, GlobalSize(block)));
            GlobalUnlock(block);
        }
        // GlobalFree returns null on success and the handle itself on failure.
        if (GlobalFree(block)) Fail(37, "GlobalFree");
    }
    if (raised == PUMP_FAIL) throw UtilGetError();
    return text;
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG carries the state that CopySpecialCommand passed to UtilDialogBox. Other
    // messages search the list and may find nothing, hence the null checks below.
    CopySpecialState* s = message == WM_INITDIALOG ? (CopySpecialState*)lParam
                                                   : (CopySpecialState*)EntryListFind(g_dialogs, (uintptr_t)dialog);
    // The help message number is obtained at run time, so it cannot be a case of the switch.
    if (message == UtilGetHelpMessage()) {
        if (GetActiveWindow() != dialog) return 0;
        return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_COPYSPECIAL);
    }
    switch (message) {
    case WM_INITDIALOG:
        if (!s) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        // A start that fails ends the dialog; its error is left for the command to fail with,
        // so that it is reported once.
        try {
            Init(dialog, s);
        } catch (CTesException*) {
            EndDialog(dialog, -1);
        }
        return TRUE;
    case WM_COMMAND:
        if (!s) break;
        if (LOWORD(wParam) == IDC_COPYSPECIAL_FORMS && HIWORD(wParam) == CBN_SELCHANGE) {
            SendDlgItemMessageA(dialog, IDC_COPYSPECIAL_PREVIEW, WM_USER, 0, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK) {
            s->chosen = (int)SendDlgItemMessageA(dialog, IDC_COPYSPECIAL_FORMS, CB_GETCURSEL, 0, 0);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    case WM_DRAWITEM: {
        auto* item = (DRAWITEMSTRUCT*)lParam;
        if (!s || wParam != IDC_COPYSPECIAL_PREVIEW || !item) break;
        RECT r = item->rcItem;
        CopySpecialDrawPreview(dialog, item->hDC, &r, FALSE);
        // A dialog procedure's TRUE only says the message was handled; the result its sender sees
        // has to be stored here, just before returning.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* item = (MEASUREITEMSTRUCT*)lParam;
        if (!s || wParam != IDC_COPYSPECIAL_PREVIEW || !item) break;
        // The height the preview needs at the box's width.
        HWND box = GetDlgItem(dialog, IDC_COPYSPECIAL_PREVIEW);
        RECT client = {};
        GetClientRect(box, &client);
        item->itemWidth = (UINT)client.right;
        HDC dc = GetDC(box);
        if (!dc) Fail(5, "GetDC");
        // A DC from GetDC starts with the system font, so the box's own font is selected to make
        // wrapping and line height fit the box.
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(box, WM_GETFONT, 0, 0));
        RECT r = {0, 0, client.right, 0};
        try {
            CopySpecialDrawPreview(dialog, dc, &r, TRUE);
        } catch (CTesException*) {
            // Building the preview text can throw, so the old font and the DC are given back here
            // as well before the exception goes on.
            SelectObject(dc, old);
            ReleaseDC(box, dc);
            throw;
        }
        SelectObject(dc, old);
        ReleaseDC(box, dc);
        // The rectangle started at top 0 and the measuring call moved top down by the text's
        // height: three lines of 13 pixels leave r.top at 39.
        item->itemHeight = (UINT)r.top;
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

}  // namespace

INT_PTR CALLBACK CopySpecialDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

// Draws the preview, or with measure set only calculates it, and in both cases moves rect->top
// down by the text's height. DrawTextA works on a copy, so DT_CALCRECT changes nothing else for
// the caller. Without a state for the dialog the rectangle stays as it was.
int CopySpecialDrawPreview(HWND dialog, HDC dc, RECT* rect, BOOL measure) {
    auto* s = (CopySpecialState*)EntryListFind(g_dialogs, (uintptr_t)dialog);
    if (!s) return 1;
    const std::string text = PreviewText(dialog, s);
    RECT r = *rect;
    UINT flags = DT_WORDBREAK | DT_NOPREFIX;
    if (measure) flags |= DT_CALCRECT;
    const int mode = SetBkMode(dc, TRANSPARENT);
    const int height = DrawTextA(dc, text.c_str(), -1, &r, flags);
    SetBkMode(dc, mode);
    rect->top += height;
    return 1;
}

int CopySpecialCommand(PumpMsg* msg, uintptr_t*) {
    HWND book = msg->window;
    try {
        auto* s = (CopySpecialState*)EntryListAdd(&g_dialogs, sizeof(CopySpecialState), 0);
        if (!s) return PUMP_FAIL;
        struct Remove {
            CopySpecialState* s;
            // Takes the node off the list on every way out, including exceptions. The node must
            // outlive the dialog and the copy, which both use it.
            ~Remove() { EntryListRemove(&g_dialogs, s); }
        } remove{s};
        s->book = book;
        PumpFocusState* focus = PumpGetFocusState(book);
        s->entry = focus ? (BackRecord)focus->focusEntry : 0;
        if (s->entry <= 0) {
            // Nothing focused: the last selected entry stands for the selection.
            SelectionNode* last = nullptr;
            SelGetLastEntry(book, nullptr, &last);
            s->entry = last ? (BackRecord)last->entry : 0;
        }
        // With neither a focused nor a selected entry the command passes the message on and opens
        // no dialog.
        if (s->entry <= 0) return PUMP_CONTINUE;
        s->section = (SectionInstance*)EntryFindSectionView(book, s->entry);
        const INT_PTR answer = UtilDialogBox(nullptr, "COPYSPECIAL", book, CopySpecialDialogProc, (LPARAM)s);
        if (answer == -1) {
            // An error left by a failed Init is kept; this one covers a dialog that failed without
            // raising any.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "COPYSPECIAL");
            return PUMP_FAIL;
        }
        if (answer == IDCANCEL) return PUMP_HANDLED;
        PumpMsg copy = *msg;
        const uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, 0, 0, (uintptr_t)s->chosen};
        // Any outcome but failure counts as handled, so the message goes no further once the
        // dialog has been answered.
        return ClipboardCopyEntries(&copy, (uintptr_t*)words) == PUMP_FAIL ? PUMP_FAIL : PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
