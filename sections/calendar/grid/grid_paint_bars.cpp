// The bars above and below the time grid with the show-through band's grip, and the
// frame lines of a show-through band; painted straight into the framework's DC.
#include "grid_paint_private.h"
#include "sections/calendar/calendar.h"

using namespace calpaint;

namespace {

// Whether the show-through bands sit above the grid.
bool BandsBefore(PumpObject* object) {
    CalendarState* calendar = CalViewCalendarOf(object);
    return calendar && calendar->options.showThru[0] != 0;
}

void FillWith(HDC dc, const RECT& r, COLORREF colour) {
    if (IsRectEmpty(&r)) return;
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;  // a brush that cannot be made leaves its step out
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void FrameWith(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

BOOL PaintBar(HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, bool top) {
    CalDayViewState* state = CalViewStateOf(object);
    if (!state) return TRUE;
    const RECT& bar = attr->rect;
    RECT frame = bar;
    frame.right -= state->markerWidth / 2;
    FrameWith(dc, frame, CalColour(kGrey));
    RECT inside = {bar.left + state->timeColumnWidth + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    FillWith(dc, inside, CalColour(kBarFill));
    int x = bar.left + state->timeColumnWidth;
    FillLine(dc, x, bar.top, x + 1, bar.bottom, CalColour(kGrey));

    // The grip of the bands sits on the bar next to them, when the first column has a band.
    if (state->bandObjects[0] && BandsBefore(object) == top && state->markerDC) {
        int y = bar.top + (bar.bottom - bar.top - state->markerHeight) / 2 + (top ? 0 : 1);
        BitBlt(dc, bar.right - state->markerWidth, y, state->markerWidth, state->markerHeight, state->markerDC, 0, 0,
               SRCCOPY);
    }
    return TRUE;
}

}  // namespace

BOOL CalTopBarPaint(HWND, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    return PaintBar(dc, object, attr, true);
}

BOOL CalBottomBarPaint(HWND, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    return PaintBar(dc, object, attr, false);
}

BOOL CalBandPaint(HWND, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    COLORREF grey = CalColour(kGrey);
    FillLine(dc, r.left, r.top, r.left + 1, r.bottom, grey);
    FillLine(dc, r.right - 1, r.top, r.right, r.bottom, grey);
    int y = BandsBefore(object) ? r.top : r.bottom - 1;
    FillLine(dc, r.left, y, r.right, y + 1, grey);
    return TRUE;
}
