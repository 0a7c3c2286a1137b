// Booking conflicts: which overlaps count, over which days they are looked for, what the
// conflict dialog writes when the user moves the appointment or gives up, what it shows a
// received meeting, and the busy times a time span control is given.
#include "appt_fixture.h"

#include "clock.h"
#include "dialogs.h"
#include "pixels.h"
#include "sections/calendar/appointments/appointments_res.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "util_controls.h"

namespace {

// The flag goes into the open record alone; it reaches the table when the record is saved. A
// failed assert here ends this helper and not the test that called it, so the caller runs on with
// the flag unset.
void SetNoDoubleBook(BackRecord r, int value) {
    int32_t v = value;
    ASSERT_TRUE(BackFieldSet(r, CAL_FIELD_NO_DOUBLE_BOOK, &v, 1));
}

// Reads through a second record opened from r, because r itself may hold edits that were never
// saved. After a cancelled move to 09:15, r still says 09:15 while this gives the stored 09:00. If
// the stored record can't be used the result stays zeroed and prints as 00:00, which matches none
// of the expected times.
TesDateTime StoredStart(BackRecord r) {
    appt::RecordRef stored(BackRecOpenAttached(r));
    TesDateTime s{};
    if (appt::Usable(stored.record)) appt::GetDate(stored.record, CAL_FIELD_START, &s);
    return s;
}

// Drops the date, so a comparison through it would not notice an appointment that landed on the
// wrong day at the right hour.
std::string Hm(const TesDateTime& d) {
    char text[16];
    snprintf(text, sizeof text, "%02d:%02d", d.hour, d.minute);
    return text;
}

// The span control inside the dialog's control 105.
HWND SpanOf(HWND dialog) {
    // The UTIL_TRACK messages in these tests go to this inner window and not to the dialog item
    // around it. Ask for it while the dialog is up, that is, inside an Answer callback.
    return (HWND)SendDlgItemMessageA(dialog, IDC_CONFLICT_SPAN, UTIL_FIELD_INNER, 0, 0);
}

}  // namespace

class TesConflictBook : public TesAppointmentBook {
protected:
    void SetUp() override {
        TesAppointmentBook::SetUp();
        ASSERT_TRUE(UtilControlsInit());
    }
    // A stored appointment, marked don't-double-book or not.
    BackRecord Existing(const TesDateTime& start, const TesDateTime& end, int noDoubleBook,
                        const char* subject = "Existing") {
        // The flag is set before the save so that the stored entry carries it. The save looks for
        // conflicts as well, so a caller must place these entries where they do not clash, or the
        // result is not 1. EXPECT is used because ASSERT cannot leave a function that returns a
        // value.
        BackRecord r = NewAppointment(start, end, subject);
        SetNoDoubleBook(r, noDoubleBook);
        EXPECT_EQ(Save(r), 1) << TesErrorText();
        return r;
    }
    // Asks for conflicts directly, without a save or a dialog, so the entry may be a new one that
    // was never stored. The times searched are the ones passed in and the entry is also named as
    // the context's master; the rest of the context stays zero.
    int Find(BackRecord entry, const TesDateTime& start, const TesDateTime& end, BOOL noticeMode = FALSE) {
        CalSaveContext context = {};
        context.section = Calendar();
        context.master = entry;
        context.noticeMode = noticeMode;
        return CalFindConflicts(Hwnd(), nullptr, entry, nullptr, &start, &end, &context);
    }
};

// Two conditions must both hold: the times overlap, and at least one of the two is marked.
// Existing 10:00-11:00 marked against a new 10:00-12:00 gives 1. A new 11:00-12:00 gives 0 even
// with both marked, so an end that touches a start is no overlap.
TEST_F(TesConflictBook, AnOverlapConflictsOnlyWhenOneOfTheTwoMustNotBeDoubleBooked) {
    struct Row {
        const char* what;
        int existing19, new19;
        int fromHour, toHour;  // the new one, on the existing one's day (existing 10:00-11:00)
        int expected;
    };
    const Row rows[] = {
        {"overlap, neither marked", 0, 0, 10, 12, 0},
        {"overlap, the existing one marked", 1, 0, 10, 12, 1},
        {"overlap, the new one marked", 0, 1, 9, 11, 1},
        {"overlap, both marked", 1, 1, 10, 11, 1},
        {"both marked, one after the other", 1, 1, 11, 12, 0},
        {"both marked, earlier the same day", 1, 1, 8, 10, 0},
    };
    // Raised before use, so the six rows run on 2 to 7 June. The existing entries stay stored for
    // the whole test, and a day of its own keeps one row's entry from being counted in the next.
    int day = 1;
    for (const Row& row : rows) {
        ++day;
        Existing(TesAt(2026, 6, day, 10, 0), TesAt(2026, 6, day, 11, 0), row.existing19);
        // Never saved, so the table gains one entry per row and the new one is known to the search
        // through its open record.
        BackRecord fresh = NewAppointment(TesAt(2026, 6, day, row.fromHour, 0), TesAt(2026, 6, day, row.toHour, 0));
        SetNoDoubleBook(fresh, row.new19);
        EXPECT_EQ(Find(fresh, TesAt(2026, 6, day, row.fromHour, 0), TesAt(2026, 6, day, row.toHour, 0)), row.expected)
            << row.what << ": " << TesErrorText();
    }
}

// A search limited to the new appointment's start day would miss the first, third and fourth rows.
// In the third, the new one starts on Monday 29 June and the entry it meets lies on Wednesday 1
// July, two days further on.
TEST_F(TesConflictBook, EveryDayOfBothAppointmentsIsSearched) {
    struct Row {
        const char* what;
        TesDateTime existingStart, existingEnd, start, end;
        int expected;
    };
    // 2026-06-15 is a Monday.
    const Row rows[] = {
        {"one from the day before still running", TesAt(2026, 6, 14, 22, 0), TesAt(2026, 6, 15, 10, 0),
         TesAt(2026, 6, 15, 9, 0), TesAt(2026, 6, 15, 9, 30), 1},
        {"one from the day before that has ended", TesAt(2026, 6, 21, 22, 0), TesAt(2026, 6, 22, 1, 0),
         TesAt(2026, 6, 22, 9, 0), TesAt(2026, 6, 22, 9, 30), 0},
        {"a new Mon-Thu meets a Wednesday one", TesAt(2026, 7, 1, 10, 0), TesAt(2026, 7, 1, 11, 0),
         TesAt(2026, 6, 29, 9, 0), TesAt(2026, 7, 2, 17, 0), 1},
        {"a new Wednesday one meets a Mon-Thu one", TesAt(2026, 7, 6, 9, 0), TesAt(2026, 7, 9, 17, 0),
         TesAt(2026, 7, 8, 10, 0), TesAt(2026, 7, 8, 11, 0), 1},
        {"a new Mon-Thu misses a Friday one", TesAt(2026, 7, 17, 10, 0), TesAt(2026, 7, 17, 11, 0),
         TesAt(2026, 7, 13, 9, 0), TesAt(2026, 7, 16, 17, 0), 0},
    };
    // Entries of earlier rows remain in the table, so a new row needs dates clear of all the
    // others. The existing one is marked and the new one is not, which is enough for an overlap to
    // count.
    for (const Row& row : rows) {
        Existing(row.existingStart, row.existingEnd, 1);
        BackRecord fresh = NewAppointment(row.start, row.end);
        EXPECT_EQ(Find(fresh, row.start, row.end), row.expected) << row.what << ": " << TesErrorText();
    }
}

TEST_F(TesConflictBook, ARewriteKeepingItsTimesIsNotTestedAndAMoveIs) {
    BackRecord a = Existing(TesAt(2026, 6, 3, 9, 0), TesAt(2026, 6, 3, 10, 0), 0, "Mine");
    // Overlaps the first from 09:30 to 10:00, yet saves without a dialog because neither is marked
    // at this point.
    Existing(TesAt(2026, 6, 3, 9, 30), TesAt(2026, 6, 3, 10, 30), 0);
    // Marked after the fact: it now clashes, but a rewrite at the same times is not tested.
    SetNoDoubleBook(a, 1);
    ASSERT_TRUE(BackFieldSet(a, CAL_FIELD_SUBJECT, "Mine, renamed", -1));
    TesScriptedDialogs dialogs;
    // The entry now is marked and overlaps its neighbour, so a tested save would bring up the
    // dialog. The count of 0 below shows that unchanged start and end skip the search.
    ASSERT_EQ(Save(a), 1) << TesErrorText();
    EXPECT_EQ(dialogs.Count(), 0u);
    // A move is tested: the dialog comes and Cancel leaves the stored times.
    ASSERT_TRUE(appt::SetDate(a, CAL_FIELD_START, TesAt(2026, 6, 3, 9, 15)));
    // 09:15-10:15 still overlaps the other entry's 09:30-10:30, so the changed times meet a real
    // clash and not a free slot.
    ASSERT_TRUE(appt::SetDate(a, CAL_FIELD_END, TesAt(2026, 6, 3, 10, 15)));
    // No answer was scripted for this dialog, and the save comes back as cancelled (2), not as
    // failed (0).
    EXPECT_EQ(Save(a), 2) << TesErrorText();
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(Hm(StoredStart(a)), "09:00");
    // After the cancelled save the open record still holds the refused 09:15 start and 10:15 end;
    // they are dropped here so that the test does not end with them pending.
    BackRecRevert(a);
}

TEST_F(TesConflictBook, CancelLeavesANewAppointmentUnwrittenAndOkWritesTheTimesChosen) {
    Existing(TesAt(2026, 6, 4, 9, 0), TesAt(2026, 6, 4, 10, 0), 1);
    // Taken after the existing entry is stored. Both halves measure against it: unchanged after
    // Cancel, one more after OK.
    long before = StoredCount();
    {
        // Lives in its own block so that it is gone before the second set of scripted dialogs is
        // made, and each count starts from zero.
        TesScriptedDialogs dialogs;
        BackRecord r = NewAppointment(TesAt(2026, 6, 4, 9, 30), TesAt(2026, 6, 4, 10, 30), "Clash");
        EXPECT_EQ(Save(r), 2) << TesErrorText();
        ASSERT_EQ(dialogs.Count(), 1u);
        EXPECT_EQ(dialogs.Shown()[0], "Booking Conflict");
        EXPECT_FALSE(BackRecIsStored(r));
        EXPECT_EQ(StoredCount(), before);
    }
    TesScriptedDialogs dialogs;
    std::string subjectShown;
    // Runs inside Save, while the dialog is open, and writes to locals by reference, so these must
    // outlive the save.
    dialogs.Answer(IDOK, [&](HWND dialog) {
        char text[300] = "";
        GetDlgItemTextA(dialog, IDC_CONFLICT_SUBJECT, text, sizeof text);
        subjectShown = text;
        TesDateTime free = TesAt(2026, 6, 4, 14, 0);
        // Moves the start alone. The end follows at the old distance: 09:30-10:30 becomes
        // 14:00-15:00, an hour that is free, so OK can store it.
        SendMessageA(SpanOf(dialog), UTIL_TRACK_MOVE_START, 0, (LPARAM)&free);
    });
    // Carriage return and line feed are replaced one for one, which is why the expected subject
    // has two spaces between its words.
    BackRecord r = NewAppointment(TesAt(2026, 6, 4, 9, 30), TesAt(2026, 6, 4, 10, 30), "Clash\r\nagain");
    ASSERT_EQ(Save(r), 1) << TesErrorText();
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(subjectShown, "Clash  again") << "line breaks shown as spaces";
    EXPECT_EQ(StoredCount(), before + 1);
    TesDateTime s{}, e{};
    ASSERT_TRUE(appt::GetDate(r, CAL_FIELD_START, &s));
    ASSERT_TRUE(appt::GetDate(r, CAL_FIELD_END, &e));
    EXPECT_EQ(Hm(s), "14:00");
    EXPECT_EQ(Hm(e), "15:00") << "the length is kept";
    // The checks above read the open record; this one reads the table, to show that the chosen
    // time was also written.
    EXPECT_EQ(Hm(StoredStart(r)), "14:00");
}

// Today shows today's day in the time span and leaves the appointment's times as they were.
TEST_F(TesConflictBook, TodayShowsTodayAndMovesNothing) {
    // Today is set six days after the clash on 4 June, so the day shown and the appointment's own
    // day cannot be mistaken for each other.
    TesFixedClock clock(TesAt(2026, 6, 10, 11, 0));
    Existing(TesAt(2026, 6, 4, 9, 0), TesAt(2026, 6, 4, 10, 0), 1);
    TesScriptedDialogs dialogs;
    TesDateTime shown{}, start{};
    dialogs.Answer(IDOK, [&](HWND dialog) {
        // Shown and start are read straight after the button's command and before the move below,
        // which would change the start.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CONFLICT_TODAY, BN_CLICKED), 0);
        SendMessageA(SpanOf(dialog), UTIL_TRACK_GET_SHOWN, 0, (LPARAM)&shown);
        SendMessageA(SpanOf(dialog), UTIL_TRACK_GET_START, 0, (LPARAM)&start);
        // Moved to a free hour, so that OK can write it.
        TesDateTime free = TesAt(2026, 6, 4, 14, 0);
        SendMessageA(SpanOf(dialog), UTIL_TRACK_MOVE_START, 0, (LPARAM)&free);
    });
    BackRecord r = NewAppointment(TesAt(2026, 6, 4, 9, 30), TesAt(2026, 6, 4, 10, 30), "Clash");
    ASSERT_EQ(Save(r), 1) << TesErrorText();
    ASSERT_EQ(dialogs.Count(), 1u);
    // Packs the date into one number so that a single comparison covers it: 2026 * 10000 + 6 * 100
    // + 10 = 20260610.
    EXPECT_EQ(shown.year * 10000 + shown.month * 100 + shown.day, 20260610) << "today's day is shown";
    EXPECT_EQ(start.year * 10000 + start.month * 100 + start.day, 20260604) << "the start stays on its day";
    EXPECT_EQ(Hm(start), "09:30");
}

// Today's ruler is today's working day, from the calendar's workday start to its end, with
// today's busy times hatched where they lie on it (counted on the control's pixels: the hatch
// is drawn in the grey-text colour under the ruler's middle line).
TEST_F(TesConflictBook, TodayShowsTodaysWorkingDayWithItsBusyTimes) {
    TesFixedClock clock(TesAt(2026, 6, 10, 11, 0));
    CalendarState* calendar = CalGetState(Calendar());
    ASSERT_TRUE(calendar);
    // Minutes after midnight: 540 to 1020, an eight-hour day. The pixel sums below divide the
    // ruler by 8 and count from 9, so these hours and that arithmetic must change together.
    calendar->options.workDayStart = 9 * 60;
    calendar->options.workDayEnd = 17 * 60;
    Existing(TesAt(2026, 6, 4, 9, 0), TesAt(2026, 6, 4, 10, 0), 1);
    // Unmarked and on another day than the clash, so it plays no part in the conflict and serves
    // as the busy hour to look for on the ruler.
    Existing(TesAt(2026, 6, 10, 13, 0), TesAt(2026, 6, 10, 14, 0), 0, "Today's meeting");
    TesScriptedDialogs dialogs;
    TesDateTime shown{};
    // Starts at -1 so that a callback that never ran fails all three checks, including the one
    // that expects 0 for the free hour.
    int busyHour = -1, freeHour = -1, busyAfterLength = -1;
    TesDateTime shownAfterLength{};
    dialogs.Answer(IDOK, [&](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CONFLICT_TODAY, BN_CLICKED), 0);
        HWND span = SpanOf(dialog);
        SendMessageA(span, UTIL_TRACK_GET_SHOWN, 0, (LPARAM)&shown);
        // The answer comes before the dialog first shows itself: it is shown for the look.
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        // The grey-text pixels of an hour of an eight-hour ruler from 09:00, in its lower half,
        // an edge pixel left out.
        auto hatchedIn = [&](int from) {
            // RDW_UPDATENOW makes the windows paint before the call returns; without it the copy
            // below could pick up the ruler as it was before the last change.
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            RECT client{};
            GetClientRect(span, &client);
            TesCanvas canvas(client.right, client.bottom);
            HDC dc = GetDC(span);
            BitBlt(canvas.Dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
            ReleaseDC(span, dc);
            // GDI may batch drawing calls, so the copy is flushed before the canvas's pixels are
            // counted.
            GdiFlush();
            // Leaves 2 pixels at either side of the ruler. With a client width of 404 the ruler is
            // 400 wide and an hour 50, so 13:00 runs from 202 to 252 and, trimmed by 2 at both
            // ends, is counted from 204 to 250.
            const int width = client.right - 4;
            const int left = 2 + (from - 9) * width / 8 + 2, right = 2 + (from - 8) * width / 8 - 2;
            return canvas.CountColour(GetSysColor(COLOR_GRAYTEXT), {left, client.bottom / 2 + 1, right, client.bottom - 3});
        };
        busyHour = hatchedIn(13);
        freeHour = hatchedIn(10);
        // A new length keeps the appointment on its own day and the ruler on today: today's
        // busy times stay on it.
        SetDlgItemTextA(dialog, IDC_CONFLICT_DURATION, "90");
        // Carries what an edit control's own change notice carries: id and code in wParam, the
        // control's window in lParam.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CONFLICT_DURATION, EN_CHANGE), (LPARAM)GetDlgItem(dialog, IDC_CONFLICT_DURATION));
        SendMessageA(span, UTIL_TRACK_GET_SHOWN, 0, (LPARAM)&shownAfterLength);
        busyAfterLength = hatchedIn(13);
        TesDateTime free = TesAt(2026, 6, 4, 14, 0);
        // With the new length of 90 minutes this is 14:00-15:30 on 4 June, clear of the
        // 09:00-10:00 entry, so the save can finish with 1.
        SendMessageA(span, UTIL_TRACK_MOVE_START, 0, (LPARAM)&free);
    });
    BackRecord r = NewAppointment(TesAt(2026, 6, 4, 9, 30), TesAt(2026, 6, 4, 10, 30), "Clash");
    ASSERT_EQ(Save(r), 1) << TesErrorText();
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(shown.year * 10000 + shown.month * 100 + shown.day, 20260610) << "today's day is shown";
    EXPECT_EQ(Hm(shown), "09:00") << "from the workday start";
    // The margin of 10 pixels asks for real hatching and not a stray dot, while the free hour must
    // have none at all.
    EXPECT_GT(busyHour, 10) << "13:00 to 14:00 is hatched on today's ruler";
    EXPECT_EQ(freeHour, 0) << "10:00 to 11:00 is free";
    EXPECT_EQ(shownAfterLength.year * 10000 + shownAfterLength.month * 100 + shownAfterLength.day, 20260610)
        << "the ruler still shows today";
    EXPECT_GT(busyAfterLength, 10) << "after a new length, today's 13:00 to 14:00 is still hatched on today's ruler";
}

TEST_F(TesConflictBook, AReceivedMeetingsOkProposesTheNewTimeOnlyWhenTheStartMoves) {
    Existing(TesAt(2026, 6, 5, 9, 0), TesAt(2026, 6, 5, 10, 0), 1);
    // One unsaved record serves both rows. That works because both dialogs end in Cancel and the
    // start and end are built afresh for each.
    BackRecord r = NewAppointment(TesAt(2026, 6, 5, 9, 30), TesAt(2026, 6, 5, 10, 30), "Invited");
    struct Row {
        const char* what;
        bool moveStart;
        const char* caption;
    };
    const Row rows[] = {
        {"start moved", true, "&Propose"},
        {"only the length changed", false, "OK"},
    };
    for (const Row& row : rows) {
        TesScriptedDialogs dialogs;
        std::string caption, title;
        dialogs.Answer(IDCANCEL, [&](HWND dialog) {
            char text[100] = "";
            GetWindowTextA(dialog, text, sizeof text);
            title = text;
            if (row.moveStart) {
                TesDateTime later = TesAt(2026, 6, 5, 13, 0);
                SendMessageA(SpanOf(dialog), UTIL_TRACK_MOVE_START, 0, (LPARAM)&later);
            } else {
                // The new length alters the end alone: 09:30 stays and the meeting would run to
                // 11:00, so the button keeps its plain caption.
                SetDlgItemTextA(dialog, IDC_CONFLICT_DURATION, "90");
            }
            // Read after the change, since the caption depends on what was moved in the open
            // dialog.
            GetDlgItemTextA(dialog, IDOK, text, sizeof text);
            caption = text;
        });
        CalSaveContext context = {};
        context.section = Calendar();
        context.master = r;
        // Runs the dialog as for a received meeting; the title checked below is then "Meeting
        // Conflict" instead of the "Booking Conflict" of an ordinary save.
        context.noticeMode = TRUE;
        TesDateTime start = TesAt(2026, 6, 5, 9, 30), end = TesAt(2026, 6, 5, 10, 30);
        EXPECT_EQ(CalRunConflictDialog(Hwnd(), r, &start, &end, &context), 2) << TesErrorText();
        EXPECT_EQ(title, "Meeting Conflict") << row.what;
        EXPECT_EQ(caption, row.caption) << row.what;
    }
}

// A window that keeps the busy-time messages a time span control would be sent.
namespace {

// Holds the block's start as text and its length by value, so that nothing points into the
// sender's block once the message has been handled. A clear message leaves both at their blanks.
struct BusyMessage {
    UINT message;
    WPARAM index;
    std::string start;
    int minutes;
};
// The window procedure finds the test's list through this pointer. It is null outside the call
// under test, and the recorder then keeps nothing.
std::vector<BusyMessage>* g_busy = nullptr;

LRESULT CALLBACK BusyRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_busy && (message == UTIL_TRACK_CLEAR_BUSY || message == UTIL_TRACK_ADD_BUSY)) {
        BusyMessage m{message, wParam, "", 0};
        if (message == UTIL_TRACK_ADD_BUSY) {
            auto* block = (const UtilBusyBlock*)lParam;
            char text[32];
            // The day of the month is included because a block may begin on the day before the one
            // asked for.
            snprintf(text, sizeof text, "%02d %02d:%02d", block->start.day, block->start.hour, block->start.minute);
            m.start = text;
            m.minutes = block->minutes;
        }
        g_busy->push_back(m);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// The day asked for is 10 June. The night entry counts because it runs until 01:00 that day; the
// ones on 8 and 11 June do not touch it, and the entry passed as self is left out.
TEST_F(TesConflictBook, BusyTimesAreClearedThenGivenOnePerOtherAppointmentOfTheDay) {
    Existing(TesAt(2026, 6, 9, 22, 0), TesAt(2026, 6, 10, 1, 0), 0, "Night before");
    Existing(TesAt(2026, 6, 10, 9, 0), TesAt(2026, 6, 10, 10, 30), 0, "Morning");
    BackRecord self = Existing(TesAt(2026, 6, 10, 12, 0), TesAt(2026, 6, 10, 13, 0), 0, "Itself");
    Existing(TesAt(2026, 6, 10, 15, 0), TesAt(2026, 6, 11, 9, 0), 0, "Into the next day");
    Existing(TesAt(2026, 6, 11, 9, 0), TesAt(2026, 6, 11, 10, 0), 0, "Next day");
    Existing(TesAt(2026, 6, 8, 9, 0), TesAt(2026, 6, 8, 10, 0), 0, "Two days before");

    WNDCLASSA wc = {};
    wc.lpfnWndProc = BusyRecorder;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TesBusyRecorder";
    RegisterClassA(&wc);
    // A message-only window is never shown but still receives sent messages, which is all the
    // recorder needs.
    HWND recorder = CreateWindowA("TesBusyRecorder", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(recorder);
    std::vector<BusyMessage> seen;
    g_busy = &seen;
    // The hour does not narrow the search: the morning entry is over by 10:30 and is still among
    // those expected.
    TesDateTime day = TesAt(2026, 6, 10, 12, 0);
    BOOL ok = CalFillBusyTimes(recorder, self, &day);
    // Cleared before the window is destroyed and before the asserts, so no early exit leaves it
    // pointing at a dead local list.
    g_busy = nullptr;
    DestroyWindow(recorder);
    ASSERT_TRUE(ok) << TesErrorText();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].message, (UINT)UTIL_TRACK_CLEAR_BUSY);
    struct Expected {
        const char* start;
        int minutes;
    };
    // The one before still running counts from its own start; the next day's does not come.
    const Expected expected[] = {{"09 22:00", 180}, {"10 09:00", 90}, {"10 15:00", 1080}};
    ASSERT_EQ(seen.size(), 1 + std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(seen[i + 1].message, (UINT)UTIL_TRACK_ADD_BUSY);
        // The block's number travels in wParam and counts from 1. seen[0] is the clear, so the
        // list position and the block number agree.
        EXPECT_EQ(seen[i + 1].index, i + 1);
        EXPECT_EQ(seen[i + 1].start, expected[i].start);
        EXPECT_EQ(seen[i + 1].minutes, expected[i].minutes);
    }
}

TEST_F(TesConflictBook, AnAttendeeWithoutInformationFailsTheSave) {
    TesFixedClock clock(TesAt(2026, 1, 5, 8, 0));
    InstallInTray();
    struct Row {
        const char* name;
        bool saved;
    };
    const Row rows[] = {{"Ann", true}, {"", false}};
    for (const Row& row : rows) {
        // Both rows use the same hours. The first meeting has moved to 11:00 by the time the
        // second is made, and their later overlap is harmless because neither is marked.
        BackRecord m = Existing(TesAt(2026, 6, 12, 9, 0), TesAt(2026, 6, 12, 10, 0), 0, "Meeting");
        MakeMeeting(m, false);
        INT_PTR object = BackSchedOpen(m);
        ASSERT_GT(object, 0);
        ASSERT_TRUE(BackSchedAddAttendee(object, 0, row.name, row.name));
        // The attendee is added and the scheduling object closed before the save is run.
        ASSERT_TRUE(BackSchedClose(object));
        ASSERT_TRUE(appt::SetDate(m, CAL_FIELD_START, TesAt(2026, 6, 12, 11, 0)));
        ASSERT_TRUE(appt::SetDate(m, CAL_FIELD_END, TesAt(2026, 6, 12, 12, 0)));
        // The refused save gives 0 for failed and not 2 for cancelled; no conflict dialog is
        // involved.
        EXPECT_EQ(Save(m), row.saved ? 1 : 0) << "attendee '" << row.name << "': " << TesErrorText();
        EXPECT_EQ(Hm(StoredStart(m)), row.saved ? "11:00" : "09:00");
        // The failed save leaves the 11:00 start in the open record, while the table still has
        // 09:00.
        if (!row.saved) BackRecRevert(m);
        // Drops the pending error so that it cannot turn up in the failure text of a later check.
        UtilClearError();
    }
}
