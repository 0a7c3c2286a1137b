// Services of the notepad and rich text that the book window calls.
#pragma once

#include <windows.h>

// Loads the rich-edit library ahead of its first use; FALSE on failure.
BOOL RtfLoadRichEditLibrary(void);

// A record field in a rich-text editor: loads it (rich text when it starts with "{\\rtf",
// else plain text) and saves it when the editor's text was modified; FALSE on failure.
class CMrvRichEdit;
BOOL RtfLoadField(HWND window, CMrvRichEdit* editor, INT_PTR record, int fieldId, int reserved);
BOOL RtfSaveField(CMrvRichEdit* editor, INT_PTR record, int fieldId, int reserved);
