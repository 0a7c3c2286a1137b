// The one save path of tasks in the running program: a repeating task is written with its
// instances, each with its own dates and status; the delete request takes a task through the
// same callback; a stored task changed in place keeps its completed status.
#include "task_program.h"

#include <algorithm>

#include "dialogs.h"

#include "entry/entry.h"
#include "entry/entry_handlers.h"

namespace {

class TaskSave : public TesTaskProgram {
protected:
    // A new task of the section, not stored, from start to due.
    BackRecord NewTask(const char* text, const TesDateTime& start, const TesDateTime& due) {
        BackRecord r = BackRecCreate(Todo()->sectionTable);
        EXPECT_GT(r, 0);
        int32_t none = TODO_PRIORITY_NONE, zero = 0, status = TODO_STATUS_CURRENT;
        TesDateTime today{};
        // An open task carries the today marker as its completion date, not a fixed day.
        UtilSetToday(&today);
        // The chain stops at the first of the seven fields that cannot be set, so this one
        // expectation covers them all.
        EXPECT_TRUE(BackFieldSet(r, TODO_FIELD_SUBJECT, text, -1) && todo_dlg::SetDate(r, TODO_FIELD_START, start) &&
                    todo_dlg::SetDate(r, TODO_FIELD_DUE, due) && todo_dlg::SetDate(r, TODO_FIELD_COMPLETION, today) &&
                    BackFieldSet(r, TODO_FIELD_PRIORITY, &none, 1) && BackFieldSet(r, TODO_FIELD_STATUS, &status, 1) &&
                    BackFieldSet(r, TODO_FIELD_REPEAT, &zero, 1));
        return r;
    }
    // Only the address of alarm is kept, so the caller's variable has to live as long as the
    // request. The record is neither opened nor closed here.
    TodoSaveRequest Request(BackRecord task, INT_PTR* alarm) {
        return TodoSaveRequest{Todo(), task, alarm, State(), 0, FALSE};
    }
};

}  // namespace

TEST_F(TaskSave, ARepeatingTaskIsWrittenWithItsInstancesEachWithItsOwnDatesAndStatus) {
    // Daily from the 17th to the 19th; today is the 18th.
    TesDateTime start = TesTaskDay(2025, 6, 17, 8, 0), due = TesTaskDay(2025, 6, 17, 18, 0);
    BackRecord task = NewTask("Feed the cat", start, due);
    int32_t on = 1;
    ASSERT_TRUE(BackFieldSet(task, TODO_FIELD_REPEAT, &on, 1));
    // The rule starts at zero and is filled in by RepeatOpenRule. It has to stay open until the
    // save has used it and is then freed together with the same task.
    INT_PTR rule = 0;
    ASSERT_TRUE(RepeatOpenRule(Hwnd(), task, &rule, 1, &start));
    TesDateTime last = TesTaskDay(2025, 6, 19);
    // The 19th set here bounds the series: the 17th, 18th and 19th make the three tasks counted
    // below.
    ASSERT_TRUE(BackFieldSet(rule, 7, &last, 1));
    INT_PTR alarm = 0;
    TodoSaveRequest request = Request(task, &alarm);
    ASSERT_EQ(TodoSaveThroughRepeats(Hwnd(), task, &rule, &request, BACK_REPEAT_THIS, &start, FALSE), 1)
        << UtilGetErrorCode();
    RepeatFreeRule(Hwnd(), task, &rule);
    std::vector<BackRecord> tasks = Tasks();
    ASSERT_EQ(tasks.size(), 3u);
    // Seen from the 18th, the instance of that day is current and the one of the 19th, which has
    // not begun, is planned.
    struct Row {
        int day, status;
    } rows[] = {{17, TODO_STATUS_OVERDUE}, {18, TODO_STATUS_CURRENT}, {19, TODO_STATUS_PLANNED}};
    for (const Row& row : rows) {
        // Without this flag a day that has no instance would compare nothing in the inner loop and
        // pass.
        bool found = false;
        for (BackRecord r : tasks) {
            if (Date(r, TODO_FIELD_START).day != row.day) continue;
            found = true;
            EXPECT_EQ(Date(r, TODO_FIELD_DUE).day, row.day);
            // The first keeps the status it was written with; instances are classified anew.
            if (row.day != 17) {
                EXPECT_EQ(Number(r, TODO_FIELD_STATUS), row.status) << row.day;
            }
        }
        EXPECT_TRUE(found) << "an instance on the " << row.day;
    }
    for (BackRecord r : tasks) BackRecClose(r, 0);

    EXPECT_EQ(m_boxes->Count(), 0u);
    // The test's own handle, separate from the three that Tasks() opened.
    BackRecClose(task, 0);
}

// One instance of a stored daily task edited in its dialog, OK, "this one" in the question that
// follows: that instance changes, the series stays three tasks, one a day.
TEST_F(TaskSave, OkOnAnEditedInstanceChangesItAloneAndMakesNoCopies) {
    TesDateTime start = TesTaskDay(2025, 6, 17, 8, 0), due = TesTaskDay(2025, 6, 17, 18, 0);
    BackRecord task = NewTask("Feed the cat", start, due);
    int32_t on = 1;
    ASSERT_TRUE(BackFieldSet(task, TODO_FIELD_REPEAT, &on, 1));
    INT_PTR rule = 0;
    ASSERT_TRUE(RepeatOpenRule(Hwnd(), task, &rule, 1, &start));
    TesDateTime last = TesTaskDay(2025, 6, 19);
    ASSERT_TRUE(BackFieldSet(rule, 7, &last, 1));
    INT_PTR alarm = 0;
    TodoSaveRequest request = Request(task, &alarm);
    ASSERT_EQ(TodoSaveThroughRepeats(Hwnd(), task, &rule, &request, BACK_REPEAT_THIS, &start, FALSE), 1)
        << UtilGetErrorCode();
    RepeatFreeRule(Hwnd(), task, &rule);
    BackRecClose(task, 0);
    ASSERT_EQ(TaskCount(), 3);
    BackRecord middle = 0;
    for (BackRecord r : Tasks()) {
        // The first record of the 18th stays open for the dialog and the others are closed at
        // once. Testing middle first keeps a second match from overwriting the handle, which would
        // then never be closed.
        if (!middle && Date(r, TODO_FIELD_START).day == 18) middle = r;
        else BackRecClose(r, 0);
    }
    ASSERT_GT(middle, 0);
    TodoTaskDialogState* s = Open(middle);
    ASSERT_TRUE(s);
    Type(s, IDC_TASK_TEXT, "Feed the cat twice");
    TesScriptedDialogs questions;
    bool asked = false;
    // The answer has to be in place before the click on OK that brings the question up.
    questions.Answer(IDOK, [&](HWND d) {
        // Having both 101 and 105 marks the dialog as the question about instances. 101 is then
        // chosen from that group, and IDOK confirms it.
        asked = GetDlgItem(d, 101) && GetDlgItem(d, 105);
        CheckRadioButton(d, 101, 105, 101);
    });
    Click(s, IDOK);
    PumpPendingMessages();
    EXPECT_TRUE(asked) << "the save asked which instances";
    // On failure the last message box shown is printed, as it may tell why a dialog stayed open.
    EXPECT_EQ(OpenDialogs(), 0) << (m_boxes->Count() ? m_boxes->Shown().back() : std::string());
    std::vector<std::pair<int, std::string>> book;
    for (BackRecord r : Tasks()) {
        const char* text = BackFieldGetText(r, TODO_FIELD_SUBJECT, 0);
        // A null text becomes an empty one, since a std::string cannot be built from null.
        book.push_back({Date(r, TODO_FIELD_START).day, text ? text : ""});
        BackRecClose(r, 0);
    }
    // Sorted by day and then by text, so the order in which the book returns the tasks does not
    // matter. A surplus copy would make the list longer than three and fail the comparison.
    std::sort(book.begin(), book.end());
    EXPECT_EQ(book, (std::vector<std::pair<int, std::string>>{
                        {17, "Feed the cat"}, {18, "Feed the cat twice"}, {19, "Feed the cat"}}));
    BackRecClose(middle, 0);
}

TEST_F(TaskSave, DeletingAStoredTaskThroughTheRequestRemovesItFromTheBook) {
    BackRecord task = StoreTask("Short lived");
    ASSERT_GT(task, 0);
    EntryDeleteRequest remove = {(EntrySectionView*)Todo(), task, FALSE, 0};
    // Any answer but PUMP_FAIL is accepted here, whereas the save calls must return exactly 1.
    ASSERT_NE(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&remove, nullptr, nullptr), PUMP_FAIL)
        << UtilGetErrorCode();
    EXPECT_EQ(TaskCount(), 0);
    EXPECT_EQ(State()->paginatePending, 1) << "the pages are counted again";
    // The handle is still the test's to close although its entry has gone from the book.
    BackRecClose(task, 0);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(TaskSave, AStoredTaskChangedInPlaceIsRewrittenAndACompletedOneStaysCompleted) {
    BackRecord task = StoreTask("Changed in place");
    ASSERT_GT(task, 0);
    // The stored record is locked before its fields are changed in place.
    ASSERT_EQ(BackRecLock(task), 1);
    int32_t done = TODO_STATUS_COMPLETED;
    ASSERT_TRUE(BackFieldSet(task, TODO_FIELD_STATUS, &done, 1));
    ASSERT_TRUE(BackFieldSet(task, TODO_FIELD_SUBJECT, "Changed text", -1));
    INT_PTR alarm = 0;
    TodoSaveRequest request = Request(task, &alarm);
    INT_PTR rule = 0;
    // A zero rule, -1 and a null date are passed because this task has no series: just the one
    // record is written.
    ASSERT_EQ(TodoSaveThroughRepeats(Hwnd(), task, &rule, &request, -1, nullptr, FALSE), 1) << UtilGetErrorCode();
    EXPECT_FALSE(BackRecIsModified(task)) << "written";
    // Reverting first makes the comparisons below look at the stored values and not at the edits
    // held by the handle.
    BackRecRevert(task);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_COMPLETED);
    const char* text = BackFieldGetText(task, TODO_FIELD_SUBJECT, 0);
    EXPECT_STREQ(text ? text : "", "Changed text");
    // The save may or may not have released the lock, so it is given back only if still held.
    if (BackRecIsLocked(task)) BackRecUnlock(task);
    BackRecClose(task, 0);
}
