// The objects of a Planner spread: title, weekday header, month names, the weekday-aligned day
// grid with its month rows and day cells, the key box and the status line. Every month row is
// shifted so that each of the 37 columns always stands for the same weekday.
#include <stdlib.h>
#include <string.h>

#include "planner.h"

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "render/element_template.h"
#include "render/gdi_guard.h"
#include "render/menu_buttons.h"
#include "render/stock.h"

namespace {

// A month can start as late as the seventh weekday column and run 31 days, so 6 blank columns plus
// 31 days need 37.
const int kColumns = 37;
const int kFont = 57;
const int kTitleFont = 49;
const int kBottomMargin = 20;
const UINT kTitleArea = 0x80000228u;
// The high byte 02 makes these palette-relative colours, as PALETTERGB does: GDI picks the nearest
// entry of the palette selected in the DC.
const COLORREF kLightGrey = 0x02C0C0C0;
const COLORREF kDarkGrey = 0x02808080;
const COLORREF kWhite = 0x02FFFFFF;

// Falls back to 13 pixels when no metrics can be had, so the layout sums still get a usable
// height.
int LineHeight(HWND window) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, kFont);
    return tm ? tm->tmHeight + tm->tmExternalLeading : 13;
}

int AverageWidth(HWND window) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, kFont);
    return tm ? tm->tmAveCharWidth : 6;
}

struct PlanAttributes : PumpObjectAttributes {
    // The base is zeroed first, so fields not set here start as 0. State, section and page go into
    // the slots that PlanObjectState, PlanObjectSection and PlanObjectPage read back. Objects made
    // later from a copy of a parent's attributes inherit them the same way. The page is stored
    // twice because AddTitle overwrites kindWord.
    PlanAttributes(UINT objectType, UINT objectId, DWORD objectFlags, const RECT& r, PlanSectionState* state,
                   SectionInstance* section, int page) {
        memset(static_cast<PumpObjectAttributes*>(this), 0, sizeof(PumpObjectAttributes));
        type = objectType;
        id = objectId;
        flags = objectFlags;
        rect = r;
        kindData[2] = (uintptr_t)state;
        kindWord = (uintptr_t)page;
        kindWords[1] = (uintptr_t)page;
        keyData = (uintptr_t)section;
        selectionValue = (uintptr_t)section;
    }
};

// The first day of the week holding the page's first date, as a weekday.
int FirstColumnWeekday() { return UtilGetFirstDayOfWeek(); }

int Weekday(const TesDateTime& date) {
    int w = 0;
    UtilGetDayOfWeek(&date, &w, 0);
    return w;
}

// Builds a one-bit checkerboard: 0x55 and 0xAA are 01010101 and 10101010, so neighbouring rows are
// offset by a pixel. The rows are WORDs because CreateBitmap wants word-aligned scan lines. The
// brush keeps its own pattern, so the bitmap can go at once; the caller must delete the brush.
HBRUSH MakeDitherBrush() {
    static const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
    if (!bits) return nullptr;
    HBRUSH brush = CreatePatternBrush(bits);
    DeleteObject(bits);
    return brush;
}

// Fills with the dither brush: light grey dots on white.
void DitherFill(HDC dc, HRGN region, HBRUSH dither) {
    // A monochrome pattern brush has no colours of its own: GDI paints its 0 bits in the text
    // colour and its 1 bits in the background colour. Both must be set before the fill, and the
    // caller's values are put back after it.
    const COLORREF text = SetTextColor(dc, kLightGrey);
    const COLORREF back = SetBkColor(dc, kWhite);
    FillRgn(dc, region, dither);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
}

// ---- Painters

BOOL PaintGrid(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    // PlanOnGridCreated hangs the container of month rows under the grid. Without one, the whole
    // grid rectangle counts as outside the months and is dithered.
    PumpObject* container = object->firstChild;
    if (!state) return FALSE;
    const RECT grid = attr->rect;
    const RECT box = container ? container->attributes->rect : grid;
    GdiOwned dither(MakeDitherBrush());
    GdiOwned outside(CreateRectRgnIndirect(&box));
    // Starts empty and collects the union of the month row rectangles, which is then cut out of
    // the box to leave the days outside any month.
    GdiOwned rows(CreateRectRgn(0, 0, 0, 0));
    if (!dither.Get() || !outside.Get() || !rows.Get()) {
        UtilRaiseError(6, "CreateRectRgn");
        return FALSE;
    }
    HBRUSH even = (HBRUSH)BookGetStockObject(window, 28, 0);
    for (PumpObject* row = container ? container->firstChild : nullptr; row; row = row->next) {
        if (row->attributes->type != PLAN_OBJ_MONTH_ROW) continue;
        HRGN one = CreateRectRgnIndirect(&row->attributes->rect);
        if (!one) {
            UtilRaiseError(6, "CreateRectRgn");
            return FALSE;
        }
        CombineRgn((HRGN)rows.Get(), (HRGN)rows.Get(), one, RGN_OR);
        DeleteObject(one);
    }
    // 1. Days outside any month are dithered; 2. the months alternate.
    CombineRgn((HRGN)outside.Get(), (HRGN)outside.Get(), (HRGN)rows.Get(), RGN_DIFF);
    DitherFill(dc, (HRGN)outside.Get(), (HBRUSH)dither.Get());
    for (PumpObject* row = container ? container->firstChild : nullptr; row; row = row->next) {
        if (row->attributes->type != PLAN_OBJ_MONTH_ROW) continue;
        // Bits 16 to 23 of a row's id hold its month, as PlanOnContainerCreated packs it. Even
        // months get the stock brush; odd ones keep the background already there.
        const int month = (int)((row->attributes->id >> 16) & 0xFF);
        if (month % 2 == 0 && even) FillRect(dc, &row->attributes->rect, even);
    }
    // 3. The non-working weekdays' columns, inside the months only.
    const int width = (grid.right - grid.left) / kColumns;
    {
        GdiOwned clip(CreateRectRgnIndirect(&grid));
        if (!clip.Get()) {
            UtilRaiseError(6, "CreateRectRgn");
            return FALSE;
        }
        // Grid minus outside leaves just the month rows, so neither the weekend fill nor the
        // column lines below touch the dithered days.
        CombineRgn((HRGN)clip.Get(), (HRGN)clip.Get(), (HRGN)outside.Get(), RGN_DIFF);
        // A clip region is in device units: the book paints a part of the window into a
        // buffer whose origin is that part's corner.
        POINT windowOrg{}, viewportOrg{};
        GetWindowOrgEx(dc, &windowOrg);
        GetViewportOrgEx(dc, &viewportOrg);
        // For example, with a window origin of (100, 50) and a viewport origin of (0, 0), logical
        // x 120 lies at device x 20, so the region moves by -100 and -50.
        OffsetRgn((HRGN)clip.Get(), viewportOrg.x - windowOrg.x, viewportOrg.y - windowOrg.y);
        // The saved state also holds the clip region, so RestoreDC lifts the month clip before the
        // frames are drawn.
        const int saved = SaveDC(dc);
        ExtSelectClipRgn(dc, (HRGN)clip.Get(), RGN_AND);
        GdiOwned grey(CreateSolidBrush(kLightGrey));
        const int first = FirstColumnWeekday();
        for (int i = 0; i < kColumns; ++i) {
            // Column i stands for weekday (first + i) % 7 in each month row, because the rows
            // themselves are shifted to fit; one test therefore settles a whole column.
            if (!UtilIsWeekendDay((first + i) % 7)) continue;
            RECT column = {grid.left + i * width, grid.top, grid.left + (i + 1) * width, grid.bottom};
            FillRect(dc, &column, (HBRUSH)grey.Get());
        }
        // 4. The column lines.
        const COLORREF text = SetTextColor(dc, kLightGrey);
        const COLORREF back = SetBkColor(dc, kWhite);
        {
            DcSelect brush(dc, dither.Get());
            // There are 38 lines for 37 columns. The last one falls on the extra pixel that
            // PlanGridRect adds to the width. As PATCOPY uses the dither brush, the lines come out
            // dotted.
            for (int i = 0; i <= kColumns; ++i)
                PatBlt(dc, grid.left + i * width, grid.top, 1, grid.bottom - grid.top, PATCOPY);
        }
        SetTextColor(dc, text);
        SetBkColor(dc, back);
        RestoreDC(dc, saved);
    }
    // 5. The frame, a pixel lower than the grid.
    {
        GdiOwned frame(CreateSolidBrush(kDarkGrey));
        RECT r = grid;
        // A month row is one pixel taller than its pitch, so the last row ends one pixel below the
        // grid; the frame has to reach as far to meet it.
        r.bottom += 1;
        FrameRect(dc, &r, (HBRUSH)frame.Get());
    }
    // 6. Each month framed, with a red triangle on its first day.
    HBRUSH rowBrush = (HBRUSH)BookGetStockObject(window, 17, 0);
    GdiOwned red(CreatePen(PS_SOLID, 1, 0x020000FF));
    for (PumpObject* row = container ? container->firstChild : nullptr; row; row = row->next) {
        if (row->attributes->type != PLAN_OBJ_MONTH_ROW) continue;
        // The first child is day 1, whose width sets the size of the triangle. A row without cells
        // ends the loop, leaving it and the rows after it unframed.
        PumpObject* cell = row->firstChild;
        if (!cell) break;
        const RECT& r = row->attributes->rect;
        if (rowBrush) FrameRect(dc, &r, rowBrush);
        const int c = cell->attributes->rect.right - cell->attributes->rect.left;
        // The legs are half a cell long: a cell 20 pixels wide gives a triangle reaching 10 pixels
        // right and 10 down from the row's corner. The pen draws its edge, while the row's frame
        // brush fills it.
        POINT corners[3] = {{r.left, r.top}, {r.left + c / 2, r.top}, {r.left, r.top + c / 2}};
        DcSelect pen(dc, red.Get());
        DcSelect brush(dc, rowBrush);
        Polygon(dc, corners, 3);
    }
    return TRUE;
}

BOOL PaintWeekdays(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const RECT r = attr->rect;
    const int monthWidth = PlanMonthColumnWidth(window);
    GdiOwned grey(CreateSolidBrush(kLightGrey));
    // The corner above the month names lies to the left of this object's own rectangle. Its width
    // comes from the same function AddMonthColumn uses, so the two edges meet.
    RECT corner = {r.left - monthWidth, r.top, r.left, r.bottom};
    FillRect(dc, &corner, (HBRUSH)grey.Get());
    UtilDraw3DEdges(dc, &corner, kDarkGrey, kDarkGrey, 5);
    FillRect(dc, &r, (HBRUSH)grey.Get());
    UtilDraw3DEdges(dc, &r, kDarkGrey, kDarkGrey, 7);
    DcSelect font(dc, BookGetStockObject(window, kFont, 0));
    const int mode = SetBkMode(dc, TRANSPARENT);
    const int width = (r.right - r.left) / kColumns;
    const int first = FirstColumnWeekday();
    for (int i = 0; i < kColumns; ++i) {
        char name[16] = "";
        UtilGetDayName((first + i) % 7, 1, name, 8);
        // The call is told of 8 bytes, and the eighth is forced to zero so that DrawTextA with
        // length -1 is sure to find an end.
        name[7] = 0;
        RECT column = {r.left + i * width, r.top, r.left + (i + 1) * width, r.bottom};
        DrawTextA(dc, name, -1, &column, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    SetBkMode(dc, mode);
    return TRUE;
}

BOOL PaintMonthNames(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    if (!state) return FALSE;
    const int months = PlanMonthsPerSpread(state);
    // Guards the division below as well as the loop.
    if (months <= 0) return FALSE;
    TesDateTime date{};
    PlanPageToDate(state, PlanObjectPage(attr), &date);
    const RECT r = attr->rect;
    // The same division as in PlanOnContainerCreated, over a rectangle with the grid's top and
    // bottom, so each name stands beside its month row as long as both use the same number of
    // months.
    const int height = (r.bottom - r.top) / months;
    DcSelect font(dc, BookGetStockObject(window, kFont, 0));
    const int mode = SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < months; ++i) {
        RECT row = {r.left, r.top + i * height, r.right, r.top + (i + 1) * height};
        UtilDraw3DEdges(dc, &row, kDarkGrey, kDarkGrey, 13);
        char name[32] = "";
        UtilFormatDate(&date, "MMM", name, 0, sizeof name);
        RECT text = row;
        // One average character of indent, taken from the three that PlanMonthColumnWidth adds to
        // the widest name.
        text.left += AverageWidth(window);
        DrawTextA(dc, name, -1, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // The date began at the page's first date and moves on a month per row, so a spread can
        // run over a year's end.
        UtilAddToDateTime(&date, 0, 1, 0, 0, 0, 0, 0);
    }
    SetBkMode(dc, mode);
    return TRUE;
}

BOOL PaintKeyBox(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    GdiOwned dither(MakeDitherBrush());
    GdiOwned region(CreateRectRgnIndirect(&attr->rect));
    if (!dither.Get() || !region.Get()) {
        UtilRaiseError(6, "CreatePatternBrush");
        return FALSE;
    }
    DitherFill(dc, (HRGN)region.Get(), (HBRUSH)dither.Get());
    if (HBRUSH frame = (HBRUSH)BookGetStockObject(window, 3, 0)) FrameRect(dc, &attr->rect, frame);
    return TRUE;
}

BOOL PaintKeyEntry(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    // The entry's id is its kind, assigned in PlanOnKeyBoxCreated; it selects colour, label and
    // text colour.
    const int kind = (int)attr->id;
    GdiOwned fill(CreateSolidBrush(PlanKindColour(kind)));
    if (!fill.Get()) {
        UtilRaiseError(6, "CreateSolidBrush");
        return FALSE;
    }
    RECT r = attr->rect;
    FillRect(dc, &r, (HBRUSH)fill.Get());
    HBRUSH black = (HBRUSH)BookGetStockObject(window, 4, 0);
    if (black) {
        FrameRect(dc, &r, black);
        // The armed kind gets two more frames, 2 and 3 pixels outside the entry, with a one-pixel
        // gap next to its own frame. They lie beyond the object's rectangle, so whoever repaints
        // an entry must include that margin, as PlanInvalidateKeyEntry does.
        if (state && state->armedKind == kind) {
            RECT outer = r;
            InflateRect(&outer, 3, 3);
            FrameRect(dc, &outer, black);
            outer = r;
            InflateRect(&outer, 2, 2);
            FrameRect(dc, &outer, black);
        }
    }
    const char* label = PlanKindLabel(state, kind);
    DcSelect font(dc, BookGetStockObject(window, kFont, 0));
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF old = SetTextColor(dc, PlanKindTextColour(kind));
    RECT text = r;
    InflateRect(&text, -3, 0);
    SIZE size{};
    GetTextExtentPoint32A(dc, label, (int)strlen(label), &size);
    // A label that is too wide is drawn from the left, so its beginning stays readable; centring
    // would cut off both ends.
    const UINT align = size.cx <= text.right - text.left ? DT_CENTER : DT_LEFT;
    DrawTextA(dc, label, -1, &text, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, old);
    SetBkMode(dc, mode);
    return TRUE;
}

BOOL PaintStatusLine(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    if (HBRUSH black = (HBRUSH)BookGetStockObject(window, 4, 0)) FrameRect(dc, &attr->rect, black);
    // The string belongs to this object and is replaced by PlanOnStatusText. Null means no text,
    // and then the frame alone is a complete painting.
    const char* text = (const char*)attr->kindWords[0];
    if (!text) return TRUE;
    DcSelect font(dc, BookGetStockObject(window, kFont, 0));
    const int mode = SetBkMode(dc, TRANSPARENT);
    RECT r = attr->rect;
    InflateRect(&r, -2, 0);
    DrawTextA(dc, text, -1, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, mode);
    return TRUE;
}

BOOL PaintTitle(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* section = (SectionInstance*)attr->selectionValue;
    PlanSectionState* state = PlanGetState(section);
    if (!state) return TRUE;
    const char* name = section->sectionRecord ? BackFieldGetText(section->sectionRecord, 3, 0) : nullptr;
    TesDateTime first{};
    // The page is read from kindWords[1] because kindWord holds the title template here. The year
    // shown is that of the page's first date.
    PlanPageToDate(state, (int)attr->kindWords[1], &first);
    char year[16] = "";
    UtilFormatDate(&first, "yyyy", year, 0, sizeof year);
    char text[300];
    UtilFormatText(text, sizeof text, "%s %s", name ? name : "", year);
    DcSelect font(dc, BookGetStockObject(window, kTitleFont, 0));
    const int mode = SetBkMode(dc, TRANSPARENT);
    RECT r = attr->rect;
    DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    SetBkMode(dc, mode);
    return TRUE;
}

INT_PTR PaintCellFocus(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr, DWORD changed) {
    const bool focused = (attr->flags & PUMP_ATTR_FOCUSED) != 0;
    // With changed at 0 the cell is being drawn afresh, and a frame is needed only if it has the
    // focus. Otherwise the frame is drawn just when the focus bit changed. Since it is painted by
    // inversion, the same drawing shows it on gaining focus and removes it on losing it; an extra
    // call would flip it the wrong way.
    if (changed == 0 ? !focused : !(changed & PUMP_ATTR_FOCUSED)) return 1;
    static const WORD rows[8] = {0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH pattern = bits ? CreatePatternBrush(bits) : nullptr;
    if (bits) DeleteObject(bits);
    if (!pattern) {
        UtilRaiseError(6, "CreatePatternBrush");
        return 0;
    }
    const int saved = SaveDC(dc);
    // The frame's top line lies a pixel above the cell, so the clip is dropped for the drawing;
    // RestoreDC brings it back.
    SelectClipRgn(dc, nullptr);
    RECT r = attr->rect;
    r.top -= 1;
    // Under PATINVERT the pattern's black pixels leave the screen as it is and the white ones
    // invert it, which gives a dashed line.
    SetTextColor(dc, 0);
    SetBkColor(dc, 0xFFFFFF);
    SelectObject(dc, pattern);
    PatBlt(dc, r.left, r.top, r.right - r.left, 1, PATINVERT);
    PatBlt(dc, r.left, r.bottom - 1, r.right - r.left, 1, PATINVERT);
    // The sides start a row below the top line and stop a row above the bottom one. Inverting a
    // corner pixel twice would undo it. For a cell from 50 to 80, the top line is at 49, the sides
    // cover 50 to 78 and the bottom line is at 79.
    PatBlt(dc, r.left, r.top + 1, 1, r.bottom - r.top - 2, PATINVERT);
    PatBlt(dc, r.right - 1, r.top + 1, 1, r.bottom - r.top - 2, PATINVERT);
    // The brush must be out of the DC before DeleteObject, so this restore has to come first.
    RestoreDC(dc, saved);
    DeleteObject(pattern);
    return 1;
}

// The title is one element of the page template machinery, painted by its own painter.
ElementTemplate TitleRow() {
    ElementTemplate row;
    memset(&row, 0, sizeof row);
    row.kind = 8;
    row.width = 100;
    row.height = 100;
    row.sizeFlags = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_PERCENT;
    row.attributes.flags = PUMP_ATTR_TRANSPARENT;
    row.font = 56;
    row.textFormat = 0x864;
    row.paint = PaintTitle;
    row.marginLeft = -20008;
    row.marginRight = -20008;
    return row;
}

ElementTemplate EndRow() {
    ElementTemplate row;
    memset(&row, 0, sizeof row);
    // A fieldId of -1 marks the end of the row table, which is handed on as a bare pointer without
    // a count.
    row.fieldId = -1;
    return row;
}

// Title objects keep a pointer to this table in kindWord, so it needs static storage.
const ElementTemplate kTitle[] = {TitleRow(), EndRow()};

PumpObject* Append(HWND window, PumpObject* parent, PlanAttributes& a, PumpPaintProc paint,
                   PumpPaint2Proc state = nullptr) {
    return PumpAppendChildObject(window, parent, &a, paint, state);
}

// ---- The helpers of the build: with no grid they only take their room from the running
// rectangle; with it they make their object aligned to the grid.

struct Build {
    HWND window;
    PumpObject* area;
    SectionInstance* section;
    PlanSectionState* state;
    int page;
};

// Takes one text line plus 2 pixels from the top. In the second pass the header sits directly on
// the grid's top edge, not at the top of the running rectangle, because the grid is centred in the
// room left over.
bool AddWeekdayHeader(const Build& b, RECT* running, const RECT* grid) {
    const int h = LineHeight(b.window);
    running->top += 2;
    running->top += h;
    if (!grid) return true;
    RECT r = {grid->left, grid->top - h, grid->right, grid->top};
    PlanAttributes a(PLAN_OBJ_WEEKDAYS, 0, 0, r, b.state, b.section, b.page);
    return Append(b.window, b.area, a, PaintWeekdays) != nullptr;
}

bool AddMonthColumn(const Build& b, RECT* running, const RECT* grid) {
    const int w = PlanMonthColumnWidth(b.window);
    running->left += w;
    if (!grid) return true;
    RECT r = {grid->left - w, grid->top, grid->left, grid->bottom};
    PlanAttributes a(PLAN_OBJ_MONTH_COLUMN, 0, 0, r, b.state, b.section, b.page);
    return Append(b.window, b.area, a, PaintMonthNames) != nullptr;
}

// The height matches the rows laid out by PlanOnKeyBoxCreated: three entries of line height + 3,
// two gaps of 4, 4 pixels above and 5 below, which makes 3 lines + 26. Change one and the other
// must follow.
bool AddKeyBox(const Build& b, RECT* running, const RECT* grid) {
    if (!(b.state->preferences & PLAN_PREF_KEY_BOX)) return true;
    const int height = 3 * LineHeight(b.window) + 26;
    const int top = running->bottom - height;
    const int bottom = running->bottom;
    running->bottom = top - 3;
    if (!grid) return true;
    RECT r = {grid->left, top, grid->right, bottom};
    PlanAttributes a(PLAN_OBJ_KEY_BOX, 0, 0, r, b.state, b.section, b.page);
    return Append(b.window, b.area, a, PaintKeyBox) != nullptr;
}

// Shares the key box's preference and comes after it, so it lands just above the box, 3 pixels
// clear of it. The object starts hidden.
bool AddStatusLine(const Build& b, RECT* running, const RECT* grid) {
    if (!(b.state->preferences & PLAN_PREF_KEY_BOX)) return true;
    const int height = LineHeight(b.window) + 5;
    const int top = running->bottom - height;
    const int bottom = running->bottom;
    running->bottom = top - 1;
    if (!grid) return true;
    RECT r = {grid->left, top, grid->right, bottom};
    PlanAttributes a(PLAN_OBJ_STATUS, 0, PUMP_ATTR_HIDDEN, r, b.state, b.section, b.page);
    return Append(b.window, b.area, a, PaintStatusLine) != nullptr;
}

PumpObject* AddGrid(const Build& b, RECT* running) {
    const int columns = PlanMonthColumns(b.state);
    // A negative column count is refused here; zero is refused by PlanGridRect.
    if (columns < 0) return nullptr;
    RECT r{};
    if (!PlanGridRect(*running, columns, PlanMonthsPerSpread(b.state), PlanRowsPerMonth(b.state), &r)) return nullptr;
    PlanAttributes a(PLAN_OBJ_GRID, 0, PUMP_ATTR_TRANSPARENT, r, b.state, b.section, b.page);
    PumpObject* grid = Append(b.window, b.area, a, PaintGrid);
    if (grid) *running = grid->attributes->rect;
    return grid;
}

bool AddTitle(const Build& b, int gridLeft) {
    PumpObject* titleArea = PumpGetObjectFromID(b.window, kTitleArea);
    // A page without a title area is still a valid page, so this counts as success.
    if (!titleArea) return true;
    RECT r = titleArea->attributes->rect;
    // Aligns the title with the grid, which is known only after centring, so this step follows
    // AddGrid.
    r.left = gridLeft;
    PlanAttributes a(13, 0, PUMP_ATTR_TRANSPARENT, r, b.state, b.section, b.page);
    // Replaces the page number the constructor put here; PaintTitle still finds the page in
    // kindWords[1].
    a.kindWord = (uintptr_t)kTitle;
    if (!Append(b.window, titleArea, a, nullptr)) return false;
    PumpSetObjectPaint(b.window, titleArea, nullptr);
    return true;
}

}  // namespace

PlanSectionState* PlanObjectState(const struct PumpObjectAttributes* attr) {
    return attr ? (PlanSectionState*)attr->kindData[2] : nullptr;
}

SectionInstance* PlanObjectSection(const struct PumpObjectAttributes* attr) {
    return attr ? (SectionInstance*)attr->selectionValue : nullptr;
}

int PlanObjectPage(const struct PumpObjectAttributes* attr) { return attr ? (int)attr->kindWords[1] : 0; }

// Unpacks the year from the low 16 bits, the month from the next 8 and the day from the top 8. A
// month row's id has day 0, so its caller must put a day in first.
TesDateTime PlanIdDate(UINT id) {
    TesDateTime d{};
    UtilSetDateTime(&d, (int)(id & 0xFFFF), (int)((id >> 16) & 0xFF), (int)((id >> 24) & 0xFF), 0, 0, 0, 0);
    return d;
}

// Inverse of PlanIdDate. For 5 March 1996 the parts are 0x07CC, 3 and 5, giving 0x050307CC.
UINT PlanDateId(const TesDateTime& date) {
    return (UINT)date.year | ((UINT)date.month << 16) | ((UINT)date.day << 24);
}

// Finds the largest centred grid made of whole-pixel columns and units, with one extra pixel
// across for the closing line and one per month down. With 37 columns, 12 months and 3 units in
// 760 by 500, columns are 20 wide and the grid 741; a month is 39 + 1 high and the grid 480,
// placed 9 pixels in and 10 down.
BOOL PlanGridRect(const RECT& running, int columns, int months, int units, RECT* grid) {
    if (columns <= 0 || months <= 0 || units <= 0) return FALSE;
    const int width = running.right - running.left, height = running.bottom - running.top;
    const int w = width / columns;
    int gridWidth = columns * w + 1;
    // Rounds the month's height down to a multiple of units, so its rows are equally high: 41
    // pixels with 3 units become 39.
    const int pitch = height / months / units * units;
    int gridHeight = (pitch + 1) * months;
    // The extra pixel can overflow an exact fit. At width 740 the grid would be 741, so each
    // column gives up a pixel: 741 - 37 = 704, or 37 * 19 + 1.
    if (gridWidth > width) gridWidth -= columns;
    // Likewise each unit loses a pixel: 3 months of 5 units in 90 pixels would need 93, and become
    // 78, or 3 * (25 + 1).
    if (gridHeight > height) gridHeight -= units * months;
    grid->left = running.left + (width - gridWidth) / 2;
    grid->top = running.top + (height - gridHeight) / 2;
    grid->right = grid->left + gridWidth;
    grid->bottom = grid->top + gridHeight;
    return TRUE;
}

// Measures all twelve formatted month names and adds three average characters to the widest. The
// result depends only on font and names, so the header's corner and the month column can ask
// separately and agree. Without a DC the answer is 0.
int PlanMonthColumnWidth(HWND window) {
    HDC dc = PumpGetSharedDC(window);
    if (!dc) return 0;
    int widest = 0;
    {
        DcSelect font(dc, BookGetStockObject(window, kFont, 0));
        TesDateTime month{};
        UtilGetNow(&month);
        // Day 1 exists in every month; starting from a 31st, adding a month could aim at a day
        // that does not exist.
        month.day = 1;
        for (int i = 0; i < 12; ++i) {
            char name[32] = "";
            UtilFormatDate(&month, "MMM", name, 0, sizeof name);
            SIZE size{};
            GetTextExtentPoint32A(dc, name, (int)strlen(name), &size);
            if (size.cx > widest) widest = size.cx;
            UtilAddToDateTime(&month, 0, 1, 0, 0, 0, 0, 0);
        }
    }
    PumpReleaseSharedDC(window);
    return widest + 3 * AverageWidth(window);
}

// Lays the page out in two passes. The first has no grid and only takes room for header, month
// column, key box and status line; the grid is then fitted into the rest, and the second pass
// creates those objects aligned to it. Title, events, overlaps and show-through marks follow. It
// returns 1 only if each step succeeded.
int PlanBuildPage(HWND window, PumpObject* area, SectionInstance* section, int page) {
    PlanSectionState* state = PlanGetState(section);
    if (!state || !area) return 0;
    const Build b{window, area, section, state, page};
    RECT running = area->attributes->rect;
    running.bottom -= kBottomMargin;
    if (!AddWeekdayHeader(b, &running, nullptr) || !AddMonthColumn(b, &running, nullptr) ||
        !AddKeyBox(b, &running, nullptr) || !AddStatusLine(b, &running, nullptr))
        return 0;
    PumpObject* grid = AddGrid(b, &running);
    if (!grid) return 0;
    PumpObject* layers[3] = {};
    static const UINT kLayers[3] = {PLAN_OBJ_BARS_LAYER, PLAN_OBJ_OVERLAP_LAYER, PLAN_OBJ_SHOWTHRU_LAYER};
    for (int i = 0; i < 3; ++i) {
        // The three layers copy the grid's attributes, so they share its rectangle, state, section
        // and page. The painting flags and type are set anew.
        struct PumpObjectAttributes a = *grid->attributes;
        a.type = kLayers[i];
        a.flags = PUMP_ATTR_TRANSPARENT;
        a.key = nullptr;
        layers[i] = PumpAppendChildObject(window, area, &a, nullptr, nullptr);
        if (!layers[i]) return 0;
    }
    const RECT gridRect = grid->attributes->rect;
    // The second pass must start from the same rectangle and keep the same order of calls, or the
    // bottom boxes would land elsewhere than the room reserved for them.
    running = area->attributes->rect;
    running.bottom -= kBottomMargin;
    if (!AddWeekdayHeader(b, &running, &gridRect) || !AddMonthColumn(b, &running, &gridRect) ||
        !AddKeyBox(b, &running, &gridRect) || !AddStatusLine(b, &running, &gridRect))
        return 0;
    if (!AddTitle(b, gridRect.left)) return 0;
    // Some failures are reported through the error code rather than a return value, so it is
    // checked before events are placed.
    if (UtilGetErrorCode() != 0) return 0;
    // The order matters: the layer given to PlanPlaceEvents is the one PlanMarkOverlaps takes as
    // its source.
    if (!PlanPlaceEvents(window, section, layers[0], grid)) return 0;
    if (!PlanMarkOverlaps(window, layers[0], layers[1])) return 0;
    if (!PlanShowThroughMarks(window, layers[2], grid)) return 0;
    TesDateTime first{};
    PlanPageToDate(state, page, &first);
    BookRefreshEdgeTabs(window, section, 0, &first, (int)sizeof first);
    return 1;
}

// Adds the container that will hold the month rows, over the same rectangle as the grid. Its id
// carries the starting point for PlanOnContainerCreated: year and first month for a quarter, the
// year alone for a year view. Other views get no container and go on without error.
int PlanOnGridCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    if (!state) return PUMP_CONTINUE;
    TesDateTime first{};
    PlanPageToDate(state, PlanObjectPage(attr), &first);
    struct PumpObjectAttributes a = *attr;
    a.flags = PUMP_ATTR_TRANSPARENT;
    a.key = nullptr;
    if (state->view == PLAN_VIEW_QUARTER) {
        a.type = PLAN_OBJ_QUARTER_ROWS;
        a.id = (UINT)first.year | ((UINT)first.month << 16);
    } else if (state->view == PLAN_VIEW_YEAR) {
        a.type = PLAN_OBJ_YEAR_ROWS;
        a.id = first.year;
    } else {
        return PUMP_CONTINUE;
    }
    return PumpAppendChildObject(msg->window, object, &a, nullptr, nullptr) ? PUMP_CONTINUE : PUMP_FAIL;
}

int PlanOnContainerCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    const bool quarter = attr->type == PLAN_OBJ_QUARTER_ROWS;
    const int rows = quarter ? 3 : 12;
    TesDateTime month{};
    // A year container has no month in its id and starts in January.
    UtilSetDateTime(&month, (int)(attr->id & 0xFFFF), quarter ? (int)((attr->id >> 16) & 0xFF) : 1, 1, 0, 0, 0, 0);
    const RECT c = attr->rect;
    const int w = (c.right - c.left) / kColumns;
    const int h = (c.bottom - c.top) / rows;
    HWND window = msg->window;
    const int firstDay = UtilGetFirstDayOfWeek();
    for (int i = 0; i < rows; ++i) {
        // The number of blank columns before day 1. PaintGrid reads column i as weekday (first +
        // i) % 7, so this shift is what puts each day under its header.
        const int k = UtilDayColumn(Weekday(month), firstDay);
        RECT r;
        r.left = c.left + k * w;
        // One pixel more than the days need, for the closing line. With 20-pixel columns, a shift
        // of 2 and 31 days, the row starts 40 pixels in and is 621 wide.
        r.right = r.left + UtilGetDateAttribute(&month) * w + 1;
        r.top = c.top + i * h;
        // Neighbouring rows overlap by one pixel and so share a border line.
        r.bottom = r.top + h + 1;
        struct PumpObjectAttributes a = *attr;
        a.type = PLAN_OBJ_MONTH_ROW;
        a.id = (UINT)month.year | ((UINT)month.month << 16);
        a.flags = PUMP_ATTR_TRANSPARENT;
        a.rect = r;
        a.key = nullptr;
        if (!PumpAppendChildObject(window, object, &a, nullptr, nullptr)) return PUMP_FAIL;
        UtilAddToDateTime(&month, 0, 1, 0, 0, 0, 0, 0);
    }
    static const struct {
        UINT message;
        PumpObjectHandlerProc handler;
    } kHandlers[] = {
        {PUMP_MSG_RESIZE_END, PlanOnContainerResizeEnd},
        {PUMP_MSG_RESIZE_TRACK, PlanOnContainerResizeMove},
        {PUMP_MSG_BAND_TRACK, PlanOnContainerDrawMove},
        {PUMP_MSG_BAND_END, PlanOnContainerDrawDrop},
    };
    // The container handles the resize and band messages itself, so these are registered on it and
    // not on the rows.
    for (const auto& h : kHandlers)
        if (!PumpAddObjectEvent(window, object, 1, PUMP_APPEND, h.message, h.handler)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}

int PlanOnMonthRowCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // The row's id has no day; setting the top byte to 1 makes it the first of the month.
    TesDateTime day = PlanIdDate(attr->id | (1u << 24));
    const int n = UtilGetDateAttribute(&day);
    const RECT row = attr->rect;
    // The row is n * w + 1 wide, so the integer division drops the extra pixel and gives back the
    // column width.
    const int w = (row.right - row.left) / n;
    HWND window = msg->window;
    auto* section = PlanObjectSection(attr);
    for (int d = 1; d <= n; ++d) {
        day.day = (uint8_t)d;
        RECT r;
        // Cells overlap the next one by a pixel, so they share a line. The first starts inside the
        // row's frame and the last stops before it. With w = 20 and the row at 100, day 1 spans
        // 101 to 121, day 2 spans 120 to 141 and day 31 spans 700 to 720.
        r.left = row.left + (d - 1) * w + (d == 1 ? 1 : 0);
        r.right = d == n ? row.left + (d - 1) * w + w : row.left + (d - 1) * w + w + 1;
        r.top = row.top + 1;
        r.bottom = row.bottom;
        struct PumpObjectAttributes a = *attr;
        a.type = PLAN_OBJ_DAY;
        a.id = PlanDateId(day);
        // The spread's own bits, and the framework's focus flag: days take the keyboard focus.
        a.flags = 0x8240 | PUMP_ATTR_FOCUSABLE;
        a.rect = r;
        char text[64] = "";
        UtilFormatDate(&day, nullptr, text, UTIL_DATE_SHORT, sizeof text);
        a.key = PumpAddProperty(window, (uintptr_t)section, text);
        if (!a.key) return PUMP_FAIL;
        PumpObject* cell = PumpAppendChildObject(window, object, &a, nullptr, PaintCellFocus);
        if (!cell) {
            // Without a cell to hold the property it must be released here.
            PumpReleaseProperty(window, a.key);
            return PUMP_FAIL;
        }
    }
    return PumpAddObjectEvent(window, object, 1, PUMP_APPEND, PUMP_MSG_RESIZE_TRACK, PlanOnRowResizeMove)
               ? PUMP_CONTINUE
               : PUMP_FAIL;
}

int PlanOnKeyBoxCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    const int e = LineHeight(msg->window) + 3;
    const RECT box = attr->rect;
    // The 24 pixels are four gaps of 4 between five columns plus 4 at either side.
    const int u = box.right - box.left - 24;
    const int s = u / 5;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) {
            RECT r;
            // What is left after dividing by five is split, so the columns stay centred: a
            // remainder of 4 moves them 2 pixels right.
            r.left = box.left + 4 + (u % 5) / 2 + i * (s + 4);
            r.right = r.left + s;
            r.top = box.bottom - 13 - (3 - j) * e + 4 * j;
            r.bottom = r.top + e;
            struct PumpObjectAttributes a = *attr;
            a.type = PLAN_OBJ_KEY_ENTRY;
            // Kinds run down each column before moving right: column 1, row 2 is kind 5.
            // PaintKeyEntry and PlanInvalidateKeyEntry rely on this number being the kind.
            a.id = (UINT)(3 * i + j);
            a.flags = 0;
            a.rect = r;
            a.key = nullptr;
            if (!PumpAppendChildObject(msg->window, object, &a, PaintKeyEntry, nullptr)) return PUMP_FAIL;
        }
    return PUMP_CONTINUE;
}

int PlanOnStatusText(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    const char* text = (const char*)msg->lParam;
    char* held = (char*)attr->kindWords[0];
    // Repeated messages with unchanged text stop here, which spares a reallocation and an
    // immediate repaint.
    if (text && held && strcmp(text, held) == 0) return PUMP_CONTINUE;
    if (PlanSectionState* state = PlanObjectState(attr))
        if (state->footerPanes[1]) RenderMenuUpdate(msg->window, state->footerPanes[1], text ? text : "", TRUE);
    char* copy = nullptr;
    if (text) {
        copy = (char*)malloc(strlen(text) + 1);
        // The new copy is made before the old one is freed, so when memory runs out the object
        // still holds valid text.
        if (!copy) {
            UtilRaiseError(3, (unsigned)(strlen(text) + 1));
            return PUMP_FAIL;
        }
        strcpy(copy, text);
    }
    free(held);
    attr->kindWords[0] = (uintptr_t)copy;
    RECT r = attr->rect;
    // Leaves out the one-pixel frame, which does not change with the text.
    InflateRect(&r, -1, -1);
    InvalidateRect(msg->window, &r, FALSE);
    UpdateWindow(msg->window);
    (void)object;
    return PUMP_CONTINUE;
}

int PlanOnStatusDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    // This object owns the copy made by PlanOnStatusText. Clearing the slot keeps a stale pointer
    // from being read or freed again.
    free((char*)attr->kindWords[0]);
    attr->kindWords[0] = 0;
    return PUMP_CONTINUE;
}

BOOL PlanPageRange(const PumpObject* object, TesDateTime* first, TesDateTime* last) {
    if (!object) return FALSE;
    PlanSectionState* state = PlanObjectState(object->attributes);
    if (!state) return FALSE;
    return PlanPageSpan(state, PlanObjectPage(object->attributes), first, last);
}

namespace {

PumpObject* ChildOfType(PumpObject* parent, UINT type) {
    // A removed object can still be linked among its siblings, so matching the type alone is not
    // enough.
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next)
        if (c->attributes->type == type && !PumpIsObjectRemoved(c)) return c;
    return nullptr;
}

PumpObject* Container(PumpObject* area) {
    PumpObject* grid = ChildOfType(area, PLAN_OBJ_GRID);
    PumpObject* c = grid ? grid->firstChild : nullptr;
    while (c && c->attributes->type != PLAN_OBJ_QUARTER_ROWS && c->attributes->type != PLAN_OBJ_YEAR_ROWS) c = c->next;
    return c;
}

}  // namespace

// Takes the area that holds the grid. Rows and cells are appended in date order, so the first
// child of the first row is the earliest day. A missing grid, container or row gives null.
PumpObject* PlanFirstDayCell(PumpObject* object) {
    PumpObject* container = Container(object);
    PumpObject* row = container ? container->firstChild : nullptr;
    return row ? row->firstChild : nullptr;
}

PumpObject* PlanLastDayCell(PumpObject* object) {
    PumpObject* container = Container(object);
    PumpObject* row = container ? container->lastChild : nullptr;
    return row ? row->lastChild : nullptr;
}

void PlanInvalidateKeyEntry(HWND window, PumpObject* area, int kind) {
    PumpObject* box = ChildOfType(area, PLAN_OBJ_KEY_BOX);
    for (PumpObject* e = box ? box->firstChild : nullptr; e; e = e->next) {
        if (e->attributes->id != (UINT)kind) continue;
        RECT r = e->attributes->rect;
        // The armed frames reach 3 pixels beyond the entry; without this margin they would stay on
        // screen after the kind is disarmed.
        InflateRect(&r, 3, 3);
        InvalidateRect(window, &r, FALSE);
    }
    // Repaints at once instead of waiting for the next WM_PAINT in the message loop.
    UpdateWindow(window);
}
