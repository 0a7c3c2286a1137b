// Services of the To Do section that the main book window's creation calls.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "rovuvo.h"
#include "util_base.h"

struct SectionClass;

// Start function of the To Do section kind.
BOOL TodoSectionStart(HWND window, SectionClass* record);

struct SectionInstance;
// Fills the quick task line's priority list: item 0 no priority, items 1 to 3 the
// priorities 0 to 2 in the section's priority style.
BOOL TodoSelectListKey(HWND list, SectionInstance* section);
// Completes a task before it is stored (missing dates, status from the dates); 0 when a write fails.
BOOL TodoNormalizeDates(HWND window, INT_PTR record);

struct PumpObject;
// The per-instance block of a To Do section (its section data).
struct TodoState {
    HGLOBAL pageTable;          // the pagination's pages
    HGLOBAL rowHeights;         // measured row heights by record id
    int32_t pageTableSize;      // pages stored; 0 when freed
    int32_t rowHeightCount;
    int32_t viewBy;             // task field the pages are sorted and grouped by
    int32_t display;
    int32_t options;
    uint16_t priorityStyle;
    COLORREF overdueColour;
    COLORREF currentColour;
    COLORREF plannedColour;
    COLORREF completedColour;
    PumpObject* leftFooter[3];
    PumpObject* rightFooter[3];
    int32_t leftPage;           // -1 while no page of the section shows there
    int32_t rightPage;
    int32_t reposition;
    int32_t paginationPending;
    int32_t minimised;
    TesDateTime showThruRange[2];
    int32_t dayCount;
    void* dayLists;
};
// The status of an open task from today's date and its dates: 0 overdue, 1 current,
// 2 planned, 3 when its dates cannot be read.
int TodoComputeStatus(BackRecord task);
