/*
 * Copies a resource string into a caller's buffer by way of a 512-byte local, so a longer text is
 * cut to 511 characters before measuring.
 */
#include "sect_text.h"

#include <string.h>

#include "tsutil.h"

BOOL SectCopyStringText(UINT id, char* buffer, uintptr_t* size) {
    char text[512] = "";
    const int length = LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    if (length <= 0) {
        UtilRaiseError(41, id);
        return FALSE;
    }
    if (!buffer || *size < (uintptr_t)length + 1) {
        *size = (uintptr_t)length + 1;
        UtilRaiseError(80, length + 1);
        return FALSE;
    }
    memcpy(buffer, text, (size_t)length + 1);
    return TRUE;
}
