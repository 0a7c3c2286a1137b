// Bitmap sizes read from the resource library's stored headers, for layout measures that
// need a bitmap's size before (or instead of) the bitmap itself.
#pragma once

#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// The width and height of a bitmap of the module, read from its stored header without making
// the bitmap; FALSE, with *size zero, when there is no such bitmap.
TESUTIL_API BOOL UtilGetBitmapSize(HMODULE module, UINT id, SIZE* size);

#ifdef __cplusplus
}
#endif
