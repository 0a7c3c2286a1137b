// The shell's library is large and nothing before the book window's set-up calls it: the
// modules that call it link this instead of its import library.
#include "lazy_import.h"

#include <shellapi.h>
#include <shlobj.h>

namespace {

HMODULE Shell() {
    static HMODULE library = LoadLibraryA("shell32.dll");
    return library;
}

}  // namespace

TES_LAZY(Shell, HRESULT, SHGetFolderPathA, 20, E_FAIL, (HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path),
         (owner, folder, token, flags, path))
TES_LAZY_VOID(Shell, DragAcceptFiles, 8, (HWND window, BOOL accept), (window, accept))
TES_LAZY_VOID(Shell, DragFinish, 4, (HDROP drop), (drop))
TES_LAZY(Shell, UINT, DragQueryFileA, 16, 0, (HDROP drop, UINT index, LPSTR file, UINT size), (drop, index, file, size))
TES_LAZY(Shell, PIDLIST_ABSOLUTE, SHBrowseForFolderA, 4, nullptr, (LPBROWSEINFOA info), (info))
TES_LAZY(Shell, BOOL, SHGetPathFromIDListA, 8, FALSE, (PCIDLIST_ABSOLUTE list, LPSTR path), (list, path))
TES_LAZY(Shell, HINSTANCE, ShellExecuteA, 24, (HINSTANCE)SE_ERR_DLLNOTFOUND,
         (HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show),
         (owner, verb, file, parameters, folder, show))
TES_LAZY(Shell, HRESULT, SHCreateStdEnumFmtEtc, 12, E_FAIL, (UINT count, const FORMATETC* formats, IEnumFORMATETC** out),
         (count, formats, out))
