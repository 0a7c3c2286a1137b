// The book window's date tool bar during a double-buffered paint: it is hidden while the
// book paints into the buffer and shown and redrawn at once when the buffer is on the
// screen, so that the buffer's copy does not paint over it.
#include "app_data.h"
#include "app_handlers.h"
#include "render/settings.h"

namespace {

HWND ShownDateTracker(HWND window) {
    char cls[16] = "";
    if (!GetClassNameA(window, cls, sizeof cls) || lstrcmpA(cls, APP_BOOK_WINDOW_CLASS) != 0) return nullptr;
    AppData* data = AppGetData(window);
    if (!data || !data->DateTrackerAllowed || data->MinimizeToolBar || !data->DateTrackerWindow) return nullptr;
    return IsWindow(data->DateTrackerWindow) ? data->DateTrackerWindow : nullptr;
}

}  // namespace

void AppDateTrackerBeforeBuffer(HWND window) {
    if (HWND tracker = ShownDateTracker(window)) ShowWindow(tracker, SW_HIDE);
}

void AppDateTrackerAfterBuffer(HWND window) {
    if (HWND tracker = ShownDateTracker(window)) {
        ShowWindow(tracker, SW_SHOWNORMAL);
        RedrawWindow(tracker, nullptr, nullptr, RDW_UPDATENOW | RDW_INVALIDATE);
    }
}
