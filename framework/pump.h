// The window framework: framework windows and their procedure, handler chains,
// registration groups and transient registrations, the object tree with its
// object and type events, painting and invalidation, and named properties.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump_msgs.h"

// ---- Records ----

struct PumpMsg;
struct PumpHandler;
struct PumpObject;
struct PumpObjectAttributes;
struct PumpGroupLogEntry;
struct PumpProperty;
struct PumpSelectionPart;

// Five pointer-sized words copied from the registering caller, handed to the
// handler and to its clean-up.
enum { PUMP_CALLER_WORDS = 5 };

typedef int (*PumpHandlerProc)(PumpMsg* msg, uintptr_t* data);
typedef int (*PumpCleanupProc)(HWND window, uintptr_t* data);
typedef int (*PumpObjectHandlerProc)(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Paint callback: nonzero on success.
typedef BOOL (*PumpPaintProc)(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// Second callback: a shaped object's region (object coordinates), else paints
// over the object after its children; nonzero on success. changed is 0 in a
// paint pass, or the one attribute flag an immediate state paint redraws.
typedef INT_PTR (*PumpPaint2Proc)(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr,
                                  DWORD changed);

// What every handler receives. (x, y) = (-1, -1) addresses every object.
struct PumpMsg {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    POINT pt;             // client coordinates
    LRESULT result;       // the window procedure's answer, or a query's answer
    BOOL callPrevious;    // ask for the previous window procedure
    PumpHandler* current; // node of the handler being called
    int errorContext;     // copied from the window
};

// Handler results.
enum {
    PUMP_FAIL = 0,     // stop and report failure
    PUMP_CONTINUE = 1, // go on
    PUMP_HANDLED = 2,  // stop, handled
    PUMP_SKIP_CHILDREN = 3 // object and type chains: stop this chain, skip the children
};

// where of the add operations.
enum { PUMP_FRONT = 0, PUMP_APPEND = 1 };

// Handler flag: removed while in call.
enum { PUMP_HANDLER_REMOVED = 0x1 };

struct PumpHandler {
    PumpHandler* prev;
    PumpHandler* next;
    PumpGroupLogEntry* logEntry;
    WORD flags;
    UINT inCall;
    uintptr_t data[PUMP_CALLER_WORDS];
    PumpHandlerProc handler;
    PumpCleanupProc cleanup;
};

struct PumpMsgEntry {
    PumpMsgEntry* prev;
    PumpMsgEntry* next;
    UINT message;
    UINT objectCount; // object and type handlers registered for this number
    PumpHandler* chain;
};

struct PumpCmdEntry {
    PumpCmdEntry* prev;
    PumpCmdEntry* next;
    UINT id; // low 16 bits of the registered number
    PumpHandler* chain;
};

// Kinds of a group log entry.
enum { PUMP_LOG_MESSAGE = 0, PUMP_LOG_COMMAND = 1, PUMP_LOG_CONTROL = 2 };

struct PumpGroupLogEntry {
    PumpGroupLogEntry* prev;
    PumpGroupLogEntry* next;
    UINT depth;
    int kind;
    PumpHandler* node;
    UINT number;
};

struct PumpObjectEvent {
    PumpObjectEvent* prev;
    PumpObjectEvent* next;
    DWORD flags; // bit 0: removed while in call
    UINT inCall;
    UINT message;
    PumpObjectHandlerProc handler;
};

struct PumpTypeEntry {
    PumpTypeEntry* prev;
    PumpTypeEntry* next;
    UINT type;
    PumpObjectEvent* chain;
    UINT baseType; // 0 = none
};

struct PumpProperty {
    PumpProperty* prev;
    PumpProperty* next;
    uintptr_t keyPointer;
    char* name;
    UINT useCount;
};

// Attribute flags the framework knows.
enum : DWORD {
    PUMP_ATTR_HIDDEN = 0x00010000,
    PUMP_ATTR_SELECTED = 0x00080000,
    PUMP_ATTR_FOCUSED = 0x00100000,
    PUMP_ATTR_SELECTABLE = 0x00200000,
    PUMP_ATTR_FOCUSABLE = 0x00400000,
    PUMP_ATTR_ROOT = 0x01000000,
    PUMP_ATTR_TRANSPARENT = 0x02000000,
    PUMP_ATTR_SHAPED = 0x04000000,
    PUMP_ATTR_PAINTED_OVER = 0x08000000,
    PUMP_ATTR_IGNORES_POINTER = 0x10000000,
    PUMP_ATTR_CLIPPED = 0x20000000,
    PUMP_ATTR_REGION_KEPT = 0x40000000,
    PUMP_ATTR_KEY_FOCUS = 0x80000000
};

// Object state flags.
enum : WORD {
    PUMP_OBJ_REMOVED = 0x1,     // removed while in call
    PUMP_OBJ_NEW = 0x2,         // not yet painted
    PUMP_OBJ_INVALIDATED = 0x4  // already scheduled for repainting
};

// The template a caller fills and the block every object carries.
struct PumpObjectAttributes {
    UINT type;
    UINT id;
    uintptr_t entry;
    DWORD flags;
    RECT rect;
    uintptr_t kindData[3];
    uintptr_t cursor;
    uintptr_t kindWord;
    uintptr_t keyData;
    uintptr_t selectionValue;
    PumpProperty* key;
    uintptr_t kindWords[2];
};

struct PumpObject {
    PumpObject* prev;
    PumpObject* next;
    PumpObject* parent;
    PumpObject* firstChild;
    PumpObject* lastChild;
    struct PumpObjectAttributes* attributes; // points at block below
    PumpPaintProc paint;
    PumpPaint2Proc paint2;
    PumpObjectEvent* before;
    PumpObjectEvent* after;
    WORD state;
    UINT inCall;
    struct PumpObjectAttributes block;
};

// The selection set's records; its operations come with the selection set.
struct SelectionItem {
    SelectionItem* prev;
    SelectionItem* next;
    PumpObject* object;
};

struct SelectionNode {
    SelectionNode* prev;
    SelectionNode* next;
    SelectionItem* firstItem;
    uintptr_t entry;
    uintptr_t selectionValue;
    BOOL marked;
    BOOL removalPending;
};

struct PumpSelectionPart {
    PumpSelectionPart* prev;
    PumpSelectionPart* next;
    SelectionNode* firstNode;
    SelectionNode* walkPosition;
    BOOL marking;
    SelectionNode* markNode;
};

enum { PUMP_TABLE_BUCKETS = 256 };

// Creation flag that asks for a main selection part.
enum { PUMP_CREATE_SELECTION = 0x20 };

struct PumpPaintBuffer;

struct PumpWindow {
    HINSTANCE instance;
    HWND window;
    DWORD creationFlags;
    HGLOBAL memory;
    WNDPROC previousProc;
    PumpMsgEntry* messages[PUMP_TABLE_BUCKETS];
    PumpObject* root;
    PumpSelectionPart* selectionParts;
    PumpSelectionPart* mainSelection;
    PumpTypeEntry* types[PUMP_TABLE_BUCKETS];
    PumpCmdEntry* commands[PUMP_TABLE_BUCKETS];
    PumpCmdEntry* controls[PUMP_TABLE_BUCKETS];
    UINT groupDepth;
    PumpGroupLogEntry* groupLog;
    PumpObject* focused;
    uintptr_t focusEntry;
    PumpProperty* focusKey;
    uintptr_t selectedEntry;
    PumpProperty* properties[PUMP_TABLE_BUCKETS];
    int errorContext;
    int paintModeWord;
    HDC sharedDC;
    UINT sharedDCCount;
    RECT forcedUpdate;
    int rootPaintsAll;  // the tree paints every pixel of the root's rectangle
    PumpPaintBuffer* paintBuffer;  // kept between buffered paints
};

struct PumpWindowLink {
    PumpWindowLink* prev;
    PumpWindowLink* next;
    HWND window;
    PumpWindow* record;
};

// ---- Generic lists: nodes start with previous and next; the list is a head pointer ----

// Inserts after `after`, or at the tail when after is none. 1, or 0 after error 69.
int PumpListInsertAfter(void* headPtr, void* node, void* after);
// Inserts before `before`, or at the head when before is none. 1, or 0 after error 69.
int PumpListInsertBefore(void* headPtr, void* node, void* before);
// Unlinks and clears the node's links. 1, or 0 after error 69.
int PumpListUnlink(void* headPtr, void* node);

// ---- Framework windows ----

int PumpCreateWindow(HWND window, DWORD flags);
int PumpSubclassWindow(HWND window);
int PumpRestoreWindowProc(HWND window);
int PumpDestroyWindow(HWND window);
LRESULT CALLBACK PumpSubclassWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int PumpRaiseEventEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const POINT* pt, PumpMsg* msg);
PumpWindowLink* PumpFindWindow(HWND window);
PumpSelectionPart* PumpAddSelectionPart(HWND window);
int PumpRemoveSelectionGroup(HWND window, PumpSelectionPart* part);

// The default handler sets of a new window are installed by the book input
// set-up; until it registers here, windows get none. 1 = installed.
typedef int (*PumpInstallHandlersProc)(HWND window, DWORD flags);
PumpInstallHandlersProc PumpSetInstallHandlersHook(PumpInstallHandlersProc hook);

// ---- Handler chains ----

PumpHandler* PumpAddEventEvent(HWND window, UINT message, int where, const uintptr_t* data, PumpHandlerProc handler,
                               PumpCleanupProc cleanup);
int PumpRemoveEventEvent(HWND window, UINT message, PumpHandler* node);
PumpHandler* PumpAddCommandEvent(HWND window, UINT id, int where, const uintptr_t* data, PumpHandlerProc handler,
                                 PumpCleanupProc cleanup);
int PumpRemoveCommandEvent(HWND window, UINT id, PumpHandler* node);
PumpHandler* PumpAddControlNotifyEvent(HWND window, UINT id, int where, const uintptr_t* data,
                                       PumpHandlerProc handler, PumpCleanupProc cleanup);
int PumpRemoveControlNotifyEvent(HWND window, UINT id, PumpHandler* node);
int PumpIsCommandRegistered(HWND window, UINT id);

// ---- Registration groups and transient registrations ----

int PumpBeginEventGroup(HWND window);
int PumpEndEventGroup(HWND window, int success);
int PumpAddTransientEventEvent(HWND window, UINT message, int where, const uintptr_t* data, PumpHandlerProc handler,
                               PumpCleanupProc cleanup, UINT endMessage);
int PumpAddTransientCommandEvent(HWND window, UINT id, int where, const uintptr_t* data, PumpHandlerProc handler,
                                 PumpCleanupProc cleanup, UINT endMessage);
int PumpAddTransientCommandEventEx(HWND window, UINT id, int where, const uintptr_t* data, PumpHandlerProc handler,
                                   PumpCleanupProc cleanup, UINT endId);
int PumpAddEventTransientControlNotifyEvent(HWND window, UINT id, int where, const uintptr_t* data,
                                            PumpHandlerProc handler, PumpCleanupProc cleanup, UINT endMessage);

// ---- Object tree ----

// Relations of PumpGetObject.
enum {
    PUMP_REL_FIRST_CHILD = 0,
    PUMP_REL_NEXT = 1,
    PUMP_REL_PREVIOUS = 2,
    PUMP_REL_PREVIOUS_ALT = 3,
    PUMP_REL_NEXT_ALT = 4,
    PUMP_REL_LAST_CHILD = 5
};

typedef int (*PumpWalkProc)(HWND window, PumpObject* object, void* user);
typedef int (*PumpTypeWalkProc)(UINT type, HWND window, PumpObject* object, void* user);

PumpObject* PumpAppendChildObject(HWND window, PumpObject* parent, struct PumpObjectAttributes* tpl,
                                  PumpPaintProc paint, PumpPaint2Proc paint2);
// The object's attribute block. The type shares this name: write `struct PumpObjectAttributes`.
struct PumpObjectAttributes* PumpObjectAttributes(PumpObject* object);
int PumpRemoveObject(HWND window, PumpObject* object);
int PumpRemoveObjectChildren(HWND window, PumpObject* object);
int PumpRemoveObjectsOfType(HWND window, PumpObject* object, UINT type);
int PumpMoveObject(HWND window, PumpObject* object, int dx, int dy, int invalidate);
int PumpBringObjectToFront(HWND window, PumpObject* object);
int PumpMoveObjectToEnd(HWND window, PumpObject* object);
int PumpSendObjectToBack(HWND window, PumpObject* object);
PumpObject* PumpGetObject(HWND window, PumpObject* object, int relation);
PumpObject* PumpGetObjectParent(HWND window, PumpObject* object);
int PumpGetLargestBoundingRect(HWND window, PumpObject* object, RECT* out);
PumpObject* PumpGetObjectFromID(HWND window, UINT id);
PumpObject* PumpGetChildObjectFromID(HWND window, PumpObject* object, UINT id);
int PumpGetObjectRectByID(HWND window, UINT id, RECT* out);
PumpObject* PumpFindObjectByKey(HWND window, PumpProperty* key);
PumpObject* PumpFindObjectByEntry(HWND window, uintptr_t entry, DWORD required, DWORD excluded);
PumpObject* PumpFindObjectAt(HWND window, PumpObject* object, int x, int y, int vertical, DWORD required);
int PumpWalkObjectChildren(HWND window, PumpObject* object, PumpWalkProc callback, void* user);
int PumpWalkObjectChildrenBackward(HWND window, PumpObject* object, PumpWalkProc callback, void* user);
int PumpWalkObjectsOfType(HWND window, PumpObject* object, UINT type, PumpTypeWalkProc callback, void* user);
int PumpIsObjectVisible(PumpObject* object);
int PumpIsObjectRemoved(PumpObject* object);
int PumpSetObjectPaint(HWND window, PumpObject* object, PumpPaintProc paint);

// ---- Object types and object events ----

enum { PUMP_CHAIN_BEFORE = 0, PUMP_CHAIN_AFTER = 1 };

PumpObjectEvent* PumpAddObjectEvent(HWND window, PumpObject* object, int chain, int where, UINT message,
                                    PumpObjectHandlerProc handler);
int PumpRemoveObjectEvent(HWND window, PumpObject* object, int chain, PumpObjectEvent* node);
PumpObjectEvent* PumpAddObjectTypeEvent(HWND window, UINT type, int where, UINT message,
                                        PumpObjectHandlerProc handler);
int PumpRemoveObjectTypeEvent(HWND window, UINT type, PumpObjectEvent* node);
int PumpSetObjectTypeBase(HWND window, UINT baseType, UINT type);
UINT PumpGetTypeRoot(HWND window, UINT type);
int PumpObjectHitDispatch(HWND window, PumpObject* first, PumpMsg* msg, int children);
int PumpSendObjectEvent(HWND window, PumpObject* object, PumpMsg* msg, int children);
int PumpRaiseTypeEvent(HWND window, PumpObject* object, UINT type, PumpMsg* msg);
int PumpEventCountedRaise(HWND window, UINT message, WPARAM wParam, LPARAM lParam, PumpObject* object,
                          PumpMsg* msg);

// ---- Painting and invalidation ----

int PumpPaintWindow(HWND window, HDC dc, HRGN covered, HRGN update);
int PumpPaintObjectDC(HWND window, HDC dc, PumpObject* object);
int PumpPaintObjectTree(HWND window, PumpObject* object);
int PumpInvalidateObject(HWND window, PumpObject* object);
int PumpMarkObjectDirty(HWND window, PumpObject* object);
int PumpMarkObjectClean(HWND window, PumpObject* object);
int PumpClearDirtyMarks(HWND window, PumpObject* first);
HDC PumpGetSharedDC(HWND window);
int PumpReleaseSharedDC(HWND window);
// Whether dc is the window's shared DC as it stands (held by someone, or lent by a paint).
BOOL PumpIsSharedDC(HWND window, HDC dc);
// Lets the shared DC go whatever its count, for a paint that lends its own.
void PumpDropSharedDC(HWND window);
int PumpGetUpdateRect(HWND window, RECT* out);
int PumpSetPaintMode(HWND window, int value);
int PumpInvalidateObjectFlag(HWND window, PumpObject* object, DWORD changed);

// The process-wide paint mode: 0 plain walk; 3 and 4 double buffering; 2
// enables shaped objects; every other value the region walk.
int PumpGetCurrentPaintMode();
void PumpSetCurrentPaintMode(int mode);

// The book window hides and shows its date tool bar around the double-buffer
// copy; until the book window registers its hooks, nothing happens there.
typedef void (*PumpBufferCopyProc)(HWND window);
void PumpSetDoubleBufferHooks(PumpBufferCopyProc before, PumpBufferCopyProc after);
// Says that the tree paints every pixel of the root's rectangle (the root fills it whole, and
// every opaque object over it paints all of its own region), so a buffered paint inside it
// need not start from what the screen shows.
int PumpSetRootPaintsAll(HWND window, int on);

// ---- Named properties ----

PumpProperty* PumpAddProperty(HWND window, uintptr_t keyPointer, const char* name);
int PumpReleaseProperty(HWND window, PumpProperty* entry);
int PumpPropertyAddUse(HWND window, PumpProperty* entry);
int PumpPropertyGet(HWND window, PumpProperty* entry, uintptr_t* keyPointer, const char** name);

// ---- Answer handlers ----

// The bubble query that travels with PUMP_MSG_BUBBLE_QUERY (lParam), zeroed by the raiser.
struct BubbleQuery {
    BOOL hasText;
    HMODULE module;
    UINT stringId;
    UINT capacity; // bytes of text to be given on PUMP_MSG_BUBBLE_TEXT
};

// Object handler of PUMP_MSG_BUBBLE_QUERY: the bubble text of the framework's known object ids.
int AppHelpIdQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Object handler that answers handled and nothing else (objects without a bubble).
int AppObjectAnswerHandled(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// PUMP_MSG_COMMAND_BUBBLE: word 3 the command id, word 4 the answer.
int AppToolbarQuery(PumpMsg* msg, uintptr_t* data);
// "WM_TES_HELP": lParam points at two words that get the resource library and word 3; word 4 the answer.
int AppResourceQuery(PumpMsg* msg, uintptr_t* data);
// "commdlg_help": help for a common dialog; word 3 the string id of the help window's name
// (0 = none), word 4 the help context. 0 (error 5 raised) when help cannot be shown, else 1.
int AppCommonDialogHelp(PumpMsg* msg, uintptr_t* data);
// Object handler of PUMP_MSG_BUBBLE_TEXT on the book window's two page objects: the name
// of the section shown on that page (the book window's code, not the framework's).
int AppPageBubbleText(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// What travels with PUMP_MSG_OBJECT_TEXT. A handler short of room writes the size it
// needs into size and records error 80.
struct ObjectTextRequest {
    uintptr_t object;
    uintptr_t kind;
    char* buffer;
    uintptr_t size;
};
// The book window's text of an object (kind 8: its command list); a heap text the caller
// frees, or none when the object gave none. A handler asking for room again and again is
// given up on once the room it asks for stops growing or passes 64 KB.
char* BookQueryObjectText(HWND window, PumpObject* object, int kind);

// ---- Rich-text editor look-ups ----
// A node of the rich-text code's editor lists (one process-wide list and one per owner):
// the look-ups read next, the editor's window and the owner object only.
class CMrvRichEdit;
struct RtfEditorNode {
    RtfEditorNode* prev;
    RtfEditorNode* next;
    CMrvRichEdit* editor;
    PumpObject* owner;
    uintptr_t record;
    int fieldId; // the record's field the editor shows (a record has one editor)
};
// The process-wide editor list. The rich-text code owns its nodes; it lives here so the
// framework's look-ups can walk it.
extern RtfEditorNode* RtfEditorList;

// A rich-text editor over a record's field, shared by record with a count of users: a child
// of window (existing: a rich-edit window to wrap; style 0: the default hidden child style)
// at rect with the control id, its text from the record's field, its default font the book's
// stock font fontIndex (0: the control's own), owner the page object it belongs to, its
// background *background (0: white). None after an error (another field of a record that
// already has an editor: error 1).
CMrvRichEdit* RtfCreateEditor(HWND window, HWND existing, DWORD style, const RECT* rect, UINT controlId,
                              uintptr_t record, int fieldId, int fontIndex, PumpObject* owner,
                              const COLORREF* background);
// Drops one use; the last destroys the editor and its window, and gives back the record's
// object storage and handle when a record is named. Answers 1.
int RtfReleaseEditor(CMrvRichEdit* editor, uintptr_t record);
RtfEditorNode* PumpFindChildWindow(RtfEditorNode* list, HWND window);
RtfEditorNode* PumpFindChildWindowGlobal(HWND window);
RtfEditorNode* PumpFindChildWindowByObject(RtfEditorNode* list, PumpObject* object);
// Whether the editor whose window this is can undo; 0 when there is none.
int PumpChildWindowCommand(HWND window);

// ---- Selection set and focus ----
// A part of none means the window's main part. Record handles are the store's.

struct PumpFocusState {
    PumpObject* focused;
    uintptr_t focusEntry;
    PumpProperty* focusKey;
};

// Whether two record handles stand for the same entry (the store opens a new handle
// each time a record is opened).
int PumpSameEntry(uintptr_t a, uintptr_t b);

int SelSuspendNotify(int on);
int SelAddObject(HWND window, PumpObject* object, PumpSelectionPart* part);
int SelRemoveObject(HWND window, PumpObject* object, PumpSelectionPart* part, int dropEmpty);
int SelSelectEntry(HWND window, uintptr_t entry, uintptr_t selectionValue);
int SelAddEntry(HWND window, uintptr_t entry, uintptr_t selectionValue);
int SelDeselectEntry(HWND window, uintptr_t entry);
int SelRemoveEntry(HWND window, PumpSelectionPart* part, uintptr_t entry);
int SelClearKeepMarked(HWND window, PumpSelectionPart* part);
int SelClear(HWND window, PumpSelectionPart* part);
int SelMarkAllEntries(HWND window, PumpSelectionPart* part);
int SelIsEntrySelected(HWND window, uintptr_t entry);
int SelCountEntries(HWND window);
// The walks answer the node (its first item, entry and selection value), or none.
SelectionNode* SelGetFirstEntry(HWND window, PumpSelectionPart* part, SelectionNode** out);
SelectionNode* SelGetNextEntry(HWND window, PumpSelectionPart* part, SelectionNode** node);
SelectionNode* SelGetLastEntry(HWND window, PumpSelectionPart* part, SelectionNode** out);
SelectionNode* SelGetPrevEntry(HWND window, PumpSelectionPart* part, SelectionNode** node);
SelectionNode* SelBeginForward(HWND window, PumpSelectionPart* part);
SelectionNode* SelNextForward(HWND window, PumpSelectionPart* part);
SelectionNode* SelBeginBackward(HWND window, PumpSelectionPart* part);
SelectionNode* SelNextBackward(HWND window, PumpSelectionPart* part);
PumpSelectionPart* SelSwapSelection(HWND window, PumpSelectionPart* part);
int SelShowSelection(HWND window, PumpSelectionPart* part, int on);
int SelSameFileEntry(HWND window, PumpObject* object);
// The first selected object whose visible rectangle holds the point; -1 when a rectangle cannot be had.
PumpObject* SelObjectAtPoint(HWND window, int x, int y);
// A static record that the next call overwrites.
PumpFocusState* PumpGetFocusState(HWND window);
int PumpSetFocusObject(HWND window, PumpObject* object);
int PumpSetFocusObjectEx(HWND window, uintptr_t record);
