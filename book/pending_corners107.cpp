// The book's focus rule belongs to keyboard navigation and click selection, not built yet:
// it says so and answers failure, so no caller believes an object got the focus.
#include "book_handlers.h"

#include "util_error.h"

int BookFocusAndSelect(HWND, PumpObject*, int, int) {
    TES_NOT_YET_BUILT("BookFocusAndSelect");
    UtilRaiseError(1, "BookFocusAndSelect is not available yet.");
    return 0;
}
