// The records of a table whose date index lies from as far before a date as its longest
// entry runs (at least the day before) up to an upper key, without the records that were
// over before that date.
#pragma once

#include "rovuvo.h"
#include "util_base.h"

// Record array (zero-terminated, -1 in the places of removed records, -1 holes last),
// none when no record is left, or -1 when the store query failed. count, when given,
// receives the array's length as the store returned it.
BackRecord* AppQueryRowsByDate(BackTable table, int indexField, const TesDateTime* date, const void* upperKey,
                               int* count);
