// Clicks and cursors over the strips, their date tabs and the section tabs, raised through
// the object type chains as the book window's tables register them; turns are recorded.
#include <gtest/gtest.h>

#include "sections/calendar/calendar.h"

#include "edge_tab_fixture.h"
#include "bookfile/bookfile.h"
#include "render/settings.h"

namespace {

// Raises clicks and cursor queries at strips, date tabs and section tabs, and checks both the
// answer and what the fixture recorded: dates, clicked nodes or turns. Raise hands a message to
// one given object, while one test starts from the window to see which object takes the click. The
// fixture's answer has to be set before BookBuildDateTabs, which asks the section for its tabs. A
// bare strip has a section to open only once its brushes are prepared. The recorders keep adding
// up, so tests clear them between clicks.
int Raise(HWND window, PumpObject* object, UINT message, int x, int y) {
    PumpMsg msg{};
    msg.window = window;
    msg.message = message;
    msg.pt = {x, y};
    return PumpSendObjectEvent(window, object, &msg, 0);
}

TEST(EdgeTabInput, AClickOnATabsMarginIsNoClickOnTheTab) {
    TesEdgeTabBook book;
    SectionInstance* section = nullptr;
    book.AddSection(RGB(200, 100, 50), &section);
    book.Show(section, 0, section, 1);
    book.answer = {EDGE_TABS_YEARS, TesDate(1800), TesDate(2100, 12, 31), TesDate(1994, 5, 3), true, {}};
    const TesDateTime date = TesDate(1994, 5, 3);
    ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 1, &date));
    std::vector<PumpObject*> tabs = book.Tabs(1);
    ASSERT_EQ(tabs.size(), 12u);
    // Index 0 is the arrow to 1980 and index 1 is 1990, which makes index 3 the year 1992.
    PumpObject* tab = tabs[3]; // 1992
    const RECT r = PumpObjectAttributes(tab)->rect;
    const int y = (r.top + r.bottom) / 2;
    // The points sit on both sides of the nine-pixel margin. Unselected, left + 8 is the last
    // margin pixel and left + 9 the first that counts. A rectangle's right edge is exclusive, so
    // for a selected tab right - 9 is already margin and right - 10 is the last pixel that counts.
    struct Row {
        BOOL selected;
        int x;
        bool counts;
    } rows[] = {
        // Unselected on the right strip: the page side (left) is the margin.
        {FALSE, r.left + 4, false},
        {FALSE, r.left + 8, false},
        {FALSE, r.left + 9, true},
        {FALSE, r.right - 1, true},
        // Selected: the outer side is the margin.
        {TRUE, r.right - 9, false},
        {TRUE, r.right - 10, true},
        {TRUE, r.left, true},
    };
    for (const Row& row : rows) {
        book.dates.clear();
        // The lowest flag bit marks the selected tab. It is set or cleared for every row, so no
        // row depends on the state the one before left.
        if (row.selected) PumpObjectAttributes(tab)->flags |= 1;
        else PumpObjectAttributes(tab)->flags &= ~1u;
        const int answer = Raise(book.Hwnd(), tab, PUMP_MSG_BUTTON_CLICK, row.x, y);
        EXPECT_EQ(answer, row.counts ? PUMP_HANDLED : PUMP_CONTINUE) << row.selected << " " << row.x - r.left;
        ASSERT_EQ(book.dates.size(), row.counts ? 1u : 0u) << row.selected << " " << row.x - r.left;
        if (row.counts) {
            EXPECT_EQ(book.dates[0].section, section);
            EXPECT_EQ(book.dates[0].date.year, 1992);
            EXPECT_EQ(book.dates[0].flag, 1);
        }
        // The cursor query follows the same rectangle.
        EXPECT_EQ(Raise(book.Hwnd(), tab, PUMP_MSG_QUERY_CURSOR, row.x, y), row.counts ? PUMP_HANDLED : PUMP_CONTINUE);
    }
}

TEST(EdgeTabInput, LetterAndOwnTabsAreHandedToTheSection) {
    TesEdgeTabBook book;
    SectionInstance* section = nullptr;
    book.AddSection(RGB(200, 100, 50), &section);
    book.Show(section, 0, section, 1);
    const TesDateTime date = TesDate(2001);
    // These tabs are not handed on as dates: the section gets the node itself, and the date
    // recorder must stay empty.
    for (int kind : {EDGE_TABS_LETTERS, EDGE_TABS_OWN, EDGE_TABS_LETTERS_2}) {
        book.answer.kind = kind;
        book.answer.own = {"one", "two"};
        book.clicked.clear();
        ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 1, &date)) << kind;
        PumpObject* tab = book.Tabs(1)[1];
        const RECT r = PumpObjectAttributes(tab)->rect;
        // An unselected tab on the right strip has its margin on the left, so a point two pixels
        // from the right edge is clear of it.
        EXPECT_EQ(Raise(book.Hwnd(), tab, PUMP_MSG_BUTTON_CLICK, r.right - 2, (r.top + r.bottom) / 2), PUMP_HANDLED);
        ASSERT_EQ(book.clicked.size(), 1u) << kind;
        // The tab keeps its node's address in kindWord, and the section must receive that same
        // node, not an equal one.
        EXPECT_EQ(book.clicked[0], (EdgeTabNode*)PumpObjectAttributes(tab)->kindWord) << kind;
        EXPECT_TRUE(book.dates.empty());
    }
}

// A click raised at a point on the window, as the button gesture raises it, goes down the
// object tree: a tab under the point takes it, and only a click that no tab takes is the
// bare strip's.
TEST(EdgeTabInput, AClickOnTheWindowReachesTheTabUnderItBeforeTheStrip) {
    TesEdgeTabBook book;
    SectionInstance* a = nullptr;
    SectionInstance* b = nullptr;
    book.Add(SECTION_TYPE_FRONT_COVER, RGB(0, 0, 128));
    book.AddSection(RGB(200, 100, 50), &a);
    SectionInstance* leafB = book.AddSection(RGB(50, 100, 200), &b);
    book.Add(SECTION_TYPE_BACK_COVER, RGB(0, 0, 128));
    book.Show(a, 0, a, 1);
    book.answer.kind = EDGE_TABS_OWN;
    book.answer.own = {"one", "two"};
    const TesDateTime date = TesDate(2001);
    ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 1, &date));
    auto* data = (EdgeTabSetData*)PumpObjectAttributes(book.Strip(1))->kindWord;
    // Nothing is painted here, so the brushes are prepared by hand; without them the strip would
    // know no section and the second row would record no turn.
    ASSERT_TRUE(BookPrepareTabSetBrushes(book.Hwnd(), book.Strip(1), data));
    PumpObject* tab = book.Tabs(1)[1];
    const RECT r = PumpObjectAttributes(tab)->rect;
    const RECT strip = book.Rect(EDGE_RIGHT_TAB_SET_ID);
    struct Row {
        POINT at;
        size_t clicks, turns;
    } rows[] = {
        {{r.right - 2, (r.top + r.bottom) / 2}, 1, 0},  // the tab
        {{strip.right - 1, strip.bottom - 2}, 0, 1},    // the strip below the tabs
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "at " << row.at.x << ", " << row.at.y);
        book.clicked.clear();
        book.turns.clear();
        EXPECT_EQ(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_BUTTON_CLICK, 0, 0, &row.at, nullptr), PUMP_HANDLED);
        ASSERT_EQ(book.clicked.size(), row.clicks);
        if (row.clicks) {
            EXPECT_EQ(book.clicked[0], (EdgeTabNode*)PumpObjectAttributes(tab)->kindWord);
        }
        ASSERT_EQ(book.turns.size(), row.turns);
        if (row.turns) {
            EXPECT_EQ(book.turns[0], (TesTurn{8, leafB, 0, 1}));
        }
    }
}

TEST(EdgeTabInput, ATabOfAStripWithAnUnknownKindFailsItsClick) {
    TesEdgeTabBook book;
    SectionInstance* section = nullptr;
    book.AddSection(RGB(200, 100, 50), &section);
    book.Show(section, 0, section, 1);
    book.answer.kind = EDGE_TABS_OWN;
    book.answer.own = {"one"};
    const TesDateTime date = TesDate(2001);
    ASSERT_TRUE(BookBuildDateTabs(book.Hwnd(), 1, &date));
    // Changed only after the build, so that a real tab exists whose strip names a kind the click
    // cannot match.
    PumpObjectAttributes(book.Strip(1))->kindData[2] = 9;
    PumpObject* tab = book.Tabs(1)[0];
    const RECT r = PumpObjectAttributes(tab)->rect;
    EXPECT_EQ(Raise(book.Hwnd(), tab, PUMP_MSG_BUTTON_CLICK, r.right - 2, (r.top + r.bottom) / 2), PUMP_FAIL);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    EXPECT_TRUE(book.clicked.empty());
    UtilClearError();
}

TEST(EdgeTabInput, TheBareStripTurnsAPageNearTheBinderAndToItsSectionFurtherOut) {
    TesEdgeTabBook book;
    SectionInstance* a = nullptr;
    SectionInstance* b = nullptr;
    book.Add(SECTION_TYPE_FRONT_COVER, RGB(0, 0, 128));
    SectionInstance* leafA = book.AddSection(RGB(200, 100, 50), &a);
    SectionInstance* leafB = book.AddSection(RGB(50, 100, 200), &b);
    book.Add(SECTION_TYPE_BACK_COVER, RGB(0, 0, 128));
    book.Show(a, 0, a, 1);
    const int binder = AppGetSystemValue(27);
    // The first two clicks below use the outermost x that still counts as binder. For a strip from
    // 10 to 40 and a binder of 16 that is 24 on the left strip and 26 on the right one.
    const RECT left = book.Rect(EDGE_LEFT_TAB_SET_ID), right = book.Rect(EDGE_RIGHT_TAB_SET_ID);
    // Within the binder width: one page, even before the strip was painted.
    EXPECT_EQ(Raise(book.Hwnd(), book.Strip(0), PUMP_MSG_BUTTON_CLICK, left.right - binder, 100), PUMP_HANDLED);
    EXPECT_EQ(Raise(book.Hwnd(), book.Strip(1), PUMP_MSG_BUTTON_CLICK, right.left + binder, 100), PUMP_HANDLED);
    // Further out, without brushes there is no section yet: nothing happens.
    EXPECT_EQ(Raise(book.Hwnd(), book.Strip(0), PUMP_MSG_BUTTON_CLICK, left.left, 100), PUMP_HANDLED);
    // Three clicks but two turns: the third was answered as handled and opened nothing.
    ASSERT_EQ(book.turns.size(), 2u);
    // Turns by one page name no section; 0x1001 goes back and 0x1000 forward.
    EXPECT_EQ(book.turns[0], (TesTurn{0x1001, nullptr, 0, 1}));
    EXPECT_EQ(book.turns[1], (TesTurn{0x1000, nullptr, 0, 1})) << "the next page lands on the right, as Page Down turns";
    // Once prepared: the left strip turns to its own section's divider, the right one to the next.
    for (int side : {0, 1}) {
        // Preparing the brushes also finds the section the strip stands for, so the outer clicks
        // that follow have somewhere to go.
        auto* data = (EdgeTabSetData*)PumpObjectAttributes(book.Strip(side))->kindWord;
        ASSERT_TRUE(BookPrepareTabSetBrushes(book.Hwnd(), book.Strip(side), data));
    }
    book.turns.clear();
    EXPECT_EQ(Raise(book.Hwnd(), book.Strip(0), PUMP_MSG_BUTTON_CLICK, left.left, 100), PUMP_HANDLED);
    EXPECT_EQ(Raise(book.Hwnd(), book.Strip(1), PUMP_MSG_BUTTON_CLICK, right.right - 1, 100), PUMP_HANDLED);
    ASSERT_EQ(book.turns.size(), 2u);
    // A divider leaf shows its page 1 when it lies on the left and its page 0 when it lies on the
    // right.
    EXPECT_EQ(book.turns[0], (TesTurn{8, leafA, 1, 0}));
    EXPECT_EQ(book.turns[1], (TesTurn{8, leafB, 0, 1}));
    // A failed turn answers failure.
    book.turnAnswer = 0;
    // This point is inside the binder zone, so it is the turn by one page that fails.
    EXPECT_EQ(Raise(book.Hwnd(), book.Strip(1), PUMP_MSG_BUTTON_CLICK, right.left, 100), PUMP_FAIL);
    UtilClearError();
}

TEST(EdgeTabInput, TheBinderShowsTheStripCursor) {
    TesEdgeTabBook book;
    const int binder = AppGetSystemValue(27);
    const RECT left = book.Rect(EDGE_LEFT_TAB_SET_ID), right = book.Rect(EDGE_RIGHT_TAB_SET_ID);
    struct Row {
        int side, x;
        int answer;
    } rows[] = {{0, left.right - 1, PUMP_HANDLED}, {0, left.right - binder - 1, PUMP_CONTINUE},
                {1, right.left, PUMP_HANDLED}, {1, right.left + binder + 1, PUMP_CONTINUE}};
    for (const Row& row : rows) {
        // The message is built here because the cursor comes back in msg.result, which Raise does
        // not return.
        PumpMsg msg{};
        msg.window = book.Hwnd();
        msg.message = PUMP_MSG_QUERY_CURSOR;
        msg.pt = {row.x, 100};
        EXPECT_EQ(PumpRaiseTypeEvent(book.Hwnd(), book.Strip(row.side), 12, &msg), row.answer) << row.side << row.x;
        if (row.answer == PUMP_HANDLED) {
            EXPECT_EQ((HCURSOR)msg.result, PrefsLoadCursor(UtilGetResourceModule(), row.side ? 24 : 23));
            // Two failed loads would both be null and compare equal, so the handle is checked
            // against 0 as well.
            EXPECT_NE(msg.result, 0);
        }
    }
}

// A book in the order front cover, leafA, a, leafB, b, back cover, with one section tab made by
// hand on the right edge. The tab carries the divider leafB, yet its clicks mostly open b, the
// section behind that divider. No spread is shown yet: each test calls Show first, since the
// result depends on what is on show.
struct TabBook {
    TesEdgeTabBook book;
    SectionInstance* front = nullptr;
    SectionInstance* leafA = nullptr;
    SectionInstance* a = nullptr;
    SectionInstance* leafB = nullptr;
    SectionInstance* b = nullptr;
    PumpObject* tabB = nullptr;
    TabBook() {
        front = book.Add(SECTION_TYPE_FRONT_COVER, RGB(0, 0, 128));
        leafA = book.AddSection(RGB(200, 100, 50), &a);
        leafB = book.AddSection(RGB(50, 100, 200), &b);
        book.Add(SECTION_TYPE_BACK_COVER, RGB(0, 0, 128));
        struct PumpObjectAttributes tpl{};
        tpl.type = EDGE_SECTION_TAB_CLASS;
        tpl.id = 0x80000232u;
        tpl.rect = {390, 30, 400, 60};
        tpl.kindWord = tpl.keyData = tpl.selectionValue = (uintptr_t)leafB;
        tabB = PumpAppendChildObject(book.Hwnd(), book.RightEdge(), &tpl, nullptr, nullptr);
    }
    int Click() { return Raise(book.Hwnd(), tabB, PUMP_MSG_BUTTON_CLICK, 395, 40); }
};

TEST(SectionTabClicks, ShiftTurnsToTheLastPageOnlyWhenTheCountIsKnown) {
    // A count of -1 means not known, and the click then fails without a turn. Otherwise the page
    // equals the count, and its parity picks the side: page 5 lies on the left (0), page 6 on the
    // right (1).
    for (int count : {-1, 5, 6}) {
        TabBook t;
        t.book.Show(t.a, 0, t.a, 1);
        t.b->pageCount = count;
        // The first argument is Shift, the second Ctrl. It has to be a named local, as the keys
        // are held only while the object lives.
        TesKeys keys(true, false);
        const int answer = t.Click();
        if (count == -1) {
            EXPECT_EQ(answer, PUMP_FAIL);
            EXPECT_TRUE(t.book.turns.empty());
        } else {
            EXPECT_EQ(answer, PUMP_HANDLED);
            ASSERT_EQ(t.book.turns.size(), 1u);
            EXPECT_EQ(t.book.turns[0], (TesTurn{0x1008, t.b, count, count % 2 == 0 ? 1 : 0})) << count;
        }
        UtilClearError();
    }
}

TEST(SectionTabClicks, PlainCtrlAndRememberedClicksTurnWhereTheSectionWasLeft) {
    {
        // Ctrl with a remembered page goes back there.
        TabBook t;
        t.book.Show(t.a, 0, t.a, 1);
        // Page 3 is odd and so opens on the left.
        t.b->lastPage = 3;
        TesKeys keys(false, true);
        EXPECT_EQ(t.Click(), PUMP_HANDLED);
        EXPECT_EQ(t.book.turns, (std::vector<TesTurn>{{0x1008, t.b, 3, 0}}));
    }
    {
        // Ctrl without one clicks as a plain click: the section asks where to open (5456).
        TabBook t;
        t.book.Show(t.a, 0, t.a, 1);
        // No page is remembered for b here, so this answer decides: page 4, even, on the right.
        t.book.turnTarget = {t.b, 4};
        TesKeys keys(false, true);
        EXPECT_EQ(t.Click(), PUMP_HANDLED);
        EXPECT_EQ(t.book.turns, (std::vector<TesTurn>{{0x1008, t.b, 4, 1}}));
    }
    {
        // The section on show: its divider.
        TabBook t;
        // The turn target stays empty, so a click that asked the section would not produce the
        // divider expected below.
        t.book.Show(t.leafB, 0, t.leafB, 1);
        TesKeys keys(false, false);
        EXPECT_EQ(t.Click(), PUMP_HANDLED);
        EXPECT_EQ(t.book.turns, (std::vector<TesTurn>{{8, t.leafB, 1, 0}}));
    }
    {
        // A position in the turn history wins over asking the section.
        TabBook t;
        t.book.Show(t.a, 0, t.a, 1);
        // The list runs from the newest entry to older ones. Its head belongs to a, so the search
        // has to go on to the entry for b at page 7; page 4 would show that the section had been
        // asked instead.
        TurnHistoryNode older{nullptr, nullptr, t.b, 7, 0};
        TurnHistoryNode newest{nullptr, &older, t.a, 2, 1};
        older.prev = &newest;
        t.book.Data()->TurnHistory = &newest;
        t.book.turnTarget = {t.b, 4};
        TesKeys keys(false, false);
        EXPECT_EQ(t.Click(), PUMP_HANDLED);
        EXPECT_EQ(t.book.turns, (std::vector<TesTurn>{{0x1008, t.b, 7, 0}}));
        // The nodes are locals that die before the book does, so the book must not keep pointing
        // at them while it is torn down.
        t.book.Data()->TurnHistory = nullptr;
    }
    {
        // A calendar in its year view gives way to the view instance before it.
        TabBook t;
        t.book.Show(t.leafA, 0, t.leafA, 1);
        CalendarState view = {};
        view.options.displayMode = 7;
        t.b->sectionData = &view;
        t.book.turnTarget = {t.leafB, 0};
        TesKeys keys(true, false);
        // The count is set on leafB, the instance before the calendar, because that is where the
        // click ends up. Shift then opens its last page, 2, on the right, and not the page 0 of
        // the turn target.
        t.leafB->pageCount = 2;
        EXPECT_EQ(t.Click(), PUMP_HANDLED);
        EXPECT_EQ(t.book.turns, (std::vector<TesTurn>{{0x1008, t.leafB, 2, 1}}));
    }
}

} // namespace
