// The appointment dialog on a real window and book: the new record's start from the focused
// day, OK and Add following the subject, Add's next appointment, a read-only book, the past
// date question, a zero-length appointment and the help topics.
#include "appt_fixture.h"

#include "dialogs.h"

#include "pump_msgs.h"
#include "book/book_handlers.h"
#include "clock.h"
#include "message_boxes.h"
#include "sqlite3.h"
#include "sections/calendar/appointments/appointments_res.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_life.h"

namespace {

const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};

// Tests drive the dialog from outside: Open raises the open-entry message on the fixture's window,
// finds the new state in the list behind CalApptDialogs(), and Command, Text and Enabled then work
// on its window. Field reads the state's record directly, so a test can check values before
// anything is stored.
class TesAppointmentDialog : public TesAppointmentBook {
protected:
    void SetUp() override {
        TesAppointmentBook::SetUp();
        ASSERT_TRUE(UtilControlsInit());
        // No turning to the saved entry: the test window shows no pages.
        CalGetState(Calendar())->options.preferences = 0;
    }
    // Destroying a dialog must take its state off the list, or this loop would never end. It reads
    // the head afresh on each pass, since the state just destroyed can no longer be followed to
    // its next. The dialogs go before the base class takes down what they work on.
    void TearDown() override {
        while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
        TesAppointmentBook::TearDown();
    }

    // Raises 5439 as the new-entry command does; the dialog opened, or none.
    CalApptDialogState* Open(OpenEntryRequest request) {
        // Earlier dialogs may still be open, so success is judged by the count growing by exactly
        // one, not by the list being non-empty.
        int before = Dialogs();
        // The request is this function's own copy and is passed by address, so the pointer is good
        // only until Open returns.
        int answer = PumpRaiseEventEvent(Hwnd(), PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
        EXPECT_NE(answer, PUMP_FAIL) << TesErrorText();
        if (Dialogs() != before + 1) return nullptr;
        // The newest dialog is taken from the tail, which relies on states being added there. It
        // matters as soon as two are open, as in the default start test, where taking the head
        // would give the first dialog's 14:30 again.
        CalApptDialogState* last = *CalApptDialogs();
        while (last && last->next) last = last->next;
        return last;
    }
    // A zero entry asks for a new record, and a zero defaultStart leaves the start to the focused
    // day or, without focus, to the workday start.
    CalApptDialogState* OpenNew() {
        OpenEntryRequest request = {};
        request.section = Calendar();
        return Open(request);
    }
    static int Dialogs() {
        int n = 0;
        for (CalApptDialogState* s = *CalApptDialogs(); s; s = s->next) ++n;
        return n;
    }
    // A control that does not exist also reads as disabled, because IsWindowEnabled returns FALSE
    // for a null handle.
    static bool Enabled(CalApptDialogState* s, int id) { return IsWindowEnabled(GetDlgItem(s->dialog, id)) != FALSE; }
    // The command is sent, not posted, so its whole effect is over on return. OK and Cancel may
    // have destroyed the dialog by then, so callers that look at the window afterwards copy its
    // handle first.
    static void Command(CalApptDialogState* s, int id) { SendMessageA(s->dialog, WM_COMMAND, id, 0); }
    // Text beyond 255 characters is cut, and a missing control gives an empty string.
    static std::string Text(CalApptDialogState* s, int id) {
        char text[256] = "";
        GetDlgItemTextA(s->dialog, id, text, sizeof text);
        return text;
    }
    // A field that cannot be read marks the test failed but does not stop it; the caller then gets
    // an all-zero date.
    static TesDateTime Field(BackRecord r, int field) {
        TesDateTime d{};
        EXPECT_TRUE(appt::GetDate(r, field, &d));
        return d;
    }
    // A focused object under the left page area: day n of the page (class 364) holding a
    // header band of class 368 of this calendar.
    void FocusDayHeader(int dayIndex) {
        // The objects are built from the top down, since each append needs its parent: page under
        // root, day under page, header under day. A failed ASSERT leaves only this helper, and the
        // calling test runs on.
        PumpObject* root = PumpGetObjectFromID(Hwnd(), 0);
        ASSERT_TRUE(root);
        struct PumpObjectAttributes area = {};
        area.id = 0x80000222;
        area.rect = {0, 0, 400, 300};
        PumpObject* page = PumpAppendChildObject(Hwnd(), root, &area, nullptr, nullptr);
        ASSERT_TRUE(page);
        struct PumpObjectAttributes day = {};
        day.type = 364;
        // The zero-based day index goes into both the id and kindData[0]: for index 3 the id is
        // 0x81000003 and kindData[0] is 3.
        day.id = 0x81000000 + dayIndex;
        day.kindData[0] = (uintptr_t)dayIndex;
        day.rect = {0, 0, 100, 100};
        day.selectionValue = (uintptr_t)Calendar();
        PumpObject* dayObject = PumpAppendChildObject(Hwnd(), page, &day, nullptr, nullptr);
        ASSERT_TRUE(dayObject);
        struct PumpObjectAttributes header = {};
        header.type = 368;
        // The header is the object that takes the focus, so it carries the focusable flag; the day
        // and page above it do not.
        header.flags = PUMP_ATTR_FOCUSABLE;
        header.rect = {0, 0, 100, 16};
        header.selectionValue = (uintptr_t)Calendar();
        PumpObject* headerObject = PumpAppendChildObject(Hwnd(), dayObject, &header, nullptr, nullptr);
        ASSERT_TRUE(headerObject);
        ASSERT_TRUE(PumpSetFocusObject(Hwnd(), headerObject));
    }
};

}  // namespace

TEST_F(TesAppointmentDialog, NewEntryOnAFocusedDayHeaderStartsThatDayForTheDefaultLength) {
    TesFixedClock clock(TesAt(2026, 3, 1, 10, 17));
    CalendarState* state = CalGetState(Calendar());
    // The view and left date are set before the dialog opens, because the focused day's index has
    // a date only relative to them.
    state->options.displayMode = CAL_VIEW_WEEK_SPREAD;
    state->leftDate = TesDay(2026, 3, 9);  // a Monday
    FocusDayHeader(3);                      // Thursday
    CalApptDialogState* s = OpenNew();
    ASSERT_TRUE(s) << TesErrorText();
    EXPECT_TRUE(IsWindowVisible(s->dialog)) << "the dialog shows itself";
    EXPECT_TRUE(s->isNew);
    TesDateTime start = Field(s->record, CAL_FIELD_START), end = Field(s->record, CAL_FIELD_END);
    // Index 3 from Monday the 9th gives the 12th, and the time of day is the fixed clock's 10:17,
    // unrounded. The clock's own date, 1 March, must not show through.
    EXPECT_EQ(appt::CompareDateTimes(start, TesAt(2026, 3, 12, 10, 17)), 0)
        << (int)start.day << " " << (int)start.hour << ":" << (int)start.minute;
    // The test sets no length anywhere, so these 60 minutes are the default one.
    EXPECT_EQ(CalMinutesBetween(&start, &end), 60);
    EXPECT_EQ(appt::GetInt(s->record, CAL_FIELD_NO_DOUBLE_BOOK), 1);
    EXPECT_TRUE(IsDlgButtonChecked(s->dialog, IDC_APPT_NO_DOUBLE));
    // Opening the dialog only prepares a record; nothing is in the book until OK or Add.
    EXPECT_FALSE(BackRecIsStored(s->record));
}

TEST_F(TesAppointmentDialog, WithoutFocusANewEntryStartsAtTheDefaultStartOrTheWorkdayStart) {
    TesFixedClock clock(TesAt(2026, 3, 1, 10, 17));
    OpenEntryRequest request = {};
    request.section = Calendar();
    request.defaultStart = TesAt(2026, 3, 4, 14, 30);
    CalApptDialogState* s = Open(request);
    ASSERT_TRUE(s) << TesErrorText();
    EXPECT_EQ(appt::CompareDateTimes(Field(s->record, CAL_FIELD_START), TesAt(2026, 3, 4, 14, 30)), 0);
    // The first dialog stays open, so this also shows that its default start does not carry over
    // to the next request. With no start given, the time is 8:00 and not the clock's 10:17.
    s = OpenNew();
    ASSERT_TRUE(s) << TesErrorText();
    EXPECT_EQ(appt::CompareDateTimes(Field(s->record, CAL_FIELD_START), TesAt(2026, 3, 1, 8, 0)), 0)
        << "today at the workday start";
}

TEST_F(TesAppointmentDialog, AnEmptySubjectDisablesOkAndAdd) {
    TesFixedClock clock(TesAt(2026, 3, 1, 10, 17));
    CalApptDialogState* s = OpenNew();
    ASSERT_TRUE(s) << TesErrorText();
    struct Row {
        const char* subject;
        bool enabled;
    };
    // The second empty row checks that the buttons go off again after having been on. A single
    // space counts as a subject, so the text is not trimmed before the test for emptiness.
    const Row rows[] = {{"", false}, {"Dentist", true}, {"", false}, {" ", true}};
    for (const Row& row : rows) {
        SetDlgItemTextA(s->dialog, IDC_APPT_SUBJECT, row.subject);
        EXPECT_EQ(Enabled(s, IDOK), row.enabled) << "'" << row.subject << "'";
        EXPECT_EQ(Enabled(s, IDC_APPT_ADD), row.enabled) << "'" << row.subject << "'";
    }
}

TEST_F(TesAppointmentDialog, AddSavesRelabelsCancelOnceAndStartsTheNextAppointment) {
    TesFixedClock clock(TesAt(2026, 3, 1, 10, 17));
    CalApptDialogState* s = OpenNew();
    ASSERT_TRUE(s) << TesErrorText();
    // Cancel destroys the dialog at the end of the test, so the handle is kept apart from the
    // state for the IsWindow check.
    HWND dialog = s->dialog;
    const std::string cancel = Text(s, IDCANCEL);
    char close[128] = "";
    LoadStringA(UtilGetResourceModule(), IDS_APPT_CLOSE, close, sizeof close);
    // An empty string here would mean the resource did not load, and the label comparisons below
    // would then prove nothing.
    ASSERT_STRNE(close, "");
    SetDlgItemTextA(dialog, IDC_APPT_SUBJECT, "First");
    BackRecord first = s->record;
    Command(s, IDC_APPT_ADD);
    // The state is looked up by window before s is used again, so a dialog that closed by mistake
    // stops the test here instead of leaving it to read a state that is gone.
    ASSERT_EQ(CalApptListFind(*CalApptDialogs(), dialog), s) << "the dialog stays open";
    EXPECT_EQ(StoredCount(), 1) << TesErrorText();
    EXPECT_EQ(Text(s, IDCANCEL), close);
    EXPECT_NE(s->record, first);
    EXPECT_FALSE(BackRecIsStored(s->record)) << "a fresh new appointment";
    EXPECT_TRUE(s->isNew);
    SetDlgItemTextA(dialog, IDC_APPT_SUBJECT, "Second");
    {
        // The next one starts where the first did, and new appointments are not double-booked:
        // the conflict dialog asks, and OK keeps the time.
        TesScriptedDialogs conflicts;
        conflicts.Answer(IDOK);
        Command(s, IDC_APPT_ADD);
        EXPECT_EQ(conflicts.Count(), 1u);
    }
    EXPECT_EQ(StoredCount(), 2) << TesErrorText();
    EXPECT_EQ(Text(s, IDCANCEL), close);
    Command(s, IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(StoredCount(), 2) << "Cancel after Add keeps what Add saved";
    // Together with the two checks against the close text, this shows that the label really
    // changed on the first Add and stayed changed on the second.
    EXPECT_NE(cancel, close);
}

TEST_F(TesAppointmentDialog, AReadOnlyBookLeavesOnlyMeetingAlarmAndCostUsable) {
    TesFixedClock clock(TesAt(2026, 3, 1, 10, 17));
    BackRecord stored = StoredAppointment(TesAt(2026, 3, 5, 9, 0), TesAt(2026, 3, 5, 10, 0));
    ASSERT_TRUE(BackRecIsStored(stored));
    // The same book file is opened a second time through its own handle, so the appointment stored
    // through the fixture's writable book can be read back here as a read-only record.
    BackFile readOnly = BackFileOpenConvert(nullptr, 0, &m_book->Data()->BookFileName, kTags, 0, nullptr, 5, 1, nullptr);
    ASSERT_GT(readOnly, 0) << TesErrorText();
    BackTable table = BackTableOpen(readOnly, "Diary");
    ASSERT_GT(table, 0) << TesErrorText();
    BackRecord record = BackRecOpenAt(table, 0, 1);
    ASSERT_GT(record, 0) << TesErrorText();
    // Makes sure the record really came out with reduced access; otherwise the disabled controls
    // below would be tested on a writable entry.
    ASSERT_LT(BackRecGetAccess(record), 3);
    OpenEntryRequest request = {};
    request.section = Calendar();
    request.entry = (uintptr_t)record;
    CalApptDialogState* s = Open(request);
    ASSERT_TRUE(s) << TesErrorText();
    EXPECT_TRUE(s->readOnly);
    const int usable[] = {IDC_APPT_MEETING, IDC_APPT_ALARM, IDC_APPT_COST, IDCANCEL};
    const int disabled[] = {IDC_APPT_SUBJECT,   IDC_APPT_DATE,      IDC_APPT_SPAN,      IDC_APPT_DURATION,
                            IDC_APPT_CATEGORIES, IDC_APPT_PENCILLED, IDC_APPT_NO_DOUBLE, IDC_APPT_PRIVATE,
                            IDC_APPT_LINK,       IDC_APPT_TODAY,     IDC_APPT_ADD,       IDC_APPT_REPEAT,
                            IDOK};
    for (int id : usable) EXPECT_TRUE(Enabled(s, id)) << id;
    for (int id : disabled) EXPECT_FALSE(Enabled(s, id)) << id;
    // The dialog holds a record of this table, so it has to go before the table and file are
    // closed. Leaving it to TearDown would be too late.
    DestroyWindow(s->dialog);
    BackTableClose(table, 0);
    BackFileClose(readOnly);
}

TEST_F(TesAppointmentDialog, ANewAppointmentBeforeTodayAsksAndNoKeepsTheDialog) {
    TesFixedClock clock(TesAt(2026, 3, 20, 10, 0));
    OpenEntryRequest request = {};
    request.section = Calendar();
    // The start is 12 March against a clock of 20 March, eight days in the past, which is what
    // brings up the question.
    request.defaultStart = TesAt(2026, 3, 12, 9, 0);
    CalApptDialogState* s = Open(request);
    ASSERT_TRUE(s) << TesErrorText();
    HWND dialog = s->dialog;
    SetDlgItemTextA(dialog, IDC_APPT_SUBJECT, "Late entry");
    {
        // The inner scope ends this script before the next one is made, so the No and the Yes each
        // have their own answer and count.
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        Command(s, IDOK);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Shown()[0].find("before today"), std::string::npos) << boxes.Shown()[0];
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(StoredCount(), 0);
    }
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    // The same dialog is used again after No, so the refusal must have left it able to save.
    Command(s, IDOK);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(StoredCount(), 1) << TesErrorText();
}

TEST_F(TesAppointmentDialog, AZeroLengthAppointmentIsStoredPencilledInButBusy) {
    TesFixedClock clock(TesAt(2026, 3, 1, 10, 0));
    struct Row {
        bool pencilChecked;
        int pencil, busy;
    };
    // Both rows end up pencilled in, so that field no longer tells what the user chose; busy does.
    // Unchecked gives pencilled 1 and busy 1, checked gives pencilled 1 and busy 0.
    const Row rows[] = {{false, 1, 1}, {true, 1, 0}};
    for (const Row& row : rows) {
        OpenEntryRequest request = {};
        request.section = Calendar();
        request.defaultStart = TesAt(2026, 3, 4, 9, 0);
        CalApptDialogState* s = Open(request);
        ASSERT_TRUE(s) << TesErrorText();
        SetDlgItemTextA(s->dialog, IDC_APPT_SUBJECT, "Reminder");
        TesDateTime at = TesAt(2026, 3, 4, 9, 0);
        // The new end equals the default start of 9:00, which makes the length zero. It goes
        // through the span control, so the dialog takes it up as it would a user's change.
        ASSERT_NE(SendMessageA(s->spanControl, UTIL_TRACK_SET_END, 0, (LPARAM)&at), UTIL_CTL_FAIL);
        CheckDlgButton(s->dialog, IDC_APPT_PENCILLED, row.pencilChecked ? BST_CHECKED : BST_UNCHECKED);
        BackRecord record = s->record;
        // OK closes the dialog, which gives up its own reference. The extra one keeps the record
        // readable for the checks below, and BackRecClose returns it.
        BackRecAddRef(record);
        Command(s, IDOK);
        ASSERT_TRUE(BackRecIsStored(record)) << TesErrorText();
        TesDateTime start = Field(record, CAL_FIELD_START), end = Field(record, CAL_FIELD_END);
        EXPECT_EQ(CalMinutesBetween(&start, &end), 0);
        EXPECT_EQ(appt::GetInt(record, CAL_FIELD_PENCILLED), row.pencil) << row.pencilChecked;
        EXPECT_EQ(appt::GetInt(record, CAL_FIELD_BUSY), row.busy) << row.pencilChecked;
        BackRecClose(record, 0);
    }
}

TEST_F(TesAppointmentDialog, HelpTopicIs510ForANewAppointmentAnd400ForAStoredOne) {
    TesFixedClock clock(TesAt(2026, 3, 1, 10, 0));
    CalApptDialogState* s = OpenNew();
    ASSERT_TRUE(s) << TesErrorText();
    UtilHelpRequest help = {};
    // The topic comes back as the message's result, while the help file and module are filled into
    // the request.
    EXPECT_EQ(SendMessageA(s->dialog, UtilGetHelpMessage(), 0, (LPARAM)&help), 510);
    EXPECT_EQ(help.helpFile, 21u);
    EXPECT_EQ(help.module, (uintptr_t)UtilGetResourceModule());
    DestroyWindow(s->dialog);
    BackRecord stored = StoredAppointment(TesAt(2026, 3, 5, 9, 0), TesAt(2026, 3, 5, 10, 0));
    // The added reference is the one the dialog gives up, so the fixture's own handle stays good.
    BackRecAddRef(stored);
    ASSERT_EQ(BackRecLock(stored), 1);
    OpenEntryRequest request = {};
    request.section = Calendar();
    request.entry = (uintptr_t)stored;
    s = Open(request);
    ASSERT_TRUE(s) << TesErrorText();
    EXPECT_EQ(SendMessageA(s->dialog, UtilGetHelpMessage(), 0, (LPARAM)&help), 400);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(s->dialog, IDC_APPT_ADD))) << "no Add for a stored appointment";
}

TEST_F(TesAppointmentDialog, OpeningForAnotherCalendarOrTheYearViewDoesNothing) {
    OpenEntryRequest request = {};
    request.section = (SectionInstance*)Calendar()->prev;  // the year view
    int before = Dialogs();
    // The event is raised directly because the answer matters here: a request for another section
    // is passed on with PUMP_CONTINUE, while one for this calendar in the year view is taken with
    // PUMP_HANDLED and still opens nothing.
    EXPECT_EQ(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(Dialogs(), before);
    CalGetState(Calendar())->options.displayMode = CAL_VIEW_YEAR;
    request.section = Calendar();
    EXPECT_EQ(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), PUMP_HANDLED);
    EXPECT_EQ(Dialogs(), before);
}

TEST(AppointmentCaption, TheSectionNameIsPutInAndTheCaptionCutToItsSize) {
    struct Row {
        const char* pattern;
        const char* name;
        size_t size;
        const char* expected;
    };
    // The size counts the terminating zero: with 30, the 19 characters of "New Appointment in "
    // leave room for 10 of the name, "A very lon", making 29 and the zero. A pattern without %1
    // ignores the name, and an empty name may leave an empty caption.
    const Row rows[] = {
        {"New Appointment in %1", "Diary", 81, "New Appointment in Diary"},
        {"New Appointment in %1", "A very long section name that goes on and on and on and on and on", 30,
         "New Appointment in A very lon"},
        {"Appointment", "Diary", 81, "Appointment"},
        {"%1", "", 81, ""},
    };
    for (const Row& row : rows) {
        char out[128];
        // Filling the buffer means the terminator found below was written by the call and was not
        // a zero that happened to be there.
        memset(out, 'x', sizeof out);
        CalApptFormatCaption(row.pattern, row.name, out, row.size);
        EXPECT_STREQ(out, row.expected);
        EXPECT_LT(strlen(out), row.size);
    }
}

TEST(AppointmentDialogList, StatesAreFoundByTheirDialogAndFreedOnce) {
    CalApptDialogState* head = nullptr;
    // These are not real windows. The list uses the handle only as a key to compare, so no dialog
    // is needed.
    HWND a = (HWND)(uintptr_t)0x1234, b = (HWND)(uintptr_t)0x5678;
    CalApptDialogState* first = CalApptListAdd(&head, sizeof(CalApptDialogState), a);
    CalApptDialogState* second = CalApptListAdd(&head, sizeof(CalApptDialogState), b);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(CalApptListFind(head, a), first);
    EXPECT_EQ(CalApptListFind(head, b), second);
    EXPECT_EQ(CalApptListFind(head, nullptr), nullptr) << "a null key finds nothing";
    EXPECT_TRUE(CalApptListFree(&head, first));
    EXPECT_EQ(head, second);
    bool raised = false;
    try {
        // The state is already off the list, so this call has to raise and set error 69, not
        // report success or disturb the second state.
        CalApptListFree(&head, first);
    } catch (CTesException*) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(UtilGetErrorCode(), 69);
    UtilClearError();
    EXPECT_TRUE(CalApptListFree(&head, second));
    EXPECT_EQ(head, nullptr);
}

namespace {

// Removes a record's row from the book file behind the store's back, leaving the links
// that lead to it: the far end of the one link of the kind.
bool DropLinkedRow(const std::string& path, DWORD kind) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // The store still has this file open, so a lock it holds is waited out for up to two seconds
    // before a statement fails.
    sqlite3_busy_timeout(db, 2000);
    std::string farEnd = "(SELECT far_rid FROM s_link WHERE kind=" + std::to_string(kind) + ")";
    for (const char* table : {"s_obj", "s_key", "s_rec"}) {
        std::string sql = std::string("DELETE FROM ") + table + " WHERE rid IN " + farEnd;
        ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // sqlite3_changes counts the rows of the latest DELETE alone, so s_rec must stay last in the
    // list. Exactly one record row has to go; none or several count as failure.
    ok = ok && sqlite3_changes(db) == 1;
    // The close also runs after a failed open, since SQLite normally hands back a connection even
    // then.
    sqlite3_close(db);
    return ok;
}

// Removes the links of both kinds from the book file, so that it is whole again.
bool DropLinks(const std::string& path, DWORD kind, DWORD back) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, 2000);
    std::string sql = "DELETE FROM s_link WHERE kind IN (" + std::to_string(kind) + "," + std::to_string(back) + ")";
    // Unlike DropLinkedRow, this does not check how many rows went, so finding no links counts as
    // success.
    ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace

// Saving a series from a repeat start after its rule's end follows the repeat links to the
// first entry past that end. A link that leads to no record fails with error 1 and keeps
// the dialog open with its edits, rather than closing as if it had saved.
TEST_F(TesAppointmentDialog, ARepeatLinkThatLeadsToNoRecordFailsAndKeepsTheDialog) {
    TesFixedClock clock(TesAt(2026, 3, 1, 10, 0));
    const DWORD kNext = 0x80, kPrevious = 0x100;
    BackRecord first = StoredAppointment(TesAt(2026, 3, 4, 9, 0), TesAt(2026, 3, 4, 10, 0), "Series");
    BackRecord next = StoredAppointment(TesAt(2026, 3, 11, 9, 0), TesAt(2026, 3, 11, 10, 0), "Next");
    ASSERT_TRUE(BackLinkCreate(first, next, kNext, kPrevious)) << TesErrorText();
    // The fixture's own copy of the handle is zeroed because next is closed right below, and its
    // teardown must not close it a second time.
    for (BackRecord& r : m_open)
        if (r == next) r = 0;
    BackRecClose(next, 0);
    ASSERT_TRUE(DropLinkedRow(m_book->Path(), kNext));
    // A stand-in for the rule, ending (field 7) on the first entry's day.
    BackRecord rule = NewAppointment(TesAt(2026, 3, 4, 9, 0), TesAt(2026, 3, 4, 10, 0), "Rule");
    // The dialog takes a locked entry and the reference it is given.
    BackRecAddRef(first);
    ASSERT_EQ(BackRecLock(first), 1);
    OpenEntryRequest request = {};
    request.section = Calendar();
    request.entry = (uintptr_t)first;
    CalApptDialogState* s = Open(request);
    ASSERT_TRUE(s) << TesErrorText();
    SetDlgItemTextA(s->dialog, IDC_APPT_SUBJECT, "Series moved");
    // The repeat settings are written straight into the state, without the repeat dialog. The rule
    // ends on 4 March and the repeat start is 18 March, so saving has to follow the link from the
    // first entry, whose far record is gone.
    s->rule = (INT_PTR)rule;
    s->repeating = TRUE;
    s->repeatStart = TesAt(2026, 3, 18, 9, 0);
    {
        TesScriptedMessageBoxes boxes;
        Command(s, IDOK);
        ASSERT_EQ(boxes.Count(), 1u) << "the failure is told";
        EXPECT_NE(boxes.Shown()[0].find("A repeat link leads to no appointment."), std::string::npos)
            << boxes.Shown()[0];
    }
    ASSERT_EQ(*CalApptDialogs(), s) << "the dialog stays open";
    EXPECT_TRUE(IsWindow(s->dialog));
    EXPECT_EQ(Text(s, IDC_APPT_SUBJECT), "Series moved") << "the edits are kept";
    s->rule = 0;  // the dialog's end would give up a real rule
    // Record positions count from 1. Each record is opened anew from the table, so the check sees
    // what is stored and not the edits still held by the dialog.
    for (long at = 1; at <= StoredCount(); ++at) {
        appt::RecordRef stored(BackRecOpenAt(Calendar()->sectionTable, 0, at));
        const char* subject = BackFieldGetText(stored.record, CAL_FIELD_SUBJECT, 0);
        EXPECT_STRNE(subject ? subject : "", "Series moved") << "nothing was written";
    }
    // The failed save leaves its error set, so it is cleared before the dialog goes.
    UtilClearError();
    DestroyWindow(s->dialog);
    // The links go last, after the dialog that could still follow them. Both kinds are removed, as
    // the pair was created together.
    EXPECT_TRUE(DropLinks(m_book->Path(), kNext, kPrevious));
}

// No clock is fixed here, because nothing checked depends on the date.
TEST_F(TesAppointmentDialog, TheCategoriesShowSeveralRows) {
    CalApptDialogState* s = OpenNew();
    ASSERT_TRUE(s);
    EXPECT_GE(TesListRowsShown(GetDlgItem(s->dialog, 108)), 2) << "one row would look like a chosen category";
}
