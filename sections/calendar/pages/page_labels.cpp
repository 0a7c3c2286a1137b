// What frames a Calendar page: the title over it and the rule under the title, each day's
// background, number and weekday name (today white on its own colour), the month view's
// day names, grid and cells, the day headers' names and the focused day sent to the
// date tracker.
#include "cal_pages.h"

#include <stdio.h>
#include <string.h>

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "cal_pages_res.h"
#include "elements.h"
#include "render/gdi_guard.h"
#include "render/settings.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/grid/cal_grid.h"
#include "tsutil.h"

namespace {

// The high byte 0x02 makes these palette-relative colours, as PALETTERGB builds them, so on a
// palette device GDI matches them to the nearest entry of the palette selected in the DC.
const COLORREF kWhite = 0x02FFFFFF;
const COLORREF kBlack = 0x02000000;

bool Measuring(const struct PumpObjectAttributes* attr) { return (attr->flags & ELEM_ATTR_MEASURE) != 0; }

// The cast has no check of its own, so a painter that calls this must sit on an element whose
// keyData holds a CalendarState or null; the callers test for null themselves.
CalendarState* StateOf(const struct PumpObjectAttributes* attr) { return (CalendarState*)attr->keyData; }

// Compares year, month and day only, so the time of day plays no part. If the clock can't be read
// the answer is false and the day is painted as an ordinary one.
bool IsToday(const TesDateTime& date) {
    TesDateTime now = {};
    if (!UtilGetNow(&now)) return false;
    return now.year == date.year && now.month == date.month && now.day == date.day;
}

// Copies at most size - 1 characters and always ends the text.
void CopyCut(char* buffer, int size, const char* text) {
    // The cast below would turn a negative size into a huge limit, and a size of zero leaves no
    // room even for the ending null.
    if (size <= 0) return;
    snprintf(buffer, (size_t)size, "%s", text ? text : "");
}

// Raises error 6 when the book has no such font, so painters call it inside a try block, or
// through DrawDayText, whose callers have one.
HGDIOBJ StockFont(HWND window, int index) {
    HGDIOBJ font = BookGetStockObject(window, index, 0);
    if (!font) UtilRaiseError(6, "SelectObject");
    return font;
}

// The row's text drawn (or measured) in its stock font, white when the day is today.
BOOL DrawDayText(HWND window, HDC dc, struct PumpObjectAttributes* attr, const char* text, bool today, int widen) {
    // The layout row supplies font, text format and colours, which lets one routine serve day
    // numbers and weekday names alike. Without a row there is nothing to draw with.
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    DcSelect font(dc, StockFont(window, row->font ? row->font : 48));
    if (!font.Ok()) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    RenderSavedColours saved = {};
    RenderApplyObjectColoursOnly(dc, row, &saved);
    UINT format = row->textFormat | DT_NOPREFIX;
    // With DT_CALCRECT, DrawText paints nothing and only fits r to the text, so the measured box
    // comes from the same font and format as the drawn text.
    if (Measuring(attr)) format |= DT_CALCRECT;
    // Must follow the row's colours, which could otherwise replace the white.
    if (today) SetTextColor(dc, kWhite);
    // DrawText works on a copy, so attr->rect changes only below, and only in a measuring pass.
    RECT r = attr->rect;
    DrawTextA(dc, text, -1, &r, format);
    SetTextColor(dc, kBlack);
    RenderRestoreObjectColoursOnly(dc, row, &saved);
    if (Measuring(attr)) {
        // Only the right and bottom edges move. A text measured from 10 to 62 with a widen of 1
        // reports a right edge of 63.
        attr->rect.right = r.right + widen;
        attr->rect.bottom = r.bottom;
    }
    return TRUE;
}

// The date of the day an element belongs to; FALSE outside a day.
bool DayDate(HWND window, PumpObject* object, TesDateTime* out) { return CalGetViewDate(window, object, out) != 0; }

}  // namespace

// Adds days to the start to find the last day shown, then names only what differs. 3 June 2024
// plus 6 stays in the month and gives "June 2024"; 30 April 2024 plus 2 gives "April - May 2024";
// 30 December 2024 plus 6 reaches 5 January 2025, so both ends carry their year.
void CalFormatPageTitle(const TesDateTime* start, int days, char* buffer, int size) {
    char a[80] = "", b[80] = "";
    TesDateTime end = *start;
    if (days > 0) UtilAddDays(&end, days);
    if (days <= 0 || (end.year == start->year && end.month == start->month)) {
        UtilFormatDate(start, "MMMM yyyy", a, 0, sizeof a);
        CopyCut(buffer, size, a);
        return;
    }
    if (end.year == start->year) {
        UtilFormatDate(start, "MMMM", a, 0, sizeof a);
        UtilFormatDate(&end, "MMMM yyyy", b, 0, sizeof b);
    } else {
        UtilFormatDate(start, "MMM yyyy", a, 0, sizeof a);
        UtilFormatDate(&end, "MMM yyyy", b, 0, sizeof b);
    }
    if (size > 0) snprintf(buffer, (size_t)size, "%s - %s", a, b);
}

BOOL CalPaintPageTitle(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)object;
    CalendarState* state = StateOf(attr);
    // A measuring pass leaves the rectangle alone, because the title's layout row takes its size
    // from the line and not from the text.
    if (!state || Measuring(attr)) return TRUE;
    try {
        int inset = AppGetSystemValue(13);
        RECT r = attr->rect;
        r.bottom -= 2;
        r.left += inset;
        r.right -= inset;
        // The element id tells the sides apart here, not the flags; the Title rows in
        // page_tables.cpp set it.
        bool left = attr->id == CAL_PART_LEFT_HEADER;
        const TesDateTime& date = left ? state->leftDate : state->rightDate;
        int format = state->options.displayMode;
        // Counts the days after the first, so it is one less than the days on the page: the spread
        // has three on the left and four on the right, and the other week formats have seven. It
        // must stay in step with the body tables. Formats left at 0 name just the month of their
        // date.
        int days = 0;
        if (format == CAL_VIEW_WEEK_SPREAD) days = left ? 2 : 3;
        else if (format == CAL_VIEW_WEEK_PAGE || format == CAL_VIEW_WEEK_GRID) days = 6;
        char title[200] = "";
        CalFormatPageTitle(&date, days, title, sizeof title);
        DcSelect font(dc, StockFont(window, 49));
        if (!font.Ok()) {
            UtilRaiseError(6, "SelectObject");
            return FALSE;
        }
        int mode = SetBkMode(dc, TRANSPARENT);
        UINT align = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_BOTTOM | (left ? DT_LEFT : DT_RIGHT);
        DrawTextA(dc, title, -1, &r, align);
        BOOL ok = TRUE;
        // The week number shares the title's rectangle: the title keeps to the left edge and the
        // number to the right.
        if (left && format <= CAL_VIEW_DAY_MULTI) {
            char picture[64] = "", week[64] = "";
            int number = UtilGetWeekNumber(&date, 1, nullptr);
            // The loaded string serves as a printf picture, so it must hold one integer conversion
            // and no other. If it can't be loaded the title is already drawn, but the painter
            // still reports failure.
            if (LoadStringA(UtilGetResourceModule(), IDS_CAL_WEEK_NUMBER, picture, sizeof picture) > 0) {
                snprintf(week, 40, picture, number);
                DcSelect small(dc, StockFont(window, 57));
                DrawTextA(dc, week, -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_BOTTOM | DT_RIGHT);
            } else {
                ok = FALSE;
            }
        }
        SetBkMode(dc, mode);
        return ok;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaintHeadingButton(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)object;
    CalendarState* state = StateOf(attr);
    if (!state || Measuring(attr)) return TRUE;
    try {
        RECT r = attr->rect;
        r.bottom -= 2;
        const TesDateTime& date = (attr->flags & CAL_ATTR_LEFT) ? state->leftDate : state->rightDate;
        char month[80] = "", day[80] = "";
        UtilFormatDate(&date, "MMMM yyyy", month, 0, sizeof month);
        UtilFormatDate(&date, "dddd d", day, 0, sizeof day);
        DcSelect font(dc, StockFont(window, 49));
        if (!font.Ok()) {
            UtilRaiseError(6, "SelectObject");
            return FALSE;
        }
        SIZE a = {}, b = {};
        GetTextExtentPoint32A(dc, month, (int)strlen(month), &a);
        GetTextExtentPoint32A(dc, day, (int)strlen(day), &b);
        int mode = SetBkMode(dc, TRANSPARENT);
        UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        // With a month 90 wide and a day 70 wide, 160 fits in 200 and both are drawn. In 150 they
        // don't fit, so the month is dropped and the day text is replaced by the long date, drawn
        // alone at the left.
        bool both = a.cx + b.cx < r.right - r.left;
        if (both) DrawTextA(dc, month, -1, &r, line | DT_RIGHT);
        else UtilFormatDate(&date, nullptr, day, UTIL_DATE_LONG, sizeof day);
        COLORREF previous = GetTextColor(dc);
        // Set after the month is drawn, so today's colour touches only the text at the left.
        if (IsToday(date)) SetTextColor(dc, BookGetSectionColour(window, 18));
        DrawTextA(dc, day, -1, &r, line | DT_LEFT);
        SetTextColor(dc, previous);
        SetBkMode(dc, mode);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaintHeadingRule(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)window;
    (void)object;
    CalendarState* state = StateOf(attr);
    // Only a known month view leaves the rule out; with a null state it is still drawn.
    if (Measuring(attr) || (state && state->options.displayMode == CAL_VIEW_MONTH)) return TRUE;
    const RECT& r = attr->rect;
    // PATCOPY fills with the brush selected in the DC, so the grey has to be selected first.
    // Starting at bottom - 1 keeps the line inside the rectangle: a bottom of 40 paints pixel row
    // 39.
    DcSelect grey(dc, GetStockObject(GRAY_BRUSH));
    return PatBlt(dc, r.left, r.bottom - 1, r.right - r.left, 1, PATCOPY);
}

BOOL CalPaintDayBackground(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (Measuring(attr)) return TRUE;
    TesDateTime date = {};
    if (!DayDate(window, object, &date)) return FALSE;
    try {
        // DrawDayText turns the text white on the same IsToday test, so the brush and the text
        // colour have to change together.
        HGDIOBJ brush = BookGetStockObject(window, IsToday(date) ? 31 : 30, 0);
        return brush && FillRect(dc, &attr->rect, (HBRUSH)brush);
    } catch (CTesException*) {
        return FALSE;
    }
}

// Draws nothing. While measuring, it gives a single-line row one text line of height, unless the
// row takes its width from its content, as the day headers in page_tables.cpp do; those keep the
// rectangle they came with.
BOOL CalPaintHeaderColours(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)object;
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row || !Measuring(attr) || (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) || (row->textFormat & DT_SINGLELINE) == 0)
        return TRUE;
    const TEXTMETRICA* tm = BookGetFontMetrics(window, row->font ? row->font : 48);
    (void)dc;
    if (tm) attr->rect.bottom = attr->rect.top + tm->tmHeight + tm->tmExternalLeading;
    return TRUE;
}

BOOL CalPaintDayNumber(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    TesDateTime date = {};
    if (!DayDate(window, object, &date)) return FALSE;
    char text[16] = "";
    // The measuring picture has an extra 0, which makes the box a digit wider than the number
    // later drawn in it.
    UtilFormatDate(&date, Measuring(attr) ? "0d" : "d", text, 0, sizeof text);
    try {
        return DrawDayText(window, dc, attr, text, IsToday(date), 0);
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaintWeekdayName(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    TesDateTime date = {};
    if (!DayDate(window, object, &date)) return FALSE;
    char text[64] = "";
    UtilFormatDate(&date, "dddd", text, 0, sizeof text);
    try {
        // The 1 adds a pixel to the measured width; the day numbers pass 0.
        return DrawDayText(window, dc, attr, text, IsToday(date), 1);
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaintMonthCellBackground(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (Measuring(attr)) return TRUE;
    CalendarState* state = StateOf(attr);
    TesDateTime date = {};
    if (!state || !DayDate(window, object, &date)) return FALSE;
    const TesDateTime& page = (attr->flags & CAL_ATTR_LEFT) ? state->leftDate : state->rightDate;
    try {
        // Tested before today, so a day that belongs to a neighbouring month keeps brush 32 on
        // this page even when it is today.
        if (date.month != page.month || date.year != page.year)
            return FillRect(dc, &attr->rect, (HBRUSH)BookGetStockObject(window, 32, 0));
        if (IsToday(date)) {
            HBRUSH today = (HBRUSH)BookGetStockObject(window, 31, 0);
            FillRect(dc, &attr->rect, today);
            // This element is only the number's line within the cell, so today's frame takes its
            // rectangle from the parent to go round the whole cell.
            PumpObject* cell = object->parent;
            RECT frame = cell ? cell->attributes->rect : attr->rect;
            // Grows a copy by a pixel at the left, right and bottom, and leaves the top: a cell
            // from 100 to 200 across is framed from 99 to 201.
            frame.left -= 1;
            frame.right += 1;
            frame.bottom += 1;
            return FrameRect(dc, &frame, today);
        }
        return FillRect(dc, &attr->rect, (HBRUSH)BookGetStockObject(window, 30, 0));
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaintMonthDayNumber(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    TesDateTime date = {};
    if (!DayDate(window, object, &date)) return FALSE;
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    char text[16] = "";
    // Two extra zeros while measuring leave room on both sides of the number, which its row
    // centres.
    UtilFormatDate(&date, Measuring(attr) ? "0d0" : "d", text, 0, sizeof text);
    try {
        if (!DrawDayText(window, dc, attr, text, IsToday(date), 0)) return FALSE;
        if (Measuring(attr)) {
            const TEXTMETRICA* tm = BookGetFontMetrics(window, row->font ? row->font : 57);
            // Digits don't reach below the baseline, so the descent is cut from the height: 16
            // high with a descent of 3 gives 12.
            if (tm) attr->rect.bottom = attr->rect.top + tm->tmHeight - tm->tmDescent - 1;
        }
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalMonthPaintDayName(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)object;
    if (Measuring(attr)) return TRUE;
    CalendarState* state = StateOf(attr);
    try {
        DcSelect font(dc, StockFont(window, 57));
        if (!font.Ok()) {
            UtilRaiseError(6, "SelectObject");
            return FALSE;
        }
        FillRect(dc, &attr->rect, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
        RECT frame = attr->rect;
        frame.bottom += 1;
        int weekday = (int)attr->kindData[0] % 7;  // Monday 1 .. Saturday 6, Sunday 0
        // Saturday's column stands for both weekend days, so its text joins names 6 and 0.
        bool weekend = weekday == 6;
        // A non-zero layout on either side means six columns, the same test CalMonthPaintGrid
        // makes; the two must agree or the names won't stand over their columns.
        bool oneMonthPage = state && (state->monthLayout[0] || state->monthLayout[1]);
        char text[48] = "";
        static const int kStyles[] = {4, 3, 2};
        // Tries the name styles in turn and stops at the first that fits the frame with 2 pixels
        // to spare. The last one is kept even if it is too wide.
        for (int i = 0; i < 3; ++i) {
            char a[24] = "", b[24] = "";
            if (weekend) {
                UtilGetDayName(6, kStyles[i], a, 20);
                UtilGetDayName(0, kStyles[i], b, 20);
                snprintf(text, 40, "%s - %s", a, b);
            } else {
                UtilGetDayName(weekday, kStyles[i], text, 40);
                // Widens the frame by a pixel at the right, on the first try only so that it can't
                // grow with each style. The last column of a page isn't widened: the weekend, or
                // weekday 3 where a page has three columns.
                if (i == 0 && !(weekday == 3 && !oneMonthPage)) frame.right += 1;
            }
            SIZE size = {};
            GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
            if (size.cx < frame.right - frame.left - 2) break;
        }
        FrameRect(dc, &frame, (HBRUSH)GetStockObject(GRAY_BRUSH));
        int mode = SetBkMode(dc, TRANSPARENT);
        RECT r = attr->rect;
        DrawTextA(dc, text, -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
        SetBkMode(dc, mode);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalMonthPaintGrid(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)window;
    (void)object;
    if (Measuring(attr)) return TRUE;
    CalendarState* state = StateOf(attr);
    int columns = state && (state->monthLayout[0] || state->monthLayout[1]) ? 6 : 3;
    int rows = (int)attr->kindData[0];
    // Guards the division by rows below.
    if (rows <= 0) return TRUE;
    const RECT& g = attr->rect;
    // Whole-pixel division, so the last row and column take what is left over: 601 high in 6 rows
    // gives 100 each and 1 more for the last.
    int rowHeight = (g.bottom - g.top) / rows, columnWidth = (g.right - g.left) / columns;
    DcSelect grey(dc, GetStockObject(GRAY_BRUSH));
    for (int r = 0; r < rows; ++r) {
        int top = g.top + r * rowHeight;
        PatBlt(dc, g.left, top, g.right - g.left, 1, PATCOPY);
        // Splits the last column's cells in half, where the weekend days share a column. At three
        // columns in 300 the line starts 200 from the left and is 100 long.
        if (attr->flags & CAL_ATTR_RIGHT)
            PatBlt(dc, g.left + (columns - 1) * columnWidth, top + rowHeight / 2 + 1, g.right - g.left -
                   (columns - 1) * columnWidth, 1, PATCOPY);
    }
    // Starts at 1 because the frame drawn afterwards covers the outer edges.
    for (int c = 1; c < columns; ++c) PatBlt(dc, g.left + c * columnWidth, g.top, 1, g.bottom - g.top, PATCOPY);
    RECT frame = g;
    FrameRect(dc, &frame, (HBRUSH)GetStockObject(GRAY_BRUSH));
    return TRUE;
}

// Reports success and leaves the rectangle as it was, in both passes.
BOOL CalNoPaint(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) { return TRUE; }

int CalDayHeaderName(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalendarState* state = StateOf(attr);
    if (!state) return PUMP_CONTINUE;
    int side = (attr->flags & CAL_ATTR_LEFT) ? 0 : 1;
    // A month view with a layout set for this side leaves the key as it is.
    if (state->options.displayMode == CAL_VIEW_MONTH && state->monthLayout[side]) return PUMP_CONTINUE;
    TesDateTime date = {};
    if (!CalGetViewDate(msg->window, object, &date)) return PUMP_CONTINUE;
    char text[64] = "";
    UtilFormatDate(&date, nullptr, text, UTIL_DATE_SHORT, sizeof text);
    // The short date is registered under the element's selectionValue, and the key is replaced
    // only once that has worked.
    PumpProperty* key = PumpAddProperty(msg->window, attr->selectionValue, text);
    if (!key) return PUMP_FAIL;
    attr->key = key;
    return PUMP_CONTINUE;
}

int CalFocusDateToTracker(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    HWND window = msg->window;
    PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* object = focus ? focus->focused : nullptr;
    // Acts only when the focused object belongs to this section, so focus elsewhere in the window
    // doesn't move the tracker.
    if (!object || object->attributes->selectionValue != (uintptr_t)section) return PUMP_CONTINUE;
    // A week column's heading takes the widen or narrow command of its day.
    if (object->attributes->type == CAL_CLASS_COLUMN_HEADING &&
        CalBindWeekColumnCommands(window, object, object->attributes) == PUMP_FAIL)
        return PUMP_FAIL;
    TesDateTime date = {};
    if (!CalGetViewDate(window, object, &date)) return PUMP_CONTINUE;
    AppData* app = AppGetData(window);
    // SendMessage returns only after the tracker has handled the message, which keeps the pointer
    // to the local date valid; a posted message would outlive it.
    if (app && app->DateTrackerWindow) SendMessageA(app->DateTrackerWindow, 1026, 0, (LPARAM)&date);
    return PUMP_CONTINUE;
}
