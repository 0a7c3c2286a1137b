// Services of the Calls section that the main book window's creation calls.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the Calls section kind.
BOOL CallSectionClassInit(HWND window, SectionClass* record);
