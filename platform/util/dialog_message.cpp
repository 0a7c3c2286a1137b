// Message boxes whose text is a resource string with inserts, and radio groups.
#include "tsutil.h"
#include "util_private.h"

#include <stdarg.h>

extern "C" {

int UtilMessageBox(HWND owner, HMODULE module, const char* caption, UINT textId, UINT flags, ...) {
    HMODULE from = module ? module : UtilGetResourceModule();
    char pattern[1024];
    if (!from || LoadStringA(from, textId, pattern, sizeof pattern) <= 0) return -1;
    char text[2048];
    va_list args;
    va_start(args, flags);
    // %1…%n inserts as the system formats them; long inserts are cut to the box's text size.
    char* formatted = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, pattern, 0, 0,
                             (LPSTR)&formatted, 0, &args);
    va_end(args);
    lstrcpynA(text, n && formatted ? formatted : pattern, sizeof text);
    if (formatted) LocalFree(formatted);
    char product[128] = "Tessarine";
    if (!caption) {
        HMODULE res = UtilGetResourceModule();
        if (res && LoadStringA(res, 1, product, sizeof product) <= 0) lstrcpyA(product, "Tessarine");
        caption = product;
    }
    return UtilShowMessage(owner, text, caption, flags);
}

int UtilGetCheckedRadio(HWND dialog, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
    return 0;
}

}  // extern "C"
