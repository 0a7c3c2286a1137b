// Moving the icon bar in the started program: the real library's bar dragged by its grip
// with posted mouse messages docks at the edge it is let go near, or floats as a tool
// window the book owns; the book's area follows, the screen shows the bar where it went,
// and the place comes back at the next start.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <utility>
#include <vector>

#include "app_data.h"
#include "book.h"
#include "book/iconbar/iconbar.h"
#include "book_handlers.h"
#include "book_window_links.h"
#include "dialogs.h"
#include "platform/iconbar/glyph_customise_res.h"
#include "pixels.h"
#include "render/settings.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {
namespace iconbar_drag_test {

const int kDepth = 16 + 6 + 4; // a bar of small buttons

struct OwnedBarSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindOwnedBar(HWND w, LPARAM lp) {
    auto* search = (OwnedBarSearch*)lp;
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (strcmp(cls, "TesGlyphTileBar") == 0 && GetWindow(w, GW_OWNER) == search->owner && IsWindowVisible(w)) {
        search->found = w;
        return FALSE;
    }
    return TRUE;
}

// The bar on show: docked, a child of the book window; floating, a window it owns.
HWND ShownBar(HWND window, bool* floating) {
    for (HWND w = FindWindowExA(window, nullptr, "TesGlyphTileBar", nullptr); w;
         w = FindWindowExA(window, w, "TesGlyphTileBar", nullptr))
        if (IsWindowVisible(w)) {
            *floating = false;
            return w;
        }
    OwnedBarSearch search = {window, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindOwnedBar, (LPARAM)&search);
    *floating = search.found != nullptr;
    return search.found;
}

RECT InClient(HWND window, HWND bar) {
    RECT r;
    GetWindowRect(bar, &r);
    MapWindowPoints(nullptr, window, (POINT*)&r, 2);
    return r;
}

RECT Root(HWND window) {
    PumpObject* root = PumpGetObjectFromID(window, 0);
    return root && root != (PumpObject*)-1 ? root->block.rect : RECT{-1, -1, -1, -1};
}

// Presses the bar's grip, moves and lets go at a point of the book window's client area.
void DragTo(HWND window, HWND bar, POINT target) {
    POINT at = target;
    ClientToScreen(window, &at);
    ScreenToClient(bar, &at);
    LPARAM to = MAKELPARAM((WORD)(short)at.x, (WORD)(short)at.y);
    PostMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 5));
    PostMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, to);
    PostMessageA(bar, WM_LBUTTONUP, 0, to);
    // The real pointer rests out of every bar's buttons, so no tip covers the pixels looked at.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    PumpPendingMessages();
}

// What the screen shows in a rectangle of the screen.
void Capture(TesCanvas& canvas, int x, int y) {
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), screen, x, y, SRCCOPY);
    ReleaseDC(nullptr, screen);
}

// Whether the screen shows the bar's own drawing over its client area.
int ScreenDiffersFromBar(HWND bar) {
    RECT c;
    GetClientRect(bar, &c);
    TesCanvas drawn(c.right, c.bottom), seen(c.right, c.bottom);
    SendMessageA(bar, WM_PRINTCLIENT, (WPARAM)drawn.Dc(), PRF_CLIENT);
    POINT origin = {0, 0};
    ClientToScreen(bar, &origin);
    Capture(seen, origin.x, origin.y);
    return drawn.CountDifferences(seen);
}

// The system puts drawn windows on the screen when the thread next looks at its
// messages: the screen shows the bar once that has happened, within three seconds.
bool ScreenShowsBar(HWND bar) {
    // Drawn once, then looked at until the display has taken all of it: drawing again on every
    // look would keep the display catching up with a fresh paint.
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return PumpUntil([&] { return ScreenDiffersFromBar(bar) == 0; }, 3000);
}

const char kPaths[] = "Software\\Kelva\\Tessarine\\99.1\\Paths";

std::string IconFolderValue() {
    char name[128] = "";
    LoadStringA(UtilGetResourceModule(), 27115, name, sizeof name);
    return name;
}

// The settings these tests change, back to none.
void ForgetPlace() {
    UtilWriteProfileString(kPaths, IconFolderValue().c_str(), nullptr, nullptr, UTIL_PROFILE_USER);
    UtilWriteProfileString(APP_SETTINGS_KEY, "GlyphTilePlace", nullptr, nullptr, UTIL_PROFILE_USER);
    UtilWriteProfileString(APP_SETTINGS_KEY, "GlyphTileRect", nullptr, nullptr, UTIL_PROFILE_USER);
    UtilWriteProfileString(APP_SETTINGS_KEY, "GlyphTileSize", nullptr, nullptr, UTIL_PROFILE_USER);
}

std::vector<std::pair<std::string, ULONG_PTR>> g_helpAsked;
BOOL RecordHelp(HWND, const char* file, UINT, ULONG_PTR context) {
    g_helpAsked.push_back({file, context});
    return TRUE;
}

UINT g_seen;
int SeeCommand(PumpMsg* msg, uintptr_t*) {
    g_seen = LOWORD(msg->wParam);
    return PUMP_HANDLED;
}

class IconBarUser : public testing::Test {
protected:
    void Start() {
        UnregisterClassA("PkBook", GetModuleHandleA(nullptr));
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNORMAL, &m_window), 1);
        AppData* app = AppGetData(m_window);
        ASSERT_TRUE(PumpUntil([&] { return app->BookFile != 0 && app->FrontCover && app->BackCover; }));
        SetWindowPos(m_window, HWND_TOP, 0, 0, 800, 600, SWP_SHOWWINDOW);
        KeepWindowSize(m_window, 800, 600);
        ASSERT_TRUE(app->IconBarReady);
        GetClientRect(m_window, &m_client);
    }
    void Stop() {
        if (!m_window) return;
        AppShutdown(GetModuleHandleA(nullptr), m_window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        m_window = nullptr;
    }
    void SetUp() override { ForgetPlace(); }
    // The icon folder: a copy of the installed table, with more rows when given.
    void UseIconFolder(const char* more = "") {
        char program[MAX_PATH] = "";
        AppGetProgramFolder(program, sizeof program);
        ASSERT_TRUE(CopyFileA((std::string(program) + "\\Icon bar files\\macro.tbl").c_str(),
                              m_icons.File("macro.tbl").c_str(), FALSE));
        if (FILE* f = fopen(m_icons.File("macro.tbl").c_str(), "ab")) {
            fputs(more, f);
            fclose(f);
        }
        UtilWriteProfileString(kPaths, IconFolderValue().c_str(), m_icons.Path().c_str(), nullptr, UTIL_PROFILE_USER);
    }
    TesTempDir m_icons;
    void TearDown() override {
        Stop();
        ForgetPlace();
    }
    HWND m_window = nullptr;
    RECT m_client = {};
};

TEST_F(IconBarUser, LetGoNearAnEdgeTheBarDocksThereElsewhereItFloatsAndTheBookFollows) {
    // A thirteenth button docks the bar on the left (11001).
    UseIconFolder("0\tGeneral\t11001\t0\tDock on the left\n");
    Start();
    bool floating = true;
    HWND bar = ShownBar(m_window, &floating);
    ASSERT_TRUE(bar);
    ASSERT_FALSE(floating);
    EXPECT_EQ(Root(m_window).top, InClient(m_window, bar).bottom);
    // The bar as it is drawn docked at the top, to see the book come back in its strip.
    RECT strip = InClient(m_window, bar);
    TesCanvas docked(strip.right - strip.left, strip.bottom - strip.top);
    SendMessageA(bar, WM_PRINTCLIENT, (WPARAM)docked.Dc(), PRF_CLIENT);
    int w = m_client.right, h = m_client.bottom;
    struct Drop {
        const char* where;
        POINT at;
        BYTE side;
    };
    const Drop drops[] = {
        {"the middle", {w / 2, h / 2}, ICON_BAR_FLOATING},
        {"near the left edge", {kDepth - 2, h / 2}, ICON_BAR_LEFT},
        {"into the corner, near the top too", {12, 14}, ICON_BAR_LEFT},
        {"near the bottom", {w / 2, h - 3}, ICON_BAR_BOTTOM},
        {"near the right edge", {w - 4, h / 2}, ICON_BAR_RIGHT},
        {"far from the edges again", {w / 3, h / 3}, ICON_BAR_FLOATING},
        {"near the top", {w / 2, 3}, ICON_BAR_TOP},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.where);
        DragTo(m_window, bar, d.at);
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        bar = ShownBar(m_window, &floating);
        ASSERT_TRUE(bar);
        EXPECT_EQ(floating, d.side == ICON_BAR_FLOATING);
        EXPECT_EQ(floating, (GetWindowLongA(bar, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0);
        EXPECT_EQ(AppReadSettingInt(APP_SETTINGS_KEY, "GlyphTilePlace", 0, UTIL_PROFILE_USER), d.side);
        RECT b = InClient(m_window, bar), root = Root(m_window);
        switch (d.side) {
        case ICON_BAR_LEFT:
            EXPECT_EQ(b.left, 0);
            EXPECT_EQ(root.left, b.right);
            EXPECT_EQ(root.top, 0);
            break;
        case ICON_BAR_TOP:
            EXPECT_EQ(b.top, 0);
            EXPECT_EQ(root.top, b.bottom);
            EXPECT_EQ(root.left, 0);
            break;
        case ICON_BAR_RIGHT:
            EXPECT_EQ(b.right, w);
            EXPECT_EQ(root.right, b.left);
            break;
        case ICON_BAR_BOTTOM:
            EXPECT_EQ(b.bottom, h);
            EXPECT_EQ(root.bottom, b.top);
            break;
        default: {
            // Floating, the bar takes no room: the book has its whole area back, and the
            // bar stands where it was let go, grip under the pointer.
            EXPECT_EQ(root.left, 0);
            EXPECT_EQ(root.top, 0);
            EXPECT_EQ(root.right, w);
            EXPECT_EQ(root.bottom, h);
            POINT grip = {6, 5};
            ClientToScreen(bar, &grip);
            POINT target = d.at;
            ClientToScreen(m_window, &target);
            EXPECT_EQ(grip.x, target.x);
            EXPECT_EQ(grip.y, target.y);
            RECT r;
            GetWindowRect(bar, &r);
            char text[64] = "";
            AppReadSettingString(APP_SETTINGS_KEY, "GlyphTileRect", "", text, sizeof text, UTIL_PROFILE_USER);
            char expected[64];
            wsprintfA(expected, "%d,%d,%d,%d", (int)r.top, (int)r.left, (int)r.bottom, (int)r.right);
            EXPECT_STREQ(text, expected);
            break;
        }
        }
        EXPECT_TRUE(ScreenShowsBar(bar)) << "the screen shows the bar where it went";
        if (&d == &drops[0]) {
            TesCanvas seen(docked.Width(), docked.Height());
            POINT origin = {strip.left, strip.top};
            ClientToScreen(m_window, &origin);
            EXPECT_TRUE(PumpUntil(
                [&] {
                    Capture(seen, origin.x, origin.y);
                    return docked.CountDifferences(seen) > docked.Width() * docked.Height() / 4;
                },
                1000))
                << "the book is drawn where the bar stood";
        }
    }
    // A press on the grip that does not move is no drag: nothing moves, nothing is stored.
    UtilWriteProfileString(APP_SETTINGS_KEY, "GlyphTilePlace", nullptr, nullptr, UTIL_PROFILE_USER);
    RECT was = InClient(m_window, bar);
    DragTo(m_window, bar, {was.left + 6 + 1, was.top + 5 + 1});
    EXPECT_EQ(ShownBar(m_window, &floating), bar);
    EXPECT_EQ(AppReadSettingInt(APP_SETTINGS_KEY, "GlyphTilePlace", 0, UTIL_PROFILE_USER), 0);
    // Its button 11001 docks it left of the book.
    int px = 16 + 6;
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(2 + 6 + 2 + 12 * (px + 2) + px / 2, 2 + px / 2));
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    bar = ShownBar(m_window, &floating);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(floating);
    RECT b = InClient(m_window, bar);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.bottom, h);
    EXPECT_EQ(b.right, kDepth);
    EXPECT_EQ(Root(m_window).left, kDepth);
    EXPECT_EQ(Root(m_window).top, 0);
    EXPECT_TRUE(ScreenShowsBar(bar));
}

COLORREF ScreenPixel(POINT at) {
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return c;
}

// While the grip is held, a hollow frame on top of everything shows where the bar would
// go: the floating window's place, or the strip along the edge it would dock at.
TEST_F(IconBarUser, WhileDraggedAFrameShowsWhereTheBarWouldGo) {
    Start();
    bool floating = true;
    HWND bar = ShownBar(m_window, &floating);
    ASSERT_TRUE(bar);
    auto lpTo = [&](POINT target) {
        ClientToScreen(m_window, &target);
        ScreenToClient(bar, &target);
        return MAKELPARAM((WORD)(short)target.x, (WORD)(short)target.y);
    };
    POINT middle = {m_client.right / 2, m_client.bottom / 2};
    POINT middleOnScreen = middle;
    ClientToScreen(m_window, &middleOnScreen);
    COLORREF bookThere = ScreenPixel(middleOnScreen);
    PostMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 5));
    PostMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, lpTo({middle.x - 30, middle.y - 10}));
    PumpPendingMessages();
    HWND frame = FindWindowA("TesGlyphTileFrame", nullptr);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(IsWindowVisible(frame));
    RECT r;
    GetWindowRect(frame, &r);
    POINT grab = {middleOnScreen.x - 30, middleOnScreen.y - 10};
    EXPECT_TRUE(PtInRect(&r, grab)) << "the frame stands at the pointer";
    COLORREF frameColour = GetSysColor(COLOR_3DDKSHADOW);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel({r.left + 1, (r.top + r.bottom) / 2}) == frameColour; }, 1000))
        << "the frame's edge is on the screen";
    EXPECT_EQ(ScreenPixel(middleOnScreen), bookThere) << "the book shows through the frame";
    // Near the left edge the frame is the strip the bar would take there.
    PostMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, lpTo({8, middle.y}));
    PumpPendingMessages();
    ASSERT_TRUE(IsWindow(frame));
    GetWindowRect(frame, &r);
    RECT strip = {0, 0, kDepth, m_client.bottom};
    MapWindowPoints(m_window, nullptr, (POINT*)&strip, 2);
    EXPECT_TRUE(EqualRect(&r, &strip));
    PostMessageA(bar, WM_LBUTTONUP, 0, lpTo({8, middle.y}));
    PumpPendingMessages();
    EXPECT_FALSE(IsWindow(frame)) << "let go, the frame goes";
    bar = ShownBar(m_window, &floating);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(floating);
    RECT b = InClient(m_window, bar);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, kDepth);
}

TEST_F(IconBarUser, TheBarComesBackWhereItWasLeftAndAStoredPlaceOutOfReachReadsAsTheDefault) {
    Start();
    bool floating = false;
    HWND bar = ShownBar(m_window, &floating);
    ASSERT_TRUE(bar);
    DragTo(m_window, bar, {m_client.right / 2, m_client.bottom / 2});
    bar = ShownBar(m_window, &floating);
    ASSERT_TRUE(bar && floating);
    RECT left;
    GetWindowRect(bar, &left);
    Stop();
    Start();
    bar = ShownBar(m_window, &floating);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(floating);
    RECT back;
    GetWindowRect(bar, &back);
    EXPECT_EQ(back.left, left.left);
    EXPECT_EQ(back.top, left.top);
    EXPECT_EQ(Root(m_window).top, 0) << "a floating bar takes nothing from the book";
    Stop();
    // An empty rectangle would put the bar out of reach, a size without images would
    // leave every button blank: the default place and the small buttons instead.
    UtilWriteProfileString(APP_SETTINGS_KEY, "GlyphTileRect", "0,0,0,0", nullptr, UTIL_PROFILE_USER);
    UtilWriteProfileInt(APP_SETTINGS_KEY, "GlyphTileSize", 7, nullptr, UTIL_PROFILE_USER);
    Start();
    bar = ShownBar(m_window, &floating);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(floating);
    GetWindowRect(bar, &back);
    EXPECT_EQ(back.left, 100);
    EXPECT_EQ(back.top, 100);
    RECT c;
    GetClientRect(bar, &c);
    EXPECT_EQ(c.bottom, kDepth);
    EXPECT_TRUE(ScreenShowsBar(bar));
}

// The bar's float button (11000) floats a docked bar and docks a floating one again on
// the side it came from.
TEST_F(IconBarUser, TheFloatButtonFloatsTheBarAndPutsItBackWhereItWas) {
    UseIconFolder("0\tGeneral\t11004\t0\tDock at the bottom\n0\tGeneral\t11000\t0\tFloat\n");
    Start();
    bool floating = true;
    HWND bar = ShownBar(m_window, &floating);
    ASSERT_TRUE(bar);
    int px = 16 + 6;
    auto press = [&](int index) {
        SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(2 + 6 + 2 + index * (px + 2) + px / 2, 2 + px / 2));
        PumpPendingMessages();
        bar = ShownBar(m_window, &floating);
    };
    press(12);
    ASSERT_TRUE(bar);
    ASSERT_FALSE(floating);
    EXPECT_EQ(InClient(m_window, bar).bottom, m_client.bottom) << "docked at the bottom";
    press(13);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(floating);
    // The floating bar's own window comes up through the display, which may lay the book out
    // once more after the press.
    for (DWORD end = GetTickCount() + 3000; Root(m_window).bottom != m_client.bottom && GetTickCount() < end; Sleep(10))
        PumpPendingMessages();
    EXPECT_EQ(Root(m_window).bottom, m_client.bottom) << "the book has its area back";
    press(13);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(floating) << "docked again";
    EXPECT_EQ(InClient(m_window, bar).bottom, m_client.bottom) << "at the bottom, where it was";
    EXPECT_EQ(Root(m_window).bottom, InClient(m_window, bar).top);
}

// File > Customize Icon Bar opens the library's dialog over the book; while it is open F1
// finds the icon bar's topic; OK changes the bar at once and in the icon folder's table.
TEST_F(IconBarUser, CustomisingFromTheFileMenuChangesTheBarAndItsTable) {
    UseIconFolder();
    Start();
    bool floating = true;
    HWND bar = ShownBar(m_window, &floating);
    ASSERT_TRUE(bar);
    RECT before;
    GetClientRect(bar, &before);
    UINT help = RegisterWindowMessageA("WM_TES_HELP");
    int topicWhileOpen = 0;
    HWND owner = nullptr;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND dialog) {
        owner = GetWindow(dialog, GW_OWNER);
        uintptr_t out[2] = {0, 0};
        PumpMsg msg = {};
        PumpRaiseEventEvent(m_window, help, 0, (LPARAM)out, nullptr, &msg);
        topicWhileOpen = (int)msg.result;
        int at = (int)SendDlgItemMessageA(dialog, IDC_GLYPH_BUTTONS, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "Go to");
        SendDlgItemMessageA(dialog, IDC_GLYPH_BUTTONS, LB_SETCURSEL, (WPARAM)at, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GLYPH_REMOVE, BN_CLICKED), 0);
        SendDlgItemMessageA(dialog, IDC_GLYPH_TIPS, BM_CLICK, 0, 0);
        SendDlgItemMessageA(dialog, IDC_GLYPH_LARGE, BM_CLICK, 0, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GLYPH_HELP, BN_CLICKED), 0);
    });
    g_helpAsked.clear();
    UtilHelpHook oldHook = UtilSetHelpHook(RecordHelp);
    auto bubblesChecked = [&] { return (GetMenuState(GetMenu(m_window), 9002, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    bool bubbles = bubblesChecked();
    SendMessageA(m_window, WM_COMMAND, 1012, 0);
    UtilSetHelpHook(oldHook);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(owner, m_window);
    // Its Help button opens the icon bar's topic in the steps window.
    ASSERT_EQ(g_helpAsked.size(), 1u);
    EXPECT_EQ(g_helpAsked[0].second, 950u);
    const std::string file = g_helpAsked[0].first;
    EXPECT_EQ(file.substr(file.size() - 6), ">steps");
    EXPECT_EQ(topicWhileOpen, 950);
    uintptr_t out[2] = {0, 0};
    PumpMsg msg = {};
    PumpRaiseEventEvent(m_window, help, 0, (LPARAM)out, nullptr, &msg);
    EXPECT_NE((int)msg.result, 950) << "the help answer goes with the dialog";
    bar = ShownBar(m_window, &floating);
    ASSERT_TRUE(bar);
    RECT after;
    GetClientRect(bar, &after);
    EXPECT_EQ(after.bottom, 24 + 6 + 4) << "the large buttons make the bar deeper";
    EXPECT_EQ(Root(m_window).top, after.bottom) << "and the book starts below it at once";
    EXPECT_TRUE(AppGetData(m_window)->IconBarShown);
    EXPECT_NE(bubblesChecked(), bubbles) << "the tips choice of the dialog switches bubble help";
    SendMessageA(m_window, WM_COMMAND, 9002, 0);
    EXPECT_EQ(bubblesChecked(), bubbles);
    // One button fewer: the fifth button is New entry now, no longer Go To.
    std::string table;
    if (FILE* f = fopen(m_icons.File("macro.tbl").c_str(), "rb")) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) table.append(chunk, n);
        fclose(f);
    }
    EXPECT_EQ(table.find("\t2015\t"), std::string::npos);
    EXPECT_NE(table.find("0\tGeneral\t4001\t"), std::string::npos);
    g_seen = 0;
    PumpHandler* spy = PumpAddCommandEvent(m_window, 4001, PUMP_FRONT, nullptr, SeeCommand, nullptr);
    ASSERT_TRUE(spy);
    int px = 24 + 6;
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(2 + 6 + 2 + 4 * (px + 2) + px / 2, 2 + px / 2));
    EXPECT_EQ(g_seen, 4001u);
    PumpRemoveCommandEvent(m_window, 4001, spy);
}

} // namespace iconbar_drag_test
} // namespace
