// Services of page building that the tab painters call, until page building is built.
#include "book.h"

#include "tsutil.h"

BOOL BookBuildEdgeBitmap(HWND) {
    TES_NOT_YET_BUILT("BookBuildEdgeBitmap");
    return TRUE; // nothing built: no tab has a face to paint yet
}
