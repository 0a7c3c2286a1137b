// A task's life in the running program: added in the dialog, completed, opened again as not
// completed, and still the same after File Close and opening its book from the command line.
#include "task_program.h"

#include <string.h>

#include "app/framework/pump_msgs.h"
#include "render/command_line_book.h"
#include "render/render_handlers.h"
#include "startup.h"

namespace {

class TaskInProgram : public TesTaskProgram {
protected:
    BackRecord OnlyTask() {
        std::vector<BackRecord> tasks = Tasks();
        EXPECT_EQ(tasks.size(), 1u);
        for (size_t i = 1; i < tasks.size(); ++i) BackRecClose(tasks[i], 0);
        return tasks.empty() ? 0 : tasks[0];
    }
};

}  // namespace

TEST_F(TaskInProgram, ATaskKeepsItsTextDatesAndStatusThroughCompletingReopeningCloseAndOpen) {
    TesDateTime start = TesTaskDay(2025, 6, 17), due = TesTaskDay(2025, 6, 21);
    BackRecord task = StoreTask("Renew the passport", &start, &due);
    ASSERT_GT(task, 0);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);

    // Completed.
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    Choose(s, IDC_TASK_COMPLETED);
    Click(s, IDOK);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_COMPLETED);
    EXPECT_EQ(Date(task, TODO_FIELD_COMPLETION).day, 18) << "completed today";

    // Open again: the status comes from the dates, the completion date floats again.
    s = Open(task);
    ASSERT_TRUE(s);
    EXPECT_TRUE(IsChecked(s, IDC_TASK_COMPLETED));
    Choose(s, IDC_TASK_COMPLETED);
    Click(s, IDOK);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);
    TesDateTime today{}, completion = Date(task, TODO_FIELD_COMPLETION);
    UtilSetToday(&today);
    EXPECT_EQ(memcmp(&completion, &today, sizeof today), 0) << "an open task's completion is the today marker";
    BackRecClose(task, 0);

    // File Close, then the book from the command line.
    ASSERT_EQ(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(App()->BookFile, 0);
    PumpMsg reopen = {};
    reopen.window = Hwnd();
    reopen.message = PUMP_MSG_OPEN_COMMAND_LINE;
    std::string line = "-nosplash \"" + m_path + "\"";
    reopen.lParam = (LPARAM)line.c_str();
    ASSERT_NE(AppOpenCommandLineFile(&reopen, nullptr), 0);
    TesTaskPump();
    ASSERT_TRUE(Todo());
    task = OnlyTask();
    ASSERT_GT(task, 0);
    const char* text = BackFieldGetText(task, TODO_FIELD_SUBJECT, 0);
    EXPECT_STREQ(text ? text : "", "Renew the passport");
    EXPECT_EQ(Date(task, TODO_FIELD_START).day, 17);
    EXPECT_EQ(Date(task, TODO_FIELD_DUE).day, 21);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);

    // And in the dialog once more.
    s = Open(task);
    ASSERT_TRUE(s);
    EXPECT_EQ(Text(s->window, IDC_TASK_TEXT), "Renew the passport");
    EXPECT_TRUE(IsChecked(s, IDC_TASK_DATES));
    EXPECT_FALSE(IsChecked(s, IDC_TASK_COMPLETED));
    TesDateTime shown{};
    ASSERT_TRUE(TodoTaskReadDate(s->dueField, &shown));
    EXPECT_EQ(shown.day, 21);
    Click(s, IDCANCEL);
    BackRecClose(task, 0);
    EXPECT_EQ(m_boxes->Count(), 0u);
}
