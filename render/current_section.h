// The section the user is in, as the page painters, the book file's dialogs, the drops of
// calendar objects and the book window itself ask for it.
#pragma once

#include <windows.h>

struct SectionInstance;

// The section instance on show that has the user's attention, or none.
SectionInstance* BookGetCurrentSection(HWND window);
