// The row of one appointment in a day's list: its start time or continuation mark, link
// and type markers and subject, and on day pages the detail lines the view options switch
// on (start and end of entries running over days, end time, duration, categories,
// markers, cost); the filter that decides which show and the painters of the lines.
#include "cal_pages.h"

#include <stdio.h>
#include <string.h>

#include "app_data.h"
#include "book/book.h"
#include "print/print.h"
#include "framework/section_instance.h"
#include "cal_pages_res.h"
#include "elements.h"
#include "render/gdi_guard.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

// Builds one template row in place: the constructor zeroes the ElementTemplate part and each
// setter returns the row, so a table reads as a chain of settings. Row adds no fields of its own,
// so a Row copied into an ElementTemplate array loses nothing. A row that names no size keeps the
// content size on both axes.
struct Row : ElementTemplate {
    explicit Row(int field = 0) {
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        fieldId = field;
        sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
    }
    Row& Kind(UINT k, int sub = 0) { kind = k; subKind = sub; return *this; }
    Row& Type(UINT t) { attributes.type = t; return *this; }
    Row& Id(UINT id) { attributes.id = id; return *this; }
    Row& Flags(DWORD f) { attributes.flags = f; return *this; }
    Row& At(int w, int h) { width = w; height = h; return *this; }
    Row& Place(WORD p) { placeFlags = p; return *this; }
    Row& Size(WORD s) { sizeFlags = s; return *this; }
    // The child table travels as an address. DetailBlockFilter compares that address with
    // kCategories and kCost to tell which block it was given, so a copy of either table would not
    // be recognised.
    Row& Rows(const ElementTemplate* rows) { attributes.kindWord = (uintptr_t)rows; return *this; }
    Row& Font(int f) { font = f; return *this; }
    Row& Text(UINT f) { textFormat = f; return *this; }
    Row& Value(int v) { lines = v; return *this; }
    // What this word means depends on the painter: CalPaintEntryLabel and CalPaintContinued load
    // it as a string id.
    Row& Word(uintptr_t v) { format = v; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& Filter(RenderFilterProc f) { filter = f; return *this; }
    Row& Colour(COLORREF c) { textColour = c; return *this; }
    Row& Margins(int l, int r) { marginLeft = l; marginRight = r; return *this; }
};
// A field id of -1 closes each table below in place of a count, so new rows go before it.
const Row kEnd(-1);
const WORD kLineWide = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT;
const WORD kParentWide = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT;
const int kSpaceWidth = -20006;
const COLORREF kTransparentKey = 0x02FFFF00;

// Element ids that are not fields.
const int kDurationLine = 107;
// Both ids pass through the same switch on fieldId in CalEntryRowFilter as the real fields, so
// they must stay clear of the field numbers handled there, which run from 0 to 18.
const int kMarkersLine = 108;

// Filters that leave out, when the row is built, the detail lines that would measure to
// nothing: a block of categories or of cost with nothing of the entry's to show, the
// markers of flags the entry does not carry.
int DetailBlockFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
int MarkerFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
// A link marker stands only on an entry with links.
int LinkMarkerFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);

Row NewLine() { return Row().Kind(0).Place(ELEM_PLACE_NEW_LINE).Size(0); }
// The string id is kept in format, where CalPaintEntryLabel reads it. That painter also decides by
// id whether the label shows, so id has to match the field or line the label stands for.
Row Label(int id, UINT string, RenderFilterProc filter) {
    return Row(id).Kind(ELEM_KIND_PAINT).Flags(0x2000000).Font(67).Text(0x20).Word(string).Paint(CalPaintEntryLabel)
        .Filter(filter).Margins(0, 2);
}
Row DateLine(int id, RenderFilterProc filter) {
    return Row(id).Kind(ELEM_KIND_PAINT).Font(57).Text(0x20).Value(33).Word(1).Paint(CalPaintEntryDateTime)
        .Filter(filter);
}
// The id is a field of the entry that MarkerFilter reads as a number: zero leaves the marker out,
// even with its option on.
Row Marker(int id, int stock) {
    return Row(id).Kind(0, 5).Font(stock).Margins(2, 0).Filter(MarkerFilter);
}
// The line count stays 0 here. With CalEntryRowFilter as the filter it is filled from Show Lines
// before the row is built; with no filter it keeps what the caller sets, as MonthSubject does with
// 1.
Row Subject(DWORD flags, int font, UINT text, RenderFilterProc filter) {
    return Row(9).Kind(0, 6).At(100, 0).Size(kLineWide).Flags(flags).Font(font).Text(text).Filter(filter);
}

// Both rows carry field 3 and the same filter, which tells them apart by their painter:
// RenderLayoutField follows view option 0x8, RenderLayoutFieldMulti follows 0x4. Changing a
// painter here therefore also changes the option that governs the row.
const ElementTemplate kCategoryItem[] = {
    Row(3).Kind(ELEM_KIND_PAINT, 0x406).Paint(RenderLayoutField).Filter(CalEntryRowFilter).Margins(0, 2),
    Row(3).Kind(ELEM_KIND_PAINT, 0x406).Font(57).Text(0x20).Paint(RenderLayoutFieldMulti).Filter(CalEntryRowFilter)
        .Margins(0, 2),
    kEnd,
};
// The second row is a list object: CalCategoryListCreate makes one child block per category and
// gives each of them kCategoryItem as its rows.
const ElementTemplate kCategories[] = {
    Label(3, IDS_CAL_CATEGORIES, CalEntryRowFilter).Kind(ELEM_KIND_PAINT, 0x406),
    Row(3).Kind(0).Type(CalCategoryList).Flags(0x2001000).At(100, 0).Size(kLineWide).Rows(kCategoryItem),
    kEnd,
};
// Not const: the row filter writes the calendar's Show Lines into the subject row before
// each row is built.
ElementTemplate kDetails[] = {
    Subject(0x2000000, 48, 0x850, CalEntryRowFilter),
    NewLine(),
    Label(7, IDS_CAL_START_LABEL, CalMultiDayFilter),
    DateLine(7, CalMultiDayFilter),
    NewLine(),
    Label(8, IDS_CAL_END_LABEL, CalEntryRowFilter),
    DateLine(8, CalEntryRowFilter).Margins(0, 8),
    Label(kDurationLine, IDS_CAL_DURATION_LABEL, CalEntryRowFilter),
    Row(kDurationLine).Kind(ELEM_KIND_PAINT).Font(57).Text(0x20).Value(33).Word(1).Paint(CalPaintDuration)
        .Filter(CalEntryRowFilter),
    NewLine(),
    Row(0).Type(ELEM_TYPE_BLOCK).Flags(0x2001000).At(100, 0).Size(kLineWide).Rows(kCategories)
        .Filter(DetailBlockFilter),
    NewLine(),
    Label(kMarkersLine, IDS_CAL_MARKERS, MarkerFilter),
    Marker(1, 127),
    Marker(4, 138),
    Marker(10, 139),
    Marker(18, 140),
    kEnd,
};
const ElementTemplate kCost[] = {
    NewLine(),
    Label(12, IDS_CAL_COST_LABEL, CalEntryRowFilter),
    Row(12).Kind(ELEM_KIND_PAINT).At(50, 0).Size(kParentWide).Font(57).Text(0x864).Paint(CalPaintCost)
        .Filter(CalEntryRowFilter).Margins(2, 0),
    kEnd,
};
// The first block has no filter, since it holds the subject and has to stand whatever the options
// say; only the cost block can be left out as a whole.
const ElementTemplate kDetailBlocks[] = {
    Row(0).Type(ELEM_TYPE_BLOCK).Flags(0x2009000).Place(ELEM_PLACE_NEW_LINE).At(100, 0).Size(kParentWide)
        .Rows(kDetails),
    Row(0).Type(ELEM_TYPE_BLOCK).Flags(0x2001000).Place(ELEM_PLACE_NEW_LINE).At(100, 0).Size(kParentWide)
        .Rows(kCost).Filter(DetailBlockFilter),
    kEnd,
};

Row LinkMarker(UINT kind, UINT id, int stock) {
    return Row(0).Kind(kind).Type(19).Id(id).Place(ELEM_PLACE_RIGHT).Font(stock).Colour(kTransparentKey)
        .Filter(LinkMarkerFilter);
}
Row TypeMarker(int font, int word) {
    return Row(5).Kind(ELEM_KIND_PAINT).Font(font).Text(0x860).Value(2760).Word((uintptr_t)word)
        .Paint(CalPaintTypeMarker).Filter(CalEntryRowFilter).Margins(2, 4);
}
const ElementTemplate kEntryLine[] = {
    LinkMarker(19, 0x80000181, 185),
    LinkMarker(9, 0x80000180, 150),
    TypeMarker(66, 1),
    Row(0).Type(ELEM_TYPE_BLOCK).Flags(0x2001000).At(100, 0).Size(kLineWide).Rows(kDetailBlocks),
    kEnd,
};
Row EntryLine() { return Row(0).Type(ELEM_TYPE_BLOCK).Flags(0x2001000).At(100, 0).Size(kLineWide).Rows(kEntryLine); }
Row StartTime(int font, int value) {
    return Row(7).Kind(ELEM_KIND_PAINT).Font(font).Text(0x22).Value(value).Word(1).Paint(CalPaintStartTime);
}
// The value is the time style in which CalPaintContinued formats its sample. The tables pass the
// same one to StartTime, 32 in day rows and 128 in month cells, so the mark's column is sized in
// the style of the times it stands among.
Row Continued(int font, UINT text, int value) {
    return Row(0).Kind(ELEM_KIND_PAINT).Flags(0x4000).Font(font).Text(text).Value(value).Word(IDS_CAL_CONTINUED)
        .Paint(CalPaintContinued);
}

// ---- Month cells

Row MonthSubject() { return Subject(0x2008000, 57, 0x8860, nullptr).Value(1); }

// The filter's shared start-time text (the row's string word points at it).
char g_timeText[50];

// State already hung on the element is used first; the lookup through the section is the fallback
// when keyData is zero. The result can still be null.
CalendarState* StateOfAttr(const struct PumpObjectAttributes* attr) {
    CalendarState* state = (CalendarState*)attr->keyData;
    if (!state) state = CalGetState((SectionInstance*)attr->selectionValue);
    return state;
}

// True means there is nothing to show: no record, no data, or text whose first byte is zero. A
// negative size is a failed read, which also returns true but sets failed, so a caller that must
// tell the two apart has to test failed after each call, before the next one resets it.
bool FieldEmpty(BackRecord record, int field, bool* failed) {
    *failed = false;
    if (!record) return true;
    int size = BackFieldGetSize(record, field);
    if (size < 0) {
        *failed = true;
        return true;
    }
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    return !text || !*text;
}

// A missing field, or one shorter than four bytes, counts as 0, so an absent flag reads like one
// that is off. The copy avoids reading an int through a pointer that may not be aligned for it.
int32_t FieldNumber(BackRecord record, int field) {
    const void* p = record ? BackFieldGet(record, field, nullptr) : nullptr;
    if (!p || BackFieldGetSize(record, field) < (int)sizeof(int32_t)) return 0;
    int32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

// The field must hold a complete TesDateTime, as that many bytes are copied. On false, out is left
// as it was.
bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* p = record ? BackFieldGet(record, field, nullptr) : nullptr;
    if (!p) return false;
    memcpy(out, p, sizeof *out);
    return true;
}

bool Measuring(const struct PumpObjectAttributes* attr) { return (attr->flags & ELEM_ATTR_MEASURE) != 0; }

BackRecord Entry(const struct PumpObjectAttributes* attr) { return (BackRecord)attr->entry; }

// Selects the row's stock font and puts the old one back.
struct RowFont {
    DcSelect select;
    RowFont(HWND window, HDC dc, const ElementTemplate* row)
        : select(dc, BookGetStockObject(window, row && row->font ? row->font : 48, 0)) {}
};

// Falls back to stock font 48 just as RowFont does, so the height belongs to the font the text is
// drawn in. It is 0 when the metrics can't be had.
int LineHeight(HWND window, const ElementTemplate* row) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, row && row->font ? row->font : 48);
    return tm ? tm->tmHeight + tm->tmExternalLeading : 0;
}

// Shared by the text painters for both passes. Measuring writes the text's right and bottom back
// into attr->rect and draws nothing; drawing works on a copy and leaves the element's rectangle
// alone. The extra flags are added to the row's own format. Colours and background mode are put
// back before returning, because the device context is used for other elements too.
BOOL DrawRowText(HWND window, HDC dc, struct PumpObjectAttributes* attr, const char* text, UINT extra) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    RowFont font(window, dc, row);
    if (!font.select.Ok()) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    RenderSavedColours saved = {};
    RenderApplyObjectColoursOnly(dc, row, &saved);
    UINT format = row->textFormat | extra | DT_NOPREFIX;
    RECT r = attr->rect;
    int mode = SetBkMode(dc, TRANSPARENT);
    // Only the edges the text can push out are stored; left and top are where the element was
    // placed. The blank-line flag matters in this pass alone, where it lets an empty subject keep
    // the height of a line.
    if (Measuring(attr)) {
        DrawTextMeasured(dc, text, -1, &r, format | DT_CALCRECT, (attr->flags & ELEM_ATTR_BLANK_LINE) != 0);
        attr->rect.right = r.right;
        attr->rect.bottom = r.bottom;
    } else {
        DrawTextMeasured(dc, text, -1, &r, format, FALSE);
    }
    SetBkMode(dc, mode);
    RenderRestoreObjectColoursOnly(dc, row, &saved);
    return TRUE;
}

}  // namespace

// Can be const although the subject's line count changes: the subject of this row lives in
// kDetails, reached through the entry line, and that table is the one written.
const ElementTemplate kCalFirstDayRow[] = {StartTime(66, 32), EntryLine(), kEnd};
const ElementTemplate kCalContinuationRow[] = {Continued(66, 0x21, 32), EntryLine(), kEnd};
// A plain row's markers and subject fall where the entry line would put them: the line
// starts after the start time and runs to the row's right edge, as the row's own line does.
ElementTemplate kCalPlainFirstDayRow[] = {
    StartTime(66, 32),
    LinkMarker(19, 0x80000181, 185),
    LinkMarker(9, 0x80000180, 150),
    TypeMarker(66, 1),
    Subject(0x2000000, 48, 0x850, CalEntryRowFilter),
    kEnd,
};
// Not const, because the subject row sits in this table itself and CalEntryRowFilter writes its
// line count here. The same holds for the plain first-day row and the two blank-slot tables.
ElementTemplate kCalPlainContinuationRow[] = {
    Continued(66, 0x21, 32),
    LinkMarker(19, 0x80000181, 185),
    LinkMarker(9, 0x80000180, 150),
    TypeMarker(66, 1),
    Subject(0x2000000, 48, 0x850, CalEntryRowFilter),
    kEnd,
};
// Month cells fix the subject at one line and give it no filter, so Show Lines does not reach them
// and nothing writes to this table.
const ElementTemplate kCalMonthFirstDayRow[] = {
    LinkMarker(19, 0x80000181, 184), LinkMarker(9, 0x80000180, 151), StartTime(67, 128), TypeMarker(67, 1),
    MonthSubject(), kEnd,
};
const ElementTemplate kCalMonthContinuationRow[] = {
    LinkMarker(19, 0x80000181, 184), LinkMarker(9, 0x80000180, 151),
    Continued(67, 0x21, 128).Margins(0, kSpaceWidth), TypeMarker(67, 1), MonthSubject(), kEnd,
};
// A blank slot's subject is empty until the user types: it still takes one line, so that a
// click on the row reaches it and the editor has room to open.
ElementTemplate kCalBlankSlotRow[] = {
    StartTime(66, 32), TypeMarker(66, 0), Subject(0x2000000 | ELEM_ATTR_BLANK_LINE, 48, 0x850, CalEntryRowFilter),
    kEnd,
};
// Unlike the other month rows, this one takes the filtered subject, so its line count follows Show
// Lines.
ElementTemplate kCalMonthBlankSlotRow[] = {
    StartTime(67, 128), TypeMarker(67, 0), Subject(0x2000000 | ELEM_ATTR_BLANK_LINE, 48, 0x850, CalEntryRowFilter),
    kEnd,
};

// Answers 1 to build the row, 0 to leave it out and -1 on failure, judging mostly by the options.
// Apart from fields 12 and 13 the entry's own data is not looked at, so a marker can pass here and
// still be dropped by MarkerFilter. Ids with no case of their own are built.
int CalEntryRowFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr) {
    (void)window;
    CalendarState* state = StateOfAttr(attr);
    if (!state) {
        UtilRaiseError(1, "The calendar section has no state.");
        return -1;
    }
    const CalOptionSet& o = state->options;
    BackRecord record = Entry(attr);
    switch (row->fieldId) {
    case 0: return row->kind == ELEM_KIND_OBJECT_BITMAP ? (o.displayMode == CAL_VIEW_DAY_PAGE && (o.viewOptions & 0x20)) : 1;
    case 1: return (o.showIcons & 0x1) != 0;
    case 4: return (o.showIcons & 0x2) != 0;
    case 5: return (o.showIcons & 0x20) != 0;
    case 10: return (o.showIcons & 0x4) != 0;
    case 18: return (o.showIcons & 0x8) != 0;
    case 3:
        // Three rows share field 3 and differ by painter. The two item rows each follow their own
        // option; the label, which has another painter, shows when either is on. With viewOptions
        // 0x4 the label and the RenderLayoutFieldMulti row pass and the RenderLayoutField row does
        // not.
        if (row->paint == RenderLayoutField) return (o.viewOptions & 0x8) != 0;
        if (row->paint == RenderLayoutFieldMulti) return (o.viewOptions & 0x4) != 0;
        return (o.viewOptions & 0xC) != 0;
    case 7: {
        // The text goes into the one shared buffer, so the next field 7 row to pass through here
        // overwrites it. A format that can't be made is a failure, not a hidden row.
        if (!UtilFormatStyleText(o.displayMode == CAL_VIEW_MONTH ? UTIL_TIME_CELL : UTIL_TIME_SHORT, g_timeText,
                                 sizeof g_timeText))
            return -1;
        UtilTrimRight(g_timeText);
        return 1;
    }
    case 8: return (o.viewOptions & 0x1) != 0;
    case kDurationLine: return (o.viewOptions & 0x2) != 0;
    case 9:
        // The subject's line count is the calendar's own option; the tables that carry this
        // row are writable, and the count is set again before every build of the row.
        const_cast<ElementTemplate*>(row)->lines = o.showLines;
        return 1;
    case 12:
    case 13: {
        if (!(o.viewOptions & 0x10)) return 0;
        bool failed = false;
        bool empty = FieldEmpty(record, row->fieldId, &failed);
        if (failed) return -1;
        return empty ? 0 : 1;
    }
    // Any one of the four marker options is enough for the line at this stage; whether the entry
    // carries a matching flag is for MarkerFilter to settle.
    case kMarkersLine:
        if (o.showIcons & 0x7) return 1;
        return (o.showIcons & 0x8) != 0;
    default: return 1;
    }
}

namespace {

// The markers the options show that the entry carries.
bool ShowsMarkers(const CalOptionSet& o, BackRecord record) {
    int icons = o.showIcons;
    return ((icons & 0x1) && FieldNumber(record, 1)) || ((icons & 0x2) && FieldNumber(record, 4)) ||
           ((icons & 0x4) && FieldNumber(record, 10)) || ((icons & 0x8) && FieldNumber(record, 18));
}

// A block whose lines would all measure to nothing is not built: categories shown by neither
// option or none on the entry, a cost hidden by the options or with neither of its fields.
// Both blocks span their line or page with no height, so leaving them out moves nothing.
int DetailBlockFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr) {
    (void)window;
    CalendarState* state = StateOfAttr(attr);
    if (!state) {
        UtilRaiseError(1, "The calendar section has no state.");
        return -1;
    }
    const CalOptionSet& o = state->options;
    BackRecord record = Entry(attr);
    bool failed = false;
    // The block is recognised by the address of its child table. Options are tested before the
    // record is read, so a hidden block costs no field access and can't fail on one.
    if (row->attributes.kindWord == (uintptr_t)kCategories) {
        if (!(o.viewOptions & 0xC)) return 0;
        bool empty = FieldEmpty(record, 3, &failed);
        return failed ? -1 : !empty;
    }
    if (row->attributes.kindWord == (uintptr_t)kCost) {
        if (!(o.viewOptions & 0x10)) return 0;
        // The failure flag is tested after each read, since the second call to FieldEmpty clears
        // what the first one set.
        bool noCode = FieldEmpty(record, 12, &failed);
        if (failed) return -1;
        bool noRate = FieldEmpty(record, 13, &failed);
        if (failed) return -1;
        return !(noCode && noRate);
    }
    // Blocks over other tables are built without a test.
    return 1;
}

// The size an element measured to earlier in this page build under the same row, font and
// key; measured by the painter and kept when not yet known. FALSE when the painter fails.
template <typename Measure>
BOOL MeasureOnce(HWND window, CalendarState* state, const ElementTemplate* row, int key,
                 struct PumpObjectAttributes* attr, Measure measure) {
    // The font is compared by its handle and not by its stock number, so a different font object
    // behind the same number is measured afresh.
    const void* font = row->font ? BookGetStockObject(window, row->font, 0) : nullptr;
    RECT& r = attr->rect;
    // Row, font and key must all match. Rows are compared by address, so equal-looking rows in two
    // tables are measured separately. Anything else that changes the size has to go into the key,
    // or a wrong size is handed out.
    for (int i = 0; i < state->rowMeasureCount; ++i) {
        const CalRowMeasure& m = state->rowMeasures[i];
        if (m.row != row || m.font != font || m.key != key) continue;
        // Sizes are kept relative to the corner. An element measured as 40 by 16 and met again at
        // left 100, top 50 gets right 140 and bottom 66. If the painter had left the rectangle
        // unchanged, a repeat leaves it unchanged as well.
        if (m.sized) {
            r.right = r.left + m.width;
            r.bottom = r.top + m.height;
        }
        return TRUE;
    }
    // Kept so that a painter which set no size can be told from one that did; width and height
    // alone would not show it.
    const RECT placed = r;
    if (!measure()) return FALSE;
    // With the table full, measuring still works but the result is not kept, so the cost is time
    // and not correctness. A failed measure returned earlier and is not stored.
    if (state->rowMeasureCount < CAL_ROW_MEASURES) {
        CalRowMeasure& m = state->rowMeasures[state->rowMeasureCount++];
        m.row = row;
        m.font = font;
        m.key = key;
        m.sized = !EqualRect(&placed, &r);
        m.width = r.right - r.left;
        m.height = r.bottom - r.top;
    }
    return TRUE;
}

}  // namespace

// Tells whether the entry has any detail line to show on this day: 1 yes, 0 no, -1 when a field
// can't be read. Its tests repeat those in DetailBlockFilter and MarkerFilter, so a new detail
// line or option has to be added in both places, or a row judged plain would lack it.
int CalRowShowsDetails(const CalendarState* state, BackRecord record, const TesDateTime* day) {
    const CalOptionSet& o = state->options;
    // An entry running into later days shows where it started, except on the day it starts.
    if (record && CalEntryRunsPastMidnight(record)) {
        TesDateTime start = {};
        // A start that can't be read counts as another day, so the row keeps its details.
        if (!ReadDate(record, 7, &start) || UtilCompareDates(&start, day) != 0) return 1;
    }
    // End time and duration don't depend on optional fields, so either option settles the answer
    // without reading the record.
    if (o.viewOptions & 0x3) return 1;
    bool failed = false;
    if ((o.viewOptions & 0xC) && !FieldEmpty(record, 3, &failed)) return 1;
    if (failed) return -1;
    if (ShowsMarkers(o, record)) return 1;
    if (o.viewOptions & 0x10) {
        bool noCode = FieldEmpty(record, 12, &failed);
        if (failed) return -1;
        bool noRate = FieldEmpty(record, 13, &failed);
        if (failed) return -1;
        if (!noCode || !noRate) return 1;
    }
    return 0;
}

namespace {

int LinkMarkerFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr) {
    (void)window;
    (void)row;
    // A slot without an entry has no links. The mask has all its bits set, so no kind of link is
    // singled out.
    return attr->entry && BackRecHasLinks(Entry(attr), (DWORD)-1) ? 1 : 0;
}

// The markers line and each marker stand only where the entry carries a flag the options
// show; one it does not carry would measure to nothing and draw nothing.
int MarkerFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr) {
    // The options are asked first and the entry second. With showIcons 0x1 and field 1 holding 0,
    // the filter passes the row and the field check then drops it. A verdict of 1 also proves the
    // state exists, which is why it is used below without a test.
    int verdict = CalEntryRowFilter(window, row, attr);
    if (verdict != 1) return verdict;
    BackRecord record = Entry(attr);
    if (row->fieldId == kMarkersLine) return ShowsMarkers(StateOfAttr(attr)->options, record) ? 1 : 0;
    return FieldNumber(record, row->fieldId) != 0 ? 1 : 0;
}

}  // namespace

// Finds the date of the day an element belongs to by climbing its parents to the day object. The
// left flag may sit on any object along the way, the day object included, so it is read before the
// type is tested. FALSE means that no day object was found, that it has no state or that the day
// sum failed.
BOOL CalGetViewDate(HWND window, PumpObject* object, TesDateTime* out) {
    (void)window;
    bool left = false;
    for (PumpObject* a = object; a; a = a->parent) {
        struct PumpObjectAttributes* attr = a->attributes;
        if (attr->flags & CAL_ATTR_LEFT) left = true;
        if (attr->type != CalDayObject) continue;
        CalendarState* state = StateOfAttr(attr);
        if (!state) return FALSE;
        *out = left ? state->leftDate : state->rightDate;
        // The day object holds its offset from the side's first date: with a side date of the 10th
        // and an offset of 2, the result is the 12th.
        return UtilAddDays(out, (int)(intptr_t)attr->kindData[0]);
    }
    return FALSE;
}

BOOL CalPaintStartTime(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    CalendarState* state = row ? StateOfAttr(attr) : nullptr;
    // Measured, a start time is as wide as the widest time of day, whatever the entry's.
    if (!state || !Measuring(attr) || !(row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT))
        return BookPaintStruckText(window, dc, object, attr);
    // The key parts rows with colour flag 8 from the rest, as struck text uses another font than
    // the stock font the cache compares.
    return MeasureOnce(window, state, row, (row->colourFlags & 8) ? 1 : 0, attr,
                       [&] { return BookPaintStruckText(window, dc, object, attr); });
}

BOOL CalPaintTypeMarker(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    CalendarState* state = row ? StateOfAttr(attr) : nullptr;
    if (!state || !Measuring(attr)) return BookPaintTextElement(window, dc, object, attr);
    // Measured, the marker is its icon's size (a status of "3" has an icon of its own) in
    // the book's text size.
    const char* status = row->fieldId == 5 && attr->entry ? BackFieldGetText(Entry(attr), 5, 0) : nullptr;
    AppData* app = AppGetData(window);
    // Bit 0 is the status "3" icon and the text size sits above it, so the two can't run into each
    // other. Text size 2 gives key 5 for a status of "3" and key 4 for any other; without
    // application data the size counts as 0.
    int key = (status && strcmp(status, "3") == 0 ? 1 : 0) | (app ? app->TextSize << 1 : 0);
    return MeasureOnce(window, state, row, key, attr,
                       [&] { return BookPaintTextElement(window, dc, object, attr); });
}

// Some labels depend on the entry and the day as well as on the options, so the painter decides
// again whether to show. A hidden label still returns TRUE and, when measured, shrinks to nothing
// on both axes, so it takes no room and does not count as a failure.
BOOL CalPaintEntryLabel(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    CalendarState* state = StateOfAttr(attr);
    BackRecord record = Entry(attr);
    if (!row || !state) return FALSE;
    bool show = true;
    if (row->fieldId == 7) {
        // The start label is wanted on days other than the one the entry starts on. If either date
        // can't be had, the label stays hidden.
        TesDateTime view = {}, start = {};
        show = CalGetViewDate(window, object, &view) && ReadDate(record, 7, &start) &&
               UtilCompareDates(&start, &view) != 0;
    } else if (row->fieldId == 3) {
        bool failed = false;
        show = !FieldEmpty(record, 3, &failed);
    } else if (row->fieldId == kMarkersLine) {
        show = ShowsMarkers(state->options, record);
    }
    if (!show) {
        if (Measuring(attr)) attr->rect.right = attr->rect.left, attr->rect.bottom = attr->rect.top;
        return TRUE;
    }
    char label[64] = "", text[80] = "";
    try {
        if (LoadStringA(UtilGetResourceModule(), (UINT)row->format, label, sizeof label) <= 0) {
            UtilRaiseError(41, (unsigned)row->format);
            return FALSE;
        }
        // Byte 0x95 is the bullet in the Windows Western code page. The label holds at most 63
        // characters, so with the bullet, the space and the terminator 66 of the 80 bytes are
        // used.
        snprintf(text, sizeof text, "\x95 %s", label);
        HDC target = dc;
        COLORREF previous = SetTextColor(target, 0x02808080);
        BOOL ok = DrawRowText(window, dc, attr, text, DT_EXPANDTABS);
        SetTextColor(target, previous);
        // A row count of 2 or more caps a wrapped label. With 2 lines of 16 pixels, a text
        // measured at 48 high is cut to 32; counts of 0 and 1 set no cap.
        if (ok && Measuring(attr) && row->lines >= 2) {
            int limit = row->lines * LineHeight(window, row);
            if (attr->rect.bottom - attr->rect.top > limit) attr->rect.bottom = attr->rect.top + limit;
        }
        return ok;
    } catch (CTesException*) {
        return FALSE;
    }
}

// Draws the time alone. CalPaintEntryDateTime hands over to it when the entry ends on the day
// being shown, where the date would add nothing.
BOOL CalPaintEndTime(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)object;
    TesDateTime end = {};
    if (!ReadDate(Entry(attr), 8, &end)) return FALSE;
    char text[64] = "";
    UtilFormatDate(&end, nullptr, text, UTIL_TIME_SHORT, sizeof text);
    try {
        return DrawRowText(window, dc, attr, text, 0);
    } catch (CTesException*) {
        return FALSE;
    }
}

// Serves start and end, told apart by the row's field. Seen from the 12th, an entry from the 11th
// to the 12th gets weekday, date and time for its start and just the time for its end; a start on
// the day shown gives nothing, as the row already opens with that time.
BOOL CalPaintEntryDateTime(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    TesDateTime view = {}, value = {};
    if (!CalGetViewDate(window, object, &view) || !ReadDate(Entry(attr), row->fieldId, &value)) return FALSE;
    bool sameDay = UtilCompareDates(&value, &view) == 0;
    // Has to come before the same-day tests below, which would otherwise blank the end time too.
    if (row->fieldId == 8 && sameDay) return CalPaintEndTime(window, dc, object, attr);
    if (sameDay && Measuring(attr)) {
        attr->rect.right = attr->rect.left;
        attr->rect.bottom = attr->rect.top;
        return TRUE;
    }
    if (sameDay) return TRUE;
    int weekday = 0;
    UtilGetDayOfWeek(&value, &weekday, 0);
    char name[11] = "", date[256] = "", time[256] = "", picture[64] = "", text[600] = "";
    UtilGetDayName(weekday, 3, name, sizeof name);
    UtilFormatDate(&value, nullptr, date, UTIL_DATE_SHORT, sizeof date);
    UtilFormatDate(&value, nullptr, time, UTIL_TIME_SHORT, sizeof time);
    LoadStringA(UtilGetResourceModule(), IDS_CAL_DAY_DATE_TIME, picture, sizeof picture);
    // The resource string is used as the format, so a translation must take three strings in this
    // order: day name, date, time. The longest result is 10 + 255 + 255 characters plus at most 63
    // from the picture, 583 in all, which fits the 600 bytes.
    snprintf(text, sizeof text, picture, name, date, time);
    // The saved context brings the text colour back even when drawing throws before the second
    // SetTextColor is reached.
    int saved = SaveDC(dc);
    BOOL ok = FALSE;
    try {
        COLORREF previous = SetTextColor(dc, 0x02000000);
        ok = DrawRowText(window, dc, attr, text, 0);
        SetTextColor(dc, previous);
    } catch (CTesException*) {
        ok = FALSE;
    }
    RestoreDC(dc, saved);
    return ok;
}

// Days are folded into hours: 1 day, 2 hours and 5 minutes come out as "26:05" with the default
// format. A format passed in must take two integers, hours and then minutes. Long text is cut to
// size and still terminated; a size of 0 or less leaves the buffer untouched.
void CalFormatDuration(const char* format, int days, int hours, int minutes, char* buffer, int size) {
    if (size <= 0) return;
    snprintf(buffer, (size_t)size, format ? format : "%d:%02d", hours + 24 * days, minutes);
}

BOOL CalPaintDuration(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)object;
    TesDateTime start = {}, end = {};
    if (!ReadDate(Entry(attr), 7, &start) || !ReadDate(Entry(attr), 8, &end)) return FALSE;
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    // Seconds are asked for because the call returns them, but the text stops at minutes.
    if (!UtilDateTimeDifference(&start, &end, &days, &hours, &minutes, &seconds)) return FALSE;
    char picture[32] = "", text[64] = "";
    if (LoadStringA(UtilGetResourceModule(), IDS_CAL_DURATION, picture, sizeof picture) <= 0) {
        UtilRaiseError(41, IDS_CAL_DURATION);
        return FALSE;
    }
    CalFormatDuration(picture, days, hours, minutes, text, sizeof text);
    try {
        return DrawRowText(window, dc, attr, text, 0);
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL CalPaintCost(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)object;
    BackRecord record = Entry(attr);
    bool failed = false;
    bool noCode = FieldEmpty(record, 12, &failed), noRate = FieldEmpty(record, 13, &failed);
    if (noCode && noRate) {
        // Only the height collapses; the width comes from the row, which is set as a share of its
        // parent.
        if (Measuring(attr)) attr->rect.bottom = attr->rect.top;
        return TRUE;
    }
    const char* code = noCode ? "" : (const char*)BackFieldGet(record, 12, nullptr);
    const char* rate = noRate ? "" : (const char*)BackFieldGet(record, 13, nullptr);
    char text[512] = "";
    // Field 13 comes first: "50" there and "A1" in field 12 give "50;A1" when the list separator
    // is a semicolon. With one field empty the other stands alone, without a separator.
    if (!noCode && !noRate) snprintf(text, sizeof text, "%s%c%s", rate, UtilGetListSeparator(), code);
    else snprintf(text, sizeof text, "%s", noRate ? code : rate);
    try {
        // The cost marker stands before the text, which starts where the picture ends.
        HBITMAP marker = UtilLoadBitmap(UtilGetResourceModule(), IDB_CAL_COST, 0);
        // Takes ownership before the checks below, so the bitmap is released on each way out of
        // the block.
        GdiOwned own(marker);
        BITMAP size = {};
        if (!marker || !GetObjectA(marker, sizeof size, &size)) {
            UtilRaiseError(6, "UtilLoadBitmap");
            return FALSE;
        }
        if (Measuring(attr)) {
            int line = LineHeight(window, RenderGetObjectRow(attr));
            // The line must hold both picture and text, so the taller one wins: a 16 pixel bitmap
            // beside 13 pixel text gives 16. The width is left to the row.
            attr->rect.bottom = attr->rect.top + (size.bmHeight > line ? size.bmHeight : line);
            return TRUE;
        }
        RECT picture = {attr->rect.left, attr->rect.top, attr->rect.left + size.bmWidth, attr->rect.bottom};
        if (!UtilDrawTransparentBitmap(dc, &picture, marker, 0, UTIL_KEY_TOPLEFT)) return FALSE;
        // A copy of the attributes moves the text past the picture without shifting the element's
        // own rectangle.
        struct PumpObjectAttributes rest = *attr;
        rest.rect.left = picture.right;
        return DrawRowText(window, dc, &rest, text, 0x840);
    } catch (CTesException*) {
        return FALSE;
    }
}

// Composes the same text as CalPaintCost, field 13 before field 12, but draws no picture and lets
// DrawRowText measure it, so here the width follows the text.
BOOL CalPaintFieldPair(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)object;
    BackRecord record = Entry(attr);
    bool failed = false;
    bool no12 = FieldEmpty(record, 12, &failed), no13 = FieldEmpty(record, 13, &failed);
    if (no12 && no13) {
        if (Measuring(attr)) attr->rect.bottom = attr->rect.top;
        return TRUE;
    }
    const char* a = no13 ? "" : (const char*)BackFieldGet(record, 13, nullptr);
    const char* b = no12 ? "" : (const char*)BackFieldGet(record, 12, nullptr);
    char text[512] = "";
    if (!no12 && !no13) snprintf(text, sizeof text, "%s%c%s", a, UtilGetListSeparator(), b);
    else snprintf(text, sizeof text, "%s", no12 ? a : b);
    try {
        return DrawRowText(window, dc, attr, text, 0);
    } catch (CTesException*) {
        return FALSE;
    }
}

// The mark stands in the column of start times, so its size is taken from a sample time and not
// from its own text.
BOOL CalPaintContinued(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    (void)object;
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    try {
        HFONT strike = (row->colourFlags & 8) ? BookGetStrikeFont(window, row->font) : nullptr;
        // Declared before the selection below on purpose: destruction runs in reverse, so the
        // strike font leaves the device context before it is deleted. Stock fonts are not owned
        // here and are not put in this guard.
        GdiOwned ownStrike(strike);
        DcSelect font(dc, strike ? (HGDIOBJ)strike : BookGetStockObject(window, row->font ? row->font : 66, 0));
        if (!font.Ok()) {
            UtilRaiseError(6, "SelectObject");
            return FALSE;
        }
        TesDateTime reference = {};
        UtilGetNow(&reference);
        // Two digits in hour, minute and second make the sample a long one on a 24-hour clock; the
        // real time of day must not affect the column's width.
        reference.hour = reference.minute = reference.second = 22;
        char sample[64] = "", text[64] = "";
        UtilFormatDate(&reference, nullptr, sample, row->lines ? row->lines : UTIL_TIME_SHORT, sizeof sample);
        SIZE size = {};
        GetTextExtentPoint32A(dc, sample, (int)strlen(sample), &size);
        if (LoadStringA(UtilGetResourceModule(), (UINT)row->format, text, sizeof text) <= 0) {
            UtilRaiseError(41, (unsigned)row->format);
            return FALSE;
        }
        if (Measuring(attr)) {
            // Two pixels of space are added to the measured width and left out when drawing: a
            // sample 40 wide reserves 42, and the mark is then laid out within the first 40.
            attr->rect.right = attr->rect.left + size.cx + 2;
            attr->rect.bottom = attr->rect.top + size.cy;
            return TRUE;
        }
        RECT r = {attr->rect.left, attr->rect.top, attr->rect.left + size.cx, attr->rect.bottom};
        int mode = SetBkMode(dc, TRANSPARENT);
        DrawTextMeasured(dc, text, -1, &r, row->textFormat | 0x840, (attr->flags & ELEM_ATTR_BLANK_LINE) != 0);
        SetBkMode(dc, mode);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

// Lays out an entry's categories as child blocks, from left to right with wrapping. The field is a
// run of zero-terminated names closed by an empty one: in "Work", "Home", "" the second name
// starts 5 bytes after the first. An empty or absent list makes no children and leaves the height
// at zero.
int CalCategoryListCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    const ElementTemplate* row = RenderGetObjectRow(attr);
    BackRecord record = Entry(attr);
    if (!row || !record) return PUMP_CONTINUE;
    const char* list = (const char*)BackFieldGet(record, row->fieldId, nullptr);
    LONG x = attr->rect.left, y = attr->rect.top, bottom = attr->rect.top;
    int index = 0;
    for (const char* name = list; name && *name; name += strlen(name) + 1, ++index) {
        struct PumpObjectAttributes a = *attr;
        a.type = ELEM_TYPE_BLOCK;
        a.flags = 0x2001000;
        // The running index is the child's id and also goes into its second kind word, which
        // records which name of the list it stands for.
        a.id = (UINT)index;
        a.kindWords[1] = (uintptr_t)index;
        a.kindWord = (uintptr_t)row->attributes.kindWord;
        // Each child starts with no height and may reach to the list's right edge; its real size
        // is read back after it has been created.
        a.rect = {x, y, attr->rect.right, y};
        PumpObject* child = PumpAppendChildObject(window, object, &a, nullptr, nullptr);
        if (!child) return PUMP_FAIL;
        // A reference to the child's own rectangle, so that the position taken over for the next
        // child below is the one after any move.
        RECT& c = PumpObjectAttributes(child)->rect;
        // A child that sticks out goes to the start of the next line, down by its own height. In a
        // list from 0 to 200 with children 90 wide, the third would run from 180 to 270 and is
        // moved 180 to the left. One already at the left edge stays, since a new line would give
        // it no more room.
        if (c.right > attr->rect.right && c.left != attr->rect.left) {
            if (!PumpMoveObject(window, child, attr->rect.left - c.left, c.bottom - c.top, 0)) return PUMP_FAIL;
        }
        x = c.right;
        y = c.top;
        bottom = c.bottom;
    }
    // The list ends where its last child ends, which gives the blocks after it their place.
    attr->rect.bottom = bottom;
    return PUMP_CONTINUE;
}
