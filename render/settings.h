// Layout measures taken from the system and the resource library's bitmaps, the program
// folder, finding the book window, measuring owner-drawn list items, the main window's
// placement and copies of the store's file name objects. The settings wrappers every floor
// uses live in the framework (settings_store.h).
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"
#include "settings_store.h"

#define APP_BOOK_WINDOW_CLASS "PkBook"

#define APP_SYSTEM_VALUES 30
// Layout measure 0..28, computed on first request and kept for the process.
int AppGetSystemValue(int index);

// The program file's folder, at most size characters; buffer holds size + 1 bytes.
int AppGetProgramFolder(char* buffer, int size);

// The book window of window's top-level ancestor, else the thread's first; raises 1 when none.
HWND BookGetWindow(HWND window);
BOOL CALLBACK BookFindWindowProc(HWND window, LPARAM found);
// WM_MEASUREITEM of an owner-drawn list with bitmap 118 beside each line. Raises 5 or 6.
void BookGetDialogFontMetrics(HWND window, MEASUREITEMSTRUCT* item);

// Saved placement of the main window; the caller's window style is passed along and
// left as it is. maximized is left as preset while Ctrl is held. Answers 1.
int AppGetWindowPlacement(DWORD* style, BOOL* maximized, int* x, int* y, int* width, int* height);
int AppSaveWindowPlacement(HWND window);

// Copies and releases of the store's file name objects.
void AppCopyVirtualFile(VIRTUALFILE* destination, const VIRTUALFILE* source);
void AppFreeVirtualFile(VIRTUALFILE* file);
