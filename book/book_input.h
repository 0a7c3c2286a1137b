// Input of a framework window: the default handler sets installed at attachment
// (mouse events, capture, cursors, size, paint, tick, menu state), the generic
// object classes 4097 to 4105 with their button gestures and painters, and the
// small answer handlers any object type may register.
#pragma once

#include <windows.h>

#include "book_handlers.h"

// ---- Set-up ----

// Creation-flag groups of BookInstallInputHandlers.
enum : DWORD {
    BOOK_INPUT_POINTER_ANSWER = 0x1, // with BOOK_INPUT_OBJECTS: class 4097 answers the default pointer
    BOOK_INPUT_OBJECTS = 0x10,       // generic classes, button and movable recognisers, the tick
    BOOK_INPUT_SELECTION = 0x20,     // entry gestures, click selection, keyboard navigation
    BOOK_INPUT_DRAG_OBJECTS = 0x40,  // classes 4100 and 4102 and their recogniser
    BOOK_INPUT_MENU_STATE = 0x100,   // menu items follow their commands' handlers
    BOOK_INPUT_SIZE_CURSORS = 0x1000,
    BOOK_INPUT_RICH_TEXT = 0x2000
};

// Installs the groups the flags ask for, all or nothing: 1, or 0 with the error pending.
int BookInstallInputHandlers(HWND window, DWORD flags);
int BookLoadDragCursors(HWND window);
int BookLoadSizeCursors(HWND window);

// The process-wide input state: cursors loaded by the set-up (never freed) and
// the client point of the last left-button press.
struct BookInputState {
    HCURSOR iBeam;
    HCURSOR noDrop;
    HCURSOR sizeNWSE;
    HCURSOR sizeNESW;
    HCURSOR sizeWE;
    HCURSOR sizeNS;
    HCURSOR pointer;
    POINT pressPoint;
};
BookInputState* BookGetInputState();

// Edge zones of a resizable object, as the attribute flags name the edges that may be dragged.
enum : DWORD { BOOK_ZONE_TOP = 0x100, BOOK_ZONE_BOTTOM = 0x200, BOOK_ZONE_RIGHT = 0x400, BOOK_ZONE_LEFT = 0x800 };
// The zones of the rectangle the point lies in (none within the rectangle's inner part, or for
// a rectangle narrower or lower than 3 pixels); 1.
int BookEdgeZones(const RECT* rect, DWORD* zones, int x, int y);
// The sizing cursor of the zones; the default pointer for none.
HCURSOR BookZoneCursor(DWORD zones);
// Answer handler: the sizing cursor of the resizable edge under the point, handled; else continue.
int BookAnswerHitTest(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// ---- Mouse gestures on page objects ----

// What resize events carry (lParam of PUMP_MSG_RESIZE_TRACK and PUMP_MSG_RESIZE_END).
struct BookResizeRecord {
    DWORD zones;
    PumpObject* object;
    struct PumpObjectAttributes* attr;
    PumpObject* target; // the object's parent at first, then what the track event answers
    POINT current;
    HDC dc;             // of the window, for the gesture's life
    RECT rect;          // the rectangle under change
};
// One resize gesture (local memory, freed when it ends).
struct BookResizeState {
    POINT press;
    POINT offset; // from the pointer to the dragged vertical and horizontal edges
    BookResizeRecord record;
};
// One band gesture (local memory, freed when it ends); lParam of the band events.
struct BookBandState {
    PumpObject* object;
    struct PumpObjectAttributes* attr;
    POINT start;
    PumpObject* target;
    struct PumpObjectAttributes* targetAttr;
    POINT current;
    HDC dc;
    RECT band; // normalised between the start point and the pointer
};
// The five caller words every drag handler gets.
enum { BOOK_DRAG_SPARE = 0, BOOK_DRAG_CURSOR = 1, BOOK_DRAG_ATTR = 2, BOOK_DRAG_OFFSET = 3, BOOK_DRAG_OBJECT = 4 };
// Event offsets of entry drags and of draggable objects.
enum { BOOK_DRAG_ENTRIES = 0, BOOK_DRAG_OBJECTS = 4 };
// A drag starts once the pointer is further than this from the press point.
enum { BOOK_DRAG_SLOP = 2 };

// Recognisers and their ends (one-shots on PUMP_MSG_LBUTTON_DOWN and _UP).
int BookEntryGestureEnd(PumpMsg* msg, uintptr_t* data);
int BookMovableGestureEnd(PumpMsg* msg, uintptr_t* data);
int BookDragObjectGestureEnd(PumpMsg* msg, uintptr_t* data);
// Trackers.
int BookResizeTrack(PumpMsg* msg, uintptr_t* data);
int BookResizeEnd(PumpMsg* msg, uintptr_t* data);
int BookBandTrack(PumpMsg* msg, uintptr_t* data);
int BookBandEnd(PumpMsg* msg, uintptr_t* data);
int BookDragThreshold(PumpMsg* msg, uintptr_t* data);
int BookDragMove(PumpMsg* msg, uintptr_t* data);
int BookDragKeyChange(PumpMsg* msg, uintptr_t* data);
int BookDropEnter(PumpMsg* msg, uintptr_t* data);
int BookDropLeave(PumpMsg* msg, uintptr_t* data);
int BookDrop(PumpMsg* msg, uintptr_t* data);
int BookMoveThreshold(PumpMsg* msg, uintptr_t* data);
int BookMoveOutline(PumpMsg* msg, uintptr_t* data);
int BookMovePlace(PumpMsg* msg, uintptr_t* data);
// The process-wide gesture state.
PumpObject* BookGetResizedObject();
PumpObject* BookGetPressedEntry();
PumpObject* BookGetDropTarget();

// Where a moved object lands: its size at (last - offset), kept inside the client
// rectangle with the size unchanged (right and bottom first, then left and top).
RECT BookPlaceMovedRect(const RECT& object, POINT last, POINT offset, const RECT& client);
// Whether the pointer moved further than the slop from the press point.
bool BookBeyondDragSlop(POINT press, POINT pointer);

// ---- Focus, click selection and keyboard navigation ----

// Moves the focus to the object (none: clears the selection and the focus), extending
// the selection to it (Shift) or adding its entry (Ctrl); a keyed object only takes the
// focus. Nonzero on success, 0 with the error pending.
int BookFocusAndSelect(HWND window, PumpObject* object, int extend, int add);
int BookSelectClickRelease(PumpMsg* msg, uintptr_t* data);
// The direction code PUMP_MSG_NAVIGATE carries for a key (-1 for a key that does not
// navigate), and whether Shift extends the selection with it.
int BookNavigateCode(UINT key, bool shift, bool ctrl, bool* extend);

// Timer ids of the window's tick and of a held auto-repeat button.
enum { BOOK_TIMER_TICK = 301, BOOK_TIMER_REPEAT = 300 };
enum { BOOK_TICK_MS = 110, BOOK_REPEAT_FIRST_MS = 245, BOOK_REPEAT_NEXT_MS = 55 };

// ---- Window-message handlers ----

int BookMouseHover(PumpMsg* msg, uintptr_t* data);
int BookPressCapture(PumpMsg* msg, uintptr_t* data);
int BookReleaseCapture(PumpMsg* msg, uintptr_t* data);
int BookOnSize(PumpMsg* msg, uintptr_t* data);
int BookOnPaint(PumpMsg* msg, uintptr_t* data);
int BookOnTickTimer(PumpMsg* msg, uintptr_t* data);
int BookKillTickTimer(HWND window, uintptr_t* data);
int BookMenuEnableCommand(PumpMsg* msg, uintptr_t* data);
int BookMenuGrayCommand(PumpMsg* msg, uintptr_t* data);
int BookMenuSyncCommand(PumpMsg* msg, uintptr_t* data);
// Both only answer handled: registered to swallow an event.
int BookEventHandled(PumpMsg* msg, uintptr_t* data);
int BookEventSwallow(PumpMsg* msg, uintptr_t* data);

// ---- Generic object classes ----

enum : UINT {
    BOOK_CLASS_BUTTON = 4097,
    BOOK_CLASS_TWO_STATE = 4098,
    BOOK_CLASS_RADIO = 4099,
    BOOK_CLASS_DRAGGABLE = 4100,
    BOOK_CLASS_ANIMATED = 4101,
    BOOK_CLASS_DRAG_BUTTON = 4102,
    BOOK_CLASS_MOVABLE = 4103,
    BOOK_CLASS_ANIMATED_LONG = 4104,
    BOOK_CLASS_TEXT_BUTTON = 4105
};

// Attribute flags of objects of the generic classes.
enum : DWORD {
    BOOK_OBJ_PRESSED = 0x100,
    BOOK_OBJ_CHECKED = 0x200,
    BOOK_OBJ_DISABLED = 0x400,
    BOOK_OBJ_AUTO_REPEAT = 0x800,
    BOOK_OBJ_SHARED = 0x1000,
    BOOK_OBJ_COMMAND = 0x2000,
    BOOK_OBJ_LONG_ACTIVITY = 0x4000
};

// Animated buttons hold this in their third kind data word (local memory).
struct BookAnimState {
    PumpHandler* tick; // the registration on PUMP_MSG_TICK
    DWORD lastFlags;   // attribute flags at the previous tick
    DWORD elapsed;     // milliseconds checked, 110 per tick
    DWORD count;       // counted ticks, 0 to 11
};

// Command-bound objects hold this in their kind word (local memory).
struct BookCommandBinding {
    PumpHandler* command; // radio buttons only
    PumpHandler* added;   // on PUMP_MSG_COMMAND_ADDED
    PumpHandler* removed; // on PUMP_MSG_COMMAND_REMOVED
};

// Class handlers.
int BookButtonAnswerHit(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookButtonCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookButtonDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookAnimDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookTextButtonDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookButtonDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookButtonDefaultCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookRadioSelect(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookAnimTick(PumpMsg* msg, uintptr_t* data);

// Answer handlers any object type may register.
int BookAnswerObjectCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookAnswerIBeamCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookAnswerNoObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookAnswerNoObjectHandled(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookAnswerEnabledObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// An object inside an entry that keeps an event from the entry: ClearFlags takes back the
// answer an outer object gave and goes on (the press query of a button in a row);
// SetFlags answers with the object and stops (a double click the object keeps).
int BookObjectClearFlags(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookObjectSetFlags(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// The button press gesture: recogniser and stage handlers.
int BookButtonPressRecogniser(PumpMsg* msg, uintptr_t* data);
int BookButtonGestureEnd(PumpMsg* msg, uintptr_t* data);
int BookButtonPress(PumpMsg* msg, uintptr_t* data);
int BookButtonLeave(PumpMsg* msg, uintptr_t* data);
int BookButtonTrack(PumpMsg* msg, uintptr_t* data);
int BookButtonClick(PumpMsg* msg, uintptr_t* data);
int BookButtonRepeatStart(PumpMsg* msg, uintptr_t* data);
int BookButtonRepeatTick(PumpMsg* msg, uintptr_t* data);
int BookButtonRepeatRelease(PumpMsg* msg, uintptr_t* data);

// ---- Painters ----

BOOL BookPaintBitmapElement(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintTintedBox(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
INT_PTR BookPaintFocusFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr,
                            DWORD changed);
int BookInnerRect(PumpObject* object, RECT* out);
// Checks the item as a radio item when flags has 8, else clears its radio check.
void BookCheckMenuRadioItem(HMENU menu, UINT id, DWORD flags);

// The cell of a bitmap object's image strip: column 0 normal, 1 pressed, 2
// disabled; row 1 for a checked two-state or radio button.
struct BookBitmapCell {
    int column;
    int row;
    int rows;
};
BookBitmapCell BookBitmapCellOf(UINT type, DWORD flags);
// The tinted box's light and dark shades of a colour (palette-relative results).
COLORREF BookTintLight(COLORREF colour);
COLORREF BookTintDark(COLORREF colour);
