// The splitter bars of the day page's pane area dragged with the mouse in the running program:
// the left button keeps the new sizes with the Calendar's options; the right button asks,
// keeping them, showing them for this display only, or (menu dismissed) changing nothing; a
// press and release without moving changes nothing, however often.
#include "pages_fixture.h"

#include <memory>

#include "pixels.h"
#include "start_fixture.h"
#include "sections/calendar/grid/grid_panes.h"
#include "sections/sect_options.h"

namespace {

// What the timer does with the split menu once it is up: choose the item at a position, or
// close the menu.
struct MenuChoice {
    int position = -1;
    bool shown = false;
    bool done = false;
    DWORD start = 0;
} g_menu;

void CALLBACK OnMenuTick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_menu.done) return;
    HWND menu = FindWindowA("#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) {
        if (GetTickCount() - g_menu.start > 3000) g_menu.done = true;
        return;
    }
    g_menu.shown = true;
    g_menu.done = true;
    if (g_menu.position < 0) {
        EndMenu();
        return;
    }
    HMENU handle = (HMENU)SendMessageA(menu, MN_GETHMENU, 0, 0);
    RECT item = {};
    GetMenuItemRect(nullptr, handle, (UINT)g_menu.position, &item);
    const POINT at = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    SetCursorPos(at.x, at.y);
    PostMessageA(menu, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    PostMessageA(menu, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageA(menu, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

class PaneSplitter : public CalendarOnScreen {
protected:
    void ShowDay() {
        m_state->options.showThru[5] = 0;
        m_state->options.showThru[6] = 0;
        Show(CAL_VIEW_DAY_SPREAD, TesAt(2025, 6, 18));
    }
    CalPaneLayout* Layout() const { return CalFindPaneData(m_window); }
    // Drags the splitter's middle down by dy with the left or right button; with the right
    // button the menu is answered by choose (-1 dismisses it).
    void Drag(PumpObject* splitter, int dy, bool right, int choose = -1) {
        const RECT r = splitter->attributes->rect;
        const POINT from = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const POINT to = {from.x, from.y + dy};
        // Posted, each with the pointer where it says: the window finds the object under the
        // pointer from the message's position.
        auto post = [&](UINT message, WPARAM keys, POINT at) {
            POINT screen = at;
            ClientToScreen(m_window, &screen);
            SetCursorPos(screen.x, screen.y);
            PostMessageA(m_window, message, keys, MAKELPARAM(at.x, at.y));
            PumpPending();
        };
        const WPARAM held = right ? MK_RBUTTON : MK_LBUTTON;
        post(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, held, from);
        post(WM_MOUSEMOVE, held, to);
        UINT_PTR timer = 0;
        if (right) {
            g_menu = MenuChoice();
            g_menu.position = choose;
            g_menu.start = GetTickCount();
            timer = SetTimer(nullptr, 0, 50, OnMenuTick);
        }
        post(right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, to);
        if (timer) {
            PumpUntil([&] { return g_menu.done; }, 4000);
            KillTimer(nullptr, timer);
            EXPECT_TRUE(g_menu.shown) << "the split menu came up";
        }
        PumpPending();
    }
    CalOptionSet Stored() {
        CalOptionSet set = {};
        EXPECT_TRUE(SectLoadCalendarOptions(m_calendar, &set)) << UtilGetErrorCode();
        return set;
    }
    TesCanvas* Snap() {
        RECT client;
        GetClientRect(m_window, &client);
        auto* canvas = new TesCanvas(client.right, client.bottom);
        UpdateWindow(m_window);
        HDC dc = GetDC(m_window);
        BitBlt(canvas->Dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ReleaseDC(m_window, dc);
        GdiFlush();
        return canvas;
    }
};

}  // namespace

// The left button: the To Do pane grows by the drag, the Calls pane's lower edge stays, and the
// two shares are stored with the Calendar's options.
TEST_F(PaneSplitter, ALeftDragResizesThePanesAndKeepsTheSizes) {
    ShowDay();
    CalPaneLayout* layout = Layout();
    ASSERT_TRUE(layout && layout->todoSplitter && layout->callsSplitter);
    const RECT before = layout->todoSplitter->attributes->rect;
    const LONG callsBottom = layout->callsSplitter->attributes->rect.bottom;
    Drag(layout->todoSplitter, 60, false);
    ASSERT_EQ(Layout(), layout);
    ASSERT_TRUE(layout->todoSplitter);
    const RECT after = layout->todoSplitter->attributes->rect;
    const int h = layout->container->attributes->rect.bottom - layout->container->attributes->rect.top - 4;
    // The shares are whole percentages: the bar lands within half a percent of where it was let go.
    EXPECT_NEAR(after.top, before.top + 60, h / 200 + 1) << "the bar follows the drag";
    EXPECT_NEAR(layout->callsSplitter->attributes->rect.bottom, callsBottom, h / 200 + 1) << "the Calls pane ends where it did";
    EXPECT_GT(m_state->options.showThru[5], 40);
    EXPECT_LT(m_state->options.showThru[6], 30);
    const CalOptionSet stored = Stored();
    EXPECT_EQ(stored.showThru[5], m_state->options.showThru[5]) << "saved with the options";
    EXPECT_EQ(stored.showThru[6], m_state->options.showThru[6]);
    EXPECT_EQ(layout->dragFlags, 0) << "the drag is over";
}

// A press and release on a bar without moving, again and again: neither bar moves, nothing is
// stored, and the screen shows what it showed.
TEST_F(PaneSplitter, APlainClickOnABarLeavesItWhereItWas) {
    ShowDay();
    CalPaneLayout* layout = Layout();
    ASSERT_TRUE(layout && layout->todoSplitter && layout->callsSplitter);
    const RECT todoBar = layout->todoSplitter->attributes->rect, callsBar = layout->callsSplitter->attributes->rect;
    const int16_t todo = m_state->options.showThru[5], calls = m_state->options.showThru[6];
    const CalOptionSet first = Stored();
    std::unique_ptr<TesCanvas> shown(Snap());
    for (int click = 0; click < 4; ++click) {
        SCOPED_TRACE(click);
        ASSERT_TRUE(Layout() && Layout()->todoSplitter && Layout()->callsSplitter);
        Drag(Layout()->todoSplitter, 0, false);
        Drag(Layout()->callsSplitter, 0, false);
        ASSERT_TRUE(Layout() && Layout()->todoSplitter && Layout()->callsSplitter);
        EXPECT_TRUE(EqualRect(&todoBar, &Layout()->todoSplitter->attributes->rect)) << "the To Do's bar stays";
        EXPECT_TRUE(EqualRect(&callsBar, &Layout()->callsSplitter->attributes->rect)) << "the Calls' bar stays";
        EXPECT_EQ(m_state->options.showThru[5], todo);
        EXPECT_EQ(m_state->options.showThru[6], calls);
        EXPECT_EQ(Layout()->dragFlags, 0) << "no drag goes on";
    }
    EXPECT_EQ(Stored().showThru[5], first.showThru[5]);
    EXPECT_EQ(Stored().showThru[6], first.showThru[6]);
    std::unique_ptr<TesCanvas> again(Snap());
    EXPECT_EQ(again->CountDifferences(*shown), 0) << "the screen shows what it showed";
}

// The right button: a dismissed menu leaves the sizes and the screen as they were; "this
// display only" moves the panes and stores nothing; "keep" stores the new shares, both of them
// when the To Do's bar moves.
TEST_F(PaneSplitter, ARightDragAsksWhereTheSizeGoes) {
    ShowDay();
    CalPaneLayout* layout = Layout();
    ASSERT_TRUE(layout && layout->callsSplitter);
    const CalOptionSet first = Stored();
    const RECT before = layout->callsSplitter->attributes->rect;
    std::unique_ptr<TesCanvas> shown(Snap());

    Drag(layout->callsSplitter, 50, true, -1);
    EXPECT_TRUE(EqualRect(&before, &layout->callsSplitter->attributes->rect)) << "dismissed: nothing moved";
    EXPECT_EQ(m_state->options.showThru[6], 30);
    std::unique_ptr<TesCanvas> again(Snap());
    EXPECT_EQ(again->CountDifferences(*shown), 0) << "and the screen shows what it showed";

    Drag(layout->callsSplitter, 50, true, 1);
    EXPECT_GT(layout->callsSplitter->attributes->rect.top, before.top + 30) << "this display only";
    EXPECT_EQ(m_state->options.showThru[6], 30);
    EXPECT_EQ(Stored().showThru[6], first.showThru[6]);

    Drag(layout->callsSplitter, -40, true, 0);
    EXPECT_NE(m_state->options.showThru[6], 30) << "kept";
    EXPECT_EQ(Stored().showThru[6], m_state->options.showThru[6]);

    // The To Do's bar moves both shares: "keep" stores both fields.
    const int16_t todoBefore = m_state->options.showThru[5], callsBefore = m_state->options.showThru[6];
    ASSERT_TRUE(Layout() && Layout()->todoSplitter);
    Drag(Layout()->todoSplitter, 40, true, 0);
    EXPECT_GT(m_state->options.showThru[5], todoBefore) << "the To Do pane grew";
    EXPECT_LT(m_state->options.showThru[6], callsBefore) << "the Calls pane gave the room";
    const CalOptionSet kept = Stored();
    EXPECT_EQ(kept.showThru[5], m_state->options.showThru[5]) << "the To Do share is stored";
    EXPECT_EQ(kept.showThru[6], m_state->options.showThru[6]) << "the Calls share is stored";
}
