// Handler chains: the message, command and control tables of a framework
// window, adding and removing handlers, and the chain walks that call them.
#include "pump_private.h"

namespace {

// Raises error 86 for a window without a framework record. The raise may come back instead of
// throwing, so each caller still tests for null.
PumpWindow* RecordOrRaise(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) UtilRaiseError(86, "");
    return rec;
}

// Any kind other than PUMP_LOG_COMMAND selects the control table, so a message kind must not reach
// this function.
PumpCmdEntry** CmdTable(PumpWindow* rec, int kind) {
    return kind == PUMP_LOG_COMMAND ? rec->commands : rec->controls;
}

// Logs a registration in the window's open group.
int LogRegistration(PumpWindow* rec, int kind, PumpHandler* node, UINT number) {
    // Answering 0 makes LinkLoggedNode take the node off its chain again, so an open group holds
    // no handler missing from its log.
    if (kind < PUMP_LOG_MESSAGE || kind > PUMP_LOG_CONTROL) {
        UtilRaiseError(86, "");
        return 0;
    }
    PumpGroupLogEntry* log = (PumpGroupLogEntry*)PumpAllocNode(sizeof(PumpGroupLogEntry));
    if (!log) return 0;
    log->kind = kind;
    log->node = node;
    log->number = number;
    log->depth = rec->groupDepth;
    // Node and log entry point at each other, so a removal can find the log entry from the node
    // without searching the group log.
    node->logEntry = log;
    PumpListInsertBefore(&rec->groupLog, log, nullptr);
    return 1;
}

// Must run before the node is freed, or the log would keep a pointer to dead memory. A deferred
// removal comes through here twice; the cleared logEntry makes the second pass do nothing.
void DropLogEntry(PumpWindow* rec, PumpHandler* node) {
    if (PumpGroupLogEntry* log = node->logEntry) {
        PumpListUnlink(&rec->groupLog, log);
        PumpFreeNode(log);
        node->logEntry = nullptr;
    }
}

// Unlinking a node from a chain it is not on would corrupt both lists and free a node that
// another chain still walks: such a removal is refused instead.
bool OnChain(const PumpHandler* chain, const PumpHandler* node) {
    // Only addresses are compared; node itself is not read, so a pointer that is not on this chain
    // is refused without being followed.
    for (const PumpHandler* n = chain; n; n = n->next)
        if (n == node) return true;
    return false;
}

// Copies PUMP_CALLER_WORDS words, so a non-null data must hold at least that many, and the
// caller's array need not outlive the call.
PumpHandler* NewNode(const uintptr_t* data, PumpHandlerProc handler, PumpCleanupProc cleanup) {
    PumpHandler* node = (PumpHandler*)PumpAllocNode(sizeof(PumpHandler));
    if (!node) return nullptr;
    node->handler = handler;
    node->cleanup = cleanup;
    if (data)
        for (int i = 0; i < PUMP_CALLER_WORDS; ++i) node->data[i] = data[i];
    return node;
}

void LinkNode(PumpHandler** chain, PumpHandler* node, int where) {
    if (where == PUMP_APPEND) PumpListInsertAfter(chain, node, nullptr);
    else PumpListInsertBefore(chain, node, nullptr);
}

// Frees a command or control entry without handlers; a command entry's going
// is announced (13719) once it is out of its bucket.
void FreeCmdEntryIfEmpty(PumpWindow* rec, int kind, PumpCmdEntry* entry) {
    // An entry that still has handlers stays, so callers may call this without checking first.
    if (entry->chain) return;
    PumpCmdEntry** table = CmdTable(rec, kind);
    // The number is saved because the announcement below needs it after the entry has been freed.
    UINT id = entry->id;
    PumpListUnlink(&table[id & 0xFF], entry);
    PumpFreeNode(entry);
    if (kind == PUMP_LOG_COMMAND) PumpRaiseEventEvent(rec->window, PUMP_MSG_COMMAND_REMOVED, id, 0, nullptr, nullptr);
}

// Makes a handler node, links it into chain and logs it in an open group. Nothing stays
// linked when a step fails: a refused log entry answers 0, a raised error is rethrown.
PumpHandler* LinkLoggedNode(PumpWindow* rec, PumpHandler** chain, int kind, UINT number, int where,
                            const uintptr_t* data, PumpHandlerProc handler, PumpCleanupProc cleanup) {
    // Declared outside the try so that the catch can tell how far the work got. On failure the
    // cleanup procedure is not run: whatever the data words refer to remains the caller's.
    PumpHandler* node = nullptr;
    try {
        node = NewNode(data, handler, cleanup);
        if (!node) return nullptr;
        LinkNode(chain, node, where);
        if (rec->groupDepth > 0 && !LogRegistration(rec, kind, node, number)) {
            PumpListUnlink(chain, node);
            PumpFreeNode(node);
            return nullptr;
        }
        return node;
    } catch (CTesException*) {
        if (node) {
            // Tells a linked node from one that never got that far. A node alone on its chain has
            // no neighbours, so the comparison with the chain head is needed as well.
            if (node->prev || node->next || *chain == node) PumpListUnlink(chain, node);
            PumpFreeNode(node);
        }
        throw;
    }
}

// Finds or creates the entry for the number, then hangs the handler on it. If no handler results,
// an entry left empty is freed again, so lookups do not report a command that nobody answers.
PumpHandler* AddCmd(HWND window, int kind, UINT number, int where, const uintptr_t* data, PumpHandlerProc handler,
                    PumpCleanupProc cleanup) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return nullptr;
    // Only the low 16 bits count; 0x103EA and 0x3EA are the same command.
    UINT id = number & 0xFFFF;
    PumpCmdEntry** table = CmdTable(rec, kind);
    PumpCmdEntry* entry = PumpFindCmdEntry(table, id);
    PumpHandler* node = nullptr;
    bool created = false;
    try {
        if (!entry) {
            entry = (PumpCmdEntry*)PumpAllocNode(sizeof(PumpCmdEntry));
            if (!entry) return nullptr;
            entry->id = id;
            // The low byte picks the bucket: id 1002 is 0x3EA and goes to bucket 0xEA. The entry
            // is linked before the announcement, so a handler of that event already finds the
            // command registered.
            PumpListInsertAfter(&table[id & 0xFF], entry, nullptr);
            created = true;
            if (kind == PUMP_LOG_COMMAND)
                PumpRaiseEventEvent(window, PUMP_MSG_COMMAND_ADDED, id, 0, nullptr, nullptr);
        }
        node = LinkLoggedNode(rec, &entry->chain, kind, number, where, data, handler, cleanup);
    } catch (CTesException* e) {
        if (created || (entry && !entry->chain)) FreeCmdEntryIfEmpty(rec, kind, entry);
        // The error travels on only while it is still pending; once it has been cleared, the
        // caller just gets null.
        if (UtilIsErrorPending()) throw e;
        return nullptr;
    }
    if (!node && entry && !entry->chain) FreeCmdEntryIfEmpty(rec, kind, entry);
    return node;
}

// With a node, removes that handler; with null, only frees the entry if it has no handlers, and
// answers 1 either way. An unknown number or a node from another chain raises error 86 for
// commands and 1 for controls.
int RemoveCmd(HWND window, int kind, UINT number, PumpHandler* node) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return 0;
    PumpCmdEntry* entry = PumpFindCmdEntry(CmdTable(rec, kind), number & 0xFFFF);
    if (!entry || (node && !OnChain(entry->chain, node))) {
        if (kind == PUMP_LOG_COMMAND) UtilRaiseError(86, "");
        else UtilRaiseError(1, "");
        return 0;
    }
    if (node) {
        DropLogEntry(rec, node);
        // The handler is running further up the stack, so its node must stay linked and allocated.
        // It is only marked here, and WalkChain repeats the removal when its last call returns.
        if (node->inCall) {
            node->flags |= PUMP_HANDLER_REMOVED;
            return 1;
        }
        // Unlinked before the cleanup runs, so events raised by the cleanup do not reach this
        // handler any more.
        PumpListUnlink(&entry->chain, node);
        if (node->cleanup && !node->cleanup(window, node->data)) return 0;
        PumpFreeNode(node);
    }
    FreeCmdEntryIfEmpty(rec, kind, entry);
    return 1;
}

// Turns a thrown error into PUMP_FAIL, which ends the walk. Without this, WalkChain would skip its
// decrement and the node would count as running for good.
int CallHandler(PumpHandler* node, PumpMsg* msg) {
    try {
        return node->handler(msg, node->data);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The common walk; removeLater removes a node whose last walk just left it.
template <class Remove>
int WalkChain(PumpHandler* first, PumpMsg* msg, Remove removeLater) {
    for (PumpHandler* node = first; node;) {
        // A marked node can still be linked while an outer walk is inside its handler; a nested
        // walk must pass it by.
        if (node->flags & PUMP_HANDLER_REMOVED) {
            node = node->next;
            continue;
        }
        msg->current = node;
        // A count, not a flag, because a handler may send the same message again. With one nested
        // call it goes 1, 2, 1, 0, and only the 0 allows the removal.
        ++node->inCall;
        int r = CallHandler(node, msg);
        // Read after the call, so changes the handler made to the chain count, and before the
        // removal below, which may free node.
        PumpHandler* next = node->next;
        if (--node->inCall == 0 && (node->flags & PUMP_HANDLER_REMOVED)) {
            // An error raised while removing must not replace the handler's own result r.
            try {
                removeLater(node);
            } catch (CTesException*) {
            }
        }
        if (r == PUMP_FAIL || r == PUMP_HANDLED) return r;
        node = next;
    }
    // Also the answer for an empty chain.
    return 1;
}

}  // namespace

// Different messages share a bucket, so the full number is compared: 0x0111 and 0x0011 both lie in
// bucket 0x11.
PumpMsgEntry* PumpFindMsgEntry(PumpWindow* rec, UINT message) {
    for (PumpMsgEntry* e = rec->messages[message & 0xFF]; e; e = e->next)
        if (e->message == message) return e;
    return nullptr;
}

// A new entry has no handlers yet; a caller that fails to add one has to hand it to
// PumpFreeMsgEntryIfEmpty.
PumpMsgEntry* PumpGetMsgEntry(PumpWindow* rec, UINT message) {
    if (PumpMsgEntry* e = PumpFindMsgEntry(rec, message)) return e;
    PumpMsgEntry* e = (PumpMsgEntry*)PumpAllocNode(sizeof(PumpMsgEntry));
    if (!e) return nullptr;
    e->message = message;
    PumpListInsertAfter(&rec->messages[message & 0xFF], e, nullptr);
    return e;
}

// An entry without handlers still stays while its objectCount is not zero.
void PumpFreeMsgEntryIfEmpty(PumpWindow* rec, PumpMsgEntry* entry) {
    if (entry->chain || entry->objectCount) return;
    PumpListUnlink(&rec->messages[entry->message & 0xFF], entry);
    PumpFreeNode(entry);
}

PumpCmdEntry* PumpFindCmdEntry(PumpCmdEntry** table, UINT id) {
    id &= 0xFFFF;
    for (PumpCmdEntry* e = table[id & 0xFF]; e; e = e->next)
        if ((e->id & 0xFFFF) == id) return e;
    return nullptr;
}

// Works like AddCmd, but the message number is kept whole and a new entry is not announced.
PumpHandler* PumpAddEventEvent(HWND window, UINT message, int where, const uintptr_t* data, PumpHandlerProc handler,
                               PumpCleanupProc cleanup) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return nullptr;
    PumpMsgEntry* entry = nullptr;
    PumpHandler* node = nullptr;
    try {
        entry = PumpGetMsgEntry(rec, message);
        if (!entry) return nullptr;
        node = LinkLoggedNode(rec, &entry->chain, PUMP_LOG_MESSAGE, message, where, data, handler, cleanup);
    } catch (CTesException* e) {
        if (entry) PumpFreeMsgEntryIfEmpty(rec, entry);
        if (UtilIsErrorPending()) throw e;
        return nullptr;
    }
    if (!node) PumpFreeMsgEntryIfEmpty(rec, entry);
    return node;
}

// Follows the same steps as RemoveCmd, including the deferral for a running handler, but raises
// error 1 for an unknown message or node.
int PumpRemoveEventEvent(HWND window, UINT message, PumpHandler* node) {
    PumpWindow* rec = RecordOrRaise(window);
    if (!rec) return 0;
    PumpMsgEntry* entry = PumpFindMsgEntry(rec, message);
    if (!entry || (node && !OnChain(entry->chain, node))) {
        UtilRaiseError(1, "");
        return 0;
    }
    if (node) {
        DropLogEntry(rec, node);
        if (node->inCall) {
            node->flags |= PUMP_HANDLER_REMOVED;
            return 1;
        }
        PumpListUnlink(&entry->chain, node);
        if (node->cleanup && !node->cleanup(window, node->data)) return 0;
        PumpFreeNode(node);
    }
    PumpFreeMsgEntryIfEmpty(rec, entry);
    return 1;
}

PumpHandler* PumpAddCommandEvent(HWND window, UINT id, int where, const uintptr_t* data, PumpHandlerProc handler,
                                 PumpCleanupProc cleanup) {
    return AddCmd(window, PUMP_LOG_COMMAND, id, where, data, handler, cleanup);
}

int PumpRemoveCommandEvent(HWND window, UINT id, PumpHandler* node) {
    return RemoveCmd(window, PUMP_LOG_COMMAND, id, node);
}

PumpHandler* PumpAddControlNotifyEvent(HWND window, UINT id, int where, const uintptr_t* data,
                                       PumpHandlerProc handler, PumpCleanupProc cleanup) {
    return AddCmd(window, PUMP_LOG_CONTROL, id, where, data, handler, cleanup);
}

int PumpRemoveControlNotifyEvent(HWND window, UINT id, PumpHandler* node) {
    return RemoveCmd(window, PUMP_LOG_CONTROL, id, node);
}

// A window without a record answers 0 and raises nothing. A command whose only handler was removed
// during its own call still counts until that call returns.
int PumpIsCommandRegistered(HWND window, UINT id) {
    PumpWindow* rec = PumpGetRecord(window);
    return rec && PumpFindCmdEntry(rec->commands, id & 0xFFFF) ? 1 : 0;
}

// Takes the kind, number and node that LogRegistration stores, so a logged registration can be
// undone from its log entry alone.
int PumpRemoveByKind(HWND window, int kind, UINT number, PumpHandler* node) {
    switch (kind) {
    case PUMP_LOG_MESSAGE: return PumpRemoveEventEvent(window, number, node);
    case PUMP_LOG_COMMAND: return PumpRemoveCommandEvent(window, number, node);
    case PUMP_LOG_CONTROL: return PumpRemoveControlNotifyEvent(window, number, node);
    }
    UtilRaiseError(1, "");
    return 0;
}

// Deferred removals go by the entry's own number: a handler may have
// rewritten the message in the PumpMsg meanwhile.
int PumpWalkMsgChain(PumpWindow* rec, PumpMsgEntry* entry, PumpMsg* msg) {
    HWND window = rec->window;
    UINT message = entry->message;
    return WalkChain(entry->chain, msg, [&](PumpHandler* node) { PumpRemoveEventEvent(window, message, node); });
}

// The kind goes along to RemoveCmd because the same id can stand in both the command and the
// control table.
int PumpWalkCmdChain(PumpWindow* rec, PumpCmdEntry* entry, PumpMsg* msg, int kind) {
    HWND window = rec->window;
    UINT id = entry->id;
    return WalkChain(entry->chain, msg, [&](PumpHandler* node) { RemoveCmd(window, kind, id, node); });
}
