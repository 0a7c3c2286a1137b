// The default handler sets a framework window gets when it is attached: one table,
// in chain order, each row under the creation flags that ask for it, all of it
// installed in one registration group so a failure leaves nothing behind.
#include "book_input.h"

#include <vector>

#include "bookfile.h"
#include "tsutil.h"

namespace {

BookInputState g_input;

enum RowKind {
    ROW_MESSAGE,   // a handler on a message chain
    ROW_TRANSIENT, // a handler at the head of a chain until the end number arrives
    ROW_TYPE,      // an object type handler, appended
    ROW_BASE,      // a type based on another
    ROW_ROOT,      // the root object's cursor answer, when the class has no cursor
    ROW_CALL       // a step of its own
};

struct SetupRow {
    DWORD flags; // every bit must be among the creation flags; 0 = always
    RowKind kind;
    UINT number; // message, or the type of ROW_TYPE and ROW_BASE
    int where;
    PumpHandlerProc handler;
    PumpCleanupProc cleanup;
    uintptr_t word; // first caller word; the end number of ROW_TRANSIENT; the base of ROW_BASE
    UINT eventNumber;
    PumpObjectHandlerProc objectHandler;
    int (*call)(HWND window);
};

// A draggable object's creation needs nothing, but the type answers it.
int AnswerCreated(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }

int LoadDragCursorsStep(HWND window) {
    // Only a raised error ends the set-up here.
    BookLoadDragCursors(window);
    g_input.iBeam = LoadCursor(nullptr, IDC_IBEAM);
    return 1;
}

int StartTickStep(HWND window) {
    if (!UtilSetTimer(window, BOOK_TIMER_TICK, BOOK_TICK_MS, nullptr)) {
        UtilRaiseError(5, "UtilSetTimer");
        return 0;
    }
    // From here on the handler's clean-up stops the timer.
    if (PumpAddEventEvent(window, WM_TIMER, PUMP_FRONT, nullptr, BookOnTickTimer, BookKillTickTimer)) return 1;
    KillTimer(window, BOOK_TIMER_TICK);
    return 0;
}

// The rich text installs its handlers when its class starts, so its step of the input set-up
// has nothing to add.
int RichTextStep(HWND) { return 1; }

#define MSG(f, n, where, fn) { f, ROW_MESSAGE, n, where, fn, nullptr, 0, 0, nullptr, nullptr }
#define FORWARD(n, event) { 0, ROW_MESSAGE, n, PUMP_APPEND, BookForwardMouseMessage, nullptr, event, 0, nullptr, nullptr }
#define UNTIL(f, n, fn, end) { f, ROW_TRANSIENT, n, PUMP_FRONT, fn, nullptr, end, 0, nullptr, nullptr }
#define ONE_SHOT(f, n, fn) UNTIL(f, n, fn, n)
#define TYPE(f, type, n, fn) { f, ROW_TYPE, type, PUMP_APPEND, nullptr, nullptr, 0, n, fn, nullptr }
#define BASE(f, type, base) { f, ROW_BASE, type, 0, nullptr, nullptr, base, 0, nullptr, nullptr }
#define CALL(f, fn) { f, ROW_CALL, 0, 0, nullptr, nullptr, 0, 0, nullptr, fn }

const DWORD OBJ = BOOK_INPUT_OBJECTS;
const DWORD DRAG = BOOK_INPUT_DRAG_OBJECTS;
const DWORD SEL = BOOK_INPUT_SELECTION;
const DWORD MENU = BOOK_INPUT_MENU_STATE;

// The order is the order of the chains: one-shots on PUMP_MSG_LBUTTON_DOWN go to the
// head, so a press reaches the recognisers last registered first.
const SetupRow kSetup[] = {
    CALL(0, LoadDragCursorsStep),
    MSG(0, WM_SIZE, PUMP_APPEND, BookOnSize),
    MSG(0, WM_PAINT, PUMP_APPEND, BookOnPaint),
    FORWARD(WM_LBUTTONDOWN, PUMP_MSG_LBUTTON_DOWN),
    FORWARD(WM_MOUSEMOVE, PUMP_MSG_MOUSE_MOVE),
    FORWARD(WM_LBUTTONUP, PUMP_MSG_LBUTTON_UP),
    FORWARD(WM_RBUTTONDOWN, PUMP_MSG_RBUTTON_DOWN),
    FORWARD(WM_RBUTTONUP, PUMP_MSG_RBUTTON_UP),
    UNTIL(0, PUMP_MSG_MOUSE_MOVE, BookMouseHover, PUMP_MSG_LBUTTON_DOWN),
    ONE_SHOT(0, PUMP_MSG_LBUTTON_DOWN, BookPressCapture),
    { 0, ROW_ROOT, PUMP_MSG_QUERY_CURSOR, 0, nullptr, nullptr, 0, 0, BookAnswerObjectCursor, nullptr },

    ONE_SHOT(OBJ, PUMP_MSG_LBUTTON_DOWN, BookButtonPressRecogniser),
    TYPE(OBJ, BOOK_CLASS_BUTTON, PUMP_MSG_BUTTON_QUERY, BookButtonAnswerHit),
    TYPE(OBJ, BOOK_CLASS_BUTTON, PUMP_MSG_OBJECT_DESTROYED, BookButtonDestroyed),
    TYPE(OBJ, BOOK_CLASS_BUTTON, PUMP_MSG_OBJECT_CREATED, BookButtonCreated),
    TYPE(OBJ, BOOK_CLASS_BUTTON, WM_LBUTTONDBLCLK, BookButtonDoubleClick),
    TYPE(OBJ | BOOK_INPUT_POINTER_ANSWER, BOOK_CLASS_BUTTON, PUMP_MSG_QUERY_CURSOR, BookButtonDefaultCursor),
    BASE(OBJ, BOOK_CLASS_ANIMATED, BOOK_CLASS_BUTTON),
    TYPE(OBJ, BOOK_CLASS_ANIMATED, PUMP_MSG_OBJECT_DESTROYED, BookAnimDestroyed),
    BASE(OBJ, BOOK_CLASS_ANIMATED_LONG, BOOK_CLASS_ANIMATED),
    BASE(OBJ, BOOK_CLASS_TWO_STATE, BOOK_CLASS_BUTTON),
    BASE(OBJ, BOOK_CLASS_RADIO, BOOK_CLASS_BUTTON),
    TYPE(OBJ, BOOK_CLASS_RADIO, PUMP_MSG_BUTTON_CLICK, BookRadioSelect),
    CALL(OBJ, StartTickStep),
    BASE(OBJ, BOOK_CLASS_MOVABLE, BOOK_CLASS_BUTTON),
    ONE_SHOT(OBJ, PUMP_MSG_LBUTTON_DOWN, BookMovablePressRecogniser),
    TYPE(OBJ, BOOK_CLASS_MOVABLE, PUMP_MSG_MOVABLE_QUERY, BookAnswerObject),
    BASE(OBJ, BOOK_CLASS_TEXT_BUTTON, BOOK_CLASS_BUTTON),
    TYPE(OBJ, BOOK_CLASS_TEXT_BUTTON, PUMP_MSG_OBJECT_DESTROYED, BookTextButtonDestroyed),

    ONE_SHOT(DRAG, PUMP_MSG_LBUTTON_DOWN, BookDragObjectRecogniser),
    TYPE(DRAG, BOOK_CLASS_DRAGGABLE, PUMP_MSG_OBJECT_CREATED, AnswerCreated),
    TYPE(DRAG, BOOK_CLASS_DRAGGABLE, PUMP_MSG_OBJECT_DESTROYED, BookButtonDestroyed),
    TYPE(DRAG, BOOK_CLASS_DRAGGABLE, PUMP_MSG_DRAGGABLE_QUERY, BookAnswerEnabledObject),
    BASE(DRAG, BOOK_CLASS_DRAG_BUTTON, BOOK_CLASS_BUTTON),
    TYPE(DRAG, BOOK_CLASS_DRAG_BUTTON, PUMP_MSG_DRAGGABLE_QUERY, BookAnswerEnabledObject),

    TYPE(SEL, 0, PUMP_MSG_DRAG_BEGIN, BookMultiDragCursor),
    ONE_SHOT(SEL, PUMP_MSG_LBUTTON_DOWN, BookEntryPressRecogniser),
    ONE_SHOT(SEL, PUMP_MSG_LBUTTON_DOWN, BookSelectClickPress),
    MSG(SEL, WM_KEYDOWN, PUMP_APPEND, BookKeyNavigate),

    MSG(MENU, PUMP_MSG_COMMAND_ADDED, PUMP_APPEND, BookMenuEnableCommand),
    MSG(MENU, PUMP_MSG_COMMAND_REMOVED, PUMP_APPEND, BookMenuGrayCommand),
    MSG(MENU, PUMP_MSG_SYNC_COMMAND, PUMP_APPEND, BookMenuSyncCommand),

    CALL(BOOK_INPUT_SIZE_CURSORS, BookLoadSizeCursors),
    CALL(BOOK_INPUT_RICH_TEXT, RichTextStep),
};

// What the registration group does not take back: type handlers, type bases and
// the root's answer, undone in reverse when a later row fails.
struct Undo {
    RowKind kind;
    UINT type;
    PumpObjectEvent* node;
};

PumpObject* RootOf(HWND window) {
    PumpWindowLink* link = PumpFindWindow(window);
    return link ? link->record->root : nullptr;
}

int InstallRow(HWND window, const SetupRow& row, std::vector<Undo>& undo) {
    switch (row.kind) {
    case ROW_MESSAGE: {
        uintptr_t data[PUMP_CALLER_WORDS] = { row.word, 0, 0, 0, 0 };
        return PumpAddEventEvent(window, row.number, row.where, data, row.handler, row.cleanup) != nullptr;
    }
    case ROW_TRANSIENT:
        return PumpAddTransientEventEvent(window, row.number, row.where, nullptr, row.handler, row.cleanup,
                                          (UINT)row.word);
    case ROW_TYPE: {
        PumpObjectEvent* node = PumpAddObjectTypeEvent(window, row.number, row.where, row.eventNumber, row.objectHandler);
        if (node) undo.push_back({ ROW_TYPE, row.number, node });
        return node != nullptr;
    }
    case ROW_BASE:
        if (!PumpSetObjectTypeBase(window, (UINT)row.word, row.number)) return 0;
        undo.push_back({ ROW_BASE, row.number, nullptr });
        return 1;
    case ROW_ROOT: {
        if (GetClassLongPtrA(window, GCLP_HCURSOR)) return 1;
        PumpObject* root = RootOf(window);
        if (!root) {
            UtilRaiseError(1, "The window has no root object.");
            return 0;
        }
        PumpObjectEvent* node =
            PumpAddObjectEvent(window, root, PUMP_CHAIN_BEFORE, PUMP_APPEND, row.number, row.objectHandler);
        if (node) undo.push_back({ ROW_ROOT, 0, node });
        return node != nullptr;
    }
    case ROW_CALL: return row.call(window);
    }
    return 0;
}

void UndoRows(HWND window, const std::vector<Undo>& undo) {
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        try {
            switch (it->kind) {
            case ROW_TYPE: PumpRemoveObjectTypeEvent(window, it->type, it->node); break;
            case ROW_BASE: PumpSetObjectTypeBase(window, 0, it->type); break;
            case ROW_ROOT: PumpRemoveObjectEvent(window, RootOf(window), PUMP_CHAIN_BEFORE, it->node); break;
            default: break;
            }
        } catch (CTesException*) {
        }
    }
}

HCURSOR LoadResourceCursor(int kind) {
    HCURSOR cursor = PrefsLoadCursor(UtilGetResourceModule(), kind);
    if (!cursor) UtilRaiseError(5, "PrefsLoadCursor");
    return cursor;
}

}  // namespace

BookInputState* BookGetInputState() { return &g_input; }

int BookLoadDragCursors(HWND) {
    g_input.noDrop = LoadResourceCursor(10);
    return g_input.noDrop != nullptr;
}

int BookLoadSizeCursors(HWND) {
    if (!(g_input.sizeNWSE = LoadCursor(nullptr, IDC_SIZENWSE))) return UtilRaiseError(5, "LoadCursor"), 0;
    if (!(g_input.sizeNESW = LoadCursor(nullptr, IDC_SIZENESW))) return UtilRaiseError(5, "LoadCursor"), 0;
    if (!(g_input.sizeWE = LoadResourceCursor(31))) return 0;
    if (!(g_input.sizeNS = LoadCursor(nullptr, IDC_SIZENS))) return UtilRaiseError(5, "LoadCursor"), 0;
    g_input.pointer = LoadResourceCursor(GetSystemMetrics(SM_SWAPBUTTON) ? 21 : 22);
    return g_input.pointer != nullptr;
}

int BookInstallInputHandlers(HWND window, DWORD flags) {
    if (!PumpBeginEventGroup(window)) return 0;
    int ok = 1;
    CTesException* caught = nullptr;
    std::vector<Undo> undo;
    try {
        for (const SetupRow& row : kSetup) {
            if ((row.flags & flags) != row.flags) continue;
            if (!InstallRow(window, row, undo)) {
                ok = 0;
                break;
            }
        }
    } catch (CTesException* e) {
        caught = e;
        ok = 0;
    }
    // A failed set-up's error must outlive the roll-back.
    if (!ok) UndoRows(window, undo);
    try {
        PumpEndEventGroup(window, ok);
    } catch (CTesException*) {
        if (caught) throw caught;
        throw;
    }
    if (caught && UtilIsErrorPending()) throw caught;
    return ok;
}
