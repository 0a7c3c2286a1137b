// The date tool bar's notices on a book window, and keeping a time span control, a date
// control and a duration field in step, on the library's real controls: picking a date goes
// there at midnight, the duration field drives the span without being written back, the
// largest duration follows the latest end or the end of the start's day, and a date change
// moves the span to its day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_handlers.h"
#include "clock.h"
#include "edge_tabs.h"
#include "test_book_window.h"
#include "tsutil.h"

namespace {

// Hour and minute default to 0, so D(2026, 12, 1) is midnight at the start of that day.
TesDateTime D(int y, int mo, int d, int h = 0, int mi = 0) {
    TesDateTime t = {};
    UtilSetDateTime(&t, y, mo, d, h, mi, 0, 0);
    return t;
}

// Stops at minutes: 14:35:12 prints as 14:35, so a test that cares about seconds has to compare
// that field itself.
std::string DateText(const TesDateTime& d) {
    char text[40];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hour, d.minute);
    return text;
}

// ---- the date tool bar's notices ----

struct Heard {
    std::vector<std::string> events;
    EdgeTabGoToDate goTo = {};
    WPARAM goToWParam = 0;
    // data[0] carries the Heard that registered the handler, since a static function has no object
    // of its own. The notice is copied out of lParam so the test can still read it after the send
    // has returned.
    static int OnGoTo(PumpMsg* msg, uintptr_t* data) {
        Heard* self = (Heard*)data[0];
        self->goTo = *(EdgeTabGoToDate*)msg->lParam;
        self->goToWParam = msg->wParam;
        self->events.push_back("go to");
        return PUMP_HANDLED;
    }
    // Answers PUMP_CONTINUE, unlike the other handlers here, because it merely listens and leaves
    // the menu's own set-up to run.
    static int OnInitMenu(PumpMsg*, uintptr_t* data) {
        ((Heard*)data[0])->events.push_back("init menu");
        return PUMP_CONTINUE;
    }
    static int OnInsert(PumpMsg* msg, uintptr_t* data) {
        ((Heard*)data[0])->events.push_back("insert " + std::to_string(msg->wParam));
        return PUMP_HANDLED;
    }
    static int OnGoToCommand(PumpMsg*, uintptr_t* data) {
        ((Heard*)data[0])->events.push_back("command 2015");
        return PUMP_HANDLED;
    }
};

// A book window with a real date tracker child and handlers that log what the tracker's notices
// lead to. The handlers keep the address of heard, so the object must stay where it was built, and
// book comes first because the constructor body needs its window.
struct ToolBarBook {
    TesBookWindow book;
    Heard heard;
    HWND tracker = nullptr;
    ToolBarBook() {
        UtilControlsInit();
        tracker = CreateWindowExA(0, UTIL_CLASS_DATE_TRACKER, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, book.Hwnd(),
                                  (HMENU)(INT_PTR)39012, GetModuleHandleA(nullptr), nullptr);
        book.Data()->DateTrackerWindow = tracker;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&heard};
        PumpAddEventEvent(book.Hwnd(), PUMP_MSG_GO_TO_DATE, PUMP_FRONT, words, Heard::OnGoTo, nullptr);
        PumpAddEventEvent(book.Hwnd(), WM_INITMENU, PUMP_FRONT, words, Heard::OnInitMenu, nullptr);
        PumpAddEventEvent(book.Hwnd(), PUMP_MSG_INSERT_DATE, PUMP_FRONT, words, Heard::OnInsert, nullptr);
    }
    // Hands BookDateTrackerNotify the WM_COMMAND a control would send: id in the low word, notice
    // code in the high word, control handle in lParam. This needs no entry in the control table.
    // The return value is the pump's answer; the command's own outcome is in msg.result, copied
    // out on request.
    int Notify(int code, LRESULT* result = nullptr) {
        PumpMsg msg = PumpMsg();
        msg.window = book.Hwnd();
        msg.message = WM_COMMAND;
        msg.wParam = MAKEWPARAM(39012, code);
        msg.lParam = (LPARAM)tracker;
        int answer = BookDateTrackerNotify(&msg, nullptr);
        if (result) *result = msg.result;
        return answer;
    }
};

// The control holds 14:35:12, yet the book must be sent to 00:00:00 of the same day.
TEST(DateToolBar, APickedDateOrTodayGoesThereAtMidnight) {
    ToolBarBook b;
    TesDateTime reported = D(2026, 12, 30, 14, 35);
    reported.second = 12;
    ASSERT_EQ(SendMessageA(b.tracker, UTIL_DATE_SET, 0, (LPARAM)&reported), 0);
    EXPECT_EQ(b.Notify(UTIL_DTRACK_PICKED), PUMP_HANDLED);
    EXPECT_EQ(b.heard.events, std::vector<std::string>({"go to"}));
    EXPECT_EQ(DateText(b.heard.goTo.date), "2026-12-30 00:00");
    EXPECT_EQ(b.heard.goTo.date.second, 0);
    EXPECT_EQ(b.heard.goTo.section, nullptr);
    EXPECT_EQ(b.heard.goTo.flag, 0);
    EXPECT_EQ(b.heard.goToWParam, 1u);

    // The last minute of February 2027: a date rounded up instead of cut to midnight would come
    // out as 1 March. It also differs from the 30 December still in the control, so the answer has
    // to come from the clock.
    TesFixedClock clock(D(2027, 2, 28, 23, 59));
    EXPECT_EQ(b.Notify(UTIL_DTRACK_TODAY), PUMP_HANDLED);
    EXPECT_EQ(DateText(b.heard.goTo.date), "2027-02-28 00:00");
}

// Here the notice travels the whole way, from mouse click through the registered control entry to
// the handler, instead of through Notify.
TEST(DateToolBar, AClickOnADayReachesTheBookThroughTheControlTable) {
    ToolBarBook b;
    ASSERT_TRUE(PumpAddControlNotifyEvent(b.book.Hwnd(), 39012, PUMP_APPEND, nullptr, BookDateTrackerNotify, nullptr));
    TesDateTime shown = D(2026, 12, 14);
    SendMessageA(b.tracker, UTIL_DATE_SET, 0, (LPARAM)&shown);
    // The 14th's cell: the cell of the 1st plus 13.
    TesDateTime first = D(2026, 12, 1);
    int weekday = 0;
    UtilGetDayOfWeek(&first, &weekday, 0);
    // The column of the 1st depends on which weekday starts the week, so it is worked out, not
    // fixed. 1 December 2026 is a Tuesday: with weeks from Monday its column is 1 and the 21st is
    // cell 21; with weeks from Sunday they are 2 and 22. The day clicked differs from the 14th
    // already shown, so a stale date would fail the test.
    int cell = UtilDayColumn(weekday, UtilGetFirstDayOfWeek()) + 20;  // the 21st
    RECT r;
    ASSERT_TRUE(UtilDateTrackerPartRect(b.tracker, UTIL_DTRACK_ZONE_DAY, cell, &r));
    SendMessageA(b.tracker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 3, r.top + 3));
    EXPECT_EQ(b.heard.events, std::vector<std::string>({"go to"}));
    EXPECT_EQ(DateText(b.heard.goTo.date), "2026-12-21 00:00");
}

// The pump's answer is PUMP_HANDLED whether or not a Go To handler exists, so the result value is
// what tells the two cases apart: 0 without one, 1 with one.
TEST(DateToolBar, GoToSendsTheCommandAndInsertsAskForTheirStyles) {
    ToolBarBook b;
    LRESULT result = -5;
    EXPECT_EQ(b.Notify(UTIL_DTRACK_GOTO, &result), PUMP_HANDLED);
    EXPECT_EQ(result, 0) << "no Go To handler: not handled";
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&b.heard};
    ASSERT_TRUE(PumpAddCommandEvent(b.book.Hwnd(), 2015, PUMP_APPEND, words, Heard::OnGoToCommand, nullptr));
    EXPECT_EQ(b.Notify(UTIL_DTRACK_GOTO, &result), PUMP_HANDLED);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(b.Notify(UTIL_DTRACK_INSERT), PUMP_HANDLED);
    EXPECT_EQ(b.Notify(UTIL_DTRACK_INSERT_LONG), PUMP_HANDLED);
    // An unknown code is still answered as handled with result 1, and must add nothing to the
    // event list below.
    EXPECT_EQ(b.Notify(555, &result), PUMP_HANDLED);
    EXPECT_EQ(result, 1);
    // The order matters: WM_INITMENU goes out before each insert. The first Go To left no entry,
    // as its handler was not yet registered.
    EXPECT_EQ(b.heard.events, std::vector<std::string>({"command 2015", "init menu", "insert 2", "init menu",
                                                       "insert 34"}));
}

// ---- a dialog with a time span, a date and a duration field ----

const int kDuration = 106;

// Stands in for an entry dialog: real controls whose change notices call BookSyncDateTracker, with
// counters that show how often notices came back. The span and date are inner controls of host
// fields, while the duration field is used directly.
class SyncDialog {
public:
    explicit SyncDialog(BOOL withRange) : m_withRange(withRange) {
        UtilControlsInit();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TesSyncDialog";
        // Later dialogs in the same process register the name again; that call fails, but the
        // class from the first one remains, so the result is not checked.
        RegisterClassA(&wc);
        dialog = CreateWindowExA(0, "TesSyncDialog", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 500, 200, nullptr, nullptr,
                                 wc.hInstance, this);
        HWND spanHost = Child(UTIL_CLASS_FIELD, 104, 10, 10, 460, 60);
        HWND dateHost = Child(UTIL_CLASS_FIELD, 102, 10, 80, 120, 22);
        duration = Child(UTIL_CLASS_NUM_FIELD, kDuration, 140, 80, 60, 22);
        SendMessageA(spanHost, UTIL_FIELD_SETUP, 0x3301, 0);
        SendMessageA(dateHost, UTIL_FIELD_SETUP, 0x3204, 0);
        // The inner controls are asked for after set-up. Proc ignores commands while tracker is
        // null, so notices sent during construction up to here start no sync.
        tracker = (HWND)SendMessageA(spanHost, UTIL_FIELD_INNER, 0, 0);
        date = (HWND)SendMessageA(dateHost, UTIL_FIELD_INNER, 0, 0);
    }
    ~SyncDialog() { DestroyWindow(dialog); }

    // changed names the control the user altered. The tests pass nullptr for the first set-up of
    // the dialog, when the duration field is filled from the span.
    int Sync(HWND changed) { return BookSyncDateTracker(dialog, tracker, date, duration, changed, m_withRange); }
    // The largest number the duration field takes.
    int Maximum() {
        wired = false;
        std::string old = Field();
        SetWindowTextA(duration, "99999");
        SendMessageA(duration, WM_KILLFOCUS, 0, 0);
        int max = (int)GetDlgItemInt(dialog, kDuration, nullptr, FALSE);
        SetWindowTextA(duration, old.c_str());
        wired = true;
        return max;
    }
    std::string Field() {
        char text[32] = "";
        GetWindowTextA(duration, text, sizeof text);
        return text;
    }
    // Without a control it asks the span tracker. EXPECT_EQ is used because gtest's ASSERT macros
    // need a function returning void.
    TesDateTime Get(UINT msg, HWND control = nullptr) {
        TesDateTime d = {};
        EXPECT_EQ(SendMessageA(control ? control : tracker, msg, 0, (LPARAM)&d), 0) << msg;
        return d;
    }
    // A failed ASSERT_EQ leaves this helper, not the test that called it.
    void Set(UINT msg, TesDateTime d, HWND control = nullptr) {
        ASSERT_EQ(SendMessageA(control ? control : tracker, msg, 0, (LPARAM)&d), 0) << msg;
    }
    // The tracker packs hours in the high word and minutes in the low one: 1 h 30 min gives 1 * 60
    // + 30 = 90.
    int Minutes() {
        LRESULT packed = SendMessageA(tracker, UTIL_TRACK_GET_DURATION, 0, 0);
        return HIWORD(packed) * 60 + LOWORD(packed);
    }

    HWND dialog = nullptr, tracker = nullptr, date = nullptr, duration = nullptr;
    // Cleared while a test changes controls without wanting the dialog to react.
    bool wired = true;
    int fieldChanges = 0;  // EN_CHANGE of the duration field
    int syncs = 0;         // calls made from notifications

private:
    HWND Child(const char* cls, int id, int x, int y, int w, int h) {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_BORDER, x, y, w, h, dialog, (HMENU)(INT_PTR)id,
                               GetModuleHandleA(nullptr), nullptr);
    }
    // The dialog procedure of a real entry dialog: each control's change calls the sync.
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
        // The object pointer arrives with WM_NCCREATE. A top-level window can get messages before
        // that one, hence the null check on self below.
        if (msg == WM_NCCREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)lParam)->lpCreateParams);
        SyncDialog* self = (SyncDialog*)GetWindowLongPtrA(window, GWLP_USERDATA);
        if (msg == WM_COMMAND && self && self->tracker && self->wired) {
            HWND from = (HWND)lParam;
            int code = HIWORD(wParam);
            if (from == self->duration && code == EN_CHANGE) {
                ++self->fieldChanges;
                // Counted before the call, so a notice that arrives from inside a running sync is
                // included too.
                ++self->syncs;
                self->Sync(self->duration);
            } else if ((from == self->tracker || from == self->date) && code == UTIL_NOTIFY_CHANGED) {
                ++self->syncs;
                self->Sync(from);
            }
            return 0;
        }
        return DefWindowProcA(window, msg, wParam, lParam);
    }
    // FALSE makes set-up give the tracker the same-day style; TRUE lets the span run on past its
    // own day.
    BOOL m_withRange;
};

TEST(SyncDateTracker, TypingADurationSetsTheSpanWithoutWritingTheFieldBack) {
    SyncDialog d(TRUE);
    d.Set(UTIL_DATE_SET, D(2026, 5, 4), d.date);
    d.Set(UTIL_TRACK_SET_START, D(2026, 5, 4, 9, 0));
    d.Set(UTIL_TRACK_SET_END, D(2026, 5, 4, 9, 30));
    ASSERT_EQ(d.Sync(nullptr), 1);
    EXPECT_EQ(d.Field(), "30") << "set-up writes the span's duration";
    // Set-up has just written "30" into the field, which raised changes of its own.
    d.fieldChanges = 0;
    SetFocus(d.duration);
    // With the old text selected, the 9 replaces "30" instead of joining it. The span then passes
    // through 9 minutes before the 0 makes it 90, moving the end from 09:30 to 10:30.
    SendMessageA(d.duration, EM_SETSEL, 0, -1);
    SendMessageA(d.duration, WM_CHAR, '9', 1);
    SendMessageA(d.duration, WM_CHAR, '0', 1);
    EXPECT_EQ(d.Minutes(), 90);
    EXPECT_EQ(DateText(d.Get(UTIL_TRACK_GET_END)), "2026-05-04 10:30");
    EXPECT_EQ(d.Field(), "90");
    EXPECT_EQ(d.fieldChanges, 2) << "one per typed digit, none written back";
}

// With a last day set, the limit is the time from the start to the following midnight: 20:00
// leaves 240 minutes, 23:45 leaves 15. Without one it is a full day, 1440. The span of 10 minutes
// fits all the rows, so the field stays at "10".
TEST(SyncDateTracker, LargestDurationFollowsTheLatestEnd) {
    struct Row {
        const char* what;
        bool lastDaySameDay;  // bound the span by the end of its own day
        int startHour;
        int maximum;
    };
    const Row rows[] = {
        {"unbounded", false, 9, 1440},
        {"bounded at midnight, from 20:00", true, 20, 240},
        {"bounded at midnight, from 00:00", true, 0, 1440},
        {"bounded at midnight, from 23:45", true, 23, 15},
    };
    for (const Row& r : rows) {
        SyncDialog d(FALSE);
        // No set-up: the tracker keeps its plain style and, by default, no last day.
        d.Set(UTIL_DATE_SET, D(2026, 5, 4), d.date);
        d.Set(UTIL_TRACK_SET_START, D(2026, 5, 4, r.startHour, r.startHour == 23 ? 45 : 0));
        ASSERT_EQ(SendMessageA(d.tracker, UTIL_TRACK_SET_DURATION, 0, 10), 0);
        if (r.lastDaySameDay) d.Set(UTIL_TRACK_LAST_DAY, D(2026, 5, 4));
        // Passing the tracker, not nullptr, avoids the set-up that would switch on the same-day
        // style and its earlier limit.
        ASSERT_EQ(d.Sync(d.tracker), 1) << r.what;
        EXPECT_EQ(d.Maximum(), r.maximum) << r.what;
        EXPECT_EQ(d.Field(), "10") << r.what;
    }
}

// In the same-day style the limit is 23:45, not midnight. From 09:00 that is 14 h 45 min, or 885
// minutes: the 60 in use plus 825 from 10:00 on. From 23:00 only 45 remain, so a span of 120 is
// shortened along with its field.
TEST(SyncDateTracker, SameDaySpanEndsAtTheDaysLastStep) {
    struct Row {
        int startHour, minutes;
        const char* end;  // after the sync
        int value, maximum;
    };
    const Row rows[] = {
        {9, 60, "2026-05-04 10:00", 60, 885},   // 13:45 to 23:45 plus the hour
        {23, 120, "2026-05-04 23:45", 45, 45},  // ran into the next day: cut at 23:45
    };
    for (const Row& r : rows) {
        SyncDialog d(FALSE);
        d.Set(UTIL_DATE_SET, D(2026, 5, 4), d.date);
        d.Set(UTIL_TRACK_SET_START, D(2026, 5, 4, r.startHour, 0));
        ASSERT_EQ(SendMessageA(d.tracker, UTIL_TRACK_SET_DURATION, 0, r.minutes), 0);
        ASSERT_EQ(d.Sync(nullptr), 1);
        EXPECT_TRUE(GetWindowLongA(d.tracker, GWL_STYLE) & UTIL_TRACK_SAME_DAY) << "set-up without range";
        EXPECT_EQ(DateText(d.Get(UTIL_TRACK_GET_END)), r.end);
        EXPECT_EQ(d.Field(), std::to_string(r.value));
        EXPECT_EQ(d.Maximum(), r.maximum);
    }
}

// The span keeps its time of day and length and takes the new day; the first time shown moves
// likewise, from 07:00 on the 4th to 07:00 on the 20th.
TEST(SyncDateTracker, ADateChangeMovesTheSpanToItsDayAndTheRangeWithIt) {
    SyncDialog d(TRUE);
    d.Set(UTIL_DATE_SET, D(2026, 5, 4), d.date);
    d.Set(UTIL_TRACK_SET_SHOWN, D(2026, 5, 4, 7, 0));
    d.Set(UTIL_TRACK_SET_START, D(2026, 5, 4, 9, 0));
    ASSERT_EQ(SendMessageA(d.tracker, UTIL_TRACK_SET_DURATION, 0, 45), 0);
    ASSERT_EQ(d.Sync(nullptr), 1);
    d.fieldChanges = 0;
    d.syncs = 0;
    // The user types another date and leaves the field: its notice calls the sync.
    SetFocus(d.date);
    SetWindowTextA(d.date, "2026-05-20");
    // Setting an edit's text from code clears its modified flag, so it is raised by hand to make
    // the text count as typed. Moving the focus away then brings the notice.
    SendMessageA(d.date, EM_SETMODIFY, TRUE, 0);
    SetFocus(d.dialog);
    EXPECT_EQ(DateText(d.Get(UTIL_TRACK_GET_START)), "2026-05-20 09:00");
    EXPECT_EQ(d.Minutes(), 45);
    EXPECT_EQ(DateText(d.Get(UTIL_TRACK_GET_SHOWN)), "2026-05-20 07:00");
    // The 20th plus two days is the 22nd, and the latest end is the midnight that closes it.
    EXPECT_EQ(DateText(d.Get(UTIL_TRACK_LATEST_END)), "2026-05-23 00:00") << "last day = the date + 2";
    EXPECT_EQ(d.syncs, 2) << "the date's notice, and the span's own during it";
    EXPECT_EQ(d.fieldChanges, 0) << "the span's notice came back while busy and was ignored";

    // A span moved onto another day takes the date control with it.
    d.Set(UTIL_TRACK_MOVE_START, D(2026, 6, 1, 8, 0));
    EXPECT_EQ(DateText(d.Get(UTIL_DATE_GET, d.date)), "2026-06-01 08:00") << "the start, as the date control was given it";
}

TEST(SyncDatePair, TheRangeAndTheDateFollowEachOther) {
    SyncDialog d(TRUE);
    HWND rangeHost = CreateWindowExA(0, UTIL_CLASS_FIELD, "", WS_CHILD | WS_VISIBLE, 220, 80, 80, 22, d.dialog,
                                     (HMENU)(INT_PTR)1010, GetModuleHandleA(nullptr), nullptr);
    ASSERT_EQ(SendMessageA(rangeHost, UTIL_FIELD_SETUP, 0x0503, 0), 0);
    HWND range = (HWND)SendMessageA(rangeHost, UTIL_FIELD_INNER, 0, 0);
    // This test calls BookSyncDatePair itself; the dialog's notices would otherwise run the span
    // sync on the same date control.
    d.wired = false;
    d.Set(UTIL_DATE_SET, D(2026, 5, 4), d.date);
    d.Set(UTIL_TIME_SET, D(2026, 5, 9, 14, 30), range);
    d.Set(UTIL_TIME_SET_SHOWN, D(2026, 5, 9, 16, 0), range);

    // When the range is the changed control, the date control takes over its day and time
    // together.
    EXPECT_EQ(BookSyncDatePair(d.dialog, range, d.date, range), 1);
    EXPECT_EQ(DateText(d.Get(UTIL_DATE_GET, d.date)), "2026-05-09 14:30");

    d.Set(UTIL_DATE_SET, D(2026, 7, 1), d.date);
    // The other way round just the day crosses over: the range keeps 14:30 and 16:00, though the
    // date control was set to midnight.
    EXPECT_EQ(BookSyncDatePair(d.dialog, range, d.date, d.date), 1);
    EXPECT_EQ(DateText(d.Get(UTIL_TIME_GET, range)), "2026-07-01 14:30");
    EXPECT_EQ(DateText(d.Get(UTIL_TIME_GET_SHOWN, range)), "2026-07-01 16:00");
    EXPECT_EQ(BookSyncDatePair(d.dialog, range, d.date, d.dialog), 1) << "any other control";
    // The span tracker sits in the date control's place here and does not answer the date message,
    // which makes the sync report 0.
    EXPECT_EQ(BookSyncDatePair(d.dialog, range, d.tracker, range), 0) << "a control that answers -1";
}

}  // namespace
