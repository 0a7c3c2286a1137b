// Task status from today's date and the task's dates, the refresh of stored statuses when a
// book is attached or the day changes, and the key texts of a task's view-by field, on
// real task records of a real book.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "refresh.h"
#include "clock.h"
#include "file_fixture.h"
#include "sections/todo/todo_res.h"
#include "todo_fixture.h"

namespace {

// Changes the hour of the TesDay value and nothing else, so two dates can fall on the same day at
// different times, such as 23:00 today against the start of tomorrow.
TesDateTime At(int year, int month, int day, int hour) {
    TesDateTime d = TesDay(year, month, day);
    d.hour = (uint8_t)hour;
    return d;
}

// Every task of the section by its text, with the stored status.
std::map<std::string, int> StoredStatuses(SectionInstance* section) {
    std::map<std::string, int> out;
    BackTable table = section->sectionTable;
    // The loop below finds the tasks by their position in the status index, so the index has to
    // exist before it is counted. Positions run from 1 to count, inclusive.
    BackIndexEnsure(table, TODO_FIELD_STATUS);
    const long count = BackIndexGetCount(table, TODO_FIELD_STATUS);
    for (long pos = 1; pos <= count; ++pos) {
        BackRecord task = BackRecOpenAt(table, TODO_FIELD_STATUS, pos);
        // A handle of zero or less is no record. That position is skipped and nothing is closed
        // for it.
        if (task <= 0) continue;
        const char* text = BackFieldGetText(task, TODO_FIELD_SUBJECT, 0);
        // Two tasks with the same text would share one entry and the later one would win, so the
        // tests give their tasks different texts. A null text is filed under the empty string.
        out[text ? text : ""] = TesTaskInt(task, TODO_FIELD_STATUS);
        BackRecClose(task, 0);
    }
    return out;
}

}  // namespace

// Each task is stored with status 1, so an expected 0 or 2 can come from nothing but the
// computation. Status 0 is overdue, 1 current and 2 planned.
TEST(TodoStatus, TheStatusOfAnOpenTaskComesFromTodayAndItsDates) {
    TesFixedClock clock(kTodoNow);
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    struct Row {
        const char* what;
        TesDateTime start, due;
        int status;
    };
    // Today is 11 June 2025. Days are compared without the hour: a start at 23:00 today already
    // counts as started (1), and a due date of 10 June 23:00 is past (0). A due date of today wins
    // over a later start and gives 1.
    const Row rows[] = {
        {"start with the today marker, due long ago", TesTodayMarker(), TesDay(2025, 5, 1), 1},
        {"start with the no-date marker", TesNoDate(), TesDay(2025, 5, 1), 1},
        {"due today, start later", TesDay(2025, 6, 20), At(2025, 6, 11, 9), 1},
        {"due tomorrow, start after today", TesDay(2025, 6, 12), TesDay(2025, 6, 12), 2},
        {"due tomorrow, started today", At(2025, 6, 11, 23), TesDay(2025, 6, 12), 1},
        {"due in a month, started last week", TesDay(2025, 6, 4), TesDay(2025, 7, 11), 1},
        {"past due", TesDay(2025, 6, 1), At(2025, 6, 10, 23), 0},
    };
    for (const Row& row : rows) {
        BackRecord task = book.AddTask(todo, row.what, row.start, row.due, 1);
        EXPECT_EQ(TodoComputeStatus(task), row.status) << row.what;
        BackRecClose(task, 0);
    }
}

// The clock stays on 11 June throughout, while the day passed in runs from 11 to 14 June. The
// answers follow that argument, so the classification does not depend on the clock.
TEST(TodoStatus, ClassifyingUsesTheCallersDateAndKnowsCompletedTasks) {
    TesFixedClock clock(kTodoNow);
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    BackRecord planned = book.AddTask(todo, "planned", TesDay(2025, 6, 12), TesDay(2025, 6, 13), 2);
    BackRecord done = book.AddTask(todo, "done", TesDay(2025, 6, 1), TesDay(2025, 6, 2), 4);
    struct Row {
        TesDateTime day;
        int planned;
    };
    // The planned task starts on 12 June and is due on 13 June: planned the day before, current on
    // both the start day and the due day, overdue from the 14th.
    const Row rows[] = {{TesDay(2025, 6, 11), 2}, {TesDay(2025, 6, 12), 1}, {TesDay(2025, 6, 13), 1},
                        {TesDay(2025, 6, 14), 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(TodoClassifyTask(planned, &row.day), row.planned) << (int)row.day.day;
        // The stored status 4 wins over the dates. This task was due on 2 June and would otherwise
        // be overdue on all four days.
        EXPECT_EQ(TodoClassifyTask(done, &row.day), 4);
    }
    BackRecClose(planned, 0);
    BackRecClose(done, 0);
}

TEST(TodoStatus, TheRefreshWhenTheBookIsAttachedMovesOnlyCurrentAndPlannedTasks) {
    TesFixedClock clock(kTodoNow);
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    struct Row {
        const char* text;
        TesDateTime start, due;
        int stored, after;
    };
    // The dates are judged on 11 June. Stored 1 and 2 are brought up to date, but stored 0 stays
    // even where the dates (1 to 30 June) would now give 1, and 4 stays as well.
    const Row rows[] = {
        {"planned, now current", TesDay(2025, 6, 10), TesDay(2025, 6, 20), 2, 1},
        {"current, now overdue", TesDay(2025, 6, 1), TesDay(2025, 6, 5), 1, 0},
        {"planned, now overdue", TesDay(2025, 6, 1), TesDay(2025, 6, 5), 2, 0},
        {"current, still current", TesTodayMarker(), TesTodayMarker(), 1, 1},
        {"planned, still planned", TesDay(2025, 7, 1), TesDay(2025, 7, 2), 2, 2},
        {"overdue, now current: kept until saved", TesDay(2025, 6, 1), TesDay(2025, 6, 30), 0, 0},
        {"completed", TesDay(2025, 6, 1), TesDay(2025, 6, 5), 4, 4},
    };
    for (const Row& row : rows) BackRecClose(book.AddTask(todo, row.text, row.start, row.due, row.stored), 0);
    // Takes away any paginate message posted while the book was loaded and filled, so that the
    // count at the end belongs to the refresh alone.
    book.Window().TakePosted(PUMP_MSG_PAGINATE);
    ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_FILE_OPENED, 0, 0, nullptr, nullptr), 0)
        << UtilGetErrorCode();
    std::map<std::string, int> statuses = StoredStatuses(todo);
    for (const Row& row : rows) EXPECT_EQ(statuses[row.text], row.after) << row.text;
    // Three of the tasks change their status, yet one paginate message is expected for the whole
    // refresh, not one per task.
    EXPECT_EQ(book.Window().TakePosted(PUMP_MSG_PAGINATE), 1);
}

TEST(TodoStatus, ANewDayMovesPlannedTasksAndForgetsThePageCount) {
    TesFixedClock clock(kTodoNow);
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    BackRecClose(book.AddTask(todo, "tomorrow", TesDay(2025, 6, 12), TesDay(2025, 6, 13), 2), 0);
    BackRecClose(book.AddTask(todo, "due tomorrow", TesDay(2025, 6, 1), TesDay(2025, 6, 12), 1), 0);
    todo->pageCount = 4;
    struct Step {
        TesDateTime now;
        int tomorrow, dueTomorrow;
    };
    // The steps build on each other, since each starts from the statuses stored by the one before.
    // Exactly one task changes each time: "tomorrow" goes from 2 to 1 on the 12th, "due tomorrow"
    // from 1 to 0 on the 13th, and "tomorrow" from 1 to 0 on the 14th.
    const Step steps[] = {{At(2025, 6, 12, 0), 1, 1}, {At(2025, 6, 13, 0), 1, 0}, {At(2025, 6, 14, 0), 0, 0}};
    for (const Step& step : steps) {
        // The message below carries no date, both its parameters being 0, so the clock must
        // already show the new day when it is raised.
        clock.Set(step.now);
        // The previous step left -1 here. Without a fresh value the check below would pass even if
        // this step did not touch the page count.
        todo->pageCount = 4;
        ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_DAY_CHANGED, 0, 0, nullptr, nullptr), 0)
            << UtilGetErrorCode();
        std::map<std::string, int> statuses = StoredStatuses(todo);
        EXPECT_EQ(statuses["tomorrow"], step.tomorrow) << (int)step.now.day;
        EXPECT_EQ(statuses["due tomorrow"], step.dueTomorrow) << (int)step.now.day;
        EXPECT_EQ(todo->pageCount, -1);
        EXPECT_EQ(TodoGetState(todo)->paginatePending, 1);
    }
    // Cancels the entry refresh for this window while the book that owns the window still exists.
    AppCancelEntryRefresh(book.Hwnd(), nullptr);
}

TEST(TodoStatus, TheKeyTextOfEachViewByField) {
    TesFixedClock clock(kTodoNow);
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    // The last argument is the priority, counted from 0, with 3 for none. Its text has the number
    // 1400 plus the priority, and a status text has 1404 plus the status, so completed (4) is
    // 1408.
    BackRecord open = book.AddTask(todo, "open", TesTodayMarker(), TesDay(2025, 6, 20), 1, 1);
    BackRecord overdue = book.AddTask(todo, "overdue", TesDay(2025, 6, 1), TesDay(2025, 6, 2), 0, 3);
    BackRecord done = book.AddTask(todo, "done", TesDay(2025, 6, 1), TesDay(2025, 6, 2), 4, 0);
    char due[64] = "";
    const TesDateTime dueDate = TesDay(2025, 6, 20);
    // The expected due text is made with the long date style, so the test holds whatever date
    // format the machine uses.
    UtilFormatDate(&dueDate, nullptr, due, UTIL_DATE_LONG, sizeof due);
    struct Row {
        const char* what;
        BackRecord task;
        int viewBy;
        std::string text;
    };
    const Row rows[] = {
        {"an open task's completion key", open, 19, TesString(IDS_TODO_NOT_COMPLETED)},
        {"a start with the today marker", open, 7, TesString(IDS_TODO_NO_DATE)},
        {"a due date", open, 8, due},
        {"priority 1", open, 18, TesString(1401)},
        {"no priority", overdue, 18, TesString(1403)},
        {"current", open, 20, TesString(1405)},
        {"overdue", overdue, 20, TesString(1404)},
        {"completed", done, 20, TesString(1408)},
        {"no category", open, 3, TesString(1511)},
    };
    // A copy of the state, so changing viewBy in the loop leaves the section's own options as they
    // were.
    TodoState state = *TodoGetState(todo);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A missing resource string would make the expected text empty, and an empty result would
        // then look right.
        ASSERT_FALSE(row.text.empty());
        state.options.viewBy = row.viewBy;
        char text[64] = "x";
        EXPECT_TRUE(TodoFormatColumnText(row.task, &state, text, sizeof text, 0));
        EXPECT_EQ(std::string(text), row.text);
        // The measured size includes the closing zero, so it can be used directly as a buffer
        // size.
        EXPECT_EQ(TodoMeasureColumnText(row.task, &state, 0), (int)row.text.size() + 1);
        // A small buffer gets the text cut, never overrun.
        char small[5];
        // The call is told of 4 bytes out of 5. It may write three characters and the closing
        // zero, and the fifth byte must still hold its 'z'.
        memset(small, 'z', sizeof small);
        EXPECT_TRUE(TodoFormatColumnText(row.task, &state, small, 4, 0));
        EXPECT_EQ(std::string(small), row.text.substr(0, 3));
        EXPECT_EQ(small[4], 'z');
    }
    BackRecClose(open, 0);
    BackRecClose(overdue, 0);
    BackRecClose(done, 0);
}

// Status 3 has no text. The text functions then return false and also empty the buffer, which is
// why it is filled with "x" before each call, and measuring gives -1.
TEST(TodoStatus, ADataMissingStatusHasNoTextAndAnUnknownFieldCannotBeMeasured) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    BackRecord task = book.AddTask(todo, "missing", TesDay(2025, 6, 1), TesDay(2025, 6, 2), 3);
    char text[TODO_TEXT_SIZE] = "x";
    EXPECT_FALSE(TodoGetStatusText(task, text));
    EXPECT_STREQ(text, "");
    TodoState state = *TodoGetState(todo);
    state.options.viewBy = 20;
    strcpy(text, "x");
    EXPECT_FALSE(TodoFormatColumnText(task, &state, text, sizeof text, 0));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(TodoMeasureColumnText(task, &state, 0), -1);

    // Clears the error code first, so that the 1 checked below must come from measuring the
    // unknown field.
    UtilClearError();
    state.options.viewBy = 9;
    int measured = 0;
    // The raised error may leave the call as an exception or the call may return -1. Both paths
    // end in -1, and the starting value 0 matches neither.
    try {
        measured = TodoMeasureColumnText(task, &state, 0);
    } catch (CTesException*) {
        measured = -1;  // the raiser threw error 1
    }
    EXPECT_EQ(measured, -1);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    // The error code outlives this call, so it is cleared again before the record is closed and
    // other tests run.
    UtilClearError();
    BackRecClose(task, 0);
}

TEST(TodoStatus, DatesMatchByDayAndTheTodayMarkerReadsAsTodayWhenAsked) {
    TesFixedClock clock(kTodoNow);
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    BackRecord task = book.AddTask(book.First(), "t", TesTodayMarker(), At(2025, 6, 11, 9), 1);
    const TesDateTime today = kTodoNow;
    const TesDateTime tomorrow = TesDay(2025, 6, 12);
    // The last argument decides how the today marker is read: with TRUE it matches today, with
    // FALSE it matches no real date, not even today's.
    EXPECT_EQ(TodoGetDateOrToday(task, &today, TODO_FIELD_START, TRUE), 1);
    EXPECT_EQ(TodoGetDateOrToday(task, &today, TODO_FIELD_START, FALSE), 0);
    EXPECT_EQ(TodoGetDateOrToday(task, &today, TODO_FIELD_DUE, FALSE), 1) << "the hour does not count";
    EXPECT_EQ(TodoGetDateOrToday(task, &tomorrow, TODO_FIELD_DUE, FALSE), 0);
    BackRecClose(task, 0);
}

TEST(TodoStatus, TextIsCutAtItsFirstLineBreak) {
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {{"one\r\ntwo", "one"}, {"one\ntwo", "one"}, {"one\rtwo", "one"}, {"one", "one"}, {"\n", ""}};
    for (const Row& row : rows) {
        char text[32];
        // The cut is made in place, so the text is copied from its literal into a writable buffer
        // first.
        strcpy(text, row.in);
        TodoCutAtLineBreak(text);
        EXPECT_STREQ(text, row.out) << row.in;
    }
}

TEST(TodoStatus, KeysCompareByTheirViewByField) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    BackRecord a = book.AddTask(todo, "a", TesDay(2025, 6, 1), TesDay(2025, 6, 2), 1, 0);
    BackRecord b = book.AddTask(todo, "b", TesDay(2025, 6, 1), At(2025, 6, 2, 9), 1, 2);
    struct Row {
        int viewBy;
        BOOL same;
    };
    // The tasks differ in priority (0 and 2) and in the hour of the due date. Field 8 therefore
    // gives different keys although both are due on 2 June: the hour counts here, unlike when
    // dates are matched by day. Field 9, which cannot be measured, counts as the same.
    const Row rows[] = {{20, TRUE}, {18, FALSE}, {7, TRUE}, {8, FALSE}, {19, TRUE}, {9, TRUE}};
    for (const Row& row : rows) EXPECT_EQ(TodoSameKey(a, 0, b, 0, row.viewBy), row.same) << row.viewBy;
    BackRecClose(a, 0);
    BackRecClose(b, 0);
}
