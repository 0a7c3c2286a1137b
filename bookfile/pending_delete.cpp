// The show-through views' notice of a changing entry, not built yet: it says it is not
// available. Kept apart from the other handlers so that they link alone.
#include "bookfile_handlers.h"

#include "util_error.h"

int ShowThruRefreshShowingViews(HWND, BackRecord) {
    TES_NOT_YET_BUILT("ShowThruRefreshShowingViews");
    UtilRaiseError(1, "ShowThruRefreshShowingViews is not available yet.");
    return 0;
}
