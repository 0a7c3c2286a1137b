// Services of the Calendar section that the main book window's creation calls.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the Calendar section kind.
BOOL CalSectionStart(HWND window, SectionClass* record);

struct SectionInstance;
// The Calendar section that owns a sub-view included into it; none when there is none.
SectionInstance* CalFindOwningSection(SectionInstance* instance);
