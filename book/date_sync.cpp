// The date tool bar's notifications on the book window, and the two operations with which
// entry dialogs keep a time span control, a date control and a duration field in step.
#include "book_handlers.h"

#include "app_data.h"
#include "edge_tabs.h"
#include "render/settings.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

// Routes the date tool bar's notices to go-to-date and insert-date events on the book window, and
// copies a changed value between the controls of an entry dialog. The dialog names the control
// that changed; a null one means first set-up, which ends in the same pass as a changed span. A
// date that a control refuses ends the operation at once, and controls set before it keep their
// new values. A busy flag shared by all dialogs stops the three-control sync from re-entering
// itself, while the two-control sync relies on comparing days before it sets anything.
const UINT kGoToCommand = 2015;
const int kTrackerFont = 61;

// Compares the calendar day only: 09:00 and 17:30 on one day count as the same, so the callers
// leave the other control alone.
bool SameDate(const TesDateTime& a, const TesDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

void ClearTime(TesDateTime* d) { d->hour = d->minute = d->second = 0; }

// A control message that hands over or fills a date; false when the control answers -1.
bool Ask(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(control, message, wParam, lParam) != UTIL_CTL_FAIL;
}
bool GetDate(HWND control, UINT message, TesDateTime* out) { return Ask(control, message, 0, (LPARAM)out); }
// The address of this call's own copy is enough, because SendMessageA returns only after the
// control has handled the message.
bool SetDate(HWND control, UINT message, TesDateTime d) { return Ask(control, message, 0, (LPARAM)&d); }

// Goes to a date at midnight in whatever section shows it.
int GoToDate(HWND window, TesDateTime date) {
    ClearTime(&date);
    EdgeTabGoToDate request{nullptr, date, 0};
    return PumpRaiseEventEvent(window, PUMP_MSG_GO_TO_DATE, 1, (LPARAM)&request, nullptr, nullptr) ? PUMP_HANDLED
                                                                                                    : PUMP_FAIL;
}

int InsertDate(HWND window, int style) {
    // Raised first, as if the menu were about to open, so handlers that bring menu state up to
    // date have run before the insert is asked for. Its outcome does not stop the insert.
    PumpRaiseEventEvent(window, WM_INITMENU, (WPARAM)GetMenu(window), 0, nullptr, nullptr);
    return PumpRaiseEventEvent(window, PUMP_MSG_INSERT_DATE, (WPARAM)style, 0, nullptr, nullptr) ? PUMP_HANDLED
                                                                                                 : PUMP_FAIL;
}

// The days a time span control may show: from the date to two days later.
bool SetShownDays(HWND tracker, TesDateTime day) {
    day.hour = day.minute = 0;
    if (!SetDate(tracker, UTIL_TRACK_FIRST_DAY, day)) return false;
    // Goes through UtilAddDays so that month ends carry: 30 April gives 30 April to 2 May, three
    // days in all.
    UtilAddDays(&day, 2);
    return SetDate(tracker, UTIL_TRACK_LAST_DAY, day);
}

// The high word holds hours and the low word minutes: 0x0002001E is 2 * 60 + 30 = 150.
int Minutes(LRESULT packed) { return (int)(HIWORD(packed) * 60 + LOWORD(packed)); }

// Tells two special values from real dates: year 1 with bytes 2 to 7 all 1, or year 2 with those
// bytes all 2. It reads raw bytes, so it depends on the order and size of the fields in
// TesDateTime.
bool IsMarker(const TesDateTime& d) {
    const uint8_t* b = (const uint8_t*)&d;
    bool ones = d.year == 1, twos = d.year == 2;
    for (int i = 2; i < 8; ++i) {
        ones = ones && b[i] == 1;
        twos = twos && b[i] == 2;
    }
    return ones || twos;
}

// Step 4: the span changed (or was just set up): the duration field, the date control and
// the largest duration the field offers follow it.
bool SpanChanged(HWND dialog, HWND tracker, HWND dateControl, HWND durationField) {
    LRESULT packed = SendMessageA(tracker, UTIL_TRACK_GET_DURATION, 0, 0);
    if (packed == UTIL_CTL_FAIL) return false;
    int v = Minutes(packed);
    SetDlgItemInt(dialog, GetDlgCtrlID(durationField), (UINT)v, FALSE);
    TesDateTime s, d;
    if (!GetDate(tracker, UTIL_TRACK_GET_START, &s) || !GetDate(dateControl, UTIL_DATE_GET, &d)) return false;
    // The date control is set only when the day differs, which spares its parent a refresh each
    // time just the hours of the span change.
    if (!SameDate(s, d)) {
        if (!SetDate(dateControl, UTIL_DATE_SET, s)) return false;
        if (!Ask(GetParent(dateControl), UTIL_FIELD_REFRESH, 0, 0)) return false;
    }
    int m = 0;
    // SetUp gives the tracker this style when it is called without a range; it decides how the
    // largest duration is worked out below.
    if (GetWindowLongA(tracker, GWL_STYLE) & UTIL_TRACK_SAME_DAY) {
        int step = (int)(SendMessageA(tracker, UTIL_TRACK_GET_STEP, 0, 0) & 0xff);
        TesDateTime x;
        if (!GetDate(tracker, UTIL_TRACK_GET_END, &x) || !GetDate(tracker, UTIL_TRACK_GET_START, &s)) return false;
        if (UtilCompareDates(&x, &s) != 0) {
            // The span ran past its day: it ends at the last step of the start's day.
            x = s;
            x.hour = 23;
            // A step of 15 puts the end at 23:45, a step of 30 at 23:30. The result is a valid
            // minute for steps from 1 to 60.
            x.minute = (uint8_t)(60 - step);
            x.second = 0;
            if (!SetDate(tracker, UTIL_TRACK_SET_END, x)) return false;
            // Cutting the end back changed the span, so the duration is read again. It is now both
            // the current and the largest value, as the end already stands at the day's last step.
            packed = SendMessageA(tracker, UTIL_TRACK_GET_DURATION, 0, 0);
            if (packed == UTIL_CTL_FAIL) return false;
            v = m = Minutes(packed);
        } else {
            s = x;
            s.hour = 23;
            s.minute = (uint8_t)(60 - step);
            s.second = 0;
            int days = 0, hours = 0, minutes = 0;
            UtilDateTimeDifference(&x, &s, &days, &hours, &minutes, nullptr);
            // Room left after the end plus the present length. With step 15 and a span from 9:00
            // to 10:00, 13:45 remains: 825 + 60 = 885 minutes, which is 9:00 to 23:45.
            m = hours * 60 + minutes + v;
        }
    } else {
        TesDateTime latest;
        if (!GetDate(tracker, UTIL_TRACK_GET_START, &s) || !GetDate(tracker, UTIL_TRACK_LATEST_END, &latest))
            return false;
        // A marker is no real moment to measure to, so the limit becomes one full day.
        if (IsMarker(latest)) {
            m = 1440;
        } else {
            int days = 0, hours = 0, minutes = 0;
            UtilDateTimeDifference(&s, &latest, &days, &hours, &minutes, nullptr);
            // Summed in 64 bits so that a distant latest end cannot overflow before the cap: 1 day
            // 2 hours is 1560 and becomes 1440, while 5 hours 30 stays 330.
            long long all = days * 1440LL + hours * 60 + minutes;
            m = all > 1440 ? 1440 : (int)all;
        }
    }
    UtilNumFieldRange range = {0, m, v, 0};
    return Ask(durationField, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range);
}

// Step 3: the date control changed: the span moves to its day.
bool DateChanged(HWND tracker, HWND dateControl, BOOL withRange) {
    TesDateTime d, s, e;
    if (!GetDate(dateControl, UTIL_DATE_GET, &d) || !GetDate(tracker, UTIL_TRACK_GET_START, &s)) return false;
    if (!SameDate(s, d)) {
        // Only the day is replaced and the time of day stays: a start at 14:30 on 3 May becomes
        // 14:30 on 10 May.
        s.year = d.year, s.month = d.month, s.day = d.day;
        if (!SetDate(tracker, UTIL_TRACK_MOVE_START, s)) return false;
    }
    // The day on view is checked apart from the start, since the tracker may be showing another
    // day even when the span already begins on the right one.
    if (!GetDate(tracker, UTIL_TRACK_GET_SHOWN, &e)) return false;
    if (!SameDate(e, d)) {
        e.year = d.year, e.month = d.month, e.day = d.day;
        if (!SetDate(tracker, UTIL_TRACK_SET_SHOWN, e)) return false;
    }
    return !withRange || SetShownDays(tracker, d);
}

bool SetUp(HWND dialog, HWND tracker, HWND dateControl, BOOL withRange) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    // The font comes from the owning book window; without an owner that has book data the tracker
    // keeps the font it has.
    if (owner && AppGetData(owner))
        SendMessageA(tracker, WM_SETFONT, (WPARAM)BookGetStockObject(owner, kTrackerFont, 0), TRUE);
    if (withRange) {
        TesDateTime d;
        if (!GetDate(dateControl, UTIL_DATE_GET, &d)) return false;
        if (!SetShownDays(tracker, d)) return false;
    } else {
        // Or-ed into the present style so the tracker's other style bits survive.
        SetWindowLongA(tracker, GWL_STYLE, GetWindowLongA(tracker, GWL_STYLE) | UTIL_TRACK_SAME_DAY);
    }
    SendMessageA(GetParent(tracker), UTIL_FIELD_RESERVE, (WPARAM)AppGetSystemValue(18), 0);
    return true;
}

// Guards against re-entry on one thread, through messages sent while a sync is running; it is not
// a lock between threads.
bool g_syncBusy = false;

}  // namespace

int BookDateTrackerNotify(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    switch (HIWORD(msg->wParam)) {
    case UTIL_DTRACK_PICKED: {
        AppData* data = AppGetData(window);
        TesDateTime date;
        if (!data || !data->DateTrackerWindow || !GetDate(data->DateTrackerWindow, UTIL_DATE_GET, &date)) {
            UtilRaiseError(1, "The date tool bar gave no date.");
            return PUMP_FAIL;
        }
        return GoToDate(window, date);
    }
    case UTIL_DTRACK_GOTO: {
        // Asked before the command runs, so the answer tells whether the command was registered at
        // that point, not whether it succeeded.
        bool registered = PumpIsCommandRegistered(window, kGoToCommand) != 0;
        SendMessageA(window, WM_COMMAND, kGoToCommand, 0);
        msg->result = registered ? 1 : 0;
        return PUMP_HANDLED;
    }
    case UTIL_DTRACK_TODAY: {
        TesDateTime now;
        if (!UtilGetNow(&now)) return PUMP_FAIL;
        return GoToDate(window, now);
    }
    case UTIL_DTRACK_INSERT: return InsertDate(window, 2);
    case UTIL_DTRACK_INSERT_LONG: return InsertDate(window, 34);
    }
    // A notification code not listed above counts as handled, with result 1.
    msg->result = 1;
    return PUMP_HANDLED;
}

// The handle in changed picks the direction of copying. One that matches no control changes
// nothing and returns 1, as does a nested call; 0 means that a control refused a step.
int BookSyncDateTracker(HWND dialog, HWND tracker, HWND dateControl, HWND durationField, HWND changed,
                        BOOL withRange) {
    // The controls notify while we set them; those notices must not come back in here.
    if (g_syncBusy) return 1;
    g_syncBusy = true;
    bool ok = true;
    try {
        if (!changed) {
            // SetUp must come first: SpanChanged reads the same-day style that it may set.
            ok = SetUp(dialog, tracker, dateControl, withRange) && SpanChanged(dialog, tracker, dateControl, durationField);
        } else if (changed == durationField) {
            // An empty or non-numeric field reads as 0, so it sets a duration of 0 rather than
            // failing.
            UINT minutes = GetDlgItemInt(dialog, GetDlgCtrlID(durationField), nullptr, FALSE);
            ok = Ask(tracker, UTIL_TRACK_SET_DURATION, 0, (LPARAM)minutes);
        } else if (changed == dateControl) {
            ok = DateChanged(tracker, dateControl, withRange);
        } else if (changed == tracker) {
            ok = SpanChanged(dialog, tracker, dateControl, durationField);
        }
    } catch (...) {
        // Without this reset a raised error would leave the flag set, and each later sync would
        // return 1 without doing anything.
        g_syncBusy = false;
        throw;
    }
    g_syncBusy = false;
    return ok ? 1 : 0;
}

int BookSyncDatePair(HWND dialog, HWND rangeControl, HWND dateControl, HWND changed) {
    (void)dialog;
    TesDateTime s, d, e;
    if (changed == rangeControl) {
        if (!GetDate(rangeControl, UTIL_TIME_GET, &s) || !GetDate(dateControl, UTIL_DATE_GET, &d)) return 0;
        // The comparison also ends an echo: if setting the other control leads back here, the days
        // already match and nothing more is set.
        if (!SameDate(s, d)) {
            if (!SetDate(dateControl, UTIL_DATE_SET, s)) return 0;
            if (!Ask(GetParent(dateControl), UTIL_FIELD_REFRESH, 0, 0)) return 0;
        }
        return 1;
    }
    if (changed == dateControl) {
        if (!GetDate(dateControl, UTIL_DATE_GET, &d) || !GetDate(rangeControl, UTIL_TIME_GET, &s)) return 0;
        if (!SameDate(s, d)) {
            // The range keeps its time of day and only its date follows the date control.
            s.year = d.year, s.month = d.month, s.day = d.day;
            if (!SetDate(rangeControl, UTIL_TIME_SET, s)) return 0;
        }
        if (!GetDate(rangeControl, UTIL_TIME_GET_SHOWN, &e)) return 0;
        if (!SameDate(e, d)) {
            e.year = d.year, e.month = d.month, e.day = d.day;
            if (!SetDate(rangeControl, UTIL_TIME_SET_SHOWN, e)) return 0;
        }
        return 1;
    }
    return 1;
}
