// The time span control on a real window: start, end, duration and first time shown by
// their messages, moving the start keeps the span and notifies, the latest end is unbounded
// until a last day is set, busy blocks are numbered from 1, and the user's clicks and keys
// move the span (within the start's day when the style asks) and notify 200.
#include <gtest/gtest.h>

#include "control_host.h"
#include "pixels.h"

namespace {

const int kTimeTrackerId = 51;

TesDateTime Get(HWND t, UINT msg) {
    TesDateTime d = {};
    EXPECT_EQ(SendMessageA(t, msg, 0, (LPARAM)&d), 0) << msg;
    return d;
}

void Set(HWND t, UINT msg, TesDateTime d) { ASSERT_EQ(SendMessageA(t, msg, 0, (LPARAM)&d), 0) << msg; }

int Duration(HWND t) {
    LRESULT packed = SendMessageA(t, UTIL_TRACK_GET_DURATION, 0, 0);
    return HIWORD(packed) * 60 + LOWORD(packed);
}

TEST(TimeTracker, StartEndAndDurationByMessage) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_TIME_TRACKER, kTimeTrackerId, WS_BORDER, 10, 10, 480, 60);
    Set(t, UTIL_TRACK_SET_START, TesDate(2026, 3, 2, 9, 0));
    Set(t, UTIL_TRACK_SET_END, TesDate(2026, 3, 2, 10, 30));
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_GET_DURATION, 0, 0), (LRESULT)(1 << 16 | 30)) << "hours high, minutes low";

    struct Row {
        LPARAM sent;
        int minutes;
        const char* end;
    };
    const Row rows[] = {
        {90, 90, "2026-03-02 10:30:00.00"},
        {MAKELPARAM(15, 2), 135, "2026-03-02 11:15:00.00"},  // packed hours:minutes
        {1440, 1440, "2026-03-03 09:00:00.00"},
        {0, 0, "2026-03-02 09:00:00.00"},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(SendMessageA(t, UTIL_TRACK_SET_DURATION, 0, r.sent), 0);
        EXPECT_EQ(Duration(t), r.minutes) << r.sent;
        EXPECT_EQ(TesDateText(Get(t, UTIL_TRACK_GET_END)), r.end) << r.sent;
    }
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_SET_END, 0, 0), UTIL_CTL_FAIL);
    TesDateTime early = TesDate(2026, 3, 2, 8, 0);
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_SET_END, 0, (LPARAM)&early), UTIL_CTL_FAIL) << "an end before the start";
    TesDateTime none;
    UtilClearDateTime(&none);
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_SET_START, 0, (LPARAM)&none), UTIL_CTL_FAIL);
    EXPECT_EQ(SendMessageA(t, 1045, 0, 0), UTIL_CTL_FAIL) << "a message it does not know";

    // The first time shown is its own value.
    Set(t, UTIL_TRACK_SET_SHOWN, TesDate(2026, 3, 2, 7, 0));
    EXPECT_EQ(TesDateText(Get(t, UTIL_TRACK_GET_SHOWN)), "2026-03-02 07:00:00.00");
    EXPECT_EQ(TesDateText(Get(t, UTIL_TRACK_GET_START)), "2026-03-02 09:00:00.00");
    // The step in the low byte.
    ASSERT_EQ(SendMessageA(t, UTIL_TRACK_SET_STEP, 30, 0), 0);
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_GET_STEP, 0, 0) & 0xff, 30);
}

TEST(TimeTracker, MovingTheStartKeepsTheSpanAndNotifies) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_TIME_TRACKER, kTimeTrackerId, WS_BORDER, 10, 10, 480, 60);
    Set(t, UTIL_TRACK_SET_START, TesDate(2026, 3, 2, 9, 0));
    ASSERT_EQ(SendMessageA(t, UTIL_TRACK_SET_DURATION, 0, 45), 0);
    host.Clear();
    Set(t, UTIL_TRACK_MOVE_START, TesDate(2026, 3, 5, 23, 30));
    EXPECT_EQ(TesDateText(Get(t, UTIL_TRACK_GET_END)), "2026-03-06 00:15:00.00");
    EXPECT_EQ(host.Notices(), std::vector<TesNotice>({{kTimeTrackerId, UTIL_NOTIFY_CHANGED}}));
    // Setting the start by 1031 keeps the end where it is and says nothing.
    host.Clear();
    Set(t, UTIL_TRACK_SET_START, TesDate(2026, 3, 5, 23, 0));
    EXPECT_EQ(Duration(t), 75);
    EXPECT_TRUE(host.Notices().empty());
}

TEST(TimeTracker, LatestEndIsUnboundedUntilALastDayIsSet) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_TIME_TRACKER, kTimeTrackerId, WS_BORDER, 10, 10, 480, 60);
    TesDateTime none;
    UtilClearDateTime(&none);
    EXPECT_EQ(TesDateText(Get(t, UTIL_TRACK_LATEST_END)), TesDateText(none));
    Set(t, UTIL_TRACK_FIRST_DAY, TesDate(2026, 3, 2, 10, 0));
    Set(t, UTIL_TRACK_LAST_DAY, TesDate(2026, 3, 4, 10, 0));
    EXPECT_EQ(TesDateText(Get(t, UTIL_TRACK_LATEST_END)), "2026-03-05 00:00:00.00") << "the end of the last day";
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_LATEST_END, 0, 0), UTIL_CTL_FAIL);
}

TEST(TimeTracker, BusyBlocksAreNumberedFromOne) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_TIME_TRACKER, kTimeTrackerId, WS_BORDER, 10, 10, 480, 60);
    UtilBusyBlock block = {TesDate(2026, 3, 2, 10, 0), 60};
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_ADD_BUSY, 1, (LPARAM)&block), 0);
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_ADD_BUSY, 3, (LPARAM)&block), 0);
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_ADD_BUSY, 0, (LPARAM)&block), UTIL_CTL_FAIL);
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_ADD_BUSY, 2, 0), UTIL_CTL_FAIL);
    block.minutes = -5;
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_ADD_BUSY, 2, (LPARAM)&block), UTIL_CTL_FAIL);
    EXPECT_EQ(SendMessageA(t, UTIL_TRACK_CLEAR_BUSY, 0, 0), 0);
}

// The ruler spans the client width minus a 2-pixel margin on each side.
int ColumnOf(HWND t, int minutesFromShown, int hours) {
    RECT r;
    GetClientRect(t, &r);
    return 2 + (int)((double)minutesFromShown * (r.right - 4) / (hours * 60));
}

TEST(TimeTracker, UserClicksAndKeysMoveTheSpanAndNotify) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_TIME_TRACKER, kTimeTrackerId, WS_BORDER, 10, 10, 482, 60);
    Set(t, UTIL_TRACK_SET_SHOWN, TesDate(2026, 3, 2, 8, 0));
    ASSERT_EQ(SendMessageA(t, UTIL_TRACK_SET_HOURS, 8, 0), 0);
    Set(t, UTIL_TRACK_SET_START, TesDate(2026, 3, 2, 9, 0));
    ASSERT_EQ(SendMessageA(t, UTIL_TRACK_SET_DURATION, 0, 30), 0);
    host.Clear();
    // A click outside the bar puts the start there (snapped to the 15-minute step).
    int x = ColumnOf(t, 4 * 60 + 2, 8);
    SendMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 40));
    SendMessageA(t, WM_LBUTTONUP, 0, MAKELPARAM(x, 40));
    EXPECT_EQ(TesDateText(Get(t, UTIL_TRACK_GET_START)), "2026-03-02 12:00:00.00");
    EXPECT_EQ(Duration(t), 30);
    EXPECT_EQ(host.Count(UTIL_NOTIFY_CHANGED), 1);

    // Right moves the start a step, Shift+Right the end.
    host.Clear();
    SendMessageA(t, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(TesDateText(Get(t, UTIL_TRACK_GET_START)), "2026-03-02 12:15:00.00");
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE old = keys[VK_SHIFT];
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    SendMessageA(t, WM_KEYDOWN, VK_RIGHT, 0);
    keys[VK_SHIFT] = old;
    SetKeyboardState(keys);
    EXPECT_EQ(Duration(t), 45);
    EXPECT_EQ(host.Count(UTIL_NOTIFY_CHANGED), 2);
}

TEST(TimeTracker, SameDayStyleKeepsAUserMoveWithinTheStartsDay) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_TIME_TRACKER, kTimeTrackerId, WS_BORDER | UTIL_TRACK_SAME_DAY, 10, 10, 480, 60);
    Set(t, UTIL_TRACK_SET_START, TesDate(2026, 3, 2, 23, 0));
    ASSERT_EQ(SendMessageA(t, UTIL_TRACK_SET_DURATION, 0, 45), 0);
    SendMessageA(t, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(TesDateText(Get(t, UTIL_TRACK_GET_END)), "2026-03-03 00:00:00.00") << "the day's end at the latest";
    EXPECT_EQ(Duration(t), 45);
}

}  // namespace

namespace {

// What the control painted on the screen, copied into a canvas.
void Snapshot(HWND window, TesCanvas& canvas) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
}

TEST(TimeTracker, PaintsTheSpanAsABarAndBusyBlocksHatched) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_TIME_TRACKER, kTimeTrackerId, 0, 10, 10, 484, 60);
    Set(t, UTIL_TRACK_SET_SHOWN, TesDate(2026, 3, 2, 8, 0));
    ASSERT_EQ(SendMessageA(t, UTIL_TRACK_SET_HOURS, 8, 0), 0);
    Set(t, UTIL_TRACK_SET_START, TesDate(2026, 3, 2, 9, 0));
    ASSERT_EQ(SendMessageA(t, UTIL_TRACK_SET_DURATION, 0, 60), 0);
    UtilBusyBlock busy = {TesDate(2026, 3, 2, 13, 0), 120};
    ASSERT_EQ(SendMessageA(t, UTIL_TRACK_ADD_BUSY, 1, (LPARAM)&busy), 0);
    RECT client;
    GetClientRect(t, &client);
    TesCanvas canvas(client.right, client.bottom);
    Snapshot(t, canvas);
    COLORREF bar = GetSysColor(COLOR_HIGHLIGHT), hatch = GetSysColor(COLOR_GRAYTEXT);
    int mid = client.bottom / 2;
    // 480 pixels for 8 hours: a minute is one pixel from x = 2.
    RECT span = {2 + 62, mid + 2, 2 + 118, client.bottom - 4};
    RECT before = {2 + 10, mid + 2, 2 + 50, client.bottom - 4};
    RECT blocked = {2 + 300, mid + 2, 2 + 420, client.bottom - 4};
    int area = (span.right - span.left) * (span.bottom - span.top);
    EXPECT_EQ(canvas.CountColour(bar, span), area) << "the bar fills 9:00 to 10:00";
    EXPECT_EQ(canvas.CountColour(bar, before), 0);
    EXPECT_GT(canvas.CountColour(hatch, blocked), 20) << "the busy block is hatched";
    EXPECT_EQ(canvas.CountColour(hatch, before), 0);

    SendMessageA(t, UTIL_TRACK_CLEAR_BUSY, 0, 0);
    Snapshot(t, canvas);
    EXPECT_EQ(canvas.CountColour(hatch, blocked), 0) << "cleared";
}

}  // namespace

namespace {

// A narrow tracker showing many hours at a minute's step, as the call dialog's is: the ruler
// above the bar thins its ticks and labels instead of running into a solid band of ink.
TEST(TimeTracker, ANarrowRulerOfManyHoursStaysReadable) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_TIME_TRACKER, kTimeTrackerId, 0, 10, 10, 130, 22);
    Set(t, UTIL_TRACK_SET_SHOWN, TesDate(2026, 3, 2, 8, 0));
    ASSERT_EQ(SendMessageA(t, UTIL_TRACK_SET_STEP, 1, 0), 0);
    ASSERT_EQ(SendMessageA(t, UTIL_TRACK_SET_HOURS, 10, 0), 0);
    ASSERT_EQ(SendMessageA(t, UTIL_TRACK_SET_DIVISION, 5, 0), 0);
    Set(t, UTIL_TRACK_SET_START, TesDate(2026, 3, 2, 9, 0));
    RECT client;
    GetClientRect(t, &client);
    TesCanvas canvas(client.right, client.bottom);
    Snapshot(t, canvas);
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT), paper = GetSysColor(COLOR_WINDOW);
    RECT ruler = {0, 0, client.right, client.bottom / 2};
    int area = (ruler.right - ruler.left) * (ruler.bottom - ruler.top);
    EXPECT_LT(canvas.CountColour(ink, ruler), area / 3) << "ticks and labels leave the ruler mostly clear";
    EXPECT_GT(canvas.CountColour(paper, ruler), area / 2);
    EXPECT_GT(canvas.CountColour(ink, ruler), 10) << "the ruler is still drawn";
}

}  // namespace
