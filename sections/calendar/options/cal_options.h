// The Calendar's options dialogs: CALOPT edits a calendar's views, icons, working day and
// time slots; CALSHOWOPT how the sections it shows through are placed. Both edit the live
// Calendar state and write the section's options row on OK.
#pragma once

#include <windows.h>

#include "pump.h"
#include "util_base.h"

struct SectionInstance;

// PUMP_MSG_SECTION_OPTIONS (5438; caller data: the calendar): CALOPT for this calendar or
// the year view before it; the result is 2 when the dialog ran.
int CalOptionsOpen(PumpMsg* msg, uintptr_t* data);
// PUMP_MSG_SHOW_THRU_OPTIONS (5472; caller data: the calendar): CALSHOWOPT when the request
// names this calendar; the result is 1.
int CalShowThruOptionsOpen(PumpMsg* msg, uintptr_t* data);

// A working-day time of a time-range control in minutes after the midnight that starts
// `day`: the midnight that ends the day is 1440, not 0.
int CalOptionsMinutesOfDay(const TesDateTime* day, const TesDateTime* at);
// Show Lines from the dialog: 0 without lines, else the number in the field (0 when empty).
int CalOptionsShowLines(BOOL lines, const char* number);
