// Services of the notepad and rich text that the book window calls.
#pragma once

#include <windows.h>

// Loads the rich-edit library ahead of its first use; FALSE on failure.
BOOL RtfLoadRichEditLibrary(void);
// The rich text's share of a framework window's input set-up: it installs nothing; 1.
int NotepadStubTrue(HWND window);
