// The message loop's modeless-window services, not built yet in this tree: the query
// answers "not handled" and the loop step dispatches the message plainly.
#include "app_handlers.h"

#include "util_base.h"

int AppCloseModelessQuery(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppCloseModelessQuery");
    return PUMP_CONTINUE;
}

LRESULT AppDispatchMessage(HWND, MSG* message) {
    TES_NOT_YET_BUILT("AppDispatchMessage");
    TranslateMessage(message);
    return DispatchMessageA(message);
}
