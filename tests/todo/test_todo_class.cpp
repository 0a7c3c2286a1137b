// The To Do class on a real book window and real book: each To Do section gets its own state
// block with the stored or default options, a failed class start leaves no handler behind,
// a running pagination is stopped before the state goes, and the page count follows the
// window's size changes.
#include <gtest/gtest.h>

#include <string>

#include "bookfile/section_list.h"
#include "clock.h"
#include "framework_window.h"
#include "sections/sect_options.h"
#include "todo_fixture.h"

namespace {

// Loads real To Do sections, raises window messages at them and checks the state block and the
// page count that result. Options are read when a section loads, so tests of stored options write
// a record, free the instances and load again. The globals here number the handler registrations
// of a class start, so that a chosen one can be made to fail. Page count tests plant a value that
// an empty section would not count to, which tells a kept count from a fresh one.
int g_refuse = -1;
// One more than the number of the last registration asked about, so a value not above g_refuse
// means the start never got that far.
int g_asked = 0;
// Registrations are numbered from 0. Only the one equal to g_refuse is refused; -1 refuses none.
BOOL RefuseOne(int registration) {
    g_asked = registration + 1;
    return registration == g_refuse;
}

// Installs the refusing hook for one block and puts the former hook back on the way out. The
// globals are not put back, so an inner scope would change the number an outer one refuses.
struct FaultScope {
    TodoRegisterFaultProc old;
    explicit FaultScope(int refuse) : old(TodoSetRegisterFaultHook(RefuseOne)) {
        g_refuse = refuse;
        g_asked = 0;
    }
    ~FaultScope() { TodoSetRegisterFaultHook(old); }
};

// What a 6356 handler saw of the instance it was sent for.
struct StopWitness {
    SectionInstance* instance = nullptr;
    int stops = 0;
    // Overwritten at each stop, so it tells of the last one.
    bool stateWhenStopped = false;
};

// The first caller word carries the witness's address. Stops sent for other instances are not
// counted, and PUMP_CONTINUE is returned so that the witness only watches.
int RecordStop(PumpMsg* msg, uintptr_t* data) {
    auto* witness = (StopWitness*)data[0];
    if ((SectionInstance*)msg->lParam == witness->instance) {
        ++witness->stops;
        witness->stateWhenStopped = TodoGetState(witness->instance) != nullptr;
    }
    return PUMP_CONTINUE;
}

}  // namespace

TEST(TodoClass, ASectionWithoutAnOptionsRecordGetsTheDefaults) {
    TesFixedClock clock(kTodoNow);
    TesTodoBook book;
    book.AddTodo("Tasks");
    book.AddTodo("Errands");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    std::vector<SectionInstance*> todos = book.Todos();
    ASSERT_EQ(todos.size(), 2u);
    ASSERT_NE(todos[0]->sectionData, todos[1]->sectionData);
    for (SectionInstance* todo : todos) {
        const TodoState* state = TodoGetState(todo);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->owner, todo);
        EXPECT_EQ(state->options.viewBy, 20);
        EXPECT_EQ(state->options.display, 0x70000);
        EXPECT_EQ(state->options.options, 0x222);
        EXPECT_EQ(state->options.priorityAs, 0);
        // These are palette-relative colours: the high byte 02 marks the kind and the low byte is
        // red. The four are red, green, blue and black.
        EXPECT_EQ(state->options.overdueColour, 0x020000FFu);
        EXPECT_EQ(state->options.currentColour, 0x02008000u);
        EXPECT_EQ(state->options.plannedColour, 0x02FF0000u);
        EXPECT_EQ(state->options.completedColour, 0x02000000u);
        EXPECT_EQ(state->leftPage, -1);
        EXPECT_EQ(state->rightPage, -1);
        EXPECT_EQ(todo->pageCount, -1) << "not counted until the book asks";
    }
    EXPECT_EQ(book.Class()->type, TODO_SECTION_TYPE);
    EXPECT_STREQ(book.Class()->kindText, "Task");
}

TEST(TodoClass, StoredOptionsAreReadFieldByFieldAndOutOfRangeValuesReadTheirSafeValue) {
    struct Row {
        const char* what;
        std::vector<TesTodoBook::OptionValue> stored;
        int32_t viewBy, display, options;
        uint16_t priorityAs;
        COLORREF overdue;
    };
    // Each stored pair is a field number and its value. The line count sits in the low part of
    // Display: 0x203E8 is 0x20000 with 1000 lines and reads back as 0x20000, while 0x203E7, with
    // 999, is kept whole.
    const Row rows[] = {
        {"every field", {{4, 7}, {5, 0x10003}, {6, 0x401}, {7, 2}, {8, 0x02112233}, {9, 1}, {10, 2}, {11, 3}},
         7, 0x10003, 0x401, 2, 0x02112233},
        {"only ViewBy: the rest keep their defaults", {{4, 18}}, 18, 0x70000, 0x222, 0, 0x020000FF},
        {"PriorityAs 7 reads 0", {{7, 7}}, 20, 0x70000, 0x222, 0, 0x020000FF},
        {"PriorityAs -1 reads 0", {{7, -1}}, 20, 0x70000, 0x222, 0, 0x020000FF},
        {"ViewBy 5 reads 20", {{4, 5}}, 20, 0x70000, 0x222, 0, 0x020000FF},
        {"ViewBy 19 stays", {{4, 19}}, 19, 0x70000, 0x222, 0, 0x020000FF},
        {"1000 lines read 0", {{5, 0x203E8}}, 20, 0x20000, 0x222, 0, 0x020000FF},
        {"999 lines stay", {{5, 0x203E7}}, 20, 0x203E7, 0x222, 0, 0x020000FF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TesTodoBook book;
        book.AddTodo("Tasks");
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        book.WriteOptionsRecord(book.First(), row.stored);
        // The first load only provides a section to write the record for. The state under test
        // comes from the second load, which finds the record in the book.
        book.FreeInstances();
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        const TodoState* state = TodoGetState(book.First());
        ASSERT_TRUE(state);
        EXPECT_EQ(state->options.viewBy, row.viewBy);
        EXPECT_EQ(state->options.display, row.display);
        EXPECT_EQ(state->options.options, row.options);
        EXPECT_EQ(state->options.priorityAs, row.priorityAs);
        EXPECT_EQ(state->options.overdueColour, row.overdue);
    }
}

TEST(TodoClass, AnOptionsTableOfAnOlderBookWithoutSomeFieldsStillLoads) {
    TesTodoBook book;
    // The older table knows the key, ViewBy and Display only.
    {
        // The short table has to exist before the section first loads, so that the load meets it
        // instead of a book without an options table.
        ASSERT_TRUE(BackFileBeginWrite(book.File()));
        ASSERT_TRUE(BackTableCreate(book.File(), SECT_TODO_OPTIONS, TODO_OPTIONS_TYPE));
        BackTable table = BackTableOpen(book.File(), SECT_TODO_OPTIONS);
        ASSERT_GT(table, 0);
        // ViewBy and Display have the same field numbers, 4 and 5, as in the full table; the
        // fields from 6 upwards are missing.
        const BackFieldRow fields[] = {{3, "SectionID", 0x400e, 1}, {4, "ViewBy", 3, 1}, {5, "Display", 3, 1}};
        ASSERT_TRUE(BackDefineFields(table, fields, 3));
        BackTableClose(table, 0);
        ASSERT_TRUE(BackFileEndWrite(book.File(), 1));
    }
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    book.WriteOptionsRecord(book.First(), {{4, 8}, {5, 0x30001}});
    book.FreeInstances();
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    const TodoState* state = TodoGetState(book.First());
    ASSERT_TRUE(state) << "the section loads";
    EXPECT_EQ(state->options.viewBy, 8);
    EXPECT_EQ(state->options.display, 0x30001);
    EXPECT_EQ(state->options.options, 0x222) << "missing field: its default";
    EXPECT_EQ(state->options.priorityAs, 0);
    EXPECT_EQ(state->options.currentColour, 0x02008000u);
}

TEST(TodoClass, OnlyTheViewByIndexIsKeptCurrent) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    BackTable table = book.First()->sectionTable;
    const int fields[] = {3, 7, 8, 18, 19, 20};
    // The section has no options record, so ViewBy is the default 20 and the index on field 20 is
    // the one not deferred.
    for (int field : fields) EXPECT_EQ(BackIndexIsDeferred(table, field), field == 20 ? 0 : 1) << field;
}

TEST(TodoClass, AFailedRegistrationOfTheClassStartLeavesNoHandlerBehind) {
    int refused = 0;
    // Each round refuses one registration further on, with a new book and window, until a start
    // finishes without reaching the refused number. The limit of 100 only bounds the loop.
    for (int refuse = 0; refuse < 100; ++refuse) {
        TesTodoBook book(false);
        // The dump is taken before the class starts, so any handler left over from a half-done
        // start shows up as a difference.
        const std::string before = TesDumpHandlerTables(book.Hwnd());
        BOOL started;
        {
            FaultScope fault(refuse);
            started = TodoSectionStart(book.Hwnd(), book.Class());
            // With 13 registrations, numbered 0 to 12, g_asked ends at 13. Refusing number 12
            // still bites, as 13 is above 12; at 13 nothing was refused and the loop ends with 13
            // rounds counted.
            if (g_asked <= refuse) {
                EXPECT_TRUE(started) << "no registration was refused";
                break;
            }
        }
        ++refused;
        EXPECT_FALSE(started) << "registration " << refuse;
        EXPECT_EQ(TesDumpHandlerTables(book.Hwnd()), before) << "registration " << refuse;
        // The failed start leaves an error set, which must not carry over into the next round.
        UtilClearError();
    }
    EXPECT_GE(refused, 13) << "five messages, four base classes and four object handlers";
}

TEST(TodoClass, ClosingTheBookStopsThePaginationAndTheStateGoesOnlyAfterTheStop) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    StopWitness witness;
    witness.instance = todo;
    // The handler gets only these words, so the witness must outlive the binding.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&witness};
    PumpHandler* node =
        PumpAddEventEvent(book.Hwnd(), PUMP_MSG_PAGINATE_STOP, PUMP_APPEND, words, RecordStop, nullptr);
    ASSERT_TRUE(node);

    EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_FILE_CLOSING, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(witness.stops, 1) << "the file is about to close";
    EXPECT_TRUE(witness.stateWhenStopped);

    // Closing the file already caused one stop. Starting again from zero lets the second check
    // count only the stop that comes with freeing the section.
    witness.stops = 0;
    witness.stateWhenStopped = false;
    ASSERT_TRUE(SectFreeInstance(book.Hwnd(), todo)) << UtilGetErrorCode();
    EXPECT_EQ(witness.stops, 1) << "the section goes";
    EXPECT_TRUE(witness.stateWhenStopped) << "the stop came while the state was still there";
    // The witness is declared after the book and so is destroyed before it. A handler still bound
    // while the book is torn down would write through a dead pointer.
    PumpRemoveEventEvent(book.Hwnd(), PUMP_MSG_PAGINATE_STOP, node);
}

TEST(TodoClass, WithoutARightPageAreaAnEmptySectionCountsTwoPagesAndPostsThePagination) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    // Takes out whatever the load posted, so that the single message counted at the end comes from
    // the page count request.
    book.Window().TakePosted(PUMP_MSG_PAGINATE);
    // The test rests on this object being absent from the window, so that is checked first.
    ASSERT_EQ(PumpGetObjectFromID(book.Hwnd(), 0x80000223u), nullptr);
    todo->pageCount = -1;
    ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_PAGE_COUNT, 0, (LPARAM)todo, nullptr, nullptr), 0);
    EXPECT_EQ(todo->pageCount, 2);
    EXPECT_EQ(TodoGetState(todo)->paginatePending, 1);
    EXPECT_EQ(book.Window().TakePosted(PUMP_MSG_PAGINATE), 1);
}

TEST(TodoClass, MinimiseAndRestoreKeepThePageCountAndMaximiseFromMinimisedCountsAgain) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    TodoState* state = TodoGetState(todo);
    TesEventRecorder counts(book.Hwnd());
    counts.Listen(PUMP_MSG_PAGE_COUNT);
    // The size is 600 by 400 every time, so the outcome depends only on the size type and on
    // whether the window was minimised before.
    auto size = [&](WPARAM type) {
        return PumpRaiseEventEvent(book.Hwnd(), WM_SIZE, type, MAKELPARAM(600, 400), nullptr, nullptr);
    };
    // An empty section counts 2 pages, so an 8 that survives proves that no new count was made.
    todo->pageCount = 8;
    EXPECT_NE(size(SIZE_MINIMIZED), 0);
    EXPECT_EQ(state->minimised, 1);
    EXPECT_EQ(state->paginatePending, 1);
    state->paginatePending = 0;
    EXPECT_NE(size(SIZE_RESTORED), 0);
    EXPECT_EQ(state->minimised, 0);
    EXPECT_EQ(todo->pageCount, 8) << "restored to the same layout";
    EXPECT_EQ(state->reposition, 0);
    EXPECT_EQ(counts.Count(PUMP_MSG_PAGE_COUNT), 0u);

    EXPECT_NE(size(SIZE_MINIMIZED), 0);
    // Clears the queue after the second minimise, so the posts checked below belong to the
    // maximise.
    book.Window().TakePosted(PUMP_MSG_PAGINATE);
    EXPECT_NE(size(SIZE_MAXIMIZED), 0);
    // The pages shown again asked for the count afresh: an empty section's two pages.
    EXPECT_GE(counts.Count(PUMP_MSG_PAGE_COUNT), 1u);
    EXPECT_EQ(todo->pageCount, 2);
    EXPECT_EQ(state->reposition, 1);
    EXPECT_EQ(state->paginatePending, 1);
    EXPECT_GE(book.Window().TakePosted(PUMP_MSG_PAGINATE), 1);

    counts.Clear();
    todo->pageCount = 6;
    state->reposition = 0;
    // The same message kept the count of 8 earlier, when the window was minimised. Now it is not,
    // so the section counts again and 6 becomes 2.
    EXPECT_NE(size(SIZE_RESTORED), 0);
    EXPECT_GE(counts.Count(PUMP_MSG_PAGE_COUNT), 1u) << "a resize that was not a restore from minimised";
    EXPECT_EQ(todo->pageCount, 2);
    EXPECT_EQ(state->reposition, 1);
}

TEST(TodoClass, ARefreshWithFlagBitZeroForgetsThePageCountOfThatSectionOnly) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    book.AddTodo("Errands");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    std::vector<SectionInstance*> todos = book.Todos();
    todos[0]->pageCount = 4;
    todos[1]->pageCount = 6;
    // The flags travel in wParam: 2 has bit 0 clear and leaves the 4 alone, 1 has it set and
    // resets the count to -1, which means not counted. The section is named by lParam, so the
    // other one keeps its 6.
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_REFRESH_SECTION, 2, (LPARAM)todos[0], nullptr, nullptr);
    EXPECT_EQ(todos[0]->pageCount, 4) << "flag bit 0 clear";
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_REFRESH_SECTION, 1, (LPARAM)todos[0], nullptr, nullptr);
    EXPECT_EQ(todos[0]->pageCount, -1);
    EXPECT_EQ(todos[1]->pageCount, 6);
}

TEST(TodoClass, AResizeDropsThePageTableAndKeepsTheRowHeightsOnlyForOneLineTasks) {
    TesTodoBook book;
    book.AddTodo("Tasks");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* todo = book.First();
    TodoState* state = TodoGetState(todo);
    struct Row {
        int32_t lines;
        bool heightsKept;
    };
    // The line count takes the low part of Display. One line per task is the only case here in
    // which the row heights outlive the resize.
    const Row rows[] = {{1, true}, {0, false}, {3, false}};
    for (const Row& row : rows) {
        state->options.display = (int32_t)TODO_DISPLAY_START | row.lines;
        state->pageTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2096);
        state->pageTableSize = 3;
        state->rowHeights = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4096);
        ASSERT_TRUE(state->pageTable && state->rowHeights);
        // The block stays locked through its pointer, so dropping the heights has to clear both
        // the pointer and the handle, and the end of the round checks both.
        state->rowHeightsLocked = (TodoRowHeight*)GlobalLock(state->rowHeights);
        // Any count other than 0 would do: it shows whether the count was reset together with the
        // block.
        state->rowHeightCount = 341;
        ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480), nullptr, nullptr),
                  0);
        EXPECT_EQ(state->pageTable, nullptr) << row.lines;
        EXPECT_EQ(state->pageTableSize, 0) << row.lines;
        EXPECT_EQ(state->rowHeights != nullptr, row.heightsKept) << row.lines;
        EXPECT_EQ(state->rowHeightCount, row.heightsKept ? 341 : 0) << row.lines;
        // Kept heights are released here, since the next round overwrites the handle and the block
        // would be lost. In the other rounds the resize has already dropped them.
        if (row.heightsKept) {
            EXPECT_TRUE(TodoFreeRowHeights(state));
        }
        EXPECT_EQ(state->rowHeights, nullptr);
        EXPECT_EQ(state->rowHeightsLocked, nullptr);
    }
}
