// Services of the notepad and rich text that the book window calls.
#pragma once

#include <windows.h>

// Loads the rich-edit library ahead of its first use; FALSE on failure.
BOOL RtfLoadRichEditLibrary(void);
