// The in-place field editor's operations, for the book window's handlers, the rich-text
// code and tests. Errors are raised; the click and key handlers report their own.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"

struct ElementTemplate;
struct SectionInstance;
class CMrvRichEdit;

// Rich-text field objects bring their own editor (BookRichFieldControl in kindData[2]).
enum { FIELD_EDIT_RICH_TYPE = 26 };

// What 5467 and 5468 carry: the section that shows the entry (0 with 5468), the entry.
struct FieldEditEntryRecord {
    SectionInstance* section;
    BackRecord entry;
    DWORD zero[10];
};

// Shows the editor over the object's field, the caret at the click (book-window client
// coordinates) or, without one, all text selected. 1 when shown.
int FieldEditOpen(HWND window, PumpObject* object, const POINT* click);
// Takes the text back into the store when store is set, then hides the editor; nonzero
// when stored (or nothing needed storing).
int FieldEditClose(HWND window, PumpObject* object, int store);
// FieldEditClose, then the end of the entry's editing (committed when store is set); 1.
int FieldEditEnd(HWND window, PumpObject* object, int store);
// Locks the entry and announces it to its section: 0 refused, 1 locked, 2 the section
// edits the entry itself.
int FieldEditLockEntry(HWND window, BackRecord record);
// Announces the end of editing, commits or unlocks, and drops the lock's reference; 1 or 0.
int FieldEditFinishEntry(HWND window, BackRecord record, int commit);
// Writes a field's text (length -1: zero-terminated); nonzero when written.
int FieldEditStoreText(struct PumpObjectAttributes* attr, const ElementTemplate* row, const char* text, int length);
LRESULT CALLBACK FieldEditWndProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);

// The character height in twips for a font of that height and internal leading on a device
// of that vertical resolution (pixels per inch), rounded to whole points.
LONG FieldEditFontTwips(int verticalResolution, int height, int internalLeading);
// The paragraph alignment for a field's DrawText flags.
WORD FieldEditAlignment(UINT textFormat);
// The shared control, or none before its first use.
CMrvRichEdit* FieldEditSharedEditor();
// Ends the shared control's use and destroys it.
void FieldEditDestroySharedEditor(HWND window);
