// The library's own control classes, registered for every module of the process so that
// dialog templates in the resource library can name them, and the drawing of a burning
// animation at a point.
#pragma once

#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// Registers (and unregisters) every control class below as a global class.
TESUTIL_API BOOL UtilControlsInit(void);
TESUTIL_API void UtilControlsTerm(void);

// Class names. Program code creates or compares the first four, so they stay as they are.
#define UTIL_CLASS_DATE_TRACKER "DateTracker"
#define UTIL_CLASS_TIME_TRACKER "TimeTracker"
#define UTIL_CLASS_SELECT_LIST  "PKSelectList"
#define UTIL_CLASS_NAME_COMBO   "PkCombo"
#define UTIL_CLASS_FIELD        "TesField"
#define UTIL_CLASS_NUM_FIELD    "TesNumField"
#define UTIL_CLASS_DATE_EDIT    "TesDateEdit"
#define UTIL_CLASS_TIME_EDIT    "TesTimeEdit"
#define UTIL_CLASS_BITMAP_BUTTON "TesBitmapButton"
#define UTIL_CLASS_DESC_BOX     "TesDescBox"
#define UTIL_CLASS_FILTER_GRID  "TesFilterGrid"

// Every control message answers -1 on failure.
#define UTIL_CTL_FAIL ((LRESULT)-1)

// ---- number field "TesNumField": an edit that keeps a whole number in a range ----
// 1025 (0, → UtilNumFieldRange) sets the range and the value; step 0 keeps the current step.
// The value is read with WM_GETTEXT / GetDlgItemInt; EN_CHANGE goes to the parent.
// Up and Down (and the wheel) add or take one step, clamped to the range.
struct UtilNumFieldRange {
    int min;
    int max;
    int value;
    int step;
};
#define UTIL_NUM_SET_RANGE 1025

// ---- field host "TesField" ----
// 1025 (wParam (inner id << 8) | kind, lParam style of the inner control) makes the inner
// control, filling the host. Kinds: 1 time span ("TimeTracker"), 2 category list (a list
// box), 3 time field ("TesTimeEdit"), 4 date field ("TesDateEdit"), 5 multi-value (an edit
// over a drop-down list box), 7 name list ("PkCombo"). The inner control notifies the
// host's parent with its own id; the host's own messages are below, any other message
// goes to the inner control.
//
// Kind 2: the inner control is a list box with several choices (the style lParam, e.g.
// LBS_OWNERDRAWFIXED, is added; its rows keep their texts, so LB_ADDSTRING's texts name the
// categories). 1065 (0, names) selects the named rows: names is a stored category list,
// names each ended by NUL and the list by an empty name; a name no row has is kept and given
// back. 1032 → the bytes of the selection as such a list, both closing NULs counted (0 when
// nothing is chosen); 1034 (size, buffer) copies it, cut after a whole name, and answers its
// bytes. A change of choice reaches the parent as EN_CHANGE (768) with the host's id.
//
// Kind 5: rows "label\tvalue" (a telephone row "label\tvalue\textension") in a list that drops
// down below the host; the edit (child id 0) shows a value. 1027 → the list box (the
// caller fills it and sets its tab stops), 1028 → the edit. The list's notices come to the
// host as WM_COMMAND with the inner id (code 1 = LBN_SELCHANGE: a row chosen); when the host
// handles them itself the chosen row's value goes into the edit. F4, Alt+Down or a click on
// the drop button opens the list; Up, Down, Page Up and Page Down in the edit move in it.
// CB_SETCURSEL (row) selects a row and shows its value; CB_GETCURSEL → the selected row.
#define UTIL_FIELD_SETUP       1025
#define UTIL_FIELD_OFFSET      1026  // kind 5: (offset, 1 dialog units / 0 pixels) the list drops from
                                     // the host's left edge plus offset (negative: under the label)
#define UTIL_FIELD_INNER       1027  // → the inner window
#define UTIL_FIELD_EDIT        1028  // → the edit window (kinds 5, 7)
#define UTIL_FIELD_CHOSEN      1029  // kind 5: a row was chosen: the list closes; → the selected row, -1 none
#define UTIL_FIELD_HEIGHT      1031  // kind 4: wParam the height
#define UTIL_FIELD_TEXT_LENGTH 1032  // kinds 5, 7: text length; kind 2: bytes of the chosen list;
                                     // kind 4: 0 empty, 1 text that is no date, 3 a date
#define UTIL_FIELD_GET_TEXT    1034  // (size, buffer) the text; kind 4 the date as text
#define UTIL_FIELD_REFRESH     1041  // the value changed under program control: redraw and notify again
#define UTIL_FIELD_RESERVE     1042  // (n, 0) reserve n pixels below for a drop-down; lParam != 0 goes inside
#define UTIL_FIELD_SET_TEXT    1065  // (0, text); kind 4: empty = no date; kind 2: the names to choose
enum UtilFieldKind { UTIL_FIELD_SPAN = 1, UTIL_FIELD_CATEGORIES = 2, UTIL_FIELD_TIME = 3, UTIL_FIELD_DATE = 4,
                     UTIL_FIELD_MULTI = 5, UTIL_FIELD_NAMES = 7 };

// Notification codes (WM_COMMAND high word) of the inner controls and trackers.
#define UTIL_NOTIFY_CHANGED 200
#define UTIL_NOTIFY_ERROR   100

// ---- date field inner window "TesDateEdit" (and the "DateTracker" shares 1026/1027) ----
#define UTIL_DATE_SET 1026  // (0, → TesDateTime) markers show empty
#define UTIL_DATE_GET 1027  // (0, → TesDateTime out); empty gives the "no date" marker

// ---- time field inner window "TesTimeEdit" ----
#define UTIL_TIME_SET_SHOWN 1025  // first time shown
#define UTIL_TIME_SET_STEP  1026  // minutes (10 when unset)
#define UTIL_TIME_GET_SHOWN 1029
#define UTIL_TIME_GET       1031
#define UTIL_TIME_SET       1032

// ---- "TimeTracker": a day ruler with a start-end bar ----
#define UTIL_TRACK_SET_SHOWN    1025  // (0, → date-time) first time shown; its date is the day shown
#define UTIL_TRACK_SET_HOURS    1026  // (hours, 0) hours shown
#define UTIL_TRACK_GET_SHOWN    1028
#define UTIL_TRACK_GET_START    1030
#define UTIL_TRACK_SET_START    1031
#define UTIL_TRACK_GET_END      1032
#define UTIL_TRACK_SET_END      1033
#define UTIL_TRACK_SET_DURATION 1034  // (0, minutes); a nonzero high word means packed hours:minutes
#define UTIL_TRACK_GET_DURATION 1035  // → hours << 16 | minutes
#define UTIL_TRACK_GET_STEP     1036  // → minute step in the low byte
#define UTIL_TRACK_SET_STEP     1038
#define UTIL_TRACK_SET_DIVISION 1039
#define UTIL_TRACK_MOVE_START   1041  // (0, → date-time) move keeping the duration; notifies 200
#define UTIL_TRACK_ADD_BUSY     1042  // (index >= 1, → UtilBusyBlock)
#define UTIL_TRACK_CLEAR_BUSY   1046
#define UTIL_TRACK_FIRST_DAY    1050
#define UTIL_TRACK_LAST_DAY     1051
#define UTIL_TRACK_LATEST_END   1053  // (0, → out) the "no date" marker when unbounded
#define UTIL_TRACK_SAME_DAY     0x2   // window style: the span ends on the start's day
struct UtilBusyBlock {
    TesDateTime start;
    int minutes;
};

// ---- "DateTracker": the book's date tool bar ----
#define UTIL_DTRACK_SET_COLOURS 1028  // (0, → 4 COLORREFs: face, day names' band, picked day, today's frame)
#define UTIL_DTRACK_BUBBLES     1029  // (1 may / 0 must not show its own bubbles)
#define UTIL_DTRACK_BUBBLE_GONE 1031
// Notifications: 200 date picked, 600 Go To, 700 today, 800 insert the date (style 2),
// 900 insert the date (style 34).
enum { UTIL_DTRACK_PICKED = 200, UTIL_DTRACK_GOTO = 600, UTIL_DTRACK_TODAY = 700, UTIL_DTRACK_INSERT = 800,
       UTIL_DTRACK_INSERT_LONG = 900 };
// Where a part of a date tool bar lies in its client area: the day cell `index` (0..41, in
// reading order from the first day of the week before the 1st), the previous and next
// month arrows, the Today and the Go To buttons. FALSE for no such part.
enum UtilDateTrackerZone { UTIL_DTRACK_ZONE_DAY, UTIL_DTRACK_ZONE_PREV, UTIL_DTRACK_ZONE_NEXT,
                           UTIL_DTRACK_ZONE_TODAY, UTIL_DTRACK_ZONE_GOTO };
TESUTIL_API BOOL UtilDateTrackerPartRect(HWND tracker, int zone, int index, RECT* out);

// ---- "PKSelectList": a one-line choice that opens a list ----
#define UTIL_SELECT_ADD    (WM_USER + 0)  // (0, text) → index, numbered from 0
#define UTIL_SELECT_OPEN   (WM_USER + 1)  // (1) opens the list
#define UTIL_SELECT_SET    (WM_USER + 2)  // (index) selects
#define UTIL_SELECT_GET    (WM_USER + 3)  // → the selected index, -1 none
#define UTIL_SELECT_COLOUR (WM_USER + 6)  // (COLORREF) text colour
enum { UTIL_SELECT_CHOSEN = 1035, UTIL_SELECT_ABANDONED = 1037 };

// ---- name list "PkCombo": an edit over a drop-down virtual list ----
// The provider answers for the list: kind 1 the first rows are about to be shown
// (req->first..req->last), 2 a further block of rows, 5 release row req->row's record,
// 15 the row for the typed text req->text (-1 none), 16 copy row req->row's text into
// req->text (req->size bytes). Kinds 1, 2 and 16 answer 0 on failure.
struct UtilListRequest {
    int first;
    int last;
    int row;
    char* text;
    int size;
};
typedef LRESULT (*UtilListProvider)(int kind, UtilListRequest* req, void* ctx);
// Fills the list of a name list (its host's 1027 window) with rows provided on demand,
// blockRows at a time, showing visibleRows when dropped down. FALSE when the first rows
// cannot be had.
TESUTIL_API BOOL UtilListFill(HWND listInner, int rows, int blockRows, int visibleRows, UtilListProvider provider,
                              void* ctx);
// The chosen row of a name list: picked from its list or matched to the typed text; -1 none.
TESUTIL_API int UtilListGetItemText(HWND nameListInner);

// ---- bitmap button "TesBitmapButton": a push button that shows a picture ----
// 1025 (HBITMAP, 0) sets the picture, which the button owns from then on (a later one or the
// button's end deletes it); 0 ok, -1 when it is no bitmap. A click sends BN_CLICKED.
#define UTIL_BITMAP_SET 1025

// ---- description box "TesDescBox": the parent measures and draws it ----
// WM_USER with lParam 1: the parent gets WM_MEASUREITEM (ODT_STATIC, itemWidth the box's
// client width), the box takes itemHeight as its client height and paints again. Each paint
// is the parent's WM_DRAWITEM (ODT_STATIC) on the background the parent's WM_CTLCOLORSTATIC
// gives, with the box's font (WM_SETFONT) selected. WM_PRINTCLIENT draws the same into a DC.
#define UTIL_DESC_MEASURE WM_USER

// ---- conditions grid "TesFilterGrid": lines of cells under column headings ----
// A cell's index is line * columns + column. Choice columns edit in an edit over the cell whose
// list (the choice control's 1027) drops below it; the value column edits as text (style 6)
// or as a date ("TesDateEdit", style 4). Cells hold at most 127 characters. The parent gets
// WM_COMMAND code 101 when the current cell changes and code 100 when the grid raised an error
// that is still pending.
#define UTIL_GRID_SET_LINES    1025  // (lines, 0) empties the grid
#define UTIL_GRID_ADD_COLUMN   1026  // (0, → 5 ints: index, width in characters or -1, 1 choice list,
                                     //  1, least width in pixels) → the column's index
#define UTIL_GRID_SET_CELL     1027  // (cell, text)
#define UTIL_GRID_SET_HEADING  1028  // (column, text)
#define UTIL_GRID_ADD_CHOICE   1029  // (column, text) → the choice's index in the column's list
#define UTIL_GRID_SELECT       1030  // (cell) makes it current (notifies 101 when it changes)
#define UTIL_GRID_GET_CELL     1031  // (cell, 128-byte buffer) → its length
#define UTIL_GRID_LIST_SIZE    1035  // (column) → bytes of 1036's list
#define UTIL_GRID_GET_LIST     1036  // (column, buffer) the column's texts of the used lines (up to
                                     // the last line with any text) as a list ended by an empty text
#define UTIL_GRID_CHOICE       1037  // (column) → the choice control, 0 for the value column
#define UTIL_GRID_CURRENT_LINE 1038
#define UTIL_GRID_DELETE_LINE  1041  // the current line goes, the ones below move up
#define UTIL_GRID_INSERT_LINE  1042  // an empty line at the current one; fails (error, 100) when
                                     // the last line is in use
#define UTIL_GRID_FILL_COLUMN  1045  // (column, list) the column's cells, line by line
#define UTIL_GRID_VALUE_STYLE  1046  // (3, style)
#define UTIL_GRID_CHOICE_LIST  1027  // to a choice control: → its list box
enum { UTIL_GRID_VALUE_DATE = 4, UTIL_GRID_VALUE_TEXT = 6 };
enum { UTIL_GRID_ERROR = 100, UTIL_GRID_CELL_CHANGED = 101 };

// ---- the burn effect ----
// Plays cells first .. end-1 of the strip bitmap `id` of `module` (columns x rows equal
// cells, read in order) one after the other centred on point + (dx, dy), each for
// frameMs, with the key colour left transparent; restore 1 puts the background back at
// the end, 0 leaves the last cell drawn. FALSE when the bitmap or a drawing step fails.
TESUTIL_API BOOL UtilDrawResourceText(HDC dc, POINT point, HMODULE module, UINT id, int columns, int rows, int first,
                                      int end, int frameMs, COLORREF key, int dx, int dy, int restore);

#ifdef __cplusplus
}

// The library's return-value exception, thrown by value: a caller whose drop-down virtual
// list cannot be opened (UtilListFill answered FALSE) throws it with its own value, and the
// code that opened the list catches it; it never crosses a window procedure.
struct _tagRETVAL {
    int value;
};
#endif
