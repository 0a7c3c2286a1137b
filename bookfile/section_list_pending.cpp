// Book window services that the section list calls and the book does not build yet:
// each does nothing and says so.
#include "section_list_internal.h"

#include "tsutil.h"

BOOL BookRedrawEdgeTabs(HWND, int) {
    TES_NOT_YET_BUILT("BookRedrawEdgeTabs");
    return FALSE;
}

BOOL BookClearTurnHistory(HWND, int) {
    TES_NOT_YET_BUILT("BookClearTurnHistory");
    return FALSE;
}
