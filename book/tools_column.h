// The tools column's geometry, kept apart from the objects so that it can be checked
// without a window.
#pragma once

#include <windows.h>

#include "util_busy.h"

// Object ids of the tools column's children.
#define TOOLS_DATE_PLACE_ID  0x80000150u
#define TOOLS_PANEL_ID       0x80000130u
#define TOOLS_NOTICES_ID     1020u
#define TOOLS_MAIL_ID        1017u
#define TOOLS_CLIPBOARD_ID   0x80000121u
#define TOOLS_SECTION_AREA_ID 0x80000160u
#define TOOLS_TRASH_ID       0x80000170u
#define TOOLS_DATE_TRACKER_CONTROL 39012

// Where the three tools of the panel stand: each tool's top and height, the notices,
// mail and clipboard tools in that order.
struct ToolsPanelPlaces {
    int top[3];
    int height[3];
};

// The three tools from the panel's top, 20 pixels apart below a 30-pixel margin; when the
// clipboard tool would reach below the trash's top, the tools move up by a third of the
// overlap each, so that the last one ends at the trash.
ToolsPanelPlaces BookPlaceTools(int panelTop, const int heights[3], int trashTop);

// The section tool area between the panel and the trash: none (false) when no room is left.
bool BookSectionToolArea(const RECT& column, int panelBottom, int trashTop, RECT* area);

struct SectionClass;
// The cursor for dragging the selected entries: the section class's cursors for one or
// several entries of one kind (copy cursors with copy), the program's own for mixed kinds.
// Raises error 86 when nothing is selected.
HCURSOR BookSelectionDragCursor(HWND window, const SectionClass* cls, BOOL copy);

// The busy state (the wait cursor) for a drop's work, left on every way out.
struct ToolsBusyState {
    ToolsBusyState() { UtilBeginWait(); }
    ~ToolsBusyState() { UtilEndWait(); }
    ToolsBusyState(const ToolsBusyState&) = delete;
    ToolsBusyState& operator=(const ToolsBusyState&) = delete;
};
