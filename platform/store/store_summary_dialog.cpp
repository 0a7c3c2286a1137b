// The store's own dialog for a book's three summary texts and its summary word. The store has
// no resource file, so the template is built in memory.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "store_dialog.h"
#include "store_private.h"

using namespace store;

namespace {

// Longest text each field takes, without the closing null. OK copies up to limit + 1 bytes, so the
// caller's buffers must hold at least 32, 33 and 35 bytes.
const int kTextLimits[3] = {31, 32, 34};
// The ids must stay consecutive: the loops reach the fields as ID_TEXT1 + i, and i = 3 gives 104,
// the number field.
enum { ID_TEXT1 = 101, ID_TEXT2 = 102, ID_TEXT3 = 103, ID_WORD = 104 };

// Points into the caller's own buffers. It lives on the caller's stack, which is enough because
// the modal call returns only after the dialog has ended.
struct SummaryEdit {
    char* texts[3];
    DWORD* word;
};

INT_PTR CALLBACK SummaryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // Only WM_INITDIALOG brings this pointer, so it is kept in the window for the OK branch.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto* edit = (SummaryEdit*)lParam;
        for (int i = 0; i < 3; ++i) {
            // The limit holds back typing only; a longer text set from the program is cut when OK
            // reads it.
            SendDlgItemMessageA(dialog, ID_TEXT1 + i, EM_LIMITTEXT, kTextLimits[i], 0);
            SetDlgItemTextA(dialog, ID_TEXT1 + i, edit->texts[i]);
        }
        SetDlgItemInt(dialog, ID_WORD, *edit->word, FALSE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* edit = (SummaryEdit*)GetWindowLongPtrA(dialog, DWLP_USER);
            for (int i = 0; i < 3; ++i) GetDlgItemTextA(dialog, ID_TEXT1 + i, edit->texts[i], kTextLimits[i] + 1);
            BOOL ok = FALSE;
            UINT word = GetDlgItemInt(dialog, ID_WORD, &ok, FALSE);
            // An empty number field leaves ok FALSE, and the word keeps its former value.
            if (ok) *edit->word = word;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        // Nothing has been copied back by now, so the caller's texts and word stay as they were.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

BOOL BackFileEditSummaryInfo(HWND owner, BackFile file, char* text1, char* text2, char* text3, DWORD* word) {
    return Guarded(FALSE, [&] {
        GetFile(file); // a closed book has no summary to edit
        if (!text1 || !text2 || !text3 || !word) Fail(1, "the summary needs its three texts and its word");
        TemplateBuilder t;
        t.Header("Summary", 10, 220, 110);
        const char* labels[4] = {"&Title:", "&Subject:", "&Author:", "&Number:"};
        for (int i = 0; i < 4; ++i) {
            // Rows start at 8, 26, 44 and 62; the last field ends at 75, above the buttons at 88.
            short y = (short)(8 + 18 * i);
            t.Item(kDialogStatic, SS_LEFT, (WORD)-1, 8, (short)(y + 2), 50, 10, labels[i]);
            DWORD style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (i == 3 ? ES_NUMBER : 0);
            t.Item(kDialogEdit, style, (WORD)(ID_TEXT1 + i), 60, y, 152, 13, "");
        }
        t.Item(kDialogButton, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 106, 88, 50, 14, "OK");
        t.Item(kDialogButton, BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 162, 88, 50, 14, "Cancel");
        SummaryEdit edit = {{text1, text2, text3}, word};
        INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA("ROVUVO.dll"), t.Get(), owner, SummaryProc,
                                                 (LPARAM)&edit);
        if (result == -1) Fail(1, "the summary dialog could not be shown");
        return result == IDOK;
    });
}
