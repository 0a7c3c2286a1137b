// The alarm settings dialog in the running program, opened by the task dialog's and the
// appointment dialog's Alarm buttons: a fixed time, switching the alarm off, Cancel on an
// alarm made for it, a read-only alarm table, and a tune whose file is gone.
#include "task_program.h"

#include <string.h>

#include "dialogs.h"
#include "entry/alarms.h"
#include "entry/alarms_res.h"
#include "book/book_handlers.h"
#include "entry/entry_handlers.h"
#include "sections/calendar/appointments/appointments.h"
#include "util_controls.h"

namespace {

const DWORD kReadTags[] = {BACK_FORMAT_CURRENT, 0};
const char kTunesKey[] = "Software\\Kelva\\Tessarine\\99.1\\Tunes";

class AlarmSettings : public TesTaskProgram {
protected:
    void SetUp() override {
        TesTaskProgram::SetUp();
        if (HasFatalFailure()) return;
        TesDateTime start = TesTaskDay(2025, 6, 19), due = TesTaskDay(2025, 6, 20);
        task = StoreTask("Call the plumber", &start, &due);
        ASSERT_GT(task, 0);
    }
    void TearDown() override {
        if (task > 0) BackRecClose(task, 0);
        RegDeleteKeyA(HKEY_CURRENT_USER, kTunesKey);
        TesTaskProgram::TearDown();
    }
    // The task's stored alarm as the book holds it; 0 when it has none (the caller closes it).
    BackRecord StoredAlarm() {
        BackRecord alarm = 0;
        EXPECT_TRUE(AlarmGetEntryAlarm(Hwnd(), task, &alarm, 0, nullptr));
        return alarm;
    }
    static int Value(BackRecord r, int id) {
        const void* v = BackFieldGet(r, id, nullptr);
        if (!v) return -1;
        return id == 5 || id == 12 ? *(const uint16_t*)v : *(const int32_t*)v;
    }
    static void Pick(HWND dialog, int radio, int first, int last) {
        CheckRadioButton(dialog, first, last, radio);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(radio, BN_CLICKED), (LPARAM)GetDlgItem(dialog, radio));
    }
    static HWND Inner(HWND dialog, int id) { return (HWND)SendDlgItemMessageA(dialog, id, UTIL_FIELD_INNER, 0, 0); }
    // The Alarm button of the task dialog, the settings dialog answered by the script.
    void TaskAlarmButton(TodoTaskDialogState* s) { Click(s, IDC_TASK_ALARM); }

    BackRecord task = 0;
};

// A fixed time takes the date field's day and the time field's hour and minute, clears the
// lead, and the dialog opens on it again.
TEST_F(AlarmSettings, AFixedTimeIsStoredFromTheDateAndTimeFieldsAndReopensAsFixed) {
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [&](HWND d) {
            Pick(d, IDC_ALARM_FIXED, IDC_ALARM_BEFORE, IDC_ALARM_FIXED);
            TesDateTime day = TesTaskDay(2025, 6, 25, 7, 7), time = TesTaskDay(2025, 1, 2, 14, 35);
            time.second = 41;
            SendMessageA(Inner(d, IDC_ALARM_DATE), UTIL_DATE_SET, 0, (LPARAM)&day);
            SendMessageA(Inner(d, IDC_ALARM_TIME), UTIL_TIME_SET, 0, (LPARAM)&time);
        });
        TaskAlarmButton(s);
        ASSERT_EQ(dialogs.Count(), 1u);
    }
    Click(s, IDOK);
    PumpPendingMessages();
    BackRecord alarm = StoredAlarm();
    ASSERT_GT(alarm, 0) << "stored with the task";
    const TesDateTime* when = (const TesDateTime*)BackFieldGet(alarm, 3, nullptr);
    ASSERT_TRUE(when);
    EXPECT_EQ(when->year * 10000 + when->month * 100 + when->day, 20250625);
    EXPECT_EQ(when->hour * 10000 + when->minute * 100 + when->second, 143500) << "seconds 0";
    EXPECT_EQ(Value(alarm, 5), 0);
    EXPECT_EQ(Value(alarm, 12), 0);
    EXPECT_EQ(Value(alarm, 6), 1);
    EXPECT_EQ(Value(alarm, 4), 0);
    BackRecClose(alarm, 0);

    s = Open(task);
    ASSERT_TRUE(s);
    bool fixed = false, leadOff = false;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        fixed = IsDlgButtonChecked(d, IDC_ALARM_FIXED) == BST_CHECKED;
        UpdateWindow(d);
        PumpPendingMessages();
        leadOff = !IsWindowEnabled(GetDlgItem(d, IDC_ALARM_AMOUNT)) && IsWindowEnabled(GetDlgItem(d, IDC_ALARM_DATE));
    });
    TaskAlarmButton(s);
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_TRUE(fixed);
    EXPECT_TRUE(leadOff) << "the lead waits, the date and time are asked";
    Click(s, IDCANCEL);
}

// Off stores the alarm's flag 4 = 1, and the task's mark goes.
TEST_F(AlarmSettings, OffStoresTheAlarmSwitchedOff) {
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) { Pick(d, IDC_ALARM_OFF, IDC_ALARM_ON, IDC_ALARM_OFF); });
    TaskAlarmButton(s);
    Click(s, IDOK);
    PumpPendingMessages();
    BackRecord alarm = StoredAlarm();
    ASSERT_GT(alarm, 0);
    EXPECT_EQ(Value(alarm, 4), 1);
    BackRecClose(alarm, 0);
    ASSERT_EQ(BackRecLock(task), 1);
    EXPECT_EQ(Value(task, 4), 0);
    BackRecUnlock(task);
}

// An alarm made for the dialog is dropped by Cancel: the task is stored without one.
TEST_F(AlarmSettings, CancelOnAnAlarmMadeForTheDialogLeavesNone) {
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL);
    TaskAlarmButton(s);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(s->alarm, 0);
    Click(s, IDOK);
    PumpPendingMessages();
    BackRecord alarm = StoredAlarm();
    EXPECT_EQ(alarm, 0);
    if (alarm > 0) BackRecClose(alarm, 0);
}

// An alarm of a book open read only cannot be changed: OK stays off, Cancel works.
TEST_F(AlarmSettings, AReadOnlyAlarmTableDisablesOk) {
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK);
    TaskAlarmButton(s);
    Click(s, IDOK);
    PumpPendingMessages();

    BackFile readOnly = BackFileOpenConvert(nullptr, 0, &App()->BookFileName, kReadTags, 0, nullptr, 5, 1, nullptr);
    ASSERT_GT(readOnly, 0);
    BackTable table = BackAlarmTableOpen(readOnly, "__REMINDER");
    ASSERT_GT(table, 0);
    BackRecord alarm = BackRecOpenAt(table, 0, 1);
    ASSERT_GT(alarm, 0);
    bool okEnabled = true, cancelEnabled = false;
    LRESULT topic = 0;
    UtilHelpRequest help = {};
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        topic = SendMessageA(d, UtilGetHelpMessage(), 0, (LPARAM)&help);
        okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK)) != FALSE;
        cancelEnabled = IsWindowEnabled(GetDlgItem(d, IDCANCEL)) != FALSE;
    });
    INT_PTR edited = (INT_PTR)alarm;
    TesDateTime date = TesTaskDay(2025, 6, 19, 9, 0);
    EXPECT_EQ(AlarmEditEntryAlarm(Hwnd(), (INT_PTR)task, &edited, &date, 0, 0, 10), IDCANCEL);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(cancelEnabled);
    EXPECT_EQ(topic, IDH_ALARM_SETTINGS) << "its help topic";
    EXPECT_EQ(help.helpFile, 21u);
    BackRecClose(alarm, 0);
    BackAlarmTableClose(table, 0);
    BackFileClose(readOnly);
}

// A tune whose file is gone is taken off the list and out of the Tunes key when it is met,
// and the alarm takes the default tune at once, even though the dialog is cancelled.
TEST_F(AlarmSettings, ATuneWhoseFileIsGoneIsDroppedAndTheDefaultWrittenAtOnce) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kTunesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char folder[] = "C:\\no such folder";
    RegSetValueExA(key, "gone.wav", 0, REG_SZ, (const BYTE*)folder, sizeof folder);
    RegCloseKey(key);
    BackRecord alarm = BackAlarmCreate(App()->ReminderTable, task);
    ASSERT_GT(alarm, 0);
    TesDateTime when = TesTaskDay(2025, 6, 19, 9, 0);
    int zero = 0;
    WORD lead = 10;
    ASSERT_TRUE(BackAlarmFieldSet(App()->ReminderTable, alarm, 3, &when, 1));
    ASSERT_TRUE(BackAlarmFieldSet(App()->ReminderTable, alarm, 4, &zero, 1));
    ASSERT_TRUE(BackAlarmFieldSet(App()->ReminderTable, alarm, 5, &lead, 1));
    ASSERT_TRUE(BackAlarmFieldSet(App()->ReminderTable, alarm, 7, "gone.wav", -1));
    std::vector<std::string> listed;
    bool playable = true;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        HWND list = GetDlgItem(d, IDC_ALARM_TUNE);
        for (int i = 0; i < (int)SendMessageA(list, CB_GETCOUNT, 0, 0); ++i) {
            char text[300] = "";
            SendMessageA(list, CB_GETLBTEXT, i, (LPARAM)text);
            listed.push_back(text);
        }
        PumpPendingMessages();
        playable = IsWindowEnabled(GetDlgItem(d, IDC_ALARM_PLAY)) != FALSE;
    });
    INT_PTR edited = (INT_PTR)alarm;
    EXPECT_EQ(AlarmEditEntryAlarm(Hwnd(), (INT_PTR)task, &edited, &when, 0, 0, 10), IDCANCEL);
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(m_boxes->Shown()[0], TesTaskString(IDS_ALARM_TUNE_MISSING));
    EXPECT_EQ(listed, std::vector<std::string>{TesTaskString(IDS_ALARM_DEFAULT_TUNE)});
    EXPECT_FALSE(playable) << "the default tune plays nothing";
    const char* tune = (const char*)BackFieldGet(alarm, 7, nullptr);
    ASSERT_TRUE(tune);
    EXPECT_EQ(std::string(tune), TesTaskString(IDS_ALARM_DEFAULT_TUNE));
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kTunesKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    EXPECT_NE(RegQueryValueExA(key, "gone.wav", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
    BackRecClose(alarm, 0);
}

// The appointment dialog's Alarm button runs the same dialog.
TEST_F(AlarmSettings, TheAppointmentDialogsAlarmButtonOpensIt) {
    OpenEntryRequest request = {};
    request.section = Calendar();
    ASSERT_NE(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
    CalApptDialogState* a = *CalApptDialogs();
    ASSERT_TRUE(a);
    std::string title;
    bool settings = false;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        settings = GetDlgItem(d, IDC_ALARM_ON) && GetDlgItem(d, IDC_ALARM_FIXED);
        char text[256] = "";
        GetDlgItemTextA(d, IDC_ALARM_TITLE, text, sizeof text);
        title = text;
    });
    SendMessageA(a->dialog, WM_COMMAND, MAKEWPARAM(IDC_APPT_ALARM, BN_CLICKED),
                 (LPARAM)GetDlgItem(a->dialog, IDC_APPT_ALARM));
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_TRUE(settings) << "the alarm settings";
    EXPECT_FALSE(title.empty()) << "describing the appointment";
    DestroyWindow(a->dialog);
}

}  // namespace

namespace {

// The context menu's Alarm item runs the dialog on the focused entry and stores its choice.
TEST_F(AlarmSettings, TheContextMenusAlarmItemStoresTheChoice) {
    // The task holds the focus, as after a click on its row.
    PumpWindowLink* link = PumpFindWindow(Hwnd());
    PumpWindow* record = link ? link->record : nullptr;
    ASSERT_TRUE(record);
    BackRecAddRef(task);
    record->focusEntry = (uintptr_t)task;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) { Pick(d, IDC_ALARM_OFF, IDC_ALARM_ON, IDC_ALARM_OFF); });
    PumpMsg msg = {};
    msg.window = Hwnd();
    uintptr_t data[PUMP_CALLER_WORDS] = {};
    EXPECT_EQ(EntryAlarmCommand(&msg, data), PUMP_HANDLED) << UtilGetErrorCode();
    EXPECT_EQ(dialogs.Count(), 1u);
    BackRecord alarm = StoredAlarm();
    ASSERT_GT(alarm, 0) << "stored with its task";
    EXPECT_EQ(Value(alarm, 4), 1);
    BackRecClose(alarm, 0);
    EXPECT_FALSE(BackRecIsLocked(task)) << "the task is not left locked";
}

}  // namespace

namespace {

// A stored alarm edited again keeps the new fixed time when its task is stored.
TEST_F(AlarmSettings, AStoredAlarmTakesANewFixedTime) {
    for (int minute : {35, 10}) {
        SCOPED_TRACE(minute);
        TodoTaskDialogState* s = Open(task);
        ASSERT_TRUE(s);
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [&](HWND d) {
            Pick(d, IDC_ALARM_FIXED, IDC_ALARM_BEFORE, IDC_ALARM_FIXED);
            TesDateTime day = TesTaskDay(2025, 6, 25), time = TesTaskDay(2025, 6, 25, 16, minute);
            SendMessageA(Inner(d, IDC_ALARM_DATE), UTIL_DATE_SET, 0, (LPARAM)&day);
            SendMessageA(Inner(d, IDC_ALARM_TIME), UTIL_TIME_SET, 0, (LPARAM)&time);
        });
        TaskAlarmButton(s);
        ASSERT_EQ(dialogs.Count(), 1u);
        Click(s, IDOK);
        PumpPendingMessages();
        BackRecord alarm = StoredAlarm();
        ASSERT_GT(alarm, 0);
        const TesDateTime* when = (const TesDateTime*)BackFieldGet(alarm, 3, nullptr);
        ASSERT_TRUE(when);
        EXPECT_EQ(when->hour * 100 + when->minute, 1600 + minute);
        BackRecClose(alarm, 0);
    }
}

// A fixed time typed as letters that make no time is not taken for the old time behind it:
// OK tells the user and the dialog stays; typed again as a time, OK stores that time.
TEST_F(AlarmSettings, AFixedTimeTypedAsLettersIsToldAndKeepsTheDialogOpen) {
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    auto type = [](HWND edit, const char* text) {
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, 0, -1);
        for (const char* c = text; *c; ++c) SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*c, 0);
    };
    const struct {
        const char* typed;
    } refused[] = {{"noon"}, {"half past"}, {"ab:cd"}};
    bool allStayed = true;
    size_t told = 0;
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [&](HWND d) {
            Pick(d, IDC_ALARM_FIXED, IDC_ALARM_BEFORE, IDC_ALARM_FIXED);
            TesDateTime day = TesTaskDay(2025, 6, 25), time = TesTaskDay(2025, 6, 25, 16, 35);
            SendMessageA(Inner(d, IDC_ALARM_DATE), UTIL_DATE_SET, 0, (LPARAM)&day);
            SendMessageA(Inner(d, IDC_ALARM_TIME), UTIL_TIME_SET, 0, (LPARAM)&time);
            for (const auto& r : refused) {
                const size_t before = m_boxes->Count();
                type(Inner(d, IDC_ALARM_TIME), r.typed);
                SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(d, IDOK));
                PumpPendingMessages();
                if (!IsWindow(d) || !IsWindowVisible(d)) {
                    allStayed = false;
                    return;
                }
                told += m_boxes->Count() - before;
            }
            type(Inner(d, IDC_ALARM_TIME), "2:15 pm");
        });
        TaskAlarmButton(s);
        ASSERT_EQ(dialogs.Count(), 1u);
    }
    EXPECT_TRUE(allStayed) << "OK kept the dialog open";
    EXPECT_EQ(told, 3u) << "each time the user was told";
    for (const std::string& shown : m_boxes->Shown()) EXPECT_EQ(shown, TesTaskString(IDS_ALARM_FIXED_UNREAD));
    Click(s, IDOK);
    PumpPendingMessages();
    BackRecord alarm = StoredAlarm();
    ASSERT_GT(alarm, 0);
    const TesDateTime* when = (const TesDateTime*)BackFieldGet(alarm, 3, nullptr);
    ASSERT_TRUE(when);
    EXPECT_EQ(when->hour * 100 + when->minute, 1415) << "the time typed at last";
    BackRecClose(alarm, 0);
    EXPECT_EQ(m_boxes->Count(), 3u) << "nothing more to tell";
}

}  // namespace
