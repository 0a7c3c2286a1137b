// Small handlers of the main window: the palette query, Go to Today and the book owner's
// command, each a thin turn from a message to one call.
#include "bookfile_handlers.h"

#include "app_data.h"
#include "framework/date_turn_requests.h"
#include "render/render.h"
#include "rovuvo_owner.h"
#include "tsutil.h"

namespace {

// A palette query that arrives while one is handled (the redraw below can cause one)
// returns at once.
bool g_paletteQueryRunning = false;

// The command has run whatever its message's handlers answered; an error one of them left
// is shown here, since the window reports only what fails a command.
void ReportNewError(HWND window, CTesException* before) {
    CTesException* e = UtilGetError();
    if (!e || e == before) return;
    UtilReportError(window, e, -1);
    UtilClearError();
}

} // namespace

void AppTakeNewPalette(HWND window, int changed) {
    if (!changed) return;
    // Every colour the desk was drawn in may have moved: what the painters keep of it goes.
    RenderNoteDeskChanged();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

int AppOnQueryNewPalette(PumpMsg* msg, uintptr_t*) {
    if (g_paletteQueryRunning) return PUMP_HANDLED;
    g_paletteQueryRunning = true;
    HWND window = msg->window;
    int changed = 0;
    if (HDC dc = PumpGetSharedDC(window)) {
        UtilPrepareDC(dc, FALSE, &changed);
        PumpReleaseSharedDC(window);
    }
    AppTakeNewPalette(window, changed);
    g_paletteQueryRunning = false;
    msg->result = 1;
    return PUMP_HANDLED;
}

int GoTodayCommand(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    CTesException* before = UtilGetError();
    EdgeTabGoToDate request{};
    // Whichever section keeps dates takes it, in the quiet turn (wParam 1).
    try {
        if (UtilGetNow(&request.date))
            PumpRaiseEventEvent(window, PUMP_MSG_GO_TO_DATE, 1, (LPARAM)&request, nullptr, nullptr);
    } catch (CTesException*) {
    }
    ReportNewError(window, before);
    return PUMP_CONTINUE;
}

int FileOwnerCommand(PumpMsg* msg, uintptr_t*) {
    AppData* app = AppGetData(msg->window);
    if (!app || !app->BookFile) return PUMP_CONTINUE;
    return BackFileOwnerCommand(msg->window, app->BookFile) ? PUMP_CONTINUE : PUMP_FAIL;
}
