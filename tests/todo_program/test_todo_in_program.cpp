// The running program with a new book: its To Do section keeps a view-by choice through File
// Close and a command-line open, and opening the book days later brings the stored status
// of its current and planned tasks up to date.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "clock.h"
#include "message_boxes.h"
#include "bookfile/command_line_book.h"
#include "render/settings.h"
#include "sections/todo/todo.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "test_dates.h"
#include "todo_in_program.h"
#include "tsutil.h"

namespace {

// Creates, fills and writes one task inside a single table write, then closes its record, so no
// handle of it is left open when the test closes the book.
void AddTask(SectionInstance* todo, const char* text, const TesDateTime& start, const TesDateTime& due, int32_t status) {
    BackTable table = todo->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord task = BackRecCreate(table);
    ASSERT_GT(task, 0);
    // Unfinished tasks carry the today marker as their completion, not an empty date.
    TesDateTime open{};
    UtilSetToday(&open);
    const int32_t priority = 3;
    EXPECT_TRUE(BackFieldSetText(task, TODO_FIELD_SUBJECT, 0, text, -1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_START, &start, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_DUE, &due, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_COMPLETION, &open, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_STATUS, &status, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_PRIORITY, &priority, 1));
    EXPECT_TRUE(BackRecWrite(task, 1));
    BackRecClose(task, 0);
    EXPECT_TRUE(BackTableEndWrite(table, 1));
}

// Reads the stored statuses back, keyed by subject, so subjects must differ or the later one
// replaces the earlier. A record without a status gives -1.
std::map<std::string, int> Statuses(SectionInstance* todo) {
    std::map<std::string, int> out;
    BackTable table = todo->sectionTable;
    // The status index may be deferred, so it is brought up before its entries are counted.
    BackIndexEnsure(table, TODO_FIELD_STATUS);
    const long count = BackIndexGetCount(table, TODO_FIELD_STATUS);
    // Index positions start at 1 and run up to and including the count.
    for (long pos = 1; pos <= count; ++pos) {
        BackRecord task = BackRecOpenAt(table, TODO_FIELD_STATUS, pos);
        if (task <= 0) continue;
        const char* text = BackFieldGetText(task, TODO_FIELD_SUBJECT, 0);
        const void* status = BackFieldGet(task, TODO_FIELD_STATUS, nullptr);
        out[text ? text : ""] = status ? *(const int32_t*)status : -1;
        BackRecClose(task, 0);
    }
    return out;
}

class TodoInProgram : public testing::Test {
protected:
    void TearDown() override {
        // A failed ASSERT leaves the test before its own AppShutdown, so a window may still be
        // open here.
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
};

}  // namespace

// Tasks are written on Wednesday the 18th, the view is changed, the book is closed, and it is
// opened again on Saturday the 21st. What is checked afterwards comes from the file and from the
// refresh done on opening.
TEST_F(TodoInProgram, TheViewByChoiceAndRefreshedStatusesHoldThroughCloseAndOpen) {
    TesFixedClock clock(TesAt(2025, 6, 18, 10));  // a Wednesday
    TesTempDir dir;
    std::string path = dir.File("Tasks.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    StartProgramWithNewBook(path, &window, &app);
    // An ASSERT inside the helper returns only from the helper, so the failure has to be tested
    // here as well.
    ASSERT_FALSE(HasFatalFailure());
    // A new book opens on today's Calendar page, whose view commands would take 3050 below:
    // the test starts from the front cover (turn 25094).
    ASSERT_TRUE(BookTurnTo(window, 25094, nullptr, 0, 1));
    PumpPendingMessages();

    SectionInstance* todo = FindTodo(app);
    ASSERT_TRUE(todo) << "a new book has a To Do section";
    TodoState* state = TodoGetState(todo);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->options.viewBy, 20);
    {
        // The show-through dialog lists the section by its divider leaf.
        HWND list = CreateWindowA("LISTBOX", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        // The list box is never shown; it only receives the items that the handlers add.
        ASSERT_TRUE(list);
        ShowThruListRequest ask{list, 256, nullptr};
        PumpRaiseEventEvent(window, PUMP_MSG_LIST_SHOW_THRU, 0, (LPARAM)&ask, nullptr, nullptr);
        SectionInstance* head = nullptr;
        for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
            auto* item = (SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0);
            // Only items with a nonzero leafWord have ownerData read as leaf data, whose section
            // pointer leads back to the section it divides.
            auto* leaf = item && item->leafWord ? (const SectionLeafData*)item->ownerData : nullptr;
            if (leaf && leaf->section == todo) head = item;
        }
        EXPECT_TRUE(head) << "the To Do's leaf is listed";
        DestroyWindow(list);
    }
    // Stored as 2 (planned). By Saturday the 21st its start on the 20th has passed and its due
    // date, the 25th, has not, so it must become 1 (current).
    AddTask(todo, "starts Friday", TesAt(2025, 6, 20), TesAt(2025, 6, 25), 2);
    // Stored as 1. Its due time, Friday at 17:00, is past by Saturday 9:00, so it must become 0
    // (overdue).
    AddTask(todo, "due Friday", TesAt(2025, 6, 16), TesAt(2025, 6, 20, 17), 1);
    AddTask(todo, "next month", TesAt(2025, 7, 1), TesAt(2025, 7, 2), 2);
    // Stored as 0 although it is not due until 30 June. Recomputing it from its dates would give
    // 1, so finding 0 after the open shows that the refresh leaves overdue tasks alone.
    AddTask(todo, "late already", TesAt(2025, 6, 1), TesAt(2025, 6, 30), 0);

    // View by priority, as the view-by button's menu item does it.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)todo};
    PumpHandler* node = PumpAddCommandEvent(window, 3050, PUMP_APPEND, words, TodoSetViewBy, nullptr);
    ASSERT_TRUE(node);
    SendMessageA(window, WM_COMMAND, 3050, 0);
    PumpPendingMessages();
    // The handler was added for this one command, and its words point at a section of the book
    // about to be closed.
    PumpRemoveCommandEvent(window, 3050, node);
    EXPECT_EQ(state->options.viewBy, 18);

    // File Close; the book is opened from the command line on Saturday.
    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(app->BookFile, 0);
    // The date moves while no book is open, so the refresh on opening already sees Saturday.
    clock.Set(TesAt(2025, 6, 21, 9));
    ASSERT_NE(OpenBookFromCommandLine(window, path), 0) << UtilGetErrorCode();
    PumpPendingMessages();

    // Section and state are looked up again, because the earlier pointers belong to the closed
    // book.
    todo = FindTodo(app);
    ASSERT_TRUE(todo);
    state = TodoGetState(todo);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->options.viewBy, 18) << "the choice was stored";
    // The view-by number is also the number of the index the pages use: 18 is now kept up, while
    // 20, the view a new book starts with, is deferred.
    EXPECT_EQ(BackIndexIsDeferred(todo->sectionTable, 18), 0);
    EXPECT_EQ(BackIndexIsDeferred(todo->sectionTable, 20), 1);
    std::map<std::string, int> statuses = Statuses(todo);
    EXPECT_EQ(statuses["starts Friday"], 1);
    EXPECT_EQ(statuses["due Friday"], 0);
    EXPECT_EQ(statuses["next month"], 2);
    EXPECT_EQ(statuses["late already"], 0) << "an overdue task keeps its status until it is saved";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    // Shutdown comes while the clock, the temporary folder and the message box script still exist;
    // they are destroyed when the test body ends.
    AppShutdown(GetModuleHandleA(nullptr), window);
}
