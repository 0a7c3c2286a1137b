// Services of the To Do section that the main book window's creation calls.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the To Do section kind.
BOOL TodoSectionStart(HWND window, SectionClass* record);
