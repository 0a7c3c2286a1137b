// The main book window's class icon and menu bar, created from the resource library
// by the system's own loader, as start-up does.
#include <gtest/gtest.h>

#include "app_res.h"
#include "res_pictures.h"
#include "res_tables.h"

namespace {

struct WindowGuard {
    HWND h;
    ~WindowGuard() { if (h) DestroyWindow(h); }
};

struct ClassGuard {
    ATOM atom;
    ~ClassGuard() { if (atom) UnregisterClassA(MAKEINTATOM(atom), GetModuleHandleA(nullptr)); }
};

}  // namespace

TEST(ResourceLoader, MainWindowGetsItsClassIconAndMenuBarFromTheLibrary) {
    HMODULE res = ResModule();
    ASSERT_NE(res, nullptr);
    HICON icon = LoadIconA(res, MAKEINTRESOURCEA(IDI_BOOK));
    ASSERT_NE(icon, nullptr);

    WNDCLASSA wc = {};
    wc.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = icon;
    wc.lpszClassName = "PkBook";
    ClassGuard cls{RegisterClassA(&wc)};
    ASSERT_NE(cls.atom, 0);

    HMENU menu = LoadMenuA(res, MAKEINTRESOURCEA(IDM_MAIN));
    ASSERT_NE(menu, nullptr);
    WindowGuard window{CreateWindowExA(WS_EX_WINDOWEDGE, "PkBook", "Tessarine", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                       10, 10, 640, 480, nullptr, menu, wc.hInstance, nullptr)};
    if (!window.h) DestroyMenu(menu);
    ASSERT_NE(window.h, nullptr);
    ShowWindow(window.h, SW_SHOWNORMAL);
    UpdateWindow(window.h);

    EXPECT_EQ((HICON)GetClassLongPtrA(window.h, GCLP_HICON), icon);
    // The loader picked the image made for the system's icon size, not a stretched one.
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm = {};
    GetObjectA(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(bm.bmHeight, GetSystemMetrics(SM_CYICON));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    EXPECT_EQ(GetMenu(window.h), menu);
    MENUBARINFO bar = {sizeof bar};
    ASSERT_TRUE(GetMenuBarInfo(window.h, OBJID_MENU, 0, &bar));
    EXPECT_GT(bar.rcBar.bottom - bar.rcBar.top, 0) << "the menu bar takes no room";
    // Exit reaches the window as a menu command with the id the shell acts on.
    char text[64] = {};
    EXPECT_GT(GetMenuStringA(menu, CMD_FILE_EXIT, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_NE(GetMenuState(GetSubMenu(menu, 0), CMD_FILE_EXIT, MF_BYCOMMAND), (UINT)-1);
}
