// The running program with a new book: a task changed in its dialog comes back with Ctrl+Z
// and the change returns with Ctrl+Y, as the book file holds it, again and again.
#include <gtest/gtest.h>

#include <string>

#include "app_data.h"
#include "app_res.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "message_boxes.h"
#include "bookfile/command_line_book.h"
#include "sections/todo/dialog/task_dialog_private.h"
#include "sections/todo/dialog/todo_dialog_res.h"
#include "sections/todo/todo.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "test_dates.h"
#include "todo_in_program.h"
#include "tsutil.h"

namespace {

// Every message waiting, through the program's own loop step (its accelerators included).
void Pump(HWND book) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) AppDispatchMessage(book, &msg);
}

// The subjects the book file holds, in write order.
std::vector<std::string> StoredSubjects(SectionInstance* todo) {
    std::vector<std::string> out;
    for (long pos = 1;; ++pos) {
        BackRecord task = BackRecOpenAt(todo->sectionTable, 0, pos);
        if (task <= 0) break;
        const char* text = BackFieldGetText(task, TODO_FIELD_SUBJECT, 0);
        out.push_back(text ? text : "");
        BackRecClose(task, 0);
    }
    UtilClearError();
    return out;
}

class TodoUndoInProgram : public testing::Test {
protected:
    void TearDown() override {
        while (TodoTaskDialogState* s = *TodoTaskDialogs()) DestroyWindow(s->window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }

    // Opens the task as a double click on its row asks the sections to: locked, then the
    // open-entry message. (A double click posted to the window does not open a task row.)
    void OpenTask(SectionInstance* todo, BackRecord task) {
        ASSERT_TRUE(BookLockEntry(m_window, task, nullptr));
        SectionOpenEntryRequest request = {};
        request.section = todo;
        request.entry = (uintptr_t)task;
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL)
            << UtilGetErrorCode();
        Pump(m_window);
    }

    // A key pressed with Ctrl held, through the program's loop.
    void CtrlKey(char key) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        PostMessageA(m_window, WM_KEYDOWN, (WPARAM)key, 1);
        PostMessageA(m_window, WM_KEYUP, (WPARAM)key, 0xC0000001);
        Pump(m_window);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }

    HWND m_window = nullptr;
    AppData* m_app = nullptr;
};

}  // namespace

TEST_F(TodoUndoInProgram, CtrlZTakesBackAChangeMadeInTheTaskDialogAndCtrlYBringsItBack) {
    TesFixedClock clock(TesAt(2025, 6, 18, 10));
    TesDateTime today{};
    UtilSetToday(&today);
    TesTempDir dir;
    std::string path = dir.File("Tasks.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;
    SectionInstance* todo = FindTodo(m_app);
    ASSERT_TRUE(todo);

    // One task in the book.
    {
        BackTable table = todo->sectionTable;
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord made = BackRecCreate(table);
        ASSERT_GT(made, 0);
        const int32_t status = 0, priority = 3;
        EXPECT_TRUE(BackFieldSetText(made, TODO_FIELD_SUBJECT, 0, "water plants", -1));
        EXPECT_TRUE(BackFieldSet(made, TODO_FIELD_START, &today, 1));
        EXPECT_TRUE(BackFieldSet(made, TODO_FIELD_DUE, &today, 1));
        EXPECT_TRUE(BackFieldSet(made, TODO_FIELD_COMPLETION, &today, 1));
        EXPECT_TRUE(BackFieldSet(made, TODO_FIELD_STATUS, &status, 1));
        EXPECT_TRUE(BackFieldSet(made, TODO_FIELD_PRIORITY, &priority, 1));
        EXPECT_TRUE(BackRecWrite(made, 1));
        BackRecClose(made, 0);
        EXPECT_TRUE(BackTableEndWrite(table, 1));
    }
    // Its pages are made anew, as after an import: from the front cover to the first page.
    ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1)) << UtilGetErrorCode();
    TodoState* state = TodoGetState(todo);
    ASSERT_TRUE(state);
    ASSERT_TRUE(TodoApplyIndexDeferral(todo, state));
    TodoFreePageTable(state);
    TodoFreeRowHeights(state);
    todo->pageCount = -1;
    ASSERT_TRUE(BookTurnTo(m_window, 4104, todo, 0, 1)) << UtilGetErrorCode();
    Pump(m_window);
    ASSERT_EQ(StoredSubjects(todo), std::vector<std::string>({"water plants"}));

    // Changed in its dialog.
    BackRecord task = BackRecOpenAt(todo->sectionTable, 0, 1);
    ASSERT_GT(task, 0);
    ASSERT_TRUE(PumpFindObjectByEntry(m_window, (uintptr_t)task, 0, 0)) << "the task shows on the page";
    OpenTask(todo, task);
    BackRecClose(task, 0);
    TodoTaskDialogState* dialog = *TodoTaskDialogs();
    ASSERT_TRUE(dialog) << "the task's dialog is open";
    SetDlgItemTextA(dialog->window, IDC_TASK_TEXT, "water the plants");
    SendMessageA(dialog->window, WM_COMMAND, IDOK, 0);
    Pump(m_window);
    ASSERT_EQ(StoredSubjects(todo), std::vector<std::string>({"water the plants"}));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CtrlKey('Z');
        EXPECT_EQ(StoredSubjects(todo), std::vector<std::string>({"water plants"})) << "Undo";
        CtrlKey('Y');
        EXPECT_EQ(StoredSubjects(todo), std::vector<std::string>({"water the plants"})) << "Redo";
    }

    // What the book file holds after it is closed and opened again.
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0) << UtilGetErrorCode();
    Pump(m_window);
    todo = FindTodo(m_app);
    ASSERT_TRUE(todo);
    EXPECT_EQ(StoredSubjects(todo), std::vector<std::string>({"water the plants"}));
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}
