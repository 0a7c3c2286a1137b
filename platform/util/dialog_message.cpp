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
    // %1…%n inserts as the system formats them; the output is bounded by the buffer.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_STRING, pattern, 0, 0, text, sizeof text, &args);
    va_end(args);
    if (n == 0) lstrcpynA(text, pattern, sizeof text);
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
