// Services of the Calls section that the main book window's creation calls.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the Calls section kind.
BOOL CallSectionClassInit(HWND window, SectionClass* record);

// Sets a call's missing or placeholder date fields 7 and 8 to now; 0 when a write fails.
BOOL CallEnsureDateTime(HWND window, INT_PTR record);
// Links a call and a contact both ways (link kind 1) and writes both; 0 on failure.
BOOL CallLinkRecords(HWND window, INT_PTR call, INT_PTR contact, int reserved);
