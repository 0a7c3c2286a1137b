// What the extension host's files share: the add-in library's entry points, the handlers
// the loading registers and the release of a record.
#pragma once

#include "extensions.h"
#include "pump.h"

// The add-in library's four entry points; loaded once, kept for the process.
struct ExtApi {
    HMODULE library;
    TesAPIInitFromHostProc init;
    TesAPITermFromHostProc term;
    TesAPIFileOpenedByHostProc fileOpened;
    TesAPIFileClosingByHostProc fileClosing;
};
extern ExtApi g_extApi;

// Caller-data words of the file-opened handler and the per-file handlers.
enum { EXT_WORD_RECORD = 0, EXT_WORD_COMMAND = 1 };

// Message 5339: the extension's command, bubble and closing handlers for the open book.
int ExtOnFileOpened(PumpMsg* msg, uintptr_t* data);
// Clean-up of the file-opened handler: ends the extension and frees its record.
int ExtUnload(HWND window, uintptr_t* data);
// Frees the record's texts, its add-in handle, its library and key, and the record.
void ExtReleaseRecord(ExtRecord* record);
// A copy in a local block, or none for none; error 3 when memory is refused.
char* ExtCopyText(const char* text);
// A new book window's Help menu: the extensions' items go in above About again, with one
// separator below them.
void ExtResetHelpItems(void);
