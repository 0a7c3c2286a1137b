// Alarms of an open book on real books: the minute tick sets off what is due, the alarms
// that went off while the book was closed are offered at opening, and a program named by an
// alarm starts only after the user agrees.
#include <string>
#include <vector>

#include "clock.h"
#include "entry/alarms.h"
#include "entry/alarms_res.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "file_fixture.h"
#include "minute_timer.h"
#include "render/element_template.h"
#include "render/elements.h"
#include "timer_fixture.h"

namespace {

// The command the window posts to itself at opening when alarms may have been missed. The tests
// take it off the queue and send it by hand, so they choose when the question comes.
const UINT kCheckMissed = 13046;
const DWORD kToDoType = 768;

// A minute of May 2026, on the 1st unless a day is given. The fixture's clock starts at At(10, 0),
// so At(9, 5) is already past and At(10, 1) is a minute ahead.
TesDateTime At(int h, int mi, int d = 1) {
    return TesDateTime{2026, 5, (uint8_t)d, (uint8_t)h, (uint8_t)mi, 0, 0};
}

// One alarm as the book holds it.
struct BookAlarm {
    // The tests fill these by position, as in {At(10, 0), 0, program}, so the order of the fields
    // matters.
    TesDateTime time;
    int popup = 0;
    std::string program;
    // False leaves out the link between alarm and task, which gives an alarm whose entry can no
    // longer be found.
    bool linked = true;
    int entryStatus = 0;  // the task's field 20
    std::string message;  // the alarm's field 8
};

// Makes the book with a task table and the alarms, each on its own task, while it is closed.
std::string MakeAlarmBook(const std::string& path, const std::vector<BookAlarm>& alarms) {
    TesMakeNamedBook(path);
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    VIRTUALFILE name{};
    EXPECT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    BackFile file = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 66);
    EXPECT_GT(file, 0);
    if (name.block) GlobalFree(name.block);
    // The failed expectation above is already recorded; returning here keeps the rest from working
    // on a handle that is not open.
    if (file <= 0) return path;
    EXPECT_TRUE(BackTableCreate(file, "Tasks", kToDoType));
    BackTable tasks = BackTableOpen(file, "Tasks");
    static const BackFieldRow kRows[] = {
        {4, "TesReminder", BACK_KIND_I32, 1}, {7, "Due", BACK_KIND_DATE, 1}, {20, "Status", BACK_KIND_I32, 1}};
    EXPECT_EQ(BackDefineFields(tasks, kRows, 3), 3);
    BackTable table = BackAlarmTableOpen(file, "__REMINDER");
    EXPECT_GT(table, 0);
    // The entry is written before its alarm is made, and the link comes last, once both records
    // are stored. Tasks and alarms are created in step, so position n in one table belongs to
    // position n in the other until something is deleted.
    for (const BookAlarm& wanted : alarms) {
        BackRecord entry = BackRecCreate(tasks);
        int one = 1;
        // The task starts with its alarm mark set, so a test can see the mark drop to 0 when the
        // alarm goes off.
        EXPECT_TRUE(BackFieldSet(entry, 4, &one, 1));
        EXPECT_TRUE(BackFieldSet(entry, 20, &wanted.entryStatus, 1));
        EXPECT_TRUE(BackRecWrite(entry, 1));
        BackRecord alarm = BackAlarmCreate(table, entry);
        // Field 4 is the alarm's gone-off flag: 0 is waiting, and the tests expect 1 once it has
        // gone off or been marked so.
        int zero = 0;
        WORD lead = 0;
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 4, &zero, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 10, &wanted.popup, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 3, &wanted.time, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 5, &lead, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 7, "", -1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 9, wanted.program.c_str(), -1));
        // An empty message leaves field 8 unset instead of storing an empty text.
        if (!wanted.message.empty()) {
            EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 8, wanted.message.c_str(), -1));
        }
        EXPECT_TRUE(BackAlarmCommit(table, alarm));
        EXPECT_TRUE(BackRecWrite(alarm, 1));
        if (wanted.linked) {
            EXPECT_TRUE(BackLinkCreate(alarm, entry, 32, 32));
        }
        BackRecClose(alarm, 0);
        BackRecClose(entry, 0);
    }
    BackAlarmTableClose(table, 0);
    BackTableClose(tasks, 0);
    // The book is flushed and closed here because the window under test opens it afresh from its
    // path.
    BackFileFlush(file);
    BackFileClose(file);
    return path;
}

// A real book in a temporary folder, opened in a window under a fixed clock and scripted message
// boxes. A test makes its alarms with Open, moves the clock, fires the minute timer or sends the
// missed check, and then reads the flags back from the store. The clock is declared before the
// window, so the time is already fixed when the window is built, and it outlives the window.
class Alarms : public ::testing::Test {
protected:
    Alarms() : clock(At(10, 0)) {}
    // Opens the book; the posted missed-alarm check is taken off the queue and counted.
    void Open(const std::vector<BookAlarm>& alarms) {
        path = MakeAlarmBook(dir.File("Alarms.TS6"), alarms);
        ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
        // Set after opening, which is early enough: the posted check is taken off the queue below
        // and does its work when CheckMissed sends it.
        window.Data()->Preferences.MissedAlarms = 1;
        MSG m;
        // The filter takes every waiting WM_COMMAND of the window, not the check alone. Left in
        // the queue, the check would run in the middle of a test that pumps messages, such as the
        // one with the real timer.
        while (PeekMessageA(&m, window.Hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            if (m.wParam == kCheckMissed) ++postedChecks;
    }
    // SendMessage returns after the check has run, question and all, so a test can look at the
    // results on the next line. Any answer has to be queued before this call.
    void CheckMissed() { SendMessageA(window.Hwnd(), WM_COMMAND, kCheckMissed, 0); }
    // Field 4 of each alarm and of each task, in the order they were made.
    std::vector<int> Flags(const char* tableName, int field = 4) {
        // Walks the table from position 1 until a record fails to open, so a deleted record
        // shortens the result instead of leaving a gap. A record without the field gives -1. A
        // table that does not open gives an empty list.
        std::vector<int> out;
        BackTable t = BackTableOpen(window.Data()->BookFile, tableName);
        if (t <= 0) return out;
        for (long pos = 1;; ++pos) {
            BackRecord r = BackRecOpenAt(t, 0, pos);
            if (r <= 0) break;
            const int* v = (const int*)BackFieldGet(r, field, nullptr);
            out.push_back(v ? *v : -1);
            BackRecClose(r, 0);
        }
        // The step past the last record is a failed open, and its error is dropped here so that it
        // does not reach the test.
        UtilClearError();
        BackTableClose(t, 0);
        return out;
    }
    std::vector<int> AlarmsOff() { return Flags("__REMINDER"); }
    std::vector<int> TaskMarks() { return Flags("Tasks"); }
    // False also when fewer than index + 1 boxes were shown, so a test that expected a question
    // fails instead of reading past the list.
    bool ShownText(UINT id, size_t index = 0) {
        return boxes.Shown().size() > index && boxes.Shown()[index].find(TesString(id)) != std::string::npos;
    }

    TesFixedClock clock;
    TesTempDir dir;
    std::string path;
    TesFileWindow window;
    TesScriptedMessageBoxes boxes;
    int postedChecks = 0;
};

TEST_F(Alarms, OneDueThisMinuteGoesOffOnTheRealMinuteTick) {
    Open({{At(10, 0)}});
    ASSERT_EQ(AlarmsOff(), (std::vector<int>{0}));
    // The minute timer itself, through the message loop.
    ASSERT_NE(SetTimer(window.Hwnd(), kMinuteTimer, 20, nullptr), 0u);
    // SetTimer with an id the window already uses replaces that timer, so the tick now comes after
    // about 20 ms instead of a minute.
    DWORD start = GetTickCount();
    // Waits for the flag and not for a fixed time; the five seconds stop a tick that never works
    // from hanging the run. The unsigned difference stays right even if the tick count wraps to 0
    // in between.
    while (AlarmsOff() != std::vector<int>{1} && GetTickCount() - start < 5000) {
        MSG m;
        while (PeekMessageA(&m, window.Hwnd(), 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        Sleep(10);
    }
    // Stops the fast timer before the checks, so that no further tick can change what they read.
    KillTimer(window.Hwnd(), kMinuteTimer);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1})) << "gone off";
    EXPECT_EQ(TaskMarks(), (std::vector<int>{0})) << "the task's alarm mark follows";
    EXPECT_EQ(boxes.Count(), 0u) << "no program, no pop-up: nothing to ask";
}

// Three tasks are made, the second without a link to its alarm. The tick at 10:01 sets off the
// first alarm and deletes the second, which leaves {1, 0} of three. The second task keeps its mark
// of 1, because nothing leads from the lost alarm back to it.
TEST_F(Alarms, TickSetsOffOnlyWhatIsDueAndDeletesAlarmsWithoutTheirEntry) {
    BookAlarm lost{At(10, 1)};
    lost.linked = false;
    Open({{At(10, 1)}, lost, {At(10, 5)}});
    clock.Set(At(10, 1));
    TesFireTimer(window.Hwnd(), kMinuteTimer);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1, 0})) << "the lost alarm is deleted, the later one waits";
    EXPECT_EQ(TaskMarks(), (std::vector<int>{0, 1, 1}));
    // Ticks the timer missed between 10:02 and 10:04 lose nothing.
    clock.Set(At(10, 6));
    // One tick after a jump from 10:01 to 10:06 has to cover all the minutes between, or the alarm
    // of 10:05 would be passed over.
    TesFireTimer(window.Hwnd(), kMinuteTimer);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1, 1}));
}

TEST_F(Alarms, TickUnderTheScanGuardDoesNothing) {
    Open({{At(10, 0)}});
    // The argument is the new state and the result the one before: 1 comes back on suspending, 0
    // on allowing the scan again. A test that left it at 0 would stop the scan for whatever runs
    // next.
    ASSERT_EQ(AlarmSuspendScan(0), 1);
    EXPECT_FALSE(AlarmScanEnabled());
    TesFireTimer(window.Hwnd(), kMinuteTimer);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0}));
    EXPECT_EQ(AlarmSuspendScan(1), 0);
    // The clock moves on before the next tick, so the alarm of 10:00 lies before the minutes that
    // tick looks at. It is neither set off nor lost: it stays at 0 until the missed check finds
    // it.
    clock.Set(At(10, 1));
    TesFireTimer(window.Hwnd(), kMinuteTimer);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0})) << "a tick covers the minutes after the last one it listed";
    CheckMissed();
    EXPECT_TRUE(ShownText(IDS_ALARM_MISSED_ONE)) << "so the held-back alarm is offered as missed";
}

// The To Do section's answer to 5526: a task with status 4 goes off silently.
int VetoFinishedTask(PumpMsg* msg, uintptr_t*) {
    // The task's record comes in lParam and the veto goes back in msg->result. The return value is
    // PUMP_CONTINUE either way, so it says nothing about the veto. A task without field 20 is not
    // vetoed.
    const int* status = (const int*)BackFieldGet((BackRecord)msg->lParam, 20, nullptr);
    if (status && *status == 4) msg->result = 1;
    return PUMP_CONTINUE;
}

TEST_F(Alarms, VetoedAlarmGoesOffSilently) {
    // The alarm names a program so that the test can tell a veto from an alarm with nothing to
    // ask: without the veto, a tick would bring up the question about starting it.
    BookAlarm finished{At(10, 0), 0, "cmd.exe /c exit"};
    finished.entryStatus = 4;
    Open({finished});
    uintptr_t data[PUMP_CALLER_WORDS] = {};
    ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_ALARM_VETO, PUMP_APPEND, data, VetoFinishedTask, nullptr));
    // The veto silences the alarm but does not hold it back: its flag still becomes 1 and the
    // task's mark 0, so it will not come up again on a later tick.
    TesFireTimer(window.Hwnd(), kMinuteTimer);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1}));
    EXPECT_EQ(TaskMarks(), (std::vector<int>{0}));
    EXPECT_EQ(boxes.Count(), 0u) << "its program is not even offered";
}

TEST_F(Alarms, ProgramStartsOnlyAfterTheUserSaysYes) {
    // The program leaves a file behind, which shows that it really ran and not merely that the box
    // was answered.
    std::string mark = dir.File("started.txt");
    std::string program = "\"C:\\windows\\system32\\cmd.exe\" /c echo started> \"" + mark + "\"";
    struct Case {
        int answer;
        bool started;
    } cases[] = {{IDNO, false}, {IDYES, true}};
    // Two alarms a minute apart, one for each answer, since an alarm that has gone off does not
    // ask again.
    Open({{At(10, 1), 0, program}, {At(10, 2), 0, program}});
    int minute = 1;
    for (const Case& c : cases) {
        // Removes the trace of an earlier case, so that a file found below can come from this
        // case's program alone.
        DeleteFileA(mark.c_str());
        size_t before = boxes.Count();
        // The question is asked inside the tick, so its answer has to be waiting before the timer
        // is fired.
        boxes.Answer(c.answer);
        clock.Set(At(10, minute++));
        TesFireTimer(window.Hwnd(), kMinuteTimer);
        ASSERT_EQ(boxes.Count(), before + 1);
        const std::string& asked = boxes.Shown()[before];
        EXPECT_NE(asked.find("C:\\windows\\system32\\cmd.exe"), std::string::npos) << asked;
        EXPECT_NE(asked.find("/c echo started>"), std::string::npos) << "parameters as passed: " << asked;
        EXPECT_TRUE(boxes.Flags()[before] & MB_DEFBUTTON2) << "No is the default";
        bool started = false;
        // After Yes the loop ends as soon as the file appears. After No it runs the full five
        // seconds, because a file that stays away can be judged only by waiting; this case
        // therefore makes the test slow by design.
        for (DWORD t = GetTickCount(); GetTickCount() - t < 5000 && !started; Sleep(50))
            started = GetFileAttributesA(mark.c_str()) != INVALID_FILE_ATTRIBUTES;
        EXPECT_EQ(started, c.started) << "answer " << c.answer;
    }
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1, 1})) << "the alarm goes off either way";
}

// Without quotes the first word is the program and the second its parameter, so "notepad.exe one
// two three" asks about notepad.exe with "one". A quoted program keeps its spaces, and what
// follows it is passed as one parameter, "one two".
TEST_F(Alarms, SplitsTheProgramFieldAsTheAlarmWroteIt) {
    struct Case {
        const char* field;
        const char* program;
        const char* parameters;
    } cases[] = {
        {"notepad.exe one two three", "notepad.exe", "\"one\""},
        {"\"C:\\Program Files\\x.exe\" one two", "C:\\Program Files\\x.exe", "\"one two\""},
    };
    std::vector<BookAlarm> alarms;
    // Both alarms share the minute, so a single tick asks about both, in the order they were made;
    // the index of a box is therefore the index of its case.
    for (int i = 0; i < 2; ++i) alarms.push_back({At(10, 0), 0, cases[i].field});
    Open(alarms);
    // No to both, so neither program is started.
    boxes.Answer(IDNO);
    boxes.Answer(IDNO);
    TesFireTimer(window.Hwnd(), kMinuteTimer);
    ASSERT_EQ(boxes.Count(), 2u);
    for (int i = 0; i < 2; ++i) {
        const std::string& asked = boxes.Shown()[i];
        EXPECT_NE(asked.find(cases[i].program), std::string::npos) << asked;
        EXPECT_NE(asked.find(cases[i].parameters), std::string::npos) << asked;
    }
    EXPECT_EQ(boxes.Shown()[0].find("two"), std::string::npos) << "further words are not passed";
}

TEST_F(Alarms, ReadOnlyBookNeverScansNorAsks) {
    // Open is not used here, because the file has to be made read-only after it is filled and
    // before the window opens it. One alarm is missed and one is due, so both ways of setting an
    // alarm off have something they could do.
    path = MakeAlarmBook(dir.File("Locked.TS6"), {{At(9, 5)}, {At(10, 0)}});
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // Set before opening, so that a check held back cannot be put down to the preference.
    window.Data()->Preferences.MissedAlarms = 1;
    ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
    MSG m;
    int posted = 0;
    while (PeekMessageA(&m, window.Hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
        if (m.wParam == kCheckMissed) ++posted;
    EXPECT_EQ(posted, 0);
    // Opening has already shown a box, so the later check compares with this count and not with 0.
    size_t shown = boxes.Count();  // the read-only notice
    CheckMissed();
    TesFireTimer(window.Hwnd(), kMinuteTimer);
    EXPECT_EQ(boxes.Count(), shown);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0, 0}));
    // The window lets go of the book first, then the attribute is cleared, since Windows does not
    // delete a read-only file and the temporary folder has to go.
    window.Close(1);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Two missed alarms lead to one posted check and one question worded for several. No marks both as
// gone off, which is why the second check has nothing to ask, yet the tasks keep their marks of 1,
// unlike after Yes.
TEST_F(Alarms, TwoMissedAskOnceAndNoMarksBoth) {
    Open({{At(9, 5)}, {At(9, 10)}});
    EXPECT_EQ(postedChecks, 1);
    boxes.Answer(IDNO);
    CheckMissed();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(ShownText(IDS_ALARM_MISSED_SEVERAL));
    // The mask compares the two styles and leaves any others out of the test.
    EXPECT_EQ(boxes.Flags()[0] & (MB_YESNO | MB_ICONQUESTION), (UINT)(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1, 1}));
    EXPECT_EQ(TaskMarks(), (std::vector<int>{1, 1})) << "marking leaves the entries as they were";
    CheckMissed();
    EXPECT_EQ(boxes.Count(), 1u) << "nothing is missed any more";
}

// At 10:00 the alarm of 9:05 is missed and the one of 11:00 is still to come, so the wording is
// the one for a single alarm. Yes sets it off in full: its flag becomes 1 and its task's mark 0,
// while the later pair stays as it was.
TEST_F(Alarms, OneMissedAsksAndYesSetsItOff) {
    Open({{At(9, 5)}, {At(11, 0)}});
    boxes.Answer(IDYES);
    CheckMissed();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(ShownText(IDS_ALARM_MISSED_ONE));
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1, 0}));
    EXPECT_EQ(TaskMarks(), (std::vector<int>{0, 1}));
}

TEST_F(Alarms, MissedAlarmWithAPopUpStaysWaitingWhileThePopUpIsNotAvailable) {
    // The second value asks for a pop-up. Even after Yes, the flag stays 0 and the task's mark 1,
    // so the alarm is not lost for want of its pop-up.
    Open({{At(9, 5), 1}});
    boxes.Answer(IDYES);
    CheckMissed();
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0})) << "offered again at the next opening";
    EXPECT_EQ(TaskMarks(), (std::vector<int>{1}));
}

TEST_F(Alarms, MissedAlarmsOffMarksThemSilently) {
    Open({{At(9, 5)}, {At(9, 10)}});
    // Overrides the 1 that Open has set. The alarms are still marked, so turning the preference on
    // later does not bring these old ones up.
    window.Data()->Preferences.MissedAlarms = 0;
    CheckMissed();
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1, 1}));
}

TEST_F(Alarms, DeletingAnEntryTakesItsAlarmAlong) {
    Open({{At(11, 0)}, {At(11, 5)}});
    BackTable tasks = BackTableOpen(window.Data()->BookFile, "Tasks");
    ASSERT_GT(tasks, 0);
    BackRecord entry = BackRecOpenAt(tasks, 0, 1);
    ASSERT_GT(entry, 0);
    // The request carries an open record, which the test still owns and closes itself after the
    // event.
    EntryDeleteRequest request{nullptr, entry};
    EXPECT_NE(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), 0);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0})) << "only the other task's alarm is left";
    BackRecClose(entry, 0);
    BackTableClose(tasks, 0);
}

TEST_F(Alarms, DefaultAlarmOfATaskTakesTheKindsPreferencesAndIsLinkedWhenSaved) {
    Open({});
    AppPreferences& prefs = window.Data()->Preferences;
    // The place of a To Do table's kind in the preference arrays.
    const int todo = 4;
    prefs.DefaultAlarms[todo] = 1;
    prefs.AlarmOffset[todo] = 2;
    prefs.AlarmUnits[todo] = 2;  // days
    prefs.AlarmBefore[todo] = 1;
    strcpy(prefs.FavouriteAlarmTune, "Chimes");
    BackFile file = window.Data()->BookFile;
    BackTable tasks = BackTableOpen(file, "Tasks");
    ASSERT_GT(tasks, 0);
    BackRecord entry = BackRecCreate(tasks);
    TesDateTime due = At(12, 0, 20);
    ASSERT_TRUE(BackFieldSet(entry, 7, &due, 1));
    BackRecord alarm = 0;
    ASSERT_TRUE(AlarmCreateDefault(window.Hwnd(), entry, &alarm, nullptr, 0));
    ASSERT_GT(alarm, 0);
    BackTable table = window.Data()->ReminderTable;
    // Field 11 gives the time with the lead taken off, and 0 as the last argument is what the
    // other reads here pass too. The task is due on 20 May at 12:00, and two days before that is
    // 18 May at 12:00.
    const TesDateTime* dueAt = (const TesDateTime*)BackAlarmFieldGet(table, alarm, 11, 0);
    ASSERT_NE(dueAt, nullptr);
    TesDateTime expected = At(12, 0, 18);
    EXPECT_EQ(UtilCompareDateTimes(dueAt, &expected), 0) << "two days before";
    EXPECT_STREQ((const char*)BackAlarmFieldGet(table, alarm, 7, 0), "Chimes");
    // Read from the entry's handle before any write: making the alarm has set the mark there, and
    // the write below stores it.
    EXPECT_EQ(*(const int*)BackFieldGet(entry, 4, nullptr), 1);
    // Saved through the entry's dialog path: stored and joined to the stored entry.
    ASSERT_TRUE(BackRecWrite(entry, 1));
    ASSERT_TRUE(AlarmSaveEntryAlarm(window.Hwnd(), entry, alarm, 1, 0)) << UtilGetErrorCode();
    // The lookup hands back a handle of its own, closed apart from the one the alarm was created
    // with.
    BackRecord found = 0;
    ASSERT_TRUE(AlarmGetEntryAlarm(window.Hwnd(), entry, &found, 0, nullptr));
    EXPECT_GT(found, 0) << "the entry finds its alarm through the link";
    if (found > 0) BackRecClose(found, 0);
    BackRecClose(alarm, 0);
    BackRecClose(entry, 0);
    BackTableClose(tasks, 0);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0}));
}

// With the clock at 1 May, an entry of 20 May gets an alarm and one of 30 April does not, unless
// force is 1. Force does not help an entry whose date is all ones, which counts as no date.
TEST_F(Alarms, NoDefaultAlarmForPastCalendarEntriesOrWhenTheKindHasNone) {
    Open({});
    BackFile file = window.Data()->BookFile;
    ASSERT_TRUE(BackTableCreate(file, "Diary", 256));
    BackTable diary = BackTableOpen(file, "Diary");
    static const BackFieldRow kRows[] = {{4, "TesReminder", BACK_KIND_I32, 1}, {7, "When", BACK_KIND_DATE, 1}};
    ASSERT_EQ(BackDefineFields(diary, kRows, 2), 2);
    // Place 1 in the preference arrays belongs to the table type 256 made above. The loop sets it
    // again for each case.
    window.Data()->Preferences.DefaultAlarms[1] = 1;
    struct Case {
        TesDateTime date;
        int force, defaults;
        bool made;
    } cases[] = {
        {At(9, 0, 20), 0, 1, true},
        {TesDateTime{2026, 4, 30, 9, 0, 0, 0}, 0, 1, false},  // yesterday
        {TesDateTime{2026, 4, 30, 9, 0, 0, 0}, 1, 1, true},   // forced
        {At(9, 0, 20), 0, 0, false},                         // the kind makes none
        {TesDateTime{1, 1, 1, 1, 1, 1, 1}, 1, 1, false},      // no date
    };
    for (const Case& c : cases) {
        window.Data()->Preferences.DefaultAlarms[1] = c.defaults;
        BackRecord entry = BackRecCreate(diary);
        ASSERT_TRUE(BackFieldSet(entry, 7, &c.date, 1));
        BackRecord alarm = 0;
        // The call succeeds even when it makes no alarm, so the handle, preset to 0, is what tells
        // the two apart.
        EXPECT_TRUE(AlarmCreateDefault(window.Hwnd(), entry, &alarm, nullptr, c.force));
        EXPECT_EQ(alarm > 0, c.made) << c.date.year << "-" << (int)c.date.month << "-" << (int)c.date.day;
        if (alarm > 0) BackRecClose(alarm, 0);
        BackRecClose(entry, 0);
    }
    BackTableClose(diary, 0);
}

TEST_F(Alarms, BookWithoutAlarmTableDoesNotOpen) {
    path = dir.File("NoAlarms.TS6");
    MakeAlarmBook(path, {});
    // The book is made whole first and then opened through the store to take its alarm table away,
    // while no window holds it.
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    VIRTUALFILE name{};
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    BackFile file = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 66);
    GlobalFree(name.block);
    ASSERT_GT(file, 0);
    BackTable table = BackTableOpen(file, "__REMINDER");
    ASSERT_GT(table, 0);
    ASSERT_TRUE(BackTableDelete(table));
    BackTableClose(table, 0);
    EXPECT_FALSE(TesTableExists(file, "__REMINDER"));
    BackFileFlush(file);
    BackFileClose(file);
    // The trap has to be in place before the window opens the book, since its hits are counted
    // from the error that opening raises.
    UtilTrap trap(1);
    EXPECT_NE(window.Open(path), PUMP_CONTINUE);
    EXPECT_GE(trap.Hits(), 1);
    EXPECT_NE(window.BookPath(), path) << "whatever the window holds afterwards, it is not that book";
    UtilClearError();
}

} // namespace

namespace {

// Only a year before today's is changed. Seen from 1 May 2026, 10 August 1990 becomes 10 August
// 2026, and 10 March 1990, already past in 2026, becomes 10 March 2027. The comparison is by day:
// 9:00 today stays today although it is noon. 10 March 2026 is past as well but stays, because its
// year is not an earlier one.
TEST(AlarmYearlyTime, GoesToThisYearOrTheNextOncePassed) {
    // The hour is 9 unless given; one case sets today's to 12 so that the alarm's hour has passed
    // while its day has not.
    auto at = [](int y, int m, int d, int h = 9) { return TesDateTime{(uint16_t)y, (uint8_t)m, (uint8_t)d, (uint8_t)h, 0, 0, 0}; };
    struct Case {
        TesDateTime time, today, expected;
    } cases[] = {
        {at(1990, 8, 10), at(2026, 5, 1), at(2026, 8, 10)},   // still to come this year
        {at(1990, 3, 10), at(2026, 5, 1), at(2027, 3, 10)},   // passed: next year
        {at(1990, 5, 1), at(2026, 5, 1, 12), at(2026, 5, 1)}, // today keeps today
        {at(2000, 2, 29), at(2026, 1, 5), at(2026, 2, 28)},   // 29 Feb in a common year
        {at(2030, 3, 10), at(2026, 5, 1), at(2030, 3, 10)},   // a later year is left alone
        {at(2026, 3, 10), at(2026, 5, 1), at(2026, 3, 10)},   // so is this year's
    };
    for (const Case& c : cases) {
        TesDateTime got = AlarmYearlyTime(c.time, c.today);
        EXPECT_EQ(UtilCompareDateTimes(&got, &c.expected), 0)
            << c.time.year << "-" << (int)c.time.month << "-" << (int)c.time.day << " -> " << got.year << "-"
            << (int)got.month << "-" << (int)got.day;
    }
}

} // namespace

// Find's record test stands in here: it records what it was handed and stops when told to.
namespace {
struct FindLog {
    std::vector<std::string> messages;
    std::vector<int> fieldLists;  // the first field id of the request's list at each call
    bool linkedNone = true;
    size_t stopAt = 99;          // the call that reports the dialog closing
};
FindLog g_find;
} // namespace

int FindSearchRecordFor(FindRequest* request, int* goOn, INT_PTR record, INT_PTR entry) {
    const char* text = (const char*)BackFieldGet(record, 8, nullptr);
    g_find.messages.push_back(text ? text : "");
    // Packs the first two ids of the list into one number: field 8 followed by the closing 0 gives
    // 8 * 100 + 0 = 800. A second field in the list would show as something other than 800, and a
    // missing list as -1.
    g_find.fieldLists.push_back(request->fields ? request->fields[0] * 100 + request->fields[1] : -1);
    // Once false it stays false, so one call with linked fields is enough to fail the test.
    g_find.linkedNone = g_find.linkedNone && request->linkedFields == nullptr;
    *goOn = g_find.messages.size() == g_find.stopAt ? 0 : 1;
    BackRecClose(record, 0);
    BackRecClose(entry, 0);
    return 1;
}

namespace {

// Three alarms are stored and the middle one has no link, so two messages reach the record test,
// in stored order. The walk is run twice: called directly to its end, then raised as an event and
// stopped at the first hit.
TEST_F(Alarms, FindSearchesTheMessagesOfAlarmsThatStillHaveTheirEntry) {
    BookAlarm first{At(9, 0)}, orphan{At(9, 5)}, second{At(9, 10)};
    first.message = "call the dentist";
    orphan.message = "lost";
    orphan.linked = false;
    second.message = "water plants";
    Open({first, orphan, second});
    FindRequest request = {};
    // Any address other than null serves here: it is there to be cleared and is not read as a
    // list.
    request.linkedFields = (const int*)&request;  // must be cleared
    g_find = FindLog{};
    PumpMsg msg = {window.Hwnd(), PUMP_MSG_FIND_OTHER, 0, (LPARAM)&request};
    EXPECT_EQ(AlarmFindInMessages(&msg, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(msg.result, 0);
    EXPECT_EQ(g_find.messages, (std::vector<std::string>{"call the dentist", "water plants"}));
    EXPECT_EQ(g_find.fieldLists, (std::vector<int>{800, 800})) << "only field 8, then the end of the list";
    EXPECT_TRUE(g_find.linkedNone);

    // The dialog closing at the first hit ends the walk and tells Find so; raised as Find raises it.
    g_find = FindLog{};
    // The first call sets goOn to 0. The second message is then not tested, and the result is 1,
    // where the full walk left it at 0.
    g_find.stopAt = 1;
    request = {};
    PumpMsg raised = {};
    EXPECT_TRUE(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_FIND_OTHER, 0, (LPARAM)&request, nullptr, &raised));
    EXPECT_EQ(g_find.messages.size(), 1u);
    EXPECT_EQ(raised.result, 1);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0, 0, 0})) << "searching changes no alarm";
}

} // namespace

// An entry's alarm on its way through the store: the alarm of a new entry, following the
// entry's date, yearly entries, the entry's mark, Undo, and the alarm's own helpers.
namespace {

// The tests send these commands to the window, and also ask whether they are registered to learn
// if there is anything to undo or redo.
const UINT kUndo = 2001, kRedo = 2016;

// Adds to the open book a task table kept open and helpers that make single tasks and alarms.
// Records pass through Keep and are closed in TearDown, so a failed ASSERT, which leaves the test
// early, does not leak them. StoredInt and StoredAlarmTime read what the book holds, HandleInt
// what the test's own handle holds; a test picks the one that shows where a change was made.
class EntryAlarms : public Alarms {
protected:
    void OpenBook(const std::vector<BookAlarm>& alarms = {}) {
        Open(alarms);
        AppData* app = window.Data();
        // Both groups start as empty, so a later FALSE in UndoGroupEmpty means that the test's own
        // action recorded something.
        app->UndoGroupEmpty = TRUE;
        app->RedoGroupEmpty = TRUE;
        tasks = BackTableOpen(app->BookFile, "Tasks");
        ASSERT_GT(tasks, 0);
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so records and table are
        // closed while the window still has the book open.
        for (BackRecord r : held) BackRecClose(r, 0);
        if (tasks > 0) BackTableClose(tasks, 0);
        UtilClearError();
    }
    BackRecord Keep(BackRecord r) {
        // A failed handle is handed on but not kept, so creation calls can be wrapped directly and
        // checked afterwards.
        if (r > 0) held.push_back(r);
        return r;
    }
    BackTable Reminders() const { return window.Data()->ReminderTable; }
    // A task due then, stored unless told otherwise, its mark as given.
    BackRecord Task(const TesDateTime& due, bool store = true, int mark = 0, BackTable table = 0) {
        // Table 0 stands for the fixture's own task table. With store false the record exists only
        // in its handle, which is how the tests get a new entry or add further fields before the
        // first write.
        BackRecord r = Keep(BackRecCreate(table ? table : tasks));
        EXPECT_GT(r, 0);
        EXPECT_TRUE(BackFieldSet(r, 7, &due, 1));
        EXPECT_TRUE(BackFieldSet(r, 4, &mark, 1));
        if (store) {
            EXPECT_TRUE(BackRecWrite(r, 1));
        }
        return r;
    }
    // The task's alarm at that time, stored and linked; lead 0 makes it a fixed-time alarm.
    BackRecord AlarmFor(BackRecord entry, const TesDateTime& time, WORD lead = 10, int off = 0) {
        BackTable table = Reminders();
        BackRecord alarm = Keep(BackAlarmCreate(table, entry));
        EXPECT_GT(alarm, 0);
        int popup = 1;
        // The chain stops at the first step that fails, so an alarm that could not be written is
        // not linked. The order matters: fields, commit, write, and then the link to the stored
        // entry.
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 3, &time, 1) && BackAlarmFieldSet(table, alarm, 4, &off, 1) &&
                    BackAlarmFieldSet(table, alarm, 5, &lead, 1) && BackAlarmFieldSet(table, alarm, 10, &popup, 1) &&
                    BackAlarmFieldSet(table, alarm, 7, "", -1) && BackAlarmCommit(table, alarm) &&
                    BackRecWrite(alarm, 1) && BackLinkCreate(alarm, entry, 32, 32));
        return alarm;
    }
    // Field 3 of the entry's alarm as the book holds it; false when the entry has none.
    bool StoredAlarmTime(BackRecord entry, TesDateTime* out) {
        // The answer goes through the link, so it is false both when the alarm is deleted and when
        // only the link is gone. In either case out is left as it was.
        BackRecord alarm = 0;
        if (!AlarmGetEntryAlarm(window.Hwnd(), entry, &alarm, 0, nullptr) || alarm <= 0) return false;
        const TesDateTime* t = (const TesDateTime*)BackFieldGet(alarm, 3, nullptr);
        if (t) *out = *t;
        BackRecClose(alarm, 0);
        return t != nullptr;
    }
    // A number field as the book holds it.
    static int StoredInt(BackRecord record, int field) {
        // Opens the stored record a second time, so that values set in the test's handle but not
        // yet written do not count. A failed open and a missing field both give -1.
        BackRecord stored = BackRecOpenAttached(record);
        if (stored <= 0) return -1;
        const int* v = (const int*)BackFieldGet(stored, field, nullptr);
        int value = v ? *v : -1;
        BackRecClose(stored, 0);
        return value;
    }
    // Reads the test's own handle, and so also sees a value that has been set but not written.
    static int HandleInt(BackRecord record, int field) {
        const int* v = (const int*)BackFieldGet(record, field, nullptr);
        return v ? *v : -1;
    }
    bool Registered(UINT command) { return PumpIsCommandRegistered(window.Hwnd(), command) != 0; }
    void Choose(UINT command) { SendMessageA(window.Hwnd(), WM_COMMAND, command, 0); }

    BackTable tasks = 0;
    std::vector<BackRecord> held;
};

// Comparing texts makes a failed check print both dates. Seconds are left out.
std::string DateText(const TesDateTime& t) {
    char text[40];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

TesDateTime Day(int y, int m, int d, int h = 9) { return TesDateTime{(uint16_t)y, (uint8_t)m, (uint8_t)d, (uint8_t)h, 0, 0, 0}; }

// The third argument of the save is 0, meaning that no alarm was chosen. The kind's default is
// then made for a new entry alone: one stored before may have been left without an alarm on
// purpose, as the last row checks. An offset of 15 is set, yet field 3 holds the entry's own date,
// 20 May at 12:00, without the offset.
TEST_F(EntryAlarms, NewEntryWithoutAChosenAlarmGetsItsKindsDefaultWhenSaved) {
    OpenBook();
    const int todo = 4;
    struct Row {
        const char* what;
        bool stored;
        int defaults;
        bool made;
    } rows[] = {
        {"new, defaults on", false, 1, true},
        {"new, defaults off", false, 0, false},
        {"stored before, defaults on", true, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        window.Data()->Preferences.DefaultAlarms[todo] = row.defaults;
        window.Data()->Preferences.AlarmOffset[todo] = 15;
        BackRecord task = Task(At(12, 0, 20), row.stored);
        ASSERT_TRUE(AlarmSaveEntryAlarm(window.Hwnd(), task, 0, 1, 0)) << UtilGetErrorCode();
        TesDateTime when{};
        ASSERT_EQ(StoredAlarmTime(task, &when), row.made);
        if (row.made) {
            EXPECT_EQ(DateText(when), DateText(At(12, 0, 20))) << "the alarm is at the entry's date";
            EXPECT_EQ(HandleInt(task, 4), 1) << "the entry shows its alarm";
        }
    }
}

// An alarm at the task's old date, 20 May at 12:00, goes along to 22 May at 15:30. One at 8:00 has
// a time of its own and stays.
TEST_F(EntryAlarms, MovingAnEntryMovesTheAlarmThatFollowedIt) {
    OpenBook();
    struct Row {
        const char* what;
        TesDateTime alarmAt, expected;
    } rows[] = {
        {"at the entry's date", At(12, 0, 20), At(15, 30, 22)},
        {"at a time of its own", At(8, 0, 20), At(8, 0, 20)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BackRecord task = Task(At(12, 0, 20));
        AlarmFor(task, row.alarmAt);
        TesDateTime moved = At(15, 30, 22);
        // Set in the handle and not yet written, so during the alarm's save the book still has the
        // old date and the handle the new one. With the entry written first, the old date that the
        // alarm is compared with would be gone.
        ASSERT_TRUE(BackFieldSet(task, 7, &moved, 1));
        // As a save path runs it: the alarm before the entry's write.
        ASSERT_TRUE(AlarmSaveEntryAlarm(window.Hwnd(), task, 0, 1, 0)) << UtilGetErrorCode();
        ASSERT_TRUE(BackRecWrite(task, 1));
        TesDateTime when{};
        ASSERT_TRUE(StoredAlarmTime(task, &when));
        EXPECT_EQ(DateText(when), DateText(row.expected));
    }
}

// The clock stands in May 2026, so 10 August 1990 becomes 10 August 2026. This needs both a yearly
// entry and an alarm with a lead; rows two and three take one of them away and expect 1990 to
// stay.
TEST_F(EntryAlarms, YearlyEntrysAlarmIsKeptInThisOrTheNextYear) {
    OpenBook();
    BackFile file = window.Data()->BookFile;
    ASSERT_TRUE(BackTableCreate(file, "Dates", 1536));
    BackTable dates = BackTableOpen(file, "Dates");
    ASSERT_GT(dates, 0);
    static const BackFieldRow kRows[] = {
        {4, "TesReminder", BACK_KIND_I32, 1}, {7, "When", BACK_KIND_DATE, 1}, {19, "Yearly", BACK_KIND_I32, 1}};
    ASSERT_EQ(BackDefineFields(dates, kRows, 3), 3);
    struct Row {
        int yearly;
        WORD lead;
        TesDateTime expected;
    } rows[] = {
        {1, 10, Day(2026, 8, 10)},  // yearly: into this year
        {0, 10, Day(1990, 8, 10)},  // not yearly: left
        {1, 0, Day(1990, 8, 10)},   // a fixed-time alarm is left
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.yearly * 10 + row.lead);
        // Made without storing, because field 19 has to be in the record at its first write.
        BackRecord entry = Task(Day(1990, 8, 10), false, 0, dates);
        ASSERT_TRUE(BackFieldSet(entry, 19, &row.yearly, 1));
        ASSERT_TRUE(BackRecWrite(entry, 1));
        AlarmFor(entry, Day(1990, 8, 10), row.lead);
        ASSERT_TRUE(AlarmSaveEntryAlarm(window.Hwnd(), entry, 0, 1, 0)) << UtilGetErrorCode();
        TesDateTime when{};
        ASSERT_TRUE(StoredAlarmTime(entry, &when));
        EXPECT_EQ(DateText(when), DateText(row.expected));
    }
    BackTableClose(dates, 0);
}

TEST_F(EntryAlarms, EntrysMarkFollowsWhetherItsAlarmIsOn) {
    OpenBook();
    for (int off : {0, 1}) {
        SCOPED_TRACE(off);
        // The mark starts as the opposite of what is expected: with the alarm on it goes from 0 to
        // 1, with the alarm off from 1 to 0. A save that left the mark alone would fail both
        // rounds.
        BackRecord task = Task(At(12, 0, 20), true, off);
        AlarmFor(task, At(12, 0, 20), 10, off);
        ASSERT_TRUE(AlarmSaveEntryAlarm(window.Hwnd(), task, 0, 1, 0)) << UtilGetErrorCode();
        EXPECT_EQ(HandleInt(task, 4), 1 - off);
    }
}

TEST_F(EntryAlarms, ANewAlarmIsUndoneWithItsEntryUnlessNoUndoIsAsked) {
    OpenBook();
    window.Data()->Preferences.DefaultAlarms[4] = 1;
    // Undo takes the link away in both rounds. With noUndo 0 the new alarm goes too and the count
    // returns to what it was; with noUndo 1 the alarm itself stays in the table, without its
    // entry, and the count is one higher.
    for (int noUndo : {0, 1}) {
        SCOPED_TRACE(noUndo);
        ASSERT_TRUE(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr));
        size_t before = AlarmsOff().size();
        BackRecord task = Task(At(12, 0, 20), false);
        ASSERT_TRUE(AlarmSaveEntryAlarm(window.Hwnd(), task, 0, noUndo, 0)) << UtilGetErrorCode();
        ASSERT_EQ(AlarmsOff().size(), before + 1);
        ASSERT_TRUE(Registered(kUndo)) << "the link made is undone in any case";
        Choose(kUndo);
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Shown()[0] : "");
        TesDateTime when{};
        EXPECT_FALSE(StoredAlarmTime(task, &when)) << "the link is gone";
        EXPECT_EQ(AlarmsOff().size(), noUndo ? before + 1 : before);
    }
}

TEST_F(EntryAlarms, UndoBringsBackTheAlarmDeletedWithItsEntryAndRedoDeletesItAgain) {
    OpenBook({{At(11, 0)}});
    // This handle stays open through the delete, Undo and Redo, so the same task can be asked for
    // its alarm after each step.
    BackRecord task = Keep(BackRecOpenAt(tasks, 0, 1));
    ASSERT_GT(task, 0);
    EntryDeleteRequest request{nullptr, task, FALSE, 0};
    ASSERT_TRUE(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr));
    ASSERT_TRUE(AlarmsOff().empty());
    Choose(kUndo);
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Shown()[0] : "");
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0})) << "the alarm is back";
    TesDateTime when{};
    EXPECT_TRUE(StoredAlarmTime(task, &when)) << "and its task finds it again";
    EXPECT_EQ(DateText(when), DateText(At(11, 0)));
    // Undo is no longer offered after one use, which shows that bringing back the alarm and its
    // link were one group and not two.
    EXPECT_FALSE(Registered(kUndo)) << "the whole group ran";
    EXPECT_TRUE(Registered(kRedo));
    Choose(kRedo);
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Shown()[0] : "");
    EXPECT_TRUE(AlarmsOff().empty());
    EXPECT_FALSE(StoredAlarmTime(task, &when));
}

TEST_F(EntryAlarms, DeletingWithNoUndoRegistersNone) {
    OpenBook({{At(11, 0)}, {At(11, 5)}});
    // The first task's deletion asks for no Undo, the second's for one.
    for (uintptr_t noUndo : {1u, 0u}) {
        SCOPED_TRACE((int)noUndo);
        // Position 2 still finds the second task in the second round, because the request takes
        // the alarm away and leaves the task's record in its table.
        BackRecord task = Keep(BackRecOpenAt(tasks, 0, noUndo ? 1 : 2));
        ASSERT_GT(task, 0);
        EntryDeleteRequest request{nullptr, task, FALSE, noUndo};
        ASSERT_TRUE(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr));
        EXPECT_EQ(AlarmsOff().size(), noUndo ? 1u : 0u) << "deleted either way";
        // The round without Undo comes first, so nothing recorded by the other can be mistaken for
        // its own.
        EXPECT_EQ(Registered(kUndo), !noUndo);
        EXPECT_EQ(window.Data()->UndoGroupEmpty != 0, noUndo != 0);
    }
}

// When the book will not delete the alarm of an entry being deleted (the deletion fails once
// the alarm is locked, as on a file that cannot be written), the deletion fails, the alarm
// stays, and its lock is given back: the deletion asked for again once the book writes takes
// the alarm along. With and without Undo.
TEST_F(EntryAlarms, AnAlarmTheBookWillNotDeleteStaysAndIsNotLeftLocked) {
    OpenBook({{At(11, 0)}, {At(11, 5)}});
    // The round without Undo has to come first: the other ends with Undo registered, and the check
    // before the delete would then fail.
    for (uintptr_t noUndo : {1u, 0u}) {
        SCOPED_TRACE((int)noUndo);
        const size_t before = AlarmsOff().size();
        BackRecord task = Keep(BackRecOpenAt(tasks, 0, noUndo ? 1 : 2));
        ASSERT_GT(task, 0);
        // The book's records cannot be deleted: the store's statement fails in the file itself.
        ASSERT_TRUE(
            TesRunOnBookFile(path, "CREATE TRIGGER kept BEFORE DELETE ON s_rec BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        ASSERT_FALSE(Registered(kUndo)) << "nothing waits for Undo before the delete";
        EntryDeleteRequest request{nullptr, task, FALSE, noUndo};
        // The trigger's RAISE(ABORT) makes SQLite fail the delete of the record, after the code
        // has already locked the alarm and, in the second round, recorded its Undo. Both have to
        // be taken back.
        EXPECT_EQ(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr),
                  PUMP_FAIL);
        UtilClearError();
        EXPECT_EQ(AlarmsOff().size(), before) << "the alarm stays";
        // The Undo recorded before the delete was tried would bring back an alarm still there.
        EXPECT_FALSE(Registered(kUndo)) << "no Undo of a delete that did not happen is left";
        EXPECT_TRUE(window.Data()->UndoGroupEmpty);
        TesDateTime when{};
        EXPECT_TRUE(StoredAlarmTime(task, &when)) << "and its task still finds it";

        ASSERT_TRUE(TesRunOnBookFile(path, "DROP TRIGGER kept"));
        // The same request again, with the trigger dropped. It can succeed only if the failed try
        // gave the lock back.
        EXPECT_NE(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr),
                  PUMP_FAIL)
            << "the alarm is not left locked: " << UtilGetErrorCode();
        UtilClearError();
        EXPECT_EQ(Registered(kUndo), !noUndo) << "the delete that happened is undone as asked";
        EXPECT_EQ(AlarmsOff().size(), before - 1) << "the alarm went along this time";
        EXPECT_FALSE(StoredAlarmTime(task, &when));
    }
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Shown()[0] : "");
}

TEST_F(EntryAlarms, RestoringAnAlarmSetsItsEntrysMarkInTheBook) {
    OpenBook();
    for (int off : {0, 1}) {
        SCOPED_TRACE(off);
        // As in the test of the mark on saving, the task starts with the wrong mark. Here the
        // change is looked for in the book, since the call is given the alarm alone and has to
        // find and write the entry itself.
        BackRecord task = Task(At(12, 0, 20), true, off);
        BackRecord alarm = AlarmFor(task, At(12, 0, 20), 10, off);
        ASSERT_EQ(StoredInt(task, 4), off);
        ASSERT_TRUE(AlarmRestoreEntryFlag(window.Hwnd(), alarm)) << UtilGetErrorCode();
        EXPECT_EQ(StoredInt(task, 4), 1 - off);
    }
}

// The new year is one after the later of this year and the alarm's own. With the clock in 2026,
// 2024 and 2026 both lead to 2027, and 2028 leads to 2029.
TEST_F(EntryAlarms, DismissedYearlyAlarmMovesToTheYearAfterThisOne) {
    OpenBook();
    struct Row {
        TesDateTime time, expected;
        bool lockedBefore;
    } rows[] = {
        {Day(2024, 3, 10), Day(2027, 3, 10), false},  // an earlier year
        {Day(2026, 8, 1), Day(2027, 8, 1), false},    // this year
        {Day(2028, 1, 5), Day(2029, 1, 5), true},     // a later year, its lock already held
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(DateText(row.time));
        BackRecord task = Task(At(12, 0, 20));
        BackRecord alarm = AlarmFor(task, row.time);
        if (row.lockedBefore) {
            // The call has to cope with a lock the caller already holds, and the lock is gone
            // afterwards in this case too.
            ASSERT_EQ(BackRecLock(alarm), 1);
        }
        ASSERT_TRUE(AlarmAdvanceYear(alarm)) << UtilGetErrorCode();
        // Opened afresh, so the date compared is the one written to the book and not one left in
        // the alarm's handle.
        BackRecord stored = BackRecOpenAttached(alarm);
        ASSERT_GT(stored, 0);
        EXPECT_EQ(DateText(*(const TesDateTime*)BackFieldGet(stored, 3, nullptr)), DateText(row.expected));
        BackRecClose(stored, 0);
        EXPECT_FALSE(BackRecIsLocked(alarm)) << "storing gives the lock back";
    }
}

// Template rows that count how often their blocks build them: one for a row built from its
// template (the attribute flag says so), one for a plain row.
int g_rowBuilds[2] = {};
// Counts in place 0, CountPlainBuild in place 1; the test gives each row its own counter, so the
// two cannot be confused.
int CountTemplatedBuild(HWND, const ElementTemplate*, struct PumpObjectAttributes*) {
    ++g_rowBuilds[0];
    return 0;
}
int CountPlainBuild(HWND, const ElementTemplate*, struct PumpObjectAttributes*) {
    ++g_rowBuilds[1];
    return 0;
}

TEST_F(EntryAlarms, ScanLaysOutAgainARowBuiltFromItsTemplate) {
    OpenBook({{At(10, 1)}, {At(10, 1)}});
    // The blocks keep a pointer to these templates in kindWord, so the templates must live at
    // least as long as the blocks.
    static ElementTemplate rows[2][2] = {};
    const RenderFilterProc counters[2] = {CountTemplatedBuild, CountPlainBuild};
    std::vector<PumpObject*> blocks;
    for (int i = 0; i < 2; ++i) {
        BackRecord task = Keep(BackRecOpenAt(tasks, 0, i + 1));
        ASSERT_GT(task, 0);
        rows[i][0].fieldId = 4;
        rows[i][0].filter = counters[i];
        // Ends the row's template after its single element for field 4.
        rows[i][1].fieldId = -1;
        struct PumpObjectAttributes a = {};
        a.type = ELEM_TYPE_BLOCK;
        a.rect = {0, 20 * i, 200, 20 * i + 20};
        a.entry = (uintptr_t)task;
        // Apart from its place, task and counter, the first block differs from the second in
        // PUMP_ATTR_CLIPPED alone, so the flag must be what makes the scan build it again.
        a.flags = ELEM_ATTR_BORROWED_ROW | (i == 0 ? PUMP_ATTR_CLIPPED : 0);
        a.kindWord = (uintptr_t)rows[i];
        PumpObject* block = PumpAppendChildObject(window.Hwnd(), nullptr, &a, nullptr, nullptr);
        ASSERT_TRUE(block);
        ASSERT_TRUE(RenderBuildChildren(window.Hwnd(), block));
        blocks.push_back(block);
    }
    // Building the blocks above has already run the counters, so they start from 0 for the scan.
    g_rowBuilds[0] = g_rowBuilds[1] = 0;
    clock.Set(At(10, 1));
    TesFireTimer(window.Hwnd(), kMinuteTimer);
    ASSERT_EQ(AlarmsOff(), (std::vector<int>{1, 1})) << "both went off";
    EXPECT_EQ(g_rowBuilds[0], 1) << "the templated row is built again";
    EXPECT_EQ(g_rowBuilds[1], 0) << "the plain row is only redrawn";
    // The blocks hold the tasks' handles, so they are removed before TearDown closes those.
    for (PumpObject* block : blocks) PumpRemoveObject(window.Hwnd(), block);
}

TEST_F(EntryAlarms, CopyingAnAlarmsFieldsKeepsTheDestinationsTime) {
    OpenBook();
    BackTable table = Reminders();
    BackRecord task = Task(At(12, 0, 20));
    // The source has lead 30 and is off, the destination lead 5 and on; with values that differ
    // from the start, equal fields afterwards must come from the copy.
    BackRecord source = AlarmFor(task, Day(2026, 6, 1), 30, 1);
    BackRecord other = Task(At(12, 0, 21));
    BackRecord destination = AlarmFor(other, Day(2026, 7, 1), 5, 0);
    int before = 0, popup = 0, snoozed = 1;
    WORD unit = 1;
    ASSERT_TRUE(BackAlarmFieldSet(table, source, 6, &before, 1) && BackAlarmFieldSet(table, source, 7, "Bells", -1) &&
                BackAlarmFieldSet(table, source, 8, "Meet the bus", -1) &&
                BackAlarmFieldSet(table, source, 9, "notepad todo.txt", -1) &&
                BackAlarmFieldSet(table, source, 10, &popup, 1) && BackAlarmFieldSet(table, source, 12, &unit, 1) &&
                BackAlarmFieldSet(table, source, 13, &snoozed, 1));
    ASSERT_TRUE(BackAlarmFieldSet(table, destination, 8, "Other", -1));
    // The destination comes first.
    ASSERT_TRUE(AlarmCopyFields(destination, source)) << UtilGetErrorCode();
    // 0 means that the field is equal in both records. Field 3, the time, is left out of the list
    // and checked below to still be 1 July.
    for (int id : {4, 5, 6, 7, 8, 9, 10, 12, 13}) EXPECT_EQ(BackFieldDiffers(destination, source, id), 0) << id;
    EXPECT_EQ(DateText(*(const TesDateTime*)BackFieldGet(destination, 3, nullptr)), DateText(Day(2026, 7, 1)))
        << "the time is the destination's own";
}

} // namespace
