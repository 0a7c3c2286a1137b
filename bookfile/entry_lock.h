// Locking an entry for editing, for the book file's dialogs and everything above them.
#pragma once

#include <windows.h>

// Locks an entry for editing; 1 when the record may be edited.
int BookLockEntry(HWND window, INT_PTR record, int* lockResult);
