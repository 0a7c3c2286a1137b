// An extension's button on the started program's icon bar: its picture from the
// extension's library, its tip, its command, and both sizes of the bar.
#include <gtest/gtest.h>

#include <string>

#include "app_data.h"
#include "ext_fixture.h"
#include "book_window_links.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// The test extension's marker colour, inside the key-coloured frame of its pictures.
const COLORREF kMarker = RGB(200, 40, 40);

struct MarkerSpot {
    int count = 0;
    POINT first = {-1, -1};
};

// Where the bar, painted into a memory bitmap, shows the marker colour.
MarkerSpot FindMarker(HWND bar) {
    RECT r;
    GetClientRect(bar, &r);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(bar, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    MarkerSpot spot;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            if (GetPixel(dc, x, y) == kMarker) {
                if (!spot.count++) spot.first = {x, y};
            }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return spot;
}

HWND VisibleTip() {
    HWND tip = FindWindowA("TesGlyphTip", nullptr);
    return tip && IsWindowVisible(tip) ? tip : nullptr;
}

class ExtensionButton : public testing::Test {
protected:
    void SetUp() override {
        ExtClearLogs();
        ExtWriteList({{"a", {{"Path", ExtLibrary("tes_ext_plain")}}, {}}});
        // A pointer an earlier test left over a button would start that button's tip.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    void Start() {
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNORMAL, &m_window), 1);
        m_app = AppGetData(m_window);
        ASSERT_TRUE(m_app);
        ASSERT_TRUE(PumpUntil([&] { return m_app->BookFile != 0 && m_app->FrontCover && m_app->BackCover; }));
        SetWindowPos(m_window, HWND_TOP, 0, 0, 800, 600, SWP_SHOWWINDOW);
        PumpPendingMessages();
        m_bar = FindWindowExA(m_window, nullptr, "TesGlyphTileBar", "General");
        ASSERT_TRUE(m_bar);
    }
    void Stop() {
        if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        m_window = nullptr;
    }
    void TearDown() override {
        Stop();
        UtilWriteProfileInt(APP_SETTINGS_KEY, "GlyphTileSize", 2, nullptr, UTIL_PROFILE_USER);
        DeleteKeyTree(HKEY_LOCAL_MACHINE, EXT_TEST_KEY);
    }
    HWND m_window = nullptr;
    HWND m_bar = nullptr;
    AppData* m_app = nullptr;
};

}  // namespace

TEST_F(ExtensionButton, StandsOnTheGeneralBarWithItsPictureAtBothSizes) {
    for (int size : {2, 3}) {
        SCOPED_TRACE(size);
        UtilWriteProfileInt(APP_SETTINGS_KEY, "GlyphTileSize", size, nullptr, UTIL_PROFILE_USER);
        Start();
        // The 16-pixel picture has a 10 x 10 marker block, the 24-pixel one 18 x 18: the
        // size's own picture, drawn whole at the bar's button size.
        const int block = size == 3 ? 18 : 10;
        MarkerSpot spot = FindMarker(m_bar);
        EXPECT_EQ(spot.count, block * block);
        Stop();
    }
}

TEST_F(ExtensionButton, ShowsTheDescriptionAsItsTipAndRunsTheCommand) {
    Start();
    MarkerSpot spot = FindMarker(m_bar);
    ASSERT_GT(spot.count, 0);
    POINT on = {spot.first.x + 2, spot.first.y + 2};
    POINT screen = on;
    ClientToScreen(m_bar, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(m_bar, WM_MOUSEMOVE, 0, MAKELPARAM(on.x, on.y));
    ASSERT_TRUE(PumpUntil([] { return VisibleTip() != nullptr; }, 5000));
    char text[128] = "";
    GetWindowTextA(VisibleTip(), text, sizeof text);
    EXPECT_STREQ(text, "Plain Test Tool counts the test's calls");

    SendMessageA(m_bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(on.x, on.y));
    SendMessageA(m_bar, WM_LBUTTONUP, 0, MAKELPARAM(on.x, on.y));
    EXPECT_EQ(ExtLogCount("tes_ext_plain", "command"), 1u);
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}
