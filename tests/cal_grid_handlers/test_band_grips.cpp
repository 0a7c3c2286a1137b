// The grip of the bar between a day's time grid and its show-through band, dragged in the
// running program with posted mouse and key messages: where the height goes (the book's
// options, this display only, or nowhere) and the fraction a line's height gives.
#include "pages_fixture.h"

#include "sections/calendar/grid/cal_grid.h"
#include "sections/calendar/grid/grid_grips.h"
#include "sections/sect_options.h"

namespace {

TEST(CalGripFraction, TheLinesHeightBecomesTheBandsShareOfTheContainer) {
    struct Row {
        int y;
        BOOL topBar;
        int fraction;
        const char* why;
    } const kRows[] = {
        {100, TRUE, 0, "a top bar at the container's top: no band"},
        {100 + 8 / 2 + 3 + 250, TRUE, 2500, "a quarter down"},
        {100, FALSE, 10000 - MulDiv(8 - 2, 10000, 1000), "a bottom bar at the top: nearly all"},
        {1100 - 8 + 2 - 500, FALSE, 5000, "half way up"},
        {1200, FALSE, 0, "below the container: none"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(CalSplitFractionFromPoint(100, 1100, 8, row.y, row.topBar), row.fraction);
    }
}

class BandGrips : public CalendarOnScreen {
protected:
    CalDayViewState* ShowDay() {
        m_state->options.viewOptions |= 0x20;
        Show(CAL_VIEW_DAY_PAGE, TesAt(2025, 6, 18));
        UpdateWindow(m_window);
        PumpPending();
        PumpObject* c = Find(Area(0), CAL_CLASS_GRID_CONTAINER, 0);
        return c ? CalViewStateOf(c) : nullptr;
    }
    // The live grip's middle: the bar on the band's side.
    POINT Grip(CalDayViewState* v) {
        const bool top = m_state->options.showThru[0] != 0;
        const RECT& bar = (top ? v->topBar : v->bottomBar)->attributes->rect;
        const int gripTop = bar.top + (bar.bottom - bar.top - v->markerHeight) / 2 + (top ? 2 : 0);
        return POINT{bar.right - v->markerWidth / 2 - 1, gripTop + v->markerHeight / 2};
    }
    void Mouse(UINT message, POINT pt, WPARAM keys) {
        POINT screen = pt;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(m_window, message, keys, MAKELPARAM(pt.x, pt.y));
        PumpPending();
    }
    void Key(WPARAM key) {
        PostMessageA(m_window, WM_KEYDOWN, key, 0);
        PostMessageA(m_window, WM_KEYUP, key, 0xC0000000);
    }
    int16_t StoredFraction() {
        CalOptionSet stored = {};
        EXPECT_TRUE(SectLoadCalendarOptions(m_calendar, &stored));
        return stored.showThru[2];
    }
    int BandHeight(CalDayViewState* v) {
        const RECT& r = v->bandObjects[0]->attributes->rect;
        return r.bottom - r.top;
    }
    void SetShift(bool down) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
};

// Left drags store the height unless Shift is held; a release where the drag began, a right
// drag ended by Escape or by the menu's last item change nothing; its first item stores.
TEST_F(BandGrips, TheGripsDragKeepsTheHeightWhereTheUserChose) {
    CalDayViewState* v = ShowDay();
    ASSERT_TRUE(v && v->gridObject);
    ASSERT_TRUE(v->bandObjects[0]) << "the new book shows other sections through";
    const bool top = m_state->options.showThru[0] != 0;
    const int before = m_state->options.showThru[2];
    struct Row {
        bool right;
        bool shift;
        std::vector<WPARAM> keys;  // answered to the menu
        int dy;
        bool stored, resized;
        const char* why;
    };
    const Row kRows[] = {
        {false, false, {}, 0, false, false, "released where it began"},
        {true, false, {VK_ESCAPE}, -40, false, false, "right drag, menu dismissed"},
        {true, false, {VK_UP, VK_RETURN}, -40, false, false, "right drag, the menu's no-change item"},
        {false, true, {}, -40, false, true, "Shift: this display only"},
        {false, false, {}, -40, true, true, "a left drag stores"},
        {true, false, {VK_DOWN, VK_RETURN}, -60, true, true, "right drag, the menu's first item stores"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        v = ShowDay();
        ASSERT_TRUE(v && v->bandObjects[0]);
        const int height = BandHeight(v), storedBefore = StoredFraction();
        const POINT grip = Grip(v);
        const POINT to = {grip.x, grip.y + (top ? -row.dy : row.dy)};
        SetShift(row.shift);
        const WPARAM button = row.right ? MK_RBUTTON : MK_LBUTTON;
        Mouse(row.right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, grip, button);
        EXPECT_TRUE(v->viewFlags & (top ? 0x8 : 0x10)) << "the drag runs";
        Mouse(WM_MOUSEMOVE, POINT{to.x, to.y + 30}, button);
        Mouse(WM_MOUSEMOVE, to, button);
        // The menu comes up while the release is handled and reads the keys queued behind it.
        const POINT at = row.dy ? to : grip;
        PostMessageA(m_window, row.right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        for (WPARAM k : row.keys) Key(k);
        PumpPending();
        SetShift(false);
        EXPECT_EQ((int)(v->viewFlags & 0x18), 0) << "the drag ended";
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(StoredFraction() != storedBefore, row.stored) << "kept in CalendarOptions";
        EXPECT_EQ(m_state->options.showThru[2] != storedBefore, row.stored);
        EXPECT_EQ(BandHeight(v) != height, row.resized) << height << " -> " << BandHeight(v);
    }
    (void)before;
}

}  // namespace
