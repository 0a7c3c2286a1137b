// What the undo recorders and the undo actions share: the layout of a registration's
// caller words and the message numbers of the Undo and Redo groups.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"

struct SectionInstance;

// Caller words of every undo registration.
enum {
    UNDO_WORD_KIND = 0,   // local block of the link kind (link actions), else 0
    UNDO_WORD_FLAG = 1,   // link flag (link actions)
    UNDO_WORD_SECOND = 2, // second record, own reference; 0 when none
    UNDO_WORD_END = 3,    // the group's end message
    UNDO_WORD_FIRST = 4,  // first record, own reference
};

// Mode 0 records into the Undo group, mode 1 into the Redo group.
struct UndoGroupIds {
    UINT command;
    UINT links;
    UINT unlinks;
    UINT linksEnd;
    UINT end;
};
const UndoGroupIds& BookUndoGroup(int mode);

// The section instance that shows the record's table, or none. Never raises.
SectionInstance* BookUndoFindView(HWND window, BackRecord record);

int BookUndoWriteAction(PumpMsg* msg, uintptr_t* data);
int BookUndoDeleteAction(PumpMsg* msg, uintptr_t* data);
int BookUndoLinkAction(PumpMsg* msg, uintptr_t* data);
int BookUndoUnlinkAction(PumpMsg* msg, uintptr_t* data);
int BookUndoTail(PumpMsg* msg, uintptr_t* data);
int BookUndoForget(PumpMsg* msg, uintptr_t* data);
int BookUndoRunLinks(PumpMsg* msg);
int BookUndoFreeRecords(HWND window, uintptr_t* data);
