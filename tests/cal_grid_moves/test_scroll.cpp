// The time grid's arrows in the running program: a click scrolls one slot, the arrows stop
// at the day's ends and show whether appointments lie out of sight, a held button jumps
// every slot but the day's last, the first measured slide decides between sliding and
// jumping, and the window shows what the layers hold after a scroll.
#include "moves_fixture.h"

#include "pixels.h"
#include "render/stock.h"

namespace {

class GridScroll : public GridMoves {
protected:
    PumpObject* UpArrow() const { return View()->moreAboveArrow; }
    PumpObject* DownArrow() const { return View()->moreBelowArrow; }
    bool Disabled(PumpObject* arrow) const { return (arrow->attributes->flags & CAL_ARROW_DISABLED) != 0; }
    int Scroll(PumpObject* arrow) {
        PumpMsg msg = PumpMsg();
        return PumpEventCountedRaise(m_window, PUMP_MSG_BUTTON_CLICK, 0, 0, arrow, &msg);
    }
    uintptr_t Stock(int index) const { return (uintptr_t)BookGetStockObject(m_window, index, 0); }
};

// Lets the thread's keyboard state show the left button held for as long as it lives.
class LeftButtonHeld {
public:
    LeftButtonHeld() {
        GetKeyboardState(m_saved);
        BYTE held[256];
        memcpy(held, m_saved, sizeof held);
        held[VK_LBUTTON] |= 0x80;
        SetKeyboardState(held);
    }
    ~LeftButtonHeld() { SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256] = {};
};

}  // namespace

TEST_F(GridScroll, AClickOnAnArrowScrollsOneSlotAndMovesTheLabelsAndAppointmentsWithIt) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 10, 0), TesAt(2025, 6, 18, 11, 0), "Review");
    Days(TesAt(2025, 6, 18));
    CalDayViewState* view = View();
    const TesDateTime top = view->topTime;
    PumpObject* item = ItemOf(entry);
    ASSERT_TRUE(item);
    const LONG itemTop = item->attributes->rect.top;
    const LONG labelTop = view->slotObjects[0]->attributes->rect.top;
    const int h = view->slotHeight;
    ASSERT_GT(h, 0);

    Click(Centre(DownArrow()));
    EXPECT_EQ(Minutes(view->topTime), Minutes(top) + 30) << "the click scrolled one 30-minute slot down";
    EXPECT_EQ(view->lastScrollDelta, -h);
    EXPECT_EQ(item->attributes->rect.top, itemTop - h);
    EXPECT_EQ(view->slotObjects[0]->attributes->rect.top, labelTop - h);

    Click(Centre(UpArrow()));
    EXPECT_EQ(Minutes(view->topTime), Minutes(top));
    EXPECT_EQ(view->lastScrollDelta, h);
    EXPECT_EQ(item->attributes->rect.top, itemTop);
}

TEST_F(GridScroll, AtMidnightTheUpArrowIsDisabledAndAClickOnItDoesNothing) {
    // An appointment at midnight puts the grid's top there.
    Add(TesAt(2025, 6, 18, 0, 0), TesAt(2025, 6, 18, 0, 30), "Night");
    Days(TesAt(2025, 6, 18));
    CalDayViewState* view = View();
    ASSERT_EQ(Minutes(view->topTime), 0);
    EXPECT_TRUE(Disabled(UpArrow()));
    EXPECT_EQ(Scroll(UpArrow()), PUMP_HANDLED);
    Click(Centre(UpArrow()));
    EXPECT_EQ(Minutes(view->topTime), 0);
    EXPECT_EQ(view->topTime.day, 18);
    EXPECT_EQ(view->lastScrollDelta, 0);

    // One slot down and back: the arrow comes on and goes off again.
    Click(Centre(DownArrow()));
    EXPECT_FALSE(Disabled(UpArrow()));
    Click(Centre(UpArrow()));
    EXPECT_TRUE(Disabled(UpArrow()));
}

TEST_F(GridScroll, UpFromOffTheSlotLinesStopsAtMidnight) {
    Days(TesAt(2025, 6, 18));
    CalDayViewState* view = View();
    struct Row {
        int topMinutes;
        int afterMinutes;
        int delta;  // in 30ths of a slot
    };
    const Row kRows[] = {
        {10, 0, 10},        // 00:10 at 30 minutes goes to 00:00
        {30, 0, 30},        // a whole slot
        {70, 40, 30},       // off the lines, one slot up
        {11 * 60 + 59, 11 * 60 + 30, 29},  // :59 counts as the next minute first
    };
    for (const Row& row : kRows) {
        view->topTime = TesAt(2025, 6, 18, row.topMinutes / 60, row.topMinutes % 60);
        if (Disabled(UpArrow())) UpArrow()->attributes->flags &= ~CAL_ARROW_DISABLED;
        ASSERT_EQ(Scroll(UpArrow()), PUMP_HANDLED) << row.topMinutes;
        EXPECT_EQ(Minutes(view->topTime), row.afterMinutes) << "from " << row.topMinutes;
        EXPECT_EQ(view->topTime.day, 18);
        EXPECT_EQ(view->lastScrollDelta, MulDiv(row.delta, view->slotHeight, 30)) << "from " << row.topMinutes;
        EXPECT_EQ(Disabled(UpArrow()), row.afterMinutes == 0) << "from " << row.topMinutes;
    }
}

TEST_F(GridScroll, DownStopsWithTheDaysEndInSightAndNeverShowsTheNextDay) {
    Days(TesAt(2025, 6, 18));
    CalDayViewState* view = View();
    PumpObject* grid = Grid();
    int clicks = 0;
    while (!Disabled(DownArrow()) && clicks < 60) {
        Click(Centre(DownArrow()));
        ++clicks;
    }
    ASSERT_TRUE(Disabled(DownArrow())) << "the down arrow goes off";
    EXPECT_EQ(view->topTime.day, 18) << "the top stays on the page's day";
    EXPECT_GE(grid->attributes->rect.bottom, CalDayEndY(grid, view)) << "the day's end is in sight";
    const TesDateTime last = view->topTime;
    Click(Centre(DownArrow()));
    EXPECT_EQ(Minutes(view->topTime), Minutes(last)) << "a disabled arrow scrolls nothing";
    // A grid only one slot high at 23:00 on an hour scale: its last step ends on 23:59.
    view->topTime = TesAt(2025, 6, 18, 23, 0);
    m_state->options.timeSlot = 60;
    DownArrow()->attributes->flags &= ~CAL_ARROW_DISABLED;
    const LONG bottom = grid->attributes->rect.bottom;
    grid->attributes->rect.bottom = grid->attributes->rect.top + view->slotHeight;
    EXPECT_EQ(Scroll(DownArrow()), PUMP_HANDLED);
    grid->attributes->rect.bottom = bottom;
    EXPECT_EQ(view->topTime.day, 18);
    EXPECT_EQ(Minutes(view->topTime), 23 * 60 + 59) << "never midnight of the next day";
}

TEST_F(GridScroll, AnAppointmentOutOfSightAboveSwitchesTheUpArrowsPictureAndBack) {
    Add(TesAt(2025, 6, 18, 7, 0), TesAt(2025, 6, 18, 8, 0), "Early");
    Add(TesAt(2025, 6, 18, 22, 0), TesAt(2025, 6, 18, 23, 0), "Late");
    Days(TesAt(2025, 6, 18));
    CalDayViewState* view = View();
    ASSERT_EQ(Minutes(view->topTime), 7 * 60) << "an hour before the working day";
    EXPECT_EQ(UpArrow()->attributes->cursor, Stock(CAL_STOCK_MORE_ABOVE));
    // Two 30-minute slots down the early one ends on the grid's top.
    Click(Centre(DownArrow()));
    EXPECT_EQ(UpArrow()->attributes->cursor, Stock(CAL_STOCK_MORE_ABOVE)) << "still partly in sight";
    Click(Centre(DownArrow()));
    EXPECT_EQ(UpArrow()->attributes->cursor, Stock(CAL_STOCK_HIDDEN_ABOVE));
    EXPECT_EQ(view->moreAboveShown, 1);
    Click(Centre(UpArrow()));
    EXPECT_EQ(UpArrow()->attributes->cursor, Stock(CAL_STOCK_MORE_ABOVE));
    EXPECT_EQ(view->moreAboveShown, 0);
    // The late one lies below the grid from the start: the first scroll shows it on the arrow.
    EXPECT_EQ(DownArrow()->attributes->cursor, Stock(CAL_STOCK_HIDDEN_BELOW));
}

TEST_F(GridScroll, AHeldButtonJumpsEverySlotButTheDaysLastOne) {
    Days(TesAt(2025, 6, 18));
    CalDayViewState* view = View();
    struct Row {
        bool held;
        int topMinutes;
        bool oneStep;
        const char* why;
    };
    const Row kRows[] = {
        {true, 10 * 60, true, "held, not the last slot: one jump"},
        {false, 10 * 60, false, "a single click slides"},
        {true, 30, false, "held, but the last slot of the day slides"},
    };
    for (const Row& row : kRows) {
        view->topTime = TesAt(2025, 6, 18, row.topMinutes / 60, row.topMinutes % 60);
        UpArrow()->attributes->flags &= ~CAL_ARROW_DISABLED;
        s_tickReads = 0;
        {
            std::unique_ptr<LeftButtonHeld> held(row.held ? new LeftButtonHeld : nullptr);
            ASSERT_EQ(Scroll(UpArrow()), PUMP_HANDLED) << row.why;
        }
        // Each step after the first waits for the tick to move on: one reading per step.
        if (row.oneStep) {
            EXPECT_EQ(s_tickReads, 1) << row.why;
        } else {
            EXPECT_GT(s_tickReads, 3) << row.why;
        }
    }
}

TEST_F(GridScroll, TheFirstMeasuredSlideDecidesBetweenSlidingAndJumping) {
    Days(TesAt(2025, 6, 18));
    struct Row {
        DWORD tickStep;
        int mode;
    };
    // The slide of a 30-minute slot reads the ticks a dozen times or so.
    const Row kRows[] = {{1, CAL_SCROLL_SLIDE}, {400, CAL_SCROLL_JUMP}};
    for (const Row& row : kRows) {
        CalSetScrollAnimationMode(CAL_SCROLL_UNMEASURED);
        s_tickStep = row.tickStep;
        Click(Centre(View()->moreBelowArrow));
        EXPECT_EQ(CalScrollAnimationMode(), row.mode) << "ticks moving by " << row.tickStep;
        // Decided once: a fast slide after a slow one does not change it.
        s_tickStep = 1;
        Click(Centre(View()->moreBelowArrow));
        EXPECT_EQ(CalScrollAnimationMode(), row.mode);
    }
}

TEST_F(GridScroll, AfterAScrollTheWindowShowsWhatTheFreshlyPaintedLayersShow) {
    Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 30), "Standup");
    Days(TesAt(2025, 6, 18));
    SetForegroundWindow(m_window);
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    CalDayViewState* view = View();
    PumpObject* grid = Grid();
    const RECT g = grid->attributes->rect;
    const int w = g.right - g.left, h = g.bottom - g.top;
    for (PumpObject* arrow : {DownArrow(), DownArrow(), UpArrow()}) {
        Click(Centre(arrow));
        TesCanvas shown(w, h), fresh(w, h);
        {
            HDC dc = GetDC(m_window);
            BitBlt(shown.Dc(), 0, 0, w, h, dc, g.left, g.top, SRCCOPY);
            ReleaseDC(m_window, dc);
        }
        ASSERT_TRUE(CalPaintGridSurfaces(m_window, view));
        SetWindowOrgEx(fresh.Dc(), g.left, g.top, nullptr);
        ASSERT_TRUE(CalComposeLayers(fresh.Dc(), grid, view, &g, FALSE, TRUE));
        SetWindowOrgEx(fresh.Dc(), 0, 0, nullptr);
        EXPECT_EQ(shown.CountDifferences(fresh), 0) << "top at " << Minutes(view->topTime);
        TesCanvas blank(w, h);
        EXPECT_GT(shown.CountDifferences(blank), w) << "the grid's lines and labels are on the screen";
    }
}
