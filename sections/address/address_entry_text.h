// What the Address section answers to 5453 (an entry as text), and the row callbacks of its
// text lists: labelled values of a field, per-page values, and the vCard as text.
#pragma once

#include <windows.h>

#include "book/book.h"
#include "pump.h"
#include "rovuvo.h"

// 5453 for the section's own entries: 2 answered, 1 another section's or another kind, 0 failed.
int AddrRenderEntryText(PumpMsg* msg, uintptr_t* data);
// The set of text forms a raw "Current Address" value chooses: 0 business, 1 home, 2 general.
int AddrTextFormSet(int rawSelector);

// Row callbacks (context: the 5453 request, whose section gives the labels): 0 failure,
// 1 nothing, 3 a text in *out.
int AddrEntryFieldText(HWND view, void* context, int pass, BackRecord record, const RecordTextField* row, HGLOBAL* out);
int AddrEntryPageField(HWND view, void* context, int pass, BackRecord record, const RecordTextField* row, HGLOBAL* out);
int AddrEntryPageFieldText(HWND view, void* context, int pass, BackRecord record, const RecordTextField* row,
                           HGLOBAL* out);
int AddrEntryObjectText(HWND view, void* context, int pass, BackRecord record, const RecordTextField* row, HGLOBAL* out);
