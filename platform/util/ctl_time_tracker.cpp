// The time span control "TimeTracker": a ruler of the hours shown, from the first time
// shown, with a bar from the start to the end of the span and hatched busy blocks. The
// user moves the bar (or sets the start) with the mouse or the arrow keys; every change
// the user makes is notified (200) to the parent.
#include "controls_private.h"

#include <climits>
#include <vector>

namespace {

// Keeps a span as two date-times and converts them to minutes for arithmetic and to pixel columns
// for drawing. Mouse and arrow keys are turned into a new start and length for UserMove, which
// applies the same-day limit, drops calls that change nothing, then stores through SetSpan and
// notifies. Control messages go to Message, whose setters also store through SetSpan but mostly
// stay silent. After creation only SetSpan writes the start and end, so the end never comes before
// the start.
struct Tracker {
    TesDateTime shown;     // first time shown; its date is the day shown
    int hours = 24;        // hours shown
    TesDateTime start;
    TesDateTime end;
    int step = 15;         // minutes per step
    int division = 60;     // minutes per labelled division
    TesDateTime firstDay;  // no-date markers when unbounded
    TesDateTime lastDay;
    std::vector<UtilBusyBlock> busy;
    HFONT font = nullptr;
    enum { DRAG_NONE, DRAG_MOVE, DRAG_END } drag = DRAG_NONE;
    long long grabOffset = 0;  // minutes from the start to the pointer when a move began
    bool dragged = false;
};

const int kMargin = 2;

long long Span(const Tracker* t) { return UtilControlMinutes(t->end) - UtilControlMinutes(t->start); }

// Pixel column of a moment, and the moment under a column, snapped to the step.
double MinuteWidth(HWND window, const Tracker* t) {
    RECT r;
    GetClientRect(window, &r);
    int width = r.right - r.left - 2 * kMargin;
    // Pixels per minute: a client width of 724 leaves 720, and over 24 hours that is 720 / 1440 =
    // 0.5. The fallback of 1.0 keeps MinuteAt from dividing by zero when the window has no width.
    return width > 0 ? (double)width / (t->hours * 60) : 1.0;
}
int ColumnOf(HWND window, const Tracker* t, long long minute) {
    return kMargin + (int)((minute - UtilControlMinutes(t->shown)) * MinuteWidth(window, t));
}
long long MinuteAt(HWND window, const Tracker* t, int x) {
    long long m = UtilControlMinutes(t->shown) + (long long)((x - kMargin) / MinuteWidth(window, t));
    long long origin = UtilControlMinutes(t->shown);
    long long off = m - origin;
    // Rounds to the nearest step, counted from the first time shown. At 0.5 pixels a minute and a
    // step of 15, column 160 is 316 minutes; (316 + 7) / 15 * 15 gives 315, or 5:15 after the
    // first time shown. The step must stay at least 1.
    off = (off + t->step / 2) / t->step * t->step;
    return origin + off;
}

// Repaints but does not notify; callers that need a notification send it themselves. A negative
// length is stored as an empty span.
void SetSpan(HWND window, Tracker* t, long long start, long long minutes) {
    t->start = UtilControlFromMinutes(start);
    t->end = UtilControlFromMinutes(start + (minutes < 0 ? 0 : minutes));
    InvalidateRect(window, nullptr, TRUE);
}

void Paint(HWND window, Tracker* t, HDC dc) {
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, t->font ? (HGDIOBJ)t->font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    int mid = (r.top + r.bottom) / 2;
    // Busy blocks, hatched, under the bar.
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_GRAYTEXT));
    for (const UtilBusyBlock& b : t->busy) {
        long long s = UtilControlMinutes(b.start);
        RECT br = {ColumnOf(window, t, s), mid, ColumnOf(window, t, s + b.minutes), r.bottom - kMargin};
        if (hatch) FillRect(dc, &br, hatch);
    }
    if (hatch) DeleteObject(hatch);
    // The bar of the span.
    RECT bar = {ColumnOf(window, t, UtilControlMinutes(t->start)), mid,
                ColumnOf(window, t, UtilControlMinutes(t->end)), r.bottom - kMargin};
    // An empty span still shows, two pixels wide.
    if (bar.right <= bar.left) bar.right = bar.left + 2;
    FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The ruler: a tick per step, a labelled line per division. A narrow control showing
    // many hours thins them out, so the ruler stays readable instead of running together.
    long long origin = UtilControlMinutes(t->shown);
    double perMinute = MinuteWidth(window, t);
    const double kMinGap = 4.0;
    // At 0.1 pixels a minute a step of 15 is 1.5 pixels wide, so the tick grows to 30 (3 pixels)
    // and then 45 (4.5), where it stops.
    long long tick = t->step > 0 ? t->step : 1;
    while (tick * perMinute < kMinGap && tick < t->hours * 60LL) tick += t->step > 0 ? t->step : 1;
    long long division = t->division > 0 ? t->division : 0;
    static const int kRounder[] = {15, 30, 60, 120, 180, 240, 360, 720, 1440};
    // Only multiples of the current division are taken, so the remaining lines stay on places the
    // finer ruler had. At 0.02 pixels a minute, 60 becomes 120, 180 is passed over, and 240 is
    // wide enough at 4.8 pixels. If none is wide enough, the labelled lines are dropped.
    for (int d : kRounder)
        if (division > 0 && division * perMinute < kMinGap && d > division && d % division == 0) division = d;
    if (division > 0 && division * perMinute < kMinGap) division = 0;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    int labelEnd = INT_MIN, textEnd = INT_MIN;
    for (long long m = 0; m <= t->hours * 60LL; ++m) {
        // Divisions fall on the clock, not on the first time shown.
        long long minute = origin + m;
        bool labelled = division > 0 && minute % division == 0;
        if (!labelled && minute % tick != 0) continue;
        int x = ColumnOf(window, t, minute);
        if (x < textEnd) continue;  // under the label just drawn
        MoveToEx(dc, x, labelled ? r.top + kMargin : mid - 4, nullptr);
        LineTo(dc, x, mid);
        if (!labelled || x + 2 <= labelEnd) continue;
        TesDateTime at = UtilControlFromMinutes(minute);
        char label[8];
        if (at.minute == 0) wsprintfA(label, "%d", at.hour);
        else wsprintfA(label, "%d:%02d", at.hour, at.minute);
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc, label, lstrlenA(label), &size);
        TextOutA(dc, x + 2, r.top + kMargin, label, lstrlenA(label));
        // Two limits guard the label. For a line at column 100 with text 12 wide, textEnd is 115
        // and labelEnd 122: a line at 114 is skipped, one at 118 is drawn without a label, and one
        // at 121 gets its label.
        textEnd = x + 2 + size.cx + 1;
        labelEnd = textEnd + 7;
    }
    // The pen has to be deselected before it is deleted, as GDI does not delete a pen still
    // selected into a device context.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldFont);
}

LRESULT ReadDate(const TesDateTime& from, LPARAM lParam) {
    if (!lParam) return UTIL_CTL_FAIL;
    *(TesDateTime*)lParam = from;
    return 0;
}

const TesDateTime* DateArg(LPARAM lParam) {
    const TesDateTime* d = (const TesDateTime*)lParam;
    return d && UtilIsValidDate(d) ? d : nullptr;
}

LRESULT Message(HWND window, Tracker* t, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case UTIL_TRACK_SET_SHOWN:
        if (!DateArg(lParam)) return UTIL_CTL_FAIL;
        t->shown = *DateArg(lParam);
        t->shown.second = t->shown.hundredths = 0;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case UTIL_TRACK_SET_HOURS:
        // At least one hour, because MinuteWidth divides by the hours shown.
        if ((int)wParam < 1 || (int)wParam > 48) return UTIL_CTL_FAIL;
        t->hours = (int)wParam;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case UTIL_TRACK_GET_SHOWN: return ReadDate(t->shown, lParam);
    case UTIL_TRACK_GET_START: return ReadDate(t->start, lParam);
    case UTIL_TRACK_GET_END: return ReadDate(t->end, lParam);
    case UTIL_TRACK_SET_START: {
        if (!DateArg(lParam)) return UTIL_CTL_FAIL;
        long long s = UtilControlMinutes(*DateArg(lParam)), e = UtilControlMinutes(t->end);
        // The end stays put, unlike UTIL_TRACK_MOVE_START, which keeps the length. For a span from
        // 9:00 to 10:00, a start of 9:30 leaves 30 minutes, and a start of 11:00 leaves an empty
        // span at 11:00.
        SetSpan(window, t, s, e > s ? e - s : 0);
        return 0;
    }
    case UTIL_TRACK_SET_END: {
        if (!DateArg(lParam)) return UTIL_CTL_FAIL;
        long long s = UtilControlMinutes(t->start), e = UtilControlMinutes(*DateArg(lParam));
        if (e < s) return UTIL_CTL_FAIL;
        SetSpan(window, t, s, e - s);
        return 0;
    }
    case UTIL_TRACK_SET_DURATION: {
        // Two forms are read: hours in the high word with minutes in the low word, or plain
        // minutes when the high word is zero. Both 0x1001E and 90 mean an hour and a half.
        long minutes = HIWORD(lParam) ? HIWORD(lParam) * 60L + LOWORD(lParam) : (long)lParam;
        if (minutes < 0) return UTIL_CTL_FAIL;
        SetSpan(window, t, UtilControlMinutes(t->start), minutes);
        return 0;
    }
    case UTIL_TRACK_GET_DURATION: {
        long long span = Span(t);
        // Packed as hours and minutes, so 90 minutes comes back as 0x1001E, not 90.
        // UTIL_TRACK_SET_DURATION accepts this form.
        return (LRESULT)((span / 60) << 16 | (span % 60));
    }
    case UTIL_TRACK_GET_STEP: return t->step & 0xff;
    case UTIL_TRACK_SET_STEP:
        if ((int)wParam < 1 || (int)wParam > 255) return UTIL_CTL_FAIL;
        t->step = (int)wParam;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case UTIL_TRACK_SET_DIVISION:
        if ((int)wParam < 1) return UTIL_CTL_FAIL;
        t->division = (int)wParam;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case UTIL_TRACK_MOVE_START:
        if (!DateArg(lParam)) return UTIL_CTL_FAIL;
        SetSpan(window, t, UtilControlMinutes(*DateArg(lParam)), Span(t));
        UtilControlNotify(window, UTIL_NOTIFY_CHANGED);
        return 0;
    case UTIL_TRACK_ADD_BUSY: {
        const UtilBusyBlock* b = (const UtilBusyBlock*)lParam;
        if ((int)wParam < 1 || !b || !UtilIsValidDate(&b->start) || b->minutes < 0) return UTIL_CTL_FAIL;
        // Blocks are numbered from 1 by wParam. A number already in use is overwritten, and a
        // higher one extends the list with default blocks up to it.
        if (t->busy.size() < wParam) t->busy.resize(wParam);
        t->busy[wParam - 1] = *b;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    case UTIL_TRACK_CLEAR_BUSY:
        t->busy.clear();
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case UTIL_TRACK_FIRST_DAY:
    case UTIL_TRACK_LAST_DAY: {
        if (!DateArg(lParam)) return UTIL_CTL_FAIL;
        TesDateTime day = *DateArg(lParam);
        day.hour = day.minute = day.second = day.hundredths = 0;
        (msg == UTIL_TRACK_FIRST_DAY ? t->firstDay : t->lastDay) = day;
        return 0;
    }
    case UTIL_TRACK_LATEST_END: {
        if (!lParam) return UTIL_CTL_FAIL;
        // With no last day set, the marker itself is handed back, so the caller must test for it.
        TesDateTime latest = t->lastDay;
        // The span may run to the end of the last day that may be shown.
        if (!UtilControlIsMarker(latest)) UtilAddDays(&latest, 1);
        *(TesDateTime*)lParam = latest;
        return 0;
    }
    }
    return UTIL_CTL_FAIL;
}

// A user change: move the start keeping the span, or move the end.
void UserMove(HWND window, Tracker* t, long long start, long long minutes) {
    long long oldStart = UtilControlMinutes(t->start), oldSpan = Span(t);
    if ((GetWindowLongA(window, GWL_STYLE) & UTIL_TRACK_SAME_DAY)) {
        // The span ends on the start's day at the latest.
        TesDateTime s = UtilControlFromMinutes(start);
        // Midnight after the start. A start of 22:00 gives start - 1320 + 1440, two hours later,
        // so a length of 180 minutes is cut to 120.
        long long dayEnd = start - (s.hour * 60 + s.minute) + 24 * 60;
        if (start + minutes > dayEnd) minutes = dayEnd - start;
    }
    // Pointer moves within one step come out as the same span and end here, without a repaint or a
    // notification.
    if (start == oldStart && minutes == oldSpan) return;
    SetSpan(window, t, start, minutes);
    UtilControlNotify(window, UTIL_NOTIFY_CHANGED);
}

}  // namespace

LRESULT CALLBACK UtilTimeTrackerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    Tracker* t = UtilControlState<Tracker>(window);
    if (msg == WM_NCCREATE && !t) {
        t = new Tracker;
        TesDateTime now;
        UtilGetNow(&now);
        now.hour = now.minute = now.second = now.hundredths = 0;
        t->shown = t->start = t->end = now;
        UtilClearDateTime(&t->firstDay);
        UtilClearDateTime(&t->lastDay);
        UtilControlAttach(window, t);
    }
    if (!t) return DefWindowProcA(window, msg, wParam, lParam);
    // Numbers in this range stop at Message, which answers UTIL_CTL_FAIL for the ones it does not
    // know; they do not reach DefWindowProc.
    if (msg >= WM_USER + 1 && msg <= WM_USER + 60) return Message(window, t, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY:
        UtilControlDetach(window);
        delete t;
        break;
    case WM_SETFONT:
        t->font = (HFONT)wParam;
        if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return (LRESULT)t->font;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Paint(window, t, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(window);
        int x = (short)LOWORD(lParam);
        long long at = MinuteAt(window, t, x);
        int endX = ColumnOf(window, t, UtilControlMinutes(t->end));
        long long s = UtilControlMinutes(t->start), e = UtilControlMinutes(t->end);
        // The end is tested first because its grab zone of 3 pixels each side overlaps the bar. On
        // an empty span, a press on the bar therefore stretches it instead of moving it.
        if (x >= endX - 3 && x <= endX + 3) t->drag = Tracker::DRAG_END;
        else if (at >= s && at <= e) {
            t->drag = Tracker::DRAG_MOVE;
            // Keeps the bar from jumping to the pointer: a span starting at 9:00 and grabbed at
            // 9:45 stores 45, so dragging to 11:00 puts the start at 10:15.
            t->grabOffset = at - s;
        } else {
            // A press outside the bar brings the start to the pointer at the same length, and the
            // drag goes on from there.
            UserMove(window, t, at, Span(t));
            t->drag = Tracker::DRAG_MOVE;
            t->grabOffset = 0;
        }
        SetCapture(window);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (t->drag != Tracker::DRAG_NONE && GetCapture() == window) {
            // Under capture the pointer can be left of the window, so the column must be read as
            // signed.
            long long at = MinuteAt(window, t, (short)LOWORD(lParam));
            long long s = UtilControlMinutes(t->start);
            if (t->drag == Tracker::DRAG_END) UserMove(window, t, s, at > s ? at - s : 0);
            else UserMove(window, t, at - t->grabOffset, Span(t));
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED back into
        // this procedure.
        t->drag = Tracker::DRAG_NONE;
        if (msg == WM_LBUTTONUP && GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_KEYDOWN: {
        long long s = UtilControlMinutes(t->start), span = Span(t);
        bool shift = GetKeyState(VK_SHIFT) < 0;
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            int d = wParam == VK_RIGHT ? t->step : -t->step;
            // Shift moves the end and leaves the start: with a step of 15, a span of 60 shrinks to
            // 45, and one of 10 stops at 0.
            if (shift) UserMove(window, t, s, span + d < 0 ? 0 : span + d);
            else UserMove(window, t, s + d, span);
            return 0;
        }
        break;
    }
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}
