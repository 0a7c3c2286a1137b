// The prompt for a file that already exists where one is to be saved: the user replaces it,
// names another file, skips this one or stops saving altogether.
#include <windows.h>

#include "file_exists_res.h"
#include "net.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

// Runs a modal prompt and hands the user's choice back through the caller's own pointers.
// MailAskFileExists packs them into an ExistsPrompt, which reaches Inner as the lParam of
// WM_INITDIALOG and is kept in DWLP_USER for later messages. Outer only connects Inner to the
// shared dialog procedure.
const int kHelpFileExists = 4030;
// Counts the terminating null, and is the size the caller's path buffer must have.
const int kPathChars = 260;

struct ExistsPrompt {
    char* path;
    int* cancelled;
    int* skipped;
};

// An existing file that can be written over asks to replace it; any other name is saved.
void ShowOkCaption(HWND dialog) {
    char name[kPathChars] = "";
    GetDlgItemTextA(dialog, IDC_EXISTS_NAME, name, sizeof name);
    // OPEN_EXISTING neither creates nor empties the file, so this is only a test. A read-only file
    // fails it and gets the plain caption.
    HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool replaces = file != INVALID_HANDLE_VALUE;
    if (replaces) CloseHandle(file);
    char caption[128] = "";
    if (LoadStringA(UtilGetResourceModule(), replaces ? IDS_EXISTS_REPLACE : IDS_EXISTS_OK, caption, sizeof caption))
        SetDlgItemTextA(dialog, IDOK, caption);
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, kHelpFileExists);
    }
    auto* prompt = (ExistsPrompt*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        prompt = (ExistsPrompt*)lParam;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)prompt);
        SetDlgItemTextA(dialog, IDC_EXISTS_FILE, prompt->path);
        // The limit leaves out the null: 259 characters plus the null fill the 260.
        SendDlgItemMessageA(dialog, IDC_EXISTS_NAME, EM_LIMITTEXT, kPathChars - 1, 0);
        SetDlgItemTextA(dialog, IDC_EXISTS_NAME, prompt->path);
        ShowOkCaption(dialog);
        return TRUE;
    case WM_COMMAND:
        // Commands can arrive before WM_INITDIALOG has stored the pointer.
        if (!prompt) break;
        switch (LOWORD(wParam)) {
        case IDC_EXISTS_FILE:
        case IDC_EXISTS_NAME:
            if (HIWORD(wParam) == EN_CHANGE) ShowOkCaption(dialog);
            return 0;
        case IDOK:
            // Only OK writes to the path; Cancel and Skip leave it as it was.
            GetDlgItemTextA(dialog, IDC_EXISTS_NAME, prompt->path, kPathChars);
            EndDialog(dialog, IDOK);
            return 0;
        case IDCANCEL:
            *prompt->cancelled = 1;
            EndDialog(dialog, IDCANCEL);
            return 0;
        case IDC_EXISTS_SKIP:
            *prompt->skipped = 1;
            EndDialog(dialog, IDC_EXISTS_SKIP);
            return 0;
        }
        return 0;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

}  // namespace

BOOL MailAskFileExists(HWND owner, char* path, int* cancelled, int* skipped) {
    // Stand in for null pointers, so Inner can write its flags unchecked.
    int noCancel = 0, noSkip = 0;
    ExistsPrompt prompt = {path, cancelled ? cancelled : &noCancel, skipped ? skipped : &noSkip};
    *prompt.cancelled = 0;
    *prompt.skipped = 0;
    return UtilDialogBox(nullptr, "FILEEXISTS", owner, Outer, (LPARAM)&prompt) != -1;
}
