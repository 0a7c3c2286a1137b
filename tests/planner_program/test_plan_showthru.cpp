// The Planner's events shown through in a Calendar: banners on the Calendar's days, and the
// day cache of a range that keeps events running on past it and widens without losing days.
#include <gtest/gtest.h>

#include "pump_private.h"
#include "book/edge_tabs.h"
#include "clock.h"
#include "message_boxes.h"
#include "plan_program.h"
#include "sections/calendar/pages/cal_pages.h"
#include "bookfile/show_thru.h"
#include "start_fixture.h"

namespace {

// Exercises the traffic between a Planner and a Calendar in one book: Planner events drawn as
// banners on Calendar days, Calendar appointments drawn as time marks on Planner days, and an
// appointment dragged from one to the other. The Calendar is found as the first section of its
// type that is not a divider leaf. Some tests go through the window's messages and count what
// appears in the object tree; others call the Planner's handlers directly with a request that
// names the Planner as source. Records are added before the page or range that should show them is
// asked for.
SectionInstance* FindCalendar(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == 256 && !s->leafWord) return s;
    return nullptr;
}

// Walks the whole tree below the parent, since banners sit at varying depths. A removed object is
// skipped together with everything under it, and a null parent counts as zero.
int CountBanners(PumpObject* parent, BackRecord record) {
    int n = 0;
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        if (c->attributes->type == PLAN_OBJ_BANNER && PumpSameEntry(c->attributes->entry, (uintptr_t)record)) ++n;
        n += CountBanners(c, record);
    }
    return n;
}

// Counts the events cached for one day. The index runs from the first cached day and must be below
// cacheDays; nothing here checks it.
int ListLength(const PlanSectionState* state, int index) {
    int n = 0;
    for (PlanDayNode* node = state->dayLists[index]; node; node = node->next) ++n;
    return n;
}

// The row is stored as a 16 bit number; -1 stands for a record without one.
int RowOf(BackRecord record) {
    const void* v = BackFieldGet(record, PLAN_F_ROW, nullptr);
    return v ? *(const int16_t*)v : -1;
}

}  // namespace

TEST_F(PlanInProgram, ALongEventShowsAsABannerOnTheCalendarsDaysInsideAndBeyondTheCachedRange) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    SectionInstance* calendar = FindCalendar(m_app);
    ASSERT_TRUE(calendar);
    BackRecord longOne = AddEvent(TesAt(2024, 4, 20), TesAt(2025, 2, 10), 2, 3, 1, "Long");
    EdgeTabGoToDate go{calendar, TesAt(2024, 5, 15), 0};
    PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&go, nullptr, nullptr);
    PumpPendingMessages();
    // The event covers many of the days on show, so the test asks for at least one banner and not
    // for an exact number.
    EXPECT_GT(CountBanners(PumpGetRecord(m_window)->root, longOne), 0);
    // A day of next year, far from the first page's range.
    go.date = TesAt(2025, 1, 20);
    PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&go, nullptr, nullptr);
    PumpPendingMessages();
    EXPECT_GT(CountBanners(PumpGetRecord(m_window)->root, longOne), 0);
    BackRecClose(longOne, 0);
}

TEST_F(PlanInProgram, TheDayCacheKeepsEventsPastItsRangeInRowOrderAndWidensWithoutLosingDays) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord longOne = AddEvent(TesAt(2024, 1, 20), TesAt(2025, 2, 10), 3, 3, 1, "Long");
    BackRecord rowOne = AddEvent(TesAt(2024, 2, 10), TesAt(2024, 2, 12), 1, 1, 2, "Row one");
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_planner};
    // Asks the Planner to get a span of days ready, as a Calendar page would, by calling the
    // handler itself. It returns PUMP_CONTINUE even when it has filled the cache.
    auto range = [&](const TesDateTime& first, const TesDateTime& last) {
        CalShowThruRequest request{};
        request.source = m_planner;
        request.start = first;
        request.end = last;
        PumpMsg msg = {};
        msg.window = m_window;
        msg.lParam = (LPARAM)&request;
        return PlanOnShowThroughRange(&msg, words);
    };
    ASSERT_EQ(range(TesAt(2024, 3, 1), TesAt(2024, 3, 31)), PUMP_CONTINUE);
    ASSERT_TRUE(m_state->dayLists);
    EXPECT_EQ(m_state->cacheDays, 31);
    // The long event began in January and ends next February, so it covers every day of March
    // although neither of its ends lies there. The other event ended on 12 February and must not
    // appear.
    for (int i = 0; i < 31; ++i) EXPECT_EQ(ListLength(m_state, i), 1) << "the event ending next year, day " << i;
    // February before March: the cache widens to both, March's lists kept.
    ASSERT_EQ(range(TesAt(2024, 2, 1), TesAt(2024, 2, 29)), PUMP_CONTINUE);
    EXPECT_EQ(m_state->cacheDays, 29 + 31);
    // Index 59 is 31 March, counting 1 February as 0, so the lists built first have moved up by 29
    // places.
    EXPECT_EQ(ListLength(m_state, 29 + 30), 1);
    // Both events cover this day. The long one was added first, so its place after the other shows
    // that the list is sorted by row.
    ASSERT_EQ(ListLength(m_state, 10), 2) << "10 February";
    EXPECT_EQ(RowOf(m_state->dayLists[10]->record), 1) << "row 1 before row 3";
    EXPECT_EQ(RowOf(m_state->dayLists[10]->next->record), 3);
    uintptr_t release[2] = {(uintptr_t)m_planner, (uintptr_t)m_planner};
    PumpMsg msg = {};
    msg.window = m_window;
    msg.lParam = (LPARAM)release;
    EXPECT_EQ(PlanOnShowThroughRelease(&msg, words), PUMP_CONTINUE);
    // Releasing must leave the pointer null, since a set pointer is what marks the cache as
    // present.
    EXPECT_FALSE(m_state->dayLists);
    BackRecClose(longOne, 0);
    BackRecClose(rowOne, 0);
}

TEST_F(PlanInProgram, ACalendarShownThroughMarksItsAppointmentsInTheWorkingDayOfTheirDays) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    SectionInstance* calendar = FindCalendar(m_app);
    ASSERT_TRUE(calendar);
    // The row names the section by its divider leaf's id.
    SectionInstance* leaf = nullptr;
    // A divider leaf is a section entry of its own that points to the section it stands for, so
    // the Calendar's leaf is found through its owner data.
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s->leafWord && s->ownerData && ((SectionLeafData*)s->ownerData)->section == calendar) leaf = s;
    ASSERT_TRUE(leaf);
    // The show-through row belongs to the Planner's divider leaf, the nearest leaf before the
    // Planner in the section list.
    SectionInstance* plannerHead = m_planner;
    while (plannerHead && !plannerHead->leafWord) plannerHead = plannerHead->prev;
    ASSERT_TRUE(plannerHead);
    ASSERT_TRUE(ShowThruWriteRow(m_window, plannerHead, leaf->storedId, 1));
    // 09:00 to 10:00 on 7 May, one from 8 May 16:00 to 9 May 11:00, and one from the spread's
    // last day, 30 June 16:00, to 1 July 11:00, past the spread.
    BackTable table = calendar->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    // Three appointments give four marks: the first gives one, the second is split at midnight
    // into two, and the third gives just its evening, because 1 July is on the next spread.
    const TesDateTime times[3][2] = {{TesAt(2024, 5, 7, 9), TesAt(2024, 5, 7, 10)},
                                     {TesAt(2024, 5, 8, 16), TesAt(2024, 5, 9, 11)},
                                     {TesAt(2024, 6, 30, 16), TesAt(2024, 7, 1, 11)}};
    for (const auto& t : times) {
        BackRecord r = BackRecCreate(table);
        ASSERT_GT(r, 0);
        EXPECT_TRUE(BackFieldSet(r, 7, &t[0], 1));
        EXPECT_TRUE(BackFieldSet(r, 8, &t[1], 1));
        EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
        BackRecClose(r, 0);
    }
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    // Turned to after the row and the appointments are stored, so that the spread is built with
    // them.
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> marks = Objects(PLAN_OBJ_TIME_MARK);
    ASSERT_EQ(marks.size(), 4u) << "one on 7 May, the evening of 8 May, the morning of 9 May, the evening of 30 June";
    const struct {
        TesDateTime day, from, to;
    } kMarked[] = {
        {TesAt(2024, 5, 7), TesAt(2024, 5, 7, 9), TesAt(2024, 5, 7, 10)},
        {TesAt(2024, 6, 30), TesAt(2024, 6, 30, 16), TesAt(2024, 6, 30, 18)},
    };
    for (const auto& k : kMarked) {
        SCOPED_TRACE(k.day.day);
        RECT expected{};
        // The working day is given in minutes: it starts at 8 * 60 = 480, which is 08:00, and
        // lasts 600, so it ends at 1080, which is 18:00.
        ASSERT_TRUE(PlanTimeMarkRect(Cell(k.day)->attributes->rect, k.from, k.to, 8 * 60, 10 * 60, &expected));
        int marked = 0;
        for (PumpObject* m : marks)
            if (EqualRect(&m->attributes->rect, &expected)) ++marked;
        // Exactly one mark must have this rectangle, so a doubled mark fails as well as a missing
        // one.
        EXPECT_EQ(marked, 1);
    }
}

namespace {

// Counts just the list's direct children, unlike CountBanners, and does not own the list.
struct BannerList {
    PumpObject* list;
    int Count() const {
        int n = 0;
        for (PumpObject* c = list->firstChild; c; c = c->next) n += c->attributes->type == PLAN_OBJ_BANNER;
        return n;
    }
};

}  // namespace

TEST_F(PlanInProgram, ADaysBannersComeInRowOrderWithTheirIconsBesideTheText) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    // Added before the row 1 event on purpose of the order check: banners placed in the order of
    // creation would come out the wrong way round.
    BackRecord three = AddEvent(TesAt(2024, 5, 1), TesAt(2024, 5, 3), 3, 2, 1, "Row three");
    BackRecord one = AddEvent(TesAt(2024, 5, 2), TesAt(2024, 5, 2), 1, 4,  2,
                              "A long subject that runs on and on well past the width of the list");
    struct PumpObjectAttributes a = {};
    a.type = 14;
    // The list starts with no height, top and bottom both 10, and is 250 wide; the handler is
    // expected to extend the bottom.
    a.rect = {10, 10, 260, 10};
    PumpObject* list = PumpAppendChildObject(m_window, PumpGetRecord(m_window)->root, &a, nullptr, nullptr);
    ASSERT_TRUE(list);
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_planner};
    // Asks for one day's banners in the list. The return value is PUMP_CONTINUE whether or not
    // banners are made, so the tests have to count the children.
    auto ask = [&](const TesDateTime& day, int mode, DWORD kind) {
        CalShowThruDayRequest request{};
        request.source = m_planner;
        request.list = list;
        request.listAttr = list->attributes;
        request.day = day;
        request.mode = mode;
        request.kind = kind;
        PumpMsg msg = PumpMsg();
        msg.window = m_window;
        msg.lParam = (LPARAM)&request;
        return PlanOnShowThroughDay(&msg, words);
    };
    BannerList banners{list};
    EXPECT_EQ(ask(TesAt(2024, 5, 2), 1, 0), PUMP_CONTINUE);
    EXPECT_EQ(banners.Count(), 0) << "layout style 1 is not the Planner's";
    EXPECT_EQ(ask(TesAt(2024, 5, 2), 1024, 768), PUMP_CONTINUE);
    EXPECT_EQ(banners.Count(), 0) << "a filter for another kind";
    EXPECT_EQ(ask(TesAt(2024, 5, 2), 1024, 512), PUMP_CONTINUE);
    ASSERT_EQ(banners.Count(), 2);
    PumpObject* first = list->firstChild;
    PumpObject* second = first->next;
    EXPECT_TRUE(PumpSameEntry(first->attributes->entry, (uintptr_t)one)) << "row 1 first";
    EXPECT_TRUE(PumpSameEntry(second->attributes->entry, (uintptr_t)three));
    // The banner's id carries the kind given to AddEvent, 4.
    EXPECT_EQ(first->attributes->id, 4u);
    EXPECT_EQ(list->attributes->rect.bottom, second->attributes->rect.bottom) << "the list grows under them";
    // A wide banner's text ends two pixels before the icons; a compact one's short text has
    // them two pixels after it.
    auto parts = [](PumpObject* banner) {
        std::vector<PumpObject*> out;
        for (PumpObject* c = banner->firstChild; c; c = c->next) out.push_back(c);
        return out;
    };
    std::vector<PumpObject*> longParts = parts(first);
    ASSERT_EQ(longParts.size(), 4u);
    // The fourth child is the text and the second is the icon next to it.
    EXPECT_EQ(longParts[3]->attributes->rect.right, longParts[1]->attributes->rect.left - 2);
    ASSERT_TRUE(PumpRemoveObjectChildren(m_window, list));
    // Put back to no height, so that the second filling starts from the top again.
    list->attributes->rect.bottom = list->attributes->rect.top;
    // Only the row 3 event reaches 3 May. A kind of 0 does not filter it out.
    EXPECT_EQ(ask(TesAt(2024, 5, 3), 0, 0), PUMP_CONTINUE);
    ASSERT_EQ(banners.Count(), 1);
    std::vector<PumpObject*> shortParts = parts(list->firstChild);
    ASSERT_EQ(shortParts.size(), 4u);
    // The list reaches to 260, so a right edge below 200 shows that the text part was fitted to
    // its words.
    EXPECT_LT(shortParts[3]->attributes->rect.right, 200) << "a short text";
    EXPECT_EQ(shortParts[1]->attributes->rect.left, shortParts[3]->attributes->rect.right + 2);
    // On screen the order is text, second child, first child, so the icons run against their order
    // in the tree.
    EXPECT_EQ(shortParts[0]->attributes->rect.left, shortParts[1]->attributes->rect.right + 2);
    PumpRemoveObject(m_window, list);
    BackRecClose(three, 0);
    BackRecClose(one, 0);
}

TEST_F(PlanInProgram, AnAppointmentDroppedOnAPlannerDayMovesThereAsAnEventOfItsLength) {
    TesFixedClock clock(TesAt(2024, 5, 10, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    SectionInstance* calendar = FindCalendar(m_app);
    ASSERT_TRUE(calendar);
    BackTable diary = calendar->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(diary));
    BackRecord appointment = BackRecCreate(diary);
    ASSERT_GT(appointment, 0);
    // Two hours long. Dropped on 21 May it keeps that length but not its hour: 10:00 to 12:00
    // becomes 00:00 to 02:00.
    const TesDateTime from = TesAt(2024, 6, 3, 10), to = TesAt(2024, 6, 3, 12);
    EXPECT_TRUE(BackFieldSet(appointment, 7, &from, 1));
    EXPECT_TRUE(BackFieldSet(appointment, 8, &to, 1));
    EXPECT_TRUE(BackFieldSetText(appointment, 9, 0, "Dentist", -1));
    EXPECT_TRUE(BackRecWrite(appointment, 1)) << UtilGetErrorCode();
    ASSERT_TRUE(BackTableEndWrite(diary, 1));
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    // The drop message names only the target cell, so the appointment to move has to be the
    // selected entry beforehand.
    ASSERT_TRUE(SelSelectEntry(m_window, (uintptr_t)appointment, (uintptr_t)calendar));
    PumpMsg msg = PumpMsg();
    EXPECT_NE(PumpEventCountedRaise(m_window, PUMP_MSG_DROP, 0, 0, Cell(TesAt(2024, 5, 21)), &msg), PUMP_FAIL);
    PumpPendingMessages();
    // The Planner has it on 21 May, two hours long from midnight; the Calendar no longer does.
    int events = 0;
    // Walks the Planner's table by end date and closes each record before the next is opened.
    for (BackRecord r = BackRecOpenAt(m_planner->sectionTable, PLAN_F_END, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(m_planner->sectionTable, PLAN_F_END, BACK_POS_NEXT)) {
        TesDateTime s{}, e{};
        memcpy(&s, BackFieldGet(r, PLAN_F_START, nullptr), sizeof s);
        memcpy(&e, BackFieldGet(r, PLAN_F_END, nullptr), sizeof e);
        // Records with a start year of 1 or less are not counted as events.
        if (s.year > 1) {
            ++events;
            EXPECT_EQ(s.day, 21);
            EXPECT_EQ(s.hour, 0);
            EXPECT_EQ(e.day, 21);
            EXPECT_EQ(e.hour, 2);
        }
        BackRecClose(r, 0);
    }
    EXPECT_EQ(events, 1);
    // The test's handle is still open after the move, so it can ask whether the record is stored,
    // and must still be closed.
    EXPECT_FALSE(BackRecIsStored(appointment)) << "moved out of the Calendar";
    BackRecClose(appointment, 0);
}
