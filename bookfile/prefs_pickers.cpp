// The preferences dialog's pickers: a book through the system's open-file dialog, starting
// where the last pick was made, and a folder through the shell's folder browser.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>
#include <string.h>

#include <string>

#include "bookfile.h"
#include "bookfile_handlers.h"
#include "bookfile_res.h"
#include "prefs_dialog_private.h"
#include "prefs_dialog_res.h"
#include "app_state.h"
#include "util_late.h"

namespace {

// The folder of the previous pick, for the next one.
char g_lastFolder[MAX_PATH + 1] = "";

UINT_PTR CALLBACK PlainHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == 99) {
        UtilDialogHelp(dialog);
        return TRUE;
    }
    return FALSE;
}

} // namespace

BOOL PrefsPickFile(PrefsDialog* state, HWND owner, char* path, int size) {
    char* loaded = AppLoadString(UtilGetResourceModule(), IDS_SECT_BROWSE_FILTER);
    if (!loaded) UtilRaiseError(41, IDS_SECT_BROWSE_FILTER);
    const std::string filter = UtilFileDialogFilter(loaded);
    LocalFree(loaded);
    const std::string extension = FileDefaultExtension(filter.c_str(), 1);
    path[0] = 0;
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = (DWORD)size;
    ofn.lpstrInitialDir = g_lastFolder[0] ? g_lastFolder : nullptr;
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_SHAREAWARE | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
    // The store's own pages for hosted books come with features 1 and 6; without them the
    // plain hook answers the dialog's Help.
    ofn.lpfnHook = PlainHook;
    (void)state;
    DWORD failure = 0;
    if (!UtilLateOpenFileName(&ofn, &failure)) {
        if (failure) UtilRaiseError(53, "GetOpenFileNameA", (unsigned)failure);
        return FALSE;
    }
    lstrcpynA(g_lastFolder, path, sizeof g_lastFolder);
    if (char* slash = strrchr(g_lastFolder, '\\')) *slash = 0;
    return TRUE;
}

void PrefsPickFolder(HWND page, HWND edit) {
    if (!edit || LOBYTE(LOWORD(GetVersion())) <= 3) return;
    char title[256] = "";
    LoadStringA(UtilGetResourceModule(), IDS_PREFS_FOLDER_TITLE, title, sizeof title);
    char chosen[MAX_PATH] = "";
    BROWSEINFOA info = {};
    info.hwndOwner = page;
    info.pszDisplayName = chosen;
    info.lpszTitle = title;
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (!item) return;
    char path[MAX_PATH] = "";
    const BOOL named = SHGetPathFromIDListA(item, path);
    CoTaskMemFree(item);
    if (!named) return;
    SetWindowTextA(edit, path);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}
