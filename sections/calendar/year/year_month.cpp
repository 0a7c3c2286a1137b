// A month block of the year view: its name, the weekday row and a cell per day, laid out
// when the block is created from the month's first day; the painting of each, and opening
// the Calendar at a day or month with a double click.
#include "year_private.h"

#include <stdlib.h>

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "render/gdi_guard.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"
#include "sections/sect_options.h"
#include "tsutil.h"

namespace {

const UINT kPlainClass = 10;
const DWORD kNameFlags = 0x82400000u;     // focusable by key and pointer
const DWORD kDayFlags = 0x82400000u;
const DWORD kWeekdayFlags = PUMP_ATTR_TRANSPARENT;
// Bit 0 of a month block's flags: LayOutBlock reads it to decide whether a row of weekday names
// goes above the days.
const DWORD kWeekdayRow = 0x1;
const int kNameFont = 49;
const int kDayFont = 52;

// Gives 0 when the font has no metrics, so callers must cope with a zero height; LayOutBlock then
// leaves the rows at their share of the space.
int LineHeight(HWND window, int font) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, font);
    return tm ? tm->tmHeight + tm->tmExternalLeading : 0;
}

// Climbs from the object, itself included, to the enclosing month block and returns the block's
// own date. The pointer belongs to the block and is valid only until CalYearMonthDestroyed frees
// it, so callers copy what they keep.
const TesDateTime* BlockDate(PumpObject* object) {
    for (PumpObject* walk = object; walk; walk = walk->parent)
        if (walk->attributes->type == CAL_YEAR_CLASS_MONTH) return (const TesDateTime*)walk->attributes->kindWord;
    return nullptr;
}

// Compares year, month and day only, since the clock also carries a time. If the clock cannot be
// read, no day counts as today.
bool IsToday(const TesDateTime& date) {
    TesDateTime now;
    return UtilGetNow(&now) && now.year == date.year && now.month == date.month && now.day == date.day;
}

// Must run after the text is drawn, because it inverts the pixels already in the rectangle.
void DrawFocus(HDC dc, const struct PumpObjectAttributes* attr) {
    if (!(attr->flags & PUMP_ATTR_FOCUSED)) return;
    RECT r = attr->rect;
    InvertRect(dc, &r);
    DrawFocusRect(dc, &r);
}

// Takes the rectangle by value, so the caller's layout is untouched. DT_NOCLIP lets a text wider
// than its narrow cell run over the edge instead of being cut.
BOOL DrawCentred(HWND window, HDC dc, int font, COLORREF colour, const char* text, RECT r) {
    DcSelect select(dc, BookGetStockObject(window, font, 0));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    return DrawTextA(dc, text, -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP) != 0;
}

BOOL PaintMonthName(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const TesDateTime* date = BlockDate(object);
    char text[80] = "";
    if (!date || !UtilGetMonthName(date->month, 4, text, sizeof text)) return FALSE;
    if (!DrawCentred(window, dc, kNameFont, CAL_YEAR_DAY_COLOUR, text, attr->rect)) return FALSE;
    DrawFocus(dc, attr);
    return TRUE;
}

BOOL PaintWeekday(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const int weekday = (int)attr->kindData[0];
    char text[5] = "";
    if (!UtilGetDayName(weekday, 1, text, sizeof text)) return FALSE;
    return DrawCentred(window, dc, kDayFont,
                       UtilIsWeekendDay(weekday) ? CAL_YEAR_WEEKEND_COLOUR : CAL_YEAR_DAY_COLOUR, text, attr->rect);
}

BOOL PaintDay(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const TesDateTime* first = BlockDate(object);
    if (!first) return FALSE;
    TesDateTime date = *first;
    // The day number is carried by the object's id: CAL_YEAR_ID_BASE + 17 is the 17th. The month
    // and year come from the block's date.
    date.day = (uint8_t)(attr->id - CAL_YEAR_ID_BASE);
    if (IsToday(date)) {
        HGDIOBJ frame = BookGetStockObject(window, CAL_YEAR_TODAY_BRUSH, 0);
        if (!frame || !FrameRect(dc, &attr->rect, (HBRUSH)frame)) return FALSE;
    }
    char text[8];
    wsprintfA(text, "%d", (int)date.day);
    const int weekday = (int)attr->kindData[0];
    if (!DrawCentred(window, dc, kDayFont,
                     UtilIsWeekendDay(weekday) ? CAL_YEAR_WEEKEND_COLOUR : CAL_YEAR_DAY_COLOUR, text, attr->rect))
        return FALSE;
    DrawFocus(dc, attr);
    return TRUE;
}

// What AddDay needs for each cell, passed through the untyped context of UtilEnumDays. The field
// ok brings a failed append back to LayOutBlock.
struct DayLayout {
    HWND window;
    PumpObject* block;
    SectionInstance* year;
    RECT area;         // the rows of days
    int columnWidth;
    int rowHeight;
    int firstDay;
    BOOL ok;
};

// Turns a column and row into a cell rectangle. With the area at left 100, top 50, columns 20 wide
// and rows 12 high, column 3 of row 2 spans 160 to 180 across and 74 to 86 down.
BOOL AddDay(const TesDateTime* day, int column, int row, void* context) {
    auto* layout = (DayLayout*)context;
    struct PumpObjectAttributes a = {};
    a.type = CAL_YEAR_CLASS_DAY;
    a.id = CAL_YEAR_ID_BASE + day->day;
    a.flags = kDayFlags;
    a.rect.left = layout->area.left + column * layout->columnWidth;
    a.rect.right = a.rect.left + layout->columnWidth;
    a.rect.top = layout->area.top + row * layout->rowHeight;
    a.rect.bottom = a.rect.top + layout->rowHeight;
    // Converts the column back to a weekday number, which PaintDay uses for the weekend colour.
    // With a first day of 1, column 6 gives 7 % 7 = 0.
    a.kindData[0] = (uintptr_t)((column + layout->firstDay) % 7);
    // The cell borrows the block's date pointer and must not free it.
    a.kindWord = layout->block->attributes->kindWord;
    a.selectionValue = (uintptr_t)layout->year;
    layout->ok = PumpAppendChildObject(layout->window, layout->block, &a, PaintDay, nullptr) != nullptr;
    return layout->ok;
}

// Stacks the name, the optional weekday row and the days from the top down, each part starting
// where the one above ends. It also changes attr->rect, so the block ends up only as tall as its
// rows.
BOOL LayOutBlock(HWND window, PumpObject* object, struct PumpObjectAttributes* attr, const TesDateTime* first) {
    auto* year = (SectionInstance*)attr->selectionValue;
    struct PumpObjectAttributes name = {};
    name.type = CAL_YEAR_CLASS_MONTH_NAME;
    // The name takes the id a day 0 would have, and days start one above it. Lookups by
    // CAL_YEAR_ID_BASE alone therefore find the name.
    name.id = CAL_YEAR_ID_BASE;
    name.flags = kNameFlags;
    name.rect = attr->rect;
    name.rect.bottom = name.rect.top + LineHeight(window, kNameFont);
    name.selectionValue = (uintptr_t)year;
    if (!PumpAppendChildObject(window, object, &name, PaintMonthName, nullptr)) return FALSE;

    RECT rest = attr->rect;
    rest.top = name.rect.bottom;
    const int width = rest.right - rest.left;
    const int columnWidth = width / 7;
    // Centres the seven columns by putting half of the leftover pixels on the left: a width of 150
    // gives columns of 21, a remainder of 3 and a shift of 1.
    rest.left += (width % 7) / 2;
    const int firstDay = UtilGetFirstDayOfWeek();
    const int weeks = UtilGetWeekIndex(first, firstDay);
    // Also keeps the division by rows below from dividing by zero when there is no weekday row.
    if (weeks <= 0) return FALSE;
    const bool weekdayRow = (attr->flags & kWeekdayRow) != 0;
    const int rows = weeks + (weekdayRow ? 1 : 0);
    int rowHeight = (rest.bottom - rest.top) / rows;
    const int fontHeight = LineHeight(window, kDayFont);
    // Rows never grow beyond one text line. With 100 pixels for 6 rows the share is 16; a font
    // height of 14 reduces it to 14, and the block ends 84 below the name.
    if (fontHeight > 0 && fontHeight < rowHeight) rowHeight = fontHeight;
    attr->rect.bottom = rest.top + rows * rowHeight;

    if (weekdayRow) {
        for (int i = 0; i < 7; ++i) {
            struct PumpObjectAttributes heading = {};
            heading.type = kPlainClass;
            heading.id = (UINT)((i + firstDay) % 7);
            heading.flags = kWeekdayFlags;
            heading.rect = {rest.left + i * columnWidth, rest.top, rest.left + (i + 1) * columnWidth,
                            rest.top + rowHeight};
            heading.kindData[0] = (uintptr_t)((i + firstDay) % 7);
            if (!PumpAppendChildObject(window, object, &heading, PaintWeekday, nullptr)) return FALSE;
        }
        // Moves the day area below the weekday names; without this the first week would cover
        // them.
        rest.top += rowHeight;
    }
    DayLayout layout = {window, object, year, rest, columnWidth, rowHeight, firstDay, TRUE};
    return UtilEnumDays(first, firstDay, 1, AddDay, &layout, 0) && layout.ok;
}

}  // namespace

// On entry kindWord points at the caller's date, which in AddMonths is a loop variable. The block
// replaces it with a heap copy that it owns from then on.
int CalYearMonthCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    const auto* given = (const TesDateTime*)attr->kindWord;
    if (!given) return PUMP_FAIL;
    auto* copy = (TesDateTime*)malloc(sizeof(TesDateTime));
    if (!copy) {
        // Clears the borrowed pointer so that CalYearMonthDestroyed cannot free memory the block
        // never owned.
        attr->kindWord = 0;
        return PUMP_FAIL;
    }
    *copy = *given;
    // Set before the layout, because AddDay passes the block's kindWord on to the day cells.
    attr->kindWord = (uintptr_t)copy;
    BOOL ok;
    try {
        ok = LayOutBlock(msg->window, object, attr, copy);
    } catch (CTesException*) {
        ok = FALSE;
    }
    if (!ok) {
        // Cleared along with the free, so a later destroy call frees null instead of the same copy
        // twice.
        attr->kindWord = 0;
        free(copy);
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

// Releases the copy made by CalYearMonthCreated. A kindWord of 0 after a failed creation is fine,
// since free accepts null.
int CalYearMonthDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    free((void*)attr->kindWord);
    attr->kindWord = 0;
    return PUMP_CONTINUE;
}

// A double click goes back to the Calendar's previous format at the day or month.
int CalYearOpenDate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* year = (SectionInstance*)attr->selectionValue;
    CalendarState* state = CalYearState(year);
    TesDateTime date;
    if (!state || !CalYearObjectDate(object, year, &date)) return PUMP_CONTINUE;
    SectionInstance* calendar = year->next;
    // The format changes before the request is raised: CalYearGoToDate answers only while
    // displayMode is CAL_VIEW_YEAR, so it would otherwise turn the year book instead of letting
    // the request pass on.
    state->options.displayMode = (int16_t)state->previousView;
    state->previousView = 0;
    if (!SectSaveCalendarOptions(calendar, &state->options) || !CalSetPageCount(calendar)) return PUMP_FAIL;
    CalGoToDateRequest request = {};
    request.section = calendar;
    request.date = date;
    if (!PumpRaiseEventEvent(msg->window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr))
        return PUMP_FAIL;
    return PUMP_HANDLED;
}

// Accepts only day cells and month names; a null year skips the check on the owning section. A
// month name yields the first of its month, so callers that must tell it from day 1 have to look
// at the object's type, as CalYearNavigate does.
BOOL CalYearObjectDate(PumpObject* object, SectionInstance* year, TesDateTime* out) {
    if (!object || !out) return FALSE;
    const UINT type = object->attributes->type;
    if (type != CAL_YEAR_CLASS_DAY && type != CAL_YEAR_CLASS_MONTH_NAME) return FALSE;
    if (year && (SectionInstance*)object->attributes->selectionValue != year) return FALSE;
    const TesDateTime* first = BlockDate(object);
    if (!first) return FALSE;
    *out = *first;
    if (type == CAL_YEAR_CLASS_DAY) out->day = (uint8_t)(object->attributes->id - CAL_YEAR_ID_BASE);
    return TRUE;
}
