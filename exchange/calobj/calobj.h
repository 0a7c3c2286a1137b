// Calendar objects: iCalendar 2.0, vCalendar 1.0 and vCard text written from and read into
// the book's records. iCalendar and vCalendar go through libical; vCard is our own.
#pragma once

#include <windows.h>

#include <string>

#include "rovuvo.h"

struct SectionInstance;
struct ImpExpInstance;

// Points libical at the time-zone data shipped beside the program (its "zoneinfo" folder).
// Once per process; later calls do nothing. Nonzero when the folder is there.
BOOL CalObjLibStart(void);

// ---- Writer
// One entry as calendar-exchange text in the form the clipboard format names: a movable
// global block (owned by the caller) holding the text and its NUL, *bytes its size. None
// for a kind that is not written (Calls, Notepad, web addresses) or a record without a
// table; store errors propagate.
HGLOBAL ExpWriteEntryObject(INT_PTR context, SectionInstance* section, BackRecord record, DWORD* bytes, UINT format);
// The serialiser code of a clipboard format (BACK_CALOBJ_*); 999 for any other format.
int ExpFormatCodeFor(UINT format);
// A street address in up to three parts: one line fills the third, two the second and
// third, more the first, second and third (which keeps every line after the second).
BOOL ExpSplitAddressLines(const char* text, std::string* first, std::string* second, std::string* third);
// The URL of the first web-link record the entry is linked to; empty when none. FALSE on a
// store error.
BOOL ExpFindLinkedUrl(BackRecord record, std::string* url);

// ---- Calendar files
// Every entry of the instance's section into one calendar file named by the instance's file
// with the extension of its type (".ics" for code 7, else ".lcs"). 1 done (also for a kind
// that writes no file), 0 failed.
BOOL ExpWriteCalendarFile(HWND window, ImpExpInstance* instance);
