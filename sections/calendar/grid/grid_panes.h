// The day page's pane area (format 0's right page): the To Do and Calls panes over the clip
// area, sized by two percentages of the area's height, with a splitter bar under each pane.
// The arithmetic is kept apart from the objects so that it can be checked on its own.
#pragma once

#include <windows.h>
#include <stdint.h>

#define CAL_PANE_SPLITTER_HEIGHT 7
#define CAL_PANE_PERCENT_STORED  0xFFFFu   // take the stored percentage

// The percentages a build uses: a shown pane's 0 becomes its default (To Do 40 and Calls 30
// side by side, 50 alone), a hidden pane gets 0, and together they stay at 90 or below with
// neither lowered under 10.
void CalPaneChoosePercents(BOOL todoShown, BOOL callsShown, uint16_t* todo, uint16_t* calls);

// The rectangles of the parts of a container, all of its full width; a part not shown is
// empty.
struct CalPaneRects {
    RECT todo;
    RECT todoSplitter;
    RECT calls;
    RECT callsSplitter;
    RECT clip;
};
void CalPaneSplitRects(const RECT& container, uint16_t todo, uint16_t calls, CalPaneRects* out);

// Where the parts stand when a splitter is dropped, and the flags the split leaves.
struct CalPaneSplit {
    RECT container;
    BOOL todoShown, callsShown;
    int todoTop;              // the To Do pane's top
    int callsTop;             // the Calls pane's top
    int callsSplitterBottom;  // with a Calls splitter
    int todoMinimum, callsMinimum, clipMinimum;   // heights, splitters counted in the panes'
    BOOL todoAtMinimum, callsAtMinimum, clipSqueezed;   // out
};
// The two percentages after the To Do splitter (todoSplitter TRUE) or the Calls splitter was
// dropped at height y.
void CalPaneSplitToPercent(CalPaneSplit* split, BOOL todoSplitter, int y, uint16_t* todo, uint16_t* calls);
