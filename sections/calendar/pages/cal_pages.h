// The Calendar's template pages: which page of a view format is built and whether the book
// folds out for it, the day objects, day bodies and month pages a page is made of, their
// headings and day labels, the day entry lists and the rows of the entries.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "element_template.h"
#include "pump.h"
#include "rovuvo.h"
#include "util_base.h"
#include "book/book_handlers.h"

struct CalendarState;
struct SectionInstance;

// Object classes of the Calendar's template pages.
enum : UINT {
    CalDayBody = 358,
    CalEntryList = 359,
    CalMonthPageLeft = 360,
    CalMonthPageRight = 361,
    CalSlotList = 363,
    CalDayObject = 364,
    CalMonthDayHeader = 366,
    CAL_CLASS_ROW = 367,
    CalDayHeader = 368,
    CAL_CLASS_GRID_CONTAINER = 374,
    CalHeadingButton = 377,
    CAL_CLASS_PANE = 380,
    CalCategoryList = 388,
};

// Object ids: day n of a page (n its day index; in a month 7 x row + column), a day's
// header and body inside it, the month grid and its day-name cells.
enum : UINT {
    CAL_ID_DAY = 0x81000000,
    CAL_ID_DAY_BODY = 0x81000001,
    CAL_ID_MONTH_GRID = 0x810007D0,
    CAL_ID_DAY_NAME = 0x810003E8,
};

// Page parts of the book's page build.
enum : UINT {
    CAL_PART_LEFT_PAGE = 0x80000210,
    CAL_PART_RIGHT_PAGE = 0x80000220,
    CAL_PART_LEFT_AREA = 0x80000222,
    CAL_PART_RIGHT_AREA = 0x80000223,
    CAL_PART_LEFT_HEADER = 0x80000226,
    CAL_PART_RIGHT_HEADER = 0x80000228,
    CAL_PART_LEFT_FOOTER = 0x80000229,
    CAL_PART_RIGHT_FOOTER = 0x8000022A,
};

// Attribute flags of the page objects. Their data word (keyData) is the CalendarState,
// their section word (selectionValue) the section instance; a day object's kindData[0]
// is its day index from the page date.
enum : DWORD {
    CAL_ATTR_LEFT = 0x1,          // takes the left page date
    CAL_ATTR_RIGHT = 0x2,
    CAL_ATTR_BODY_SCROLLS = 0x8,  // the day's rows overflowed: the body scrolls
    CAL_ATTR_SLOT_LIST = 0x20,    // on a day object: its body shows the time-slot list
    CAL_ATTR_MONTH_CELL = 0x80,   // on a day body: a month cell's body
};

// Messages of the Calendar's pages that the framework does not name.
#define CAL_MSG_SHOWTHRU_ADD_ROWS 6233  // show-through rows of one day; lParam CalShowThruDayRequest
#define CAL_MSG_SHOWTHRU_COLLECT  6236  // collect show-through entries of a range; lParam CalShowThruRequest
#define CAL_MSG_SHOWTHRU_RELEASE  6237  // release them; lParam the two section words
#define CAL_MSG_ACTIVATE          PUMP_MSG_BUTTON_CLICK    // a day object is activated
#define CAL_MSG_COMMIT_EDIT       PUMP_MSG_PREPARE_CHANGE  // finish a pending edit; 0 refused

// ---- Page building (5432 to 5435, the footer headings 5532 to 5535, page mode 5540)

// What one side's builder decides from the format and the book's page modes.
struct CalPageBuildInput {
    int format;          // view format 0 to 6
    BOOL rightSide;
    BOOL usesGrid;       // the format draws a time grid (CalUsesTimeGrid)
    int remembered;      // the page mode remembered for the format
    int pageMode;        // the book's page mode: 0 both pages, 1 left folded out, 2 right
    int previousMode;    // the book's previous page mode
    int thirdMode;       // the book's third page-mode field
    int turnSide;        // the side the turn named (1 right): a wide page folds out there
    int page;            // page index
    int lastPage;        // the section's last page index
    BOOL foldRequest;    // in: the book asks to fold out to this page
};
struct CalPageBuildPlan {
    BOOL gridPage;       // format 6, or a format with a time grid
    BOOL wide;           // formats 2, 5 and 6
    BOOL monthPage;      // the right page of format 6
    BOOL foldRequest;    // out: 1 fold out to this page, 0 unfold
    int previousMode;    // the book's previous page mode afterwards
    BOOL bound;          // the page's bindings are made (else the builder only answers)
    BOOL content;        // the page content is built
    BOOL layoutHandler;  // the page's layout handler is bound (format 0's right page: panes)
};
CalPageBuildPlan CalPlanPageBuild(const CalPageBuildInput* in);

int CalBuildLeftPage(PumpMsg* msg, uintptr_t* data);
int CalBuildRightPage(PumpMsg* msg, uintptr_t* data);
int CalLeftPageDone(PumpMsg* msg, uintptr_t* data);
int CalRightPageDone(PumpMsg* msg, uintptr_t* data);
int CalFreeLeftHeading(PumpMsg* msg, uintptr_t* data);
int CalFreeRightHeading(PumpMsg* msg, uintptr_t* data);
int CalSavePageMode(PumpMsg* msg, uintptr_t* data);

// ---- Page composition

// Builds the content of the left (side 0) or right (side 1) page of a page index; 1 or 0.
int CalBuildPage(HWND window, SectionInstance* section, int page, int side);
// The show-through range of a page (its period start, and the next period's start or
// the page's own for index 0) widened by the format; FALSE when a date fails.
BOOL CalShowThruWidenRange(int format, TesDateTime* start, TesDateTime* end);

// What PUMP_MSG_SHOWTHRU_COLLECT (6236) carries.
struct CalShowThruRequest {
    SectionInstance* source;
    SectionInstance* viewing;
    uintptr_t reserved[9];
    TesDateTime start;
    TesDateTime end;
};

// The day body's own record, in its data word.
struct CalDayBodyRecord {
    PumpObject* arrows;
    PumpObject* list;
    PumpHandler* commit;
};

int CalDayObjectCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalDayObjectToggle(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalDayBodyCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalDayBodyDestroy(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalDayBodyScroll(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalMonthPageCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalMonthPageColumns(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalRowScrollIntoView(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalSlotListCommit(PumpMsg* msg, uintptr_t* data);

// The object-class events of the template pages, in the order the section start makes them.
BOOL CalRegisterPageClasses(HWND window);

// The month grid of a page date: week rows (Monday first), and the day index of each cell
// of the one-page month (column 0..5, Saturday and Sunday sharing column 5).
struct CalMonthCell {
    int row;
    int column;      // 0 Monday .. 5 Saturday/Sunday
    BOOL lowerHalf;  // Sunday in the shared column
    int dayIndex;    // from the month's first day
    UINT id;
};
int CalMonthRows(const TesDateTime* pageDate);
// The cells of a month page: all six columns (whole), or Monday to Wednesday (left half)
// or Thursday to Sunday (right half). Answers the number written (at most max).
int CalMonthCells(const TesDateTime* pageDate, int columnsFrom, int columnCount, CalMonthCell* out, int max);

// ---- Headings and day labels

// Lays out a Calendar's heading bar under one page: the view-format menu on the left-most page
// the section shows, then the middle button makeMiddle makes; each clears its slot of the
// calendar's state when it dies.
BOOL CalLayoutHeadingBar(HWND window, PumpObject* strip, const RECT* inner, SectionInstance* calendar, bool right,
                         bool leftHidden, bool rightHidden, BookPaneCreateProc makeMiddle);

BOOL CalPaintPageTitle(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintHeadingButton(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintHeadingRule(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintDayBackground(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintHeaderColours(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintDayNumber(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintWeekdayName(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintMonthCellBackground(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintMonthDayNumber(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalMonthPaintDayName(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalMonthPaintGrid(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalNoPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
int CalDayHeaderName(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalFocusDateToTracker(PumpMsg* msg, uintptr_t* data);

// The title of a template page: "MMMM yyyy" of the date, or for a run of days the two ends
// ("%s - %s" of months, or of "MMM yyyy" across years). Cut to the buffer.
void CalFormatPageTitle(const TesDateTime* start, int days, char* buffer, int size);
// Index 0..6 of the date's weekday counted from Monday.
int CalMondayColumn(const TesDateTime* date);

// ---- Day entry lists

// What PUMP_MSG_SHOWTHRU_ADD_ROWS (6233) carries.
struct CalQueuedItem {
    struct PumpObjectAttributes attr;
    PumpPaintProc paint;
    PumpPaint2Proc paint2;
};
struct CalShowThruDayRequest {
    SectionInstance* source;
    SectionInstance* viewing;
    PumpObject* list;
    struct PumpObjectAttributes* listAttr;
    TesDateTime day;
    CalQueuedItem** queued;
    int queuedCount;
    int firstLine;
    int mode;
    DWORD kind;
    // Non-zero: the asker only learns whether the rows run past this bottom (the overflow
    // area's first try, rebuilt beside its scroller when they do), so a source may stop once
    // the running area's bottom lies below it.
    LONG overflowAt;
};

int CalEntryListCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalSlotListCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalListShowThru(HWND window, CalShowThruDayRequest* request, struct PumpObjectAttributes* list,
                    struct PumpObjectAttributes* body);
BOOL CalCloseBracket(HWND window, PumpObject* list, struct PumpObjectAttributes* bracket, LONG bottom, int style);
BOOL CalPaintBracket(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The appointments of the page's days, read with one store query into the state's day
// lists (each node holding a reference); a range of more than 120 days is left to the
// store. FALSE when the store failed. Released when the page is left.
BOOL CalFillDayCache(SectionInstance* section, CalendarState* state, const TesDateTime* first,
                     const TesDateTime* last);
void CalReleaseDayCache(CalendarState* state);
// Adds the appointments covering the days of a range to the lists of an existing cache, on
// every cached day each one covers, leaving out those a day lists already; FALSE when the
// store failed.
BOOL CalDayCacheAdd(SectionInstance* section, CalendarState* state, const TesDateTime* first,
                    const TesDateTime* last);
// The mode word of a day request for a format (month cells 1024).
int CalShowThruMode(int format, BOOL monthCell);

// ---- Entry rows

// An entry's row on the day it starts and on a later day, with the lines under the subject
// that the options and the entry ask for.
extern const ElementTemplate kCalFirstDayRow[];
extern const ElementTemplate kCalContinuationRow[];
extern const ElementTemplate kCalMonthFirstDayRow[];
extern const ElementTemplate kCalMonthContinuationRow[];
// Writable: the row filter sets their subject's line count (as in every row with a subject).
// The rows of an entry with no line under its subject: its markers and subject, without the
// blocks of the lines.
extern ElementTemplate kCalPlainFirstDayRow[];
extern ElementTemplate kCalPlainContinuationRow[];
extern ElementTemplate kCalBlankSlotRow[];
extern ElementTemplate kCalMonthBlankSlotRow[];

int CalEntryRowFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
// Whether an entry's row on a day shows any line under its subject: a start on an earlier
// day, the end or the duration, categories, markers or a cost; -1 when a field cannot be read.
int CalRowShowsDetails(const CalendarState* state, BackRecord record, const TesDateTime* day);
BOOL CalGetViewDate(HWND window, PumpObject* object, TesDateTime* out);
// A start time and a type marker as the book's painters draw them, measured once per page build.
BOOL CalPaintStartTime(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintTypeMarker(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintEntryLabel(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintEntryDateTime(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintEndTime(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintDuration(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintCost(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintFieldPair(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL CalPaintContinued(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
int CalCategoryListCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The duration text of a span ("%d:%02d"-like resource 30), bounded by the buffer.
void CalFormatDuration(const char* format, int days, int hours, int minutes, char* buffer, int size);

// ---- Keyboard moves between days and rows (PUMP_MSG_NAVIGATE, PUMP_MSG_FIRST_FOCUS)

// Where a move from day n (0x81000000 + n) of a side lands in a view format: the side and the
// day index (-1 before the first); FALSE for a direction that names no move. A one-page
// month keeps its side; monthRows counts the month's week rows.
struct CalNavDayPlace {
    int side;
    int index;
};
BOOL CalNavAdjacentDayIndex(int format, BOOL onePageMonth, int monthRows, int side, int n, int direction,
                            CalNavDayPlace* out);
// The day object a move from a day lands on (none when the page has no such day); error 86
// for a direction that names no move.
PumpObject* CalNavAdjacentDay(HWND window, PumpObject* day, int direction, const CalendarState* state);
// The header of a day object; none.
PumpObject* CalNavDayHeaderOf(PumpObject* day);
// Answers from day headers (366, 368) and entry rows (367); the first object of a page side
// (caller words: the section and the side's area id).
int CalNavHeaderNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalNavRowNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int CalNavFirstFocus(PumpMsg* msg, uintptr_t* data);
