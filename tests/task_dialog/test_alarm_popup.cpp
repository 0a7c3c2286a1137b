// The pop-up of a task's alarm going off in the running program: what it shows, snoozing,
// the unit names following the amount, Go To leaving it open, dismissing one or all, and
// the minute scan showing it for an alarm that asks for it.
#include "task_program.h"

#include <string.h>

#include "dialogs.h"
#include "entry/alarms.h"
#include "entry/alarms_res.h"
#include "entry/entry_handlers.h"
#include "pump.h"
#include "entry/entry.h"

namespace {

class AlarmPopup : public TesTaskProgram {
protected:
    void SetUp() override {
        TesTaskProgram::SetUp();
        if (HasFatalFailure()) return;
        TesDateTime start = TesTaskDay(2025, 6, 19), due = TesTaskDay(2025, 6, 20);
        task = StoreTask("Call the plumber", &start, &due);
        ASSERT_GT(task, 0);
    }
    void TearDown() override {
        for (BackRecord r : kept) BackRecClose(r, 0);
        if (task > 0) BackRecClose(task, 0);
        TesTaskProgram::TearDown();
    }
    // A stored alarm of the task that shows the pop-up, fixed at when.
    BackRecord Alarm(const TesDateTime& when, const char* message = "Bring the invoice", const char* program = "") {
        BackTable table = App()->ReminderTable;
        BackRecord alarm = BackAlarmCreate(table, task);
        EXPECT_GT(alarm, 0);
        int zero = 0, one = 1;
        WORD lead = 0;
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 4, &zero, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 3, &when, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 5, &lead, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 6, &one, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 10, &one, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 7, "", -1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 8, message, -1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 9, program, -1));
        EXPECT_TRUE(BackAlarmCommit(table, alarm));
        EXPECT_TRUE(BackRecWrite(alarm, 1));
        EXPECT_TRUE(BackLinkCreate(alarm, task, 32, 32));
        kept.push_back(alarm);
        return alarm;
    }
    static int Number(BackRecord r, int id) {
        const void* v = BackFieldGet(r, id, nullptr);
        if (!v) return -1;
        return id == 5 || id == 12 ? *(const int16_t*)v : *(const int32_t*)v;
    }
    static std::vector<std::string> Units(HWND dialog) {
        std::vector<std::string> out;
        HWND list = GetDlgItem(dialog, IDC_POPUP_UNIT);
        for (int i = 0; i < (int)SendMessageA(list, CB_GETCOUNT, 0, 0); ++i) {
            char text[64] = "";
            SendMessageA(list, CB_GETLBTEXT, i, (LPARAM)text);
            out.push_back(text);
        }
        return out;
    }
    static std::vector<std::string> Names(std::initializer_list<UINT> ids) {
        std::vector<std::string> out;
        for (UINT id : ids) out.push_back(TesTaskString(id));
        return out;
    }
    static void TypeAmount(HWND dialog, const char* text) {
        SetDlgItemTextA(dialog, IDC_POPUP_AMOUNT, text);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_POPUP_AMOUNT, EN_CHANGE),
                     (LPARAM)GetDlgItem(dialog, IDC_POPUP_AMOUNT));
    }
    // The task's one-line description, as the book gives it to links and lists.
    std::string Described() {
        char line[256] = "";
        EntryTextRequest request = {};
        request.view = EntryFindSectionView(Hwnd(), task);
        request.record = (INT_PTR)task;
        request.text = line;
        request.size = sizeof line;
        request.format = 1;
        EXPECT_NE(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
        EXPECT_TRUE(line[0]);
        return line;
    }
    static bool Shows(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

    BackRecord task = 0;
    std::vector<BackRecord> kept;
};

// What the pop-up shows of a task's alarm, and a 5-minute snooze from it: a fixed-time alarm
// due this minute (seconds 0) plus 5.
TEST_F(AlarmPopup, ShowsTheMessageAndTheTaskAndSnoozesFromThisMinute) {
    m_clock->Set(TesTaskDay(2025, 6, 18, 10, 0));
    m_clock->Advance(37);
    BackRecord alarm = Alarm(TesTaskDay(2025, 6, 18, 10, 0));
    std::string message, title, amount;
    std::vector<std::string> units;
    bool topmost = false, dismissAll = true, program = true;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDC_POPUP_SNOOZE, [&](HWND d) {
        message = Text(d, IDC_POPUP_MESSAGE);
        title = Text(d, IDC_POPUP_TITLE);
        amount = Text(d, IDC_POPUP_AMOUNT);
        units = Units(d);
        topmost = (GetWindowLongA(d, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        dismissAll = Shows(d, IDC_POPUP_DISMISS_ALL);
        program = Shows(d, IDC_POPUP_RUN_PROGRAM);
        SendMessageA(GetDlgItem(d, IDC_POPUP_UNIT), CB_SETCURSEL, ALARM_UNIT_MINUTES, 0);
    });
    int all = -1;
    ASSERT_EQ(AlarmRunPopup(Hwnd(), alarm, task, 0, &all), 1) << UtilGetErrorCode();
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(message.rfind("Bring the invoice\r\n", 0), 0u) << message;
    EXPECT_EQ(message, "Bring the invoice\r\n" + Described()) << "then the task's line as the book describes it";
    EXPECT_NE(title.find("19 June 2025"), std::string::npos) << title;
    char* kind = BookQueryObjectText(Hwnd(), (PumpObject*)EntryFindSectionView(Hwnd(), task), 4);
    ASSERT_TRUE(kind);
    EXPECT_EQ(title.rfind(kind, 0), 0u) << title;
    HeapFree(GetProcessHeap(), 0, kind);
    EXPECT_EQ(amount, "5");
    EXPECT_EQ(units, Names({IDS_ALARM_MINUTES, IDS_ALARM_HOURS, IDS_ALARM_DAYS, IDS_ALARM_MONTHS, IDS_ALARM_YEARS}));
    EXPECT_TRUE(topmost) << "over every window";
    EXPECT_FALSE(dismissAll) << "one alarm: no Dismiss All";
    EXPECT_FALSE(program) << "no program to start";
    EXPECT_EQ(all, 0);

    const TesDateTime* when = (const TesDateTime*)BackFieldGet(alarm, 3, nullptr);
    ASSERT_TRUE(when);
    EXPECT_EQ(when->hour, 10);
    EXPECT_EQ(when->minute, 5);
    EXPECT_EQ(when->second, 0);
    EXPECT_EQ(Number(alarm, 4), 0);
    EXPECT_EQ(Number(alarm, 5), 0);
    EXPECT_EQ(Number(alarm, 12), 0);
    EXPECT_EQ(Number(alarm, 6), 1);
    EXPECT_EQ(Number(alarm, 13), 1);
}

// Typing 1 names the units in the singular and 12 in the plural again; the unit stays.
TEST_F(AlarmPopup, AnAmountOfOneGivesSingularNamesAndKeepsTheUnit) {
    BackRecord alarm = Alarm(TesTaskDay(2025, 6, 18, 10, 0), "");
    std::string message;
    std::vector<std::string> one, twelve;
    int oneIndex = -1, twelveIndex = -1;
    LRESULT topic = 0;
    UtilHelpRequest help = {};
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        message = Text(d, IDC_POPUP_MESSAGE);
        topic = SendMessageA(d, UtilGetHelpMessage(), 0, (LPARAM)&help);
        SendMessageA(GetDlgItem(d, IDC_POPUP_UNIT), CB_SETCURSEL, ALARM_UNIT_MONTHS, 0);
        TypeAmount(d, "1");
        one = Units(d);
        oneIndex = (int)SendMessageA(GetDlgItem(d, IDC_POPUP_UNIT), CB_GETCURSEL, 0, 0);
        TypeAmount(d, "12");
        twelve = Units(d);
        twelveIndex = (int)SendMessageA(GetDlgItem(d, IDC_POPUP_UNIT), CB_GETCURSEL, 0, 0);
    });
    ASSERT_EQ(AlarmRunPopup(Hwnd(), alarm, task, 0, nullptr), 1);
    EXPECT_EQ(message, Described()) << "an alarm without a text shows the task's line alone";
    EXPECT_EQ(topic, IDH_ALARM_POPUP);
    EXPECT_EQ(help.helpFile, 21u);
    EXPECT_EQ(one, Names({IDS_ALARM_MINUTE, IDS_ALARM_HOUR, IDS_ALARM_DAY, IDS_ALARM_MONTH, IDS_ALARM_YEAR}));
    EXPECT_EQ(oneIndex, ALARM_UNIT_MONTHS);
    EXPECT_EQ(twelve, Names({IDS_ALARM_MINUTES, IDS_ALARM_HOURS, IDS_ALARM_DAYS, IDS_ALARM_MONTHS, IDS_ALARM_YEARS}));
    EXPECT_EQ(twelveIndex, ALARM_UNIT_MONTHS);
    EXPECT_EQ(Number(alarm, 4), 0) << "closed without a button: the alarm is left as it was";
}

// Go To turns to the task and leaves the pop-up open for the user to decide.
TEST_F(AlarmPopup, GoToLeavesThePopUpOpen) {
    BackRecord alarm = Alarm(TesTaskDay(2025, 6, 18, 10, 0));
    bool openAfterGoTo = false;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDC_POPUP_DISMISS, [&](HWND d) {
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_POPUP_GO_TO, BN_CLICKED), (LPARAM)GetDlgItem(d, IDC_POPUP_GO_TO));
        PumpPendingMessages();
        openAfterGoTo = IsWindow(d) && IsWindowVisible(d);
    });
    ASSERT_EQ(AlarmRunPopup(Hwnd(), alarm, task, 0, nullptr), 1);
    EXPECT_TRUE(openAfterGoTo);
    EXPECT_EQ(Number(alarm, 4), 1) << "then dismissed";
    EXPECT_EQ(m_boxes->Count(), 0u) << (m_boxes->Count() ? m_boxes->Shown()[0] : "");
}

// Dismiss marks the alarm gone off; with several alarms shown in a row Dismiss All is
// offered and tells the scan so.
TEST_F(AlarmPopup, DismissAllIsOfferedOnlyForSeveralAndIsHandedBack) {
    struct Row {
        int several, button;
        bool offered;
        int dismissAll;
    } rows[] = {{0, IDC_POPUP_DISMISS, false, 0}, {1, IDC_POPUP_DISMISS, true, 0}, {1, IDC_POPUP_DISMISS_ALL, true, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        BackRecord alarm = Alarm(TesTaskDay(2025, 6, 18, 10, 0));
        bool offered = !row.offered;
        TesScriptedDialogs dialogs;
        dialogs.Answer(row.button, [&](HWND d) { offered = Shows(d, IDC_POPUP_DISMISS_ALL); });
        int all = -1;
        ASSERT_EQ(AlarmRunPopup(Hwnd(), alarm, task, row.several, &all), 1);
        EXPECT_EQ(offered, row.offered);
        EXPECT_EQ(all, row.dismissAll);
        EXPECT_EQ(Number(alarm, 4), 1);
    }
}

// The minute scan shows the pop-up of an alarm that asks for one; dismissed, the alarm is
// gone off and the task's mark follows it.
TEST_F(AlarmPopup, TheMinuteScanShowsThePopUpOfADueAlarm) {
    BackRecord alarm = Alarm(TesTaskDay(2025, 6, 18, 10, 0));
    ASSERT_EQ(BackRecLock(task), 1);
    int one = 1;
    ASSERT_TRUE(BackFieldSet(task, 4, &one, 1));
    ASSERT_TRUE(BackRecWrite(task, 1));
    BackRecUnlock(task);
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDC_POPUP_DISMISS);
    // Missed ones too: the program's own minute tick may have covered this minute already.
    ASSERT_TRUE(AlarmScanDue(Hwnd(), 1, 0)) << UtilGetErrorCode();
    EXPECT_EQ(dialogs.Count(), 1u);
    BackRecord stored = 0;
    ASSERT_TRUE(AlarmGetEntryAlarm(Hwnd(), task, &stored, 0, nullptr));
    ASSERT_GT(stored, 0);
    EXPECT_EQ(Number(stored, 4), 1);
    BackRecClose(stored, 0);
    ASSERT_EQ(BackRecLock(task), 1) << "which reads the task as the book holds it";
    EXPECT_EQ(Number(task, 4), 0);
    BackRecUnlock(task);
    (void)alarm;
}

namespace {
// The task's line cannot be had: the pop-up's set-up fails at its message.
int RefuseTheLine(PumpMsg* msg, uintptr_t*) {
    auto* request = (EntryTextRequest*)msg->lParam;
    if (!request || request->format != 1) return PUMP_CONTINUE;
    try {
        UtilRaiseError(1, "The entry's line cannot be had.");
    } catch (CTesException*) {
    }
    return PUMP_FAIL;
}
}  // namespace

// A pop-up whose set-up fails leaves its alarm waiting, to be offered as missed; the scan
// still brings the task's alarm mark in step with the alarm, which is on.
TEST_F(AlarmPopup, APopUpThatCannotBeSetUpLeavesTheAlarmWaitingAndStillMarksTheTask) {
    BackRecord alarm = Alarm(TesTaskDay(2025, 6, 18, 10, 0));
    ASSERT_EQ(BackRecLock(task), 1);
    int zero = 0;
    ASSERT_TRUE(BackFieldSet(task, 4, &zero, 1));
    ASSERT_TRUE(BackRecWrite(task, 1));
    BackRecUnlock(task);
    PumpHandler* refusal = PumpAddEventEvent(Hwnd(), PUMP_MSG_ENTRY_TEXT, PUMP_FRONT, nullptr, RefuseTheLine, nullptr);
    ASSERT_TRUE(refusal);
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDC_POPUP_DISMISS);
    const bool scanned = AlarmScanDue(Hwnd(), 1, 0);
    PumpRemoveEventEvent(Hwnd(), PUMP_MSG_ENTRY_TEXT, refusal);
    ASSERT_TRUE(scanned) << UtilGetErrorCode();
    BackRecord stored = 0;
    ASSERT_TRUE(AlarmGetEntryAlarm(Hwnd(), task, &stored, 0, nullptr));
    ASSERT_GT(stored, 0);
    EXPECT_EQ(Number(stored, 4), 0) << "the alarm still waits";
    BackRecClose(stored, 0);
    ASSERT_EQ(BackRecLock(task), 1) << "which reads the task as the book holds it";
    EXPECT_EQ(Number(task, 4), 1) << "the task is marked as having an alarm that is on";
    BackRecUnlock(task);
    (void)alarm;
}

}  // namespace
