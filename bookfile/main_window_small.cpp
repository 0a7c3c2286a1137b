// Small handlers of the main window: the palette query, Go to Today and the book owner's
// command, each a thin turn from a message to one call.
#include "bookfile_handlers.h"

#include "app_data.h"
#include "book/edge_tabs.h"
#include "rovuvo_owner.h"
#include "tsutil.h"

namespace {

// A palette query that arrives while one is handled (the redraw below can cause one)
// returns at once.
bool g_paletteQueryRunning = false;

} // namespace

BOOL g_AppPaletteRealised = FALSE;

int AppOnQueryNewPalette(PumpMsg* msg, uintptr_t*) {
    if (g_paletteQueryRunning) return PUMP_HANDLED;
    g_paletteQueryRunning = true;
    HWND window = msg->window;
    int changed = 0;
    if (HDC dc = PumpGetSharedDC(window)) {
        UtilPrepareDC(dc, FALSE, &changed);
        PumpReleaseSharedDC(window);
    }
    if (changed) {
        g_AppPaletteRealised = TRUE;
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    g_paletteQueryRunning = false;
    msg->result = 1;
    return PUMP_HANDLED;
}

int GoTodayCommand(PumpMsg* msg, uintptr_t*) {
    EdgeTabGoToDate request{};
    if (!UtilGetNow(&request.date)) return PUMP_FAIL;
    // Whichever section keeps dates takes it, in the quiet turn (wParam 1).
    return PumpRaiseEventEvent(msg->window, PUMP_MSG_GO_TO_DATE, 1, (LPARAM)&request, nullptr, nullptr) == PUMP_FAIL
               ? PUMP_FAIL
               : PUMP_CONTINUE;
}

int FileOwnerCommand(PumpMsg* msg, uintptr_t*) {
    AppData* app = AppGetData(msg->window);
    if (!app || !app->BookFile) return PUMP_CONTINUE;
    return BackFileOwnerCommand(msg->window, app->BookFile) ? PUMP_CONTINUE : PUMP_FAIL;
}
