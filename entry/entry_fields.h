// An entry's date and number fields as the entry dialogs and their saves read and write
// them: dates whole or not at all, numbers in whatever width they were stored.
#pragma once

#include <windows.h>

#include "rovuvo.h"
#include "util_date.h"

// The date-time in a field; false when the field holds none.
bool EntryFieldGetDate(BackRecord record, int field, TesDateTime* out);
bool EntryFieldSetDate(BackRecord record, int field, const TesDateTime& value);
// A number field read as 32, 16 or 8 bits by its stored size; 0 when unset.
int EntryFieldGetInt(BackRecord record, int field);
// Writes the number as 32 bits unless the field holds it already (always: write anyway);
// false when the write failed.
bool EntryFieldSetIntIfChanged(BackRecord record, int field, int value, bool always = false);
