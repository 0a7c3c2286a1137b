// The book window's hosting by the widget library (embedded objects, drag and drop
// with other programs): the process-wide context kept from start-up to shut-down.
#pragma once

#include <windows.h>

// Keeps the store library's widget context for the hosting objects. 1.
int BookWidgetContextInit(HINSTANCE program);
// Forgets it; safe to call when it was never kept, and twice.
void BookWidgetContextTerm(void);
