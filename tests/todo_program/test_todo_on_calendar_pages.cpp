// The running program with its new book, whose To Do shows through its Calendar: the days of
// day and week pages list the tasks that belong to them, in the task's status colour on
// screen. Today is Wednesday 18 June 2025.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "pages_fixture.h"
#include "sections/todo/todo.h"
#include "sections/todo/todo_tasks.h"
#include "todo_in_program.h"

namespace {

class TodoOnCalendarPages : public CalendarOnScreen {
protected:
    void SetUp() override {
        CalendarOnScreen::SetUp();
        if (HasFatalFailure()) return;
        m_todo = FindTodo(m_app);
        ASSERT_TRUE(m_todo) << "the new book has a To Do section";
        const TesDateTime today = TesAt(2025, 6, 18, 0, 0);
        TesDateTime open{};
        UtilSetToday(&open);
        AddTask("Overdue", TesAt(2025, 6, 2, 0, 0), TesAt(2025, 6, 10, 0, 0), 0, open);
        AddTask("Current", TesAt(2025, 6, 16, 0, 0), TesAt(2025, 6, 27, 0, 0), 1, open);
        AddTask("Starts Friday", TesAt(2025, 6, 20, 0, 0), TesAt(2025, 6, 25, 0, 0), 2, open);
        AddTask("Done on Tuesday", TesAt(2025, 6, 20, 0, 0), TesAt(2025, 6, 21, 0, 0), 4, TesAt(2025, 6, 17, 0, 0));
        (void)today;
    }
    void AddTask(const char* text, const TesDateTime& start, const TesDateTime& due, int32_t status,
                 const TesDateTime& completion) {
        BackTable table = m_todo->sectionTable;
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord task = BackRecCreate(table);
        ASSERT_GT(task, 0);
        const int32_t priority = 3;
        EXPECT_TRUE(BackFieldSetText(task, TODO_FIELD_SUBJECT, 0, text, -1));
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_START, &start, 1));
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_DUE, &due, 1));
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_COMPLETION, &completion, 1));
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_STATUS, &status, 1));
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_PRIORITY, &priority, 1));
        EXPECT_TRUE(BackRecWrite(task, 1)) << UtilGetErrorCode();
        BackRecClose(task, 0);
        EXPECT_TRUE(BackTableEndWrite(table, 1));
    }
    // The task rows of a day object, top to bottom.
    std::vector<PumpObject*> TaskRows(PumpObject* day) const {
        std::vector<PumpObject*> out;
        for (PumpObject* row : Rows(day))
            if (BackRecGetTable((BackRecord)row->attributes->entry) == m_todo->sectionTable) out.push_back(row);
        return out;
    }
    std::vector<std::string> TaskSubjects(PumpObject* day) const {
        std::vector<std::string> out;
        for (PumpObject* row : TaskRows(day)) out.push_back(Subject(row));
        return out;
    }

    // The day object of a June date on either page.
    PumpObject* DayShowing(int date) {
        for (int side = 0; side < 2; ++side)
            for (UINT n = 0; n < 8; ++n) {
                PumpObject* day = DayOf(side, CAL_ID_DAY + n);
                PumpObject* header = day ? Find(day, CalDayHeader, CAL_ID_DAY) : nullptr;
                TesDateTime shown{};
                if (header && CalGetViewDate(m_window, header, &shown) && shown.month == 6 && shown.day == date) return day;
            }
        return nullptr;
    }

    SectionInstance* m_todo = nullptr;
};

typedef std::vector<std::string> Names;

// A week page: today holds the open overdue and current tasks, Friday the task starting
// then, Tuesday the task completed then (the section shows completed tasks), the other days
// none; the band of a day page's time grid reads the same.
TEST_F(TodoOnCalendarPages, EachDayOfAWeekOrDayPageListsItsTasks) {
    const std::map<int, Names> kWeek = {
        {16, {}}, {17, {"Done on Tuesday"}}, {18, {"Overdue", "Current"}}, {19, {}},
        {20, {"Starts Friday"}}, {21, {}}, {22, {}},
    };
    Show(CAL_VIEW_WEEK_PAGE, TesAt(2025, 6, 18, 0, 0));
    for (const auto& day : kWeek) {
        PumpObject* object = DayShowing(day.first);
        ASSERT_TRUE(object) << day.first;
        EXPECT_EQ(TaskSubjects(object), day.second) << "week page, " << day.first << " June";
    }
    for (int date : {17, 18, 20}) {
        Show(CAL_VIEW_DAY_PAGE, TesAt(2025, 6, date, 0, 0));
        // The day's time grid: its band above the hours holds the tasks.
        const int side = m_state->leftDate.day == date ? 0 : 1;
        ASSERT_EQ((side ? m_state->rightDate : m_state->leftDate).day, date);
        EXPECT_EQ(TaskSubjects(Area(side)), kWeek.at(date)) << "day page, " << date << " June";
    }
}

// A task written while the Calendar does not show the To Do through shows once it does again:
// the lists kept by day go with the Calendar's pages whether or not they showed the tasks.
TEST_F(TodoOnCalendarPages, TasksWrittenWhileNotShownThroughShowWhenTheyAreShownAgain) {
    auto headOf = [](SectionInstance* s) {
        while (s && !s->leafWord) s = s->prev;
        return s;
    };
    SectionInstance* calendarHead = headOf(m_calendar);
    SectionInstance* todoHead = headOf(m_todo);
    ASSERT_TRUE(calendarHead && todoHead);
    ASSERT_TRUE(ShowThruWriteRow(m_window, calendarHead, todoHead->storedId, 1)) << UtilGetErrorCode();
    Show(CAL_VIEW_WEEK_PAGE, TesAt(2025, 6, 18, 0, 0));
    ASSERT_TRUE(DayShowing(19));
    ASSERT_EQ(TaskSubjects(DayShowing(19)), Names{});

    ASSERT_TRUE(ShowThruWriteRow(m_window, calendarHead, nullptr, 0)) << UtilGetErrorCode();
    Show(CAL_VIEW_WEEK_PAGE, TesAt(2025, 6, 18, 0, 0));
    ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1)) << UtilGetErrorCode();
    TesDateTime open{};
    UtilSetToday(&open);
    AddTask("Written while hidden", TesAt(2025, 6, 19, 0, 0), TesAt(2025, 6, 19, 0, 0), 2, open);

    ASSERT_TRUE(ShowThruWriteRow(m_window, calendarHead, todoHead->storedId, 1)) << UtilGetErrorCode();
    Show(CAL_VIEW_WEEK_PAGE, TesAt(2025, 6, 18, 0, 0));
    ASSERT_TRUE(DayShowing(19));
    EXPECT_EQ(TaskSubjects(DayShowing(19)), Names{"Written while hidden"});
}

// A week on a time grid holds the week's tasks in its day bands, a month in its day cells,
// each task once, laid out as the asker's mode says.
TEST_F(TodoOnCalendarPages, AWeekTimeGridAndAMonthHoldTheirTasksOnce) {
    const struct {
        int format;
        int mode;
        const char* why;
    } kCases[] = {{CAL_VIEW_WEEK_GRID, 16, "week time grid"}, {CAL_VIEW_MONTH, 1024, "month"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        Show(c.format, TesAt(2025, 6, 18, 0, 0));
        Names shown;
        for (int side : {0, 1})
            for (PumpObject* row : TaskRows(Area(side))) {
                shown.push_back(Subject(row));
                EXPECT_EQ(row->attributes->kindWord, (uintptr_t)TodoShowThruLayout(c.mode, m_state->options.showThru[1]));
            }
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (Names{"Current", "Done on Tuesday", "Overdue", "Starts Friday"}));
    }
}

// The overdue task's text is drawn in the section's overdue colour (red), the current one's
// in its current colour (green), on the window's real pixels.
TEST_F(TodoOnCalendarPages, TodaysTasksAreDrawnInTheirStatusColours) {
    Show(CAL_VIEW_WEEK_PAGE, TesAt(2025, 6, 18, 0, 0));
    PumpObject* today = DayShowing(18);
    ASSERT_TRUE(today);
    const std::vector<PumpObject*> rows = TaskRows(today);
    ASSERT_EQ(rows.size(), 2u);
    InvalidateRect(m_window, nullptr, TRUE);
    UpdateWindow(m_window);
    HDC dc = GetDC(m_window);
    auto count = [&](PumpObject* row, COLORREF colour) {
        const RECT& r = row->attributes->rect;
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (GetPixel(dc, x, y) == colour) ++n;
        return n;
    };
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 128, 0);
    EXPECT_GT(count(rows[0], red), 5) << "the overdue task in red";
    EXPECT_EQ(count(rows[0], green), 0);
    EXPECT_GT(count(rows[1], green), 5) << "the current task in green";
    EXPECT_EQ(count(rows[1], red), 0);
    ReleaseDC(m_window, dc);
}

}  // namespace
