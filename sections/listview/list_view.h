// The column list view a section shows in place of its cards: the owner's catalogue of
// columns, the columns on show, the current named view, and the named views each book keeps in
// "__LISTVIEW" (one record per column). Shared by every section that shows a list; only the
// section key and the owner's callbacks tell them apart.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "pump.h"
#include "rovuvo.h"

enum : int { LISTVIEW_KIND_TEXT = 6, LISTVIEW_KIND_DATE = 8, LISTVIEW_KIND_LIST_TEXT = 1030 };
enum : int { LISTVIEW_COLUMN_READ_ONLY = 0x1, LISTVIEW_COLUMN_MASKED = 0x2 };
// The most view items a view menu holds, the default view's included.
enum : int { LISTVIEW_MENU_ITEMS = 20 };
// The list's own messages at the book window: the list's page is going (ends its window
// handlers), the dialog commands and the view items end, and the book is about to be saved.
enum : UINT {
    LISTVIEW_MSG_PAGE_END = 5407,
    LISTVIEW_MSG_COMMANDS_END = 5408,
    LISTVIEW_MSG_ITEMS_END = 5409,
    LISTVIEW_MSG_BOOK_SAVING = 5411,
};
// Commands: the three dialogs, the menu bar's view items and the page menu's view items.
enum : UINT {
    LISTVIEW_CMD_CHOOSER = 3200,
    LISTVIEW_CMD_DESIGNER = 3201,
    LISTVIEW_CMD_MANAGER = 3202,
    LISTVIEW_CMD_MENU_FIRST = 3250,
    LISTVIEW_CMD_POPUP_FIRST = 3300,
};
// The page's view menu button.
enum : UINT { LISTVIEW_MENU_OBJECT_ID = 1500 };
enum : DWORD { LISTVIEW_MENU_OBJECT_FLAGS = 0x0A008002 };

struct AddrListColumnDef;
// The owner's text for a cell of a column whose kind the list does not show itself (asked only
// when the record holds the field); without one such a column's cells stay empty.
typedef std::string (*AddrListCellTextProc)(const AddrListColumnDef& column, BackRecord record);

// One column the owner offers.
struct AddrListColumnDef {
    int kind;
    int field;
    int variant;             // the list value of a list field, -1 none
    std::string groupLabel;
    std::string label;
    std::string heading;
    int flags;
    AddrListCellTextProc text = nullptr;
};

// One column on show (and the dialogs' item data).
struct AddrListViewColumn {
    int column = 0;          // catalogue index
    std::string heading;
    int sorted = 0;
    int ascending = 1;
    int alignment = 0;       // 0 left, 1 right, 2 centre
    int widthType = 0;       // 0 automatic, 1 fixed
    int width = 0;           // pixels
    int widthUnits = 0;      // 0 characters, 1 inches, 2 centimetres, 3 pixels
};

// What a named view holds besides its columns; an empty name is the default view.
struct AddrListViewHeader {
    std::string name;
    std::string description;
    int showInMenu = 0;
    int viewOption = 0;
};

// A stored view's name and whether it is offered in the menus.
struct AddrListViewName {
    std::string name;
    int showInMenu;
};

class AddrReportList;
struct AddrListView;
struct SectionInstance;

typedef int (*AddrListCommitProc)(HWND window, BackRecord record, void* context, int isNew, int field);
typedef void (*AddrListViewChangedProc)(const char* name, HWND window, void* context);
// Whether a cell of a column flagged LISTVIEW_COLUMN_MASKED shows masked text for the record.
typedef int (*AddrListMaskProc)(AddrListView* view, BackRecord record, int field);

struct AddrListView {
    HWND control = nullptr;
    std::vector<AddrListViewColumn> display;
    std::vector<AddrListColumnDef> catalogue;
    std::vector<int> defaults;
    std::vector<std::string> optionLabels;
    int defaultOption = 0;
    PumpObject* screenObject = nullptr;
    HWND book = nullptr;
    DWORD sectionKey = 0;
    int sortColumn = -1;
    int sortOrder = 0;       // 0 insertion order, 1 ascending, 2 descending
    // Counts clearings of the rows: a commit that refreshed the pages finds its row index stale.
    unsigned rowsCleared = 0;
    AddrListCommitProc commit = nullptr;
    void* commitContext = nullptr;
    AddrListViewChangedProc viewChanged = nullptr;
    void* viewContext = nullptr;
    std::vector<int> order;  // the header order read when the view is stored
    BOOL hasGroups = FALSE;
    AddrListViewHeader current;
    BOOL dirty = FALSE;
    HMENU viewMenu = nullptr;
    int viewItemCount = 0;
    UINT ownerCommand = 0;
    PumpObject* menuObject = nullptr;
    std::string defaultViewName;
    std::string hint;
    BackTable table = 0;     // "__LISTVIEW" of the owner's book
    AddrReportList* report = nullptr;  // the control's object, made with its window
    AddrListMaskProc mask = nullptr;
    SectionInstance* section = nullptr;  // the section whose page shows the list
    BOOL menuObjectBound = FALSE;        // the page menu's item handlers are registered
    // The default view's columns as the view designer last applied them when the user kept
    // them unnamed (no to 15104): shown for the default view for the rest of the session,
    // stored nowhere. Empty: the default columns.
    std::vector<AddrListViewColumn> sessionDefault;
};

// ---- Set-up

AddrListView* AddrListViewInit();
void AddrListViewDestroy(AddrListView* view);
// Keeps the owner's book window, key, current view and hint, takes the book's "__LISTVIEW" and
// loads the default view's name (string 55001; error 41 and 0 when missing).
BOOL AddrListViewSetup(AddrListView* view, HWND book, DWORD sectionKey, const char* currentView, const char* hint,
                       int defaultOption);
int AddrListViewAddColumn(AddrListView* view, const char* group, const char* label, int kind, int field, int flags,
                          int variant);
int AddrListViewAddColumnEx(AddrListView* view, const char* group, const char* label, int kind, int field,
                            const char* heading, int flags, int variant);
int AddrListViewAddDefaultColumn(AddrListView* view, int column);
void AddrListViewSetCommitCallback(AddrListView* view, AddrListCommitProc proc, void* context);
void AddrListViewSetViewChangedCallback(AddrListView* view, AddrListViewChangedProc proc, void* context);
void AddrListViewSetTextCallback(AddrListView* view, int column, AddrListCellTextProc proc);

// ---- Stored views

// Stores a named view of those catalogue columns (none: the default columns) with the catalogue
// headings, shown in the menus, with the default option.
BOOL AddrListViewCreateView(AddrListView* view, const char* name, const char* description, const int* columns,
                            int count);
BOOL AddrListViewCopyView(AddrListView* view, const char* from, const char* to);
// The named view's columns into the display columns, its header into the current view and its
// sort into the view; a stored column outside the catalogue is passed over.
BOOL AddrListViewLoadView(AddrListView* view, const char* name);
// A view's records in one write of the table: the old ones deleted and the new ones made
// together, so a failure leaves the view as it was. An empty name writes nothing (0).
BOOL AddrListViewWriteView(AddrListView* view, const AddrListViewHeader& header,
                           const std::vector<AddrListViewColumn>& columns, const std::vector<int>* order);
BOOL AddrListViewDeleteView(AddrListView* view, const char* name);
// Test seam: asked before each record of a view is stored (its column's position); a refused
// record fails the write as a refused store write would. The previous hook.
typedef BOOL (*AddrListViewRecordWriteHook)(int column);
AddrListViewRecordWriteHook AddrListViewSetRecordWriteHook(AddrListViewRecordWriteHook hook);
// The section's view names in stored order, each once.
BOOL AddrListViewGetViewNames(AddrListView* view, std::vector<AddrListViewName>* names);
// Fills description, menu flag and option of the header whose name is given; 0 when none.
BOOL AddrListViewReadViewHeader(AddrListView* view, AddrListViewHeader* header);
BOOL AddrListViewUpdateViewHeader(AddrListView* view, const char* oldName, const AddrListViewHeader& header);
// The current named view's option as stored; the default option for the default view.
int AddrListViewGetViewOption(AddrListView* view);

// ---- View menus, commands and the current view

// Keeps the current view's columns, widths, order and sort when they changed: a changed default
// view asks (15104) whether to become a named view. TRUE when written or nothing changed.
BOOL AddrListViewStoreView(AddrListView* view);
// The view pop-up under `title` at *position of the parent menu (advanced): the view items and
// the three dialog commands, greyed until bound. The number of items made.
int AddrListViewBuildMenu(AddrListView* view, HMENU parent, int* position, const char* title, UINT ownerCommand);
// The menu bar pop-up's view items made again (ids 3250 on), with their handlers; their number.
int AddrListViewFillMenu(AddrListView* view);
// The page menu button's view items (ids 3300 on); their number.
int AddrListViewFillMenuObject(AddrListView* view);
void AddrListViewFillMenus(AddrListView* view);
// The page's view menu button (id 1500) for the owner in the rectangle, filled; `gone` hooked
// to its end.
PumpObject* AddrListViewCreateMenuObject(AddrListView* view, uintptr_t owner, PumpObject* parent, const RECT* rect,
                                         PumpObjectHandlerProc gone);
// The same button on a bar: from the rectangle's left edge, as wide as the widest view name it
// offers in the window's font.
PumpObject* AddrListViewCreateBarMenuObject(HWND window, AddrListView* view, uintptr_t owner, PumpObject* parent,
                                            const RECT* rect, PumpObjectHandlerProc gone);
// The three dialog commands registered (ended by LISTVIEW_MSG_COMMANDS_END) and enabled.
BOOL AddrListViewBindCommands(AddrListView* view);
void AddrListViewUnbindCommands(AddrListView* view);
// The current view made the owner's (its callback told, its page built again, menus refilled).
BOOL AddrListViewApplyView(AddrListView* view);

// ---- The view dialogs

// The view name prompt: a name unlike the default view's and every stored view's (in any case).
// TRUE with the name on OK.
BOOL AddrListViewAskViewName(AddrListView* view, HWND owner, std::string* name);
// The column chooser over `columns` (copies): on OK they hold the answer.
BOOL AddrListViewRunChooser(AddrListView* view, HWND owner, std::vector<AddrListViewColumn>* columns);
// The view manager on the list's stored views, `current` selected; *menuChanged tells whether
// the menus show something else now.
BOOL AddrListViewRunManager(AddrListView* view, HWND owner, const std::string& current, BOOL* menuChanged);
// Command 3200: the chooser on the columns in header order; on OK the list's columns rebuilt.
void AddrListViewRunChooserCommand(AddrListView* view);
// Command 3201: the view designer.
void AddrListViewRunDesigner(AddrListView* view);
// Command 3202: the view manager; on OK with changes the owner is told and the menus refilled.
void AddrListViewRunManagerCommand(AddrListView* view);
// Hides the control, inserts the display columns again with their cells and sort, fits them.
void AddrListViewRebuildColumns(AddrListView* view);

// ---- View menu texts

// The view items a menu offers in order: the default view first, then the stored views shown in
// the menu or current, "&" doubled, LISTVIEW_MENU_ITEMS at most; the current one's position.
std::vector<std::string> AddrListViewMenuTexts(const std::string& defaultName, const std::vector<AddrListViewName>& names,
                                               const std::string& current, int* checked);
// The view a menu item names: "&&" back to "&"; the default view's item names "".
std::string AddrListViewNameOfItem(const std::string& itemText, const std::string& defaultName);

// ---- Cells

// A cell's text from the record: text fields with each line break as a middle dot (0xB7),
// dates in style 2 (none for the no-date values), list fields by their variant.
std::string AddrListViewCellText(const AddrListColumnDef& column, BackRecord record);
// The cell's text back into the record. Only the dots that stood for line breaks (by their
// place among the stored value's dots) become line breaks again; a date that does not parse is
// refused (FALSE, nothing written).
BOOL AddrListViewWriteCell(const AddrListColumnDef& column, BackRecord record, const std::string& text);

// ---- What the view dialogs decide

enum : int { LISTVIEW_UNIT_CHARACTERS, LISTVIEW_UNIT_INCHES, LISTVIEW_UNIT_CENTIMETRES, LISTVIEW_UNIT_PIXELS };
// A width in pixels shown in a unit, and a unit's value back in pixels, for the screen's
// average character width (of the book's list font) and horizontal pixels per inch.
double AddrListViewPixelsToUnits(int pixels, int unit, int averageWidth, int pixelsPerInch);
int AddrListViewUnitsToPixels(double value, int unit, int averageWidth, int pixelsPerInch);
// One row of the column chooser in its list order: the catalogue entry and its check.
struct AddrListChooserRow {
    int column;
    bool checked;
};
// The chooser's answer: the given columns still checked, in their order, then the newly
// checked entries in row order (with their catalogue headings).
std::vector<AddrListViewColumn> AddrListViewChooseColumns(const std::vector<AddrListViewColumn>& given,
                                                          const std::vector<AddrListChooserRow>& rows,
                                                          const std::vector<AddrListColumnDef>& catalogue);
// Whether a name may be given to a new view: not empty, and unlike (in any case) the default
// view's name and every stored view's.
bool AddrListViewNameFree(const std::string& name, const std::string& defaultName,
                          const std::vector<AddrListViewName>& stored);
// The name a copy of a view is offered under (string 55036 with the view's name); empty with
// error 41 when the string is missing.
std::string AddrListViewCopyName(const std::string& name);

// ---- Sorting and keys

// The sort after a left click on header item `headerIndex` (0 is the row-number column, which
// sorts nothing): the sort column steps ascending, descending, insertion order; another column
// starts ascending. With insertion order the sort column is -1.
void AddrListViewClickSort(int headerIndex, int* sortColumn, int* sortOrder);
// One row of the list: its place when added (the insertion order) and its record.
struct AddrListRow {
    int position;
    BackRecord record;
};
// Compares two rows by the sort column's values read from their records (dates by date, other
// columns by the locale's text order of the stored or display text), or by position with no sort.
int AddrListViewCompareRows(const AddrListView* view, const AddrListRow& a, const AddrListRow& b);
// Whether a key pressed in the list goes on to the book (page turns, type-ahead): never with Alt;
// Tab and End to Down stay with the list; Page Up only from the first row (or none focused),
// Page Down only from the last.
bool AddrListViewKeyGoesToBook(int key, bool alt, int focusedRow, int rowCount);

// ---- Page size

// A list row's height for a font: its height, external leading and 2 pixels.
int AddrListViewRowHeight(const TEXTMETRICA* metrics);
// How many data rows a list of that height shows below its header and new-entry row, above a
// horizontal scroll bar: (height - 2 - scroll bar - 3) / row height - 2, at least 0.
int AddrListViewRowsPerHeight(int height, int rowHeight, int scrollBarHeight);
// The rows that fit in the rectangle with the book's list font (stock font 57).
int AddrListViewRowsPerPage(HWND window, const RECT* rect);
// The view manager's rename and delete: the stored view renamed (header kept otherwise) or
// deleted, and the list's current view following it (a deleted current view leaves the default
// view current).
BOOL AddrListViewRenameView(AddrListView* view, const char* oldName, const char* newName);
BOOL AddrListViewRemoveView(AddrListView* view, const char* name);

// ---- Rows and columns on the control

// Makes the report list (once) as a hidden child of the book window with the control id and
// the list's colours and hint; FALSE when it cannot be made.
BOOL AddrListViewEnsureControl(AddrListView* view, UINT id);
// Inserts the display columns into the control, or, with none, a column per default column
// (kept as the display columns); FALSE when an insert fails.
BOOL AddrListViewInsertColumns(AddrListView* view);
// Appends a row for the record (holding a reference of its own); its data-row index, or -1.
int AddrListViewAddRow(AddrListView* view, BackRecord record);
// Sizes every column that is not of fixed width to its widest cell (or heading), then sorts.
void AddrListViewFitColumns(AddrListView* view);
// Sorts the rows by the sort column and order and numbers them again.
void AddrListViewSortRows(AddrListView* view);
// A left click on header item `headerIndex`: the sort cycle, the rows sorted, the view dirty.
void AddrListViewHeaderClicked(AddrListView* view, int headerIndex);
// Selects and focuses the first row holding the record; FALSE when none does.
BOOL AddrListSelectRecord(AddrListView* view, BackRecord record);
// The row's data (position and record), or null for the new-entry row or no row.
AddrListRow* AddrListViewRowData(AddrListView* view, int row);
// Every row's data and record reference freed, the rows and data columns deleted.
void AddrListViewClearRows(AddrListView* view);

// ---- On a book page

// The list's screen object under the page (the rectangle, or the page's), its handlers at the
// book window, the control made and its columns inserted from the current view. FALSE on any
// failure (a view that cannot be loaded among them).
BOOL AddrListViewBuild(AddrListView* view, SectionInstance* section, PumpObject* page, UINT id, const RECT* rect);
// Shows the control, once the page's rows are in.
void AddrListViewShow(AddrListView* view);
// Removes the screen object, which tears the list down.
void AddrListViewRelease(AddrListView* view);
// The list's page is going: its handlers end, its view is kept, its rows go and it hides.
void AddrListViewTeardown(AddrListView* view);

// ---- Focus moves on the list's pages

// The book's two page objects; a move's own page is the one above the focused object.
enum : UINT { LISTVIEW_LEFT_PAGE_ID = 0x80000222u, LISTVIEW_RIGHT_PAGE_ID = 0x80000223u };
// The object a focus move of that code (0 to 14, PUMP_MSG_NAVIGATE) takes the focus to from
// `from`, for the section whose pages show it: none when the move is left to the book (12 to
// 14, or nothing that way on a page the move may leave). FALSE with error 1 for another code
// or an object on neither page.
BOOL AddrPageFocusTarget(HWND window, SectionInstance* section, PumpObject* from, int code, POINT pt,
                         PumpObject** found);
// PUMP_MSG_NAVIGATE on an object of a list page whose first data word is its section.
int AddrPageFocusMove(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The first focusable object under the object of that id, or none.
PumpObject* AddrPageFirstFocusable(HWND window, UINT id);
// PUMP_MSG_FIRST_FOCUS at the book window: the first focusable object under the object whose
// id is word 1.
int AddrPageFocusFirst(PumpMsg* msg, uintptr_t* data);

// ---- The control's notifications at the book window

// Handles what the list's control tells the book window (header clicks, edit starts, changed
// cells, dropped columns and dividers); FALSE for anything else, left to other handlers.
BOOL AddrListViewOnNotify(AddrListView* view, const NMHDR* hdr, LRESULT* result);
// Writes an edited cell back to its row's record and stores it; the cell shows the stored
// text again when the value is refused or the store fails. TRUE when stored.
BOOL AddrListViewCommitCell(AddrListView* view, int row, int display);
