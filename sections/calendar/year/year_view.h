// The Calendar's year view: the companion section instance (type 258) that shows a whole
// year on one spread, January to June on the left page and July to December on the right,
// with the arithmetic of its pages kept apart from the window code.
#pragma once

#include <windows.h>

#include "pump.h"
#include "util_base.h"

struct SectionInstance;

#define CAL_YEAR_PAGE_COUNT  602    // pages 0 to 601; 0 and 601 stay empty
#define CAL_YEAR_FIRST       1801
#define CAL_YEAR_LAST        2100

// Object classes and ids of a year page.
#define CAL_YEAR_CLASS_MONTH      357u
#define CAL_YEAR_CLASS_DAY        362u
#define CAL_YEAR_CLASS_MONTH_NAME 365u
#define CAL_YEAR_ID_BASE          0x81000000u   // + year, month or day
#define CAL_YEAR_DAY_COUNT_BUTTON 1001u
#define CAL_YEAR_WEEKEND_COLOUR   0x02C0C0C0u
#define CAL_YEAR_DAY_COLOUR       0x02000000u
#define CAL_YEAR_TODAY_BRUSH      17

// ---- arithmetic

// The year a page shows: the left page p shows (p + 1) / 2 + 1800, the right page p / 2 + 1800.
int CalYearOfPage(int page, BOOL right);
// The right page of a year's spread.
inline int CalYearPageOfYear(int year) { return 2 * year - 3600; }
// The page date of a year: now with the year replaced; 29 February becomes 28 February in a
// year without it.
BOOL CalYearPageDate(const TesDateTime* now, int year, TesDateTime* out);
BOOL CalYearIsLeap(int year);
// The day of the year, 1 on 1 January.
int CalYearDayOfYear(const TesDateTime* date);
// The day-count button's caption for a date: under the left heading bar the ordinal day of
// the year, under the right one the days left (one text on 1 January, another after).
BOOL CalYearCountCaption(const TesDateTime* today, BOOL right, char* buffer, int size);

// ---- handlers

// PUMP_MSG_SECTIONS_START for the year-view instance (caller data: the type-258 class copy).
int CalYearViewStart(PumpMsg* msg, uintptr_t* data);
// PUMP_MSG_CURRENT_PAGE for the year-view instance.
int CalBindYearView(PumpMsg* msg, uintptr_t* data);
// PUMP_MSG_GO_TO_DATE, at section and at page scope.
int CalYearGoToDate(PumpMsg* msg, uintptr_t* data);
// Object classes of the year pages, registered with the Calendar's classes: a month block
// lays itself out when created (357) and frees its date when destroyed; a double click on a
// day (362) or month name (365) opens the Calendar there.
int CalYearMonthCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalYearMonthDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalYearOpenDate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// PUMP_MSG_NAVIGATE on a day or month name: the object to focus (the same one to stay).
int CalYearNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// The year view instance that stands before a calendar, or none.
SectionInstance* CalYearViewOf(SectionInstance* calendar);
