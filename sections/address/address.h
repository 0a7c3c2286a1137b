// Services of the Address section that the main book window's creation calls.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the Address section kind.
BOOL AddrRegisterSection(HWND window, SectionClass* record);
