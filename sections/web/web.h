// Services of the Web addresses section that the main book window's creation calls.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the Web addresses section kind.
BOOL UrlSectionClassInit(HWND window, SectionClass* record);
