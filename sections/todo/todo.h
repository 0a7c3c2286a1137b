// Services of the To Do section that the main book window's creation calls.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the To Do section kind.
BOOL TodoSectionStart(HWND window, SectionClass* record);

struct SectionInstance;
// Fills the quick task line's priority list: item 0 no priority, items 1 to 3 the
// priorities 0 to 2 in the section's priority style.
BOOL TodoSelectListKey(HWND list, SectionInstance* section);
// Completes a task before it is stored (missing dates, status from the dates); 0 when a write fails.
BOOL TodoNormalizeDates(HWND window, INT_PTR record);
