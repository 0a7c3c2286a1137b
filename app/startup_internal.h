// Private helpers shared by the start-up and shut-down files.
#pragma once

#include "startup.h"

// The main window's saved placement; the presets stand when nothing is saved.
struct AppStartPlacement {
    DWORD style;     // WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN
    BOOL maximised;
    int x, y, width, height;  // CW_USEDEFAULT
};
void AppStartupGetPlacement(AppStartPlacement* placement);

// Raises error 1 when the test seam asks this step to fail.
void AppStartupFaultPoint(int sequence, int step);
// Names an undo action to the test seam.
void AppStartupTrace(const char* action);
// The store mode as the store (or the test seam) reports it.
int AppStartupReadStoreMode(void);
BOOL AppStartupRequestQueue(int size);

// The hook list: add the main thread's record, and take it away again.
AppHookRecord* AppHookRecordAdd(void);
void AppHookRecordRemove(AppHookRecord* record);

// Tells the main window's owners that it is closing (message 5329), once, at the end of its life.
void AppRaiseClosing(HWND window);
