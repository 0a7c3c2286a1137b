// A spread's event bars: the events that meet the spread, in their stacking order, each cut
// into one segment per month row with its borders, resize edges and link icons; the marks
// where bars of one row overlap; and the appointments of show-through Calendars as time marks.
#include <string.h>

#include <algorithm>
#include <vector>

#include "planner.h"

#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "render/element_template.h"
#include "render/gdi_guard.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"

namespace {

// Dividing the overlap layer's width by this gives the slice width PlanMarkOverlaps scans with; a
// layer 740 pixels wide gives slices of 20.
const int kColumns = 37;
// The high byte 2 makes this a palette-relative COLORREF, as PALETTERGB builds them; the rest is
// full blue and green with no red.
const COLORREF kTransparentKey = 0x02FFFF00;

// On a missing field *out is left as it was, so callers pass a zeroed date and test the result.
// The bytes are copied out, so the stored value needs no alignment.
bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

// The field is a signed 16-bit value widened to int, so stored bits of 0xFFFF come out as -1.
bool ReadShort(BackRecord record, int field, int* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return false;
    int16_t v;
    memcpy(&v, value, sizeof v);
    *out = v;
    return true;
}

// A missing field reads as 0, the same as a stored 0; a caller that must tell the two apart passes
// present.
int32_t ZOrder(BackRecord record, bool* present) {
    const void* value = BackFieldGet(record, PLAN_F_ZORDER, nullptr);
    int32_t z = 0;
    if (value) memcpy(&z, value, sizeof z);
    if (present) *present = value != nullptr;
    return z;
}

// Recognises a record by a start of year 1, month 1, day 1 at 01:01:01, with the hundredths not
// compared. PlanPlaceEvents uses it to keep such a record from being drawn as an event.
bool IsKeyRecord(const TesDateTime& d) {
    return d.year == 1 && d.month == 1 && d.day == 1 && d.hour == 1 && d.minute == 1 && d.second == 1;
}

int ViewRow(const PlanSectionState* state, int row) { return PlanRowToView(row, state->view); }

// Only the day changes; year, month and time are kept. PlanPlaceEvent ends a segment here when the
// event runs on into a later month, so 10 April becomes 30 April.
TesDateTime LastOfMonth(const TesDateTime& d) {
    TesDateTime last = d;
    last.day = (uint8_t)UtilGetDateAttribute(&d);
    return last;
}

// ---- Icons: measured once from the resource library's bitmaps.
struct IconSize {
    SIZE large, medium, small;
    // Kept apart from the sizes because a bitmap that fails to load leaves a size of 0 by 0, which
    // by itself would look like not yet measured.
    bool measured;
};

// Adds a margin of 4 across and 2 down, so a 16 by 16 bitmap measures 20 by 18. The bitmap is
// loaded only to be measured and is deleted again; one that cannot be loaded gives 0 by 0.
SIZE BitmapSize(UINT id) {
    SIZE size = {0, 0};
    HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
    if (!bitmap) return size;
    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info)) size = {info.bmWidth + 4, info.bmHeight + 2};
    DeleteObject(bitmap);
    return size;
}

const IconSize& Icons() {
    static IconSize sizes{};
    if (!sizes.measured) {
        sizes.large = BitmapSize(1002);
        sizes.medium = BitmapSize(1001);
        sizes.small = BitmapSize(1000);
        sizes.measured = true;
    }
    return sizes;
}

// Zeroing the row first leaves the fields not named here at 0 instead of stack garbage. The size
// flags make a row take its extent from its content.
ElementTemplate IconRow(UINT kind, UINT id, int bitmap) {
    ElementTemplate row;
    memset(&row, 0, sizeof row);
    row.kind = kind;
    row.attributes.type = 19;
    row.attributes.id = id;
    row.sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
    row.font = bitmap;
    row.textColour = kTransparentKey;
    return row;
}

// A fieldId of -1 closes a table. The tables are passed on as a bare pointer without a count, so
// this row has to come last in each of them.
ElementTemplate EndRow() {
    ElementTemplate row;
    memset(&row, 0, sizeof row);
    row.fieldId = -1;
    return row;
}

// AddBarIcons stores the address of one of these tables in an object's attributes, so they must
// outlive the objects; at namespace scope they do.
const ElementTemplate kLargeIcons[] = {IconRow(19, 0x80000181, 186), IconRow(9, 0x80000180, 152), EndRow()};
const ElementTemplate kMediumIcons[] = {IconRow(19, 0x80000181, 185), IconRow(9, 0x80000180, 150), EndRow()};
const ElementTemplate kSmallIcons[] = {IconRow(19, 0x80000181, 184), IconRow(9, 0x80000180, 151), EndRow()};

// Takes the largest icon set that fits inside the segment. A segment too small for even the small
// set gets no icons and still counts as success; 0 means only that the child could not be
// appended.
int AddBarIcons(HWND window, PumpObject* segment) {
    const IconSize& icons = Icons();
    const RECT& r = segment->attributes->rect;
    const int w = r.right - r.left, h = r.bottom - r.top;
    const ElementTemplate* rows = nullptr;
    int offset = 0;
    // The large set must leave 12 pixels of width beside it. If it measures 40 by 18, the bar has
    // to be at least 53 wide and 19 high, otherwise the medium set is tried.
    if (w > icons.large.cx + 12 && h > icons.large.cy) {
        rows = kLargeIcons;
        offset = icons.large.cx + 12;
    } else if (w > icons.medium.cx && h > icons.medium.cy) {
        rows = kMediumIcons;
        offset = icons.medium.cx + 7;
    } else if (w > icons.small.cx && h > icons.small.cy) {
        rows = kSmallIcons;
        offset = icons.small.cx + 2;
    }
    if (!rows) return 1;
    // Starting from the segment's own attributes carries over what is not set below. The flags are
    // replaced outright, so the segment's edge, selection and ownership bits do not reach the icon
    // object.
    struct PumpObjectAttributes a = *segment->attributes;
    a.type = 13;
    a.id = 0;
    a.flags = 0x2001000;
    // The rectangle has no extent, only a position near the right end and 2 pixels below the top;
    // the rows are the ones marked as sized by content.
    a.rect = {r.right - offset, r.top + 2, r.right - offset, r.top + 2};
    a.kindWord = (uintptr_t)rows;
    a.key = nullptr;
    return PumpAppendChildObject(window, segment, &a, nullptr, nullptr) ? 1 : 0;
}

// ---- Painters

BOOL PaintBar(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    // The id is not a unique number: AddBar puts the event's kind there, and it alone picks the
    // fill colour.
    GdiOwned fill(CreateSolidBrush(PlanKindColour((int)attr->id)));
    if (!fill.Get()) {
        UtilRaiseError(6, "CreateSolidBrush");
        return FALSE;
    }
    const RECT& r = attr->rect;
    FillRect(dc, &r, (HBRUSH)fill.Get());
    PatBlt(dc, r.left, r.top, r.right - r.left, 1, BLACKNESS);
    PatBlt(dc, r.left, r.bottom - 1, r.right - r.left, 1, BLACKNESS);
    // Top and bottom lines are unconditional, but a side is closed only when its flag is set. A
    // segment cut at a month's end therefore stays open on that side.
    if (attr->flags & PLAN_BAR_LEFT) PatBlt(dc, r.left, r.top, 1, r.bottom - r.top, BLACKNESS);
    if (attr->flags & PLAN_BAR_RIGHT) PatBlt(dc, r.right - 1, r.top, 1, r.bottom - r.top, BLACKNESS);
    return TRUE;
}

BOOL PaintOverlap(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    HBITMAP bits = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(1700));
    if (!bits) {
        UtilRaiseError(6, "LoadBitmap");
        return FALSE;
    }
    GdiOwned pattern(CreatePatternBrush(bits));
    // The brush keeps its own copy of the pattern, so the bitmap can go at once, which also covers
    // the failure return below.
    DeleteObject(bits);
    if (!pattern.Get()) {
        UtilRaiseError(6, "CreatePatternBrush");
        return FALSE;
    }
    // For a monochrome pattern these two colours decide what its 0 and 1 bits paint, here black
    // and white. They are put back at the end because the DC is shared with later painting.
    const COLORREF text = SetTextColor(dc, 0x02000000);
    const COLORREF back = SetBkColor(dc, 0x02FFFFFF);
    {
        DcSelect brush(dc, pattern.Get());
        const RECT& r = attr->rect;
        // This raster operation ANDs the brush with what is already on the DC: black pattern
        // pixels turn black and white ones let the bars beneath show through. The bars must have
        // been painted before.
        PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0x00A000C9);
    }
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    return TRUE;
}

BOOL PaintTimeMark(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    // AddTimeMark copies the layer's attributes, so the state comes from there; without one the
    // mark is painted black.
    GdiOwned fill(CreateSolidBrush(state ? state->showThruColour : 0x02000000));
    if (!fill.Get()) {
        UtilRaiseError(6, "CreateSolidBrush");
        return FALSE;
    }
    FillRect(dc, &attr->rect, (HBRUSH)fill.Get());
    return TRUE;
}

// The right and bottom of a RECT are exclusive, so those edges are drawn at right - 1 and bottom -
// 1.
void Lines(HDC dc, const RECT& r, bool left, bool right) {
    PatBlt(dc, r.left, r.top, r.right - r.left, 1, BLACKNESS);
    PatBlt(dc, r.left, r.bottom - 1, r.right - r.left, 1, BLACKNESS);
    if (left) PatBlt(dc, r.left, r.top, 1, r.bottom - r.top, BLACKNESS);
    if (right) PatBlt(dc, r.right - 1, r.top, 1, r.bottom - r.top, BLACKNESS);
}

// Draws a one-pixel ring in the bar's own colour, which makes selection lines on the same
// rectangle vanish into the fill without repainting the bar.
void KindFrame(HDC dc, const RECT& r, int kind) {
    GdiOwned brush(CreateSolidBrush(PlanKindColour(kind)));
    if (brush.Get()) FrameRect(dc, &r, (HBRUSH)brush.Get());
}

// Painted by inversion, so drawing the same frame a second time removes it. PlanPaintBarState2
// relies on this to show and hide the focus with the same call.
void FocusFrame(HDC dc, const RECT& r) {
    static const WORD rows[8] = {0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH pattern = bits ? CreatePatternBrush(bits) : nullptr;
    if (bits) DeleteObject(bits);
    if (!pattern) return;
    const COLORREF text = SetTextColor(dc, 0);
    const COLORREF back = SetBkColor(dc, 0xFFFFFF);
    HGDIOBJ old = SelectObject(dc, pattern);
    PatBlt(dc, r.left, r.top, r.right - r.left, 1, PATINVERT);
    PatBlt(dc, r.left, r.bottom - 1, r.right - r.left, 1, PATINVERT);
    // The side edges leave out the first and last row, which the horizontal edges have already
    // inverted; covering the corners twice would undo them.
    PatBlt(dc, r.left, r.top + 1, 1, r.bottom - r.top - 2, PATINVERT);
    PatBlt(dc, r.right - 1, r.top + 1, 1, r.bottom - r.top - 2, PATINVERT);
    // The old brush has to be back in the DC before the pattern is deleted, since a brush must not
    // be deleted while it is selected.
    SelectObject(dc, old);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    DeleteObject(pattern);
}

// ---- Gathering

struct RecordArray {
    std::vector<BackRecord> records;
    // Closes the references not handed on. PlanPlaceEvents sets a slot to 0 before it places that
    // record, so an early return gives back just the rest.
    ~RecordArray() {
        for (BackRecord r : records)
            if (r > 0) BackRecClose(r, 0);
    }
};

// Overlaps are kept as (rectangle) entries, sorted by top then left and merged along a row.
bool ByTopLeft(const RECT& a, const RECT& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; }

}  // namespace

// The arguments point at array elements holding records, not at the records. Lower values sort
// first and so are placed first; a pair in which either has no stacking value compares equal.
// Comparing instead of subtracting avoids overflow with large values of opposite sign.
int PlanCompareZOrder(const void* a, const void* b) {
    const BackRecord ra = *(const BackRecord*)a, rb = *(const BackRecord*)b;
    bool hasA = false, hasB = false;
    const int32_t za = ZOrder(ra, &hasA), zb = ZOrder(rb, &hasB);
    if (!hasA || !hasB) return 0;
    return za < zb ? -1 : za > zb ? 1 : 0;
}

// Finds a cell by its packed id: year in the low 16 bits, month from bit 16, day from bit 24. For
// 5 March 2024 the row is 0x000307E8 and the cell 0x050307E8. Null means that the day is not on
// this spread.
PumpObject* PlanFindDayCell(HWND, PumpObject* object, const TesDateTime& date) {
    if (!object) return nullptr;
    const UINT rowId = (UINT)date.year | ((UINT)date.month << 16);
    // From the grid (or anything above the container) down to the month row.
    PumpObject* container = object;
    // The grid is entered through its first child; another object is taken as the place where the
    // search along the siblings begins.
    if (container->attributes->type == PLAN_OBJ_GRID) container = container->firstChild;
    while (container && container->attributes->type != PLAN_OBJ_QUARTER_ROWS &&
           container->attributes->type != PLAN_OBJ_YEAR_ROWS)
        container = container->next;
    if (!container) return nullptr;
    for (PumpObject* row = container->firstChild; row; row = row->next) {
        // A removed row can still be linked with the same id, so it is passed over and the search
        // goes on to a live one. Once a live row matches, no further row is tried.
        if (row->attributes->id != rowId || PumpIsObjectRemoved(row)) continue;
        const UINT cellId = rowId | ((UINT)date.day << 24);
        for (PumpObject* cell = row->firstChild; cell; cell = cell->next)
            if (cell->attributes->id == cellId && !PumpIsObjectRemoved(cell)) return cell;
        return nullptr;
    }
    return nullptr;
}

// Both cells must be in the same month row, since the height comes from startCell alone. With a
// cell from 100 to 200, 10 units, a bar height of 2 and view row 3, a unit is 10 pixels and the
// bar runs from 120 to 140.
BOOL PlanBarRect(const PlanSectionState* state, const RECT& startCell, const RECT& endCell, RECT* out, int viewRow) {
    const int units = PlanRowsPerMonth(state), height = PlanBarHeight(state);
    if (units <= 0) return FALSE;
    // Whole-pixel division: a cell 105 high with 10 units gives 10 a unit, and the 5 spare pixels
    // stay at the bottom.
    const unsigned unit = (unsigned)(startCell.bottom - startCell.top) / (unsigned)units;
    out->left = startCell.left;
    out->right = endCell.right;
    out->top = startCell.top + (LONG)(unit * (unsigned)(viewRow - 1));
    out->bottom = out->top + height * (LONG)unit;
    // The clamps keep the cell's last pixel row free. In a cell from 100 to 200, view row 10 gives
    // 190 to 210, cut to 199; view row 12 has both edges at 199, so the result is FALSE and the
    // bar has no height.
    out->bottom = std::min(out->bottom, startCell.bottom - 1);
    out->top = std::min(out->top, startCell.bottom - 1);
    out->top = std::max(out->top, startCell.top);
    out->bottom = std::max(out->bottom, startCell.top);
    return out->top < out->bottom;
}

// A segment of an event from one day to another of the same month row; none without failure
// when it has no height.
static PumpObject* AddBar(HWND window, SectionInstance* section, PumpObject* grid, PumpObject* bars, BackRecord record,
                          const TesDateTime& from, const TesDateTime& to, bool* failed) {
    *failed = true;
    // The failure flag is raised before this point, so the early returns for a missing field or
    // day report failure without setting it themselves.
    int row = 0, keyId = 0;
    if (!ReadShort(record, PLAN_F_ROW, &row) || !ReadShort(record, PLAN_F_KEY_ID, &keyId)) return nullptr;
    PumpObject* start = PlanFindDayCell(window, grid, from);
    PumpObject* end = PlanFindDayCell(window, grid, to);
    if (!start || !end) {
        UtilRaiseError(1, "A bar's day is not on the spread.");
        return nullptr;
    }
    PlanSectionState* state = PlanGetState(section);
    RECT r;
    *failed = false;
    // From here a null result with the flag cleared means only that there is nothing to draw. The
    // caller therefore has to look at the flag before the pointer.
    if (!PlanBarRect(state, start->attributes->rect, end->attributes->rect, &r, ViewRow(state, row))) return nullptr;
    struct PumpObjectAttributes a = *bars->attributes;
    a.type = PLAN_OBJ_BAR;
    a.id = (UINT)PlanKindOf(keyId);
    a.entry = (uintptr_t)record;
    // Made owning nothing, so that a segment refused at its making gives back no reference;
    // the placing hands the record to the first one made.
    a.flags = PUMP_ATTR_SELECTABLE | PUMP_ATTR_FOCUSABLE | PLAN_BAR_NOT_OWNER;
    a.rect = r;
    a.key = nullptr;
    a.kindData[2] = (uintptr_t)state;
    a.selectionValue = a.keyData = (uintptr_t)section;
    PumpObject* bar = PumpAppendChildObject(window, bars, &a, PaintBar, PlanPaintBarState2);
    if (!bar) *failed = true;
    return bar;
}

// Cuts the event at month ends, as a bar cannot span two month rows: 20 January to 5 March becomes
// 20 to 31 January, all of February, and 1 to 5 March. Returns 0 on failure and 1 otherwise,
// including when nothing was drawn. The caller must not close the record afterwards in either
// case.
int PlanPlaceEvent(HWND window, SectionInstance* section, PumpObject* bars, PumpObject* grid, BackRecord record) {
    // The reference given is the first segment's to keep; on every way out before one is
    // made (an event off the spread, a field missing, a segment that fails) it goes back.
    struct Handed {
        BackRecord record;
        ~Handed() {
            if (record > 0) BackRecClose(record, 0);
        }
    } handed{record};
    TesDateTime first{}, last{}, s{}, e{};
    if (!PlanPageRange(grid, &first, &last)) return 0;
    if (!ReadDate(record, PLAN_F_START, &s) || !ReadDate(record, PLAN_F_END, &e)) return 0;
    // An event wholly before or after the spread is no error; the guard above returns its
    // reference.
    if (UtilCompareDates(&s, &last) > 0 || UtilCompareDates(&e, &first) < 0) return 1;
    // These two are taken before the clipping below, as afterwards a clipped end can no longer be
    // told from a real one.
    const bool startsHere = UtilCompareDates(&s, &first) >= 0;
    const bool endsHere = UtilCompareDates(&e, &last) <= 0;
    TesDateTime a = startsHere ? s : first, b = endsHere ? e : last;
    a.hour = a.minute = a.second = a.hundredths = 0;
    b.hour = b.minute = b.second = b.hundredths = 0;
    PumpObject* lastMade = nullptr;
    bool owned = false;
    for (TesDateTime day = a; UtilCompareDates(&day, &b) <= 0;) {
        const TesDateTime segmentEnd = day.month == b.month && day.year == b.year ? b : LastOfMonth(day);
        bool failed = false;
        PumpObject* bar = AddBar(window, section, grid, bars, record, day, segmentEnd, &failed);
        // If an earlier segment was made it keeps the record, the guard being empty by then;
        // otherwise the guard returns the reference here.
        if (failed) return 0;
        if (bar) {
            // The first segment made owns the record; it starts here when the event does.
            if (!owned) {
                owned = true;
                handed.record = 0;
                bar->attributes->flags &= ~(DWORD)PLAN_BAR_NOT_OWNER;
                // Comparing with the first day matters when the first segment had no height: a
                // later segment then becomes the owner, but it must not be marked as the event's
                // start.
                if (startsHere && UtilCompareDates(&day, &a) == 0) bar->attributes->flags |= 0x802;
            }
            lastMade = bar;
        }
        // Moving to the 1st before adding a month avoids dates such as 31 February. Only the first
        // segment can start on another day of its month.
        day.day = 1;
        if (!UtilAddToDateTime(&day, 0, 1, 0, 0, 0, 0, 0)) return 0;
    }
    if (!lastMade) {
        return 1;  // no segment holds it: it went back
    }
    if (endsHere) lastMade->attributes->flags |= 0x404;
    // Icons go on the last segment alone, so an event over three months shows them once.
    return AddBarIcons(window, lastMade);
}

// Collects the events first, then sorts and places them, so that the order of the bars as siblings
// follows the stacking values and not the start dates.
int PlanPlaceEvents(HWND window, SectionInstance* section, PumpObject* bars, PumpObject* grid) {
    TesDateTime first{}, last{};
    if (!PlanPageRange(grid, &first, &last)) return 0;
    BackTable table = section->sectionTable;
    if (!BackTableBeginWrite(table)) return 0;
    struct EndWrite {
        BackTable t;
        // Runs on each return below. Being declared before the record array and the list, it is
        // destroyed after them, so both are released while the table is still held.
        ~EndWrite() { BackTableEndWrite(t, 1); }
    } endWrite{table};
    RecordArray gathered;
    // The events that start by the spread's last day and early enough to still run on its
    // first: one range of the start-date index reaching back by the table's longest event
    // (the store keeps that figure between changes), so a spread reads about its own events
    // and not every one that ends after it.
    const long span = BackTableGetLongestSpan(table, PLAN_F_START, PLAN_F_END);
    if (span < 0) return 0;
    // With a spread starting 1 March 2024 and a longest event of 10 days, the range begins on 20
    // February. A span of 0 still reaches back one day, and the cap at 1048576 keeps the value
    // within an int.
    TesDateTime from = first, to = last;
    from.hour = from.minute = from.second = from.hundredths = 0;
    // Reaching back past the calendar's start means from the first event on.
    const bool bounded = UtilAddDays(&from, -(int)std::min<long>(std::max<long>(span, 1), 1L << 20)) != FALSE;
    // The upper bound is the last moment of the last day, so an event starting that afternoon is
    // still in the range.
    to.hour = 23;
    to.minute = to.second = 59;
    to.hundredths = 99;
    int count = 0;
    BackRecord* list = BackRecFindRange(table, PLAN_F_START, bounded ? &from : nullptr, &to, &count);
    // A result of -1 is a failure, while a null list is simply no events and falls through the
    // loop below.
    if (list == (BackRecord*)-1) return 0;
    struct FreeList {
        BackRecord* l;
        ~FreeList() { BackRecListFree(l); }
    } freeList{list};
    for (int i = 0; list && i < count; ++i) {
        BackRecord record = list[i];
        TesDateTime s{}, e{};
        if (!ReadDate(record, PLAN_F_START, &s) || !ReadDate(record, PLAN_F_END, &e)) return 0;
        // The end date has to be tested again because the range reaches back before the spread, so
        // it also holds short events that finished earlier.
        if (IsKeyRecord(s) || UtilCompareDates(&s, &last) > 0 || UtilCompareDates(&e, &first) < 0) continue;
        // The record is stored before its reference is taken. If the vector cannot grow, no extra
        // reference exists that would have to be returned.
        try {
            gathered.records.push_back(record);
        } catch (...) {
            UtilRaiseError(4, (unsigned)((gathered.records.size() + 2048) * sizeof(BackRecord)));
            return 0;
        }
        BackRecAddRef(record);  // the list lets go of its own
    }
    if (!gathered.records.empty())
        UtilSort(gathered.records.data(), (int)gathered.records.size(), (int)sizeof(BackRecord), PlanCompareZOrder);
    for (BackRecord& r : gathered.records) {
        BackRecord placing = r;
        // Must come before the call: PlanPlaceEvent disposes of the reference even when it fails,
        // and a slot still filled would be closed a second time by the array's destructor.
        r = 0;  // the segments own it from here
        if (!PlanPlaceEvent(window, section, bars, grid, placing)) return 0;
    }
    return 1;
}

// Walks the bars from last to first and keeps the union of those already seen; where a bar meets
// that union there is an overlap. The rectangles found are sorted and merged before objects are
// made, so that an area covered by three bars does not get two marks.
int PlanMarkOverlaps(HWND window, PumpObject* bars, PumpObject* overlaps) {
    if (!bars || !overlaps) return 0;
    const RECT& layer = overlaps->attributes->rect;
    // At least 1, because the slice loop below steps by this and would not advance on a layer
    // narrower than 37 pixels.
    const int column = std::max(1, (int)(layer.right - layer.left) / kColumns);
    GdiOwned seen(CreateRectRgn(0, 0, 0, 0));
    GdiOwned meet(CreateRectRgn(0, 0, 0, 0));
    if (!seen.Get() || !meet.Get()) {
        UtilRaiseError(6, "CreateRectRgn");
        return 0;
    }
    std::vector<RECT> found;
    for (PumpObject* bar = bars->lastChild; bar; bar = bar->prev) {
        if (bar->attributes->type != PLAN_OBJ_BAR || PumpIsObjectRemoved(bar)) continue;
        RECT r = bar->attributes->rect;
        // Taking a pixel off the left keeps bars that merely share a border column from counting
        // as overlapping: 0 to 100 and 99 to 200 no longer meet.
        r.left += 1;
        GdiOwned one(CreateRectRgnIndirect(&r));
        if (!one.Get()) {
            UtilRaiseError(6, "CreateRectRgn");
            return 0;
        }
        const int kind = CombineRgn((HRGN)meet.Get(), (HRGN)seen.Get(), (HRGN)one.Get(), RGN_AND);
        if (kind != NULLREGION && kind != ERROR) {
            RECT box;
            GetRgnBox((HRGN)meet.Get(), &box);
            // Only an overlap as high as the bar itself is marked. A bar from 110 to 130 meeting
            // one from 100 to 120 gives a box from 110 to 120, and no mark.
            if (box.top == r.top && box.bottom == r.bottom) {
                if (kind == SIMPLEREGION) {
                    found.push_back(box);
                } else {
                    // A region of several rectangles has gaps, so its bounding box would mark too
                    // much. It is walked in column-wide slices instead, the last one shortened to
                    // the box's edge.
                    for (LONG x = box.left; x < box.right; x += column) {
                        RECT slice = {x, box.top, std::min(x + column, box.right), box.bottom};
                        if (RectInRegion((HRGN)meet.Get(), &slice)) {
                            GdiOwned s(CreateRectRgnIndirect(&slice));
                            GdiOwned rest(CreateRectRgn(0, 0, 0, 0));
                            // RectInRegion is already true when the slice touches the region
                            // anywhere. Subtracting the region from the slice and finding nothing
                            // left proves that the slice is wholly covered.
                            if (s.Get() && rest.Get() &&
                                CombineRgn((HRGN)rest.Get(), (HRGN)s.Get(), (HRGN)meet.Get(), RGN_DIFF) == NULLREGION)
                                found.push_back(slice);
                        }
                    }
                }
            }
        }
        // The bar joins the union only after it was tested, or it would overlap itself.
        CombineRgn((HRGN)seen.Get(), (HRGN)seen.Get(), (HRGN)one.Get(), RGN_OR);
    }
    // The merge below looks back at one rectangle only, so neighbours in a row have to be next to
    // each other and in order from the left.
    std::sort(found.begin(), found.end(), ByTopLeft);
    std::vector<RECT> merged;
    for (const RECT& r : found) {
        if (!merged.empty()) {
            RECT& last = merged.back();
            // Touching rectangles join as well: 10 to 30 and 30 to 50 become 10 to 50. The max
            // keeps a contained one from shrinking the result, so 10 to 60 followed by 20 to 40
            // stays 10 to 60.
            if (last.top == r.top && last.bottom == r.bottom && last.right >= r.left) {
                last.right = std::max(last.right, r.right);
                continue;
            }
        }
        merged.push_back(r);
    }
    for (const RECT& r : merged) {
        if (IsRectEmpty(&r)) continue;
        struct PumpObjectAttributes a = *overlaps->attributes;
        a.type = PLAN_OBJ_OVERLAP;
        a.flags = 0;
        a.rect = r;
        a.key = nullptr;
        if (!PumpAppendChildObject(window, overlaps, &a, PaintOverlap, nullptr)) return 0;
    }
    return 1;
}

// Maps times onto the cell's height. With a window starting at 480 minutes (08:00) and 600 long,
// and a cell from 100 to 250, a minute is a quarter pixel, so 09:00 to 11:00 runs from 115 to 145.
BOOL PlanTimeMarkRect(const RECT& cell, const TesDateTime& from, const TesDateTime& to, int windowStart,
                      int windowLength, RECT* out) {
    // A working day of no length (or less) has no scale: no marks.
    if (windowLength <= 0) return FALSE;
    TesDateTime t0 = from;
    t0.hour = t0.minute = t0.second = t0.hundredths = 0;
    UtilAddToDateTime(&t0, 0, 0, 0, 0, windowStart, 0, 0);
    const float scale = (float)(cell.bottom - cell.top) / (float)windowLength;
    auto minutes = [&](const TesDateTime& x) {
        int d = 0, h = 0, m = 0, s = 0;
        UtilDateTimeDifference(&t0, &x, &d, &h, &m, &s);
        // Whole days and seconds are dropped, so both times have to lie within a day of the
        // window's start. The entry handler cuts its times to a single day before it comes here.
        return h * 60 + m;
    };
    LONG y1 = cell.top + (LONG)(minutes(from) * scale);
    LONG y2 = cell.top + (LONG)(minutes(to) * scale);
    const int width = cell.right - cell.left;
    int h = width / 3;
    // Makes the space left over even, so the mark sits exactly in the middle. A width of 22 gives
    // 7, leaving 15; with 6 it leaves 16, 8 on either side.
    if (width % 3 == 1) h -= 1;
    if (h < 1) h = 1;
    if (!(y1 < cell.bottom && cell.top < y2)) return FALSE;
    y2 = std::min(y2, cell.bottom);
    y1 = std::max(y1, cell.top);
    // An appointment too short for the scale still gets one pixel. As y1 is above the cell's
    // bottom at this point, that pixel stays inside the cell.
    if (y2 < y1 + 1) y2 = y1 + 1;
    out->left = cell.left + (width - h) / 2;
    out->right = out->left + h;
    out->top = y1;
    out->bottom = y2;
    return TRUE;
}

namespace {

// What a spread's show-through walk hands its own entry handler: the context of the marks.
struct MarkContext {
    PumpObject* grid;
    PumpObject* layer;
    SectionInstance* section;
    // In minutes, as is windowStart, which counts from midnight. A day from 08:00 to 18:00 gives a
    // start of 480 and a length of 600.
    int windowLength;
    int windowStart;
};

// A time outside the working window draws nothing and returns 1; 0 means the day has no cell or
// the child could not be appended.
int AddTimeMark(HWND window, const MarkContext& context, const TesDateTime& from, const TesDateTime& to) {
    PumpObject* cell = PlanFindDayCell(window, context.grid, from);
    if (!cell) return 0;
    RECT r;
    if (!PlanTimeMarkRect(cell->attributes->rect, from, to, context.windowStart, context.windowLength, &r)) return 1;
    struct PumpObjectAttributes a = *context.layer->attributes;
    a.type = PLAN_OBJ_TIME_MARK;
    a.flags = 0;
    a.rect = r;
    a.key = nullptr;
    return PumpAppendChildObject(window, context.layer, &a, PaintTimeMark, nullptr) ? 1 : 0;
}

// Set only for the duration of a walk in PlanShowThroughMarks and pointing at a local there;
// PlanOnShowThroughEntry does nothing while it is null.
const MarkContext* g_marking;  // the spread being marked; show-through walks do not nest

// Each source section the walk visits is asked for its appointments of the spread.
int AskSource(PumpMsg* msg, uintptr_t* data) {
    auto* visitor = (uintptr_t*)msg->lParam;
    auto* range = (const TesDateTime*)data[0];
    if (!visitor) return PUMP_CONTINUE;
    // Slot 0 is zero when the walk begins and is read here as the source being visited; the two
    // dates come from the array that PlanShowThroughMarks registered with this handler.
    CalEnumRangeRequest request{(SectionInstance*)visitor[0], range[0], range[1]};
    return PumpRaiseEventEvent(msg->window, CAL_MSG_ENUM_RANGE, 0, (LPARAM)&request, nullptr, nullptr) ? PUMP_CONTINUE
                                                                                                       : PUMP_FAIL;
}

// The walk's own visiting event, raised by nothing else.
UINT AskSourcesMessage() {
    static const UINT message = RegisterWindowMessageA("TesPlannerShowThroughSources");
    return message;
}

}  // namespace

// Installs AskSource for the length of one walk. The walk raises that event for the sources,
// AskSource requests their entries for the range, and PlanOnShowThroughEntry turns the entries
// into marks using g_marking.
int PlanShowThroughMarks(HWND window, PumpObject* layer, PumpObject* grid) {
    SectionInstance* section = PlanObjectSection(grid->attributes);
    PlanSectionState* state = PlanGetState(section);
    if (!state) return 0;
    TesDateTime range[2];
    if (!PlanPageRange(grid, &range[0], &range[1])) return 0;
    // Extends the range to the end of the last day, so that day's appointments are asked for too.
    range[1].hour = 23;
    range[1].minute = 59;
    const int start = state->dayStartHour * 60 + state->dayStartMinutes;
    const MarkContext context{grid, layer, section, state->dayEndHour * 60 + state->dayEndMinutes - start, start};
    // The handler gets the address of a local array, so it must be removed before this function
    // returns.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)range};
    const UINT kAskSources = AskSourcesMessage();
    PumpHandler* asking = PumpAddEventEvent(window, kAskSources, PUMP_APPEND, words, AskSource, nullptr);
    if (!asking) return 0;
    uintptr_t visitor[2] = {0, (uintptr_t)section};
    const MarkContext* outer = g_marking;
    g_marking = &context;
    int ok = 0;
    // The exception is turned into a result here so that the steps after the block run on this
    // path too; otherwise g_marking and the handler would keep pointing into a dead stack frame.
    try {
        ok = ShowThruForEachSource(window, kAskSources, visitor);
    } catch (CTesException*) {
        ok = 0;
    }
    g_marking = outer;
    PumpRemoveEventEvent(window, kAskSources, asking);
    return ok;
}

// Draws at most two marks for an appointment, one on its first day and, if it ends on another
// date, one on its last. Entries arriving outside a walk, or during another section's walk, are
// passed on untouched.
int PlanOnShowThroughEntry(PumpMsg* msg, uintptr_t* data) {
    auto* item = (uintptr_t*)msg->lParam;
    const MarkContext* context = g_marking;
    if (!item || !context || context->section != (SectionInstance*)data[0]) return PUMP_CONTINUE;
    auto appointment = (BackRecord)item[1];
    TesDateTime s{}, e{};
    if (!ReadDate(appointment, 7, &s) || !ReadDate(appointment, 8, &e)) return PUMP_CONTINUE;
    try {
        // w0 and w1 are the start and end of the working window on the appointment's first day.
        TesDateTime w0 = s;
        w0.hour = w0.minute = w0.second = w0.hundredths = 0;
        UtilAddToDateTime(&w0, 0, 0, 0, 0, context->windowStart, 0, 0);
        TesDateTime w1 = w0;
        UtilAddToDateTime(&w1, 0, 0, 0, 0, context->windowLength, 0, 0);
        // For 3 May 14:00 to 5 May 10:00 with a day ending at 18:00, this marks 5 May from
        // midnight to 10:00, and the code below marks 3 May from 14:00 to 18:00.
        if (UtilCompareDates(&s, &e) != 0) {
            // The last day may lie past the spread (no cell): the first day is marked all the same.
            TesDateTime midnight = e;
            midnight.hour = midnight.minute = midnight.second = midnight.hundredths = 0;
            AddTimeMark(msg->window, *context, midnight, e);
        }
        if (UtilCompareDateTimes(&s, &w0) < 0) s = w0;
        // Also brings the end of an appointment over several days back to its first day, which
        // PlanTimeMarkRect needs because it ignores whole days.
        if (UtilCompareDateTimes(&e, &w1) > 0) e = w1;
        AddTimeMark(msg->window, *context, s, e);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnBarDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    // An event's segments share one reference, held by the segment without the not-owner flag;
    // closing it for the others would release it too often.
    if (!(attr->flags & PLAN_BAR_NOT_OWNER) && attr->entry) BackRecClose((BackRecord)attr->entry, 0);
    attr->entry = 0;
    return PUMP_CONTINUE;
}

// With changed at 0 the bar has just been painted and its present state is drawn afresh; otherwise
// only the difference is applied to what is on the screen.
INT_PTR PlanPaintBarState2(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr, DWORD changed) {
    const bool banner = attr->type == PLAN_OBJ_BANNER;
    RECT one = attr->rect, two = attr->rect;
    if (!banner) {
        // The selection ring lies just inside the bar's black border and the focus ring one pixel
        // further in, so removing one leaves the other's pixels alone. A banner uses its full
        // rectangle for both.
        InflateRect(&one, -1, -1);
        InflateRect(&two, -2, -2);
    }
    const bool focused = (attr->flags & PUMP_ATTR_FOCUSED) != 0;
    const bool selected = (attr->flags & PUMP_ATTR_SELECTED) != 0;
    const bool left = banner || (attr->flags & PLAN_BAR_LEFT);
    const bool right = banner || (attr->flags & PLAN_BAR_RIGHT);
    const int kind = (int)attr->id;
    if (changed == 0) {
        // Focus takes precedence: a bar both focused and selected shows only the focus frame.
        if (focused) FocusFrame(dc, two);
        else if (selected) Lines(dc, one, left, right);
    } else if (changed & PUMP_ATTR_FOCUSED) {
        // The same call serves gaining and losing the focus, since the second inversion restores
        // the pixels.
        FocusFrame(dc, two);
        if (selected) KindFrame(dc, one, kind);
    } else if ((changed & PUMP_ATTR_SELECTED) && !focused) {
        if (selected) Lines(dc, one, left, right);
        else KindFrame(dc, one, kind);
    }
    return 1;
}

BOOL PlanPaintBarState(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, DWORD changed) {
    return PlanPaintBarState2(window, dc, object, attr, changed) != 0;
}

// Returns the first live segment in sibling order, or null, also for a null layer. Entries are
// matched with PumpSameEntry instead of by comparing handles.
PumpObject* PlanFindBarOfRecord(PumpObject* bars, BackRecord record) {
    for (PumpObject* c = bars ? bars->firstChild : nullptr; c; c = c->next)
        if (!PumpIsObjectRemoved(c) && c->attributes->type == PLAN_OBJ_BAR && c->attributes->entry &&
            PumpSameEntry(c->attributes->entry, (uintptr_t)record))
            return c;
    return nullptr;
}

BOOL PlanRemoveBarsOfRecord(HWND window, PumpObject* bars, BackRecord record) {
    // Searches again from the start after each removal, so no link of a removed bar is followed.
    // The loop ends because the search skips removed objects.
    for (PumpObject* bar = PlanFindBarOfRecord(bars, record); bar; bar = PlanFindBarOfRecord(bars, record)) {
        // Set before the removal so that PlanOnBarDestroyed does not close the record, which
        // therefore keeps its reference when its bars go.
        bar->attributes->flags |= PLAN_BAR_NOT_OWNER;
        if (!PumpRemoveObject(window, bar)) return FALSE;
    }
    return TRUE;
}

// Climbs from an object to the bars layer or the grid. From the grid only later siblings are
// searched, so the bars layer must come after it.
PumpObject* PlanFindBarsLayer(PumpObject* object) {
    for (PumpObject* o = object; o; o = o->parent) {
        if (o->attributes->type == PLAN_OBJ_BARS_LAYER) return o;
        if (o->attributes->type == PLAN_OBJ_GRID) {
            for (PumpObject* s = o->next; s; s = s->next)
                if (s->attributes->type == PLAN_OBJ_BARS_LAYER) return s;
            return nullptr;
        }
    }
    return nullptr;
}

// Works like PlanFindBarsLayer, but stops at any of three siblings. The status line has to follow
// whichever of them is reached first, as earlier siblings are not looked at.
PumpObject* PlanFindStatusLine(PumpObject* object) {
    for (PumpObject* o = object; o; o = o->parent) {
        if (o->attributes->type == PLAN_OBJ_GRID || o->attributes->type == PLAN_OBJ_BARS_LAYER ||
            o->attributes->type == PLAN_OBJ_KEY_BOX) {
            for (PumpObject* s = o->next; s; s = s->next)
                if (s->attributes->type == PLAN_OBJ_STATUS) return s;
            return nullptr;
        }
    }
    return nullptr;
}
