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
    // The same inserts as every formatted text of the library (%1…%n, @n), cut to the box's size.
    UtilFormatTextV(text, sizeof text, pattern, args);
    va_end(args);
    char product[128] = "Tessarine";
    if (!caption) {
        HMODULE res = UtilGetResourceModule();
        if (res && LoadStringA(res, 1, product, sizeof product) <= 0) lstrcpyA(product, "Tessarine");
        caption = product;
    }
    return UtilShowMessage(owner ? owner : UtilGetAppWindowInternal(), text, caption, flags);
}

int UtilGetCheckedRadio(HWND dialog, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
    return 0;
}

}  // extern "C"
