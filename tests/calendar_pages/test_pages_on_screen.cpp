// Calendar pages in the running program: the objects each view format is made of, the
// month grid, the titles, and what the day headers look like on real pixels.
#include "pages_fixture.h"

#include "pixels.h"
#include "start_fixture.h"
#include "render/menu_buttons.h"

namespace {

LONG ObjectHeight(PumpObject* o) { return o->attributes->rect.bottom - o->attributes->rect.top; }

TEST_F(CalendarOnScreen, AWeekOverTwoPagesHasThreeDaysLeftAndFourRightWithAHalfHighWeekend) {
    Show(3, TesAt(2025, 6, 18));
    ASSERT_EQ(m_app->LeftSection, m_calendar);
    ASSERT_EQ(m_app->RightSection, m_calendar);
    for (UINT n = 0; n < 3; ++n) EXPECT_TRUE(DayOf(0, CAL_ID_DAY + n)) << "left day " << n;
    EXPECT_FALSE(DayOf(0, CAL_ID_DAY + 3));
    for (UINT n = 0; n < 4; ++n) EXPECT_TRUE(DayOf(1, CAL_ID_DAY + n)) << "right day " << n;
    EXPECT_EQ(m_state->leftDate.day, 16) << "Monday";
    EXPECT_EQ(m_state->rightDate.day, 19) << "Thursday";
    PumpObject* area = Area(1);
    ASSERT_TRUE(area);
    LONG page = ObjectHeight(area);
    PumpObject* saturday = DayOf(1, CAL_ID_DAY + 2);
    PumpObject* sunday = DayOf(1, CAL_ID_DAY + 3);
    ASSERT_TRUE(saturday && sunday);
    EXPECT_NEAR(ObjectHeight(saturday) * 100.0 / page, 17, 1.5);
    EXPECT_NEAR(ObjectHeight(sunday) * 100.0 / page, 17, 1.5);
    EXPECT_NEAR(ObjectHeight(DayOf(1, CAL_ID_DAY)) * 100.0 / page, 33, 1.5);
}

// Each day object of both pages maps to its own date: its page's date plus its day index,
// the date its header carries as text, and the weekday its row stands for.
TEST_F(CalendarOnScreen, EveryDayOfBothPagesOfAWeekTakesItsOwnDate) {
    struct Row {
        int format;
        TesDateTime date;
        int leftDays, rightDays;
        int firstRightWeekday;  // from Monday, 0
    };
    const Row kRows[] = {
        {3, TesAt(2025, 6, 18), 3, 4, 3},
        {4, TesAt(2025, 6, 18), 7, 7, 0},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.format);
        Show(row.format, row.date);
        EXPECT_EQ(CalMondayColumn(&m_state->leftDate), 0) << "the left page starts on a Monday";
        EXPECT_EQ(CalMondayColumn(&m_state->rightDate), row.firstRightWeekday);
        TesDateTime next = m_state->leftDate;
        ASSERT_TRUE(UtilAddDays(&next, row.leftDays));
        EXPECT_EQ(UtilCompareDates(&next, &m_state->rightDate), 0) << "the right page goes on from the left";
        for (int side = 0; side < 2; ++side) {
            int days = side ? row.rightDays : row.leftDays;
            for (int n = 0; n < days; ++n) {
                PumpObject* day = DayOf(side, CAL_ID_DAY + (UINT)n);
                ASSERT_TRUE(day) << "side " << side << " day " << n;
                PumpObject* header = Find(day, CalDayHeader, CAL_ID_DAY);
                ASSERT_TRUE(header);
                TesDateTime expected = side ? m_state->rightDate : m_state->leftDate, shown = {};
                ASSERT_TRUE(UtilAddDays(&expected, n));
                ASSERT_TRUE(CalGetViewDate(m_window, header, &shown));
                EXPECT_EQ(UtilCompareDates(&shown, &expected), 0)
                    << "side " << side << " day " << n << " shows " << (int)shown.month << "-" << (int)shown.day;
                EXPECT_EQ(CalMondayColumn(&shown), (side ? row.firstRightWeekday : 0) + n);
                char text[64] = "";
                UtilFormatDate(&expected, nullptr, text, UTIL_DATE_SHORT, sizeof text);
                struct PumpObjectAttributes* a = header->attributes;
                ASSERT_TRUE(a->key) << "the header carries its date as text";
                EXPECT_STREQ(a->key->name, text);
            }
        }
    }
}

}  // namespace

namespace {

// What a 6236 request carried, caught before the sources answer it.
struct Collected {
    int count = 0;
    TesDateTime start = {}, end = {};
};
Collected g_collected;

int CatchCollect(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalShowThruRequest*)msg->lParam;
    if (request) {
        ++g_collected.count;
        g_collected.start = request->start;
        g_collected.end = request->end;
    }
    return PUMP_CONTINUE;
}

TEST_F(CalendarOnScreen, AMonthStartingOnSundayShowsTheDaysBeforeItAndItsNeighboursShowThrough) {
    g_collected = {};
    PumpHandler* node = PumpAddEventEvent(m_window, CAL_MSG_SHOWTHRU_COLLECT, PUMP_FRONT, nullptr, CatchCollect, nullptr);
    ASSERT_TRUE(node);
    Show(6, TesAt(2025, 6, 18));
    PumpRemoveEventEvent(m_window, CAL_MSG_SHOWTHRU_COLLECT, node);
    EXPECT_EQ(m_app->PageMode, 1) << "the month folds out to one page";
    EXPECT_TRUE(m_state->monthLayout[0]);
    EXPECT_EQ(m_state->leftDate.month, 6);
    EXPECT_EQ(m_state->leftDate.day, 1);
    for (UINT n = 0; n < 7; ++n) {
        PumpObject* day = DayOf(0, CAL_ID_DAY + n);
        ASSERT_TRUE(day) << n;
        EXPECT_EQ((int)(intptr_t)day->attributes->kindData[0], (int)n - 6) << "row 0, column " << n;
    }
    PumpObject* saturday = DayOf(0, CAL_ID_DAY + 5);
    PumpObject* sunday = DayOf(0, CAL_ID_DAY + 6);
    EXPECT_EQ(saturday->attributes->rect.left, sunday->attributes->rect.left) << "one shared column";
    EXPECT_LT(saturday->attributes->rect.bottom, sunday->attributes->rect.top) << "the 1st in the lower half";
    ASSERT_GT(g_collected.count, 0) << "the page asks its show-through sources";
    const TesDateTime first = TesAt(2025, 5, 26), last = TesAt(2025, 7, 7);
    EXPECT_EQ(UtilCompareDates(&g_collected.start, &first), 0);
    EXPECT_EQ(UtilCompareDates(&g_collected.end, &last), 0);
}

// The page title object of a side's header strip, painted by the title painter.
PumpObject* TitleOf(PumpObject* header, UINT id) {
    for (PumpObject* block = header ? header->firstChild : nullptr; block; block = block->next)
        for (PumpObject* c = block->firstChild; c; c = c->next)
            if (c->attributes->id == id && c->paint == CalPaintPageTitle) return c;
    return nullptr;
}

// A week of format 4 from 30 December 2024 runs into 2025; one inside June names June alone.
TEST_F(CalendarOnScreen, AWeekPageIsTitledByTheMonthsItRunsOver) {
    struct Row {
        TesDateTime date;
        TesDateTime monday;
        const char* title;
    };
    const Row kRows[] = {
        {TesAt(2024, 12, 31), TesAt(2024, 12, 30), "Dec 2024 - Jan 2025"},
        {TesAt(2025, 6, 11), TesAt(2025, 6, 9), "June 2025"},
    };
    for (const Row& row : kRows) {
        Show(4, row.date);
        bool left = UtilCompareDates(&m_state->leftDate, &row.monday) == 0;
        bool right = UtilCompareDates(&m_state->rightDate, &row.monday) == 0;
        ASSERT_TRUE(left || right) << row.title << ": the week is on show";
        PumpObject* title = left ? TitleOf(m_app->LeftHeaderStrip, CAL_PART_LEFT_HEADER)
                                 : TitleOf(m_app->RightHeaderStrip, CAL_PART_RIGHT_HEADER);
        ASSERT_TRUE(title) << row.title << ": the side's header strip holds the title";
        char text[80] = "";
        CalFormatPageTitle(left ? &m_state->leftDate : &m_state->rightDate, 6, text, sizeof text);
        EXPECT_STREQ(text, row.title);
    }
}

}  // namespace

namespace {

// The left heading bar holds the view-format menu; taking the bars down removes it and
// forgets it, and a button that dies otherwise is forgotten too.
TEST_F(CalendarOnScreen, TheHeadingBarHoldsTheViewFormatMenuUntilItIsTakenDown) {
    Show(3, TesAt(2025, 6, 18));
    PumpObject* menu = m_state->leftHeading[0];
    ASSERT_TRUE(menu) << "the left heading's first pane";
    EXPECT_EQ(menu->parent, m_app->LeftFooterStrip);
    EXPECT_EQ(menu->attributes->id, 1000u);
    EXPECT_FALSE(m_state->rightHeading[0]) << "with both pages shown the menu is on the left only";
    ASSERT_TRUE(PumpRaiseEventEvent(m_window, PUMP_MSG_LEFT_FOOTER_STATE, 1, (LPARAM)m_app->LeftFooterStrip, nullptr,
                                    nullptr));
    EXPECT_FALSE(m_state->leftHeading[0]);
    EXPECT_FALSE(Find(m_app->LeftFooterStrip, 0, 1000)) << "removed from the strip";
    Show(3, TesAt(2025, 6, 25));
    menu = m_state->leftHeading[0];
    ASSERT_TRUE(menu);
    ASSERT_TRUE(PumpRemoveObject(m_window, menu));
    EXPECT_FALSE(m_state->leftHeading[0]) << "a dead button leaves its slot empty";
}

}  // namespace

namespace {

// The second pane of each heading bar is a plain button whose caption says where the page
// stands in its year: the left one the week of the year, the right one the weeks left. Both
// are drawn in the button's text colour, the right one over the whole bar. A month folded out
// to the left page has the month's caption on that page's bar.
TEST_F(CalendarOnScreen, TheHeadingBarsCaptionTheWeekOfTheYearAndTheWeeksLeft) {
    Show(3, TesAt(2025, 6, 18));
    RECT c = {};
    GetClientRect(m_window, &c);
    TesCanvas canvas(c.right, c.bottom, RGB(1, 2, 3));
    ASSERT_TRUE(PumpPaintWindow(m_window, canvas.Dc(), nullptr, nullptr));
    // The colours are palette-relative: the canvas holds their RGB part.
    const COLORREF ink = RenderMenuButtonColours()->text & 0xFFFFFF, face = RenderMenuButtonColours()->face & 0xFFFFFF;
    const struct {
        PumpObject* strip;
        PumpObject* button;
        PumpObject* before;
        const char* caption;
    } kBars[] = {
        {m_app->LeftFooterStrip, m_state->leftHeading[1], m_state->leftHeading[0], "25th week of the year"},
        {m_app->RightFooterStrip, m_state->rightHeading[1], nullptr, "27 weeks left in the year"},
    };
    for (const auto& bar : kBars) {
        SCOPED_TRACE(bar.caption);
        ASSERT_TRUE(bar.button) << "the second pane";
        struct PumpObjectAttributes* a = bar.button->attributes;
        EXPECT_EQ(a->id, 1001u);
        EXPECT_EQ(bar.button->parent, bar.strip);
        MenuButtonData* data = RenderMenuButtonData(bar.button);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->menu, nullptr) << "a caption, no pop-up menu";
        EXPECT_STREQ(data->text, bar.caption);
        const RECT& r = a->rect;
        const RECT& strip = bar.strip->attributes->rect;
        if (bar.before) {
            EXPECT_GE(r.left, bar.before->attributes->rect.right) << "after the view-format menu";
        }
        EXPECT_GT(r.right - r.left, (strip.right - strip.left) / 2) << "it takes the rest of the bar";
        EXPECT_GT(canvas.CountColour(ink, r), 20) << "the caption is drawn";
        EXPECT_GT(canvas.CountColour(face, r), canvas.CountColour(ink, r)) << "on the button's face";
    }
    // A week further on, the captions follow the page.
    Show(3, TesAt(2025, 6, 25));
    TesCanvas later(c.right, c.bottom);
    ASSERT_TRUE(PumpPaintWindow(m_window, later.Dc(), nullptr, nullptr));
    ASSERT_TRUE(m_state->leftHeading[1] && m_state->rightHeading[1]);
    EXPECT_STREQ(RenderMenuButtonData(m_state->leftHeading[1])->text, "26th week of the year");
    EXPECT_STREQ(RenderMenuButtonData(m_state->rightHeading[1])->text, "26 weeks left in the year");
    // The month folds out to the left page alone, whose bar holds the month's caption.
    Show(6, TesAt(2025, 6, 18));
    ASSERT_EQ(m_app->PageMode, 1);
    TesCanvas month(c.right, c.bottom);
    ASSERT_TRUE(PumpPaintWindow(m_window, month.Dc(), nullptr, nullptr));
    ASSERT_TRUE(m_state->leftHeading[0] && m_state->leftHeading[1]);
    EXPECT_STREQ(RenderMenuButtonData(m_state->leftHeading[1])->text, "6th month of the year, 6 months left");
    EXPECT_GT(month.CountColour(ink, m_state->leftHeading[1]->attributes->rect), 20);
}

}  // namespace

namespace {

// The window laid out again at another size keeps its strips and moves them: the bars'
// panes are made again inside them, and their captions are drawn there.
TEST_F(CalendarOnScreen, TheHeadingBarsFollowTheirStripsWhenTheWindowIsLaidOutAgain) {
    Show(3, TesAt(2025, 6, 18));
    RECT w = {};
    GetWindowRect(m_window, &w);
    PumpObject* const strips[] = {m_app->LeftFooterStrip, m_app->RightFooterStrip};
    for (const SIZE size : {SIZE{w.right - w.left - 150, w.bottom - w.top - 120}, SIZE{w.right - w.left, w.bottom - w.top}}) {
        SCOPED_TRACE(size.cx);
        const RECT before = m_app->LeftFooterStrip->attributes->rect;
        // A loaded display may answer an earlier size late: the size is asked for again.
        KeepWindowSize(m_window, size.cx, size.cy);
        RECT c = {};
        GetClientRect(m_window, &c);
        ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_LAYOUT, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom), nullptr,
                                      nullptr),
                  PUMP_FAIL);
        ASSERT_EQ(m_app->LeftFooterStrip, strips[0]) << "the strips are kept";
        ASSERT_EQ(m_app->RightFooterStrip, strips[1]);
        EXPECT_FALSE(EqualRect(&before, &m_app->LeftFooterStrip->attributes->rect)) << "and moved";
        TesCanvas canvas(c.right, c.bottom, RGB(1, 2, 3));
        ASSERT_TRUE(PumpPaintWindow(m_window, canvas.Dc(), nullptr, nullptr));
        const COLORREF ink = RenderMenuButtonColours()->text & 0xFFFFFF;
        for (PumpObject* button : {m_state->leftHeading[0], m_state->leftHeading[1], m_state->rightHeading[1]}) {
            ASSERT_TRUE(button);
            RECT inside = {};
            const RECT& strip = button->parent->attributes->rect;
            EXPECT_TRUE(IntersectRect(&inside, &button->attributes->rect, &strip) &&
                        EqualRect(&inside, &button->attributes->rect))
                << "a pane outside its strip is cut away";
            EXPECT_GT(canvas.CountColour(ink, button->attributes->rect), 20) << "its caption is drawn";
        }
    }
}

}  // namespace

namespace {

// A format chosen from the View menu names itself on the heading's format button and is the
// one checked in its menu, whether or not the button was made again for the new pages.
TEST_F(CalendarOnScreen, AFormatChosenFromTheViewMenuIsNamedOnTheHeadingButton) {
    Show(3, TesAt(2025, 6, 18));
    const struct {
        UINT command;
        const char* name;
    } kChoices[] = {{3050, "&Day (Two Pages)"}, {3053, "&Week (Two Pages)"}, {3056, "&Month"}};
    for (const auto& choice : kChoices) {
        SCOPED_TRACE(choice.name);
        SendMessageA(m_window, WM_COMMAND, choice.command, 0);
        for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
        ASSERT_TRUE(m_state->leftHeading[0]);
        MenuButtonData* data = RenderMenuButtonData(m_state->leftHeading[0]);
        ASSERT_TRUE(data && data->menu);
        EXPECT_STREQ(data->text, choice.name);
        for (UINT i = 0; i < 8; ++i) {
            const bool checked = (GetMenuState(data->menu, 3050 + i, MF_BYCOMMAND) & MF_CHECKED) != 0;
            EXPECT_EQ(checked, 3050 + i == choice.command) << "item " << i;
        }
    }
}

}  // namespace
