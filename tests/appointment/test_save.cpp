// Saving appointments: one write for a new appointment, the periods queued for refresh after
// writes and deletes, the meeting notices a fake in-tray is asked for, and the dates a new or
// pasted entry is given.
#include "appt_fixture.h"

#include "clock.h"
#include "bookfile/cost_codes.h"
#include "entry/alarms.h"
#include "entry/entry_handlers.h"
#include "message_boxes.h"
#include "sections/calendar/appointments/appt_fields.h"

namespace {

// The tests call this after SetViewFormat, because they compare its result with indexes queued
// under that format. If the date has no period the index stays -1 and the EXPECT marks the
// failure.
int PeriodOf(SectionInstance* calendar, const TesDateTime& d) {
    int index = -1;
    EXPECT_TRUE(CalPeriodIndexOfDate(calendar, &d, &index));
    return index;
}

using Queue = std::vector<std::pair<int, DWORD>>;

}  // namespace

TEST_F(TesAppointmentBook, SavingANewAppointmentWritesItOnceAndNothingElse) {
    BackRecord r = NewAppointment(TesAt(2026, 3, 10, 9, 0), TesAt(2026, 3, 10, 10, 0));
    ASSERT_EQ(Save(r), 1) << TesErrorText();
    EXPECT_TRUE(BackRecIsStored(r));
    // The calendar starts without appointments, so 1 means that exactly one record was added.
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_FALSE(BackRecIsModified(r)) << "written, nothing left unsaved";
    EXPECT_TRUE(TakeQueue().empty()) << "the master's own refresh is its caller's";
}

TEST_F(TesAppointmentBook, AppointmentLinkedToAnotherQueuesTheNeighbourPeriods) {
    SetViewFormat(CAL_VIEW_WEEK_SPREAD);
    BackRecord a = StoredAppointment(TesAt(2026, 3, 10, 9, 0), TesAt(2026, 3, 10, 10, 0));
    BackRecord b = StoredAppointment(TesAt(2026, 3, 11, 9, 0), TesAt(2026, 3, 11, 10, 0), "Other");
    // Without links a rewrite queues nothing of its neighbours.
    ASSERT_TRUE(BackFieldSet(a, CAL_FIELD_SUBJECT, "Visit again", -1));
    ASSERT_EQ(Save(a), 1) << TesErrorText();
    EXPECT_TRUE(TakeQueue().empty());
    // The link is the one thing that sets the next rewrite apart from the last, so the two periods
    // queued below must come from it.
    ASSERT_TRUE(BackLinkCreate(a, b, 1, 1));
    ASSERT_TRUE(BackFieldSet(a, CAL_FIELD_SUBJECT, "Visit once more", -1));
    ASSERT_EQ(Save(a), 1) << TesErrorText();
    int p = PeriodOf(Calendar(), TesAt(2026, 3, 10, 9, 0));
    Queue q = TakeQueue();
    ASSERT_EQ(q.size(), 2u);
    // The order counts too: the period before, then the one after. The entry's own period p is
    // absent, as its refresh is left to the caller of the save.
    EXPECT_EQ(q[0].first, p - 1);
    EXPECT_EQ(q[1].first, p + 1);
}

TEST_F(TesAppointmentBook, DeletingQueuesItsPeriodsAndInMonthViewTwoEitherSide) {
    // The offsets stand in queue order: the deleted entry's own period, then one either side when
    // it is linked, then two either side in month view. For a linked entry in month view with p =
    // 20 the queue is 20, 19, 21, 18, 22.
    struct Row {
        int format;
        bool linked;
        std::vector<int> offsets;  // queued periods relative to the start's
    };
    const Row rows[] = {
        {CAL_VIEW_WEEK_SPREAD, false, {0}},
        {CAL_VIEW_WEEK_SPREAD, true, {0, -1, 1}},
        {CAL_VIEW_MONTH, false, {0, -2, 2}},
        {CAL_VIEW_MONTH, true, {0, -1, 1, -2, 2}},
    };
    for (const Row& row : rows) {
        SetViewFormat(row.format);
        BackRecord a = StoredAppointment(TesAt(2026, 5, 13, 9, 0), TesAt(2026, 5, 13, 10, 0));
        if (row.linked) {
            BackRecord b = StoredAppointment(TesAt(2026, 5, 20, 9, 0), TesAt(2026, 5, 20, 10, 0), "Other");
            ASSERT_TRUE(BackLinkCreate(a, b, 1, 1));
        }
        int p = PeriodOf(Calendar(), TesAt(2026, 5, 13, 9, 0));
        // The linked neighbours of earlier rows stay in the book, so the count is compared with
        // the one just before the delete and not with a fixed number.
        long before = StoredCount();
        ASSERT_EQ(Save(a, TRUE), 1) << TesErrorText();
        EXPECT_EQ(StoredCount(), before - 1);
        Queue q = TakeQueue();
        // This has to stop the test on a mismatch, because the loop below uses positions in q to
        // index the offsets.
        ASSERT_EQ(q.size(), row.offsets.size()) << "format " << row.format << " linked " << row.linked;
        for (size_t i = 0; i < q.size(); ++i) {
            EXPECT_EQ(q[i].first, p + row.offsets[i]) << "format " << row.format << " row " << i;
            EXPECT_EQ(q[i].second, (DWORD)CAL_CHANGE_REMOVED);
        }
    }
}

TEST_F(TesAppointmentBook, DeletingAnAppointmentOverTwoPeriodsRefreshesBoth) {
    SetViewFormat(CAL_VIEW_DAY_PAGE);
    // Day pages without the time grid: their pages are built again (a grid updates in place).
    CalGetState(Calendar())->options.viewOptions &= ~0x20;
    // From 22:00 on the 13th to 02:00 on the 14th is only four hours, but it touches two day
    // pages. The start's page is expected first in the queue.
    BackRecord a = StoredAppointment(TesAt(2026, 5, 13, 22, 0), TesAt(2026, 5, 14, 2, 0));
    ASSERT_EQ(Save(a, TRUE), 1) << TesErrorText();
    Queue q = TakeQueue();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].first, PeriodOf(Calendar(), TesAt(2026, 5, 13, 0, 0)));
    EXPECT_EQ(q[1].first, PeriodOf(Calendar(), TesAt(2026, 5, 14, 0, 0)));
}

// A stored meeting rewritten with a change; the fake in-tray records what it is asked.
TEST_F(TesAppointmentBook, MeetingRewritesAskTheInTrayForTheNoticeTheChangeNeeds) {
    TesFixedClock clock(TesAt(2026, 1, 5, 8, 0));
    InstallInTray();
    struct Row {
        const char* what;
        bool sent;
        int moveMinutes;
        int pencil;  // -1 unchanged
        // The exact list of notices asked for, in order; an empty list means that the save must
        // ask for none.
        std::vector<int> kinds;
    };
    const Row rows[] = {
        {"sent meeting moved", true, 30, -1, {CAL_NOTICE_MOVED}},
        {"unsent meeting moved", false, 30, -1, {CAL_NOTICE_MOVED}},
        {"pencilled in only", false, 0, 1, {CAL_NOTICE_PENCILLED}},
        {"pencil taken off only", false, 0, 0, {CAL_NOTICE_CONFIRMED}},
        {"sent, chaired, pencilled only: a change like a move", true, 0, 1, {CAL_NOTICE_MOVED}},
        {"unchanged", true, 0, -1, {}},
        {"subject only", true, 0, -1, {}},
    };
    for (const Row& row : rows) {
        m_inTray.noticeKinds.clear();
        BackRecord m = StoredAppointment(TesAt(2026, 2, 3, 9, 0), TesAt(2026, 2, 3, 10, 0));
        // Taking the pencil off needs a meeting that has it, so the field is set before the
        // meeting is made and before the change under test.
        if (row.pencil == 0) {
            int32_t one = 1;
            ASSERT_TRUE(BackFieldSet(m, CAL_FIELD_PENCILLED, &one, 1));
        }
        MakeMeeting(m, row.sent);
        // Cleared again after the setup, so that a notice asked for while the meeting was being
        // made does not count as one from the save under test.
        m_inTray.noticeKinds.clear();
        if (row.moveMinutes) {
            // Start and end move by the same amount, so the length stays one hour: 30 minutes turn
            // 9:00 to 10:00 into 9:30 to 10:30.
            ASSERT_TRUE(appt::SetDate(m, CAL_FIELD_START, appt::AddMinutes(TesAt(2026, 2, 3, 9, 0), row.moveMinutes)));
            ASSERT_TRUE(appt::SetDate(m, CAL_FIELD_END, appt::AddMinutes(TesAt(2026, 2, 3, 10, 0), row.moveMinutes)));
        }
        if (row.pencil >= 0) {
            int32_t v = row.pencil;
            ASSERT_TRUE(BackFieldSet(m, CAL_FIELD_PENCILLED, &v, 1));
        }
        // The table has no column for the subject, so this row is picked by its text. If the text
        // is changed in one place only, the row becomes a second "unchanged" case and still
        // passes, as both expect no notice.
        if (std::string(row.what) == "subject only") {
            ASSERT_TRUE(BackFieldSet(m, CAL_FIELD_SUBJECT, "New", -1));
        }
        ASSERT_EQ(Save(m), 1) << row.what << ": " << TesErrorText();
        EXPECT_EQ(m_inTray.noticeKinds, row.kinds) << row.what;
        EXPECT_TRUE(appt::KindIs(m, "3")) << row.what << ": still a scheduled meeting";
    }
}

TEST_F(TesAppointmentBook, MeetingWithoutInTrayAsksBeforeRewriteAndDelete) {
    TesFixedClock clock(TesAt(2026, 1, 5, 8, 0));
    InstallInTray();
    struct Row {
        BOOL remove;
        int answer;
        int expected;   // the save's result
        bool changed;   // the book holds the change
    };
    const Row rows[] = {
        {FALSE, IDCANCEL, 2, false},
        {FALSE, IDOK, 1, true},
        {TRUE, IDCANCEL, 2, false},
        {TRUE, IDOK, 1, true},
    };
    for (const Row& row : rows) {
        // The in-tray is there while the meeting is made and is taken away just before the change,
        // so the question counted below belongs to the save under test.
        m_inTray.present = true;
        BackRecord m = StoredAppointment(TesAt(2026, 2, 3, 9, 0), TesAt(2026, 2, 3, 10, 0));
        MakeMeeting(m, true);
        m_inTray.present = false;
        m_inTray.noticeKinds.clear();
        if (!row.remove) {
            // Only the start moves, from 9:00 to 8:00, so the hour read back later tells whether
            // the change reached the book.
            ASSERT_TRUE(appt::SetDate(m, CAL_FIELD_START, TesAt(2026, 2, 3, 8, 0)));
        }
        long before = StoredCount();
        // Answers the box by script, so the test does not wait for a user. Made anew in each row,
        // so the count of one box holds for that row alone.
        TesScriptedMessageBoxes boxes;
        boxes.Answer(row.answer);
        // A save the user gave up returns 2, which keeps it apart from 1 for done and 0 for an
        // error.
        EXPECT_EQ(Save(m, row.remove), row.expected) << TesErrorText();
        ASSERT_EQ(boxes.Count(), 1u);
        // The wording shows which of the two questions was asked, so the program's texts have to
        // keep the words "cancelled" and "change" for this to pass.
        EXPECT_NE(boxes.Shown()[0].find(row.remove ? "cancelled" : "change"), std::string::npos) << boxes.Shown()[0];
        // After Cancel no notice may have been asked for; after OK either outcome is accepted
        // here.
        EXPECT_TRUE(m_inTray.noticeKinds.empty() || row.answer == IDOK);
        if (row.remove) {
            EXPECT_EQ(StoredCount(), row.changed ? before - 1 : before);
        } else {
            // The book is read through a second record, because after Cancel m still holds 8:00
            // although the stored entry has stayed at 9:00.
            appt::RecordRef stored(BackRecOpenAttached(m));
            TesDateTime s{};
            ASSERT_GT(stored.record, 0);
            ASSERT_TRUE(appt::GetDate(stored.record, CAL_FIELD_START, &s));
            EXPECT_EQ(s.hour, row.changed ? 8 : 9);
        }
        // After Cancel the record can still carry the refused change, so it is put back before the
        // next row starts.
        if (!row.changed) BackRecRevert(m);
    }
}

TEST_F(TesAppointmentBook, DeletingAMeetingCancelsItUnlessItHasEnded) {
    // Noon on 3 February splits the rows: one meeting ended at 10:00, one runs from 11:00 to 13:00
    // and one is tomorrow. It is the end that decides, since the running meeting has begun and
    // still needs its cancellation.
    TesFixedClock clock(TesAt(2026, 2, 3, 12, 0));
    InstallInTray();
    struct Row {
        TesDateTime start, end;
        std::vector<int> kinds;
    };
    const Row rows[] = {
        {TesAt(2026, 2, 3, 9, 0), TesAt(2026, 2, 3, 10, 0), {}},
        {TesAt(2026, 2, 3, 11, 0), TesAt(2026, 2, 3, 13, 0), {CAL_NOTICE_CANCELLED}},
        {TesAt(2026, 2, 4, 9, 0), TesAt(2026, 2, 4, 10, 0), {CAL_NOTICE_CANCELLED}},
    };
    for (const Row& row : rows) {
        BackRecord m = StoredAppointment(row.start, row.end);
        MakeMeeting(m, true);
        m_inTray.noticeKinds.clear();
        ASSERT_EQ(Save(m, TRUE), 1) << TesErrorText();
        EXPECT_EQ(m_inTray.noticeKinds, row.kinds) << row.start.hour << ":00 on day " << (int)row.start.day;
    }
    // An ordinary appointment has nobody to tell.
    m_inTray.noticeKinds.clear();
    BackRecord plain = StoredAppointment(TesAt(2026, 2, 5, 9, 0), TesAt(2026, 2, 5, 10, 0));
    ASSERT_EQ(Save(plain, TRUE), 1);
    EXPECT_TRUE(m_inTray.noticeKinds.empty());
}

TEST_F(TesAppointmentBook, NormalisingGivesAPastedEntryValidDatesAndPlainFlags) {
    // A start that is a placeholder is replaced by the present time, so the clock has to stand
    // still for 15:20 to be a fixed expectation.
    TesFixedClock clock(TesAt(2026, 4, 7, 15, 20));
    TesDateTime none{}, today{};
    UtilClearDateTime(&none);
    UtilSetToday(&today);
    struct Row {
        const char* what;
        TesDateTime start, end;
        TesDateTime wantStart, wantEnd;
    };
    // An end that cannot be kept becomes the last second of the start's day: 23:59:59 on 7 April
    // for the placeholders, and on 1 June for the entry that ended before it began. TesAt takes no
    // seconds, so they are set separately.
    TesDateTime nowEnd = TesAt(2026, 4, 7, 23, 59);
    nowEnd.second = 59;
    TesDateTime laterEnd = TesAt(2026, 6, 1, 23, 59);
    laterEnd.second = 59;
    // In the second row only the start is replaced: the given end, 8 April 9:00, lies after the
    // new start and is kept.
    const Row rows[] = {
        {"placeholder start and end", none, none, TesAt(2026, 4, 7, 15, 20), nowEnd},
        {"today marker start", today, TesAt(2026, 4, 8, 9, 0), TesAt(2026, 4, 7, 15, 20), TesAt(2026, 4, 8, 9, 0)},
        {"start after end", TesAt(2026, 6, 1, 10, 0), TesAt(2026, 6, 1, 9, 0), TesAt(2026, 6, 1, 10, 0), laterEnd},
        {"valid dates kept", TesAt(2026, 6, 1, 9, 0), TesAt(2026, 6, 1, 10, 0), TesAt(2026, 6, 1, 9, 0),
         TesAt(2026, 6, 1, 10, 0)},
    };
    for (const Row& row : rows) {
        BackRecord r = NewAppointment(row.start, row.end);
        // Each row starts with the opposite of what is wanted below: alarm and repeat on, busy
        // off, and the kind of a scheduled meeting. A value that merely happened to be the default
        // could otherwise pass for one that was reset.
        int32_t one = 1;
        ASSERT_TRUE(BackFieldSet(r, CAL_FIELD_ALARM, &one, 1));
        ASSERT_TRUE(BackFieldSet(r, CAL_FIELD_REPEAT, &one, 1));
        int32_t zero = 0;
        ASSERT_TRUE(BackFieldSet(r, CAL_FIELD_BUSY, &zero, 1));
        ASSERT_TRUE(appt::SetKind(r, "3"));
        ASSERT_TRUE(CalNormalizeEntryDate(Hwnd(), r)) << row.what;
        TesDateTime s{}, e{};
        ASSERT_TRUE(appt::GetDate(r, CAL_FIELD_START, &s));
        ASSERT_TRUE(appt::GetDate(r, CAL_FIELD_END, &e));
        EXPECT_EQ(appt::CompareDateTimes(s, row.wantStart), 0) << row.what;
        EXPECT_EQ(appt::CompareDateTimes(e, row.wantEnd), 0) << row.what << " end " << (int)e.hour << ":" << (int)e.minute;
        EXPECT_TRUE(appt::KindIs(r, "0")) << row.what;
        EXPECT_EQ(appt::GetInt(r, CAL_FIELD_ALARM), 0) << row.what;
        EXPECT_EQ(appt::GetInt(r, CAL_FIELD_REPEAT), 0) << row.what;
        EXPECT_EQ(appt::GetInt(r, CAL_FIELD_BUSY), 1) << row.what;
    }
    BackRecord noEnd = BackRecCreate(Calendar()->sectionTable);
    m_open.push_back(noEnd);
    // The refusal may come as FALSE or as an exception, and both count. Starting from TRUE makes
    // sure that only a real refusal gets past the check.
    BOOL normalised = TRUE;
    try {
        normalised = CalNormalizeEntryDate(Hwnd(), noEnd);
    } catch (CTesException*) {
        normalised = FALSE;
    }
    EXPECT_FALSE(normalised) << "an entry without an end is refused";
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
}

TEST_F(TesAppointmentBook, SaveCallbackRefusesUnknownOperationsAndOccurrenceWords) {
    BackRecord r = NewAppointment(TesAt(2026, 3, 10, 9, 0), TesAt(2026, 3, 10, 10, 0));
    CalSaveContext context = {};
    context.section = Calendar();
    context.master = r;
    TesDateTime s = TesAt(2026, 3, 11, 9, 0), e = TesAt(2026, 3, 11, 10, 0);
    // Operation 4 is unknown. The second call below uses a known operation, but with 3 as its
    // occurrence word. Both have to end in -1 with error code 1.
    EXPECT_EQ(CalSaveAppointment(4, 0, Hwnd(), &s, &e, r, 0, &context, 0, 0, 0), -1);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    // Without this the check after the second call could pass on the code left by the first.
    UtilClearError();
    EXPECT_EQ(CalSaveAppointment(CAL_OP_OCCURRENCE, 3, Hwnd(), &s, &e, r, 0, &context, 0, 0, 0), -1);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
    // A made occurrence carries the given times and is not stored.
    context.keepCopy = TRUE;
    INT_PTR copy = CalSaveAppointment(CAL_OP_OCCURRENCE, 1, Hwnd(), &s, &e, r, 0, &context, 0, 0, 0);
    ASSERT_GT(copy, 0);
    TesDateTime got{};
    ASSERT_TRUE(appt::GetDate(copy, CAL_FIELD_START, &got));
    // The master is on the 10th and the given times are on the 11th, so a match shows that the
    // copy took the arguments and not the master's own start.
    EXPECT_EQ(appt::CompareDateTimes(got, s), 0);
    EXPECT_FALSE(BackRecIsStored(copy));
    BackRecClose(copy, 0);
}

TEST_F(TesAppointmentBook, AMeetingKeepsItsSchedulingDataWithTheEntryAndItsNoticeCarriesItsTimes) {
    BackRecord plain = StoredAppointment(TesAt(2026, 2, 3, 9, 0), TesAt(2026, 2, 3, 10, 0));
    EXPECT_FALSE(BackSchedIsMeeting(plain));
    // An entry without scheduling data gives 0 and no object, so there is nothing to close here.
    EXPECT_EQ(BackSchedOpen(plain), 0);
    BackRecord unsaved = NewAppointment(TesAt(2026, 2, 3, 9, 0), TesAt(2026, 2, 3, 10, 0));
    EXPECT_FALSE(BackSchedIsMeeting(unsaved)) << "an entry not stored is no meeting";

    BackRecord m = StoredAppointment(TesAt(2026, 2, 4, 9, 0), TesAt(2026, 2, 4, 10, 0));
    MakeMeeting(m, false);
    EXPECT_TRUE(BackSchedIsMeeting(m));
    EXPECT_FALSE(BackSchedIsMeeting(plain)) << "one entry's meeting is not another's";
    // Opened again from the book, the data is the same.
    appt::RecordRef again(BackRecOpenAt(Calendar()->sectionTable, 0, 2));
    ASSERT_GT(again.record, 0);
    INT_PTR object = BackSchedOpen(again.record);
    ASSERT_GT(object, 0);
    EXPECT_FALSE(BackSchedWasSent(object));
    // Marked through the record opened again from the book, and read back further down through m.
    // The object is closed in between, so the mark has to travel by way of the stored data.
    ASSERT_TRUE(BackSchedMarkSent(object, 1, 1));
    BOOL userIsChair = FALSE;
    EXPECT_NE(BackSchedGetChair(object, &userIsChair), 0);
    EXPECT_TRUE(userIsChair);
    // The call that fills these is given no buffer size, so the room must suffice beforehand: 80
    // characters and the closing zero.
    char first[81] = "", second[81] = "";
    int made = 0;
    ASSERT_TRUE(BackSchedMakeMessageId(object, first, &made));
    ASSERT_TRUE(BackSchedMakeMessageId(object, second, &made));
    EXPECT_STRNE(first, "");
    EXPECT_STRNE(first, second) << "message ids are unique";
    EXPECT_TRUE(BackSchedClose(object));
    object = BackSchedOpen(m);
    EXPECT_TRUE(BackSchedWasSent(object)) << "marking it sent was stored";
    EXPECT_TRUE(BackSchedClose(object));

    INT_PTR notice = BackSchedNoticeCreate(m, 0, 0, 0);
    ASSERT_GT(notice, 0);
    // The getter's result has to be read according to the field: 27 gives the address of a date,
    // while 29 gives the number itself, here 60 for a meeting from 9:00 to 10:00.
    auto* start = (const TesDateTime*)BackNoticeFieldGet(notice, 27);
    ASSERT_TRUE(start);
    EXPECT_EQ(appt::CompareDateTimes(*start, TesAt(2026, 2, 4, 9, 0)), 0);
    EXPECT_EQ(BackNoticeFieldGet(notice, 29), 60);
    ASSERT_TRUE(BackNoticeFieldSet(notice, 29, 90));
    EXPECT_EQ(BackNoticeFieldGet(notice, 29), 90);
    BackSchedNoticeFree(notice);
    // The count before sending is also the index of the next notice, as sent notices count from 0.
    // If two had been sent, the new one is at index 2 and the count becomes 3.
    int sent = BackNoticeSentCount();
    ASSERT_TRUE(BackNoticeSend(Hwnd(), 0, 4, 0, 0, 0, 0, 0, 1, m));
    ASSERT_EQ(BackNoticeSentCount(), sent + 1);
    BackNoticeRecord record{};
    ASSERT_TRUE(BackNoticeGetSent(sent, &record));
    EXPECT_EQ(record.kind, 4);
    EXPECT_EQ(record.occurrence, 1);
    EXPECT_EQ(record.entry, m);
}

namespace {

// The book's alarm table, opened as a book's attach opens it, and the cost lists a store
// through the calendar adds to.
void OpenAlarms(HWND window, BackFile file) {
    ASSERT_TRUE(CostCreateRecords(file)) << TesErrorText();
    BackTable table = BackAlarmTableOpen(file, "__REMINDER");
    // 0 means that the book has no such table yet, so one is created. A table that is there is
    // closed at once, since only its existence matters at this point.
    if (table == 0) {
        ASSERT_TRUE(BackAlarmTableCreate(file, "__REMINDER", 0xfefffff5));
    } else if (table > 0) {
        BackAlarmTableClose(table, 0);
    }
    ASSERT_TRUE(AlarmOpenReminderStore(window, file)) << TesErrorText();
    MSG m;
    // Takes waiting WM_COMMAND messages off the queue without dispatching them, so that none
    // posted during the opening is acted on later in the test.
    while (PeekMessageA(&m, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
}

// Field 3 of the entry's alarm as the book holds it; "none" without one.
std::string AlarmTime(HWND window, BackRecord entry) {
    BackRecord alarm = 0;
    // alarm starts at 0, so a lookup that succeeds without finding one also ends as "none".
    if (!AlarmGetEntryAlarm(window, entry, &alarm, 0, nullptr) || alarm <= 0) return "none";
    const TesDateTime* at = (const TesDateTime*)BackFieldGet(alarm, 3, nullptr);
    // This text stays if field 3 is missing, so an alarm without a time is not mistaken for no
    // alarm. The time is formatted before the record is closed, because the pointer comes from
    // that record.
    char text[40] = "unreadable";
    if (at) snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", at->year, at->month, at->day, at->hour, at->minute);
    BackRecClose(alarm, 0);
    return text;
}

// Stores the entry as the entry services ask the sections to, with no alarm chosen.
int StoreThroughCalendar(HWND window, BackRecord entry, BOOL noUndo = TRUE) {
    EntryCommitRequest request = {};
    request.entry = entry;
    request.noUndo = noUndo;
    PumpMsg answer = {};
    // Gives -1 when raising the event failed, otherwise the handler's own answer, which is 1 for a
    // stored entry. The request lives on this function's stack and the answer is read as soon as
    // the call returns.
    if (PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, &answer) == PUMP_FAIL) return -1;
    return (int)answer.result;
}

}  // namespace

TEST_F(TesAppointmentBook, StoredThroughTheCalendarANewAppointmentGetsItsKindsDefaultAlarm) {
    OpenAlarms(Hwnd(), m_book->File());
    if (HasFatalFailure()) return;
    struct Row {
        int defaults;
        const char* expected;
    } rows[] = {{1, "2030-06-19 09:00"}, {0, "none"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.defaults);
        // Slot 1 is the one that counts for these appointments: 1 puts an alarm on the start, 9:00
        // on 19 June, and 0 makes none.
        m_book->Data()->Preferences.DefaultAlarms[1] = row.defaults;
        BackRecord entry = NewAppointment(TesAt(2030, 6, 19, 9, 0), TesAt(2030, 6, 19, 10, 0), "Dentist");
        ASSERT_EQ(StoreThroughCalendar(Hwnd(), entry), 1) << TesErrorText();
        ASSERT_TRUE(BackRecIsStored(entry));
        EXPECT_EQ(AlarmTime(Hwnd(), entry), row.expected);
    }
    AlarmCloseReminderStore(Hwnd());
}

TEST_F(TesAppointmentBook, StoredThroughTheCalendarAMovedAppointmentTakesItsAlarmAlong) {
    OpenAlarms(Hwnd(), m_book->File());
    if (HasFatalFailure()) return;
    // The default is switched on so that the first store makes an alarm, which the second one can
    // then move.
    m_book->Data()->Preferences.DefaultAlarms[1] = 1;
    BackRecord entry = NewAppointment(TesAt(2030, 6, 19, 9, 0), TesAt(2030, 6, 19, 10, 0), "Dentist");
    ASSERT_EQ(StoreThroughCalendar(Hwnd(), entry), 1) << TesErrorText();
    ASSERT_EQ(AlarmTime(Hwnd(), entry), "2030-06-19 09:00");
    // A day on, as a drag to the next day stores it: the times change, no alarm is chosen.
    ASSERT_EQ(BackRecLock(entry), 1);
    ASSERT_TRUE(appt::SetDate(entry, CAL_FIELD_START, TesAt(2030, 6, 20, 11, 30)));
    ASSERT_TRUE(appt::SetDate(entry, CAL_FIELD_END, TesAt(2030, 6, 20, 12, 30)));
    ASSERT_EQ(StoreThroughCalendar(Hwnd(), entry), 1) << TesErrorText();
    // The new start differs in day and in clock time, so an alarm moved on by a whole day only
    // would read 09:00 and fail.
    EXPECT_EQ(AlarmTime(Hwnd(), entry), "2030-06-20 11:30");
    AlarmCloseReminderStore(Hwnd());
}

TEST_F(TesAppointmentBook, UndoThenRedoOfAChangedAppointmentBringsTheChangeBack) {
    ASSERT_TRUE(CostCreateRecords(m_book->File())) << TesErrorText();
    AppData* app = m_book->Data();
    // Set before the entry is stored, so the test starts with no earlier step that Undo or Redo
    // could act on.
    app->UndoGroupEmpty = TRUE;
    app->RedoGroupEmpty = TRUE;
    BackRecord entry = StoredAppointment(TesAt(2030, 6, 19, 9, 0), TesAt(2030, 6, 19, 10, 0), "Dentist");
    ASSERT_EQ(BackRecLock(entry), 1);
    ASSERT_TRUE(BackFieldSet(entry, CAL_FIELD_SUBJECT, "Dentist at ten", -1));
    ASSERT_TRUE(appt::SetDate(entry, CAL_FIELD_START, TesAt(2030, 6, 19, 10, 0)));
    ASSERT_TRUE(appt::SetDate(entry, CAL_FIELD_END, TesAt(2030, 6, 19, 11, 0)));
    // FALSE for noUndo, unlike the other callers: this store has to leave a step that Undo can
    // take back.
    ASSERT_EQ(StoreThroughCalendar(Hwnd(), entry, FALSE), 1) << TesErrorText();
    // Opens the entry from the book on each call and joins subject and hour, so a change that is
    // only half undone shows up: "Dentist 10" matches neither state.
    auto stored = [&] {
        BackRecord r = BackRecOpenAttached(entry);
        if (r <= 0) return std::string("(gone)");
        const char* text = BackFieldGetText(r, CAL_FIELD_SUBJECT, 0);
        TesDateTime start{};
        appt::GetDate(r, CAL_FIELD_START, &start);
        std::string out = std::string(text ? text : "") + " " + std::to_string(start.hour);
        BackRecClose(r, 0);
        return out;
    };
    ASSERT_EQ(stored(), "Dentist at ten 10");
    // The second round shows that Redo leaves a step which can be undone again; a single round
    // would not.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // 2001 is the Undo command and 2016 below is Redo. SendMessageA returns only after the
        // window has handled the command, so the book can be read right away.
        SendMessageA(Hwnd(), WM_COMMAND, 2001, 0);
        EXPECT_EQ(stored(), "Dentist 9") << "Undo";
        SendMessageA(Hwnd(), WM_COMMAND, 2016, 0);
        EXPECT_EQ(stored(), "Dentist at ten 10") << "Redo brings the change back";
    }
}

// The Repeat command and the appointment dialog hand the Calendar the entry with the rule the
// dialog made; the Calendar writes every day of it, whether the entry was stored before or not.
TEST_F(TesAppointmentBook, StoredThroughTheCalendarWithADailyRuleEveryDayIsWritten) {
    ASSERT_TRUE(CostCreateRecords(m_book->File())) << TesErrorText();
    // The store is set up before its context is opened, and the && skips the opening if the setup
    // failed. The context stays open for both rounds and is closed at the end.
    ASSERT_TRUE(FileInitRepeatStore(Hwnd(), m_book->File()) && FileOpenRepeatContext(Hwnd(), m_book->File()))
        << TesErrorText();
    for (bool storedBefore : {true, false}) {
        SCOPED_TRACE(storedBefore ? "a stored appointment gets a rule" : "a new appointment with a rule");
        // The first series covers 1 to 4 July and the second 11 to 14 July, so the two rounds do
        // not overlap.
        const int day = storedBefore ? 1 : 11;
        const TesDateTime start = TesAt(2030, 7, day, 9, 0);
        BackRecord entry = storedBefore ? StoredAppointment(start, TesAt(2030, 7, day, 10, 0), "Standup")
                                        : NewAppointment(start, TesAt(2030, 7, day, 10, 0), "Standup");
        if (storedBefore) {
            ASSERT_EQ(BackRecLock(entry), 1);
        }
        const long before = StoredCount();
        INT_PTR rule = 0;
        ASSERT_TRUE(RepeatOpenRule(Hwnd(), entry, &rule, 1, &start)) << TesErrorText();
        // The last day is included although it is given at 0:00: for day 1 this is 4 July, and
        // that day still gets its 9:00 appointment.
        const TesDateTime until = TesAt(2030, 7, day + 3, 0, 0);
        ASSERT_TRUE(BackFieldSet(rule, 7, &until, 1));
        int32_t on = 1;
        ASSERT_TRUE(BackFieldSet(entry, CAL_FIELD_REPEAT, &on, 1));
        EntryCommitRequest request = {};
        request.entry = entry;
        // The rule travels in zero[0], whatever the name suggests. It remains the test's own, and
        // is freed only after the store has used it.
        request.zero[0] = (uintptr_t)rule;
        request.current = 1;
        PumpMsg answer = {};
        ASSERT_NE(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, &answer), PUMP_FAIL)
            << TesErrorText();
        EXPECT_EQ(answer.result, 1);
        // The stored entry is already in the earlier count, so its rule adds only 2, 3 and 4 July,
        // which makes 3. The new entry adds all of its days, 11 to 14 July, which makes 4.
        EXPECT_EQ(StoredCount() - before, storedBefore ? 3 : 4) << "four days, the entry being the first";
        RepeatFreeRule(Hwnd(), entry, &rule);
    }
    FileCloseRepeatContext(Hwnd());
}

TEST_F(TesAppointmentBook, DeletedThroughTheCalendarAsASeriesEveryDayOfADailyAppointmentGoes) {
    ASSERT_TRUE(CostCreateRecords(m_book->File())) << TesErrorText();
    ASSERT_TRUE(FileInitRepeatStore(Hwnd(), m_book->File()) && FileOpenRepeatContext(Hwnd(), m_book->File()))
        << TesErrorText();
    // Lies on the second day of the series, so a delete that went by dates and not by the series
    // would take it as well and fail the checks below.
    StoredAppointment(TesAt(2030, 7, 2, 13, 0), TesAt(2030, 7, 2, 14, 0), "Stays");
    const long before = StoredCount();
    // A daily appointment from 1 to 4 July 2030, stored through the Calendar.
    const TesDateTime start = TesAt(2030, 7, 1, 9, 0);
    BackRecord entry = NewAppointment(start, TesAt(2030, 7, 1, 10, 0), "Standup");
    INT_PTR rule = 0;
    ASSERT_TRUE(RepeatOpenRule(Hwnd(), entry, &rule, 1, &start)) << TesErrorText();
    const TesDateTime until = TesAt(2030, 7, 4, 0, 0);
    ASSERT_TRUE(BackFieldSet(rule, 7, &until, 1));
    int32_t on = 1;
    ASSERT_TRUE(BackFieldSet(entry, CAL_FIELD_REPEAT, &on, 1));
    EntryCommitRequest store = {};
    store.entry = entry;
    store.zero[0] = (uintptr_t)rule;
    store.current = 1;
    ASSERT_NE(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&store, nullptr, nullptr), PUMP_FAIL)
        << TesErrorText();
    RepeatFreeRule(Hwnd(), entry, &rule);
    ASSERT_EQ(StoredCount() - before, 4) << "four days stored";

    // The user's Delete on the third day, answered "the whole series": only the other
    // appointment is left.
    BackRecord third = 0;
    for (long at = 1; at <= StoredCount() && !third; ++at) {
        BackRecord r = BackRecOpenAt(m_calendar->sectionTable, 0, at);
        if (r <= 0) continue;
        const TesDateTime* when = (const TesDateTime*)BackFieldGet(r, CAL_FIELD_START, nullptr);
        // The matching record stays open for the delete request and ends the loop; the others are
        // closed as they are passed. "Stays" cannot match, as it is on the 2nd.
        if (when && when->month == 7 && when->day == 3) third = r;
        else BackRecClose(r, 0);
    }
    ASSERT_GT(third, 0);
    m_open.push_back(third);
    EntryDeleteRequest remove = {};
    remove.entry = third;
    // Asks for the whole series, although the entry handed over is just its third day.
    remove.repeatFlag = TRUE;
    remove.passOn = 1;  // no Undo step
    PumpMsg answer = {};
    EXPECT_NE(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&remove, nullptr, &answer), PUMP_FAIL)
        << TesErrorText();
    EXPECT_EQ(answer.result, 1);
    EXPECT_EQ(StoredCount(), before) << "every day of the series deleted";
    // The count alone would not tell which record survived, so the one at position 1 is opened and
    // its subject checked.
    BackRecord left = BackRecOpenAt(m_calendar->sectionTable, 0, 1);
    ASSERT_GT(left, 0);
    const char* subject = BackFieldGetText(left, CAL_FIELD_SUBJECT, 0);
    EXPECT_STREQ(subject ? subject : "", "Stays");
    BackRecClose(left, 0);
    FileCloseRepeatContext(Hwnd());
}
