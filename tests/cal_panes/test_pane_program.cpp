// The running program with a named book: a task ticked in the day page's To Do pane is
// completed in the book, and still is after File Close and opening the book again.
#include <gtest/gtest.h>

#include <string>

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "message_boxes.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/grid/grid_panes.h"
#include "sections/sect_options.h"
#include "sections/todo/pages/todo_pages.h"
#include "sections/todo/todo.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "test_dates.h"
#include "tsutil.h"

namespace {

// Searches depth first in child order: a child is tested before its own subtree, and that subtree
// before the next sibling. The starting object itself is not tested, and a null start gives null.
PumpObject* FindType(PumpObject* under, UINT type) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == type) return c;
        if (PumpObject* found = FindType(c, type)) return found;
    }
    return nullptr;
}

class PaneInProgram : public testing::Test {
protected:
    // Also runs after a failed ASSERT, which leaves the test body before its own AppShutdown, so a
    // book window still standing is destroyed here before the clean-up.
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
    // Takes the first match in list order and skips divider leaves, which can carry a section's
    // type too. Needs m_app to be set; null when no section matches.
    SectionInstance* OfType(DWORD type) const {
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == type && !s->leafWord) return s;
        return nullptr;
    }
    // The task with that subject as the book holds it now; -1 when it is not there.
    int StatusOf(const char* subject) {
        // Looked up on every call, so the answer also holds after the book was closed and opened
        // again, when earlier section pointers and table handles no longer count.
        SectionInstance* todo = OfType(CAL_PANE_TODO_TYPE);
        int count = 0, status = -1;
        BackRecord* all = todo ? BackRecFindRange(todo->sectionTable, 0, nullptr, nullptr, &count) : nullptr;
        for (int i = 0; all && i < count; ++i) {
            const char* text = (const char*)BackFieldGet(all[i], TODO_FIELD_SUBJECT, nullptr);
            const void* value = BackFieldGet(all[i], TODO_FIELD_STATUS, nullptr);
            // The status is copied out before the list is freed. Among tasks with equal subjects
            // the last one read wins.
            if (text && value && !strcmp(text, subject)) status = *(const int32_t*)value;
        }
        if (all) BackRecListFree(all);
        return status;
    }

    HWND m_window = nullptr;
    AppData* m_app = nullptr;
};

}  // namespace

TEST_F(PaneInProgram, ATaskTickedInThePaneStaysCompletedAfterTheBookIsOpenedAgain) {
    TesFixedClock clock(TesAt(2025, 6, 18, 10, 0));
    TesDateTime today = TesAt(2025, 6, 18);
    TesTempDir dir;
    const std::string path = dir.File("Panes.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    // An ASSERT failing inside the helper only returns from the helper, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    SectionInstance* calendar = OfType(CAL_SECTION_TYPE);
    SectionInstance* todo = OfType(CAL_PANE_TODO_TYPE);
    ASSERT_TRUE(calendar && todo);

    BackTable table = todo->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord task = BackRecCreate(table);
    ASSERT_GT(task, 0);
    TesDateTime open{}, due = TesAt(2025, 6, 20);
    UtilSetToday(&open);
    // Starts at 1, so the 4 expected after the click can only come from a change.
    const int32_t status = 1, priority = 3;
    EXPECT_TRUE(BackFieldSetText(task, TODO_FIELD_SUBJECT, 0, "Pay the rent", -1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_START, &today, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_DUE, &due, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_COMPLETION, &open, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_STATUS, &status, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_PRIORITY, &priority, 1));
    EXPECT_TRUE(BackRecWrite(task, 1)) << UtilGetErrorCode();
    BackRecClose(task, 0);
    ASSERT_TRUE(BackTableEndWrite(table, 1));

    // The day over two pages, kept as the calendar's view.
    CalendarState* state = CalGetState(calendar);
    // Set before the page count and the period index are worked out, so both are asked for with
    // the day spread in place.
    state->options.displayMode = CAL_VIEW_DAY_SPREAD;
    ASSERT_TRUE(SectSaveCalendarOptions(calendar, &state->options));
    ASSERT_TRUE(CalSetPageCount(calendar));
    int index = 0;
    ASSERT_TRUE(CalPeriodIndexOfDate(calendar, &today, &index));
    // The last argument follows the index's parity: index 7 gives 0, index 8 gives 1.
    ASSERT_TRUE(BookTurnTo(m_window, 4104, calendar, index, index % 2 != 0 ? 0 : 1)) << UtilGetErrorCode();
    PumpPendingMessages();

    CalPaneLayout* layout = CalFindPaneData(m_window);
    ASSERT_TRUE(layout && layout->todoPane);
    PumpObject* list = CalPaneListOf(layout->todoPane);
    PumpObject* rows[4];
    // Exactly one row is required, which also guarantees that rows[0] was filled; the array starts
    // uninitialised.
    ASSERT_EQ(CalPaneListRows(list, rows, 4), 1) << "the pane lists the day's task";
    PumpObject* box = FindType(rows[0], TODO_CLASS_COMPLETION_BOX);
    ASSERT_TRUE(box);
    // A click on the box, posted with the pointer there.
    const RECT r = box->attributes->rect;
    const POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The messages carry client coordinates while SetCursorPos takes screen ones, so a converted
    // copy is kept beside the original.
    POINT screen = at;
    ClientToScreen(m_window, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageA(m_window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    PumpPendingMessages();
    EXPECT_EQ(StatusOf("Pay the rent"), 4) << "ticked: completed";

    // The book must really be closed, with BookFile back at 0, or the later check would read the
    // book still open instead of the stored file.
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(m_app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    PumpPendingMessages();
    EXPECT_EQ(StatusOf("Pay the rent"), 4) << "still completed in the book opened again";
    // Any message box shown during the run counts as a failure, but a non-fatal one, so the
    // shutdown below still runs.
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}
