// The running program with a named book: appointments made in the dialog from Thursday's
// header on the week spread (by a double click and by the new-entry command) are made on
// Thursday, show under Thursday, and keep their day, subject and times through File Close
// and a command-line open; a double click on a row of Thursday's list opens its appointment,
// and on a blank time slot a new one at the slot's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "entry/alarms.h"
#include "message_boxes.h"
#include "bookfile/command_line_book.h"
#include "render/settings.h"
#include "section_class.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "test_dates.h"
#include "tsutil.h"
#include "util_controls.h"

namespace {

const UINT kDayClass = 364, kDayHeaderClass = 368, kRowClass = 367;
const UINT kFirstDay = 0x81000000;

SectionInstance* FindCalendar(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == CAL_SECTION_TYPE && !s->leafWord) return s;
    return nullptr;
}

PumpObject* Search(PumpObject* under, UINT type, UINT id, bool anyId) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == type && (anyId || c->attributes->id == id)) return c;
        if (PumpObject* found = Search(c, type, id, anyId)) return found;
    }
    return nullptr;
}

void Collect(PumpObject* under, UINT type, std::vector<PumpObject*>* out) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == type) out->push_back(c);
        Collect(c, type, out);
    }
}

void PumpPending() { PumpPendingMessages(); }

class AppointmentInProgram : public testing::Test {
protected:
    void TearDown() override {
        while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }

    // The week of 16 June over two pages.
    void ShowWeek() {
        m_calendar = FindCalendar(m_app);
        ASSERT_TRUE(m_calendar);
        CalendarState* state = CalGetState(m_calendar);
        ASSERT_TRUE(state);
        state->options.displayMode = CAL_VIEW_WEEK_SPREAD;
        ASSERT_TRUE(CalSetPageCount(m_calendar));
        TesDateTime week = TesAt(2025, 6, 18, 0, 0);
        int index = 0;
        ASSERT_TRUE(CalPeriodIndexOfDate(m_calendar, &week, &index));
        ASSERT_TRUE(BookTurnTo(m_window, 4104, m_calendar, index, index % 2 != 0 ? 0 : 1)) << UtilGetErrorCode();
        PumpPending();
    }

    // Thursday is the first day of the right page.
    PumpObject* ThursdayHeader() {
        PumpObject* thursday = Search(m_app->RightPageBody, kDayClass, kFirstDay, false);
        PumpObject* header = thursday ? Search(thursday, kDayHeaderClass, 0, true) : nullptr;
        TesDateTime shown{};
        EXPECT_TRUE(header && CalGetViewDate(m_window, header, &shown));
        EXPECT_EQ(UtilCompareDates(&shown, &m_thursday), 0)
            << "the header shows " << (int)shown.month << "-" << (int)shown.day;
        return header;
    }

    // The rows of Thursday's list whose entry is stored (or, with false, not stored yet).
    std::vector<PumpObject*> ThursdayRows(bool stored) {
        std::vector<PumpObject*> rows, out;
        Collect(Search(m_app->RightPageBody, kDayClass, kFirstDay, false), kRowClass, &rows);
        for (PumpObject* row : rows) {
            auto record = (BackRecord)row->attributes->entry;
            if (record && (BackRecIsStored(record) != FALSE) == stored) out.push_back(row);
        }
        return out;
    }

    // A click on Thursday's header shows its time slots: the blank row of the hour, or none.
    PumpObject* ThursdaySlot(int hour) {
        PumpObject* header = ThursdayHeader();
        if (!header) return nullptr;
        const RECT& h = header->attributes->rect;
        Click({(h.left + h.right) / 2, (h.top + h.bottom) / 2});
        Sleep(GetDoubleClickTime() + 50);  // the next press starts a new click
        PumpPending();
        for (PumpObject* row : ThursdayRows(false)) {
            TesDateTime start{};
            if (appt::GetDate((BackRecord)row->attributes->entry, CAL_FIELD_START, &start) && start.hour == hour &&
                start.minute == 0)
                return row;
        }
        return nullptr;
    }

    // A click on the slot's subject selects the slot, the next one opens the subject for
    // editing; the text is typed there.
    void TypeIntoSlot(PumpObject* slot, const char* text);

    // The subjects listed under Thursday.
    std::vector<std::string> ThursdaySubjects() {
        std::vector<std::string> subjects;
        std::vector<PumpObject*> rows;
        Collect(Search(m_app->RightPageBody, kDayClass, kFirstDay, false), kRowClass, &rows);
        for (PumpObject* row : rows) {
            if (!row->attributes->entry) continue;  // a blank line
            const char* text = (const char*)BackFieldGet((BackRecord)row->attributes->entry, CAL_FIELD_SUBJECT, 0);
            if (text && std::find(subjects.begin(), subjects.end(), text) == subjects.end()) subjects.push_back(text);
        }
        std::sort(subjects.begin(), subjects.end());
        return subjects;
    }

    // The open dialog starts on Thursday; it is given a subject and closed with OK.
    void SaveDialog(const char* subject) {
        CalApptDialogState* s = *CalApptDialogs();
        ASSERT_TRUE(s) << "the dialog is open";
        TesDateTime start{};
        ASSERT_TRUE(appt::GetDate(s->record, CAL_FIELD_START, &start));
        EXPECT_EQ(UtilCompareDates(&start, &m_thursday), 0)
            << subject << ": the dialog starts on " << (int)start.month << "-" << (int)start.day;
        SetDlgItemTextA(s->dialog, IDC_APPT_SUBJECT, subject);
        SendMessageA(s->dialog, WM_COMMAND, IDOK, 0);
        PumpPending();
        EXPECT_EQ(*CalApptDialogs(), nullptr) << "OK closed the dialog";
    }

    // A press and release at the point (client coordinates), the pointer there too.
    void Click(POINT at) {
        POINT screen = at;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageA(m_window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        PumpPending();
    }

    // Characters typed into whichever window has the keyboard.
    void Type(const char* text) {
        for (const char* c = text; *c; ++c) {
            HWND focus = GetFocus();
            PostMessageA(focus ? focus : m_window, WM_CHAR, (BYTE)*c, 1);
            PumpPending();
        }
    }

    void Key(UINT key) {
        HWND focus = GetFocus();
        PostMessageA(focus ? focus : m_window, WM_KEYDOWN, key, 1);
        PostMessageA(focus ? focus : m_window, WM_KEYUP, key, 0xC0000001);
        PumpPending();
    }

    void DoubleClick(PumpObject* object) {
        const RECT& r = object->attributes->rect;
        POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT screen = at;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
            WPARAM keys = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
            PostMessageA(m_window, message, keys, MAKELPARAM(at.x, at.y));
            PumpPending();
        }
    }

    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_calendar = nullptr;
    const TesDateTime m_thursday = TesAt(2025, 6, 19, 0, 0);
};

}  // namespace

TEST_F(AppointmentInProgram, AppointmentsMadeFromThursdaysHeaderStayOnThursdayThroughCloseAndOpen) {
    TesFixedClock clock(TesAt(2025, 6, 18, 10, 0));  // a Wednesday
    TesTempDir dir;
    std::string path = dir.File("Diary.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;
    ShowWeek();

    // A double click on Thursday's header line opens the dialog on Thursday.
    PumpObject* header = ThursdayHeader();
    ASSERT_TRUE(header);
    DoubleClick(header);
    SaveDialog("Dentist");
    EXPECT_EQ(ThursdaySubjects(), std::vector<std::string>({"Dentist"}));

    // So does the new-entry command with Thursday's header focused.
    header = ThursdayHeader();
    ASSERT_TRUE(header);
    ASSERT_TRUE(PumpSetFocusObject(m_window, header));
    SendMessageA(m_window, WM_COMMAND, 4001, 0);
    PumpPending();
    SaveDialog("Plumber");
    EXPECT_EQ(ThursdaySubjects(), std::vector<std::string>({"Dentist", "Plumber"}));

    // File Close, then the book from the command line.
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(m_app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    PumpPending();
    ShowWeek();
    ASSERT_TRUE(ThursdayHeader());
    EXPECT_EQ(ThursdaySubjects(), std::vector<std::string>({"Dentist", "Plumber"}));
    EXPECT_EQ(BackIndexGetCount(m_calendar->sectionTable, 0), 2);
    // The first click shows Thursday's time slots with the work start focused: the double
    // click lands there. The command takes the current time.
    const struct {
        const char* subject;
        int hour;
    } kStored[] = {{"Dentist", 8}, {"Plumber", 10}};
    for (long at = 1; at <= 2; ++at) {
        BackRecord stored = BackRecOpenAt(m_calendar->sectionTable, 0, at);
        ASSERT_GT(stored, 0);
        const char* text = BackFieldGetText(stored, CAL_FIELD_SUBJECT, 0);
        std::string subject = text ? text : "";
        int hour = -1;
        for (const auto& row : kStored)
            if (subject == row.subject) hour = row.hour;
        ASSERT_GE(hour, 0) << subject;
        TesDateTime start{}, end{};
        ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_START, &start));
        ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_END, &end));
        EXPECT_EQ(appt::CompareDateTimes(start, TesAt(2025, 6, 19, hour, 0)), 0)
            << subject << " " << (int)start.month << "-" << (int)start.day << " " << (int)start.hour << ":"
            << (int)start.minute;
        EXPECT_EQ(appt::CompareDateTimes(end, TesAt(2025, 6, 19, hour + 1, 0)), 0) << subject;
        BackRecClose(stored, 0);
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// The subject field of a row (the text field of element 9), or none.
PumpObject* SubjectOf(PumpObject* under) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        const auto* row = (const ElementTemplate*)c->attributes->kindWord;
        if (row && row->fieldId == CAL_FIELD_SUBJECT && row->subKind == 6) return c;
        if (PumpObject* found = SubjectOf(c)) return found;
    }
    return nullptr;
}

}  // namespace

void AppointmentInProgram::TypeIntoSlot(PumpObject* slot, const char* text) {
    PumpObject* subject = SubjectOf(slot);
    ASSERT_TRUE(subject);
    const RECT& r = subject->attributes->rect;
    ASSERT_GT(r.bottom - r.top, 0) << "the blank subject has room to be clicked";
    for (int click = 0; click < 2; ++click) {
        Click({r.left + 10, (r.top + r.bottom) / 2});
        Sleep(GetDoubleClickTime() + 50);
        PumpPending();
        PumpFocusState* focus = PumpGetFocusState(m_window);
        ASSERT_TRUE(focus && focus->focused == slot) << "the slot is the focus after click " << click + 1;
    }
    ASSERT_TRUE(m_app->EditedObject) << "the slot's subject is being edited";
    ASSERT_EQ(GetFocus(), m_app->EditorWindow);
    Type(text);
}

// On Thursday's time slots a click on the blank 10:00 row selects it, a click on its subject
// opens it, and what is typed there makes an appointment at 10:00 with that subject,
// stored in the book and listed under Thursday.
TEST_F(AppointmentInProgram, TypingIntoABlankTimeSlotMakesAnAppointmentAtThatTime) {
    TesFixedClock clock(TesAt(2025, 6, 18, 10, 0));
    TesTempDir dir;
    std::string path = dir.File("Slots.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;
    SetForegroundWindow(m_window);
    SetActiveWindow(m_window);
    ShowWeek();

    PumpObject* slot = ThursdaySlot(10);
    ASSERT_TRUE(slot) << "Thursday shows its blank 10:00 slot";
    TypeIntoSlot(slot, "Review meeting");
    if (HasFatalFailure()) return;
    Key(VK_F2);  // done: the text is stored

    EXPECT_FALSE(m_app->EditedObject);
    ASSERT_EQ(BackIndexGetCount(m_calendar->sectionTable, 0), 1) << "one appointment stored";
    BackRecord stored = BackRecOpenAt(m_calendar->sectionTable, 0, 1);
    ASSERT_GT(stored, 0);
    const char* text = BackFieldGetText(stored, CAL_FIELD_SUBJECT, 0);
    EXPECT_STREQ(text ? text : "", "Review meeting");
    TesDateTime start{}, end{};
    ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_START, &start));
    ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_END, &end));
    EXPECT_EQ(appt::CompareDateTimes(start, TesAt(2025, 6, 19, 10, 0)), 0)
        << (int)start.month << "-" << (int)start.day << " " << (int)start.hour << ":" << (int)start.minute;
    EXPECT_EQ(appt::CompareDateTimes(end, TesAt(2025, 6, 19, 11, 0)), 0) << "the default duration";
    BackRecClose(stored, 0);
    EXPECT_EQ(ThursdaySubjects(), std::vector<std::string>({"Review meeting"}));
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// A preference as the Preferences dialog leaves it in the registry, taken away afterwards.
struct UserSetupValue {
    const char* name;
    UserSetupValue(const char* n, int value) : name(n) {
        EXPECT_TRUE(UtilWriteProfileInt(APP_KEY_USER_SETUP, name, value, nullptr, UTIL_PROFILE_USER));
    }
    ~UserSetupValue() { UtilWriteProfileString(APP_KEY_USER_SETUP, name, nullptr, nullptr, UTIL_PROFILE_USER); }
};

// The appointment's subject and start, and its alarm's time, as the book holds them.
struct StoredWithAlarm {
    std::string subject;
    TesDateTime start{};
    bool hasAlarm = false;
    TesDateTime alarmAt{};
};

StoredWithAlarm ReadFirst(HWND window, SectionInstance* calendar) {
    StoredWithAlarm out;
    BackRecord stored = BackRecOpenAt(calendar->sectionTable, 0, 1);
    if (stored <= 0) return out;
    const char* text = BackFieldGetText(stored, CAL_FIELD_SUBJECT, 0);
    out.subject = text ? text : "";
    appt::GetDate(stored, CAL_FIELD_START, &out.start);
    BackRecord alarm = 0;
    if (AlarmGetEntryAlarm(window, stored, &alarm, 0, nullptr) && alarm > 0) {
        const TesDateTime* at = (const TesDateTime*)BackFieldGet(alarm, 3, nullptr);
        out.hasAlarm = at != nullptr;
        if (at) out.alarmAt = *at;
        BackRecClose(alarm, 0);
    }
    BackRecClose(stored, 0);
    return out;
}

std::string Text(const TesDateTime& t) {
    char text[40];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

}  // namespace

TEST_F(AppointmentInProgram, NewAppointmentGetsItsDefaultAlarmWhichMovesWithItToAnotherDay) {
    TesFixedClock clock(TesAt(2025, 6, 18, 10, 0));  // a Wednesday
    TesTempDir dir;
    std::string path = dir.File("Alarms.TS6");
    TesScriptedMessageBoxes boxes;
    UserSetupValue defaults("DefaultCalAlarms", 1);
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;
    ASSERT_EQ(m_app->Preferences.DefaultAlarms[1], 1) << "the preference is read at start";
    ShowWeek();

    // Made in the dialog from Thursday's header; the Alarm button is never pressed.
    PumpObject* header = ThursdayHeader();
    ASSERT_TRUE(header);
    DoubleClick(header);
    SaveDialog("Dentist");
    StoredWithAlarm made = ReadFirst(m_window, m_calendar);
    ASSERT_EQ(made.subject, "Dentist");
    EXPECT_TRUE(made.hasAlarm) << "the new appointment has its default alarm";
    EXPECT_EQ(Text(made.alarmAt), Text(made.start)) << "at the appointment's time";

    // Opened by a double click on its row, and moved to Friday in its dialog without the
    // Alarm button.
    Sleep(GetDoubleClickTime() + 50);  // the next press starts a new click
    PumpPending();
    std::vector<PumpObject*> listed = ThursdayRows(true);
    ASSERT_EQ(listed.size(), 1u) << "Thursday lists the appointment";
    DoubleClick(listed[0]);
    CalApptDialogState* s = *CalApptDialogs();
    ASSERT_TRUE(s) << "the appointment's dialog is open";
    const TesDateTime friday = TesAt(2025, 6, 20, 0, 0);
    SendMessageA(s->dateControl, UTIL_DATE_SET, 0, (LPARAM)&friday);
    SendDlgItemMessageA(s->dialog, IDC_APPT_DATE, UTIL_FIELD_REFRESH, 0, 0);
    SendMessageA(s->dialog, WM_COMMAND, IDOK, 0);
    PumpPending();
    ASSERT_EQ(*CalApptDialogs(), nullptr) << "OK closed the dialog";

    // What the book file holds after it is closed and opened again.
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    PumpPending();
    m_calendar = FindCalendar(m_app);
    ASSERT_TRUE(m_calendar);
    StoredWithAlarm moved = ReadFirst(m_window, m_calendar);
    EXPECT_EQ(UtilCompareDates(&moved.start, &friday), 0) << Text(moved.start);
    EXPECT_EQ(moved.start.hour, made.start.hour) << "the time of day stays";
    ASSERT_TRUE(moved.hasAlarm);
    EXPECT_EQ(Text(moved.alarmAt), Text(moved.start)) << "the alarm moved with it";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

std::string SubjectOf(BackRecord record) {
    const char* text = record ? BackFieldGetText(record, CAL_FIELD_SUBJECT, 0) : nullptr;
    return text ? text : "";
}

std::string DialogText(HWND dialog, int id = 0) {
    char text[256] = "";
    if (id) GetDlgItemTextA(dialog, id, text, sizeof text);
    else GetWindowTextA(dialog, text, sizeof text);
    return text;
}

}  // namespace

// On Thursday's list a double click sent to the window as mouse messages opens the
// appointment under it in its dialog, and the dialog lets go of the entry when it closes;
// on the blank 10:00 row of the time slots it opens a new appointment at 10:00.
TEST_F(AppointmentInProgram, DoubleClickOnADayListRowOpensItsAppointmentAndOnABlankSlotANewOne) {
    TesFixedClock clock(TesAt(2025, 6, 18, 10, 0));
    TesTempDir dir;
    std::string path = dir.File("Rows.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;
    ShowWeek();
    PumpObject* header = ThursdayHeader();
    ASSERT_TRUE(header);
    DoubleClick(header);
    SaveDialog("Dentist");
    ASSERT_EQ(ThursdaySubjects(), std::vector<std::string>({"Dentist"}));
    Sleep(GetDoubleClickTime() + 50);  // the next press starts a new click
    PumpPending();

    std::vector<PumpObject*> listed = ThursdayRows(true);
    ASSERT_EQ(listed.size(), 1u);
    auto dentist = (BackRecord)listed[0]->attributes->entry;
    ASSERT_EQ(SubjectOf(dentist), "Dentist");
    DoubleClick(listed[0]);
    CalApptDialogState* s = *CalApptDialogs();
    ASSERT_TRUE(s) << "the double click opened the appointment";
    EXPECT_FALSE(s->isNew);
    EXPECT_EQ(SubjectOf(s->record), "Dentist");
    EXPECT_EQ(DialogText(s->dialog), "Appointment in Calendar");
    EXPECT_EQ(DialogText(s->dialog, IDC_APPT_SUBJECT), "Dentist");
    EXPECT_TRUE(BackRecIsLocked(s->record)) << "the open dialog holds the entry";
    SendMessageA(s->dialog, WM_COMMAND, IDCANCEL, 0);
    PumpPending();
    ASSERT_EQ(*CalApptDialogs(), nullptr) << "Cancel closed the dialog";
    BackRecord again = BackRecOpenAt(m_calendar->sectionTable, 0, 1);
    ASSERT_GT(again, 0);
    EXPECT_FALSE(BackRecIsLocked(again)) << "the closed dialog let go of the entry";
    BackRecClose(again, 0);
    Sleep(GetDoubleClickTime() + 50);
    PumpPending();

    // The blank 10:00 row of Thursday's time slots opens a new appointment.
    PumpObject* slot = ThursdaySlot(10);
    ASSERT_TRUE(slot) << "Thursday shows its blank 10:00 slot";
    DoubleClick(slot);
    s = *CalApptDialogs();
    ASSERT_TRUE(s) << "the double click on the blank slot opened a new appointment";
    EXPECT_TRUE(s->isNew);
    EXPECT_EQ(DialogText(s->dialog), "New Appointment in Calendar");
    TesDateTime start{};
    ASSERT_TRUE(appt::GetDate(s->record, CAL_FIELD_START, &start));
    EXPECT_EQ(appt::CompareDateTimes(start, TesAt(2025, 6, 19, 10, 0)), 0)
        << (int)start.month << "-" << (int)start.day << " " << (int)start.hour << ":" << (int)start.minute;
    SaveDialog("Review meeting");
    EXPECT_EQ(ThursdaySubjects(), std::vector<std::string>({"Dentist", "Review meeting"}));
    EXPECT_EQ(BackIndexGetCount(m_calendar->sectionTable, 0), 2);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// How often the book was asked to finish what it shows, and how many of those times found a
// section kind already unloaded: a class the window listed when the watch began gone from
// its list. (A kind's companion records, such as the Notepad's contents record, were never
// listed: the watch looks at the list, not at each section's record.)
struct KindWatch {
    std::vector<SectionClass*> listed;
    int asked = 0;
    int unloaded = 0;
};

void WatchListKinds(KindWatch* watch, AppData* app) {
    for (SectionClass* c = app ? app->SectionClasses : nullptr; c; c = c->next) watch->listed.push_back(c);
}

int WatchKindsLoaded(PumpMsg* msg, uintptr_t* data) {
    auto* watch = (KindWatch*)data[0];
    AppData* app = AppGetData(msg->window);
    ++watch->asked;
    for (SectionClass* kind : watch->listed) {
        bool listed = false;
        for (SectionClass* c = app ? app->SectionClasses : nullptr; c && !listed; c = c->next) listed = c == kind;
        if (!listed) {
            ++watch->unloaded;
            break;
        }
    }
    return PUMP_CONTINUE;
}

}  // namespace

// A subject being typed into a blank time slot when the book window is destroyed is kept,
// whether changes are committed at once or wait for a save, and whether the window is
// destroyed alone or by the program's shut-down: the window closes its book as a close does,
// finishing the edit first while every section kind is still loaded (finishing it names the
// section's kind on the Edit menu), and the book file holds the appointment when it is
// opened again.
TEST_F(AppointmentInProgram, TextBeingTypedIntoASlotIsKeptWhenTheWindowIsDestroyed) {
    const struct {
        const char* name;
        int saveMode;
        bool shutdown;
    } kModes[] = {
        {"committed at once, destroyed", 0, false},
        {"waiting for a save, destroyed", 2, false},
        {"committed at once, shut down", 0, true},
        {"waiting for a save, shut down", 2, true},
    };
    for (const auto& mode : kModes) {
        SCOPED_TRACE(mode.name);
        TesFixedClock clock(TesAt(2025, 6, 18, 10, 0));
        TesTempDir dir;
        std::string path = dir.File("Typed.TS6");
        TesScriptedMessageBoxes boxes;
        StartProgramWithNewBook(path, &m_window, &m_app);
        if (HasFatalFailure()) return;
        m_app->Preferences.SaveMode = mode.saveMode;  // as the Preferences dialog's OK applies it
        ASSERT_TRUE(FileApplySavePrefs(m_window));
        SetForegroundWindow(m_window);
        SetActiveWindow(m_window);
        ShowWeek();
        PumpObject* slot = ThursdaySlot(10);
        ASSERT_TRUE(slot) << "Thursday shows its blank 10:00 slot";
        TypeIntoSlot(slot, "Review meeting");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m_app->EditedObject) << "the edit is still going on";
        ASSERT_EQ(BackIndexGetCount(m_calendar->sectionTable, 0), 0) << "nothing is stored yet";
        KindWatch watch;
        WatchListKinds(&watch, m_app);
        ASSERT_FALSE(watch.listed.empty());
        const uintptr_t watchData[PUMP_CALLER_WORDS] = {(uintptr_t)&watch};
        ASSERT_TRUE(
            PumpAddEventEvent(m_window, PUMP_MSG_PREPARE_CHANGE, PUMP_FRONT, watchData, WatchKindsLoaded, nullptr));
        if (mode.shutdown) AppShutdown(GetModuleHandleA(nullptr), m_window);
        else DestroyWindow(m_window);
        StartCleanUp();
        EXPECT_GT(watch.asked, 0) << "the edit was finished";
        EXPECT_EQ(watch.unloaded, 0) << "the edit was finished after section kinds were unloaded";
        EXPECT_EQ(GetFileAttributesA((path + ".lck").c_str()), INVALID_FILE_ATTRIBUTES);

        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &m_window), 1);
        m_app = AppGetData(m_window);
        ASSERT_TRUE(m_app);
        ASSERT_TRUE(PumpUntil([&] { return m_app->BookFile != 0; }));
        ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
        PumpPending();
        m_calendar = FindCalendar(m_app);
        ASSERT_TRUE(m_calendar);
        ASSERT_EQ(BackIndexGetCount(m_calendar->sectionTable, 0), 1) << "the typed appointment was stored";
        BackRecord stored = BackRecOpenAt(m_calendar->sectionTable, 0, 1);
        ASSERT_GT(stored, 0);
        EXPECT_EQ(SubjectOf(stored), "Review meeting");
        TesDateTime start{};
        ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_START, &start));
        EXPECT_EQ(appt::CompareDateTimes(start, TesAt(2025, 6, 19, 10, 0)), 0);
        BackRecClose(stored, 0);
        for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
        ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 1, 0, nullptr, nullptr), PUMP_FAIL);
        AppShutdown(GetModuleHandleA(nullptr), m_window);
        StartCleanUp();
    }
}
