// The common controls' library registers every class it has and sets up theming when it loads,
// which no start-up needs: the modules that call it link this instead of its import library.
// Each function's import slot (the pointer the compiler calls through) starts at a stub of the
// same signature that loads the library, binds the slot to the library's own function and
// calls it, so the library loads at the first call and later calls go straight to it.
#include <windows.h>
#include <commctrl.h>

namespace {

HMODULE CommonControls() {
    static HMODULE library = LoadLibraryA("comctl32.dll");
    return library;
}

// The library's function of that name, put into the slot; null when it cannot be had.
template <typename Fn>
Fn Bind(Fn* slot, const char* name) {
    HMODULE library = CommonControls();
    Fn fn = library ? (Fn)(void*)GetProcAddress(library, name) : nullptr;
    if (fn) InterlockedExchangePointer((void**)slot, (void*)fn);
    return fn;
}

}  // namespace

// The slot's link name: what a call through a DLL import of the function refers to.
#ifdef _WIN64
#define TES_IMPORT_SLOT(name, stackBytes) "__imp_" #name
#else
#define TES_IMPORT_SLOT(name, stackBytes) "__imp__" #name "@" #stackBytes
#endif

// One function: its stub and its slot. On failure the stub answers what the function answers
// when it fails.
#define TES_LAZY(ret, name, stackBytes, failed, params, args)                            \
    extern "C" {                                                                          \
    extern ret(WINAPI* tes_slot_##name) params __asm__(TES_IMPORT_SLOT(name, stackBytes)); \
    }                                                                                     \
    namespace {                                                                           \
    ret WINAPI First##name params {                                                       \
        auto fn = Bind(&tes_slot_##name, #name);                                          \
        if (!fn) return failed;                                                           \
        return fn args;                                                                   \
    }                                                                                     \
    }                                                                                     \
    extern "C" {                                                                          \
    ret(WINAPI* tes_slot_##name) params = First##name;                                    \
    }

TES_LAZY(BOOL, InitCommonControlsEx, 4, FALSE, (const INITCOMMONCONTROLSEX* icc), (icc))
TES_LAZY(BOOL, SetWindowSubclass, 16, FALSE, (HWND w, SUBCLASSPROC p, UINT_PTR id, DWORD_PTR data), (w, p, id, data))
TES_LAZY(BOOL, RemoveWindowSubclass, 12, FALSE, (HWND w, SUBCLASSPROC p, UINT_PTR id), (w, p, id))
TES_LAZY(LRESULT, DefSubclassProc, 16, DefWindowProcA(w, m, wp, lp), (HWND w, UINT m, WPARAM wp, LPARAM lp),
         (w, m, wp, lp))
TES_LAZY(HIMAGELIST, ImageList_Create, 20, nullptr, (int cx, int cy, UINT flags, int initial, int grow),
         (cx, cy, flags, initial, grow))
TES_LAZY(int, ImageList_Add, 12, -1, (HIMAGELIST list, HBITMAP image, HBITMAP mask), (list, image, mask))
TES_LAZY(int, ImageList_AddMasked, 12, -1, (HIMAGELIST list, HBITMAP image, COLORREF mask), (list, image, mask))
TES_LAZY(BOOL, ImageList_Destroy, 4, FALSE, (HIMAGELIST list), (list))

// InitCommonControls takes and answers nothing: a stub of its own.
extern "C" {
extern void(WINAPI* tes_slot_InitCommonControls)(void) __asm__(TES_IMPORT_SLOT(InitCommonControls, 0));
}
namespace {
void WINAPI FirstInitCommonControls(void) {
    if (auto fn = Bind(&tes_slot_InitCommonControls, "InitCommonControls")) fn();
}
}  // namespace
extern "C" {
void(WINAPI* tes_slot_InitCommonControls)(void) = FirstInitCommonControls;
}
