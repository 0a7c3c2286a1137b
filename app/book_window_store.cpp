// The book window's store calls that carry program state into the store: the dispatch
// step it runs while it waits, and the per-window set-up.
#include "book_window_links.h"

#include "rovuvo.h"
#include "startup.h"
#include "tsutil.h"

namespace {

HWND g_dispatchWindow = nullptr;
LRESULT (*g_dispatch)(HWND, MSG*) = nullptr;

// What the store calls while it waits: the waiting messages go through the program's
// own dispatch step, and a quit request is left for the main loop.
void AppStoreDispatchPending(void) {
    if (!g_dispatch) return;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        g_dispatch(g_dispatchWindow, &msg);
    }
}

}  // namespace

BOOL AppStoreHasAddressSection(void) { return BackHasAddressSection(); }

BOOL AppStoreRestrictSections(void) { return BackRestrictSections(); }

BOOL AppStoreSetMessageDispatcher(LRESULT (*dispatch)(HWND, MSG*)) {
    g_dispatch = dispatch;
    BackSetMessageDispatcher(dispatch ? AppStoreDispatchPending : nullptr);
    return TRUE;
}

BOOL AppStoreWindowInit(HWND window, int reserved) {
    g_dispatchWindow = window;
    return BackWindowInit(window, reserved) != 0;
}
