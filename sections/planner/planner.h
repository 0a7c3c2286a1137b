// Services of the Planner section that the main book window's creation calls.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the Planner section kind.
BOOL PlanSectionStart(HWND window, SectionClass* record);
