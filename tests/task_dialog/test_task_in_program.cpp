// A task's life in the running program: added in the dialog, ticked and unticked on its page,
// opened again in the dialog, and still the same after File Close and opening its book from
// the command line.
#include "task_program.h"

#include <string.h>

#include "app/framework/pump_msgs.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "render/command_line_book.h"
#include "render/render_handlers.h"
#include "sections/todo/pages/todo_pages.h"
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
    // The section's first pages, built afresh; the completion boxes on them.
    std::vector<PumpObject*> ShowBoxes() {
        EXPECT_TRUE(BookTurnTo(Hwnd(), 4104, App()->FrontCover, 0, 1));
        Todo()->pageCount = -1;
        EXPECT_TRUE(BookTurnTo(Hwnd(), 4104, Todo(), 0, 1)) << UtilGetErrorCode();
        TesTaskPump();
        std::vector<PumpObject*> boxes;
        Collect(App()->LeftPageBody, &boxes);
        Collect(App()->RightPageBody, &boxes);
        return boxes;
    }
    static void Collect(PumpObject* under, std::vector<PumpObject*>* out) {
        for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
            if (PumpIsObjectRemoved(c)) continue;
            if (c->attributes->type == TODO_CLASS_COMPLETION_BOX) out->push_back(c);
            Collect(c, out);
        }
    }
    // A click on a task's completion box, as the page's button sends it.
    void Tick(PumpObject* box) {
        PumpMsg click = PumpMsg();
        click.window = Hwnd();
        click.message = PUMP_MSG_BUTTON_CLICK;
        EXPECT_EQ(TodoToggleCompletion(&click, box, box->attributes), PUMP_HANDLED) << UtilGetErrorCode();
        TesTaskPump();
    }
};

}  // namespace

TEST_F(TaskInProgram, ATaskAddedTickedAndUntickedOnItsPageKeepsTextDatesAndStatusThroughCloseAndOpen) {
    TesDateTime start = TesTaskDay(2025, 6, 17), due = TesTaskDay(2025, 6, 21);
    BackRecord task = StoreTask("Renew the passport", &start, &due);
    ASSERT_GT(task, 0);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);

    // Ticked on its page: completed today.
    std::vector<PumpObject*> boxes = ShowBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "the task's row is on the page";
    Tick(boxes[0]);
    BackRecRevert(task);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_COMPLETED);
    EXPECT_EQ(Date(task, TODO_FIELD_COMPLETION).day, 18) << "completed today";

    // Unticked: the status comes from the dates, the completion date floats again.
    boxes = ShowBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0]->attributes->flags & BOOK_OBJ_CHECKED);
    Tick(boxes[0]);
    BackRecRevert(task);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);
    TesDateTime today{}, completion = Date(task, TODO_FIELD_COMPLETION);
    UtilSetToday(&today);
    EXPECT_EQ(memcmp(&completion, &today, sizeof today), 0) << "an open task's completion is the today marker";

    // Opened in the dialog: as it was left.
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    EXPECT_FALSE(IsChecked(s, IDC_TASK_COMPLETED));
    EXPECT_EQ(Text(s->window, IDC_TASK_TEXT), "Renew the passport");
    Click(s, IDOK);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);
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
