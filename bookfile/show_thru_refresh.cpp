// After an entry changed: the sections on show that show its section through their pages
// are refreshed. Kept apart so that programs which stand in for it link without the rest.
#include "app_data.h"
#include "bookfile_handlers.h"
#include "refresh.h"
#include "show_thru.h"

int ShowThruRefreshShowingViews(HWND window, BackRecord entry) {
    AppData* app = AppGetData(window);
    if (!app) return 1;
    SectionInstance* left = app->LeftSection;
    SectionInstance* right = app->RightSection;
    if (left && ShowThruShowsEntry(window, entry, left) && !AppQueueEntryRefresh(window, left)) return 0;
    if (right && right != left && ShowThruShowsEntry(window, entry, right) && !AppQueueEntryRefresh(window, right))
        return 0;
    return 1;
}
