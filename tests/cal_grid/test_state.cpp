// The view record reached from the view's objects, the scale and format read from the
// calendar, the colour table the painters share and the appointment templates.
#include <gtest/gtest.h>

#include "grid_book.h"
#include "render/elements.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

// The lookups start from any object of the view and must return null, not fail, for a null
// pointer, for the page outside the view and for a container without a view yet.
TEST(CalGridState, EveryObjectOfTheViewReachesItsRecordAndSection) {
    TesGridBook book;
    EXPECT_EQ(CalViewStateOf(book.Grid()), book.State());
    EXPECT_EQ(CalViewStateOf(book.Container()), book.State());
    EXPECT_EQ(CalViewSectionOf(book.Grid()), book.Section());
    EXPECT_EQ(CalViewCalendarOf(book.Grid()), book.Calendar());
    EXPECT_EQ(CalViewStateOf(book.Page()), nullptr) << "the page is no part of the view";
    EXPECT_EQ(CalViewStateOf(nullptr), nullptr);
    // A container whose view is not made yet still carries the calendar's block.
    book.Container()->attributes->keyData = (uintptr_t)book.Calendar();
    // The container's keyData can hold either the calendar's block or the view's record, so the
    // lookup has to tell them apart and must not hand back the calendar as a view state.
    EXPECT_EQ(CalViewStateOf(book.Container()), nullptr);
    // The record is put back so that the book is torn down with the container as it was.
    book.Container()->attributes->keyData = (uintptr_t)book.State();
}

// Values outside the range go to the nearer limit: 0 and 1 give 5, and 90 gives 60, while 5 to 60
// pass unchanged. Without a calendar the answer is the lower limit, which keeps the scale from
// being zero.
TEST(CalGridState, TheScaleStaysWithinFiveToSixtyMinutes) {
    CalendarState calendar = {};
    const struct {
        int slot, scale;
    } rows[] = {{0, 5}, {1, 5}, {5, 5}, {10, 10}, {30, 30}, {60, 60}, {90, 60}};
    for (const auto& r : rows) {
        calendar.options.timeSlot = (uint16_t)r.slot;
        EXPECT_EQ(CalViewScale(&calendar), r.scale) << r.slot;
    }
    EXPECT_EQ(CalViewScale(nullptr), 5);
    calendar.options.displayMode = 5;
    EXPECT_EQ(CalViewFormatOf(&calendar), 5);
}

TEST(CalGridState, TheColourTableRunsFromLightToDarkWithItsNamedEntries) {
    const struct {
        int entry;
        BYTE r, g, b;
    } named[] = {
        {0, 255, 255, 255},  {3, 255, 255, 208}, {15, 255, 255, 255}, {18, 255, 255, 128},  {50, 255, 255, 0},
        {70, 0, 255, 255},   {95, 192, 192, 192}, {133, 0, 130, 80},  {142, 194, 0, 65},    {159, 128, 128, 128},
        {165, 0, 64, 35},    {190, 98, 0, 18},   {226, 210, 176, 106}, {255, 0, 0, 0},
    };
    // PALETTERGB sets the high byte to 2, so this compares the palette marker along with the three
    // colour parts.
    for (const auto& n : named) EXPECT_EQ(CalColour(n.entry), PALETTERGB(n.r, n.g, n.b)) << "entry " << n.entry;
    // Starts above any possible sum: sixteen white entries give 16 * 765 = 12240.
    int previous = 1 << 30;
    for (int row = 0; row < 16; ++row) {
        int sum = 0;
        for (int i = row * 16; i < row * 16 + 16; ++i) {
            COLORREF c = CalColour(i);
            EXPECT_EQ(c >> 24, 2u) << "entry " << i << " is a palette-relative colour";
            sum += GetRValue(c) + GetGValue(c) + GetBValue(c);
        }
        // The comparison is strict, so two rows of equal brightness fail as well. Only the rows'
        // sums must fall; entries within a row may come in any order.
        EXPECT_LT(sum, previous) << "row " << row << " is darker than the row above";
        previous = sum;
    }
}

// The order counts, as later checks pick rows by index. Rows with field 0 do not use
// CalEntryRowFilter and those with a field number do.
TEST(CalGridState, TheAppointmentTemplatesHoldTheirRowsInOrder) {
    const struct {
        int field;
        UINT kind;
        int subKind;
        WORD place, size;
        int font;
        bool filtered;
    } rows[] = {
        {0, 0, 0, 0, 0x300, 0, false},      {0, 7, 0, 0x2, 0x300, 0, false},    {0, 19, 0, 0x10, 0x300, 185, false},
        {0, 9, 0, 0x10, 0x300, 150, false}, {9, 0, 6, 0, 0x240, 48, true},      {0, 7, 0, 0x1, 0x300, 0, false},
        {1, 0, 5, 0, 0x300, 127, true},     {4, 0, 5, 0, 0x300, 138, true},     {10, 0, 5, 0, 0x300, 139, true},
        {18, 0, 5, 0, 0x300, 140, true},    {3, 8, 0, 0, 0x300, 0, true},       {0, 7, 0, 0x1, 0x300, 0, false},
        {107, 8, 0, 0, 0x204, 57, true},    {12, 8, 0, 0, 0x205, 57, true},     {0, 7, 0, 0x1, 0x300, 0, false},
        {3, 0, 0x406, 0, 0x300, 57, true},
    };
    // Sixteen rows, so index 16 must be the end row with field -1; a row added to the template
    // without one here fails there.
    const int count = (int)(sizeof rows / sizeof rows[0]);
    for (int i = 0; i < count; ++i) {
        const ElementTemplate& t = CalItemContentTemplate[i];
        // Messages count rows from 1 while the array counts from 0: "row 3" is
        // CalItemContentTemplate[2].
        EXPECT_EQ(t.fieldId, rows[i].field) << "row " << i + 1;
        EXPECT_EQ(t.kind, rows[i].kind) << "row " << i + 1;
        EXPECT_EQ(t.subKind, rows[i].subKind) << "row " << i + 1;
        EXPECT_EQ(t.placeFlags, rows[i].place) << "row " << i + 1;
        EXPECT_EQ(t.sizeFlags, rows[i].size) << "row " << i + 1;
        EXPECT_EQ(t.font, rows[i].font) << "row " << i + 1;
        EXPECT_EQ(t.filter == CalEntryRowFilter, rows[i].filtered) << "row " << i + 1;
    }
    EXPECT_EQ(CalItemContentTemplate[count].fieldId, -1);
    // The marker bar: its own block, tiled bitmap 216 over colour entry 226.
    EXPECT_EQ(CalItemContentTemplate[0].attributes.type, 13u);
    EXPECT_EQ(CalItemContentTemplate[0].attributes.flags, 0x1000u);
    // kindWord carries the address of a nested template, which has one row of its own and then the
    // -1 end row.
    EXPECT_EQ(CalItemContentTemplate[0].attributes.kindWord, (uintptr_t)CalItemMarkerTemplate);
    EXPECT_EQ(CalItemMarkerTemplate[0].fieldId, 5);
    EXPECT_EQ(CalItemMarkerTemplate[0].kind, 8u);
    EXPECT_EQ(CalItemMarkerTemplate[0].font, 216);
    EXPECT_EQ(CalItemMarkerTemplate[0].colourFlags, 2u);
    EXPECT_EQ(CalItemMarkerTemplate[0].backColour, CalColour(226));
    EXPECT_EQ(CalItemMarkerTemplate[0].paint, CalPaintItemMarker);
    EXPECT_EQ(CalItemMarkerTemplate[1].fieldId, -1);
    // Link markers are keyed on the transparent entry; duration and cost use the rows' painters.
    EXPECT_EQ(CalItemContentTemplate[2].attributes.id, 0x80000181u);
    // The format word holds a colour here, entry 70, which the colour table test fixes at 0, 255,
    // 255.
    EXPECT_EQ(CalItemContentTemplate[2].format, (uintptr_t)CalColour(70));
    EXPECT_EQ(CalItemContentTemplate[3].attributes.id, 0x80000180u);
    EXPECT_EQ(CalItemContentTemplate[12].paint, CalPaintDuration);
    EXPECT_EQ(CalItemContentTemplate[13].paint, CalPaintCost);
    EXPECT_EQ(CalItemContentTemplate[15].paint, RenderLayoutFieldMulti);
}

// Counts the objects below the given one, at any depth, whose template row has this field; the
// object itself is not counted. Only type 14 is asked for its row, and the row may be null.
int CountField(PumpObject* object, int field) {
    int n = 0;
    for (PumpObject* c = object->firstChild; c; c = c->next) {
        const ElementTemplate* row = c->attributes->type == 14 ? RenderGetObjectRow(c->attributes) : nullptr;
        if (row && row->fieldId == field) ++n;
        n += CountField(c, field);
    }
    return n;
}

TEST(CalGridState, TheCalendarsOptionsDecideWhichLinesAnAppointmentShows) {
    for (int icons : {0, 0x2}) {
        TesGridBook book;
        // Set before the appointment is added, because its lines are chosen when its objects are
        // made.
        book.Calendar()->options.showIcons = icons;
        BackRecord entry = book.Appointment(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 12, 0), "Planning");
        BOOL repaint = FALSE;
        ASSERT_TRUE(CalGridAddEntry(book.Hwnd(), book.Grid(), book.Page(), entry, FALSE, &repaint));
        PumpObject* item = book.State()->columnItems[0][0];
        // Exactly one in both rounds, which also shows that the option does not make the subject
        // appear twice.
        EXPECT_EQ(CountField(item, 9), 1) << "the subject always shows";
        // Field 4 depends on the option: no object with showIcons at 0, one with 0x2.
        EXPECT_EQ(CountField(item, 4), icons ? 1 : 0) << "the alarm marker shows with its icon option";
        BackRecClose(entry, 0);
    }
}

}  // namespace
