// The inside of an appointment on the time grid: the free/busy marker bar, link markers,
// the subject, the flag icons, categories, duration and cost; the Calendar's row filter
// decides per appointment which of them show.
#include "cal_grid.h"

#include <string.h>

#include "elements.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

struct Row : ElementTemplate {
    explicit Row(int field = 0) {
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        fieldId = field;
    }
    Row& Kind(UINT k, int sub = 0) { kind = k; subKind = sub; return *this; }
    Row& Child(UINT type, UINT id, DWORD flags) {
        attributes.type = type;
        attributes.id = id;
        attributes.flags = flags;
        return *this;
    }
    Row& Rows(const ElementTemplate* rows) { attributes.kindWord = (uintptr_t)rows; return *this; }
    Row& At(int ax, int w) { x = ax; width = w; return *this; }
    Row& Place(WORD p) { placeFlags = p; return *this; }
    Row& Size(WORD s) { sizeFlags = s; return *this; }
    Row& Font(int f) { font = f; return *this; }
    Row& Text(UINT f) { textFormat = f; return *this; }
    Row& Word(uintptr_t v) { format = v; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& Filter() { filter = CalEntryRowFilter; return *this; }
    Row& TextColour(COLORREF c) { textColour = c; return *this; }
    Row& Back(DWORD flags, COLORREF c) { colourFlags = flags; backColour = c; return *this; }
    Row& Margins(int l, int r) { marginLeft = l; marginRight = r; return *this; }
};
const Row kEnd(-1);

const WORD kMeasured = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
const int kOnePixel = -20002;   // 1 horizontal unit
const int kTwoPixels = -20000;  // 2 horizontal units
const char kNoText[] = "";

// The marker's bitmap is tiled down the bar; the painter picks 217 for busy-out entries.
const int kMarkerBitmap = 216;
const int kMarkerFill = 226;
const int kTransparent = 70;

Row Empty(WORD place) { return Row(0).Kind(7).Place(place).Size(kMeasured).Word((uintptr_t)kNoText); }
Row FlagIcon(int field, int bitmap) {
    return Row(field).Kind(0, 5).Size(kMeasured).Font(bitmap).Filter().Margins(kTwoPixels, 0);
}

}  // namespace

const ElementTemplate CalItemMarkerTemplate[] = {
    Row(5).Kind(ELEM_KIND_PAINT).Size(kMeasured).Font(kMarkerBitmap).Paint(CalPaintItemMarker)
        .Back(2, CalColour(kMarkerFill)),
    kEnd,
};

// Not const: the subject row's filter writes the calendar's Show Lines into it.
ElementTemplate CalItemContentTemplate[] = {
    Row(0).Kind(0).Size(kMeasured).Child(ELEM_TYPE_BLOCK, 0, 0x1000).Rows(CalItemMarkerTemplate),
    Empty(ELEM_PLACE_NEW_COLUMN),
    Row(0).Kind(19).Place(ELEM_PLACE_RIGHT).Size(kMeasured).Child(19, 0x80000181, 0).Font(185)
        .Word(CalColour(kTransparent)),
    Row(0).Kind(9).Place(ELEM_PLACE_RIGHT).Size(kMeasured).Child(19, 0x80000180, 0).Font(150)
        .Word(CalColour(kTransparent)).TextColour(1),
    Row(9).Kind(0, 6).At(0, 100).Size(ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT).Child(0, 0, 0x2000000)
        .Font(48).Text(0x850).Filter().Margins(kOnePixel, 0),
    Empty(ELEM_PLACE_NEW_LINE),
    FlagIcon(1, 127),
    FlagIcon(4, 138),
    FlagIcon(10, 139),
    FlagIcon(18, 140),
    Row(3).Kind(ELEM_KIND_PAINT).Size(kMeasured).Paint(RenderLayoutField).Filter().Margins(kTwoPixels, kTwoPixels),
    Empty(ELEM_PLACE_NEW_LINE),
    Row(107).Kind(ELEM_KIND_PAINT).At(0, 50).Size(ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT).Font(57)
        .Text(0x20).Paint(CalPaintDuration).Filter().Back(0, (COLORREF)kTwoPixels),
    Row(12).Kind(ELEM_KIND_PAINT).At(50, 50)
        .Size(ELEM_SIZE_X_PERCENT | ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT).Font(57).Text(0x864)
        .Paint(CalPaintCost).Filter().Margins(kTwoPixels, 0),
    Empty(ELEM_PLACE_NEW_LINE),
    Row(3).Kind(0, 0x406).Size(kMeasured).Font(57).Text(0x20).Paint(RenderLayoutFieldMulti).Filter(),
    kEnd,
};
