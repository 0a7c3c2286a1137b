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
#include "timer_fixture.h"

namespace {

const UINT_PTR kMinute = 25739;
const UINT kCheckMissed = 13046;
const DWORD kToDoType = 768;

TesDateTime At(int h, int mi, int d = 1) {
    return TesDateTime{2026, 5, (uint8_t)d, (uint8_t)h, (uint8_t)mi, 0, 0};
}

// One alarm as the book holds it.
struct BookAlarm {
    TesDateTime time;
    int popup = 0;
    std::string program;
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
    if (file <= 0) return path;
    EXPECT_TRUE(BackTableCreate(file, "Tasks", kToDoType));
    BackTable tasks = BackTableOpen(file, "Tasks");
    static const BackFieldRow kRows[] = {
        {4, "TesReminder", BACK_KIND_I32, 1}, {7, "Due", BACK_KIND_DATE, 1}, {20, "Status", BACK_KIND_I32, 1}};
    EXPECT_EQ(BackDefineFields(tasks, kRows, 3), 3);
    BackTable table = BackAlarmTableOpen(file, "__REMINDER");
    EXPECT_GT(table, 0);
    for (const BookAlarm& wanted : alarms) {
        BackRecord entry = BackRecCreate(tasks);
        int one = 1;
        EXPECT_TRUE(BackFieldSet(entry, 4, &one, 1));
        EXPECT_TRUE(BackFieldSet(entry, 20, &wanted.entryStatus, 1));
        EXPECT_TRUE(BackRecWrite(entry, 1));
        BackRecord alarm = BackAlarmCreate(table, entry);
        int zero = 0;
        WORD lead = 0;
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 4, &zero, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 10, &wanted.popup, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 3, &wanted.time, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 5, &lead, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 7, "", -1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 9, wanted.program.c_str(), -1));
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
    BackFileFlush(file);
    BackFileClose(file);
    return path;
}

class Alarms : public ::testing::Test {
protected:
    Alarms() : clock(At(10, 0)) {}
    // Opens the book; the posted missed-alarm check is taken off the queue and counted.
    void Open(const std::vector<BookAlarm>& alarms) {
        path = MakeAlarmBook(dir.File("Alarms.TS6"), alarms);
        ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
        window.Data()->Preferences.MissedAlarms = 1;
        MSG m;
        while (PeekMessageA(&m, window.Hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            if (m.wParam == kCheckMissed) ++postedChecks;
    }
    void CheckMissed() { SendMessageA(window.Hwnd(), WM_COMMAND, kCheckMissed, 0); }
    // Field 4 of each alarm and of each task, in the order they were made.
    std::vector<int> Flags(const char* tableName, int field = 4) {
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
        UtilClearError();
        BackTableClose(t, 0);
        return out;
    }
    std::vector<int> AlarmsOff() { return Flags("__REMINDER"); }
    std::vector<int> TaskMarks() { return Flags("Tasks"); }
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
    ASSERT_NE(SetTimer(window.Hwnd(), kMinute, 20, nullptr), 0u);
    DWORD start = GetTickCount();
    while (AlarmsOff() != std::vector<int>{1} && GetTickCount() - start < 5000) {
        MSG m;
        while (PeekMessageA(&m, window.Hwnd(), 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        Sleep(10);
    }
    KillTimer(window.Hwnd(), kMinute);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1})) << "gone off";
    EXPECT_EQ(TaskMarks(), (std::vector<int>{0})) << "the task's alarm mark follows";
    EXPECT_EQ(boxes.Count(), 0u) << "no program, no pop-up: nothing to ask";
}

TEST_F(Alarms, TickSetsOffOnlyWhatIsDueAndDeletesAlarmsWithoutTheirEntry) {
    BookAlarm lost{At(10, 1)};
    lost.linked = false;
    Open({{At(10, 1)}, lost, {At(10, 5)}});
    clock.Set(At(10, 1));
    TesFireTimer(window.Hwnd(), kMinute);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1, 0})) << "the lost alarm is deleted, the later one waits";
    EXPECT_EQ(TaskMarks(), (std::vector<int>{0, 1, 1}));
    // Ticks the timer missed between 10:02 and 10:04 lose nothing.
    clock.Set(At(10, 6));
    TesFireTimer(window.Hwnd(), kMinute);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1, 1}));
}

TEST_F(Alarms, TickUnderTheScanGuardDoesNothing) {
    Open({{At(10, 0)}});
    ASSERT_EQ(AlarmSuspendScan(0), 1);
    EXPECT_FALSE(AlarmScanEnabled());
    TesFireTimer(window.Hwnd(), kMinute);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0}));
    EXPECT_EQ(AlarmSuspendScan(1), 0);
    clock.Set(At(10, 1));
    TesFireTimer(window.Hwnd(), kMinute);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0})) << "a tick covers the minutes after the last one it listed";
    CheckMissed();
    EXPECT_TRUE(ShownText(IDS_ALARM_MISSED_ONE)) << "so the held-back alarm is offered as missed";
}

// The To Do section's answer to 5526: a task with status 4 goes off silently.
int VetoFinishedTask(PumpMsg* msg, uintptr_t*) {
    const int* status = (const int*)BackFieldGet((BackRecord)msg->lParam, 20, nullptr);
    if (status && *status == 4) msg->result = 1;
    return PUMP_CONTINUE;
}

TEST_F(Alarms, VetoedAlarmGoesOffSilently) {
    BookAlarm finished{At(10, 0), 0, "cmd.exe /c exit"};
    finished.entryStatus = 4;
    Open({finished});
    uintptr_t data[PUMP_CALLER_WORDS] = {};
    ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_ALARM_VETO, PUMP_APPEND, data, VetoFinishedTask, nullptr));
    TesFireTimer(window.Hwnd(), kMinute);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1}));
    EXPECT_EQ(TaskMarks(), (std::vector<int>{0}));
    EXPECT_EQ(boxes.Count(), 0u) << "its program is not even offered";
}

TEST_F(Alarms, ProgramStartsOnlyAfterTheUserSaysYes) {
    std::string mark = dir.File("started.txt");
    std::string program = "\"C:\\windows\\system32\\cmd.exe\" /c echo started> \"" + mark + "\"";
    struct Case {
        int answer;
        bool started;
    } cases[] = {{IDNO, false}, {IDYES, true}};
    Open({{At(10, 1), 0, program}, {At(10, 2), 0, program}});
    int minute = 1;
    for (const Case& c : cases) {
        DeleteFileA(mark.c_str());
        size_t before = boxes.Count();
        boxes.Answer(c.answer);
        clock.Set(At(10, minute++));
        TesFireTimer(window.Hwnd(), kMinute);
        ASSERT_EQ(boxes.Count(), before + 1);
        const std::string& asked = boxes.Shown()[before];
        EXPECT_NE(asked.find("C:\\windows\\system32\\cmd.exe"), std::string::npos) << asked;
        EXPECT_NE(asked.find("/c echo started>"), std::string::npos) << "parameters as passed: " << asked;
        EXPECT_TRUE(boxes.Flags()[before] & MB_DEFBUTTON2) << "No is the default";
        bool started = false;
        for (DWORD t = GetTickCount(); GetTickCount() - t < 5000 && !started; Sleep(50))
            started = GetFileAttributesA(mark.c_str()) != INVALID_FILE_ATTRIBUTES;
        EXPECT_EQ(started, c.started) << "answer " << c.answer;
    }
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1, 1})) << "the alarm goes off either way";
}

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
    for (int i = 0; i < 2; ++i) alarms.push_back({At(10, 0), 0, cases[i].field});
    Open(alarms);
    boxes.Answer(IDNO);
    boxes.Answer(IDNO);
    TesFireTimer(window.Hwnd(), kMinute);
    ASSERT_EQ(boxes.Count(), 2u);
    for (int i = 0; i < 2; ++i) {
        const std::string& asked = boxes.Shown()[i];
        EXPECT_NE(asked.find(cases[i].program), std::string::npos) << asked;
        EXPECT_NE(asked.find(cases[i].parameters), std::string::npos) << asked;
    }
    EXPECT_EQ(boxes.Shown()[0].find("two"), std::string::npos) << "further words are not passed";
}

TEST_F(Alarms, ReadOnlyBookNeverScansNorAsks) {
    path = MakeAlarmBook(dir.File("Locked.TS6"), {{At(9, 5)}, {At(10, 0)}});
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    window.Data()->Preferences.MissedAlarms = 1;
    ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
    MSG m;
    int posted = 0;
    while (PeekMessageA(&m, window.Hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
        if (m.wParam == kCheckMissed) ++posted;
    EXPECT_EQ(posted, 0);
    size_t shown = boxes.Count();  // the read-only notice
    CheckMissed();
    TesFireTimer(window.Hwnd(), kMinute);
    EXPECT_EQ(boxes.Count(), shown);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0, 0}));
    window.Close(1);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Alarms, TwoMissedAskOnceAndNoMarksBoth) {
    Open({{At(9, 5)}, {At(9, 10)}});
    EXPECT_EQ(postedChecks, 1);
    boxes.Answer(IDNO);
    CheckMissed();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(ShownText(IDS_ALARM_MISSED_SEVERAL));
    EXPECT_EQ(boxes.Flags()[0] & (MB_YESNO | MB_ICONQUESTION), (UINT)(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{1, 1}));
    EXPECT_EQ(TaskMarks(), (std::vector<int>{1, 1})) << "marking leaves the entries as they were";
    CheckMissed();
    EXPECT_EQ(boxes.Count(), 1u) << "nothing is missed any more";
}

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
    Open({{At(9, 5), 1}});
    boxes.Answer(IDYES);
    CheckMissed();
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0})) << "offered again at the next opening";
    EXPECT_EQ(TaskMarks(), (std::vector<int>{1}));
}

TEST_F(Alarms, MissedAlarmsOffMarksThemSilently) {
    Open({{At(9, 5)}, {At(9, 10)}});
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
    EntryDeleteRequest request{nullptr, entry};
    EXPECT_NE(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), 0);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0})) << "only the other task's alarm is left";
    BackRecClose(entry, 0);
    BackTableClose(tasks, 0);
}

TEST_F(Alarms, DefaultAlarmOfATaskTakesTheKindsPreferencesAndIsLinkedWhenSaved) {
    Open({});
    AppPreferences& prefs = window.Data()->Preferences;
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
    const TesDateTime* dueAt = (const TesDateTime*)BackAlarmFieldGet(table, alarm, 11, 0);
    ASSERT_NE(dueAt, nullptr);
    TesDateTime expected = At(12, 0, 18);
    EXPECT_EQ(UtilCompareDateTimes(dueAt, &expected), 0) << "two days before";
    EXPECT_STREQ((const char*)BackAlarmFieldGet(table, alarm, 7, 0), "Chimes");
    EXPECT_EQ(*(const int*)BackFieldGet(entry, 4, nullptr), 1);
    // Saved through the entry's dialog path: stored and joined to the stored entry.
    ASSERT_TRUE(BackRecWrite(entry, 1));
    ASSERT_TRUE(AlarmSaveEntryAlarm(window.Hwnd(), entry, alarm, 1, 0)) << UtilGetErrorCode();
    BackRecord found = 0;
    ASSERT_TRUE(AlarmGetEntryAlarm(window.Hwnd(), entry, &found, 0, nullptr));
    EXPECT_GT(found, 0) << "the entry finds its alarm through the link";
    if (found > 0) BackRecClose(found, 0);
    BackRecClose(alarm, 0);
    BackRecClose(entry, 0);
    BackTableClose(tasks, 0);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0}));
}

TEST_F(Alarms, NoDefaultAlarmForPastCalendarEntriesOrWhenTheKindHasNone) {
    Open({});
    BackFile file = window.Data()->BookFile;
    ASSERT_TRUE(BackTableCreate(file, "Diary", 256));
    BackTable diary = BackTableOpen(file, "Diary");
    static const BackFieldRow kRows[] = {{4, "TesReminder", BACK_KIND_I32, 1}, {7, "When", BACK_KIND_DATE, 1}};
    ASSERT_EQ(BackDefineFields(diary, kRows, 2), 2);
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
    UtilTrap trap(1);
    EXPECT_NE(window.Open(path), PUMP_CONTINUE);
    EXPECT_GE(trap.Hits(), 1);
    EXPECT_NE(window.BookPath(), path) << "whatever the window holds afterwards, it is not that book";
    UtilClearError();
}

} // namespace

namespace {

TEST(AlarmYearlyTime, GoesToThisYearOrTheNextOncePassed) {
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
    g_find.fieldLists.push_back(request->fields ? request->fields[0] * 100 + request->fields[1] : -1);
    g_find.linkedNone = g_find.linkedNone && request->linkedFields == nullptr;
    *goOn = g_find.messages.size() == g_find.stopAt ? 0 : 1;
    BackRecClose(record, 0);
    BackRecClose(entry, 0);
    return 1;
}

namespace {

TEST_F(Alarms, FindSearchesTheMessagesOfAlarmsThatStillHaveTheirEntry) {
    BookAlarm first{At(9, 0)}, orphan{At(9, 5)}, second{At(9, 10)};
    first.message = "call the dentist";
    orphan.message = "lost";
    orphan.linked = false;
    second.message = "water plants";
    Open({first, orphan, second});
    FindRequest request = {};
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
    g_find.stopAt = 1;
    request = {};
    PumpMsg raised = {};
    EXPECT_TRUE(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_FIND_OTHER, 0, (LPARAM)&request, nullptr, &raised));
    EXPECT_EQ(g_find.messages.size(), 1u);
    EXPECT_EQ(raised.result, 1);
    EXPECT_EQ(AlarmsOff(), (std::vector<int>{0, 0, 0})) << "searching changes no alarm";
}

} // namespace
