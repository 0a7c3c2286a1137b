// Services of the Anniversary section that the rest of the program calls: the kind's start,
// the date of a page (the alarm pop-up takes a yearly entry's year from it), the sort key and
// the repair that keep an entry's derived fields together.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "rovuvo.h"
#include "tsutil.h"

struct SectionClass;

#define ANN_SECTION_TYPE 1536

// Fields of an anniversary entry.
enum {
    ANN_F_PRIVATE = 1,
    ANN_F_CATEGORIES = 3,
    ANN_F_REMINDER = 4,
    ANN_F_TYPE = 5,
    ANN_F_START = 7,
    ANN_F_END = 8,
    ANN_F_SUBJECT = 9,
    ANN_F_REPEAT = 10,
    ANN_F_COST = 11,
    ANN_F_COST_CODE = 12,
    ANN_F_COST_RATE = 13,
    ANN_F_BODY = 16,
    ANN_F_KEY = 18,
    ANN_F_YEARLY = 19,
    ANN_F_SIGN = 20,
};

// Views of a section.
enum { ANN_VIEW_QUARTER = 0, ANN_VIEW_HALF_YEAR = 1, ANN_VIEW_ZODIAC = 2, ANN_VIEW_CATEGORY = 3 };

// The zodiac "sign" of a date that has none.
#define ANN_NO_SIGN 12

// Start function of the Anniversary section kind.
BOOL AnnSectionStart(HWND window, SectionClass* record);

// The first date of a page of the view whose state is given (the instance's section data):
// 1 with the date, or -1 with an empty date for a list view's page other than 0.
int AnnPageToDate(const void* viewData, int page, TesDateTime* out);
// The page of a date in a date view (today without a date); years outside the pages' years
// land on the month's page of the first or last year. A list view raises error 1 and gives -1.
int AnnDateToPage(const TesDateTime* date, const void* viewData);
// Pages of a date view: 1202 by quarter, 602 by half year.
int AnnDateViewPageCount(int view);
// The first month of a date view's page (pages 0 and 1 both give January 1801).
TesDateTime AnnDateViewPageStart(int view, int page);
// The page of a year and month in a date view, the year kept inside the pages' years.
int AnnDateViewPage(int view, int year, int month);

// The entry's sort key: month << 28 | day << 20 | (0x10000 for a one-off entry) | year.
uint32_t AnnMakeKey(const TesDateTime& date, bool yearly);
// Month and day of a key, the part two keys compare on when only the day matters.
inline uint32_t AnnKeyMonthDay(uint32_t key) { return key & 0xfff00000u; }
inline bool AnnKeyIsOneOff(uint32_t key) { return (key & 0x10000u) != 0; }
inline int AnnKeyYear(uint32_t key) { return (int)(key & 0xffffu); }
inline int AnnKeyMonth(uint32_t key) { return (int)(key >> 28); }
inline int AnnKeyDay(uint32_t key) { return (int)((key >> 20) & 0xffu); }

// Makes the entry's date fields agree: a missing, invalid or marker start becomes now, an end
// that is not a date or lies before the start becomes the start's day at 23:59:59, then the
// sign, the key and the fixed fields 5, 4 and 10. 1 when every field was written, else 0.
int AnnRepairEntryRecord(HWND window, BackRecord record);
// Writes the start (its time cleared), the end (that day at 23:59:59), the key from the start
// and the yearly mark given, and the sign. False, with error 1 raised, for a date without a
// sign; only fields whose value changes are written.
BOOL AnnWriteDateFields(BackRecord record, const TesDateTime& date, bool yearly);
