// The icon bar's part of the page tools, until the icon bar shows them: nothing changes on it.
#include "book.h"

#include "util_base.h"

BOOL BookIconBarSetLinkMode(HWND, UINT, BOOL) {
    TES_NOT_YET_BUILT("BookIconBarSetLinkMode");
    return TRUE;
}
