// The Completed item of a task's context menu and its command, the silence of a completed
// task's alarm, and the archive rules, on a real book with its To Do section loaded.
#include "todo_fixture.h"

#include <string>

#include "bookfile/cost_codes.h"
#include "clock.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "sections/todo/todo_tasks.h"
#include "sections/todo/todo_tasks_res.h"

namespace {

// Checks the Completed command from menu to stored record, and the alarm and archive answers that
// depend on a task's status. A test stores tasks, selects some, asks for a menu and sends its
// command, then reads the result through a newly opened handle. The command exists only between
// the menu request and the message that ends the menu, so the steps must keep that order. The
// clock is replaced where a result depends on today's date.
const UINT kMenuEnd = 5489;
// The first command number a menu may hand out. Ask goes back to it each time, so the Completed
// item always has this number.
const UINT kFirstId = 21000;
const DWORD kReadOnlyTags[] = {BACK_FORMAT_CURRENT, 0};

// A clock hook that reports failure, which leaves the status of a dated task impossible to work
// out.
BOOL NoClock(TesDateTime*) { return FALSE; }

// Compares down to the hundredths, so a completion date that kept its time of day does not pass
// for midnight.
bool Same(const TesDateTime& a, const TesDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second && a.hundredths == b.hundredths;
}

std::string Show(const TesDateTime& d) {
    char text[64];
    snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d.%02d", d.year, d.month, d.day, d.hour, d.minute, d.second,
             d.hundredths);
    return text;
}

// Holds a loaded book with one To Do section, a popup menu and the build record that menu handlers
// fill in. The helpers share the menu and the build record, so only one menu is live at a time.
class TodoCompletion : public ::testing::Test {
protected:
    void SetUp() override {
        m_book.AddTodo("Tasks");
        ASSERT_TRUE(m_book.Load()) << UtilGetErrorCode();
        // A stored task's cost code goes into the book's lists.
        ASSERT_TRUE(CostCreateRecords(m_book.File())) << UtilGetErrorCode();
        m_section = m_book.First();
        ASSERT_TRUE(m_section);
        m_menu = CreatePopupMenu();
        // The build record carries the menu, the next free command number and the message that
        // ends the menu's life.
        m_build = {m_menu, kFirstId, kMenuEnd};
    }
    void TearDown() override {
        // The last menu's command is unbound while the book's window still exists; the book itself
        // goes only after the fixture's destructor.
        PumpRaiseEventEvent(Hwnd(), kMenuEnd, 0, 0, nullptr, nullptr);
        DestroyMenu(m_menu);
    }
    HWND Hwnd() { return m_book.Hwnd(); }
    // Builds the task's menu afresh; the message's result.
    LRESULT Ask(BackRecord task) {
        // Ends the previous menu first, so that its command is gone before the same number is
        // handed out again.
        PumpRaiseEventEvent(Hwnd(), kMenuEnd, 0, 0, nullptr, nullptr);
        while (GetMenuItemCount(m_menu) > 0) DeleteMenu(m_menu, 0, MF_BYPOSITION);
        // One item already stands in the menu, so a handler that adds its separator and item makes
        // three, with Completed at position 2.
        AppendMenuA(m_menu, MF_STRING, 2002, "Cut");
        m_build.nextId = kFirstId;
        EntryMenuRequest request = {&m_build, m_section, (INT_PTR)task};
        PumpMsg msg = {};
        EXPECT_NE(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_ENTRY_MENU, 0, (LPARAM)&request, nullptr, &msg), PUMP_FAIL)
            << UtilGetErrorCode();
        return msg.result;
    }
    // The result starts at 0 and stays so when no handler answers, so 0 means the number has no
    // bubble text.
    UINT Bubble(UINT id) {
        PumpMsg msg = {};
        PumpRaiseEventEvent(Hwnd(), PUMP_MSG_COMMAND_BUBBLE, id, 0, nullptr, &msg);
        return (UINT)msg.result;
    }
    // Chooses the Completed item of the first selected task's menu, as the menu would.
    void Choose(BackRecord menuTask) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(Ask(menuTask), 1);
        // SendMessage returns after the command has run, so ending the menu on the next line
        // cannot take the command away too early.
        SendMessageA(Hwnd(), WM_COMMAND, kFirstId, 0);
        PumpRaiseEventEvent(Hwnd(), kMenuEnd, 0, 0, nullptr, nullptr);
    }
    // The stored task of that subject, through a fresh handle; 0 when there is none.
    BackRecord Stored(const char* subject) {
        const long count = BackIndexGetCount(m_section->sectionTable, 0);
        // Positions in the index run from 1 up to and including the count. A row that does not
        // open is skipped.
        for (long at = 1; at <= count; ++at) {
            BackRecord row = BackRecOpenAt(m_section->sectionTable, 0, at);
            if (row <= 0) continue;
            const char* text = BackFieldGetText(row, TODO_FIELD_SUBJECT, 0);
            if (text && std::string(text) == subject) {
                // The fixture keeps the matching handle and closes it at the end, so callers must
                // not close it. Rows that do not match are closed at once.
                m_open.push_back(row);
                return row;
            }
            BackRecClose(row, 0);
        }
        return 0;
    }
    TesDateTime Date(BackRecord task, int field) {
        const auto* d = (const TesDateTime*)BackFieldGet(task, field, nullptr);
        return d ? *d : TesDateTime{};
    }
    // Walks the whole selection. An empty one passes too, so this proves that no marks are left,
    // not that entries are still selected.
    void ExpectNoMarks() {
        SelectionNode* node = nullptr;
        for (SelGetFirstEntry(Hwnd(), nullptr, &node); node; SelGetNextEntry(Hwnd(), nullptr, &node))
            EXPECT_FALSE(node->marked) << "the selection marks are cleared";
    }
    // Replaces the whole option word in the loaded state, not the stored record, so a caller must
    // pass the default bits along with the one it wants.
    void SetOptions(int32_t options) { TodoGetState(m_section)->options.options = options; }
    // Closes the handles in the destructor body, which runs before the members go, so the book is
    // still open.
    ~TodoCompletion() override {
        for (BackRecord r : m_open) BackRecClose(r, 0);
    }

    TesTodoBook m_book;
    SectionInstance* m_section = nullptr;
    // GoogleTest runs TearDown even after a failed SetUp, so the handle has to be null until the
    // menu exists.
    HMENU m_menu = nullptr;
    ContextMenuBuild m_build = {};
    std::vector<BackRecord> m_open;
};

// A stored task gets a separator and the Completed item, enabled, checked only at Status 4,
// with its bubble text; the menu's end takes its command away.
TEST_F(TodoCompletion, TheCompletedItemIsCheckedByTheStatusAndAnswersItsBubble) {
    const struct {
        int status;
        bool checked;
    } kRows[] = {{TODO_STATUS_OVERDUE, false}, {TODO_STATUS_CURRENT, false}, {TODO_STATUS_PLANNED, false},
                 {TODO_STATUS_COMPLETED, true}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.status);
        BackRecord task = m_book.AddTask(m_section, "T", TesDay(2025, 6, 1), TesDay(2025, 6, 20), row.status);
        EXPECT_EQ(Ask(task), 1);
        ASSERT_EQ(GetMenuItemCount(m_menu), 3);
        EXPECT_TRUE(GetMenuState(m_menu, 1, MF_BYPOSITION) & MF_SEPARATOR);
        char text[64] = "", wanted[64] = "";
        GetMenuStringA(m_menu, 2, text, sizeof text, MF_BYPOSITION);
        LoadStringA(UtilGetResourceModule(), IDS_TODO_MENU_COMPLETED, wanted, sizeof wanted);
        EXPECT_STREQ(text, wanted);
        // Two empty strings would also compare equal, so the resource text itself must not be
        // empty.
        EXPECT_NE(wanted[0], '\0');
        EXPECT_EQ(GetMenuItemID(m_menu, 2), kFirstId);
        EXPECT_EQ(m_build.nextId, kFirstId + 1);
        const UINT state = GetMenuState(m_menu, 2, MF_BYPOSITION);
        EXPECT_EQ((state & MF_CHECKED) != 0, row.checked);
        EXPECT_FALSE(state & MF_GRAYED);
        EXPECT_TRUE(PumpIsCommandRegistered(Hwnd(), kFirstId));
        EXPECT_EQ(Bubble(kFirstId), TODO_BUBBLE_COMPLETED);
        EXPECT_EQ(Bubble(kFirstId + 1), 0u);
        // The item stays in the menu; only the command behind it goes.
        PumpRaiseEventEvent(Hwnd(), kMenuEnd, 0, 0, nullptr, nullptr);
        EXPECT_FALSE(PumpIsCommandRegistered(Hwnd(), kFirstId));
        BackRecClose(task, 0);
    }
}

// A task not yet stored, and a stored one opened read-only, get the item greyed with no
// command; another section's menu gets nothing.
TEST_F(TodoCompletion, AnUnstoredOrReadOnlyTaskGetsTheItemGreyedAndUnbound) {
    // Created but never written, so the section's table does not hold it yet. It is given a status
    // so that the missing record is what greys the item.
    BackRecord fresh = BackRecCreate(m_section->sectionTable);
    ASSERT_GT(fresh, 0);
    const int32_t status = TODO_STATUS_CURRENT;
    ASSERT_TRUE(BackFieldSet(fresh, TODO_FIELD_STATUS, &status, 1));
    BackRecord stored = m_book.AddTask(m_section, "Stored", TesDay(2025, 6, 1), TesDay(2025, 6, 20), 1);
    BackRecClose(stored, 0);
    // Opens the same book a second time, so that the stored task can be seen through a handle that
    // may not write.
    BackFile readOnly =
        BackFileOpenConvert(nullptr, 0, &m_book.Data()->BookFileName, kReadOnlyTags, 0, nullptr, 5, 1, nullptr);
    ASSERT_GT(readOnly, 0) << UtilGetErrorCode();
    char tableName[128] = "";
    ASSERT_TRUE(BackTableGetName(m_section->sectionTable, tableName, sizeof tableName));
    BackTable table = BackTableOpen(readOnly, tableName);
    ASSERT_GT(table, 0) << UtilGetErrorCode();
    // The unwritten task has no place in the table, so position 1 is the stored one.
    BackRecord seen = BackRecOpenAt(table, 0, 1);
    ASSERT_GT(seen, 0) << UtilGetErrorCode();
    // Makes sure that the handle really has less than write access; otherwise the greyed item
    // below would prove nothing.
    ASSERT_LT(BackRecGetAccess(seen), 3);
    for (BackRecord task : {fresh, seen}) {
        EXPECT_EQ(Ask(task), 1);
        ASSERT_EQ(GetMenuItemCount(m_menu), 3);
        EXPECT_TRUE(GetMenuState(m_menu, 2, MF_BYPOSITION) & MF_GRAYED);
        EXPECT_FALSE(PumpIsCommandRegistered(Hwnd(), kFirstId));
        EXPECT_EQ(Bubble(kFirstId), TODO_BUBBLE_COMPLETED) << "a greyed item keeps its bubble";
    }
    // The type is right but the instance is not the loaded one, so the handler has to tell
    // sections apart by instance.
    SectionInstance other = {};
    other.type = TODO_SECTION_TYPE;
    EntryMenuRequest request = {&m_build, &other, (INT_PTR)fresh};
    PumpMsg msg = {};
    PumpRaiseEventEvent(Hwnd(), kMenuEnd, 0, 0, nullptr, nullptr);
    while (GetMenuItemCount(m_menu) > 0) DeleteMenu(m_menu, 0, MF_BYPOSITION);
    PumpRaiseEventEvent(Hwnd(), PUMP_MSG_ENTRY_MENU, 0, (LPARAM)&request, nullptr, &msg);
    EXPECT_EQ(msg.result, 0);
    EXPECT_EQ(GetMenuItemCount(m_menu), 0);
    BackRecClose(seen, 0);
    BackTableClose(table, 0);
    BackFileClose(readOnly);
    BackRecClose(fresh, 0);
}

// Completing at 17:45 stores that day at midnight and Status 4 for every selected task;
// reopening stores the today marker and the status the dates give; a task not selected stays.
TEST_F(TodoCompletion, CompletingStoresTheDayAtMidnightAndReopeningTheTodayMarker) {
    // The time is well into the day, so a completion date stored straight from the clock would
    // differ from midnight.
    TesFixedClock clock({2025, 6, 11, 17, 45, 12, 3});
    BackRecord first = m_book.AddTask(m_section, "First", TesDay(2025, 6, 1), TesDay(2025, 6, 5), 0);
    BackRecord second = m_book.AddTask(m_section, "Second", TesDay(2025, 6, 20), TesDay(2025, 6, 30), 2);
    BackRecord aside = m_book.AddTask(m_section, "Aside", TesDay(2025, 6, 1), TesDay(2025, 6, 30), 1);
    // Two tasks are selected but the menu is asked for the first alone: the command works on the
    // selection, and Aside shows that it goes no further.
    ASSERT_TRUE(SelSelectEntry(Hwnd(), (uintptr_t)first, (uintptr_t)m_section));
    ASSERT_TRUE(SelAddEntry(Hwnd(), (uintptr_t)second, (uintptr_t)m_section));
    Choose(first);
    ExpectNoMarks();
    const TesDateTime midnight = TesDay(2025, 6, 11);
    for (const char* name : {"First", "Second"}) {
        SCOPED_TRACE(name);
        BackRecord stored = Stored(name);
        ASSERT_TRUE(stored);
        EXPECT_EQ(TesTaskInt(stored, TODO_FIELD_STATUS), TODO_STATUS_COMPLETED);
        EXPECT_TRUE(Same(Date(stored, TODO_FIELD_COMPLETION), midnight)) << Show(Date(stored, TODO_FIELD_COMPLETION));
        EXPECT_FALSE(BackRecIsLocked(stored));
    }
    EXPECT_EQ(TesTaskInt(Stored("Aside"), TODO_FIELD_STATUS), TODO_STATUS_CURRENT);

    // The first command cleared the marks, so both tasks are selected again before reopening.
    ASSERT_TRUE(SelSelectEntry(Hwnd(), (uintptr_t)first, (uintptr_t)m_section));
    ASSERT_TRUE(SelAddEntry(Hwnd(), (uintptr_t)second, (uintptr_t)m_section));
    ASSERT_TRUE(GetMenuState(m_menu, kFirstId, MF_BYCOMMAND) != (UINT)-1);
    Choose(first);
    const struct {
        const char* name;
        int status;
    } kReopened[] = {{"First", TODO_STATUS_OVERDUE}, {"Second", TODO_STATUS_PLANNED}};
    // Today is 11 June. First was due on the 5th, so it reopens as overdue; Second starts on the
    // 20th, so it reopens as planned.
    for (const auto& row : kReopened) {
        SCOPED_TRACE(row.name);
        BackRecord stored = Stored(row.name);
        EXPECT_EQ(TesTaskInt(stored, TODO_FIELD_STATUS), row.status);
        const TesDateTime completion = Date(stored, TODO_FIELD_COMPLETION);
        EXPECT_TRUE(TodoIsTodayMarker(&completion)) << Show(completion);
    }
    for (BackRecord r : {first, second, aside}) BackRecClose(r, 0);
}

// With "delete tasks when completed" completing deletes through the section's delete
// handler; reopening never deletes.
TEST_F(TodoCompletion, WithDeleteWhenCompletedCompletingDeletesAndReopeningKeeps) {
    TesFixedClock clock(kTodoNow);
    // Keeps the default options 0x222 and adds only the bit for deleting completed tasks.
    SetOptions(0x222 | TODO_OPTION_DELETE_DONE);
    BackRecord open = m_book.AddTask(m_section, "Open", TesDay(2025, 6, 1), TesDay(2025, 6, 30), 1);
    BackRecord done = m_book.AddTask(m_section, "Done", TesDay(2025, 6, 1), TesDay(2025, 6, 30), 4);
    ASSERT_TRUE(SelSelectEntry(Hwnd(), (uintptr_t)open, (uintptr_t)m_section));
    Choose(open);
    EXPECT_EQ(Stored("Open"), 0) << "completing deleted it";
    ASSERT_TRUE(SelSelectEntry(Hwnd(), (uintptr_t)done, (uintptr_t)m_section));
    Choose(done);
    BackRecord reopened = Stored("Done");
    ASSERT_TRUE(reopened) << "reopening kept it";
    EXPECT_EQ(TesTaskInt(reopened, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);
    BackRecClose(open, 0);
    BackRecClose(done, 0);
}

// Reopening a task whose status cannot be worked out stops: it stays completed and unlocked, and
// the selection marks are cleared.
TEST_F(TodoCompletion, ReopeningATaskWithUnreadableDatesStopsAndLeavesItCompleted) {
    TesFixedClock clock(kTodoNow);
    const TesDateTime completion = TesDay(2025, 6, 2);
    BackRecord task = m_book.AddTask(m_section, "Broken", TesDay(2025, 6, 1), TesDay(2025, 6, 30), 4);
    ASSERT_TRUE(BackRecLock(task) == 1);
    ASSERT_TRUE(BackFieldSet(task, TODO_FIELD_COMPLETION, &completion, 1));
    ASSERT_TRUE(BackRecWrite(task, 1));
    // Without a readable clock a dated task's status cannot be worked out.
    UtilClockHook before = UtilSetClockHook(NoClock);
    // Confirms that the failing clock has the intended effect before the command relies on it.
    ASSERT_EQ(TodoComputeStatus(task), TODO_STATUS_MISSING);
    ASSERT_TRUE(SelSelectEntry(Hwnd(), (uintptr_t)task, (uintptr_t)m_section));
    ASSERT_EQ(Ask(task), 1);
    {
        // The box is answered by the script, so the report does not wait for a user. Ask has
        // already run, so the one box counted belongs to the command.
        TesScriptedMessageBoxes boxes;
        SendMessageA(Hwnd(), WM_COMMAND, kFirstId, 0);
        EXPECT_EQ(boxes.Count(), 1u) << "the failure is reported";
    }
    UtilClearError();
    EXPECT_FALSE(BackRecIsLocked(task));
    // Puts the fixed clock back before its own object is destroyed at the end of the test.
    UtilSetClockHook(before);
    ExpectNoMarks();
    BackRecord stored = Stored("Broken");
    EXPECT_EQ(TesTaskInt(stored, TODO_FIELD_STATUS), TODO_STATUS_COMPLETED);
    EXPECT_TRUE(Same(Date(stored, TODO_FIELD_COMPLETION), completion)) << "the completion date stays";
    BackRecClose(task, 0);
}

// The alarm service asks before it shows an alarm: a completed task's is consumed, an open
// one's is shown; another table's entry is not the To Do's to answer.
TEST_F(TodoCompletion, ACompletedTasksAlarmIsConsumedAndAnOpenOnesShown) {
    const struct {
        int status;
        LRESULT veto;
    } kRows[] = {{TODO_STATUS_COMPLETED, 1}, {TODO_STATUS_CURRENT, 0}, {TODO_STATUS_OVERDUE, 0}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.status);
        BackRecord task = m_book.AddTask(m_section, "Alarm", TesDay(2025, 6, 1), TesDay(2025, 6, 30), row.status);
        PumpMsg msg = {};
        // The message counts as handled either way; whether the alarm is dropped is told by the
        // result, 1 for a completed task and 0 for an open one.
        EXPECT_EQ(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_ALARM_VETO, 0, (LPARAM)task, nullptr, &msg), PUMP_HANDLED);
        EXPECT_EQ(msg.result, row.veto);
        BackRecClose(task, 0);
    }
}

// The archive reads the due date and takes every task without a cut-off; with one, open
// tasks stay and completed ones go when their date is a marker or earlier.
TEST_F(TodoCompletion, TheArchiveTakesCompletedTasksBeforeTheCutOff) {
    // The field starts at 0, so the due field found afterwards was filled in by the handler.
    TodoArchiveFieldRequest field = {m_section, 0};
    PumpRaiseEventEvent(Hwnd(), TODO_MSG_ARCHIVE_FIELD, 0, (LPARAM)&field, nullptr, nullptr);
    EXPECT_EQ(field.field, (uintptr_t)TODO_FIELD_DUE);
    const TesDateTime cut = TesDay(2025, 6, 15);
    // The cut-off day itself stays: a completed task due on 14 June goes, one due on the 15th does
    // not. Dates that are no real day, empty or the today marker, count as before it.
    const struct {
        const char* what;
        int status;
        TesDateTime due;
        bool withCutOff;
        int archive;
    } kRows[] = {
        {"open, no cut-off", 1, TesDay(2025, 6, 1), false, 1},
        {"completed, no cut-off", 4, TesDay(2025, 7, 1), false, 1},
        {"open, earlier", 0, TesDay(2025, 6, 1), true, 0},
        {"completed, earlier", 4, TesDay(2025, 6, 14), true, 1},
        {"completed, on the cut-off", 4, TesDay(2025, 6, 15), true, 0},
        {"completed, later", 4, TesDay(2025, 6, 20), true, 0},
        {"completed, no date", 4, TesNoDate(), true, 1},
        {"completed, today marker", 4, TesTodayMarker(), true, 1},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        BackRecord task = m_book.AddTask(m_section, row.what, TesDay(2025, 5, 1), row.due, row.status);
        // An empty date in the request means no cut-off. The answer starts at 0, so a task is
        // archived only if the handler says so.
        TodoArchiveEntryRequest request = {m_section, TODO_FIELD_DUE, task, row.withCutOff ? cut : TesNoDate(), 0};
        EXPECT_NE(PumpRaiseEventEvent(Hwnd(), TODO_MSG_ARCHIVE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr),
                  PUMP_FAIL);
        EXPECT_EQ(request.archive, row.archive);
        BackRecClose(task, 0);
    }
}

}  // namespace
