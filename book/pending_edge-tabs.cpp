// Spread, layout and cover services the edge tabs call that are not built yet.
#include "book_handlers.h"

#include "bookfile/section_instance.h"

int BookGetPageCount(HWND, SectionInstance* section, int) {
    TES_NOT_YET_BUILT("BookGetPageCount");
    // Only a count the section already gave is known; asking the section is not built yet.
    return section ? section->pageCount : -1;
}

BOOL BookBuildEdgeBitmap(HWND) {
    TES_NOT_YET_BUILT("BookBuildEdgeBitmap");
    UtilRaiseError(1, "BookBuildEdgeBitmap is not available yet.");
    return FALSE;
}

BOOL BookBuildDividerPage(HWND, SectionInstance*, int, int, const struct ElementTemplate*) {
    TES_NOT_YET_BUILT("BookBuildDividerPage");
    UtilRaiseError(1, "BookBuildDividerPage is not available yet.");
    return FALSE;
}
