// Helpers that the spread, turning and page-building files of the book window share.
#pragma once

#include <windows.h>

struct SectionInstance;

// Whether a walk over the book order passes the instance by: hidden, no pages (count read
// with the hint), or, with calendarRule, the calendar view that gives way to the other.
// 0 when the flags or the count cannot be had.
int BookSpreadSkips(HWND window, SectionInstance* instance, int hint, bool calendarRule, bool* skip);

