// The book window's handlers that its tables register: page layout, input, type-ahead,
// edge tabs, page corners, the icon bar, bubble help, the About box and the credits.
#pragma once

#include "pump.h"
#include "rovuvo.h"
#include "tsutil.h"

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
};

// The section instance on show that has the user's attention, or none.
SectionInstance* BookGetCurrentSection(HWND window);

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
int BookShowEntryInSection(PumpMsg* msg, uintptr_t* data);
int BookShowGoTo(PumpMsg* msg, uintptr_t* data);
// The view commands 11000 to 11075; caller word 3 holds the command id.
int BookViewCommand(PumpMsg* msg, uintptr_t* data);
// Lays the page corner out again; nonzero on success.
int BookUpdatePageCornerObject(HWND window, int reserved);
// Builds a side's page again from the window's current sections; nonzero on success.
int BookBuildLeftPage(HWND window, int reserved);
int BookBuildRightPage(HWND window, int reserved);
