// The book's quick commands on a real window: first and last page of the section on show,
// fold and unfold only from the page mode they change, a new entry in a section by kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_res.h"
#include "book_handlers.h"
#include "spread_fixture.h"
#include "util_error.h"

namespace {

// Calls the handler directly, so a test sees its return value. The id goes in wParam and in the
// fourth caller word.
int RunViewCommand(HWND window, UINT id) {
    PumpMsg msg = PumpMsg();
    msg.window = window;
    msg.message = WM_COMMAND;
    msg.wParam = id;
    uintptr_t data[PUMP_CALLER_WORDS] = {0, 0, 0, id, 0};
    return BookViewCommand(&msg, data);
}

// Counts through the address in the first caller word. PUMP_HANDLED, from the front of the list,
// ends the command here, so the page mode stays as the test set it.
int CountCall(PumpMsg*, uintptr_t* data) {
    ++*(int*)data[0];
    return PUMP_HANDLED;
}

TEST(ViewCommands, FirstAndLastPageStayInTheSectionOnShow) {
    TesSpreadBook book({{"A", 6}, {"B", 2}});
    book.LayOut();
    HWND window = book.Hwnd();
    // Pages count from 0 and odd ones lie on the left, so page 2 comes up as "A 1 | A 2".
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);
    ASSERT_EQ(book.Spread(), "A 1 | A 2");
    EXPECT_NE(RunViewCommand(window, 11041), PUMP_FAIL);
    // The last of six pages is number 5, a left page, so the divider leaf of B shows beside it
    // without the command having left section A.
    EXPECT_EQ(book.Spread(), "A 5 | leaf:B 0");
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 4, 1), 1);
    EXPECT_NE(RunViewCommand(window, 11040), PUMP_FAIL);
    // Page 0 lies on the right, opposite the back of A's own divider leaf.
    EXPECT_EQ(book.Spread(), "leaf:A 1 | A 0");
}

TEST(ViewCommands, FoldAndUnfoldActOnlyFromTheModeTheyChange) {
    struct Row {
        int pageMode;
        UINT id;
        int folds;     // fold commands sent
    };
    // Fold and unfold both go out as CMD_VIEW_FOLD, so sending it from the wrong mode would do the
    // opposite. Modes 1 and 2 both count as folded.
    const Row rows[] = {
        {0, 11071, 0},   // unfold with both pages on show: nothing
        {0, 11072, 1},
        {1, 11071, 1},
        {1, 11072, 0},   // fold while folded: nothing
        {2, 11071, 1},
    };
    TesSpreadBook book({{"A", 2}});
    HWND window = book.Hwnd();
    int folds = 0;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&folds};
    ASSERT_TRUE(PumpAddCommandEvent(window, CMD_VIEW_FOLD, PUMP_FRONT, words, CountCall, nullptr));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.pageMode) + " " + std::to_string(row.id));
        // The caller words hold the address of this counter, so it is reset in place for the next
        // row.
        folds = 0;
        book.Data()->PageMode = row.pageMode;
        EXPECT_NE(RunViewCommand(window, row.id), PUMP_FAIL);
        EXPECT_EQ(folds, row.folds);
    }
}

TEST(ViewCommands, NewEntryByKindAsksTheSectionOfThatKindUnlessTheChangeIsRefused) {
    TesSpreadBook book({{"A", 2}});
    book.LayOut();
    HWND window = book.Hwnd();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 0, 1), 1);
    // The fake kind is 768: command 11021.
    book.Kind().ClearCalls();
    // The calls were cleared just before, so those made while laying out and turning pages do not
    // count.
    EXPECT_NE(RunViewCommand(window, 11021), PUMP_FAIL);
    EXPECT_EQ(book.Kind().CountFor(PUMP_MSG_OPEN_ENTRY, TesSpreadBook::kKind), 1u) << "the section of kind 768";
    book.Kind().ClearCalls();
    EXPECT_NE(RunViewCommand(window, 11020), PUMP_FAIL) << "no section of kind 256";
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_OPEN_ENTRY), 0u);
    // PUMP_HANDLED as the answer to the change question means that the section has dealt with it,
    // so no entry is opened, and the command still does not fail.
    book.Kind().SetAnswer(PUMP_MSG_PREPARE_CHANGE, PUMP_HANDLED);
    EXPECT_NE(RunViewCommand(window, 11021), PUMP_FAIL);
    EXPECT_EQ(book.Kind().Count(PUMP_MSG_OPEN_ENTRY), 0u) << "a section that ended the change as done";
}

// An icon bar control that answers 1059 with the program the test sets.
const char* g_setupProgram = nullptr;
LRESULT CALLBACK IconBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 1059) return (LRESULT)g_setupProgram;
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(ViewCommands, IconBarSetUpRunsTheProgramTheBarNamesAndFailsWhenItCannotStart) {
    TesSpreadBook book({{"A", 2}});
    WNDCLASSA wc = {};
    wc.lpfnWndProc = IconBarProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TesIconBarDouble";
    RegisterClassA(&wc);
    HWND bar = CreateWindowA("TesIconBarDouble", "", WS_CHILD, 0, 0, 10, 10, book.Hwnd(), nullptr, wc.hInstance, nullptr);
    ASSERT_NE(bar, nullptr);
    book.Data()->IconBarWindow = bar;
    PumpMsg msg = PumpMsg();
    msg.window = book.Hwnd();
    g_setupProgram = nullptr;
    // A null answer from the bar is an ordinary case and leaves no program to start.
    EXPECT_EQ(BookIconBarConfigure(&msg, nullptr), PUMP_CONTINUE) << "no set-up program: nothing to run";
    g_setupProgram = "Z:\\no\\such\\folder\\setup.exe";
    EXPECT_EQ(BookIconBarConfigure(&msg, nullptr), PUMP_FAIL);
    ASSERT_NE(UtilGetError(), nullptr);
    EXPECT_EQ(UtilGetError()->m_code, 38) << "the program that cannot start is reported";
    UtilClearError();
    // Cleared before the bar is destroyed, so the book does not keep a dead window handle during
    // its own teardown.
    book.Data()->IconBarWindow = nullptr;
    DestroyWindow(bar);
}

} // namespace
