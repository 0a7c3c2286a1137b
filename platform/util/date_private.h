// Helpers shared by the date files of the utility library: serial days, markers
// and the locale's date texts. Not part of the library's interface.
#pragma once

#include "tsutil.h"

// Proleptic Gregorian calendar; serial day 1 is 1 January of year 1 (a Monday).
bool DateIsLeapYear(int year);
int DateMonthLength(int year, int month);
long DateSerial(int year, int month, int day);
void DateFromSerial(long serial, int* year, int* month, int* day);
int DateWeekdayOfSerial(long serial);  // 0 = Sunday

bool DateIsNoDate(const TesDateTime* date);
bool DateIsTodayMarker(const TesDateTime* date);
bool DateIsMarker(const TesDateTime* date);

// The locale's pictures and names, read once and again on UtilReloadDateSettings.
struct DateTexts {
    char shortDate[80];
    char longDate[80];
    char timeLong[80];   // with seconds
    char timeShort[80];  // hours and minutes
    char dayFull[7][80];  // 0 = Sunday
    char dayAbbr[7][80];
    char monthFull[12][80];
    char monthAbbr[12][80];
};
void DateGetTexts(DateTexts* out);
void DateLoadTexts(LCID locale);

// Designator of a time of day from the settings block; "" on a 24-hour clock
// unless always is set.
void DateDesignator(int hour, bool always, char* out, int size);

// Copies at most size - 1 characters and terminates; size <= 0 writes nothing.
void DateCopyText(char* out, int size, const char* text);
