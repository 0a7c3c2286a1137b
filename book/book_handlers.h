// The book window's handlers that its tables register: page layout, input, type-ahead,
// edge tabs, page corners, the icon bar, bubble help, the About box and the credits.
#pragma once

#include "pump.h"
#include "rovuvo.h"
#include "tsutil.h"

#include "framework/section_view.h"
#include "render/current_section.h"

int BookOnRelayout(PumpMsg* msg, uintptr_t* data);
int BookResetObjectTree(PumpMsg* msg, uintptr_t* data);
int BookForwardMouseMessage(PumpMsg* msg, uintptr_t* data);
int BookTypeAheadTimer(PumpMsg* msg, uintptr_t* data);
int BookTypeAheadChar(PumpMsg* msg, uintptr_t* data);
int BookTypeAheadCancel(PumpMsg* msg, uintptr_t* data);
int BookIconBarSelectContext(PumpMsg* msg, uintptr_t* data);
int BookShowCredits(PumpMsg* msg, uintptr_t* data);
int BookToggleFullScreen(PumpMsg* msg, uintptr_t* data);
int BookToggleMenuOption(PumpMsg* msg, uintptr_t* data);
int BookIconBarResetButtons(PumpMsg* msg, uintptr_t* data);
int BookIconBarUpdateButtons(PumpMsg* msg, uintptr_t* data);
// WM_INITMENU: greys Hide Icon Bar while the bars are hidden and Show Icon Bar while shown.
int BookIconBarGreyToggles(PumpMsg* msg, uintptr_t* data);
int BookIconBarConfigure(PumpMsg* msg, uintptr_t* data);
int BookLaunchCommand(PumpMsg* msg, uintptr_t* data);
int BookShowAbout(PumpMsg* msg, uintptr_t* data);
int BookBubbleHelpCommand(PumpMsg* msg, uintptr_t* data);
int BookAnswerObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookSectionTabClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookObjectSetDefaultCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Entry elements' events: a drag's selection click, opening on double click, and the
// cursor over a text field while something is dragged.
int BookPaneClickSelect(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookOpenEntryOnDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookDragOverWindow(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookSectionListPopup(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookObjectSetFlagsIfEditable(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookBubbleSuppress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookBubbleTextForEntry(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookCreateMoreAboveButton(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookCreateMoreBelowButton(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookCreateObjectButtons(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookFreeObjectData(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookScrollPageObjects(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookInitTabSetObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookDestroyTabSetObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookTabSetCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookTabHitTest(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookTabClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookPageCornerSetBitmap(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookPageCornerUpdate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookPageCornerFreeBitmap(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookPageCornerClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Press recognisers of the mouse gestures and the selection click (one-shot on
// PUMP_MSG_LBUTTON_DOWN), keyboard navigation and the multiple-entry drag cursor.
int BookEntryPressRecogniser(PumpMsg* msg, uintptr_t* data);
int BookMovablePressRecogniser(PumpMsg* msg, uintptr_t* data);
int BookDragObjectRecogniser(PumpMsg* msg, uintptr_t* data);
int BookSelectClickPress(PumpMsg* msg, uintptr_t* data);
int BookKeyNavigate(PumpMsg* msg, uintptr_t* data);
int BookMultiDragCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// ---- Services of the book window that the shell's handlers call ----
struct SectionInstance;

// Posts the deferred rebuild 5398 once; 1 when nothing was posted, 0 when it was.
int BookPostDeferredRefresh(HWND window);
// Shows the section's pages again: key -1 for whatever page of it is on show. 0 on failure.
int BookRefreshSectionPage(HWND window, SectionInstance* section, int key);
// Turns the book; mode as the page-turning code defines it. 0 on failure.
int BookTurnTo(HWND window, int mode, SectionInstance* target, int page, int side);
// Selects the entry's object on the page. 0 on failure.
int BookSelectEntry(HWND window, BackRecord entry);
// Gives the object the focus. 0 on failure.
int BookFocusObject(HWND window, PumpObject* object);

// The record passed to the sections with the page-building events (5432 and 5434 among
// them), in its order.
struct PageBuildRequest {
    SectionInstance* section; // the instance on that side
    int page;                 // its page number
    BOOL canFold;             // set by the section: this page may be folded out
    BOOL singlePage;          // this side is folded out
    BOOL relayoutRunning;     // copy of RelayoutRunning
    BOOL keepPageMode;        // set by the section: copied into KeepPageMode
    BOOL noFoldCommands;      // set by the section: no fold commands
    PumpObject* body;         // the side's page body
    PumpObject* headerStrip;
    PumpObject* footerStrip;
    BOOL skipOnce;            // set by a section: its next build of this side keeps the page
};

// Commands that several sections on show bind at once (the View menu's section items,
// 3050-3069) belong to one section: the one whose menu button sent the command, else the
// one whose items the View menu lists (the left page's, else the right page's).
SectionInstance* BookCommandSection(HWND window, UINT id);
// Whether the command is the section's to act on.
BOOL BookCommandIsFor(HWND window, UINT id, SectionInstance* section);
// Sends the command to the window as coming from the section (none: from the menu bar).
LRESULT BookSendSectionCommand(HWND window, UINT id, SectionInstance* source);

// ---- Services of the book window that attaching and closing a book use ----
int BookTurnBackCommand(PumpMsg* msg, uintptr_t* data);
int BookClearTurnHistory(HWND window, uintptr_t* data);
// Lays out and redraws the left and right edge tab strips; nonzero on success.
BOOL BookRedrawEdgeTabs(HWND window, int redraw);
// The edge tab strips: rebuilding a side's tabs for a date (today's), marking the tab on
// show (mode 0: value names it; 1024: value is its index), and the width a section's strip
// would take. Nonzero on success; the measure answers pixels.
BOOL BookBuildDateTabs(HWND window, int side, const TesDateTime* date);
BOOL BookShowTodayTabs(HWND window, int side);
int BookRefreshEdgeTabs(HWND window, SectionInstance* section, int mode, const void* value, int length);
int BookMeasureEdgeTabs(HWND window, SectionInstance* section);
BOOL BookPaintTabSet(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintDateTab(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
int BookTabSetClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The page count of an instance, asking the section (5436) while unknown; -1 on failure.
int BookGetPageCount(HWND window, SectionInstance* section, int hint);
// The binder-edge bitmap that sets the section tabs' length and margin; nonzero on success.
BOOL BookBuildEdgeBitmap(HWND window);
// A cover's or divider's face on one side; nonzero on success.
BOOL BookBuildDividerPage(HWND window, SectionInstance* instance, int side, int facePage,
                          const struct ElementTemplate* faceTemplate);
// One position of the turn-back history, newest first.
struct TurnHistoryNode {
    TurnHistoryNode* prev;
    TurnHistoryNode* next;
    SectionInstance* section;
    int page;
    int side;
};
// Event 13681: shows the remembered focus entry or focus key in its section again.
int BookShowEntryInSection(PumpMsg* msg, uintptr_t* data);
// What 5452 carries: the section view (or a section's key) and the entry (or a number).
struct BookShowEntryRecord {
    uintptr_t viewOrKey;
    uintptr_t entryOrNumber;
    int flag;
};
// What 5487 carries: where a section turns to for a typed or chosen key (nine words).
struct TypeAheadJump {
    SectionInstance* section; // for a focus key (kind 5): the key itself
    int kind;
    TesDateTime date;         // kinds 3, and 2 as a year
    const char* text;         // kinds 1 and 6
    int number;               // kind 2
    uintptr_t listData;       // the Go To list item's data (kinds 1 and 4); 0 for type-ahead
    PumpProperty* focusKey;   // kind 5
    int row;                  // the Go To name list's row for kind 6; -1 for type-ahead
};
// Jumps the section on show to the typed text by the key kind it answers; 1 also when
// there was nothing to jump to, 0 when a raise failed.
int BookTypeAheadJump(HWND window);
int BookShowGoTo(PumpMsg* msg, uintptr_t* data);
// Where a window of that size goes for a wanted top-left corner so that it stays on the
// virtual screen (all monitors).
POINT BookClampToVirtualScreen(int x, int y, int width, int height);
// What 5486 carries: the Go To dialog asks the section to fill its input control.
struct GoToSetupRequest {
    SectionInstance* section;
    HWND focus;  // the input control that gets the focus (the inner window of a field)
    int kind;
    HWND extra;  // control 109, for the section's own use
};
// The date tool bar's notifications (control 39012): a picked date or today goes to that
// date at midnight, Go To sends command 2015, and the insert codes insert today's date.
int BookDateTrackerNotify(PumpMsg* msg, uintptr_t* data);
// Keep a time span control, a date control and a duration field of a dialog in step;
// changed is the control that changed, none for the set-up. 1, or 0 when a message failed.
int BookSyncDateTracker(HWND dialog, HWND tracker, HWND dateControl, HWND durationField, HWND changed,
                        BOOL withRange);
// The same for a time range control and a date control.
int BookSyncDatePair(HWND dialog, HWND rangeControl, HWND dateControl, HWND changed);
// The view commands 11000 to 11075; caller word 3 holds the command id.
int BookViewCommand(PumpMsg* msg, uintptr_t* data);
// Lays the page corner out again; nonzero on success.
int BookUpdatePageCornerObject(HWND window, int reserved);
// Builds a side's page again from the window's current sections; nonzero on success.
int BookBuildLeftPage(HWND window, int reserved);
int BookBuildRightPage(HWND window, int reserved);

// ---- The spread ----
struct AppData;
// The instance's page count, asking its section (5436) with the hint while unknown; -1 on failure.
int BookGetPageCount(HWND window, SectionInstance* instance, int hint);
// Whether a side shows nothing of a section: a folded-over page, a divider leaf or a cover.
BOOL BookRightPageIsEmpty(const AppData* data);
BOOL BookLeftPageIsEmpty(const AppData* data);
// Whether that side shows a divider leaf.
BOOL BookLeftPageFlag(HWND window);
BOOL BookRightPageFlag(HWND window);
// Whether the side (1 right, 0 left) already shows the instance at that page, no fold pending.
BOOL BookIsPositionShown(const AppData* data, const SectionInstance* instance, int page, int side);
// The page facing (instance, page) on the given side; FALSE when a count or a flag cannot be read.
BOOL BookFindTurnTarget(HWND window, AppData* data, SectionInstance* instance, int page,
                        SectionInstance** otherInstance, int* otherPage, int side);

// ---- Page turning ----
// Tells the sections of a new spread and refreshes what depends on it; 0 on failure.
int BookApplyTurn(HWND window, AppData* data, SectionInstance* instance, SectionInstance* otherInstance, int page,
                  int otherPage, int side);
// Draws the page outline swinging over the spine, with an inverting pen.
void BookAnimateTurn(HWND window, BOOL backward);
// The routine a turn animates its outline with (BookAnimateTurn unless replaced); the
// outline leaves nothing on screen, so a test that must see it puts its own in. Returns
// the one it replaces; null puts BookAnimateTurn back.
typedef void (*BookTurnAnimator)(HWND window, BOOL backward);
BookTurnAnimator BookSetTurnAnimator(BookTurnAnimator animator);
// The outline's start, upright and end shapes (five points each) for the page and book rectangles.
void BookTurnOutlines(const RECT& left, const RECT& right, const RECT& book, bool backward, POINT* start,
                      POINT* middle, POINT* end);
// Draws the outline morphing start to middle to end with an inverting pen; leaves nothing behind.
void BookDrawTurnOutline(HDC dc, const POINT* start, const POINT* middle, const POINT* end);
// The turn-back history: remember a place (at most 500 kept), turn back to the newest one.
BOOL BookRememberPosition(AppData* data, SectionInstance* section, int page, int side);
int BookTurnBack(HWND window);

// ---- Page building and window layout ----
// The object's attribute flags gain set and lose clear.
void EntrySetItemFlags(HWND window, PumpObject* object, DWORD set, DWORD clear);
// The whole part of value, plus 1 when its fraction is one half or more.
int EntryRoundHalfUp(double value);
int BookFillFooterStrips(HWND window);
BOOL BookFoldPage(HWND window, int mode);
int BookOnFoldRequest(PumpMsg* msg, uintptr_t* data);
BOOL BookLayoutWindow(HWND window, int sizeKind);
// The content rectangle of one side for a section's view (flags 1 right side, 4 header, 8 footer, 16 tabs).
BOOL BookLayoutDateTabs(HWND window, SectionInstance* section, RECT* out, int flags);
// A pane of BookLayoutPaneColumns: fixed (width, -1 = as its object) or fractional.
typedef int (*BookPaneCreateProc)(HWND window, void* data, const RECT* rect, uintptr_t argument1,
                                  uintptr_t argument2, PumpObject** object, uintptr_t callbackData);
struct BookPane {
    DWORD flags;                 // 1 fixed width, 2 item flag 8, 4 item flag 4
    BookPaneCreateProc create;   // none: skipped, takes no width
    uintptr_t callbackData;
    union {
        int width;               // fixed pane
        double fraction;         // fractional pane
    } size;
    PumpObject** object;
    int result;
};
int BookLayoutPaneColumns(HWND window, void* data, const RECT* rect, uintptr_t argument1, uintptr_t argument2,
                          BookPane* panes, int count, BOOL recreate);
BOOL BookBuildEdgeBitmap(HWND window);
BOOL BookPaintFooterFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The binder width of the open book's settings, from the stock fonts' line heights.
int BookGetBinderWidth(HWND window);

// ---- Services of neighbouring parts of the book window ----
// Edge tabs: the date tabs of a side for today; the width a section's strip would take; the strip's painter.
BOOL BookShowTodayTabs(HWND window, int side);
int BookMeasureEdgeTabs(HWND window, SectionInstance* section);
BOOL BookPaintTabSet(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// Section menus: each 1, or 0 after raising; changed is set when the menu bar changed.
int BookRebuildSectionItems(HWND window);
// The same, leaving the menu bar's redraw to the caller through *changed (none: redrawn here).
int BookRebuildSectionItemsMarking(HWND window, BOOL* changed);
int BookUpdateNewEntryItem(HWND window);
int BookUpdateSectionMenuItems(HWND window);
int BookMergeSectionMenu(HWND window, AppData* data, SectionInstance* section, BOOL* changed);
int BookUpdateSectionOptionsMenu(HWND window, AppData* data, SectionInstance* section, BOOL* changed);
// Inserts the items of one comma-separated text list into a submenu at *position, greyed,
// with ids from firstId; "|" is a separator. Numbered lists format (*number + n) and the
// item with formatId, dropping the format's first character above 9. Advances *position
// and *number; 1, or 0 after raising.
int BookInsertTextList(HWND window, HMENU submenu, int* position, BOOL numbered, int* number, UINT formatId,
                       const char* list, UINT firstId);
int BookInsertSectionTextItems(HWND window, HMENU submenu, int* position, BOOL numbered, int* number,
                               UINT formatId, int kind, UINT firstId, BOOL extra);
// Hands an item text to the sections on show (5542), the left one first.
int BookAskSectionItems(HWND window, HMENU submenu, int* position, const char* text);
// What 5542 carries: the section asked, and where an item it takes goes.
struct SectionItemsRequest {
    SectionInstance* section;
    HMENU submenu;
    int* position;
    const char* text;
};
// The section chooser's turn: covers to themselves, any other leaf's section where 5456 says.
int BookChooserTurnTo(HWND window, SectionInstance* chosen);
// What 5490 carries: the popup being built, the next free command id, and the message
// that ends the popup's command bindings.
struct PopupMenuRequest {
    HMENU menu;
    UINT nextId;
    UINT endMessage;
};
// The section chooser in its three uses: turn to (5004), new entry in (4002), today in.
int BookTurnToSectionDialog(PumpMsg* msg, uintptr_t* data);
int BookChooseSectionsDialog(PumpMsg* msg, uintptr_t* data);
int BookTodayChooserCommand(PumpMsg* msg, uintptr_t* data);
// Appends the window menu's command to the popup with that item's state and the string's
// text. Without force, a command missing from the window's menu or greyed there is left
// out and skipped becomes 1. Error 5 when appending fails.
BOOL LinkMenuCopyItem(HMENU popup, HMENU windowMenu, UINT command, UINT stringId, BOOL* skipped, BOOL force);
// Menu helpers of the sections: take back or add their own items of a menu bar popup.
int BookRemoveMenuItems(HWND window, int submenu, UINT id, BOOL withSeparator);
int BookInsertMenuItems(HWND window, int submenu, const char* text, const char* delimiters, UINT firstId,
                        int position, int separatorNumber, BOOL trailingSeparator);
int BookNavigatePages(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookBackgroundMenu(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The focused entry's alarm and repeat dialogs of the quick commands 11070 and 11074:
// 2 when done or cancelled, 1 when there was nothing to do, 0 on failure.
int BookEntryAlarmCommand(HWND window, BackRecord entry, SectionInstance* view);
int BookEntryRepeatCommand(HWND window, BackRecord entry, SectionInstance* view);
// Tools column: lays the column out in rect and widens rect's right edge to fit it.
BOOL BookLayoutToolsColumn(HWND window, PumpObject* column, RECT* rect);
// The date tool bar at rect's top-left corner (made once, hidden until its place paints);
// its size goes into rect's right and bottom. The tools panel laid out in rect, whose
// bottom becomes the clipboard tool's.
BOOL BookPlaceDateTracker(HWND window, RECT* rect);
BOOL BookLayoutTools(HWND window, struct AppData* data, PumpObject* panel, RECT* rect);
BOOL BookShowDateTracker(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
int BookOnToolAreaDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// What the window's selection holds: 0 nothing, 1 one entry, 2 several of one table type,
// 3 of mixed types, -1 an error; type gets the common table type for 1 and 2.
int BookGetSelectionRecordType(HWND window, DWORD* type);
// Drags onto the trash and the clipboard tool.
int BookAcceptSelectedEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookBurnEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookBurnTool(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookCopyToClipboardTool(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookToolDragCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Drags onto a page body: tools, entries, and the answers the gestures ask of it.
int BookPageAcceptTool(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookPageToolDropped(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookPageAcceptEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookPageDropEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookToggleObjectState(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookPageMarkAccepted(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookPageForwardDrop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Registers the drop handlers above on a new page body; raises error 1 when refused.
void BookAttachPageDropHandlers(HWND window, PumpObject* body);
// Page corners and focus.
int BookSetFocusObject(HWND window, PumpObject* object, int withKeys);
int BookCoverClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Generic objects: the object answers a hit as its result, handled; a bitmap button's painter.
int BookButtonAnswerHit(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintBitmapElement(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// Makes or moves the binder edges, pages, tab sets, strips and bodies, then builds the pages.
BOOL BookBuildPageParts(HWND window, PumpObject* area, PumpObject* frame, const RECT* rings, int pageMode);
