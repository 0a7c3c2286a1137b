// The arithmetic of the day page's pane area: which percentages a build uses, the rectangles
// they give, and the percentages a dropped splitter leaves, each pane kept at or above its
// minimum and the clip area at or above its own.
#include "grid_panes.h"

namespace {

const int kEdge = 2;          // the container's inner margin above and below
const int kFloor = 10;        // no pane is lowered under this by the 90 % rule
const int kMostShared = 90;

int AreaHeight(const RECT& c) { return c.bottom - c.top - 2 * kEdge; }

RECT Band(const RECT& c, int top, int bottom) { return {c.left, top, c.right, bottom}; }

// A height as the nearest whole percentage of the area: a truncated share would put a dropped
// bar up to a percent above where it was let go, and a little higher at every drop.
int Percent(int pixels, int area) { return pixels <= 0 ? 0 : (pixels * 100 + area / 2) / area; }

}  // namespace

void CalPaneChoosePercents(BOOL todoShown, BOOL callsShown, uint16_t* todo, uint16_t* calls) {
    int t = todoShown ? *todo : 0;
    int c = callsShown ? *calls : 0;
    if (todoShown && t == 0) t = callsShown ? 40 : 50;
    if (callsShown && c == 0) c = todoShown ? 30 : 50;
    // Each gives up the excess one step at a time, as long as it stays above the floor.
    const int excess = t + c - kMostShared;
    for (int step = 0; step < excess; ++step) {
        if (t > kFloor) --t;
        if (c > kFloor) --c;
    }
    *todo = (uint16_t)t;
    *calls = (uint16_t)c;
}

void CalPaneSplitRects(const RECT& container, uint16_t todo, uint16_t calls, CalPaneRects* out) {
    *out = {};
    const int h = AreaHeight(container);
    const int y1 = container.top + kEdge + todo * h / 100;
    const int y2 = y1 + calls * h / 100;
    if (todo) {
        out->todo = Band(container, container.top + kEdge, y1 - CAL_PANE_SPLITTER_HEIGHT);
        out->todoSplitter = Band(container, y1 - CAL_PANE_SPLITTER_HEIGHT, y1);
    }
    if (calls) {
        out->calls = Band(container, y1 - (todo ? 1 : 0), y2 - CAL_PANE_SPLITTER_HEIGHT);
        out->callsSplitter = Band(container, y2 - CAL_PANE_SPLITTER_HEIGHT, y2);
    }
    out->clip = Band(container, y2 - ((todo || calls) ? 1 : 0), container.bottom - kEdge);
}

void CalPaneSplitToPercent(CalPaneSplit* s, BOOL todoSplitter, int y, uint16_t* todo, uint16_t* calls) {
    const int h = AreaHeight(s->container);
    if (h <= 0) return;
    const int t2 = s->container.top + kEdge, b2 = s->container.bottom - kEdge;
    const int minTodo = Percent(s->todoMinimum, h), minCalls = Percent(s->callsMinimum, h);
    const int minClip = Percent(s->clipMinimum, h);
    int t = *todo, c = *calls;
    // y is the dropped bar's bottom edge: the line where the pane above it ends (the minimum
    // heights count the splitter in).
    if (todoSplitter) {
        const int lower = s->callsShown ? s->callsSplitterBottom - s->callsMinimum : b2 - s->clipMinimum;
        if (y < s->todoTop + s->todoMinimum) y = s->todoTop + s->todoMinimum;
        if (y > lower) y = lower;
        t = Percent(y - t2, h);
        // The Calls pane's lower edge stays where it was.
        if (s->callsShown) c = Percent(s->callsSplitterBottom - y, h);
    } else {
        if (y < s->callsTop + s->callsMinimum) y = s->callsTop + s->callsMinimum;
        if (y > b2 - s->clipMinimum) y = b2 - s->clipMinimum;
        // Under a To Do pane the Calls pane starts a pixel above its share's line.
        c = Percent(y - (s->callsTop + (s->todoShown ? 1 : 0)), h);
    }
    // A pane held at its minimum by the drop counts as at its minimum too.
    if (s->todoShown && t < minTodo) t = minTodo;
    s->todoAtMinimum = s->todoShown && t == minTodo;
    if (s->callsShown && c < minCalls) c = minCalls;
    s->callsAtMinimum = s->callsShown && c == minCalls;
    s->clipSqueezed = 100 - c - t < minClip;
    if (s->clipSqueezed) {
        const int excess = minClip + c + t - 100;
        if (s->callsAtMinimum) {
            t -= excess;
        } else if (s->todoAtMinimum) {
            c -= excess;
        } else {
            t -= excess / 2;
            c -= excess / 2;
        }
    }
    *todo = (uint16_t)(t < 0 ? 0 : t);
    *calls = (uint16_t)(c < 0 ? 0 : c);
}
