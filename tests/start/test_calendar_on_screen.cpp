// The Calendar in the program as it starts with a new book: its section tab opens today's
// period, a view-format command keeps today in view, and the new book's calendar starts in
// the week spread.
#include <gtest/gtest.h>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "message_boxes.h"
#include "pump.h"
#include "sections/calendar/calendar.h"
#include "start_fixture.h"
#include "startup.h"

namespace {

// The time fields stay zero from the braces, so the result is midnight of the day. Nothing is
// checked: a month or day outside a byte would be cut by the casts.
TesDateTime TesDay(int year, int month, int day) {
    TesDateTime d{};
    d.year = (uint16_t)year;
    d.month = (uint8_t)month;
    d.day = (uint8_t)day;
    return d;
}

const TesDateTime kNow = {2025, 6, 11, 9, 30, 0, 0};  // Wednesday

// Runs the whole program in the test's process, once for each test. A fatal failure in SetUp skips
// the test body but TearDown still runs, so TearDown has to cope with a program that started only
// halfway.
class CalendarProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &m_window), 1);
        m_app = AppGetData(m_window);
        ASSERT_TRUE(m_app);
        // The book and its covers are waited for because the start returns before they need be
        // there, and the turn below goes to the front cover.
        ASSERT_TRUE(PumpUntil([&] { return m_app->BookFile != 0 && m_app->FrontCover && m_app->BackCover; }));
        PumpPendingMessages();
        // A new book opens on today's page; these tests start from the closed book (25094,
        // the turn to the front cover).
        ASSERT_TRUE(BookTurnTo(m_window, 25094, nullptr, 0, 1));
        PumpPendingMessages();
        // The first Calendar in the list is kept; the test for null makes later ones count for
        // nothing.
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == CAL_SECTION_TYPE && !m_calendar) m_calendar = s;
        ASSERT_TRUE(m_calendar) << "a new book has a Calendar";
    }
    // The order matters: shut down while the window lives, destroy a window left over, then clean
    // up. The boxes are looked at last, so that one shown during the shut-down fails the test too.
    void TearDown() override {
        if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    }
    // The section's tab clicked as the user clicks it.
    int ClickTab() {
        // The tab belongs to a leaf, an instance whose leafWord is set, and the Calendar's leaf is
        // the nearest one before it in the list. Without a leaf or a tab the answer is -1 and
        // nothing is sent.
        SectionInstance* leaf = m_calendar->prev;
        while (leaf && !leaf->leafWord) leaf = leaf->prev;
        auto* leafData = leaf ? (SectionLeafData*)leaf->ownerData : nullptr;
        PumpObject* tab = leafData ? leafData->rightTab : nullptr;
        if (!tab) return -1;
        PumpMsg msg = PumpMsg();
        msg.window = m_window;
        msg.message = PUMP_MSG_BUTTON_CLICK;
        msg.pt = {-1, -1};
        int result = PumpSendObjectEvent(m_window, tab, &msg, 0);
        PumpPendingMessages();
        return result;
    }
    // A click of the left button at a point of the book window, as the pointer gives it.
    void Click(POINT at) {
        // The real pointer is moved as well, so that code asking for the cursor's position finds
        // the same point as the messages carry. The messages are posted, not sent, and so pass
        // through the message loop as real input does.
        POINT screen = at;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP})
            PostMessageA(m_window, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(at.x, at.y));
        PumpPendingMessages();
    }
    // The key goes straight to the window procedure, without the message loop; what it leaves in
    // the queue is worked off before the caller looks at the pages.
    void Key(WPARAM key) {
        SendMessageA(m_window, WM_KEYDOWN, key, 0);
        PumpPendingMessages();
    }
    // An unknown id gives an empty rectangle, which a caller can tell by left not being less than
    // right.
    RECT RectOf(UINT id) {
        PumpObject* object = PumpGetObjectFromID(m_window, id);
        return object ? PumpObjectAttributes(object)->rect : RECT{0, 0, 0, 0};
    }
    // The format is numbered as the display mode is: 3 is the week spread, 4 the week on one page.
    // The answer is the number of the page that holds the date.
    int IndexOf(int format, const TesDateTime& date) {
        const int32_t none[2] = {0, 0};
        return CalFormatIndexOfDate(format, &date, none);
    }

    // The clock and the boxes are members, so they are in place before SetUp starts the program
    // and outlast TearDown. The program therefore sees 11 June 2025 as today from its first
    // moment.
    TesFixedClock m_clock{kNow};
    TesScriptedMessageBoxes m_boxes;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_calendar = nullptr;
};

}  // namespace

TEST_F(CalendarProgram, TheSectionTabOpensTheWeekSpreadOfToday) {
    const CalendarState* state = CalGetState(m_calendar);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->options.displayMode, CAL_VIEW_WEEK_SPREAD);
    EXPECT_EQ(m_calendar->pageCount, 31308);
    ClickTab();
    // Wednesday is on the week's left page (Monday to Wednesday), Thursday on the right.
    const int left = IndexOf(3, TesDay(2025, 6, 11));
    // Left pages of the spread have odd numbers. An even index would mean that the date lies on a
    // right page, and the checks below, which expect it on the left, would not hold.
    EXPECT_EQ(left % 2, 1);
    EXPECT_EQ(m_app->LeftSection, m_calendar);
    EXPECT_EQ(m_app->LeftPage, left);
    EXPECT_EQ(m_app->RightSection, m_calendar);
    EXPECT_EQ(m_app->RightPage, left + 1);
}

TEST_F(CalendarProgram, SwitchingFromTheWeekSpreadToTheWeekPageKeepsTodayInView) {
    ClickTab();
    ASSERT_EQ(m_app->LeftSection, m_calendar);
    // The shown pages' dates, as the page builders leave them.
    CalendarState* state = CalGetState(m_calendar);
    // The state is filled in by hand so that the switch starts from known dates: the left page
    // begins on Monday 9 June, the right one on Thursday 12 June.
    state->leftPageIndex = m_app->LeftPage;
    state->rightPageIndex = m_app->RightPage;
    ASSERT_TRUE(CalFormatStartOfIndex(3, m_app->LeftPage, &state->leftDate));
    ASSERT_TRUE(CalFormatStartOfIndex(3, m_app->RightPage, &state->rightDate));
    SendMessageA(m_window, WM_COMMAND, 3054, 0);
    PumpPendingMessages();
    EXPECT_EQ(state->options.displayMode, CAL_VIEW_WEEK_PAGE);
    EXPECT_EQ(m_calendar->pageCount, 15602);
    const int week = IndexOf(4, TesDay(2025, 6, 11));
    // The whole week is now on one page, which may stand on either side of the open book, so both
    // sides are accepted.
    const bool shown = (m_app->LeftSection == m_calendar && m_app->LeftPage == week) ||
                       (m_app->RightSection == m_calendar && m_app->RightPage == week);
    EXPECT_TRUE(shown) << "left " << m_app->LeftPage << " right " << m_app->RightPage << " want " << week;
    // Kept in the options row.
    CalOptionSet stored{};
    // Read into a fresh, zeroed set, so that the check sees what was stored and not the state in
    // memory.
    ASSERT_TRUE(SectLoadCalendarOptions(m_calendar, &stored));
    EXPECT_EQ(stored.displayMode, CAL_VIEW_WEEK_PAGE);
    // And back, with today still in view.
    SendMessageA(m_window, WM_COMMAND, 3053, 0);
    PumpPendingMessages();
    EXPECT_EQ(m_app->LeftPage, IndexOf(3, TesDay(2025, 6, 11)));
}

TEST_F(CalendarProgram, GoingToADateTurnsToItsPageWhetherTheRequestNamesTheCalendarOrNoSection) {
    ClickTab();
    const struct {
        SectionInstance* section;
        TesDateTime date;
    } rows[] = {
        {m_calendar, TesDay(2025, 12, 25)},  // a Thursday: the right page of its week
        {nullptr, TesDay(2024, 2, 29)},      // a Thursday too
        {m_calendar, TesDay(1750, 1, 1)},    // before the first page: the first page
    };
    // The rows share one run, so each turn starts where the last one ended: from June to December
    // 2025, back to February 2024, then to the first page.
    for (const auto& r : rows) {
        // The event carries only a pointer to this local, so its handlers must be done with it
        // when the call returns.
        CalGoToDateRequest request = {r.section, r.date, 1};
        ASSERT_TRUE(PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr));
        PumpPendingMessages();
        const int index = IndexOf(3, r.date);
        const bool shown = (m_app->LeftSection == m_calendar && m_app->LeftPage == index) ||
                           (m_app->RightSection == m_calendar && m_app->RightPage == index);
        EXPECT_TRUE(shown) << r.date.year << "-" << (int)r.date.month << ": left " << m_app->LeftPage << " right "
                           << m_app->RightPage << " want " << index;
    }
}

TEST_F(CalendarProgram, TheTimeGridFormatsPutTheirOwnItemsAtTheTopOfTheViewMenuAndTheOthersTakeThemAway) {
    ClickTab();
    HMENU view = GetSubMenu(GetMenu(m_window), 2);
    ASSERT_TRUE(view);
    // A missing item gives an empty string, which is how the last row checks that both items are
    // gone.
    auto text = [&](UINT id) {
        char buf[128] = "";
        return GetMenuStringA(view, id, buf, sizeof buf, MF_BYCOMMAND) > 0 ? std::string(buf) : std::string();
    };
    const struct {
        UINT command;
        const char* first;
        const char* second;
    } rows[] = {
        {3052, "&Add Calendar...", "&Remove Calendar"},
        {3055, "&Widen Day", "&Narrow Day"},
        {3056, "", ""},
    };
    // The order of the rows counts: 3055 must replace the texts that 3052 put under the same two
    // ids, and 3056 must then remove them.
    for (const auto& r : rows) {
        SendMessageA(m_window, WM_COMMAND, r.command, 0);
        PumpPendingMessages();
        // View commands are 3050 plus the display mode, so 3052 gives mode 2.
        EXPECT_EQ(CalGetState(m_calendar)->options.displayMode, (int)(r.command - 3050));
        EXPECT_EQ(text(3010), r.first) << r.command;
        EXPECT_EQ(text(3011), r.second) << r.command;
        if (r.first[0]) {
            EXPECT_EQ(GetMenuItemID(view, 0), 3010u);
            EXPECT_EQ(GetMenuItemID(view, 1), 3011u);
        }
    }
}

TEST_F(CalendarProgram, TheYearViewCommandTurnsToTheCompanionYearPageAndRemembersTheFormat) {
    ClickTab();
    SendMessageA(m_window, WM_COMMAND, 3057, 0);
    PumpPendingMessages();
    const CalendarState* state = CalGetState(m_calendar);
    EXPECT_EQ(state->options.displayMode, CAL_VIEW_YEAR);
    EXPECT_EQ(state->previousView, CAL_VIEW_WEEK_SPREAD);
    ASSERT_TRUE(m_calendar->prev);
    EXPECT_EQ(m_app->LeftSection, m_calendar->prev) << "the year view stands before its calendar";
    // The year section numbers its own pages, two to a year: 4050 - 3600 = 450 for 2025.
    EXPECT_EQ(m_app->LeftPage, 2 * 2025 - 3600);
}

TEST_F(CalendarProgram, AClickOnAnEdgeStripNextToThePageTurnsAWholeWeekAsThePageKeysDo) {
    ClickTab();
    const int left = m_app->LeftPage;
    ASSERT_EQ(m_app->RightPage, left + 1) << "the week spread";
    const struct {
        UINT strip;
        bool rightStrip;
        WPARAM key;
        int leftAfter;
    } rows[] = {
        {EDGE_RIGHT_TAB_SET_ID, true, VK_NEXT, left + 2},   // the next week: Monday on the left
        {EDGE_LEFT_TAB_SET_ID, false, VK_PRIOR, left - 2},  // the week before
    };
    const int binder = AppGetSystemValue(27);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rightStrip ? "right strip" : "left strip");
        // Both the key and the click must start from the same spread, or their results could not
        // be compared.
        auto backToToday = [&] {
            ASSERT_TRUE(BookTurnTo(m_window, 0x1008, m_calendar, left, 0));
            PumpPendingMessages();
            ASSERT_EQ(m_app->LeftPage, left);
            ASSERT_EQ(m_app->RightPage, left + 1);
        };
        backToToday();
        Key(row.key);
        // The key's result is kept as the measure for the click below.
        const int keyLeft = m_app->LeftPage, keyRight = m_app->RightPage;
        EXPECT_EQ(keyLeft, row.leftAfter);
        EXPECT_EQ(keyRight, row.leftAfter + 1);
        backToToday();
        // Within the binder's width of the page, halfway down.
        const RECT strip = RectOf(row.strip);
        ASSERT_LT(strip.left, strip.right);
        // The side of a strip nearest the page is the right strip's left edge and the left strip's
        // right edge, where 1 is taken off because a RECT's right lies just outside it. With a
        // binder of 20, a left strip from 0 to 50 is clicked at 50 - 1 - 10 = 39.
        const POINT at = {row.rightStrip ? strip.left + binder / 2 : strip.right - 1 - binder / 2,
                          (strip.top + strip.bottom) / 2};
        Click(at);
        EXPECT_EQ(m_app->LeftSection, m_calendar);
        EXPECT_EQ(m_app->LeftPage, keyLeft);
        EXPECT_EQ(m_app->RightSection, m_calendar);
        EXPECT_EQ(m_app->RightPage, keyRight);
    }
}

// A global, since the handler is a plain function; the test sets it to zero before use.
static int g_foldsOut = 0;
static int CountFoldOut(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam == 2) ++g_foldsOut;
    // Continuing lets the program's own handlers still fold the page; this one only counts.
    return PUMP_CONTINUE;
}

TEST_F(CalendarProgram, AClickOnThePageCornerFoldsThePageAndTurnsNothing) {
    ClickTab();
    const int left = m_app->LeftPage, right = m_app->RightPage;
    g_foldsOut = 0;
    // Put in front, so that no handler already there can end the event before it is counted.
    ASSERT_TRUE(PumpAddEventEvent(m_window, PUMP_MSG_PAGE_MODE, PUMP_FRONT, nullptr, CountFoldOut, nullptr));
    // The corner stands on the page's edge strip as well: the click is the corner's alone.
    PumpObject* corner = m_app->PageCornerObject;
    ASSERT_TRUE(corner);
    const RECT r = PumpObjectAttributes(corner)->rect, strip = RectOf(EDGE_RIGHT_TAB_SET_ID);
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Without this overlap the test would prove nothing about which of the two takes the click.
    ASSERT_TRUE(PtInRect(&strip, centre));
    Click(centre);
    EXPECT_EQ(g_foldsOut, 1) << "the right page folds out over the spread";
    EXPECT_EQ(m_app->LeftSection, m_calendar);
    // Had the strip taken the click as well, the left page would now be left + 2.
    EXPECT_EQ(m_app->LeftPage, left);
    EXPECT_EQ(m_app->RightSection, m_calendar);
    EXPECT_EQ(m_app->RightPage, right);
}
