// Registering a book window's section kinds: the built-in kinds in their fixed order and the
// extension libraries the registry lists, and the handlers with which each kind and each
// started section answer the requests to find a section or fill a list.
#pragma once

#include <windows.h>

#include "pump.h"
#include "section_class.h"

// The registry key that lists extension section libraries by value name.
#define SECTION_EXTENSIONS_KEY "Software\\Kelva\\Tessarine\\99.1\\Sections"

// Registers every kind of the window in the fixed order; false fails the window's creation.
BOOL AppRegisterSections(HWND window);
BOOL AppRegisterSection(HWND window, SectionStartProc start, const char* name, HMODULE library);

// Per class (caller word 0: the SectionClass).
int SectClassFillListBox(PumpMsg* msg, uintptr_t* data);
int SectClassFillComboBox(PumpMsg* msg, uintptr_t* data);

// Per section instance (caller word 0: the SectionInstance).
int SectFindInstanceByType(PumpMsg* msg, uintptr_t* data);
int SectFillListBox(PumpMsg* msg, uintptr_t* data);
int SectFillComboBox(PumpMsg* msg, uintptr_t* data);
