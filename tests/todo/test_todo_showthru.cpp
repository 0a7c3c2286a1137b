// Which tasks a Calendar's pages show on each day, read into the section's per-day lists for a
// range and read directly for single days, over a real book with a fixed clock (Wednesday
// 11 June 2025).
#include "todo_fixture.h"

#include <stdio.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "clock.h"
#include "sections/todo/todo_tasks.h"

namespace {

typedef std::vector<std::string> Names;

Names NamesOf(std::vector<BackRecord>* tasks) {
    Names out;
    for (BackRecord t : *tasks) {
        const char* text = BackFieldGetText(t, TODO_FIELD_SUBJECT, 0);
        out.push_back(text ? text : "?");
        BackRecClose(t, 0);
    }
    tasks->clear();
    std::sort(out.begin(), out.end());
    return out;
}

class TodoShowThrough : public ::testing::Test {
protected:
    void SetUp() override {
        m_book.AddTodo("Tasks");
        ASSERT_TRUE(m_book.Load()) << UtilGetErrorCode();
        m_section = m_book.First();
        m_state = TodoGetState(m_section);
        ASSERT_TRUE(m_state);
        const TesDateTime none = TesNoDate();
        Keep(m_book.AddTask(m_section, "Overdue", TesDay(2025, 6, 1), TesDay(2025, 6, 5), 0));
        Keep(m_book.AddTask(m_section, "Current", TesDay(2025, 6, 10), TesDay(2025, 6, 20), 1));
        Keep(m_book.AddTask(m_section, "Tomorrow", TesDay(2025, 6, 12), TesDay(2025, 6, 15), 2));
        Keep(m_book.AddTask(m_section, "No date", none, none, 1));
        Keep(m_book.AddTask(m_section, "Planned next", TesDay(2025, 6, 14), TesDay(2025, 6, 16), 2));
        BackRecord done = m_book.AddTask(m_section, "Done tomorrow", TesDay(2025, 6, 12), TesDay(2025, 6, 13), 4);
        Keep(done);
        const TesDateTime completed = TesDay(2025, 6, 9);
        ASSERT_EQ(BackRecLock(done), 1);
        ASSERT_TRUE(BackFieldSet(done, TODO_FIELD_COMPLETION, &completed, 1));
        ASSERT_TRUE(BackRecWrite(done, 1));
    }
    void TearDown() override {
        TodoFreeDayLists(m_state);
        for (BackRecord r : m_open) BackRecClose(r, 0);
    }
    void Keep(BackRecord r) { m_open.push_back(r); }
    Names Day(int day) {
        std::vector<BackRecord> tasks;
        const TesDateTime d = TesDay(2025, 6, day);
        EXPECT_TRUE(TodoDayTasks(m_section, m_state, &d, &tasks)) << UtilGetErrorCode();
        return NamesOf(&tasks);
    }
    Names ListOf(int index) {
        std::vector<BackRecord> tasks;
        for (TodoDayNode* n = m_state->dayLists[index]; n; n = n->next) {
            BackRecAddRef(n->record);
            tasks.push_back(n->record);
        }
        return NamesOf(&tasks);
    }

    TesFixedClock m_clock{kTodoNow};
    TesTodoBook m_book;
    SectionInstance* m_section = nullptr;
    TodoState* m_state = nullptr;
    std::vector<BackRecord> m_open;
};

// Today shows every open overdue or current task, later days the open tasks starting then,
// earlier days none; a completed task shows only on its completion day, and only when the
// options ask for it. Read through the lists of the week and directly alike.
TEST_F(TodoShowThrough, EachDayShowsItsTasksFromTheListsAndReadDirectly) {
    for (bool showCompleted : {false, true}) {
        SCOPED_TRACE(showCompleted ? "completed shown" : "completed hidden");
        m_state->options.options = showCompleted ? 0x222 : 0x202;
        std::map<int, Names> expected = {
            {8, {}},
            {9, showCompleted ? Names{"Done tomorrow"} : Names{}},
            {10, {}},
            {11, {"Current", "No date", "Overdue"}},
            {12, {"Tomorrow"}},
            {13, {}},
            {14, {"Planned next"}},
        };
        for (const auto& day : expected) EXPECT_EQ(Day(day.first), day.second) << "read directly, day " << day.first;
        const TesDateTime first = TesDay(2025, 6, 8), last = TesDay(2025, 6, 14);
        ASSERT_TRUE(TodoCollectDays(m_section, m_state, &first, &last)) << UtilGetErrorCode();
        ASSERT_EQ(m_state->dayCount, 7);
        for (const auto& day : expected) {
            EXPECT_EQ(ListOf(day.first - 8), day.second) << "list of day " << day.first;
            EXPECT_EQ(Day(day.first), day.second) << "from the lists, day " << day.first;
        }
        TodoFreeDayLists(m_state);
    }
}

// A task whose start is the today marker floats with today: it shows on today's date and on
// no later day, open or planned, in the lists of a range over today, of a range after today,
// and read directly; a no-date start likewise.
TEST_F(TodoShowThrough, AStartOnAMarkerShowsOnTodayAndNeverOnALaterDay) {
    const TesDateTime marker = TesTodayMarker(), none = TesNoDate();
    Keep(m_book.AddTask(m_section, "Floating", marker, marker, 1));
    Keep(m_book.AddTask(m_section, "Floating planned", marker, TesDay(2025, 6, 20), 2));
    Keep(m_book.AddTask(m_section, "Undated planned", none, none, 2));
    m_state->options.options = 0x222;
    const Names today = {"Current", "Floating", "No date", "Overdue"};
    const std::map<int, Names> expected = {{11, today}, {12, {"Tomorrow"}}, {13, {}}, {14, {"Planned next"}}};
    for (const auto& day : expected) EXPECT_EQ(Day(day.first), day.second) << "read directly, day " << day.first;
    for (int from : {11, 12}) {
        SCOPED_TRACE(from == 11 ? "a range over today" : "a range after today");
        const TesDateTime first = TesDay(2025, 6, from), last = TesDay(2025, 6, 14);
        ASSERT_TRUE(TodoCollectDays(m_section, m_state, &first, &last)) << UtilGetErrorCode();
        for (const auto& day : expected) {
            if (day.first < from) continue;
            EXPECT_EQ(ListOf(day.first - from), day.second) << "list of day " << day.first;
        }
        TodoFreeDayLists(m_state);
    }
}

// Today's list with the options showing completed tasks: an overdue task, read through the
// Status index, and a task completed today, read through the Completion index, each first in
// its index. They are two tasks and both are listed, as read directly.
TEST(TodoShowThroughLists, TasksFirstInTwoIndexesAreBothListedOnTheirDay) {
    TesFixedClock clock{kTodoNow};
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    TodoState* state = TodoGetState(section);
    ASSERT_TRUE(state);
    state->options.options = 0x222;
    BackRecord late = book.AddTask(section, "Late", TesDay(2025, 6, 1), TesDay(2025, 6, 5), 0);
    BackRecord done = book.AddTask(section, "Done today", TesDay(2025, 6, 2), TesDay(2025, 6, 20), 4);
    const TesDateTime today = TesDay(2025, 6, 11);
    ASSERT_EQ(BackRecLock(done), 1);
    ASSERT_TRUE(BackFieldSet(done, TODO_FIELD_COMPLETION, &today, 1));
    ASSERT_TRUE(BackRecWrite(done, 1));
    const Names both = {"Done today", "Late"};
    std::vector<BackRecord> direct;
    ASSERT_TRUE(TodoDayTasks(section, state, &today, &direct));
    EXPECT_EQ(NamesOf(&direct), both) << "read directly";
    const TesDateTime first = TesDay(2025, 6, 9), last = TesDay(2025, 6, 14);
    ASSERT_TRUE(TodoCollectDays(section, state, &first, &last)) << UtilGetErrorCode();
    std::vector<BackRecord> listed;
    for (TodoDayNode* n = state->dayLists[2]; n; n = n->next) {
        BackRecAddRef(n->record);
        listed.push_back(n->record);
    }
    EXPECT_EQ(NamesOf(&listed), both) << "today's list";
    TodoFreeDayLists(state);
    BackRecClose(late, 0);
    BackRecClose(done, 0);
}

// The same range twice changes nothing; an earlier range moves the existing lists up; a range
// across the new year collects nothing, and its days are read directly.
TEST_F(TodoShowThrough, CollectedRangesGrowAsTheirUnionAndAcrossTheYearNothingIsCollected) {
    m_state->options.options = 0x202;
    const TesDateTime d11 = TesDay(2025, 6, 11), d14 = TesDay(2025, 6, 14), d9 = TesDay(2025, 6, 9);
    ASSERT_TRUE(TodoCollectDays(m_section, m_state, &d11, &d14));
    ASSERT_EQ(m_state->dayCount, 4);
    EXPECT_EQ(ListOf(1), Names{"Tomorrow"});
    TodoDayNode* held = m_state->dayLists[1];
    ASSERT_TRUE(TodoCollectDays(m_section, m_state, &d11, &d14));
    EXPECT_EQ(m_state->dayCount, 4);
    EXPECT_EQ(m_state->dayLists[1], held) << "the same range again changes nothing";
    EXPECT_EQ(ListOf(0), (Names{"Current", "No date", "Overdue"})) << "no task twice";
    ASSERT_TRUE(TodoCollectDays(m_section, m_state, &d9, &d14));
    EXPECT_EQ(m_state->dayCount, 6);
    EXPECT_EQ(m_state->dayLists[3], held) << "the lists moved up by two days";
    EXPECT_EQ(ListOf(3), Names{"Tomorrow"});
    EXPECT_EQ(ListOf(2), (Names{"Current", "No date", "Overdue"}));
    EXPECT_EQ(ListOf(0), Names{});
    TodoFreeDayLists(m_state);

    Keep(m_book.AddTask(m_section, "New year", TesDay(2026, 1, 1), TesDay(2026, 1, 2), 2));
    const TesDateTime from = TesDay(2025, 12, 30), to = TesDay(2026, 1, 2);
    ASSERT_TRUE(TodoCollectDays(m_section, m_state, &from, &to));
    EXPECT_EQ(m_state->dayLists, nullptr);
    std::vector<BackRecord> tasks;
    ASSERT_TRUE(TodoDayTasks(m_section, m_state, &to, &tasks));
    EXPECT_EQ(NamesOf(&tasks), Names{});
    const TesDateTime newYear = TesDay(2026, 1, 1);
    ASSERT_TRUE(TodoDayTasks(m_section, m_state, &newYear, &tasks));
    EXPECT_EQ(NamesOf(&tasks), Names{"New year"});
}

// The lists answer the section's release, and only its own.
TEST_F(TodoShowThrough, ReleaseDropsTheListsOfItsOwnSectionOnly) {
    TodoShowThruCollectRequest request = {};
    request.source = m_section;
    request.start = TesDay(2025, 6, 8);
    request.end = TesDay(2025, 6, 14);
    ASSERT_NE(PumpRaiseEventEvent(m_book.Hwnd(), TODO_MSG_SHOWTHRU_COLLECT, 0, (LPARAM)&request, nullptr, nullptr),
              PUMP_FAIL);
    ASSERT_TRUE(m_state->dayLists);
    SectionInstance other = {};
    uintptr_t words[2] = {(uintptr_t)&other, (uintptr_t)&other};
    PumpRaiseEventEvent(m_book.Hwnd(), TODO_MSG_SHOWTHRU_RELEASE, 0, (LPARAM)words, nullptr, nullptr);
    EXPECT_TRUE(m_state->dayLists) << "another section's release";
    words[0] = (uintptr_t)m_section;
    PumpRaiseEventEvent(m_book.Hwnd(), TODO_MSG_SHOWTHRU_RELEASE, 0, (LPARAM)words, nullptr, nullptr);
    EXPECT_EQ(m_state->dayLists, nullptr);
}

// A book with thousands of overdue tasks collects today's list in time that grows with the
// tasks, not with their square: each task is added once, also when an earlier range reads
// today again over the list already held. The bound is far above the linear collect's time and
// far below the time a collect that searches the day's list for every task takes.
TEST_F(TodoShowThrough, ManyOverdueTasksAreCollectedOnceEachInLinearTime) {
    const int kOverdue = 2000;
    m_state->options.options = 0x202;
    BackTable table = m_section->sectionTable;
    const DWORD filling = GetTickCount();
    ASSERT_TRUE(BackTableBeginWrite(table));
    const TesDateTime start = TesDay(2025, 5, 1), due = TesDay(2025, 5, 20), completion = TesTodayMarker();
    const int32_t status = 0, priority = 3;
    for (int i = 0; i < kOverdue; ++i) {
        BackRecord task = BackRecCreate(table);
        ASSERT_GT(task, 0);
        ASSERT_TRUE(BackFieldSetText(task, TODO_FIELD_SUBJECT, 0, "Late", -1) &&
                    BackFieldSet(task, TODO_FIELD_START, &start, 1) && BackFieldSet(task, TODO_FIELD_DUE, &due, 1) &&
                    BackFieldSet(task, TODO_FIELD_COMPLETION, &completion, 1) &&
                    BackFieldSet(task, TODO_FIELD_STATUS, &status, 1) &&
                    BackFieldSet(task, TODO_FIELD_PRIORITY, &priority, 1) && BackRecWrite(task, 1));
        BackRecClose(task, 0);
    }
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    printf("%d overdue tasks written in %lu ms\n", kOverdue, (unsigned long)(GetTickCount() - filling));

    const TesDateTime d11 = TesDay(2025, 6, 11), d14 = TesDay(2025, 6, 14), d9 = TesDay(2025, 6, 9);
    const DWORD began = GetTickCount();
    ASSERT_TRUE(TodoCollectDays(m_section, m_state, &d11, &d14)) << UtilGetErrorCode();
    const DWORD first = GetTickCount() - began;
    ASSERT_TRUE(TodoCollectDays(m_section, m_state, &d9, &d14)) << UtilGetErrorCode();
    const DWORD took = GetTickCount() - began;
    printf("collect of %d overdue tasks: %lu ms; again over today: %lu ms\n", kOverdue, (unsigned long)first,
           (unsigned long)(took - first));
    EXPECT_LT(took, 15000u) << "the collect searches each day's list for every task it adds";

    std::set<long> ids;
    int count = 0;
    for (TodoDayNode* n = m_state->dayLists[2]; n; n = n->next, ++count) ids.insert(BackRecGetId(n->record));
    EXPECT_EQ(count, kOverdue + 3) << "every open task of today, old and new";
    EXPECT_EQ((int)ids.size(), count) << "no task twice";
    EXPECT_EQ(ListOf(3), Names{"Tomorrow"});
    TodoFreeDayLists(m_state);
}

}  // namespace
