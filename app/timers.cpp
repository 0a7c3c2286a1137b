// The book window's timers. Each handler sits on the one WM_TIMER chain and lets other
// timer ids pass.
#include "timers.h"

#include "app_data.h"
#include "app_handlers.h"
#include "sections/notepad/notepad_handlers.h"
#include "tsutil.h"
#include "rovuvo.h"

namespace {

// Both are in seconds, as the refresh timer ticks once a second.
DWORD g_refreshBase = 120;
DWORD g_refreshSpread = 1200;

// The date tool bar's window is repainted each minute so that its clock follows.
void RepaintDateTracker(AppData* app) {
    if (app->DateTrackerAllowed && !app->MinimizeToolBar && app->DateTrackerWindow)
        RedrawWindow(app->DateTrackerWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

}  // namespace

// Does not move a due count already set; the new values apply when the next one is worked out.
void AppSetFileRefreshInterval(DWORD base, DWORD spread) {
    g_refreshBase = base;
    g_refreshSpread = spread;
}

// The tick count merely scatters the result. With the defaults, a tick count of 5000500 leaves 100
// after the modulo and gives 220; the range is 120 to 1319 seconds.
DWORD AppFileRefreshNextDue(DWORD tickCount) {
    // A stored "FileRefresh" of 0 asks for no spread; it must not divide.
    return (g_refreshSpread ? tickCount % g_refreshSpread : 0) + g_refreshBase;
}

int AppStartBookTimers(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return UtilRaiseError(1, "The book window has no data block."), 0;
    if (!UtilSetTimer(window, APP_TIMER_MINUTE_ALIGN, 1000, nullptr)) return 0;
    if (!UtilSetTimer(window, APP_TIMER_FILE_REFRESH, 1000, nullptr)) return 0;
    app->FileRefreshTicks = 0;
    app->FileRefreshDue = AppFileRefreshNextDue(GetTickCount());
    return 1;
}

// The handler is registered before the timer starts, so the first tick finds it in place. The
// running flag is set only when both have succeeded.
int AppStartRichEditPreload(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return UtilRaiseError(1, "The book window has no data block."), 0;
    if (!PumpAddTransientEventEvent(window, WM_TIMER, PUMP_APPEND, nullptr, AppRichEditPreload, nullptr,
                                    PUMP_MSG_RICHEDIT_LOADED))
        return 0;
    if (!UtilSetTimer(window, APP_TIMER_RICHEDIT_PRELOAD, 30000, nullptr)) return 0;
    app->RichEditPreloadRunning = TRUE;
    return 1;
}

int AppMinuteAlignTimer(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam != APP_TIMER_MINUTE_ALIGN) return PUMP_CONTINUE;
    TesDateTime now;
    if (!UtilGetNow(&now)) return PUMP_FAIL;
    // Ticks come each second, and any in seconds 0 to 4 is accepted, so a late one does not cost
    // another minute. A tick at second 3 makes the minute timer fire near second 3 from then on.
    if (now.second > 4) return PUMP_CONTINUE;
    AppData* app = AppGetData(msg->window);
    if (!app) return PUMP_FAIL;
    UtilKillTimer(msg->window, APP_TIMER_MINUTE_ALIGN);
    if (!UtilSetTimer(msg->window, APP_TIMER_MINUTE, 60000, nullptr)) return PUMP_FAIL;
    // The new timer first fires after 60 seconds; this posted tick updates the clock straight
    // away.
    PostMessageA(msg->window, WM_TIMER, APP_TIMER_MINUTE, 0);
    app->MinuteTimerRunning = TRUE;
    // The alignment is needed once, so the handler takes itself off the chain.
    if (!PumpRemoveEventEvent(msg->window, WM_TIMER, msg->current)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}

int AppMinuteTimer(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam != APP_TIMER_MINUTE) return PUMP_CONTINUE;
    AppData* app = AppGetData(msg->window);
    if (!app) return PUMP_FAIL;
    RepaintDateTracker(app);
    TesDateTime now;
    if (!UtilGetNow(&now)) return PUMP_FAIL;
    // Relies on one tick a minute: the day change is raised by the tick that falls within 00:00.
    if (now.hour == 0 && now.minute == 0) {
        if (!PumpRaiseEventEvent(msg->window, PUMP_MSG_DAY_CHANGED, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        PumpInvalidateObject(msg->window, PumpGetObjectFromID(msg->window, APP_BOOK_FRAME_ID));
    }
    return PUMP_CONTINUE;
}

int AppFileRefreshTimer(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam != APP_TIMER_FILE_REFRESH) return PUMP_CONTINUE;
    AppData* app = AppGetData(msg->window);
    if (!app) return PUMP_FAIL;
    ++app->FileRefreshTicks;
    // In store mode 1 nothing is re-read, but the count keeps rising, so a re-read would follow on
    // the next tick if the mode changed.
    if (app->FileRefreshTicks < app->FileRefreshDue || BackGetStoreMode() == 1) return PUMP_CONTINUE;
    // A copy is turned into the command, so later handlers on the chain still see the original
    // WM_TIMER message.
    PumpMsg command = *msg;
    command.message = WM_COMMAND;
    command.wParam = 13043;
    command.lParam = 0;
    command.result = 0;
    // Its 0 means nothing to re-read (no sections yet), which is no failure of the timer.
    AppRefreshFileCommand(&command, nullptr);
    // The count starts again, so the next re-read is base to base + spread seconds away.
    app->FileRefreshTicks = 0;
    app->FileRefreshDue = AppFileRefreshNextDue(GetTickCount());
    return PUMP_CONTINUE;
}

int AppRichEditPreload(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam != APP_TIMER_RICHEDIT_PRELOAD) return PUMP_CONTINUE;
    AppData* app = AppGetData(msg->window);
    // Stopped before the library is loaded, so the preload is tried once and a failed load is not
    // repeated by the timer.
    UtilKillTimer(msg->window, APP_TIMER_RICHEDIT_PRELOAD);
    if (app) app->RichEditPreloadRunning = FALSE;
    if (!RtfLoadRichEditLibrary()) return PUMP_FAIL;
    return PumpRaiseEventEvent(msg->window, PUMP_MSG_RICHEDIT_LOADED, 0, 0, nullptr, nullptr) ? PUMP_CONTINUE
                                                                                                : PUMP_FAIL;
}
