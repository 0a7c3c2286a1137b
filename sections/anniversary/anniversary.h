// Services of the Anniversary section that the main book window's creation calls.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the Anniversary section kind.
BOOL AnnSectionStart(HWND window, SectionClass* record);
