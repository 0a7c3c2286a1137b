// Spread, layout and cover services the edge tabs call that are not built yet.
#include "book_handlers.h"

#include "bookfile/section_instance.h"

BOOL BookBuildDividerPage(HWND, SectionInstance*, int, int, const struct ElementTemplate*) {
    TES_NOT_YET_BUILT("BookBuildDividerPage");
    UtilRaiseError(1, "BookBuildDividerPage is not available yet.");
    return FALSE;
}
