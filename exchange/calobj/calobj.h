// Calendar objects: iCalendar 2.0, vCalendar 1.0 and vCard text written from and read into
// the book's records. iCalendar and vCalendar go through libical; vCard is our own.
#pragma once

#include <windows.h>

// Points libical at the time-zone data shipped beside the program (its "zoneinfo" folder).
// Once per process; later calls do nothing. Nonzero when the folder is there.
BOOL CalObjLibStart(void);
