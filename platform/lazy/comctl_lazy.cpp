// The common controls' library registers every class it has and sets up theming when it loads,
// which no start-up needs: the modules that call it link this instead of its import library.
#include "lazy_import.h"

#include <commctrl.h>

namespace {

HMODULE CommonControls() {
    static HMODULE library = LoadLibraryA("comctl32.dll");
    return library;
}

}  // namespace

TES_LAZY(CommonControls, BOOL, InitCommonControlsEx, 4, FALSE, (const INITCOMMONCONTROLSEX* icc), (icc))
TES_LAZY(CommonControls, BOOL, SetWindowSubclass, 16, FALSE, (HWND w, SUBCLASSPROC p, UINT_PTR id, DWORD_PTR data), (w, p, id, data))
TES_LAZY(CommonControls, BOOL, RemoveWindowSubclass, 12, FALSE, (HWND w, SUBCLASSPROC p, UINT_PTR id), (w, p, id))
TES_LAZY(CommonControls, LRESULT, DefSubclassProc, 16, DefWindowProcA(w, m, wp, lp), (HWND w, UINT m, WPARAM wp, LPARAM lp),
         (w, m, wp, lp))
TES_LAZY(CommonControls, HIMAGELIST, ImageList_Create, 20, nullptr, (int cx, int cy, UINT flags, int initial, int grow),
         (cx, cy, flags, initial, grow))
TES_LAZY(CommonControls, int, ImageList_Add, 12, -1, (HIMAGELIST list, HBITMAP image, HBITMAP mask), (list, image, mask))
TES_LAZY(CommonControls, int, ImageList_AddMasked, 12, -1, (HIMAGELIST list, HBITMAP image, COLORREF mask), (list, image, mask))
TES_LAZY(CommonControls, BOOL, ImageList_Destroy, 4, FALSE, (HIMAGELIST list), (list))

TES_LAZY_VOID(CommonControls, InitCommonControls, 0, (void), ())
