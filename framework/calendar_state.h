// The per-section state block of a calendar section and its option set: the book window, the
// entry services and the calendar-object import read a calendar's view format and page dates
// from it, so its layout and the accessors that find it live on the framework floor.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"
#include "util_base.h"

struct SectionInstance;
struct PumpObject;

#define CAL_MINIMIZED_FLAGS 20

// One calendar section's options as its views read them. Each value mirrors a field of
// its "CalendarOptions" row (field number in brackets).
struct CalOptionSet {
    uintptr_t leading;              // the Calendar's own word; never touched here
    int16_t displayMode;            // (4)
    int32_t viewOptions;            // (5)
    int16_t showLines;              // (6)
    int16_t weekStart;              // (7)
    int16_t workDayStart;           // (8) minutes after midnight
    int16_t workDayEnd;             // (9)
    int16_t dayStart[7];            // per-day hours, filled in groupware-hosted mode only
    int16_t dayEnd[7];
    int32_t dayUsesWorkDay[7];      // 1: the day has no hours of its own
    uint16_t timeSlot;              // (10) minutes, 1 to 60
    int16_t defaultDuration;        // (11) minutes
    int32_t showIcons;              // (12)
    int32_t preferences;            // (13)
    int16_t showThru[7];            // (14), (15), (16), (18), (19), (20), (21)
    BOOL minimized[CAL_MINIMIZED_FLAGS];  // (17)
};

#define CAL_SECTION_TYPE   256u   // a calendar section instance
#define CAL_YEAR_VIEW_TYPE 258u   // its companion year-view instance, just before it

// View formats (Display Mode).
enum CalViewFormat {
    CAL_VIEW_DAY_SPREAD = 0,      // one day over two pages, task and call panes on the right
    CAL_VIEW_DAY_PAGE = 1,        // one day per page
    CAL_VIEW_DAY_MULTI = 2,       // one day per page, time grid, several calendars
    CAL_VIEW_WEEK_SPREAD = 3,     // one week over two pages: four days, then three
    CAL_VIEW_WEEK_PAGE = 4,       // one week per page
    CAL_VIEW_WEEK_GRID = 5,       // one week per page with a time grid
    CAL_VIEW_MONTH = 6,           // one month over two pages
    CAL_VIEW_YEAR = 7,            // the year view, on the companion instance
    CAL_VIEW_FORMATS = 8,
};

#define CAL_MAX_CALENDARS 20      // calendars side by side in format 2

// One node of a day's appointment list in the show-through day cache.
struct CalDayNode {
    CalDayNode* prev;
    CalDayNode* next;
    BackRecord record;
    long id;  // the record's id once a later query had to tell it apart; 0 until then
};

// A size an entry row's element measured to that is the same on every row of a page build
// (a start time's widest sample, a type marker): its template row, the font it measured
// in and what else it depends on.
struct CalRowMeasure {
    const void* row;
    const void* font;
    int key;
    BOOL sized;  // the painter sized the element (else it left it as placed)
    LONG width;
    LONG height;
};
#define CAL_ROW_MEASURES 8

// The per-instance block of a calendar section (the instance's section data). The book
// reads its view format (options.displayMode) and the two page dates from here.
struct CalendarState {
    CalOptionSet options;           // the "CalendarOptions" row; displayMode is the view format
    uint16_t previousView;          // the format shown before the year view was chosen
    TesDateTime leftDate;           // date on the left page; today at midnight when created
    TesDateTime rightDate;          // date on the right page
    SectionInstance* owner;         // set by the section binder
    PumpObject* leftHeading[3];     // heading bar panes of the left page
    PumpObject* rightHeading[3];
    PumpHandler* dayViewCommands[2];  // bindings of commands 3010 and 3011 of the day views
    int32_t monthLayout[2];         // layout flags of the left and right month page
    int32_t leftPageIndex;          // -1 when none
    int32_t rightPageIndex;
    BackRecord* leftPageRecords;    // record list (BackRecFindRange) released when the left page is left
    int32_t calendarCount;          // calendars side by side in format 2; 1 when created
    TesDateTime showThruFirst;      // cached show-through range
    TesDateTime showThruLast;
    int32_t dayCount;               // days in the cached range
    CalDayNode** dayLists;          // per day of the range, its appointments (LocalAlloc)
    int32_t pageModes[CAL_VIEW_FORMATS];  // the book's page mode last used with each format
    CalRowMeasure rowMeasures[CAL_ROW_MEASURES];  // forgotten at each page build
    int32_t rowMeasureCount;
};

// The state of a calendar instance; none for any other instance or one without its block.
CalendarState* CalGetState(const SectionInstance* instance);
// The view format of a calendar instance (its year view answers the calendar's); 0 for others.
int CalGetViewFormat(const SectionInstance* instance);
