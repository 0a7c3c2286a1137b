// Re-reading the open book from its file (command 13043 and the file-refresh timer): the
// sections still in the book are marked to refresh, the store re-reads the file, and the
// window drains its refresh queue.
#include "app_data.h"
#include "app_handlers.h"
#include "refresh.h"
#include "startup.h"
#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

const UINT kRefreshQueueMessage = 5360;
const UINT_PTR kPageRefreshTimer = 25742;

// The kinds that keep entries of their own in the book file.
bool RefreshesFromFile(DWORD type) { return (type >= 256 && type <= 1793 && type != 258) || type == 2051; }

}  // namespace

int AppRefreshFileCommand(PumpMsg* msg, uintptr_t*) {
    AppData* app = AppGetData(msg->window);
    if (!app) return PUMP_FAIL;
    app->FileRefreshTicks = 0;
    if (g_App.StoreMode == 1) {
        // Only a stable view of the section list shows the store is reachable.
        if (!BackTableBeginRead(app->SectionsTable)) return PUMP_FAIL;
        BackTableEndRead(app->SectionsTable);
    }
    if (!app->SectionInstances) return PUMP_FAIL;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (RefreshesFromFile(s->type) && !BackRecTestFlag(s->sectionRecord, 0)) s->refreshPending = TRUE;
    if (app->BookFile) BackFileRefresh(app->BookFile);
    PostMessageA(msg->window, kRefreshQueueMessage, 0, 0);
    PostMessageA(msg->window, WM_TIMER, kPageRefreshTimer, 0);
    return PUMP_CONTINUE;
}
