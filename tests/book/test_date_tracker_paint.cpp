// The date tool bar around a double-buffered paint of the book window: hidden while the
// buffer is painted and shown again once it is copied, only while the tool bar is allowed
// and not minimised, and untouched by the unbuffered modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_handlers.h"
#include "pixels.h"
#include "test_book_window.h"
#include "tsutil.h"

namespace {

std::vector<std::string> g_log;
WNDPROC g_trackerProc = nullptr;

LRESULT CALLBACK LogShows(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SHOWWINDOW) g_log.push_back(wParam ? "show" : "hide");
    if (msg == WM_PAINT) g_log.push_back("paint");
    return CallWindowProcA(g_trackerProc, window, msg, wParam, lParam);
}

struct BufferedBook {
    TesBookWindow book;
    HWND tracker = nullptr;
    BufferedBook() {
        UtilControlsInit();
        tracker = CreateWindowExA(0, UTIL_CLASS_DATE_TRACKER, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, book.Hwnd(),
                                  (HMENU)(INT_PTR)39012, GetModuleHandleA(nullptr), nullptr);
        g_trackerProc = (WNDPROC)SetWindowLongPtrA(tracker, GWLP_WNDPROC, (LONG_PTR)LogShows);
        book.Data()->DateTrackerWindow = tracker;
        book.Data()->DateTrackerAllowed = TRUE;
        PumpSetDoubleBufferHooks(AppDateTrackerBeforeBuffer, AppDateTrackerAfterBuffer);
        // On the screen, so that the redraw after the copy really paints.
        ShowWindow(book.Hwnd(), SW_SHOWNOACTIVATE);
        UpdateWindow(book.Hwnd());
        g_log.clear();
    }
    ~BufferedBook() {
        PumpSetDoubleBufferHooks(nullptr, nullptr);
        PumpSetCurrentPaintMode(2);
    }
    int Paint(int mode) {
        TesCanvas canvas(200, 200);
        PumpSetCurrentPaintMode(mode);
        return PumpPaintWindow(book.Hwnd(), canvas.Dc(), nullptr, nullptr);
    }
};

TEST(DateTrackerPaint, HiddenWhileTheBufferIsPaintedAndRedrawnAfterTheCopy) {
    struct Row {
        int mode;
        BOOL allowed, minimised;
        std::vector<std::string> log;
    };
    const Row rows[] = {
        {3, TRUE, FALSE, {"hide", "show", "paint"}},
        {4, TRUE, FALSE, {"hide", "show", "paint"}},
        {3, TRUE, TRUE, {}},
        {3, FALSE, FALSE, {}},
        {2, TRUE, FALSE, {}},
        {0, TRUE, FALSE, {}},
    };
    for (const Row& r : rows) {
        BufferedBook b;
        b.book.Data()->DateTrackerAllowed = r.allowed;
        b.book.Data()->MinimizeToolBar = r.minimised;
        EXPECT_EQ(b.Paint(r.mode), 1) << r.mode;
        EXPECT_EQ(g_log, r.log) << "mode " << r.mode << " allowed " << r.allowed << " minimised " << r.minimised;
        EXPECT_TRUE(IsWindowVisible(b.tracker)) << r.mode;
    }
}

}  // namespace
