// Helpers shared by the framework's own files: record look-up, node memory,
// table look-ups and the chain and object walks the window procedure uses.
#pragma once

#include "pump.h"
#include "tsutil.h"

// The window's record, or none.
PumpWindow* PumpGetRecord(HWND window);

// Zero-filled local memory; refused raises error 3 with the size and gives none.
void* PumpAllocNode(size_t size);
// Frees local memory; a failed free raises error 37. 1 or 0.
int PumpFreeNode(void* node);

PumpMsgEntry* PumpFindMsgEntry(PumpWindow* rec, UINT message);
PumpMsgEntry* PumpGetMsgEntry(PumpWindow* rec, UINT message); // finds or creates
void PumpFreeMsgEntryIfEmpty(PumpWindow* rec, PumpMsgEntry* entry);
PumpCmdEntry* PumpFindCmdEntry(PumpCmdEntry** table, UINT id);

// Chain walks: 0, 1 or 2. kind is PUMP_LOG_COMMAND or PUMP_LOG_CONTROL.
int PumpWalkMsgChain(PumpWindow* rec, PumpMsgEntry* entry, PumpMsg* msg);
int PumpWalkCmdChain(PumpWindow* rec, PumpCmdEntry* entry, PumpMsg* msg, int kind);

// Removal by table kind (PUMP_LOG_*), used by groups.
int PumpRemoveByKind(HWND window, int kind, UINT number, PumpHandler* node);

// Removes every node of an object chain (object destruction).
void PumpClearObjectChain(PumpWindow* rec, PumpObject* object, int chain);
// Walks an object or type chain: kind 0 before, 1 after, 2 type.
int PumpWalkObjectChain(PumpWindow* rec, PumpObjectEvent** head, PumpObject* object, int kind, UINT type,
                        PumpMsg* msg);
int PumpRemoveTypeEventNode(PumpWindow* rec, UINT type, PumpObjectEvent* node);

// Destroys an object whose count reached 0 while marked for removal.
void PumpLeaveObject(HWND window, PumpObject* object);

// Object tree helpers shared with painting.
int PumpObjectLive(PumpObject* object);
void PumpDestroyTree(PumpWindow* rec, PumpObject* root);

// The window's paint buffer: a memory DC of the screen's kind holding at least width by
// height pixels, kept for the paints that follow; none after error 6. A paint inside a paint
// of the same window gets a buffer of its own. Given back after each paint.
HDC PumpTakePaintBuffer(PumpWindow* rec, HDC screen, int width, int height);
void PumpGiveBackPaintBuffer(PumpWindow* rec, HDC dc);
// Makes the kept buffer ahead of the first paint that needs one, its memory faulted in by a
// worker thread meanwhile.
void PumpReadyPaintBuffer(PumpWindow* rec, HDC screen, int width, int height);
void PumpFreePaintBuffer(PumpWindow* rec);
