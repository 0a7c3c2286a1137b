// Services of the utility library that the tools column calls, until they are built.
#include "util_base.h"
#include "util_draw.h"

// Draws nothing and says so.
BOOL UtilDrawResourceText(HDC, int, int, HMODULE, int, int, int, int, int, int, COLORREF, int, int, int) {
    TES_NOT_YET_BUILT("UtilDrawResourceText");
    return FALSE;
}
