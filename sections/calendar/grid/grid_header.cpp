// The header strip above a week or multi-calendar grid (class 378) and its headings (class
// 379), one per column: the day's number and, for a wide day, its name, or the calendar's
// name; today's day highlighted, each day with its fold toggle.
#include "grid_view_private.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "book/book_handlers.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "bookfile/section_list.h"
#include "cal_grid_res.h"
#include "render/gdi_guard.h"
#include "render/stock.h"

namespace {

const COLORREF kBlack = 0x02000000;
const COLORREF kWhite = 0x02FFFFFF;
// Shared by painting and layout: CalLayoutHeadings keeps each heading to the right of a box this
// wide, so the text doesn't cover the fold toggle.
const int kToggleWidth = 7;

bool IsWeek(const CalendarState* calendar) { return CalGridFormat(calendar) == CAL_VIEW_WEEK_GRID; }

bool SameDay(const TesDateTime& a, const TesDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Column 0 is the page date itself and each further column is one day later. The time is cleared,
// so the result is the start of the day. Fails when the day cannot be computed.
bool DayOfColumn(const CalendarState* calendar, const struct PumpObjectAttributes* attr, int column, TesDateTime* day) {
    *day = *CalGridPageDate(calendar, attr);
    day->hour = day->minute = day->second = day->hundredths = 0;
    return UtilAddToDateTime(day, 0, 0, column, 0, 0, 0, 0) != FALSE;
}

// When the clock cannot be read the answer is false, and the day is simply painted without the
// highlight.
bool IsToday(const TesDateTime& day) {
    TesDateTime now = {};
    return UtilGetNow(&now) && SameDay(now, day);
}

// Falls back to an empty string when the column has no section, record or name, so callers can
// measure and draw the result without a null test.
const char* CalendarName(SectionInstance* section, int column) {
    SectionInstance* shown = CalFindParentView(section, column);
    const char* name = shown && shown->sectionRecord
                           ? (const char*)BackFieldGet(shown->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr)
                           : nullptr;
    return name ? name : "";
}

// The header menu's rename item: the book's rename dialog for the column's calendar; its
// new name is kept only once all sections are saved.
int RenameCalendarCommand(PumpMsg* msg, uintptr_t* data) {
    // An answer of 0 is a failure and 2 ends the command without saving; any other answer goes on
    // to save all sections. The section comes from the first caller word, which
    // AppendCalendarItems fills in.
    return CalGuarded([&]() -> int {
        const int answer = SectRunRenameDialog(msg->window, (SectionInstance*)data[0]);
        if (answer == 0) return PUMP_FAIL;
        if (answer == 2) return PUMP_HANDLED;
        return SectSaveAllSections(msg->window) ? PUMP_HANDLED : PUMP_FAIL;
    });
}

// The header menu's delete item: the column's calendar leaves the book.
int DeleteCalendarCommand(PumpMsg* msg, uintptr_t* data) {
    return CalGuarded([&]() -> int {
        return SectRemoveSection(msg->window, (SectionInstance*)data[0], FALSE) ? PUMP_HANDLED : PUMP_FAIL;
    });
}

// A calendar other than the view's own: rename and delete items on the next two free ids,
// bound until the menu ends.
void AppendCalendarItems(HWND window, PopupMenuRequest* request, SectionInstance* shown) {
    char format[256] = "";
    LoadStringA(UtilGetResourceModule(), IDS_GRID_DELETE_CALENDAR, format, sizeof format);
    const char* name = shown->sectionRecord
                           ? (const char*)BackFieldGet(shown->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr)
                           : nullptr;
    if (!name) name = "";
    // The first call only measures and the second writes, so a calendar name of any length fits.
    // "Delete %s" with "Work" measures 11, and 12 bytes are allocated for the closing zero.
    const int length = snprintf(nullptr, 0, format, name);
    char* deleteText = length >= 0 ? (char*)malloc((size_t)length + 1) : nullptr;
    if (!deleteText) UtilRaiseError(3, length + 1);
    snprintf(deleteText, (size_t)length + 1, format, name);
    char renameText[256] = "";
    LoadStringA(UtilGetResourceModule(), IDS_GRID_RENAME_CALENDAR, renameText, sizeof renameText);
    // Takes two ids and then moves nextId past them: from 500, rename gets 500, delete gets 501
    // and the next free id is 502.
    const UINT renameId = request->nextId, deleteId = request->nextId + 1;
    const BOOL appended = AppendMenuA(request->menu, MF_STRING, renameId, renameText) &&
                          AppendMenuA(request->menu, MF_SEPARATOR, 0, nullptr) &&
                          AppendMenuA(request->menu, MF_STRING, deleteId, deleteText);
    // The menu keeps its own copy of the string, so the text can go now. Freeing it before the
    // error is raised keeps it from leaking when an item could not be added.
    free(deleteText);
    if (!appended) UtilRaiseError(5, "AppendMenu");
    request->nextId += 2;
    if (!PumpBeginEventGroup(window)) UtilRaiseError(5, "PumpBeginEventGroup");
    // Both commands get the column's section as their first word; the remaining words are zero.
    const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)shown};
    const bool bound =
            PumpAddTransientCommandEvent(window, renameId, PUMP_APPEND, words, RenameCalendarCommand, nullptr,
                                         request->endMessage) &&
            PumpAddTransientCommandEvent(window, deleteId, PUMP_APPEND, words, DeleteCalendarCommand, nullptr,
                                         request->endMessage);
    // The group is told whether both bindings succeeded and is closed before the error is raised,
    // so a failure doesn't leave it open.
    PumpEndEventGroup(window, bound);
    if (!bound) UtilRaiseError(5, "PumpAddTransientCommandEvent");
}

// The strip's usable span: its left edge to its right less half the grip.
void StripSpan(const CalDayViewState* state, const RECT& strip, int* left, int* right) {
    *left = strip.left;
    *right = strip.right - state->markerWidth / 2 - 1;
}

// The last column also takes the pixels left over by the division into columns. With wide 100,
// narrow 20 and slack 3, a narrow last column is 23 wide.
int ColumnWidth(const CalDayViewState* state, int c, int wide, int narrow, int slack) {
    int w = state->narrowColumn[c] ? narrow : wide;
    if (c == state->columnCount - 1) w += slack;
    return w;
}

// The strip's columns stand over the grid's own, from the separator left of each column to
// the next: the strip and the grid can be laid out at different times and sizes, and the
// headings must name the columns under them.
void OverGridColumn(HWND window, const CalDayViewState* state, int c, int* x, int* w) {
    // Replaces x and w with the grid's own column when it can be measured. A grid column from 101
    // to 200 gives x = 100 and w = 100, taking in the separator.
    int left = 0, right = 0;
    if (!state->gridObject || !CalColumnRange(window, state->gridObject, state, c, &left, &right)) {
        // Failure here is expected, so its error is dropped and the caller keeps the x and w it
        // worked out from the widths.
        UtilClearError();
        return;
    }
    *x = left - 1;
    *w = right - *x;
}

// Moves each channel by the same amount and stops at the ends: 200 + 96 becomes 255, and 50 - 96
// becomes 0. The result holds only the three channels, without the high byte of the colour given.
COLORREF Shade(COLORREF c, int delta) {
    auto channel = [delta](int v) {
        v += delta;
        return v < 0 ? 0 : (v > 255 ? 255 : v);
    };
    return RGB(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
}

// A count of 1 marks the last open day: the strip paints its toggle lighter and the header menu
// greys the command that would narrow it.
int WideDays(const CalDayViewState* state) {
    int n = 0;
    for (int c = 0; c < state->columnCount; ++c)
        if (!state->narrowColumn[c]) ++n;
    return n;
}

// FillRect leaves out the right and bottom edges, so a rectangle from x to x + 1 draws a line one
// pixel wide. The borders and separators rely on this.
void FillRectColour(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) UtilRaiseError(6, "CreateSolidBrush");
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Draws a small triangle pixel by pixel, with rows or columns of 5, 3 and 1. With the box at 0 and
// middle 10, the folding one covers x 1 to 5 at y = 9, 2 to 4 at y = 10 and 3 at y = 11, leaving
// one pixel free on each side of the box.
void PaintToggle(HDC dc, const RECT& box, int middle, bool narrow, COLORREF colour) {
    auto pixel = [&](int x, int y) { SetPixelV(dc, x, y, colour); };
    if (narrow) {
        // Pointing right: the day opens.
        for (int y = 0; y < 5; ++y) pixel(box.left + 1, middle - 3 + y);
        for (int y = 0; y < 3; ++y) pixel(box.left + 2, middle - 2 + y);
        pixel(box.left + 3, middle - 1);
    } else {
        // Pointing down: the day folds.
        for (int x = 0; x < 5; ++x) pixel(box.left + 1 + x, middle - 1);
        for (int x = 0; x < 3; ++x) pixel(box.left + 2 + x, middle);
        pixel(box.left + 3, middle + 1);
    }
}

}  // namespace

// Adds only the headings that are missing, then lays out all of them, so it can be called again
// after the column count has grown. A view without a header strip has nothing to create and
// succeeds.
BOOL CalCreateHeadings(HWND window, CalDayViewState* state) {
    PumpObject* strip = state->headerStrip;
    if (!strip) return TRUE;
    const struct PumpObjectAttributes* sa = strip->attributes;
    // Counts the unbroken run of headings from column 0. With 5 columns and headings for 0 to 2
    // this is 3, and the loop creates columns 3 and 4.
    const int had = [&] {
        int n = 0;
        while (n < state->columnCount && state->columnHeadings[n]) ++n;
        return n;
    }();
    for (int c = had; c < state->columnCount; ++c) {
        struct PumpObjectAttributes a = {};
        a.type = CAL_CLASS_COLUMN_HEADING;
        a.flags = (sa->flags & CAL_VIEW_LEFT_PAGE) | CAL_VIEW_HEADING_FLAGS;
        // The strip's rectangle only stands in until CalLayoutHeadings gives the heading its own.
        a.rect = sa->rect;
        a.keyData = (uintptr_t)state;
        a.selectionValue = sa->selectionValue;
        a.kindWords[1] = sa->kindWords[1];
        // The heading carries its column with it, so painting needs no search through
        // columnHeadings.
        a.kindData[0] = (uintptr_t)c;
        PumpObject* heading = PumpAppendChildObject(window, strip, &a, CalPaintHeading, BookPaintFocusFrame);
        if (!heading) {
            // Undoes this call's headings only, newest first, and leaves the earlier ones in
            // place. Exceptions are swallowed so that one failed removal doesn't stop the rest,
            // and each slot is cleared either way.
            for (int k = c - 1; k >= had; --k) {
                try {
                    PumpRemoveObject(window, state->columnHeadings[k]);
                } catch (CTesException*) {
                }
                state->columnHeadings[k] = nullptr;
            }
            // The failure that caused the rollback may already have set an error; a general one is
            // raised only if none is pending.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
            return FALSE;
        }
        heading->state &= (WORD)~PUMP_OBJ_INVALIDATED;
        state->columnHeadings[c] = heading;
    }
    return CalLayoutHeadings(window, state);
}

// Places each heading over its grid column, centred in the space right of the toggle and sized to
// its text. It must run again whenever the strip, the grid or the column widths change, because
// painting uses the stored rectangles.
BOOL CalLayoutHeadings(HWND window, CalDayViewState* state) {
    return CalTrapped([&]() -> BOOL {
        PumpObject* strip = state->headerStrip;
        if (!strip) return TRUE;
        CalendarState* calendar = CalGridCalendarOf(strip->attributes);
        if (!calendar) return TRUE;
        const RECT s = strip->attributes->rect;
        int left = 0, right = 0;
        StripSpan(state, s, &left, &right);
        int wide = 0, narrow = 0;
        // These helpers take the right edge before the left, the reverse of StripSpan.
        if (!CalColumnWidths(window, right, left, state, &wide, &narrow)) return FALSE;
        const int slack = CalColumnSlack(right, left, state, wide, narrow);
        CalWindowDc dc(window);
        if (!dc.Get()) {
            UtilRaiseError(6, "GetDC");
            return FALSE;
        }
        const TEXTMETRICA* t49 = BookGetFontMetrics(window, CAL_STOCK_FONT_HEADING);
        if (!t49) {
            if (!UtilIsErrorPending()) UtilRaiseError(6, "GetTextMetrics");
            return FALSE;
        }
        const bool week = IsWeek(calendar);
        SectionInstance* section = CalSectionOfAttr(strip->attributes);
        // A running position, used for a column only when OverGridColumn cannot measure the grid.
        // It is advanced even past a missing heading, so the later ones keep their places.
        int x = left;
        for (int c = 0; c < state->columnCount; ++c) {
            PumpObject* heading = state->columnHeadings[c];
            int w = ColumnWidth(state, c, wide, narrow, slack);
            OverGridColumn(window, state, c, &x, &w);
            if (!heading) {
                x += w;
                continue;
            }
            SIZE text = {};
            char buffer[256] = "";
            {
                // Measured with the same fonts and date formats that CalPaintHeading draws with,
                // the number in one and the day's name in the other. If the two differ, the
                // rectangle no longer fits the text.
                DcSelect font(dc.Get(), BookGetStockObject(window, CAL_STOCK_FONT_HEADING, 0));
                if (!font.Ok()) {
                    UtilRaiseError(6, "SelectObject");
                    return FALSE;
                }
                if (week) {
                    TesDateTime day = {};
                    if (!DayOfColumn(calendar, strip->attributes, c, &day)) return FALSE;
                    UtilFormatDate(&day, "d", buffer, 0, sizeof buffer);
                    GetTextExtentPoint32A(dc.Get(), buffer, (int)strlen(buffer), &text);
                    // A narrow day shows its number only, so the name adds nothing to its width.
                    if (!state->narrowColumn[c]) {
                        DcSelect name(dc.Get(), BookGetStockObject(window, CAL_STOCK_FONT_TEXT, 0));
                        UtilFormatDate(&day, " dddd", buffer, 0, sizeof buffer);
                        SIZE more = {};
                        GetTextExtentPoint32A(dc.Get(), buffer, (int)strlen(buffer), &more);
                        text.cx += more.cx;
                    }
                } else {
                    const char* name = CalendarName(section, c);
                    GetTextExtentPoint32A(dc.Get(), name, (int)strlen(name), &text);
                }
            }
            struct PumpObjectAttributes* a = heading->attributes;
            // The id holds the text's size, width in the low 16 bits and height in the high 16: 45
            // by 16 is stored as 0x0010002D.
            a->id = (UINT)(text.cx & 0xFFFF) | ((UINT)(text.cy & 0xFFFF) << 16);
            // Half of the room right of the toggle. At x = 100, w = 107 and a text 40 wide, g is
            // 50 and e is 20, so the rectangle runs from 157 - 21 = 136 to 156 + 22 = 178. For a
            // text 200 wide the limits hold it between 108 and 206, inside the column.
            const int g = (w - kToggleWidth) / 2;
            const int e = text.cx / 2;
            const int h = t49->tmAscent + 2;
            // Centres the text height in the strip: an ascent of 14 makes h 16, and a strip from 0
            // to 20 puts the heading at 2 to 18.
            const int top = s.top + ((s.bottom - s.top) - h) / 2;
            a->rect = RECT{x + kToggleWidth + g - std::min(e + 1, g - 1), top, x + 6 + g + std::min(e + 2, g), top + h};
            a->flags |= CAL_VIEW_HEADING_LAID_OUT;
            x += w;
        }
        return TRUE;
    });
}

// Paints from back to front: the key colour, then each day's fill and toggle, then the separators,
// and the outer border last so that no fill covers it. The headings' text is drawn separately by
// CalPaintHeading.
BOOL CalPaintHeaderStrip(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewOfAttr(attr);
    CalendarState* calendar = CalGridCalendarOf(attr);
    if (!state || !calendar) return TRUE;
    (void)object;
    return CalGuarded([&]() -> int {
        int left = 0, right = 0;
        StripSpan(state, attr->rect, &left, &right);
        RECT r = {left, attr->rect.top, right, attr->rect.bottom};
        if (state->keyColourBrush) {
            POINT origin = {};
            if (state->gridObject) {
                origin.x = state->gridObject->attributes->rect.left;
                origin.y = state->gridObject->attributes->rect.top;
            }
            POINT old = {};
            // Ties the brush pattern to the grid's top left corner, so that it depends on the
            // grid's position and not on the strip's. The old origin is put back after the fill.
            SetBrushOrgEx(dc, origin.x % 8, origin.y % 8, &old);
            FillRect(dc, &r, state->keyColourBrush);
            SetBrushOrgEx(dc, old.x, old.y, nullptr);
        }
        int wide = 0, narrow = 0;
        if (!CalColumnWidths(window, right, left, state, &wide, &narrow)) return FALSE;
        const int slack = CalColumnSlack(right, left, state, wide, narrow);
        const COLORREF grey = CalColour(159);
        const bool week = IsWeek(calendar);
        const int middle = r.top + (r.bottom - r.top) / 2;
        const bool oneWide = WideDays(state) == 1;
        int x = left;
        for (int c = 0; c < state->columnCount; ++c) {
            int w = ColumnWidth(state, c, wide, narrow, slack);
            // Uses the same steps as CalLayoutHeadings, so the fills and toggles line up with the
            // heading rectangles.
            OverGridColumn(window, state, c, &x, &w);
            if (week) {
                TesDateTime day = {};
                if (!DayOfColumn(calendar, attr, c, &day)) return FALSE;
                const bool today = IsToday(day);
                // Starts one pixel down, leaving the top row for the border line.
                RECT column = {x, r.top + 1, x + w, r.bottom};
                HBRUSH fill = (HBRUSH)BookGetStockObject(window, today ? CAL_STOCK_BRUSH_TODAY : CAL_STOCK_BRUSH_DAY, 0);
                if (fill) FillRect(dc, &column, fill);
                const COLORREF colour = BookGetSectionColour(window, today ? 18 : 17);
                RECT box = {x, r.top + 1, x + kToggleWidth, r.bottom};
                // The toggle's box is a darker shade of the section colour, and the triangle is
                // drawn on it in the colour itself.
                FillRectColour(dc, box, Shade(colour, -96));
                const bool narrowDay = state->narrowColumn[c] != 0;
                // The only wide day gets a lighter triangle, since it may not be folded; a narrow
                // day keeps the plain colour because it can still be opened.
                PaintToggle(dc, box, middle, narrowDay, !narrowDay && oneWide ? Shade(colour, 96) : colour);
            }
            // Column 0 gets no separator here; the strip's left border, drawn after the loop,
            // stands in its place.
            if (c > 0) FillRectColour(dc, RECT{x, r.top, x + 1, r.bottom}, grey);
            x += w;
        }
        FillRectColour(dc, RECT{r.left, r.top, r.right, r.top + 1}, grey);
        FillRectColour(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, grey);
        FillRectColour(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, grey);
        return TRUE;
    }) != 0;
}

// Draws the text only, over the background that CalPaintHeaderStrip has filled. Without a grid
// object nothing is drawn, and that counts as success.
BOOL CalPaintHeading(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    CalDayViewState* state = CalViewOfAttr(attr);
    CalendarState* calendar = CalGridCalendarOf(attr);
    if (!state || !calendar || !state->gridObject) return TRUE;
    (void)object;
    return CalGuarded([&]() -> int {
        const int column = CalObjectDayIndex(attr);
        DcSelect font(dc, BookGetStockObject(window, CAL_STOCK_FONT_HEADING, 0));
        if (!font.Ok()) {
            UtilRaiseError(6, "SelectObject");
            return FALSE;
        }
        // Transparent, so the day's fill and today's highlight show behind the letters.
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        RECT r = attr->rect;
        char text[256] = "";
        if (IsWeek(calendar)) {
            TesDateTime day = {};
            if (!DayOfColumn(calendar, attr, column, &day)) return FALSE;
            const COLORREF old = SetTextColor(dc, IsToday(day) ? kWhite : kBlack);
            UtilFormatDate(&day, "d", text, 0, sizeof text);
            DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            if (!state->narrowColumn[column]) {
                SIZE number = {};
                // The number has to be measured before the name's font is selected and before the
                // buffer is reused for the name.
                GetTextExtentPoint32A(dc, text, (int)strlen(text), &number);
                DcSelect name(dc, BookGetStockObject(window, CAL_STOCK_FONT_TEXT, 0));
                UtilFormatDate(&day, " dddd", text, 0, sizeof text);
                // The name starts where the number ends: with the heading at 136 and a number 10
                // wide, it is drawn from 146. Its format begins with a space, which keeps the two
                // apart, and an ellipsis marks a name that doesn't fit.
                r.left += number.cx;
                DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            }
            SetTextColor(dc, old);
        } else {
            const COLORREF old = SetTextColor(dc, kBlack);
            DrawTextA(dc, CalendarName(CalSectionOfAttr(attr), column), -1, &r,
                      DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            SetTextColor(dc, old);
        }
        SetBkMode(dc, oldMode);
        return TRUE;
    }) != 0;
}

// Fills the popup menu for the column under the pointer, after selecting that column's heading so
// that the commands have a visible target. Without a menu or a grid it adds nothing and passes the
// message on.
int CalHeaderBandMenu(PumpMsg* msg, PumpObject* band, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    auto* request = (PopupMenuRequest*)msg->lParam;
    CalDayViewState* state = CalViewOfAttr(attr);
    CalendarState* calendar = CalGridCalendarOf(attr);
    if (!request || !request->menu || !state || !calendar || !state->gridObject) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        int column = 0;
        // A point outside the columns, or a grid that cannot be measured, counts as column 0, so
        // the menu has a column to act on.
        if (!CalColumnAtX(window, state->gridObject, state, msg->pt.x, &column)) column = 0;
        if (column < 0 || column >= state->columnCount) column = 0;
        SelClearKeepMarked(window, nullptr);
        if (state->columnHeadings[column] && !BookFocusAndSelect(window, state->columnHeadings[column], 0, 0))
            return PUMP_FAIL;
        HMENU bar = GetMenu(window);
        if (!bar) UtilRaiseError(5, "GetMenu");
        char text[256];
        // Inside this helper, state is the menu item's enabled or greyed flag and hides the view
        // state of the same name.
        auto append = [&](UINT stringId, UINT command, UINT state) {
            text[0] = 0;
            LoadStringA(UtilGetResourceModule(), stringId, text, sizeof text);
            if (!AppendMenuA(request->menu, MF_STRING | state, command, text)) UtilRaiseError(5, "AppendMenu");
        };
        // The same two commands serve both formats: in a week they widen and narrow a day,
        // elsewhere they add and remove a calendar.
        if (CalGridFormat(calendar) == CAL_VIEW_WEEK_GRID) {
            const bool narrow = state->narrowColumn[column] != 0;
            append(IDS_GRID_WIDEN_DAY, CAL_CMD_ADD_COLUMN, narrow ? MF_ENABLED : MF_GRAYED);
            // Greyed for a day that is already narrow and for the last wide one, so at least one
            // day stays open.
            append(IDS_GRID_NARROW_DAY, CAL_CMD_REMOVE_COLUMN, narrow || WideDays(state) <= 1 ? MF_GRAYED : MF_ENABLED);
        } else {
            // The same state as the command has in the book window's menu.
            auto stateOf = [&](UINT command) {
                const UINT s = GetMenuState(bar, command, MF_BYCOMMAND);
                // GetMenuState gives (UINT)-1 for a command that isn't in the menu; such a command
                // is shown enabled.
                return s != (UINT)-1 && (s & (MF_GRAYED | MF_DISABLED)) ? MF_GRAYED : MF_ENABLED;
            };
            append(IDS_GRID_ADD_CALENDAR, CAL_CMD_ADD_COLUMN, stateOf(CAL_CMD_ADD_COLUMN));
            append(IDS_GRID_REMOVE_CALENDAR, CAL_CMD_REMOVE_COLUMN, stateOf(CAL_CMD_REMOVE_COLUMN));
            // Column 0 shows the view's own calendar, which gets no rename or delete items here.
            if (CalGridFormat(calendar) == CAL_VIEW_DAY_MULTI && column > 0) {
                SectionInstance* shown = CalFindParentView(CalSectionOfAttr(attr), column);
                if (shown) AppendCalendarItems(window, request, shown);
            }
        }
        msg->result = (LRESULT)band;
        return PUMP_HANDLED;
    });
}
