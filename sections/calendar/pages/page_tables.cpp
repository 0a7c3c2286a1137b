// The layout tables of the Calendar's template pages: the body tables of each view format
// and side, the day and month cells they are made of, and the page headings.
#include "page_tables.h"

#include "elements.h"

#include <string.h>

#include "book/book_input.h"
#include "book/book.h"
#include "sections/calendar/calendar.h"

namespace {

// A row built field by field; unlisted fields stay zero.
struct Row : ElementTemplate {
    // Row adds no data of its own, so copying one into an ElementTemplate array loses nothing. A
    // new member or a virtual function here would break that. The memset covers only the base
    // part.
    explicit Row(int field = 0) {
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        fieldId = field;
    }
    // Each setter returns the same object, so calls chain on a temporary and the finished row is
    // copied into its table at the end of the chain.
    Row& Kind(UINT k, int sub = 0) { kind = k; subKind = sub; return *this; }
    Row& Type(UINT t) { attributes.type = t; return *this; }
    Row& Id(UINT id) { attributes.id = id; return *this; }
    Row& Flags(DWORD f) { attributes.flags = f; return *this; }
    Row& At(int ax, int ay, int w, int h) { x = ax; y = ay; width = w; height = h; return *this; }
    Row& Place(WORD p) { placeFlags = p; return *this; }
    Row& Size(WORD s) { sizeFlags = s; return *this; }
    // Stores only the address of the child table, so that table must live as long as the row; the
    // tables used here have static storage.
    Row& Rows(const ElementTemplate* rows) { attributes.kindWord = (uintptr_t)rows; return *this; }
    // Goes through intptr_t so that a negative index would keep its sign when widened.
    Row& DayIndex(int n) { attributes.kindData[0] = (uintptr_t)(intptr_t)n; return *this; }
    Row& Font(int f) { font = f; return *this; }
    Row& Text(UINT f) { textFormat = f; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& Data(PumpPaint2Proc p) { paintData = p; return *this; }
    Row& Filter(RenderFilterProc f) { filter = f; return *this; }
    Row& Margins(int l, int t, int r, int b) { marginLeft = l; marginTop = t; marginRight = r; marginBottom = b; return *this; }
};
// A fieldId of -1 marks the end, and each table here closes with a copy of this row. It is built
// at run time, so it must be defined above the tables: they are filled in file order and would
// otherwise copy a zeroed row with no end mark.
const Row kEnd(-1);

// Measured both ways; a space width in layout units.
const WORD kMeasured = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
const int kSpaceWidth = -20006;

// ---- Day cells

const ElementTemplate kLeftLabels[] = {
    Row().Kind(ELEM_KIND_PAINT).Flags(0x2000001).Size(kMeasured).Font(49).Text(0x21).Paint(CalPaintDayNumber),
    Row().Kind(ELEM_KIND_PAINT).Flags(0x2000001).Size(kMeasured).Font(48).Text(0x20).Paint(CalPaintWeekdayName)
        .Margins(1, 0, 0, 0),
    kEnd,
};
// Mirrors the left labels: the name comes first and the number last, so the number stands at the
// page's outer edge, and the one-unit margin moves to the name's other side.
const ElementTemplate kRightLabels[] = {
    Row().Kind(ELEM_KIND_PAINT).Flags(0x2000002).Size(kMeasured).Font(48).Text(0x20).Paint(CalPaintWeekdayName)
        .Margins(0, 0, 1, 0),
    Row().Kind(ELEM_KIND_PAINT).Flags(0x2000002).Size(kMeasured).Font(49).Text(0x21).Paint(CalPaintDayNumber),
    kEnd,
};
// Wraps the labels in one object, which draws the focus frame round number and name together.
const ElementTemplate kLeftDayHeader[] = {
    Row().Type(CalDayHeader).Id(CAL_ID_DAY).Flags(0x82400001).Size(kMeasured).Paint(CalPaintHeaderColours)
        .Data(BookPaintFocusFrame).Rows(kLeftLabels),
    kEnd,
};
const ElementTemplate kRightDayHeader[] = {
    Row().Type(CalDayHeader).Id(CAL_ID_DAY).Flags(0x82400002).Place(ELEM_PLACE_RIGHT).Size(kMeasured)
        .Paint(CalPaintHeaderColours).Data(BookPaintFocusFrame).Rows(kRightLabels),
    kEnd,
};

// Spans the cell's width and takes its height from the labels inside. Its own paint procedure
// fills today's or the ordinary background behind them.
Row HeaderLine(bool left) {
    return Row().Type(ELEM_TYPE_BLOCK).Flags(left ? 0x2001001 : 0x2001002).At(0, 0, 100, 0)
        .Size(ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT).Paint(CalPaintDayBackground)
        .Rows(left ? kLeftDayHeader : kRightDayHeader);
}
Row Separator() {
    return Row().Kind(3).At(0, 0, 100, 1).Place(ELEM_PLACE_BOTTOM)
        .Size(ELEM_SIZE_X_PERCENT | ELEM_SIZE_WIDTH_PERCENT).Font(2);
}
// Starts a new line so that the body falls below the header, and spans the full width.
Row Body(DWORD flags) {
    return Row().Type(CalDayBody).Id(CAL_ID_DAY_BODY).Flags(flags).Place(ELEM_PLACE_NEW_LINE)
        .At(0, 0, 100, 100).Size(ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_OF_LINE);
}

// A cell is a header line, a separator at the bottom and a body. The "last" variants leave the
// separator out, as no day follows below them.
const ElementTemplate kLeftDayCell[] = {HeaderLine(true), Separator(), Body(0x2000001), kEnd};
const ElementTemplate kLeftLastDayCell[] = {HeaderLine(true), Body(0x2000001), kEnd};
const ElementTemplate kRightDayCell[] = {HeaderLine(false), Separator(), Body(0x2000002), kEnd};
const ElementTemplate kRightLastDayCell[] = {HeaderLine(false), Body(0x2000002), kEnd};

// ---- Month cells

const ElementTemplate kLeftMonthDayHeader[] = {
    Row().Type(CalMonthDayHeader).Id(CAL_ID_DAY).Flags(0x82400041).Place(ELEM_PLACE_CENTRE_H)
        .Size(kMeasured).Font(57).Text(0x25).Paint(CalPaintMonthDayNumber).Data(BookPaintFocusFrame),
    kEnd,
};
// Differs from the left header only in the side bits of the flags; both centre the number, so no
// mirrored labels are needed.
const ElementTemplate kRightMonthDayHeader[] = {
    Row().Type(CalMonthDayHeader).Id(CAL_ID_DAY).Flags(0x82400042).Place(ELEM_PLACE_CENTRE_H)
        .Size(kMeasured).Font(57).Text(0x25).Paint(CalPaintMonthDayNumber).Data(BookPaintFocusFrame),
    kEnd,
};
// The month's counterpart of HeaderLine: the background painter also knows the page's month, so it
// can set off days of the neighbouring months.
Row MonthHeaderLine(bool left) {
    return Row().Type(ELEM_TYPE_BLOCK).Flags(left ? 0x2001001 : 0x2001002).At(0, 0, 100, 0)
        .Size(ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT).Paint(CalPaintMonthCellBackground)
        .Rows(left ? kLeftMonthDayHeader : kRightMonthDayHeader);
}

// ---- Body tables

Row Day(int n, int y, int height, const ElementTemplate* cell, bool newLine) {
    // The index n goes both into the element id and into kindData, so the two agree. The y and
    // height values are percentages, and each table's heights must add up to 100 with every day
    // starting where the one before ends.
    return Row().Type(CalDayObject).Id(CAL_ID_DAY + (UINT)n).Flags(0x2000000).DayIndex(n).At(0, y, 100, height)
        .Place(newLine ? ELEM_PLACE_NEW_LINE : 0)
        .Size(ELEM_SIZE_NO_FLOW | ELEM_SIZE_HEIGHT_OF_LINE | ELEM_SIZE_Y_OF_LINE | ELEM_SIZE_WIDTH_PERCENT)
        .Rows(cell);
}

const ElementTemplate kOneDayLeft[] = {Day(0, 0, 100, kLeftLastDayCell, false), kEnd};
const ElementTemplate kOneDayRight[] = {Day(0, 0, 100, kRightLastDayCell, false), kEnd};
const ElementTemplate kThreeDays[] = {
    Day(0, 0, 33, kLeftDayCell, true), Day(1, 33, 33, kLeftDayCell, false), Day(2, 66, 34, kLeftLastDayCell, false),
    kEnd,
};
// The last two days share the final third: 33 + 33 + 17 + 17 = 100.
const ElementTemplate kFourDays[] = {
    Day(0, 0, 33, kRightDayCell, false), Day(1, 33, 33, kRightDayCell, false), Day(2, 66, 17, kRightDayCell, false),
    Day(3, 83, 17, kRightLastDayCell, false), kEnd,
};
// Six days of 14 make 84, and the last takes the remaining 16 so that no strip is left at the
// bottom.
const ElementTemplate kSevenDaysLeft[] = {
    Day(0, 0, 14, kLeftDayCell, true),   Day(1, 14, 14, kLeftDayCell, false), Day(2, 28, 14, kLeftDayCell, true),
    Day(3, 42, 14, kLeftDayCell, false), Day(4, 56, 14, kLeftDayCell, true),  Day(5, 70, 14, kLeftDayCell, false),
    Day(6, 84, 16, kLeftLastDayCell, false), kEnd,
};
const ElementTemplate kSevenDaysRight[] = {
    Day(0, 0, 14, kRightDayCell, true),   Day(1, 14, 14, kRightDayCell, false), Day(2, 28, 14, kRightDayCell, true),
    Day(3, 42, 14, kRightDayCell, false), Day(4, 56, 14, kRightDayCell, true),  Day(5, 70, 14, kRightDayCell, false),
    Day(6, 84, 16, kRightLastDayCell, false), kEnd,
};
// One element fills the whole page and has no child rows here, unlike the day tables; the rows for
// a single month cell come from CalMonthCellTable.
Row MonthPage(UINT type) {
    return Row().Type(type).Flags(0x2000000).At(0, 0, 100, 100).Place(ELEM_PLACE_NEW_LINE)
        .Size(ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_OF_LINE);
}
const ElementTemplate kMonthLeft[] = {MonthPage(CalMonthPageLeft), kEnd};
const ElementTemplate kMonthRight[] = {MonthPage(CalMonthPageRight), kEnd};

// ---- Headings

Row HeadingBitmap(bool right, bool grid) {
    Row row = Row();
    row.Kind(ELEM_KIND_OBJECT_BITMAP).Type(23).Size(kMeasured).Filter(CalEntryRowFilter)
        .Place(right ? ELEM_PLACE_RIGHT : 0);
    // In grid headings the space goes on the side that faces the title: left of a right-hand
    // bitmap, right of a left-hand one. Other headings get 2 units above and below instead.
    if (grid) row.Margins(right ? kSpaceWidth : 0, 0, right ? 0 : kSpaceWidth, 0);
    else row.Margins(0, 2, 0, 2);
    return row;
}
// The title takes the width its line has left beside the bitmap. CalPaintPageTitle reads the id to
// choose the page's date and the alignment.
Row Title(bool right) {
    return Row().Kind(ELEM_KIND_PAINT).Id(right ? CAL_PART_RIGHT_HEADER : CAL_PART_LEFT_HEADER).At(0, 0, 100, 100)
        .Size(ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_PERCENT).Font(56).Text(0x861).Paint(CalPaintPageTitle);
}
// Starts from the title row and replaces what differs, so a change to Title reaches the button
// too. CalPaintHeadingButton tells the sides apart by the flags, where only the left has the
// lowest bit set.
Row HeadingButton(bool right) {
    return Title(right).Type(CalHeadingButton).Flags(right ? 0x80400000 : 0x80400001)
        .Paint(CalPaintHeadingButton).Data(BookPaintFocusFrame);
}
const ElementTemplate kTitleLeft[] = {HeadingBitmap(false, false), Title(false), kEnd};
const ElementTemplate kTitleRight[] = {HeadingBitmap(true, false), Title(true), kEnd};
const ElementTemplate kWeekGridLeft[] = {HeadingBitmap(false, true), Title(false), kEnd};
const ElementTemplate kWeekGridRight[] = {HeadingBitmap(true, true), Title(true), kEnd};
const ElementTemplate kGridLeft[] = {HeadingBitmap(false, true), HeadingButton(false), kEnd};
const ElementTemplate kGridRight[] = {HeadingBitmap(true, true), HeadingButton(true), kEnd};

}  // namespace

// Any non-zero side means right. Formats without a case of their own, CAL_VIEW_WEEK_GRID among
// them, get the one-day table. The result points to static storage, so callers must not free it.
const ElementTemplate* CalBodyTable(int format, int side) {
    bool right = side != 0;
    switch (format) {
    case CAL_VIEW_WEEK_SPREAD: return right ? kFourDays : kThreeDays;
    case CAL_VIEW_WEEK_PAGE: return right ? kSevenDaysRight : kSevenDaysLeft;
    case CAL_VIEW_MONTH: return right ? kMonthRight : kMonthLeft;
    default: return right ? kOneDayRight : kOneDayLeft;
    }
}

// Without the grid every format gets the plain title. With it, the week grid still has a title,
// since its page spans seven days, while the other formats get the button that names a single day.
const ElementTemplate* CalHeadingTable(int format, int side, BOOL grid) {
    bool right = side != 0;
    if (!grid) return right ? kTitleRight : kTitleLeft;
    if (format == CAL_VIEW_WEEK_GRID) return right ? kWeekGridRight : kWeekGridLeft;
    return right ? kGridRight : kGridLeft;
}

// The tables are built on the first call and shared by later ones. A call made after start-up
// finds kEnd and the header tables already filled, which the copies made here depend on.
const ElementTemplate* CalMonthCellTable(BOOL left) {
    static const ElementTemplate kLeft[] = {MonthHeaderLine(true), Body(0x2000081), kEnd};
    static const ElementTemplate kRight[] = {MonthHeaderLine(false), Body(0x2000082), kEnd};
    return left ? kLeft : kRight;
}
