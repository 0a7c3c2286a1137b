// The divider leaf kind (0xfefffffc): the head instance standing before each section,
// registered on every book window with the other section kinds.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"

struct SectionInstance;

// 5333 for a tab row: page count 2 and the head mark; the page scope unless attached.
int SectTabOnSectionsStart(PumpMsg* msg, uintptr_t* data);
// 5454 / 5455: a tab row's zeroed SectionLeafData, and letting go of it.
int SectTabAllocState(PumpMsg* msg, uintptr_t* data);
int SectTabFreeState(PumpMsg* msg, uintptr_t* data);
// Registers the divider page builders for the head while it is the current page.
BOOL SectTabRegisterPageScope(HWND window, SectionInstance* head);
