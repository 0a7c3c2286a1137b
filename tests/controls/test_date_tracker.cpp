// The date tool bar on a real window: it sizes itself to its font, a click on a day picks
// that day (200) and 1027 gives it, Today and Go To are told (700, 600), the arrows turn
// the month without a notice, 1026 shows a date, and the colours of 1028 are what it paints.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "control_host.h"
#include "pixels.h"

namespace {

const int kDateTrackerId = 39012;

// Asks the control where the part is, so clicks follow the layout whatever the font. A part that
// isn't found fails the test, and the zeroed rectangle gives the point (0, 0).
POINT Centre(HWND t, int zone, int index) {
    RECT r = {};
    EXPECT_TRUE(UtilDateTrackerPartRect(t, zone, index, &r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The messages are sent, not posted, so the control has handled both before this returns and the
// caller can check the result at once.
void Click(HWND t, POINT p) {
    SendMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(t, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

TesDateTime Shown(HWND t) {
    TesDateTime d = {};
    EXPECT_EQ(SendMessageA(t, UTIL_DATE_GET, 0, (LPARAM)&d), 0);
    return d;
}

// The cell index of a day of the month shown (first day of the week from the settings).
int CellOf(const TesDateTime& day) {
    // Cells count from 0, left to right, seven to a row. If the 1st stands in column 2, the 30th
    // is cell 2 + 30 - 1 = 31, which is row 4, column 3.
    TesDateTime first = day;
    first.day = 1;
    int weekday = 0;
    UtilGetDayOfWeek(&first, &weekday, 0);
    return UtilDayColumn(weekday, UtilGetFirstDayOfWeek()) + day.day - 1;
}

TEST(DateTracker, SizesItselfToItsFont) {
    TesControlHost host;
    // Width and height are passed as 0, so whatever size is measured next was chosen by the
    // control.
    HWND t = host.Make(UTIL_CLASS_DATE_TRACKER, kDateTrackerId, 0, 10, 10, 0, 0);
    RECT small, big;
    GetClientRect(t, &small);
    EXPECT_GT(small.right, 50);
    EXPECT_GT(small.bottom, 80);
    RECT last = {};
    ASSERT_TRUE(UtilDateTrackerPartRect(t, UTIL_DTRACK_ZONE_GOTO, 0, &last));
    EXPECT_LE(last.right, small.right);
    EXPECT_LE(last.bottom, small.bottom);
    // A negative height asks for characters 24 pixels high, not counting the internal leading.
    HFONT font = CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SendMessageA(t, WM_SETFONT, (WPARAM)font, TRUE);
    GetClientRect(t, &big);
    EXPECT_GT(big.right, small.right);
    EXPECT_GT(big.bottom, small.bottom);
    // WM_SETFONT does not hand over ownership of the font, so the control goes first and the font
    // is deleted after it.
    DestroyWindow(t);
    DeleteObject(font);
}

TEST(DateTracker, ClickingADayPicksItAndTheButtonsAreTold) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_DATE_TRACKER, kDateTrackerId, 0, 10, 10, 0, 0);
    TesDateTime start = TesDate(2026, 12, 14);
    ASSERT_EQ(SendMessageA(t, UTIL_DATE_SET, 0, (LPARAM)&start), 0);
    EXPECT_EQ(TesDateText(Shown(t)), TesDateText(start));
    host.Clear();
    Click(t, Centre(t, UTIL_DTRACK_ZONE_DAY, CellOf(TesDate(2026, 12, 30))));
    // Comparing the whole list also proves that the click sent no second notice.
    EXPECT_EQ(host.Notices(), std::vector<TesNotice>({{kDateTrackerId, UTIL_DTRACK_PICKED}}));
    EXPECT_EQ(TesDateText(Shown(t)), TesDateText(TesDate(2026, 12, 30)));

    // The arrows turn the month and tell nobody; a day of the next month is then picked.
    host.Clear();
    // Goes from December 2026 to January 2027, so the year has to turn with the month.
    Click(t, Centre(t, UTIL_DTRACK_ZONE_NEXT, 0));
    EXPECT_TRUE(host.Notices().empty());
    Click(t, Centre(t, UTIL_DTRACK_ZONE_DAY, CellOf(TesDate(2027, 1, 5))));
    EXPECT_EQ(TesDateText(Shown(t)), TesDateText(TesDate(2027, 1, 5)));
    // Two steps back from January 2027 cross the year's end again and show November 2026.
    Click(t, Centre(t, UTIL_DTRACK_ZONE_PREV, 0));
    Click(t, Centre(t, UTIL_DTRACK_ZONE_PREV, 0));
    Click(t, Centre(t, UTIL_DTRACK_ZONE_DAY, CellOf(TesDate(2026, 11, 2))));
    EXPECT_EQ(TesDateText(Shown(t)), TesDateText(TesDate(2026, 11, 2)));

    host.Clear();
    Click(t, Centre(t, UTIL_DTRACK_ZONE_TODAY, 0));
    Click(t, Centre(t, UTIL_DTRACK_ZONE_GOTO, 0));
    EXPECT_EQ(host.Notices(),
              std::vector<TesNotice>({{kDateTrackerId, UTIL_DTRACK_TODAY}, {kDateTrackerId, UTIL_DTRACK_GOTO}}));

    RECT r;
    // Six weeks of seven days are cells 0 to 41, so 42 is the first index out of range.
    EXPECT_FALSE(UtilDateTrackerPartRect(t, UTIL_DTRACK_ZONE_DAY, 42, &r));
    EXPECT_FALSE(UtilDateTrackerPartRect(host.Hwnd(), UTIL_DTRACK_ZONE_DAY, 0, &r)) << "not a date tool bar";
    TesDateTime none;
    UtilClearDateTime(&none);
    EXPECT_EQ(SendMessageA(t, UTIL_DATE_SET, 0, (LPARAM)&none), UTIL_CTL_FAIL);
}

TEST(DateTracker, EveryDayStandsUnderItsWeekdaysHeadingAndTodayPicksToday) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_DATE_TRACKER, kDateTrackerId, 0, 10, 10, 0, 0);
    const int firstDay = UtilGetFirstDayOfWeek();
    // Months that start on each weekday, one of them a leap February.
    const TesDateTime months[] = {TesDate(2026, 12, 1), TesDate(2026, 2, 1), TesDate(2026, 3, 1), TesDate(2026, 4, 1),
                                  TesDate(2026, 5, 1), TesDate(2026, 6, 1), TesDate(2026, 8, 1), TesDate(2024, 2, 1)};
    for (const TesDateTime& month : months) {
        SCOPED_TRACE(TesDateText(month));
        ASSERT_EQ(SendMessageA(t, UTIL_DATE_SET, 0, (LPARAM)&month), 0);
        // Each cell of the first two weeks picks a day of the weekday its column heads.
        for (int cell = 0; cell < 14; ++cell) {
            // The first cells can belong to the month before. With weeks starting on Sunday, April
            // 2026 begins in column 3, so cells 0 to 2 are 29 to 31 March.
            Click(t, Centre(t, UTIL_DTRACK_ZONE_DAY, cell));
            TesDateTime picked = Shown(t);
            int weekday = -1;
            UtilGetDayOfWeek(&picked, &weekday, 0);
            // Weekdays are numbered 0 to 6 and wrap round: with a first day of 1, cell 6 must give
            // (1 + 6) % 7 = 0.
            EXPECT_EQ(weekday, (firstDay + cell % 7) % 7) << "cell " << cell << " picked " << TesDateText(picked);
            // A day outside the month under test was picked, so the month is set again; the next
            // cell is then clicked in the same grid as the others.
            if (picked.month != month.month) {
                ASSERT_EQ(SendMessageA(t, UTIL_DATE_SET, 0, (LPARAM)&month), 0);
            }
        }
    }
    // After Today the picked day is today's, not the one picked before.
    Click(t, Centre(t, UTIL_DTRACK_ZONE_TODAY, 0));
    TesDateTime now;
    ASSERT_TRUE(UtilGetNow(&now));
    // A picked day carries no time of day, and TesDateText prints the time too, so it is zeroed
    // before comparing.
    now.hour = now.minute = now.second = now.hundredths = 0;
    EXPECT_EQ(TesDateText(Shown(t)), TesDateText(now));
}

TEST(DateTracker, PaintsWithTheColoursItIsGiven) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_DATE_TRACKER, kDateTrackerId, 0, 10, 10, 0, 0);
    TesDateTime day = TesDate(2026, 12, 14);
    SendMessageA(t, UTIL_DATE_SET, 0, (LPARAM)&day);
    // The first colour is the face and the third marks the picked day. A COLORREF keeps red in its
    // low byte, so 0x02FFE0C0 is red C0, green E0, blue FF, with 02 as the palette-relative flag.
    const COLORREF colours[4] = {0x02FFE0C0, RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 150, 0)};
    ASSERT_EQ(SendMessageA(t, UTIL_DTRACK_SET_COLOURS, 0, (LPARAM)colours), 0);
    RECT client;
    GetClientRect(t, &client);
    TesCanvas canvas(client.right, client.bottom, RGB(255, 255, 255));
    // What the window painted on the screen.
    HDC dc = GetDC(t);
    // RDW_UPDATENOW makes the window paint before the call returns, so the copy that follows holds
    // the new colours.
    RedrawWindow(t, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    BitBlt(canvas.Dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(t, dc);
    EXPECT_EQ(canvas.Pixel(1, 1), RGB(0xC0, 0xE0, 0xFF)) << "the face colour, palette-relative";
    RECT picked = {};
    ASSERT_TRUE(UtilDateTrackerPartRect(t, UTIL_DTRACK_ZONE_DAY, CellOf(day), &picked));
    // Asks for more than two pixel rows' worth of the colour: a cell 20 pixels wide needs over 40
    // such pixels.
    EXPECT_GT(canvas.CountColour(RGB(200, 0, 0), picked), (picked.right - picked.left) * 2)
        << "the picked day stands on the selection colour";
}

// What the window painted on the screen.
void ReadBack(HWND t, TesCanvas& canvas) {
    // The canvas sets how much is copied, so the caller makes it as large as the client area.
    HDC dc = GetDC(t);
    RedrawWindow(t, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(t, dc);
}

// The weights add up to 1000, so the result runs from 0 for black to 255000 for white and needs no
// fractions. RGB(0, 0, 96) gives 96 * 114 = 10944.
int Lightness(COLORREF c) { return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114; }

TEST(DateTracker, DayNumbersStandOutFromTheFaceWhateverHeadingColoursTheBookGives) {
    // The book sends its control colour and its day, today and month heading colours.
    const struct {
        const char* book;
        COLORREF colours[4];
        // The expected text colour follows the face, not the headings: black on the light faces,
        // white on the dark one.
        COLORREF numbers;
    } rows[] = {
        { "a new book's colours", { 0x02ceefff, 0x02e1e1e1, 0x020f009f, 0x02b2b2b2 }, RGB(0, 0, 0) },
        { "a dark control colour", { RGB(0, 0, 96), RGB(40, 40, 40), RGB(255, 255, 0), RGB(200, 200, 200) },
          RGB(255, 255, 255) },
        { "no book: the defaults", { RGB(192, 192, 192), RGB(0, 0, 0), RGB(255, 0, 0), RGB(128, 128, 128) },
          RGB(0, 0, 0) },
    };
    TesDateTime now;
    UtilGetNow(&now);
    const TesDateTime picked = TesDate(2026, 11, 14);
    // The day examined must be neither the picked 14th nor today, since those may be drawn in
    // other colours. The 20th serves unless it is today, and then the 21st does.
    const TesDateTime plain = TesDate(2026, 11, now.year == 2026 && now.month == 11 && now.day == 20 ? 21 : 20);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.book);
        TesControlHost host;
        HWND t = host.Make(UTIL_CLASS_DATE_TRACKER, kDateTrackerId, 0, 10, 10, 0, 0);
        SendMessageA(t, UTIL_DATE_SET, 0, (LPARAM)&picked);
        ASSERT_EQ(SendMessageA(t, UTIL_DTRACK_SET_COLOURS, 0, (LPARAM)row.colours), 0);
        RECT client;
        GetClientRect(t, &client);
        // The canvas starts in a colour that no row uses, so pixels that were not copied can't
        // pass for the face or a number.
        TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
        ReadBack(t, canvas);
        // Pixels read back have no palette-relative flag, so it is masked off before comparing.
        const COLORREF face = row.colours[0] & 0x00FFFFFF;
        RECT cell = {};
        ASSERT_TRUE(UtilDateTrackerPartRect(t, UTIL_DTRACK_ZONE_DAY, CellOf(plain), &cell));
        EXPECT_GT(canvas.CountColour(face, cell), 0) << "the day stands on the face";
        EXPECT_GE(canvas.CountColour(row.numbers, cell), 4) << "the day number is drawn in its text colour";
        // The pixel that differs most from the face is the number's colour, far from the face.
        COLORREF most = face;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                if (abs(Lightness(canvas.Pixel(x, y)) - Lightness(face)) > abs(Lightness(most) - Lightness(face)))
                    most = canvas.Pixel(x, y);
        // Smoothed edges of a digit lie between face and text colour, so the pixel farthest from
        // the face is the pure text colour.
        EXPECT_EQ(most, row.numbers);
        // The least contrast asked for is 100 of 255 grey levels. Black on the default face of 192
        // has 192.
        EXPECT_GE(abs(Lightness(most) - Lightness(face)), 100 * 1000) << "clear contrast with the face";
        // In the defaults row the day heading is black like the numbers, so its absence could not
        // be told and the check is left out.
        if ((row.colours[1] & 0x00FFFFFF) != row.numbers) {
            EXPECT_EQ(canvas.CountColour(row.colours[1] & 0x00FFFFFF, cell), 0) << "the day heading is no text colour";
        }
        DestroyWindow(t);
    }
}

}  // namespace

namespace {

int g_menuPicks = 0;  // Down presses before Enter in the next popup menu

// "#32768" is the system's class for menu windows. Returning TRUE goes on through all top-level
// windows, so the last visible match is kept, and the handle stays null when there is none.
BOOL CALLBACK FindMenu(HWND w, LPARAM out) {
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (IsWindowVisible(w) && !lstrcmpA(cls, "#32768")) *(HWND*)out = w;
    return TRUE;
}

// Picks an item of the popup menu once it is up.
void CALLBACK PickFromMenu(HWND, UINT, UINT_PTR id, DWORD) {
    // Runs from the menu's own message loop, which dispatches the timer. If the menu isn't up yet,
    // the timer is left running and tries again 50 ms later.
    HWND menu = nullptr;
    EnumWindows(FindMenu, (LPARAM)&menu);
    if (!menu) return;
    // Stopped before the keys are posted, so that a second tick can't post them twice.
    KillTimer(nullptr, id);
    // The first Down highlights the first item, so one press and Enter choose item one, and two
    // presses item two.
    for (int i = 0; i < g_menuPicks; ++i) PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
}

TEST(DateTracker, ARightClickOnADayOffersInsertingItShortOrLong) {
    TesControlHost host;
    HWND t = host.Make(UTIL_CLASS_DATE_TRACKER, kDateTrackerId, 0, 10, 10, 0, 0);
    TesDateTime start = TesDate(2026, 12, 14);
    SendMessageA(t, UTIL_DATE_SET, 0, (LPARAM)&start);
    struct Row {
        int downs;
        int code;
    };
    const Row rows[] = {{1, UTIL_DTRACK_INSERT}, {2, UTIL_DTRACK_INSERT_LONG}};
    for (const Row& r : rows) {
        host.Clear();
        g_menuPicks = r.downs;
        // The timer has to be set before the right click, because that SendMessageA doesn't return
        // while the menu is open. With no window given, the system makes up the timer's id and
        // passes it to PickFromMenu.
        SetTimer(nullptr, 0, 50, PickFromMenu);
        POINT p = Centre(t, UTIL_DTRACK_ZONE_DAY, CellOf(TesDate(2026, 12, 2)));
        SendMessageA(t, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        EXPECT_EQ(host.Notices(), std::vector<TesNotice>({{kDateTrackerId, r.code}})) << r.downs;
        // The right click alone must move the date: on the first round the 14th was set, and no
        // left click follows.
        EXPECT_EQ(TesDateText(Shown(t)), TesDateText(TesDate(2026, 12, 2))) << "the day clicked is the date";
    }
}

}  // namespace
