// Event bars beyond the spread's ends, rows in the year view, overlaps, time marks of
// show-through appointments, the hover text of a day, and a bar brought to the front.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "pump_private.h"
#include "book/edge_tabs.h"
#include "clock.h"
#include "message_boxes.h"
#include "plan_program.h"
#include "start_fixture.h"

namespace {

// Checks what the Planner draws and stores by running the real program. Apart from the table of
// time marks, the tests follow one path: start in the quarter view, add events, go to a date so
// that the spread is laid out, then compare rectangles, flags, texts and stored orders of the
// resulting objects. Bars are matched to events through the record held in their entry. Event
// records stay open during a test and are closed at its end. Object lists are fetched again after
// a step that may rebuild the spread.
int32_t ZOf(BackRecord record) {
    const void* v = BackFieldGet(record, PLAN_F_ZORDER, nullptr);
    int32_t z = -1;
    if (v) memcpy(&z, v, sizeof z);
    return z;
}

// Counts the handlers chained to a message in the window's record; a message without an entry
// counts as 0.
int Handlers(HWND window, UINT message) {
    PumpMsgEntry* entry = PumpFindMsgEntry(PumpGetRecord(window), message);
    int n = 0;
    for (PumpHandler* h = entry ? entry->chain : nullptr; h; h = h->next) ++n;
    return n;
}

// start and length give the working day in minutes after midnight, so 480 and 600 mean 8:00 to
// 18:00. For 9:00 to 10:00 the mark begins at (540 - 480) * 100 / 600 = 10 and ends at 20 in a
// cell 100 high. The mark rectangle is compared only when shown is true.
struct MarkCase {
    TesDateTime from, to;
    int start, length;
    bool shown;
    RECT mark;
};

// A cell 30 wide and 100 high at the origin.
const MarkCase kMarks[] = {
    {TesAt(2024, 5, 2, 9), TesAt(2024, 5, 2, 10), 480, 600, true, {10, 10, 20, 20}},
    {TesAt(2024, 5, 2, 6), TesAt(2024, 5, 2, 7), 480, 600, false, {}},
    {TesAt(2024, 5, 2, 19), TesAt(2024, 5, 2, 20), 480, 600, false, {}},
    {TesAt(2024, 5, 2, 8), TesAt(2024, 5, 2, 8), 480, 600, false, {}},
    {TesAt(2024, 5, 2, 17, 54), TesAt(2024, 5, 2, 18), 480, 600, true, {10, 99, 20, 100}},
    {TesAt(2024, 5, 2, 9), TesAt(2024, 5, 2, 10), 480, 0, false, {}},    // day end at day start
    {TesAt(2024, 5, 2, 9), TesAt(2024, 5, 2, 10), 480, -60, false, {}},  // day end before it
};

}  // namespace

TEST(PlanBars, TimeMarksScaleTheWorkingDayAndAWorkingDayOfNoLengthMarksNothing) {
    const RECT cell = {0, 0, 30, 100};
    for (const MarkCase& c : kMarks) {
        RECT r{};
        EXPECT_EQ(PlanTimeMarkRect(cell, c.from, c.to, c.start, c.length, &r) != FALSE, c.shown)
            << (int)c.from.hour << " " << c.length;
        if (c.shown) {
            EXPECT_TRUE(EqualRect(&r, &c.mark)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        }
    }
}

TEST_F(PlanInProgram, BarsCutAtTheSpreadsEndsAndTheYearViewHalvesTheRows) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    // The quarter's spread covers April to June, so this event starts before it and the next one
    // ends after it. Each should leave one segment, open on the side where it is cut.
    BackRecord before = AddEvent(TesAt(2024, 3, 20), TesAt(2024, 4, 3), 1, 2, 1, "Before");
    BackRecord after = AddEvent(TesAt(2024, 6, 28), TesAt(2024, 7, 5), 3, 4, 2, "After");
    BackRecord sameA = AddEvent(TesAt(2024, 5, 6), TesAt(2024, 5, 10), 4, 5, 3, "A");
    BackRecord sameB = AddEvent(TesAt(2024, 5, 8), TesAt(2024, 5, 14), 4, 6, 4, "B");
    BackRecord otherRow = AddEvent(TesAt(2024, 5, 8), TesAt(2024, 5, 9), 6, 7, 5, "C");
    BackRecord last = AddEvent(TesAt(2024, 4, 15), TesAt(2024, 4, 15), 8, 1, 6, "Bottom");
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1)), PUMP_HANDLED);
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);

    std::vector<PumpObject*> b = PlanBarsOf(bars, before);
    ASSERT_EQ(b.size(), 1u);
    // The mask picks the border and resize bits. 0x802 belongs to the start side and 0x404 to the
    // end side, so a bar cut at its start keeps just 0x404.
    EXPECT_EQ(b[0]->attributes->flags & 0xC07, 0x404u) << "no left border nor start resize";
    b = PlanBarsOf(bars, after);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->attributes->flags & 0xC07, 0x802u) << "no right border nor end resize";
    EXPECT_EQ(PlanIconObjects(b[0]), 1) << "icons on the last visible segment";

    // Two events of one row meet on 8 to 10 May: one overlap mark over exactly those days.
    std::vector<PumpObject*> overlaps = Objects(PLAN_OBJ_OVERLAP);
    ASSERT_EQ(overlaps.size(), 1u);
    EXPECT_EQ(overlaps[0]->attributes->rect.left, Cell(TesAt(2024, 5, 8))->attributes->rect.left + 1);
    EXPECT_EQ(overlaps[0]->attributes->rect.right, Cell(TesAt(2024, 5, 10))->attributes->rect.right);

    // Row 8 is the day's last unit, cut to one unit.
    b = PlanBarsOf(bars, last);
    ASSERT_EQ(b.size(), 1u);
    const RECT cell = Cell(TesAt(2024, 4, 15))->attributes->rect;
    // A day is divided into eight units by integer division. With a cell 83 high the unit is 10,
    // row 8 starts 70 below the top, and its bottom is taken from the cell's edge, at 82, so the
    // remainder falls to the last row.
    const LONG unit = (cell.bottom - cell.top) / 8;
    EXPECT_EQ(b[0]->attributes->rect.top, cell.top + 7 * unit);
    EXPECT_EQ(b[0]->attributes->rect.bottom, cell.bottom - 1);

    // The hover text of 8 May: its date, then each bar's label and subject.
    const char* labelB = PlanKindLabel(m_state, 6);
    // The caller owns the returned text and releases it with free, so it is copied into a string
    // first.
    char* text = PlanEventsAtCell(m_window, Cell(TesAt(2024, 5, 8)));
    ASSERT_TRUE(text);
    const std::string list = text;
    free(text);
    const char sep = UtilGetListSeparator();
    EXPECT_NE(list.find(std::string(1, sep) + " " + labelB + " - B"), std::string::npos) << list;
    EXPECT_NE(list.find(" - A"), std::string::npos) << list;
    EXPECT_NE(list.find(" - C"), std::string::npos) << list;
    EXPECT_EQ(list.find("Bottom"), std::string::npos) << list;

    // The year view shows row 8 as row 4.
    m_state->view = PLAN_VIEW_YEAR;
    // Writing the view directly does not update the page count, so it is recomputed here as Start
    // does.
    m_planner->pageCount = PlanPageCount(m_state);
    ASSERT_EQ(GoTo(TesAt(2024, 4, 15)), PUMP_HANDLED);
    b = PlanBarsOf(Objects(PLAN_OBJ_BAR), last);
    ASSERT_EQ(b.size(), 1u);
    const RECT yearCell = Cell(TesAt(2024, 4, 15))->attributes->rect;
    // The year view has four units to a day. Row 8 becomes 8 / 2 = 4, which starts three units
    // below the cell's top.
    EXPECT_EQ(b[0]->attributes->rect.top, yearCell.top + 3 * ((yearCell.bottom - yearCell.top) / 4));
    for (BackRecord r : {before, after, sameA, sameB, otherRow, last}) BackRecClose(r, 0);
}

// The spread reads its events by start date, reaching back by the book's longest event: an
// event longer than any before it, stored after a spread was shown, still shows across the next
// one, and one over before the spread or starting after it does not.
TEST_F(PlanInProgram, AnEventRunningThroughTheSpreadShowsAcrossItWhateverItsLength) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    // This short event is shown first, so the much longer ones below are stored when a spread has
    // already been read.
    BackRecord brief = AddEvent(TesAt(2024, 5, 6), TesAt(2024, 5, 7, 23, 59), 1, 2, 1, "Brief");
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1)), PUMP_HANDLED);
    ASSERT_EQ(PlanBarsOf(Objects(PLAN_OBJ_BAR), brief).size(), 1u);

    // These four surround the spread of 1 April to 30 June 2024: one runs through it, one ends the
    // minute before it begins, one starts the day after it, and one ends on its first day after
    // starting in 2021.
    BackRecord through = AddEvent(TesAt(2023, 11, 1), TesAt(2025, 2, 1, 23, 59), 3, 4, 2, "Through");
    BackRecord endedBefore = AddEvent(TesAt(2022, 1, 1), TesAt(2024, 3, 31, 23, 59), 5, 5, 3, "Ended");
    BackRecord startsAfter = AddEvent(TesAt(2024, 7, 1), TesAt(2026, 1, 1, 23, 59), 6, 6, 4, "Later");
    BackRecord lastDay = AddEvent(TesAt(2021, 6, 30), TesAt(2024, 4, 1, 23, 59), 7, 7, 5, "First day");
    // Going to 2023 first makes the return to May 2024 a real page turn, not a request for the
    // spread already showing.
    ASSERT_EQ(GoTo(TesAt(2023, 1, 1)), PUMP_HANDLED);
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1)), PUMP_HANDLED);
    const std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    const std::vector<PumpObject*> t = PlanBarsOf(bars, through);
    ASSERT_EQ(t.size(), 3u) << "one segment per month row";
    // Bit 0x1 is left out of this mask, so the check covers just the start and end bits.
    for (PumpObject* b : t) EXPECT_EQ(b->attributes->flags & 0xC06, 0u) << "neither end is on the spread";
    EXPECT_TRUE(PlanBarsOf(bars, endedBefore).empty());
    EXPECT_TRUE(PlanBarsOf(bars, startsAfter).empty());
    const std::vector<PumpObject*> f = PlanBarsOf(bars, lastDay);
    ASSERT_EQ(f.size(), 1u) << "an event ending on the spread's first day";
    EXPECT_EQ(f[0]->attributes->rect.left, Cell(TesAt(2024, 4, 1))->attributes->rect.left);
    EXPECT_EQ(PlanBarsOf(bars, brief).size(), 1u);
    for (BackRecord r : {brief, through, endedBefore, startsAfter, lastDay}) BackRecClose(r, 0);
}

// Both events share days and row, so their bars overlap and the stored order decides which is in
// front. A click on the front bar must leave its order at 9; focusing the other must raise it from
// 5 to 10, one above the highest.
TEST_F(PlanInProgram, AClickedBarComesToTheFrontAndTheTopmostOneIsNotWrittenAgain) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord low = AddEvent(TesAt(2024, 5, 6), TesAt(2024, 5, 10), 2, 1, 5, "Low");
    BackRecord high = AddEvent(TesAt(2024, 5, 6), TesAt(2024, 5, 10), 2, 2, 9, "High");
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1)), PUMP_HANDLED);
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_TRUE(PumpSameEntry(bars[1]->attributes->entry, (uintptr_t)high)) << "the higher order is made last";
    const POINT at = {(bars[1]->attributes->rect.left + bars[1]->attributes->rect.right) / 2,
                      (bars[1]->attributes->rect.top + bars[1]->attributes->rect.bottom) / 2};
    auto click = [&] {
        // The button messages are posted, not sent, so they pass through the queue that
        // PumpPendingMessages runs.
        PostMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageA(m_window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        PumpPendingMessages();
    };
    click();
    const PumpFocusState* focus = PumpGetFocusState(m_window);
    ASSERT_TRUE(focus && focus->focused);
    EXPECT_TRUE(PumpSameEntry(focus->focused->attributes->entry, (uintptr_t)high));
    // Reads the order through a second handle on the record when one can be opened, otherwise
    // through the handle already held. Just the second handle is closed here.
    BackRecord stored = BackRecOpenAttached(high);
    EXPECT_EQ(ZOf(stored > 0 ? stored : high), 9) << "the topmost bar is not written";
    if (stored > 0) BackRecClose(stored, 0);

    // The lower event, focused, goes above the other and keeps the focus.
    std::vector<PumpObject*> lowBars = PlanBarsOf(Objects(PLAN_OBJ_BAR), low);
    ASSERT_EQ(lowBars.size(), 1u);
    ASSERT_TRUE(PumpSetFocusObject(m_window, lowBars[0]));
    PumpPendingMessages();
    // Raising the bar lays the bars out anew, so the list is fetched again before the order of
    // creation is checked.
    bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_TRUE(PumpSameEntry(bars[1]->attributes->entry, (uintptr_t)low)) << "now made last";
    // The bar's entry is itself the record handle, so the new order is read from what the bar
    // refers to: 9 + 1 = 10.
    EXPECT_EQ(ZOf((BackRecord)bars[1]->attributes->entry), 10);
    BackRecClose(low, 0);
    BackRecClose(high, 0);
}

// The chain length must be 1 for each message both before and after a second book opens. A second
// registration would show up as 2.
TEST_F(PlanInProgram, TheKeyLabelQuestionsAreAnsweredByOneSetOfHandlersWhateverTheBooks) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    const UINT messages[3] = {PLAN_MSG_KIND_LABEL, PLAN_MSG_LABEL_KIND, PLAN_MSG_LABEL_WIDTH};
    for (UINT m : messages) EXPECT_EQ(Handlers(m_window, m), 1) << m;
    const std::string second = m_dir.File("Second.TS6");
    ASSERT_TRUE(CopyFileA(m_dir.File("Plans.TS6").c_str(), second.c_str(), FALSE));
    EXPECT_NE(OpenBookFromCommandLine(m_window, second), 0);
    PumpPendingMessages();
    for (UINT m : messages) EXPECT_EQ(Handlers(m_window, m), 1) << m;
}

TEST_F(PlanInProgram, AReadersBookBringsNoBarForwardInTheStoreAndTakesNoDrops) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord low = AddEvent(TesAt(2024, 5, 6), TesAt(2024, 5, 10), 2, 1, 5, "Low");
    BackRecord high = AddEvent(TesAt(2024, 5, 6), TesAt(2024, 5, 10), 2, 2, 9, "High");
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1)), PUMP_HANDLED);
    // The events are flushed to the file before a second handle opens it, as the lookup below
    // needs to find the stored event there.
    ASSERT_TRUE(BackFileFlush(m_app->BookFile));
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile reader = BackFileOpenConvert(nullptr, 0, &m_app->BookFileName, kTags, 0, nullptr, 5, 1, nullptr);
    ASSERT_GT(reader, 0);
    char name[128] = "";
    ASSERT_TRUE(BackTableGetName(m_planner->sectionTable, name, sizeof name));
    BackTable table = BackTableOpen(reader, name);
    ASSERT_GT(table, 0);
    BackRecord readLow = 0;
    // Walks the table in the order of the end field. The event with order 5 is kept open for the
    // checks below, and the other records are closed on the way, so no handle is left behind.
    for (BackRecord r = BackRecOpenAt(table, PLAN_F_END, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(table, PLAN_F_END, BACK_POS_NEXT)) {
        if (ZOf(r) == 5 && !readLow) readLow = r;
        else BackRecClose(r, 0);
    }
    ASSERT_GT(readLow, 0);
    // Precondition for the next check: the access level has to be below 3, or the raise would not
    // be tested as a reader's.
    ASSERT_LT(BackRecGetAccess(readLow), 3);
    std::vector<PumpObject*> layers = Objects(PLAN_OBJ_BARS_LAYER);
    ASSERT_EQ(layers.size(), 1u);
    // The call still reports success for a reader; it is the unchanged order of 5 that shows
    // nothing was stored.
    EXPECT_TRUE(PlanRaiseZOrder(m_window, readLow, layers[0]));
    EXPECT_EQ(ZOf(readLow), 5) << "nothing written in a reader's book";

    // The days of a reader's book take no drops.
    const BackFile own = m_planner->bookFile;
    // Lends the reader's file to the live section so that the drop query sees a reader's book. The
    // section's own handle must be put back before the reader is closed below.
    m_planner->bookFile = reader;
    PumpObject* cell = Cell(TesAt(2024, 5, 7));
    PumpMsg msg = PumpMsg();
    EXPECT_EQ(PumpEventCountedRaise(m_window, PUMP_MSG_DROP_QUERY, 0, 0, cell, &msg), PUMP_CONTINUE);
    // The query names its drop target in msg.result, so refusal means the result is not this cell.
    // The message is reset before the second query, so that no earlier result carries over.
    EXPECT_NE((PumpObject*)msg.result, cell);
    m_planner->bookFile = own;
    msg = PumpMsg();
    PumpEventCountedRaise(m_window, PUMP_MSG_DROP_QUERY, 0, 0, cell, &msg);
    EXPECT_EQ((PumpObject*)msg.result, cell) << "the writer's book takes them";
    // Closed from the inside out: the record, then its table, then the file.
    BackRecClose(readLow, 0);
    BackTableClose(table, 0);
    BackFileClose(reader);
    BackRecClose(low, 0);
    BackRecClose(high, 0);
}

TEST_F(PlanInProgram, AGoToWhoseDayNeverAppearsIsPostedAgainOnlyOnce) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    // A date long before the book's range is answered without failing and lands on page 0, which
    // sets the starting point for the repeat below.
    ASSERT_NE(GoTo(TesAt(1750, 6, 1)), PUMP_FAIL);
    ASSERT_EQ(m_state->shownPage, 0);
    // The spread is said to be laid out again, and the day of 1750 never comes.
    m_state->layoutPending = TRUE;
    EdgeTabGoToDate request{m_planner, TesAt(1750, 6, 1), 0};
    // Raised directly and not through GoTo, which would drain the queue and swallow the reposted
    // message this test has to count.
    PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr);
    int posted = 0;
    for (int round = 0; round < 5; ++round) {
        MSG m;
        while (PeekMessageA(&m, m_window, PUMP_MSG_GO_TO_DATE, PUMP_MSG_GO_TO_DATE, PM_REMOVE)) {
            ++posted;
            // The pending flag is set again before each dispatch, so the condition for reposting
            // holds every time. A count of 1 therefore comes from the handler's own limit, not
            // from the layout having finished.
            m_state->layoutPending = TRUE;
            DispatchMessageA(&m);
        }
    }
    EXPECT_EQ(posted, 1);
}

// 6 to 8 May covers three day columns, and an event that starts and ends at the same moment still
// counts as one, so kind 7 gives 3 + 1 = 4 days. Kind 9 has a single such event and checks the
// singular wording.
TEST_F(PlanInProgram, AKeyEntrysHoverCountsItsKindsDaysRoundingEachBarToWholeColumns) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord a = AddEvent(TesAt(2024, 5, 6), TesAt(2024, 5, 8), 2, 7, 1, "Three");
    BackRecord b = AddEvent(TesAt(2024, 6, 3), TesAt(2024, 6, 3), 4, 7, 2, "One");
    BackRecord c = AddEvent(TesAt(2024, 6, 10), TesAt(2024, 6, 10), 4, 9, 3, "Other kind");
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    PumpObject* entry7 = nullptr;
    PumpObject* entry9 = nullptr;
    for (PumpObject* e : Objects(PLAN_OBJ_KEY_ENTRY)) {
        if (e->attributes->id == 7) entry7 = e;
        if (e->attributes->id == 9) entry9 = e;
    }
    ASSERT_TRUE(entry7 && entry9);
    std::vector<PumpObject*> status = Objects(PLAN_OBJ_STATUS);
    ASSERT_EQ(status.size(), 1u);
    auto hover = [&](PumpObject* entry) {
        PumpMsg msg = PumpMsg();
        PumpEventCountedRaise(m_window, PUMP_MSG_MOUSE_MOVE, 0, 0, entry, &msg);
        // The hover puts its text in the status object's first kind word, not in the message. It
        // is copied into a string at once, because the next hover changes it; a null pointer reads
        // as empty.
        const char* text = (const char*)status[0]->attributes->kindWords[0];
        return std::string(text ? text : "");
    };
    EXPECT_EQ(hover(entry7), std::string(PlanKindLabel(m_state, 7)) + ": 4 days on these pages") << "three days and one";
    EXPECT_EQ(hover(entry9), std::string(PlanKindLabel(m_state, 9)) + ": 1 day on these pages") << "exactly one day";
    // The armed kind's entry tells how to draw instead.
    m_state->armedKind = 7;
    EXPECT_EQ(hover(entry7), "Drag across the days to draw this kind; click it again to stop");
    m_state->armedKind = -1;
    for (BackRecord r : {a, b, c}) BackRecClose(r, 0);
}
