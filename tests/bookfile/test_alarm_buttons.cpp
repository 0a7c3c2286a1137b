// What the alarm pop-up's buttons do to the alarms of a real book, without the pop-up: the
// lead arithmetic and its limits, snoozing (a yearly anniversary's alarm through a snoozed
// copy written in one rolled-back bracket), dismissing, and the on/off flip of Undo.
#include <string>
#include <vector>

#include "clock.h"
#include "entry/alarms.h"
#include "entry/alarms_res.h"
#include "file_fixture.h"

namespace alarm_buttons {

const DWORD kToDoType = 768, kAnniversaryType = 1536;

TesDateTime When(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return TesDateTime{(uint16_t)y, (uint8_t)mo, (uint8_t)d, (uint8_t)h, (uint8_t)mi, (uint8_t)s, 0};
}

std::string Text(const TesDateTime& t) {
    char buf[64];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

// A book with a To Do table and an Anniversary table (field 19: every year).
std::string MakeBook(const std::string& path) {
    TesMakeNamedBook(path);
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    VIRTUALFILE name{};
    EXPECT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    BackFile file = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 66);
    if (name.block) GlobalFree(name.block);
    EXPECT_GT(file, 0);
    if (file <= 0) return path;
    static const BackFieldRow kRows[] = {{1, "Private", BACK_KIND_I32, 1},
                                         {4, "TesReminder", BACK_KIND_I32, 1},
                                         {7, "When", BACK_KIND_DATE, 1},
                                         {19, "Yearly", BACK_KIND_I32, 1}};
    for (auto [table, type] : {std::pair<const char*, DWORD>{"Tasks", kToDoType}, {"Anniversaries", kAnniversaryType}}) {
        EXPECT_TRUE(BackTableCreate(file, table, type));
        BackTable t = BackTableOpen(file, table);
        EXPECT_EQ(BackDefineFields(t, kRows, 4), 4);
        BackTableClose(t, 0);
    }
    BackFileFlush(file);
    BackFileClose(file);
    return path;
}

class AlarmButtons : public ::testing::Test {
protected:
    AlarmButtons() : clock(When(2026, 5, 4, 10, 0, 37)) {}
    void SetUp() override {
        path = MakeBook(dir.File("Buttons.TS6"));
        ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
        MSG m;
        while (PeekMessageA(&m, window.Hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        }
    }
    void TearDown() override {
        for (BackRecord r : open) BackRecClose(r, 0);
    }
    BackRecord Keep(BackRecord r) {
        if (r > 0) open.push_back(r);
        return r;
    }
    BackTable Table(const char* name) {
        BackTable t = BackTableOpen(window.Data()->BookFile, name);
        return t;
    }
    // A stored entry of the table, dated when, every year or not.
    BackRecord Entry(const char* table, const TesDateTime& when, int yearly = 0) {
        BackTable t = Table(table);
        BackRecord entry = Keep(BackRecCreate(t));
        int zero = 0, one = 1;
        EXPECT_TRUE(BackFieldSet(entry, 1, &zero, 1));
        EXPECT_TRUE(BackFieldSet(entry, 4, &one, 1));
        EXPECT_TRUE(BackFieldSet(entry, 7, &when, 1));
        EXPECT_TRUE(BackFieldSet(entry, 19, &yearly, 1));
        EXPECT_TRUE(BackRecWrite(entry, 1));
        return entry;
    }
    // A waiting alarm of the entry: lead 30 minutes before time, stored and linked.
    BackRecord Alarm(BackRecord entry, const TesDateTime& time) {
        BackTable table = window.Data()->ReminderTable;
        BackRecord alarm = Keep(BackAlarmCreate(table, entry));
        int zero = 0, before = 1, popup = 1;
        WORD lead = 30, unit = 0;
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 4, &zero, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 3, &time, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 5, &lead, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 6, &before, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 12, &unit, 1));
        EXPECT_TRUE(BackAlarmFieldSet(table, alarm, 10, &popup, 1));
        EXPECT_TRUE(BackAlarmCommit(table, alarm));
        EXPECT_TRUE(BackRecWrite(alarm, 1));
        EXPECT_TRUE(BackLinkCreate(alarm, entry, 32, 32));
        return alarm;
    }
    // Every stored alarm of the entry, as the book holds it.
    struct Stored {
        TesDateTime time;
        int off, lead, before, unit, snoozed;
    };
    std::vector<Stored> AlarmsOf(BackRecord entry) {
        std::vector<Stored> out;
        BackTable t = Table("__REMINDER");
        for (long pos = 1;; ++pos) {
            BackRecord r = BackRecOpenAt(t, 0, pos);
            if (r <= 0) break;
            if (BackLinkExists(r, entry, 32)) {
                auto num = [&](int id, int size) {
                    const void* v = BackFieldGet(r, id, nullptr);
                    return !v ? -1 : size == 2 ? *(const int16_t*)v : *(const int32_t*)v;
                };
                const TesDateTime* time = (const TesDateTime*)BackFieldGet(r, 3, nullptr);
                out.push_back({time ? *time : TesDateTime{}, num(4, 4), num(5, 2), num(6, 4), num(12, 2), num(13, 4)});
            }
            BackRecClose(r, 0);
        }
        UtilClearError();
        BackTableClose(t, 0);
        return out;
    }

    TesFixedClock clock;
    TesTempDir dir;
    std::string path;
    TesFileWindow window;
    TesScriptedMessageBoxes boxes;
    std::vector<BackRecord> open;
};

// A lead past 1801..2100 stops at the limit at midnight, is reported once with 30173 and
// gives the amount that fits; a lead within them is added as it is.
TEST_F(AlarmButtons, LeadArithmeticKeepsAlarmsWithinTheYearsTheBookHolds) {
    struct Row {
        const char* name;
        TesDateTime base;
        int before, amount, unit;
        TesDateTime expected;
        int clamped, fitting;
    } rows[] = {
        {"5 minutes", When(2026, 5, 4, 10, 0), 0, 5, ALARM_UNIT_MINUTES, When(2026, 5, 4, 10, 5), 0, 0},
        {"90 minutes before", When(2026, 5, 4, 10, 0), 1, 90, ALARM_UNIT_MINUTES, When(2026, 5, 4, 8, 30), 0, 0},
        {"2 hours", When(2026, 5, 4, 23, 0), 0, 2, ALARM_UNIT_HOURS, When(2026, 5, 5, 1, 0), 0, 0},
        {"3 days before", When(2026, 5, 2, 9, 0), 1, 3, ALARM_UNIT_DAYS, When(2026, 4, 29, 9, 0), 0, 0},
        {"1 month from the 31st", When(2026, 1, 31, 9, 0), 0, 1, ALARM_UNIT_MONTHS, When(2026, 2, 28, 9, 0), 0, 0},
        {"250 years", When(1999, 3, 10, 10, 0), 0, 250, ALARM_UNIT_YEARS, When(2100, 1, 1), 1, 101},
        {"9999 years, past any date", When(2025, 6, 1, 8, 0), 0, 9999, ALARM_UNIT_YEARS, When(2100, 1, 1), 1, 75},
        {"300 years before", When(2000, 6, 1, 8, 0), 1, 300, ALARM_UNIT_YEARS, When(1801, 1, 1), 1, 199},
        {"1300 months", When(1999, 1, 1), 0, 1300, ALARM_UNIT_MONTHS, When(2100, 1, 1), 1, 1200},
        {"40000 days", When(2000, 1, 1), 0, 40000, ALARM_UNIT_DAYS, When(2100, 1, 1), 1, 36525},
        {"9999 hours before 1802", When(1802, 1, 1, 12, 0), 1, 9999, ALARM_UNIT_HOURS, When(1801, 1, 1), 1, 8772},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t shown = boxes.Count();
        TesDateTime out{};
        int fitting = -7, clamped = -7;
        ASSERT_TRUE(AlarmComputeTime(&row.base, row.before, row.amount, row.unit, &out, &fitting, &clamped));
        EXPECT_EQ(Text(out), Text(row.expected));
        EXPECT_EQ(clamped, row.clamped);
        if (row.clamped) {
            EXPECT_EQ(fitting, row.fitting);
            ASSERT_EQ(boxes.Count(), shown + 1);
            EXPECT_EQ(boxes.Shown().back(), TesString(IDS_ALARM_LEAD_CLAMPED));
            EXPECT_EQ(boxes.Flags().back() & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
        } else {
            EXPECT_EQ(fitting, -7) << "left alone";
            EXPECT_EQ(boxes.Count(), shown);
        }
    }
    TesDateTime base = When(2026, 5, 4), out{};
    EXPECT_FALSE(AlarmComputeTime(&base, 0, 1, ALARM_UNIT_COUNT, &out, nullptr, nullptr)) << "no such unit";
}

// A 5-minute snooze makes the alarm a fixed-time one due at this minute (seconds 0) plus 5.
TEST_F(AlarmButtons, SnoozeStoresAFixedTimeFromThisMinute) {
    BackRecord task = Entry("Tasks", When(2026, 5, 4, 11, 0));
    BackRecord alarm = Alarm(task, When(2026, 5, 4, 11, 0));
    ASSERT_TRUE(AlarmSnooze(alarm, 5, ALARM_UNIT_MINUTES)) << UtilGetErrorCode();
    std::vector<Stored> stored = AlarmsOf(task);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(Text(stored[0].time), "2026-05-04 10:05:00");
    EXPECT_EQ(stored[0].off, 0);
    EXPECT_EQ(stored[0].lead, 0);
    EXPECT_EQ(stored[0].unit, 0);
    EXPECT_EQ(stored[0].before, 1);
    EXPECT_EQ(stored[0].snoozed, 1);
    EXPECT_FALSE(BackRecIsLocked(alarm)) << "the lock is given back";

    // No unit chosen: nothing changes.
    ASSERT_FALSE(AlarmSnooze(alarm, 10, -1));
    EXPECT_EQ(Text(AlarmsOf(task)[0].time), "2026-05-04 10:05:00");
}

// Dismissing an ordinary alarm marks it gone off; a yearly anniversary's alarm moves a year
// on, while its snoozed copy is deleted and the alarm itself kept.
TEST_F(AlarmButtons, DismissMarksGoneOffOrMovesAYearlyAlarmAndDeletesItsSnoozedCopy) {
    BackRecord task = Entry("Tasks", When(2026, 5, 4, 11, 0));
    BackRecord alarm = Alarm(task, When(2026, 5, 4, 11, 0));
    ASSERT_TRUE(AlarmDismiss(alarm, task)) << UtilGetErrorCode();
    EXPECT_EQ(AlarmsOf(task)[0].off, 1);

    BackRecord birthday = Entry("Anniversaries", When(2026, 5, 4, 9, 0), 1);
    BackRecord yearly = Alarm(birthday, When(2026, 5, 4, 9, 0));
    ASSERT_TRUE(AlarmDismiss(yearly, birthday)) << UtilGetErrorCode();
    std::vector<Stored> stored = AlarmsOf(birthday);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(Text(stored[0].time), "2027-05-04 09:00:00") << "a year on";
    EXPECT_EQ(stored[0].off, 0) << "and waiting";

    // Snoozed: a copy joined to the anniversary goes off in 10 minutes, the alarm itself
    // moved on another year.
    BackRecord copy = yearly;
    ASSERT_TRUE(AlarmSnoozeYearly(&copy, birthday, 10, ALARM_UNIT_MINUTES)) << UtilGetErrorCode();
    ASSERT_NE(copy, yearly);
    Keep(copy);
    stored = AlarmsOf(birthday);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(Text(stored[0].time), "2028-05-04 09:00:00");
    EXPECT_EQ(stored[0].snoozed, 0);
    EXPECT_EQ(Text(stored[1].time), "2026-05-04 10:10:00");
    EXPECT_EQ(stored[1].snoozed, 1);

    // Snoozing the copy again moves the copy only.
    BackRecord again = copy;
    ASSERT_TRUE(AlarmSnoozeYearly(&again, birthday, 1, ALARM_UNIT_HOURS));
    EXPECT_EQ(again, copy);
    stored = AlarmsOf(birthday);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(Text(stored[1].time), "2026-05-04 11:00:00");

    ASSERT_TRUE(AlarmDismiss(copy, birthday)) << UtilGetErrorCode();
    EXPECT_TRUE(AlarmMirrorOnEntry(window.Hwnd(), birthday, copy)) << "the scan marks the anniversary after the pop-up";
    UtilClearError();
    stored = AlarmsOf(birthday);
    ASSERT_EQ(stored.size(), 1u) << "the copy alone is deleted";
    EXPECT_EQ(Text(stored[0].time), "2028-05-04 09:00:00");
}

// Should the snoozed copy not be joined to its anniversary, the alarm keeps this year's time
// and no copy is left: the move and the copy are one write.
TEST_F(AlarmButtons, AFailedYearlySnoozeChangesNothing) {
    BackRecord birthday = Entry("Anniversaries", When(2026, 5, 4, 9, 0), 1);
    BackRecord yearly = Alarm(birthday, When(2026, 5, 4, 9, 0));
    ASSERT_TRUE(
        TesRunOnBookFile(path, "CREATE TRIGGER nolink BEFORE INSERT ON s_link BEGIN SELECT RAISE(ABORT, 'no'); END"));
    BackRecord copy = yearly;
    EXPECT_FALSE(AlarmSnoozeYearly(&copy, birthday, 10, ALARM_UNIT_MINUTES));
    UtilClearError();
    EXPECT_EQ(copy, yearly) << "the pop-up keeps the alarm it shows";
    std::vector<Stored> stored = AlarmsOf(birthday);
    ASSERT_EQ(stored.size(), 1u) << "no copy is left";
    EXPECT_EQ(Text(stored[0].time), "2026-05-04 09:00:00") << "this year's alarm is kept";
    const TesDateTime* held = (const TesDateTime*)BackFieldGet(yearly, 3, nullptr);
    ASSERT_TRUE(held);
    EXPECT_EQ(Text(*held), "2026-05-04 09:00:00") << "and the pop-up's handle shows it";
    BackTable all = Table("__REMINDER");
    EXPECT_EQ(BackIndexGetCount(all, 0), 1);
    BackTableClose(all, 0);

    ASSERT_TRUE(TesRunOnBookFile(path, "DROP TRIGGER nolink"));
    ASSERT_TRUE(AlarmSnoozeYearly(&copy, birthday, 10, ALARM_UNIT_MINUTES)) << UtilGetErrorCode();
    Keep(copy);
    EXPECT_EQ(AlarmsOf(birthday).size(), 2u) << "once the book takes links again";
}

// Undo's flip of an alarm's on/off flag is stored.
TEST_F(AlarmButtons, ToggleEnabledFlipsTheStoredFlag) {
    BackRecord task = Entry("Tasks", When(2026, 5, 4, 11, 0));
    BackRecord alarm = Alarm(task, When(2026, 5, 4, 11, 0));
    for (int expected : {1, 0, 1}) {
        ASSERT_TRUE(AlarmToggleEnabled(window.Hwnd(), alarm)) << UtilGetErrorCode();
        EXPECT_EQ(AlarmsOf(task)[0].off, expected);
        EXPECT_FALSE(BackRecIsLocked(alarm));
    }
}

}  // namespace alarm_buttons
