// The date tool bar "DateTracker": a month of days under a title with arrows to the
// months before and after, and Today and Go To below. It sizes itself to its font. A click
// on a day picks it (200); Today (700) and Go To (600) are told to the parent; a right
// click on a day offers inserting the date, short (800) or long (900).
#include "controls_private.h"

#include <stdio.h>

namespace {

// Six weeks are needed: a month of 31 days whose 1st stands in the last column takes 6 + 31 = 37
// cells, more than the 35 of five weeks.
const int kColumns = 7, kWeeks = 6;
const int kMargin = 2;
// Command ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed.
const UINT kInsertShort = 1, kInsertLong = 2;

// One per window, made at WM_NCCREATE and deleted at WM_NCDESTROY. The picked date and the month
// shown are separate: the arrows change only the month, so the picked day may be out of view.
struct DateTracker {
    TesDateTime date;  // the date shown as picked
    int year = 0, month = 0;  // the month shown
    // Holds no values until UTIL_DTRACK_SET_COLOURS fills it; read it only when coloured is true.
    COLORREF colours[4];      // face, day names' band, picked day, today's frame
    bool coloured = false;
    bool bubbles = true;
    // Belongs to whoever sent WM_SETFONT and is not deleted here; null means the default GUI font.
    HFONT font = nullptr;
    int cellW = 20, cellH = 16;
};

// These are indexes into both DateTracker::colours and the kSys table, so the order of all three
// must agree.
enum { COLOUR_FACE, COLOUR_DAY_NAMES, COLOUR_PICKED, COLOUR_TODAY };

COLORREF Colour(const DateTracker* t, int i) {
    static const int kSys[4] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT};
    // The mask drops a palette byte from the caller's colours, leaving plain RGB.
    if (t->coloured) return t->colours[i] & 0x00FFFFFF;
    return i == COLOUR_TODAY ? RGB(192, 0, 0) : GetSysColor(kSys[i]);
}

// The book gives fill colours (its heading colours are pale bands): text on each fill is
// black or white, whichever stands out from it.
COLORREF TextOn(COLORREF fill) {
    // The weights add up to 1000, so the result runs from 0 to 255000 and the limit is 128000.
    // Pure red gives 76245 and takes white text; yellow gives 225930 and takes black.
    int light = GetRValue(fill) * 299 + GetGValue(fill) * 587 + GetBValue(fill) * 114;
    return light >= 128 * 1000 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

HGDIOBJ Font(const DateTracker* t) { return t->font ? (HGDIOBJ)t->font : GetStockObject(DEFAULT_GUI_FONT); }

// Rows: title, day names, six weeks, buttons.
RECT Part(const DateTracker* t, int zone, int index) {
    // The whole layout follows from the cell size. Painting, hit testing, sizing and
    // UtilDateTrackerPartRect all ask here, so what is drawn and what can be clicked stay the
    // same.
    int w = t->cellW, h = t->cellH;
    int right = kMargin + kColumns * w;
    switch (zone) {
    case UTIL_DTRACK_ZONE_PREV: return {kMargin, kMargin, kMargin + w, kMargin + h};
    case UTIL_DTRACK_ZONE_NEXT: return {right - w, kMargin, right, kMargin + h};
    case UTIL_DTRACK_ZONE_DAY: {
        // The 2 skips the title and the day names. With cells of 20 by 16, index 9 is column 2 of
        // the second week: x = 2 + 40 = 42, y = 2 + 3 * 16 = 50.
        int x = kMargin + index % kColumns * w, y = kMargin + (2 + index / kColumns) * h;
        return {x, y, x + w, y + h};
    }
    case UTIL_DTRACK_ZONE_TODAY:
    case UTIL_DTRACK_ZONE_GOTO: {
        // The two buttons share the width with a gap of 2 pixels at the middle: with cells 20
        // wide, mid is 72, Today ends at 71 and Go To begins at 73.
        int y = kMargin + (2 + kWeeks) * h + 2, mid = kMargin + kColumns * w / 2;
        return zone == UTIL_DTRACK_ZONE_TODAY ? RECT{kMargin, y, mid - 1, y + h + 2} : RECT{mid + 1, y, right, y + h + 2};
    }
    }
    return {0, 0, 0, 0};
}

TesDateTime FirstOfMonth(const DateTracker* t) {
    TesDateTime d = {};
    UtilSetDateTime(&d, t->year, t->month, 1, 0, 0, 0, 0);
    return d;
}

// The day in cell index of the month shown.
TesDateTime CellDay(const DateTracker* t, int index) {
    // If the 1st stands in column 3, lead is 3: cell 0 is three days before the 1st, cell 3 is the
    // 1st, and the cells after the month's end run on into the next month.
    TesDateTime first = FirstOfMonth(t);
    int weekday = 0;
    UtilGetDayOfWeek(&first, &weekday, 0);
    // The 1st stands in its weekday's column (counted from 0): the cells before it are days
    // of the month before.
    const int lead = UtilDayColumn(weekday, UtilGetFirstDayOfWeek());
    TesDateTime d = first;
    UtilAddDays(&d, index - lead);
    return d;
}

// Must run again whenever the font changes, since the cells, and through them each part and the
// window's size, are measured from it.
void Resize(HWND window, DateTracker* t) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, Font(t));
    SIZE size = {};
    GetTextExtentPoint32A(dc, "00", 2, &size);
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    t->cellW = size.cx + 8;
    t->cellH = tm.tmHeight + 2;
    // Go To is the part furthest right and down, so its corner plus the margin gives the client
    // size; the frame is then added according to the window's styles.
    RECT last = Part(t, UTIL_DTRACK_ZONE_GOTO, 0);
    RECT want = {0, 0, last.right + kMargin, last.bottom + kMargin};
    AdjustWindowRectEx(&want, GetWindowLongA(window, GWL_STYLE), FALSE, GetWindowLongA(window, GWL_EXSTYLE));
    SetWindowPos(window, nullptr, 0, 0, want.right - want.left, want.bottom - want.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, TRUE);
}

void Text(HDC dc, const char* text, RECT r, UINT format = DT_CENTER) {
    DrawTextA(dc, text, -1, &r, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void Paint(HWND window, DateTracker* t, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    const COLORREF face = Colour(t, COLOUR_FACE), ink = TextOn(face);
    Fill(dc, client, face);
    HGDIOBJ old = SelectObject(dc, Font(t));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    char text[64];
    TesDateTime first = FirstOfMonth(t);
    UtilFormatDate(&first, "MMMM yyyy", text, 0, sizeof text);
    RECT title = {kMargin, kMargin, client.right - kMargin, kMargin + t->cellH};
    Text(dc, text, title);
    Text(dc, "<", Part(t, UTIL_DTRACK_ZONE_PREV, 0));
    Text(dc, ">", Part(t, UTIL_DTRACK_ZONE_NEXT, 0));
    int firstDay = UtilGetFirstDayOfWeek();
    // The day names have no zone of their own: their band is the first week's row moved up by one
    // cell, and so is each name's rectangle below.
    RECT band = Part(t, UTIL_DTRACK_ZONE_DAY, 0);
    OffsetRect(&band, 0, -t->cellH);
    band.right = Part(t, UTIL_DTRACK_ZONE_DAY, kColumns - 1).right;
    Fill(dc, band, Colour(t, COLOUR_DAY_NAMES));
    SetTextColor(dc, TextOn(Colour(t, COLOUR_DAY_NAMES)));
    for (int c = 0; c < kColumns; ++c) {
        char name[16] = "";
        // The names begin with the user's first day of the week and wrap after seven, matching the
        // columns CellDay uses. Only the first character is kept, to fit the narrow cell.
        UtilGetDayName((firstDay + c) % 7, 1, name, sizeof name);
        name[1] = 0;
        RECT r = Part(t, UTIL_DTRACK_ZONE_DAY, c);
        OffsetRect(&r, 0, -t->cellH);
        Text(dc, name, r);
    }
    TesDateTime today;
    UtilGetNow(&today);
    for (int i = 0; i < kColumns * kWeeks; ++i) {
        TesDateTime d = CellDay(t, i);
        RECT r = Part(t, UTIL_DTRACK_ZONE_DAY, i);
        bool picked = UtilCompareDates(&d, &t->date) == 0;
        if (picked) Fill(dc, r, Colour(t, COLOUR_PICKED));
        // Framed after the fill, so that a day which is both picked and today shows both marks.
        if (UtilCompareDates(&d, &today) == 0) {
            HBRUSH b = CreateSolidBrush(Colour(t, COLOUR_TODAY));
            FrameRect(dc, &r, b);
            DeleteObject(b);
        }
        COLORREF number = picked ? TextOn(Colour(t, COLOUR_PICKED)) : ink;
        // Days of the neighbouring months are grey, unless picked: then the number must stand out
        // from the picked colour.
        SetTextColor(dc, d.month == t->month || picked ? number : GetSysColor(COLOR_GRAYTEXT));
        snprintf(text, sizeof text, "%d", d.day);
        Text(dc, text, r);
    }
    SetTextColor(dc, ink);
    RECT today_ = Part(t, UTIL_DTRACK_ZONE_TODAY, 0), go = Part(t, UTIL_DTRACK_ZONE_GOTO, 0);
    DrawEdge(dc, &today_, EDGE_RAISED, BF_RECT);
    DrawEdge(dc, &go, EDGE_RAISED, BF_RECT);
    Text(dc, "Today", today_);
    Text(dc, "Go To", go);
    SelectObject(dc, old);
}

// Takes a month one step out of range from the arrows: month 0 of 2024 becomes December 2023,
// month 13 January 2025. Outside the years 1800 to 2100 the month shown stays as it is.
void ShowMonth(HWND window, DateTracker* t, int year, int month) {
    if (month < 1) month = 12, --year;
    if (month > 12) month = 1, ++year;
    if (year < 1800 || year > 2100) return;
    t->year = year;
    t->month = month;
    InvalidateRect(window, nullptr, TRUE);
}

void PickToday(HWND window, DateTracker* t) {
    TesDateTime today;
    if (!UtilGetNow(&today)) return;
    today.hour = today.minute = today.second = today.hundredths = 0;
    t->date = today;
    ShowMonth(window, t, today.year, today.month);
}

// The zone and index under a point; false outside every part.
bool HitTest(const DateTracker* t, POINT p, int* zone, int* index) {
    // Runs over the zone numbers, so NEXT and TODAY must keep values between PREV and GOTO to be
    // found.
    for (int z = UTIL_DTRACK_ZONE_PREV; z <= UTIL_DTRACK_ZONE_GOTO; ++z) {
        RECT r = Part(t, z, 0);
        if (PtInRect(&r, p)) {
            *zone = z;
            *index = 0;
            return true;
        }
    }
    for (int i = 0; i < kColumns * kWeeks; ++i) {
        RECT r = Part(t, UTIL_DTRACK_ZONE_DAY, i);
        if (PtInRect(&r, p)) {
            *zone = UTIL_DTRACK_ZONE_DAY;
            *index = i;
            return true;
        }
    }
    return false;
}

void Click(HWND window, DateTracker* t, POINT p, bool right) {
    int zone = 0, index = 0;
    if (!HitTest(t, p, &zone, &index)) return;
    switch (zone) {
    // The arrows answer either mouse button, while Today and Go To ignore the right one.
    case UTIL_DTRACK_ZONE_PREV: ShowMonth(window, t, t->year, t->month - 1); return;
    case UTIL_DTRACK_ZONE_NEXT: ShowMonth(window, t, t->year, t->month + 1); return;
    case UTIL_DTRACK_ZONE_TODAY:
        if (right) return;
        // Today is the day picked now: the day picked before is no longer marked.
        PickToday(window, t);
        UtilControlNotify(window, UTIL_DTRACK_TODAY);
        return;
    case UTIL_DTRACK_ZONE_GOTO:
        if (!right) UtilControlNotify(window, UTIL_DTRACK_GOTO);
        return;
    }
    // Stored before any notification, so the parent can fetch the clicked day with UTIL_DATE_GET
    // while handling it. A click on a grey day also turns to that day's month.
    t->date = CellDay(t, index);
    ShowMonth(window, t, t->date.year, t->date.month);
    if (!right) {
        UtilControlNotify(window, UTIL_DTRACK_PICKED);
        return;
    }
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuA(menu, MF_STRING, kInsertShort, "Insert Date");
    AppendMenuA(menu, MF_STRING, kInsertLong, "Insert Long Date");
    POINT screen = p;
    ClientToScreen(window, &screen);
    // TPM_RETURNCMD gives the choice back as the result instead of posting WM_COMMAND. A dismissed
    // menu gives 0 and the parent hears nothing, though the day stays picked.
    UINT chosen = (UINT)TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, window, nullptr);
    DestroyMenu(menu);
    if (chosen == kInsertShort) UtilControlNotify(window, UTIL_DTRACK_INSERT);
    if (chosen == kInsertLong) UtilControlNotify(window, UTIL_DTRACK_INSERT_LONG);
}

}  // namespace

LRESULT CALLBACK UtilDateTrackerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    DateTracker* t = UtilControlState<DateTracker>(window);
    // The state has to exist before WM_CREATE, which already measures with it. Messages that come
    // earlier, or after the state is gone, get the default handling below.
    if (msg == WM_NCCREATE && !t) {
        t = new DateTracker;
        UtilGetNow(&t->date);
        t->date.hour = t->date.minute = t->date.second = t->date.hundredths = 0;
        t->year = t->date.year;
        t->month = t->date.month;
        UtilControlAttach(window, t);
    }
    if (!t) return DefWindowProcA(window, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY:
        // Detached before it is deleted, so that no lookup can return a dead pointer.
        UtilControlDetach(window);
        delete t;
        return DefWindowProcA(window, msg, wParam, lParam);
    case WM_CREATE: Resize(window, t); return 0;
    case UTIL_DATE_SET: {
        const TesDateTime* d = (const TesDateTime*)lParam;
        if (!d || !UtilIsValidDate(d)) return UTIL_CTL_FAIL;
        t->date = *d;
        ShowMonth(window, t, d->year, d->month);
        return 0;
    }
    case UTIL_DATE_GET:
        if (!lParam) return UTIL_CTL_FAIL;
        *(TesDateTime*)lParam = t->date;
        return 0;
    case UTIL_DTRACK_SET_COLOURS:
        if (!lParam) return UTIL_CTL_FAIL;
        // The caller must pass four COLORREF values in the order of the COLOUR_ constants.
        memcpy(t->colours, (const void*)lParam, sizeof t->colours);
        t->coloured = true;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case UTIL_DTRACK_BUBBLES: t->bubbles = wParam != 0; return 0;
    case UTIL_DTRACK_BUBBLE_GONE: return 0;
    case WM_SETFONT:
        t->font = (HFONT)wParam;
        Resize(window, t);
        return 0;
    case WM_GETFONT: return (LRESULT)t->font;
    case WM_SETTINGCHANGE:
        UtilReloadDateSettings(0);
        // A repaint is enough, since the first day of the week and the title are asked for anew at
        // every paint.
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    // Paint fills the whole client area itself; erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Paint(window, t, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONUP: {
        // The casts to short keep the sign of coordinates left of or above the window.
        POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        Click(window, t, p, msg == WM_RBUTTONUP);
        return 0;
    }
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

extern "C" BOOL UtilDateTrackerPartRect(HWND tracker, int zone, int index, RECT* out) {
    char cls[32] = "";
    DateTracker* t = tracker ? UtilControlState<DateTracker>(tracker) : nullptr;
    // The class name is checked because the state table serves all the library's controls: another
    // control's window would yield a state of a different type.
    if (!t || !out || !GetClassNameA(tracker, cls, sizeof cls) || lstrcmpiA(cls, UTIL_CLASS_DATE_TRACKER) != 0)
        return FALSE;
    if (zone < UTIL_DTRACK_ZONE_DAY || zone > UTIL_DTRACK_ZONE_GOTO) return FALSE;
    // The index counts only for days, 0 to 41; the other zones ignore it.
    if (zone == UTIL_DTRACK_ZONE_DAY && (index < 0 || index >= kColumns * kWeeks)) return FALSE;
    *out = Part(t, zone, index);
    return TRUE;
}
