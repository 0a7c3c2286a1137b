// What the year view's files share: the Calendar state its pages use, the page and heading
// builders its binder binds, and the date an object of a year page stands for.
#pragma once

#include "year_view.h"

struct CalendarState;

// The state of the calendar after a year-view instance; none for any other instance.
CalendarState* CalYearState(SectionInstance* year);
int CalYearBuildLeftPage(PumpMsg* msg, uintptr_t* data);
int CalYearBuildRightPage(PumpMsg* msg, uintptr_t* data);
int CalYearBuildLeftHeading(PumpMsg* msg, uintptr_t* data);
int CalYearBuildRightHeading(PumpMsg* msg, uintptr_t* data);
// The date of a day (its own date) or a month name (the 1st of its month) of the year view's
// pages; FALSE for any other object.
BOOL CalYearObjectDate(PumpObject* object, SectionInstance* year, TesDateTime* out);
// The month block of a month under either page area, and the day object inside it.
PumpObject* CalYearFindMonth(HWND window, int month);
PumpObject* CalYearFindDay(HWND window, const TesDateTime* date);
