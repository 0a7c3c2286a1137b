// The store library's records carried outside a book: a record as one self-describing block
// (the program's own clipboard format carries such blocks) and a record made from field text.
#pragma once

#include "rovuvo.h"

// A record as one block of moveable global memory that the caller frees, with its size. Mode
// 1 is the only one.
ROVUVO_C BOOL BackRecSerialize(int mode, BackRecord record, HGLOBAL* memory, DWORD* size);
// A block read into a new unstored record of the file: a record of the file's first open table
// of the source's table type, with the fields that table holds with the same kind (not the
// identity), or, without such a table, a scratch record holding every field and the source's
// table type. A block whose counts or lengths do not fit its size fails with error 1 and makes
// no record.
ROVUVO_C BackRecord BackRecFromBuffer(BackFile file, const void* buffer, DWORD size);
// A new unstored record of the table from "id=value;id=value;...": decimal numbers for number
// fields, the text as it stands for text fields. A malformed pair fails with error 1.
ROVUVO_C BackRecord BackRecCreateFromText(BackTable table, const char* text);
