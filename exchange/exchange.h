// Services of the data exchange subsystem that the program's shell calls: the DDE
// server of the book window and the database libraries the import and export load.
#pragma once

#include <windows.h>

// Once per thread (reference count): starts the conversation library, registers the
// service "TESSARIN200" and the "System" topic. 0 on failure (error 1 raised).
BOOL DdeServerStart(HWND window);
// Drops the thread's reference; at zero takes the service down. 1.
int DdeServerStop(HWND window);
// Frees the database driver manager and set-up libraries if the import or export
// loaded them, clearing their handles.
void AppFreeOdbcLibraries(void);
