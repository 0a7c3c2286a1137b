// What the clipboard holds, as the clipboard tool's face and the entry services' paste ask it.
#pragma once

#include <windows.h>

// The section type and kind of the program's own entry format on the clipboard. Opens the
// clipboard: error 17 when another program holds it, 1 when the format is missing or short.
BOOL ClipboardReadPrivateRef(HWND window, DWORD* sectionType, int* kind);
// Whether the clipboard offers each of count formats (held[i]; a format of 0 is never held),
// asked of the system at once; answers how many formats the clipboard offers in all.
int ClipboardFormatsHeld(const UINT* formats, BOOL* held, int count);
