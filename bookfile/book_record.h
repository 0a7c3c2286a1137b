// The book record "__BOOK": one record of the binder's colour or texture, the tab layout and
// the colours of the book's controls and headings; made with a new book, opened and closed
// with it, and edited by the Customize dialog.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"

#define BOOK_TABLE_NAME "__BOOK"
#define BOOK_TABLE_TYPE 0xfefffff8u

enum BookRecordField {
    BOOK_BINDER_COLOUR = 3,
    BOOK_BINDER_TEXTURE = 4,
    BOOK_TAB_SIZE_TO_NAME = 5,
    BOOK_TAB_OVERLAP = 6,
    BOOK_TAB_OVERLAP_PERCENT = 7,
    BOOK_TAB_WIDTH = 8,
    BOOK_CONTROL_COLOUR = 9,
    BOOK_DAY_HEADING_COLOUR = 10,
    BOOK_TODAY_HEADING_COLOUR = 11,
    BOOK_MONTH_HEADING_COLOUR = 12,
    BOOK_SHOWS_COLOUR = 13,
    BOOK_POCKET_TEXT_COLOUR = 14,
};

// One field of a new book's record, in the order it is written: colours, then the rest.
struct BookRecordDefault {
    int field;
    DWORD value;
    int width;  // bytes of the typed value: 4, or 2 for 16-bit fields
};
extern const BookRecordDefault kBookRecordDefaults[12];
// A field's default, 0 for a field that is not one of the 12.
DWORD BookRecordDefaultOf(int field);

// Inside the caller's file write: "__BOOK" with its fields and one record of the defaults.
BOOL BookCreateBookRecord(BackFile file);
// At attach: the table and its first record into the window's data, then the book colours.
// A missing table or record raises 86.
BOOL BookOpenBookRecord(HWND bookWindow);
int BookCloseBookRecord(HWND bookWindow);
void BookInstallRecordHook();
// A 32-bit or 16-bit field of the book record, or its default when absent.
DWORD BookRecordValue(BackRecord record, int field);
