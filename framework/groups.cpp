// Registration groups, which take back a failed set-up's registrations in one
// call, and transient registrations, which end when an ending message arrives.
#include "pump_private.h"

namespace {

// Caller data of an ending handler: 0, 0, the main node, its number, 0.
enum { END_NODE = 2, END_NUMBER = 3 };

// Takes the running ending handler, msg->current, out of the table it was called from. A command
// handler is found again through the command id in wParam, an event handler through the message
// number, so commandTable must match the table the handler was registered in.
int EndRemovesSelf(PumpMsg* msg, bool commandTable) {
    if (commandTable) return PumpRemoveCommandEvent(msg->window, (UINT)msg->wParam, msg->current);
    return PumpRemoveEventEvent(msg->window, msg->message, msg->current);
}

// Runs when the ending message arrives. The main handler goes first, found by the node and number
// stored in the caller data, then the ending handler removes itself. If the main handler can't be
// removed the result is PUMP_FAIL and the ending handler stays registered. On success
// PUMP_CONTINUE lets the message go on to later handlers.
int EndTransient(PumpMsg* msg, uintptr_t* data, int kind, bool commandTable) {
    PumpHandler* main = (PumpHandler*)data[END_NODE];
    UINT number = (UINT)data[END_NUMBER];
    if (!PumpRemoveByKind(msg->window, kind, number, main)) return PUMP_FAIL;
    return EndRemovesSelf(msg, commandTable) ? PUMP_CONTINUE : PUMP_FAIL;
}

int EndTransientEvent(PumpMsg* msg, uintptr_t* data) { return EndTransient(msg, data, PUMP_LOG_MESSAGE, false); }
int EndTransientCommand(PumpMsg* msg, uintptr_t* data) { return EndTransient(msg, data, PUMP_LOG_COMMAND, false); }
int EndTransientControl(PumpMsg* msg, uintptr_t* data) { return EndTransient(msg, data, PUMP_LOG_CONTROL, false); }
// Differs from EndTransientCommand in where the ender itself sits: here it is a command handler,
// so it has to leave the command table and not the event table.
int EndTransientCommandEx(PumpMsg* msg, uintptr_t* data) { return EndTransient(msg, data, PUMP_LOG_COMMAND, true); }

// Maps a log kind to the matching add call. Every kind other than message and command is taken as
// a control notification.
PumpHandler* AddByKind(HWND window, int kind, UINT number, int where, const uintptr_t* data, PumpHandlerProc handler,
                       PumpCleanupProc cleanup) {
    switch (kind) {
    case PUMP_LOG_MESSAGE: return PumpAddEventEvent(window, number, where, data, handler, cleanup);
    case PUMP_LOG_COMMAND: return PumpAddCommandEvent(window, number, where, data, handler, cleanup);
    default: return PumpAddControlNotifyEvent(window, number, where, data, handler, cleanup);
    }
}

// Takes back a half-made pair and hands the caller's error on.
void Undo(HWND window, int kind, UINT number, PumpHandler* node, CTesException* caught) {
    if (node) {
        try {
            // An error here is swallowed so that the one which led to the roll-back is what the
            // caller sees.
            PumpRemoveByKind(window, kind, number, node);
        } catch (CTesException*) {
        }
    }
    // With a null caught, or when the error is no longer pending, this returns normally and
    // AddTransient reports the failure as 0.
    if (caught && UtilIsErrorPending()) throw caught;
}

// The main handler under (mainKind, number); the ending handler under
// (endKind, endNumber). Same number with where 0: the ending handler goes in
// first, so that the main handler still comes before it in the chain.
int AddTransient(HWND window, int mainKind, UINT number, int where, const uintptr_t* data, PumpHandlerProc handler,
                 PumpCleanupProc cleanup, int endKind, UINT endNumber, PumpHandlerProc ender) {
    // The main node isn't known yet, so its slot starts at 0 and is filled in once that node
    // exists. The ender depends on that slot to find what it has to remove.
    uintptr_t endData[PUMP_CALLER_WORDS] = { 0, 0, 0, number, 0 };
    PumpHandler* main = nullptr;
    PumpHandler* end = nullptr;
    CTesException* caught = nullptr;
    // Command ids compare by their low 16 bits, as the table does.
    UINT mask = mainKind == PUMP_LOG_MESSAGE ? 0xFFFFFFFF : 0xFFFF;
    // For commands and controls, numbers that differ only above the low 16 bits count as the same:
    // 0x10005 and 0x0005 share a chain, while as messages they would not.
    bool sameChain = mainKind == endKind && (number & mask) == (endNumber & mask) && where == 0;
    try {
        if (!sameChain) {
            main = AddByKind(window, mainKind, number, where, data, handler, cleanup);
            if (!main) return 0;
            endData[END_NODE] = (uintptr_t)main;
            // Appending keeps the ender behind the main handler even when both are in one chain,
            // so the main handler still gets the ending message before it is taken out.
            end = AddByKind(window, endKind, endNumber, PUMP_APPEND, endData, ender, nullptr);
            if (!end) {
                Undo(window, mainKind, number, main, nullptr);
                return 0;
            }
        } else {
            // Both go to the front, so the one added last comes first. Adding the ender and then
            // the main handler gives the order main, ender.
            end = AddByKind(window, endKind, endNumber, PUMP_FRONT, endData, ender, nullptr);
            if (!end) return 0;
            main = AddByKind(window, mainKind, number, PUMP_FRONT, data, handler, cleanup);
            if (!main) {
                Undo(window, endKind, endNumber, end, nullptr);
                return 0;
            }
            // The ender was registered before the main node existed, so the pointer is written
            // into the registered node's own data and not into endData.
            end->data[END_NODE] = (uintptr_t)main;
        }
    } catch (CTesException* e) {
        caught = e;
    }
    if (caught) {
        // Whichever half was added first is the one that may need taking back. If that first add
        // was what threw, its node is still null and Undo has nothing to remove.
        if (sameChain) Undo(window, endKind, endNumber, end, caught);
        else Undo(window, mainKind, number, main, caught);
        return 0;
    }
    return 1;
}

}  // namespace

// Opens a nesting level on the window's record. Each call needs a matching PumpEndEventGroup,
// which works on the entries of the level opened last.
int PumpBeginEventGroup(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) {
        UtilRaiseError(86, "");
        return 0;
    }
    ++rec->groupDepth;
    return 1;
}

// Closes the innermost group. With success set, its log entries are just dropped and the
// registrations stay; otherwise each logged registration is removed as well.
int PumpEndEventGroup(HWND window, int success) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) {
        UtilRaiseError(86, "");
        return 0;
    }
    CTesException* caught = nullptr;
    try {
        while (PumpGroupLogEntry* log = rec->groupLog) {
            // The walk stops at the first entry of an outer group. At depth 2, entries with depths
            // 2, 2, 1 from the head lose the first two, and the third stays for the outer group.
            if (log->depth < rec->groupDepth) break;
            PumpHandler* node = log->node;
            // The log entry is about to be freed, so the handler must stop pointing to it before
            // PumpRemoveByKind works on that handler. Kind and number are copied out for the same
            // reason.
            node->logEntry = nullptr;
            PumpListUnlink(&rec->groupLog, log);
            int kind = log->kind;
            UINT number = log->number;
            PumpFreeNode(log);
            if (!success) {
                if (kind < PUMP_LOG_MESSAGE || kind > PUMP_LOG_CONTROL) {
                    UtilRaiseError(1, "");
                    break;
                }
                // A removal that fails leaves that registration; the roll-back goes on.
                try {
                    PumpRemoveByKind(window, kind, number, node);
                } catch (CTesException*) {
                }
            }
        }
    } catch (CTesException* e) {
        caught = e;
    }
    // The level is closed even when the loop threw, so that a later group doesn't start one level
    // too deep. Only then is the error passed on.
    if (rec->groupDepth > 0) --rec->groupDepth;
    if (caught && UtilIsErrorPending()) throw caught;
    return 0;
}

int PumpAddTransientEventEvent(HWND window, UINT message, int where, const uintptr_t* data, PumpHandlerProc handler,
                               PumpCleanupProc cleanup, UINT endMessage) {
    return AddTransient(window, PUMP_LOG_MESSAGE, message, where, data, handler, cleanup, PUMP_LOG_MESSAGE, endMessage,
                        EndTransientEvent);
}

int PumpAddTransientCommandEvent(HWND window, UINT id, int where, const uintptr_t* data, PumpHandlerProc handler,
                                 PumpCleanupProc cleanup, UINT endMessage) {
    return AddTransient(window, PUMP_LOG_COMMAND, id, where, data, handler, cleanup, PUMP_LOG_MESSAGE, endMessage,
                        EndTransientCommand);
}

int PumpAddTransientCommandEventEx(HWND window, UINT id, int where, const uintptr_t* data, PumpHandlerProc handler,
                                   PumpCleanupProc cleanup, UINT endId) {
    return AddTransient(window, PUMP_LOG_COMMAND, id, where, data, handler, cleanup, PUMP_LOG_COMMAND, endId,
                        EndTransientCommandEx);
}

int PumpAddEventTransientControlNotifyEvent(HWND window, UINT id, int where, const uintptr_t* data,
                                            PumpHandlerProc handler, PumpCleanupProc cleanup, UINT endMessage) {
    return AddTransient(window, PUMP_LOG_CONTROL, id, where, data, handler, cleanup, PUMP_LOG_MESSAGE, endMessage,
                        EndTransientControl);
}
