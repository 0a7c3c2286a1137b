// Reaching a time-grid view's shared record and its section from any object of the view,
// the view's format and scale, and the colour table its painters share.
#include "cal_grid.h"

#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

bool IsViewClass(UINT type) {
    switch (type) {
    case CAL_CLASS_TIME_GRID:
    case CAL_CLASS_SHOWTHRU_BAND:
    case CAL_CLASS_TIME_SLOT:
    case CAL_CLASS_GRID_ITEM:
    case CAL_CLASS_GRID_CONTAINER:
    case CAL_CLASS_TOP_BAR:
    case CAL_CLASS_BOTTOM_BAR:
    case CAL_CLASS_HEADER_STRIP:
    case CAL_CLASS_COLUMN_HEADING:
    case CAL_CLASS_GRID_ITEM_ALT:
        return true;
    default:
        return false;
    }
}

// The nearest object of the view at or above the object: the elements inside an
// appointment carry the calendar's words, not the view's.
PumpObject* ViewObjectOf(PumpObject* object) {
    for (PumpObject* a = object; a; a = a->parent) {
        if (PumpIsObjectRemoved(a)) return nullptr;
        if (IsViewClass(a->attributes->type)) return a;
    }
    return nullptr;
}

// Light to dark in 16 rows; the hue changes along each row.
COLORREF Generated(int entry) {
    int row = entry / 16, column = entry % 16;
    static const BYTE kHues[16][3] = {
        {255, 255, 255}, {255, 128, 128}, {255, 192, 128}, {255, 255, 128}, {192, 255, 128}, {128, 255, 128},
        {128, 255, 192}, {128, 255, 255}, {128, 192, 255}, {128, 128, 255}, {192, 128, 255}, {255, 128, 255},
        {255, 128, 192}, {192, 192, 192}, {160, 160, 160}, {255, 255, 255},
    };
    int shade = 255 - row * 16;  // 255 on the first row, 15 on the last
    BYTE r = (BYTE)(kHues[column][0] * shade / 255);
    BYTE g = (BYTE)(kHues[column][1] * shade / 255);
    BYTE b = (BYTE)(kHues[column][2] * shade / 255);
    return PALETTERGB(r, g, b);
}

struct NamedColour {
    int entry;
    BYTE r, g, b;
};

// The entries the painters rely on.
static const NamedColour kNamed[] = {
    {0, 255, 255, 255},   {3, 255, 255, 208},  {15, 255, 255, 255},  {18, 255, 255, 128}, {50, 255, 255, 0},
    {70, 0, 255, 255},    {95, 192, 192, 192}, {133, 0, 130, 80},    {142, 194, 0, 65},   {159, 128, 128, 128},
    {165, 0, 64, 35},     {190, 98, 0, 18},    {226, 210, 176, 106}, {255, 0, 0, 0},
};

struct ColourTable {
    COLORREF entries[256];
    ColourTable() {
        for (int i = 0; i < 256; ++i) entries[i] = Generated(i);
        for (const NamedColour& c : kNamed) entries[c.entry] = PALETTERGB(c.r, c.g, c.b);
    }
};

}  // namespace

CalDayViewState* CalViewStateOf(PumpObject* object) {
    PumpObject* view = ViewObjectOf(object);
    if (!view) return nullptr;
    struct PumpObjectAttributes* attr = view->attributes;
    // Until the container has made its view, its data word is still the calendar's block.
    auto* section = (SectionInstance*)attr->selectionValue;
    if (!attr->keyData || (section && attr->keyData == (uintptr_t)CalGetState(section))) return nullptr;
    return (CalDayViewState*)attr->keyData;
}

SectionInstance* CalViewSectionOf(PumpObject* object) {
    PumpObject* view = ViewObjectOf(object);
    return view ? (SectionInstance*)view->attributes->selectionValue : nullptr;
}

CalendarState* CalViewCalendarOf(PumpObject* object) { return CalGetState(CalViewSectionOf(object)); }

int CalViewFormatOf(const CalendarState* state) { return state ? state->options.displayMode : 0; }

int CalViewScale(const CalendarState* state) {
    int scale = state ? state->options.timeSlot : 0;
    // More than 288 slots a day would overflow the slot objects.
    if (scale < 5) return 5;
    return scale > 60 ? 60 : scale;
}

COLORREF CalColour(int entry) {
    static const ColourTable table;
    if (entry < 0 || entry > 255) return PALETTERGB(0, 0, 0);
    return table.entries[entry];
}
