// The task dialog in the running program: what OK stores for No dates and for dates given,
// completing with delete-when-completed, No dates on a task with an alarm, when Add shows,
// a stored task loaded back, a failed save keeping the user's edits, the help topics, the due
// date following a picked start, No dates switched off and on, when Make Appointment shows,
// and the Alarm, Repeat and No dates buttons following the dates and the repeat.
#include "task_program.h"

#include <string.h>

#include "pump_msgs.h"
#include "entry/alarms.h"
#include "entry/entry_handlers.h"
#include "render/render.h"
#include "util_controls.h"
#include "util_dialog.h"

namespace {

// Compares the raw bytes of the whole struct with what UtilSetToday writes now. Both sides must
// agree in every member, so a real date that merely falls on the current day need not pass. The
// struct is zeroed first, so bytes that UtilSetToday leaves alone compare as zero.
bool IsTodayMarker(const TesDateTime& d) {
    TesDateTime today{};
    UtilSetToday(&today);
    return memcmp(&d, &today, sizeof d) == 0;
}

// Compares member by member down to the second, so anything else in the struct has no say, unlike
// the byte comparison in IsTodayMarker.
bool SameDateTime(const TesDateTime& a, const TesDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

// Global because the pump handler is a plain function that is registered here without context. It
// keeps its contents between tests, so a test clears it before it adds the handler.
std::vector<BackRecord> g_deleteRequests;
// Notes the request and passes it on: PUMP_CONTINUE lets the handlers behind it run, and those do
// the deleting that the test also checks. A message without a request is noted as 0, so it still
// counts.
int RecordDelete(PumpMsg* msg, uintptr_t*) {
    auto* request = (const EntryDeleteRequest*)msg->lParam;
    g_deleteRequests.push_back(request ? request->entry : 0);
    return PUMP_CONTINUE;
}

// An alarm of the task, stored in "__REMINDER" and linked as the alarm service links one.
void GiveAlarm(HWND window, BackRecord task) {
    AppData* app = AppGetData(window);
    ASSERT_TRUE(app->ReminderTable);
    BackRecord alarm = BackAlarmCreate(app->ReminderTable, task);
    // A failed ASSERT leaves only this helper, not the test that called it. The caller therefore
    // checks with HasAlarm that the alarm really is there.
    ASSERT_GT(alarm, 0);
    int zero = 0;
    WORD lead = 0;
    TesDateTime when = TesTaskDay(2025, 6, 20, 9, 0);
    ASSERT_TRUE(BackAlarmFieldSet(app->ReminderTable, alarm, 4, &zero, 1));
    ASSERT_TRUE(BackAlarmFieldSet(app->ReminderTable, alarm, 3, &when, 1));
    ASSERT_TRUE(BackAlarmFieldSet(app->ReminderTable, alarm, 5, &lead, 1));
    ASSERT_TRUE(BackAlarmCommit(app->ReminderTable, alarm));
    ASSERT_TRUE(BackRecWrite(alarm, 1));
    // Linked only after the commit and the write, when the alarm is a stored record for the link
    // to start from.
    ASSERT_TRUE(BackLinkCreate(alarm, task, 32, 32));
    BackRecClose(alarm, 0);
    // The task's own flag is a separate field that the link does not set here. It is written under
    // the record's lock, which is released again for the dialog that opens the task later.
    ASSERT_EQ(BackRecLock(task), 1);
    int one = 1;
    ASSERT_TRUE(BackFieldSet(task, TODO_FIELD_ALARM, &one, 1));
    ASSERT_TRUE(BackRecWrite(task, 1));
    BackRecUnlock(task);
}

bool HasAlarm(HWND window, BackRecord task) {
    BackRecord alarm = 0;
    EXPECT_TRUE(AlarmGetEntryAlarm(window, task, &alarm, 0, nullptr));
    if (alarm > 0) BackRecClose(alarm, 0);
    return alarm > 0;
}

class TaskDialog : public TesTaskProgram {
protected:
    static std::string Caption(TodoTaskDialogState* s) {
        // Starts empty, so a window without a caption gives an empty string. A caption over 255
        // characters would be cut.
        char caption[256] = "";
        GetWindowTextA(s->window, caption, sizeof caption);
        return caption;
    }
    // The section's tab: the row that carries the name the user sees and renames.
    SectionInstance* Tab() const { return PageGetEntryObject(Hwnd(), Todo()); }
    // Reads the name from the tab's row at each call, so it follows a rename. A missing tab or
    // name gives an empty string, which makes a comparison fail instead of crashing on null.
    std::string TabName() const {
        SectionInstance* tab = Tab();
        const char* name = tab ? BackFieldGetText(tab->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0) : nullptr;
        return name ? name : "";
    }
    // As a rename leaves the book: the tab's row takes the new name, the section's own row
    // keeps its table's name.
    void RenameTab(const char* name) {
        SectionInstance* tab = Tab();
        ASSERT_TRUE(tab && tab->sectionRecord > 0);
        ASSERT_TRUE(BackTableBeginWrite(App()->SectionsTable));
        // From here on the checks are EXPECT and not ASSERT: a failure must still reach
        // BackRecUnlock and BackTableEndWrite, or the row would stay locked and the table's write
        // open.
        EXPECT_EQ(BackRecLock(tab->sectionRecord), 1);
        EXPECT_TRUE(BackFieldSet(tab->sectionRecord, SECTIONS_FIELD_TABLE_NAME, name, -1));
        EXPECT_TRUE(BackRecWrite(tab->sectionRecord, 1)) << UtilGetErrorCode();
        BackRecUnlock(tab->sectionRecord);
        EXPECT_TRUE(BackTableEndWrite(App()->SectionsTable, 1));
    }
};

}  // namespace

// The completion field gets the marker too although the task is not done, so that field alone does
// not tell a completed task; the status does.
TEST_F(TaskDialog, NoDatesStoresTheTodayMarkerInStartDueAndCompletionWithStatusCurrent) {
    BackRecord task = StoreTask("Water the plants");
    ASSERT_GT(task, 0);
    EXPECT_TRUE(IsTodayMarker(Date(task, TODO_FIELD_START)));
    EXPECT_TRUE(IsTodayMarker(Date(task, TODO_FIELD_DUE)));
    EXPECT_TRUE(IsTodayMarker(Date(task, TODO_FIELD_COMPLETION)));
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);
    EXPECT_EQ(Number(task, TODO_FIELD_PRIORITY), TODO_PRIORITY_NONE);
    const char* text = BackFieldGetText(task, TODO_FIELD_SUBJECT, 0);
    EXPECT_STREQ(text ? text : "", "Water the plants");
    EXPECT_EQ(OpenDialogs(), 0) << "OK closed the dialog";
    BackRecClose(task, 0);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

// With a start on the 23rd and a due date on the 20th, both are stored as the 23rd at the same
// time of day. The due date does not get the later time that it has when the dates are in order.
TEST_F(TaskDialog, AStartAfterTheDueDateMakesTheDueDateTheStartWithItsTime) {
    TesDateTime start = TesTaskDay(2025, 6, 23), due = TesTaskDay(2025, 6, 20);
    BackRecord task = StoreTask("Book the hall", &start, &due);
    ASSERT_GT(task, 0);
    TesDateTime storedStart = Date(task, TODO_FIELD_START), storedDue = Date(task, TODO_FIELD_DUE);
    EXPECT_EQ(storedStart.day, 23);
    EXPECT_TRUE(SameDateTime(storedDue, storedStart)) << "due " << (int)storedDue.day << " " << (int)storedDue.hour
                                                      << ":" << (int)storedDue.minute;
    // Starting on a later day makes the task planned.
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_PLANNED);
    BackRecClose(task, 0);
}

TEST_F(TaskDialog, DatesGivenAreStoredAtTheWorkingDaysStartAndEndAndGiveTheStatus) {
    struct Row {
        TesDateTime start, due;
        int status;
    } rows[] = {
        {TesTaskDay(2025, 6, 16), TesTaskDay(2025, 6, 17), TODO_STATUS_OVERDUE},
        {TesTaskDay(2025, 6, 18), TesTaskDay(2025, 6, 25), TODO_STATUS_CURRENT},
        {TesTaskDay(2025, 6, 19), TesTaskDay(2025, 6, 25), TODO_STATUS_PLANNED},
    };
    // The statuses fit a current day of 18 June: a due date on the 17th has passed, a start on the
    // 18th has come with the due date still ahead, and a start on the 19th is yet to come.
    for (const Row& row : rows) {
        BackRecord task = StoreTask("Dated", &row.start, &row.due);
        ASSERT_GT(task, 0);
        TesDateTime start = Date(task, TODO_FIELD_START), due = Date(task, TODO_FIELD_DUE);
        EXPECT_EQ(start.day, row.start.day);
        EXPECT_EQ(due.day, row.due.day);
        // Only the time of day is compared, as minutes since midnight, because the two dates lie
        // on different days. A start at 9:00 would count 540 and a due time of 17:30 would count
        // 1050.
        EXPECT_LT(start.hour * 60 + start.minute, due.hour * 60 + due.minute) << "the working day's start and end";
        EXPECT_EQ(Number(task, TODO_FIELD_STATUS), row.status) << (int)row.start.day;
        BackRecClose(task, 0);
    }
}

// Takes one task through two dialogs. The record opened after the first stays open through the
// second, so reading it at the end, with the task count still 1, shows that OK changed this task
// and did not store another.
TEST_F(TaskDialog, AStoredTaskLoadsBackIntoTheDialogAndKeepsWhatItWasNotChanged) {
    TesDateTime start = TesTaskDay(2025, 6, 19), due = TesTaskDay(2025, 6, 24);
    TodoTaskDialogState* s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_TASK_TEXT, "Order paper");
    Choose(s, IDC_TASK_DATES);
    SetDate(s->startField, start);
    SetDate(s->dueField, due);
    Choose(s, IDC_TASK_PRIORITY_1);
    Choose(s, IDC_TASK_PRIVATE);
    Click(s, IDOK);
    std::vector<BackRecord> tasks = Tasks();
    ASSERT_EQ(tasks.size(), 1u);
    BackRecord task = tasks[0];
    EXPECT_EQ(Number(task, TODO_FIELD_PRIORITY), 1);
    EXPECT_EQ(Number(task, TODO_FIELD_PRIVATE), 1);

    // OK closed the first dialog, so its state is done with and everything below must use the new
    // one.
    s = Open(task);
    ASSERT_TRUE(s);
    EXPECT_EQ(Text(s->window, IDC_TASK_TEXT), "Order paper");
    EXPECT_TRUE(IsChecked(s, IDC_TASK_DATES));
    EXPECT_TRUE(IsChecked(s, IDC_TASK_PRIORITY_1));
    EXPECT_TRUE(IsChecked(s, IDC_TASK_PRIVATE));
    EXPECT_FALSE(IsChecked(s, IDC_TASK_COMPLETED));
    TesDateTime shown{};
    ASSERT_TRUE(TodoTaskReadDate(s->startField, &shown));
    EXPECT_EQ(shown.day, 19);
    ASSERT_TRUE(TodoTaskReadDate(s->dueField, &shown));
    EXPECT_EQ(shown.day, 24);
    EXPECT_EQ(Caption(s), "Task in " + TabName()) << "the stored task's caption names its section";
    // Completed on the 20th.
    Choose(s, IDC_TASK_COMPLETED);
    SetDate(s->completionField, TesTaskDay(2025, 6, 20));
    Click(s, IDOK);
    EXPECT_EQ(OpenDialogs(), 0);
    EXPECT_EQ(TaskCount(), 1);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_COMPLETED);
    TesDateTime completion = Date(task, TODO_FIELD_COMPLETION);
    EXPECT_EQ(completion.day, 20);
    // The completion date is expected at hour 0, without the working day's times that the start
    // and due dates get.
    EXPECT_EQ(completion.hour, 0);
    // The second dialog never touched the priority, so the value from the first must have survived
    // the save.
    EXPECT_EQ(Number(task, TODO_FIELD_PRIORITY), 1);
    BackRecClose(task, 0);
}

TEST_F(TaskDialog, CompletingWithDeleteWhenCompletedDeletesAStoredTaskThroughTheDeleteRequest) {
    BackRecord task = StoreTask("Return the books");
    ASSERT_GT(task, 0);
    State()->options.options |= TODO_OPTION_DELETE_DONE;
    g_deleteRequests.clear();
    // PUMP_FRONT puts the spy ahead of the handlers already registered, so it sees the request
    // before one of them can act on it or end it.
    PumpHandler* spy = PumpAddEventEvent(Hwnd(), PUMP_MSG_DELETE_ENTRY, PUMP_FRONT, nullptr, RecordDelete, nullptr);
    ASSERT_TRUE(spy);
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    Choose(s, IDC_TASK_COMPLETED);
    Click(s, IDOK);
    // Removed before the asserts that follow, since a failing one would leave the test with the
    // spy still registered.
    PumpRemoveEventEvent(Hwnd(), PUMP_MSG_DELETE_ENTRY, spy);
    ASSERT_EQ(g_deleteRequests.size(), 1u);
    EXPECT_EQ(g_deleteRequests[0], task);
    EXPECT_EQ(TaskCount(), 0) << "the task is deleted, and no completed copy stored";
    EXPECT_EQ(OpenDialogs(), 0);
    // The record has left the table, but the handle that StoreTask returned is still the test's to
    // close.
    BackRecClose(task, 0);
}

// There is no stored record to delete here, so OK has to close the dialog without first storing
// the completed task.
TEST_F(TaskDialog, CompletingANewTaskWithDeleteWhenCompletedStoresNothing) {
    State()->options.options |= TODO_OPTION_DELETE_DONE;
    TodoTaskDialogState* s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_TASK_TEXT, "Done already");
    Choose(s, IDC_TASK_COMPLETED);
    Click(s, IDOK);
    EXPECT_EQ(TaskCount(), 0);
    EXPECT_EQ(OpenDialogs(), 0);
}

TEST_F(TaskDialog, NoDatesOnATaskWithAnAlarmAsksAndYesDeletesTheAlarm) {
    TesDateTime start = TesTaskDay(2025, 6, 19), due = TesTaskDay(2025, 6, 20);
    BackRecord task = StoreTask("Call the plumber", &start, &due);
    ASSERT_GT(task, 0);
    GiveAlarm(Hwnd(), task);
    ASSERT_TRUE(HasAlarm(Hwnd(), task));

    // No: the dates stay chosen and the alarm is kept.
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    // The answer is set before the click because the question comes up while the radio button is
    // being handled.
    m_boxes->Answer(IDNO);
    Choose(s, IDC_TASK_NO_DATES);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Shown()[0], TesTaskString(IDS_TASK_DROP_ALARM));
    EXPECT_TRUE(IsChecked(s, IDC_TASK_DATES));
    EXPECT_FALSE(IsChecked(s, IDC_TASK_NO_DATES));
    EXPECT_TRUE(HasAlarm(Hwnd(), task));

    // Yes: the alarm goes and the task's alarm flag with it.
    m_boxes->Answer(IDYES);
    Choose(s, IDC_TASK_NO_DATES);
    // The box count runs on through the test: one question for No and a second for Yes. It was
    // asked again because No had left both the dates and the alarm in place.
    ASSERT_EQ(m_boxes->Count(), 2u);
    EXPECT_TRUE(IsChecked(s, IDC_TASK_NO_DATES));
    // The alarm is already gone before OK is pressed. The task's flag and dates are checked only
    // after OK has saved them.
    EXPECT_FALSE(HasAlarm(Hwnd(), task));
    Click(s, IDOK);
    EXPECT_EQ(OpenDialogs(), 0);
    EXPECT_EQ(Number(task, TODO_FIELD_ALARM), 0);
    EXPECT_TRUE(IsTodayMarker(Date(task, TODO_FIELD_START)));
    EXPECT_EQ(m_boxes->Count(), 2u);
    BackRecClose(task, 0);
}

// Follows one dialog through Add, which keeps the window open for the next task, so the same state
// pointer stays in use until Cancel. A second dialog then shows that text alone is not enough for
// Add when the task is already stored.
TEST_F(TaskDialog, AddShowsOnlyForATaskNeverStoredWithText) {
    TodoTaskDialogState* s = Open();
    ASSERT_TRUE(s);
    EXPECT_FALSE(Visible(s, IDC_TASK_ADD)) << "no text yet";
    EXPECT_FALSE(Enabled(s, IDOK));
    Type(s, IDC_TASK_TEXT, "First");
    EXPECT_TRUE(Visible(s, IDC_TASK_ADD));
    EXPECT_TRUE(Enabled(s, IDC_TASK_ADD));
    EXPECT_TRUE(Enabled(s, IDOK));
    // Add saves it and starts the next: the text is empty, Cancel reads Close.
    Click(s, IDC_TASK_ADD);
    EXPECT_EQ(TaskCount(), 1);
    EXPECT_EQ(OpenDialogs(), 1);
    EXPECT_EQ(Text(s->window, IDC_TASK_TEXT), "");
    EXPECT_EQ(Text(s->window, IDCANCEL), TesTaskString(IDS_TASK_CLOSE));
    EXPECT_FALSE(Visible(s, IDC_TASK_ADD));
    Type(s, IDC_TASK_TEXT, "Second");
    EXPECT_TRUE(Visible(s, IDC_TASK_ADD));
    Click(s, IDCANCEL);
    EXPECT_EQ(TaskCount(), 1) << "the second was never saved";

    std::vector<BackRecord> tasks = Tasks();
    ASSERT_EQ(tasks.size(), 1u);
    s = Open(tasks[0]);
    ASSERT_TRUE(s);
    Type(s, IDC_TASK_TEXT, "First, changed");
    EXPECT_FALSE(Visible(s, IDC_TASK_ADD)) << "a stored task offers no Add";
    EXPECT_TRUE(Enabled(s, IDOK));
    for (BackRecord r : tasks) BackRecClose(r, 0);
}

TEST_F(TaskDialog, AFailedSaveKeepsTheDialogOpenWithTheUsersText) {
    BackRecord task = StoreTask("Original");
    ASSERT_GT(task, 0);
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    // Kept apart from the state: if the dialog did close, the window handle could still be tested
    // with IsWindow, while the state might be gone.
    HWND dialog = s->window;
    Type(s, IDC_TASK_TEXT, "Edited text");
    // The task goes from the book behind the dialog's back: writing it fails in the store.
    BackRecord other = BackRecOpenAt(Todo()->sectionTable, 0, BACK_POS_FIRST);
    // The first record is the right one because the test has stored just one task. It is opened as
    // a second record, so the one the dialog was given is not used for the deletion.
    ASSERT_GT(other, 0);
    ASSERT_EQ(BackRecLock(other), 1);
    ASSERT_TRUE(BackRecDelete(other));
    BackRecClose(other, 0);
    Click(s, IDOK);
    // Lets posted messages run, so a close that was only queued would have happened before the
    // window is checked.
    PumpPendingMessages();
    // At least one box, as the test does not fix how many messages a failed save shows.
    EXPECT_GE(m_boxes->Count(), 1u) << "the failure is reported";
    ASSERT_TRUE(IsWindow(dialog)) << "the dialog stays open";
    ASSERT_EQ(OpenDialogs(), 1);
    EXPECT_EQ(Text(dialog, IDC_TASK_TEXT), "Edited text");
    BackRecClose(task, 0);
}

TEST_F(TaskDialog, HelpAnswersTopic440ForAStoredTaskAnd560ForANewOne) {
    TodoTaskDialogState* s = Open();
    ASSERT_TRUE(s);
    UtilHelpRequest help = {};
    // The topic comes back as the message's return value, while the help file and module are
    // filled into the request.
    EXPECT_EQ(SendMessageA(s->window, UtilGetHelpMessage(), 0, (LPARAM)&help), 560);
    EXPECT_EQ(help.helpFile, 21u);
    EXPECT_EQ(help.module, (uintptr_t)UtilGetResourceModule());
    Click(s, IDCANCEL);
    BackRecord task = StoreTask("Stored");
    ASSERT_GT(task, 0);
    s = Open(task);
    ASSERT_TRUE(s);
    EXPECT_EQ(SendMessageA(s->window, UtilGetHelpMessage(), 0, (LPARAM)&help), 440);
    BackRecClose(task, 0);
}

TEST_F(TaskDialog, TheCaptionNamesTheSectionByItsTabAlsoAfterARename) {
    BackRecord task = StoreTask("Water the plants");
    ASSERT_GT(task, 0);
    RenameTab("Errands");
    const char* own = BackFieldGetText(Todo()->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0);
    // Makes sure the two rows really differ. If both read Errands, the captions below could not
    // show which row the dialog takes the name from.
    ASSERT_STRNE(own ? own : "", "Errands") << "the section's own row keeps its table's name";
    const struct {
        bool stored;
        const char* caption;
    } cases[] = {
        {false, "New Task in Errands"},
        {true, "Task in Errands"},
    };
    for (const auto& c : cases) {
        // A record of 0 opens the dialog for a new task.
        TodoTaskDialogState* s = Open(c.stored ? task : 0);
        ASSERT_TRUE(s);
        EXPECT_EQ(Caption(s), c.caption) << (c.stored ? "stored task" : "new task");
        Click(s, IDCANCEL);
    }
    BackRecClose(task, 0);
}

TEST_F(TaskDialog, PriorityRadiosTakeTheNamesOfTheSectionsPriorityStyle) {
    for (int style = 0; style < 3; ++style) {
        // Set before Open, so each round's dialog is built with the style under test.
        State()->options.priorityAs = (uint16_t)style;
        TodoTaskDialogState* s = Open();
        ASSERT_TRUE(s);
        char expected[3][10];
        // One string holds the three names of a style, and the strings are found by adding the
        // style to the first id, so their ids must stay consecutive. Each name has room for nine
        // characters and the terminator.
        TodoPriorityCaptions(TesTaskString(IDS_TASK_PRIORITY_WORDS + style).c_str(), expected);
        EXPECT_EQ(Text(s->window, IDC_TASK_PRIORITY_0), expected[0]) << style;
        EXPECT_EQ(Text(s->window, IDC_TASK_PRIORITY_2), expected[2]) << style;
        EXPECT_TRUE(IsChecked(s, IDC_TASK_PRIORITY_NONE)) << "a new task has no priority";
        Click(s, IDCANCEL);
    }
}

TEST_F(TaskDialog, APickedStartAfterTheDueDateMovesTheShownDueDateToIt) {
    TodoTaskDialogState* s = Open();
    ASSERT_TRUE(s);
    Choose(s, IDC_TASK_DATES);
    struct Row {
        TesDateTime start, due;
        int shownDue;
    } rows[] = {
        {TesTaskDay(2025, 6, 25), TesTaskDay(2025, 6, 20), 25},
        {TesTaskDay(2025, 6, 19), TesTaskDay(2025, 6, 20), 20},
    };
    for (const Row& row : rows) {
        SetDate(s->startField, row.start);
        SetDate(s->dueField, row.due);
        // The change notice is sent by hand once both fields hold the row's dates. A start on the
        // 25th then pulls a due date of the 20th to the 25th, while a start on the 19th leaves the
        // 20th alone.
        SendMessageA(s->window, WM_COMMAND, MAKEWPARAM(IDC_TASK_START_INNER, UTIL_NOTIFY_CHANGED), (LPARAM)s->startField);
        TesDateTime due{};
        ASSERT_TRUE(TodoTaskReadDate(s->dueField, &due));
        EXPECT_EQ(due.day, row.shownDue) << (int)row.start.day;
    }
}

TEST_F(TaskDialog, SwitchingNoDatesOnAndOffGivesTheFieldsTheirDatesBack) {
    TodoTaskDialogState* s = Open();
    ASSERT_TRUE(s);
    Choose(s, IDC_TASK_DATES);
    SetDate(s->startField, TesTaskDay(2025, 6, 21));
    SetDate(s->dueField, TesTaskDay(2025, 6, 24));
    Choose(s, IDC_TASK_NO_DATES);
    TesDateTime shown{};
    // Reading a blank field still succeeds but yields a date that UtilIsValidDate refuses, so a
    // caller must check both.
    ASSERT_TRUE(TodoTaskReadDate(s->startField, &shown));
    EXPECT_FALSE(UtilIsValidDate(&shown)) << "No dates blanks the fields";
    Choose(s, IDC_TASK_DATES);
    ASSERT_TRUE(TodoTaskReadDate(s->startField, &shown));
    EXPECT_EQ(shown.day, 21);
    ASSERT_TRUE(TodoTaskReadDate(s->dueField, &shown));
    EXPECT_EQ(shown.day, 24);
    // Typing a date into a blank field while No dates is chosen chooses dates.
    Choose(s, IDC_TASK_NO_DATES);
    SetDlgItemTextA(s->window, IDC_TASK_DUE, "6/30/2025");
    // Sends the edit control's change notice along with the new text, since this notice is what
    // has to switch the choice back to dates.
    Click(s, IDC_TASK_DUE, EN_CHANGE);
    EXPECT_TRUE(IsChecked(s, IDC_TASK_DATES));
    EXPECT_FALSE(IsChecked(s, IDC_TASK_NO_DATES));
    ASSERT_TRUE(TodoTaskReadDate(s->startField, &shown));
    EXPECT_TRUE(UtilIsValidDate(&shown)) << "the other field shows its date again";
}

TEST_F(TaskDialog, MakeAppointmentIsOfferedOnlyWithACalendarThatTakesAppointments) {
    TodoTaskDialogState* s = Open();
    ASSERT_TRUE(s);
    EXPECT_TRUE(Enabled(s, IDC_TASK_MAKE_APPT));
    Click(s, IDCANCEL);
    BackRecord row = Calendar()->sectionRecord;
    // The flags as found, kept as the base for each round and for putting them back at the end.
    int was = todo_dlg::GetInt(row, SECTIONS_FIELD_FLAGS);
    for (int flag : {0x8, 0x4}) {
        // Each flag is tried alone on top of the original value, not added to the one before. If
        // the flags were 0x1, the rounds would use 0x9 and then 0x5. Either one has to disable the
        // button.
        int32_t flags = was | flag;
        ASSERT_TRUE(BackFieldSet(row, SECTIONS_FIELD_FLAGS, &flags, 1));
        s = Open();
        ASSERT_TRUE(s);
        EXPECT_FALSE(Enabled(s, IDC_TASK_MAKE_APPT)) << flag;
        Click(s, IDCANCEL);
    }
    int32_t restored = was;
    BackFieldSet(row, SECTIONS_FIELD_FLAGS, &restored, 1);
    // The changed flags were set on the section's open record but never written, so the record is
    // reverted once the old value is back.
    BackRecRevert(row);
}

TEST_F(TaskDialog, AlarmAndRepeatNeedDatesAndARepeatingTaskCannotLoseThem) {
    TodoTaskDialogState* s = Open();
    ASSERT_TRUE(s);
    EXPECT_FALSE(Enabled(s, IDC_TASK_ALARM)) << "a new task without dates";
    EXPECT_FALSE(Enabled(s, IDC_TASK_REPEAT));
    Type(s, IDC_TASK_TEXT, "Dated");
    Choose(s, IDC_TASK_DATES);
    EXPECT_TRUE(Enabled(s, IDC_TASK_ALARM));
    EXPECT_TRUE(Enabled(s, IDC_TASK_REPEAT));
    EXPECT_TRUE(Enabled(s, IDC_TASK_NO_DATES));
    Click(s, IDCANCEL);

    TesDateTime start = TesTaskDay(2025, 6, 19), due = TesTaskDay(2025, 6, 20);
    BackRecord task = StoreTask("Repeats", &start, &due);
    ASSERT_GT(task, 0);
    ASSERT_EQ(BackRecLock(task), 1);
    int32_t on = 1;
    // Only the repeat flag is set, without going through the Repeat button; that is enough for the
    // dialog to treat the task as repeating and lock No dates.
    ASSERT_TRUE(BackFieldSet(task, TODO_FIELD_REPEAT, &on, 1));
    ASSERT_TRUE(BackRecWrite(task, 1));
    BackRecUnlock(task);
    s = Open(task);
    ASSERT_TRUE(s);
    EXPECT_FALSE(Enabled(s, IDC_TASK_NO_DATES)) << "a repeating task must have dates";
    EXPECT_TRUE(Enabled(s, IDC_TASK_ALARM));
    BackRecClose(task, 0);
}
