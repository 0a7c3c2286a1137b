// Services of the Notepad section that the main book window's creation calls.
#pragma once

#include <windows.h>

#include "pump.h"

struct SectionClass;

// Start function of the Notepad section kind.
BOOL NotepadClassInit(HWND window, SectionClass* record);

// Starts the rich-text class on the book window; 0 fails the start-up.
BOOL RtfClassStart(HWND window);
// Frees the rich-edit library at window destruction.
void RtfUnloadRichEdit(void);

// Screen renderer of rich-text field elements.
BOOL RtfPaintField(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);

// The divider picture dialog of a section or cover row: mode 1 when the row's section is on the
// left page, 0 otherwise, 2 from Customize. 1 OK (the row changed in memory: its owner stores the
// section rows), 2 cancelled, 0 failure.
struct SectionInstance;
int NoteDividerPictureDialog(HWND window, SectionInstance* section, int mode);
// Turns the book to the first page of a Notepad's contents section (the tab menu's "Go to
// Contents"): 1 when the book turned, 0 after an error.
int NoteGoToContents(HWND window, SectionInstance* contents);

// Pane builder of a heading's menu button (id 1001, no pop-up menu) under the bar object
// argument1, keyed to the section data; argument2, when given, is a PumpObjectHandlerProc
// run when the button dies. *object gets the button; 1, or 0 after an error.
int NoteMakeMenuItem(HWND window, void* data, const RECT* rect, uintptr_t argument1, uintptr_t argument2,
                     PumpObject** object, uintptr_t callbackData);
