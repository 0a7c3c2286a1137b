// Framework windows: the record behind each window, the global window list,
// attaching and detaching, the framework window procedure and the event raiser.
#include "pump_private.h"

namespace {

// Keeps a record for each attached window in one global list and feeds the window's messages to
// the handlers held in that record. PumpCreateWindow must come first, because PumpSubclassWindow
// looks the record up. From then on PumpSubclassWndProc passes messages to RouteMessage and lets
// WndProcState answer them, with a handler's result or through the procedure that was there
// before. PumpRaiseEventEvent runs the same tables with no window procedure behind them.
// PumpDestroyWindow empties the tables and frees the record, but stops early while a handler is in
// call; the window procedure calls it again once the window is gone.
PumpWindowLink* g_windows = nullptr;
PumpInstallHandlersProc g_installHandlers = nullptr;

// The procedure's view of one message: the message as handlers left it, and
// the last PumpMsg built, whose flag and result decide the answer.
struct WndProcState {
    HWND window;
    WNDPROC previous;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Null when no handler entry matched; Finish then passes the message on.
    PumpMsg* last = nullptr;

    // Passes on the message as the handlers left it, so a handler that changes wParam and does not
    // handle the message changes what the previous procedure sees. A handler's result counts only
    // when callPrevious is off.
    LRESULT Finish() {
        BOOL callPrevious = last ? last->callPrevious : TRUE;
        if (callPrevious) {
            if (previous) return CallWindowProcA(previous, window, message, wParam, lParam);
            return DefWindowProcA(window, message, wParam, lParam);
        }
        return last->result;
    }
};

void FillMsg(PumpMsg* msg, PumpWindow* rec, UINT message, WPARAM wParam, LPARAM lParam) {
    *msg = PumpMsg();
    msg->window = rec->window;
    msg->message = message;
    msg->wParam = wParam;
    msg->lParam = lParam;
    DWORD pos = GetMessagePos();
    // The casts to short keep the sign: on a monitor left of the primary one, x = -10 arrives as
    // 0xFFF6, which would otherwise read as 65526.
    POINT pt = { (short)LOWORD(pos), (short)HIWORD(pos) };
    ScreenToClient(rec->window, &pt);
    msg->pt = pt;
    msg->errorContext = rec->errorContext;
}

// Reports once the error raised while this message was handled; the next failure must
// not show it again. An error that was already pending when the message came in (a
// caller is unwinding from it) is the caller's to report, not this window's.
void ReportPending(HWND window, CTesException* before) {
    CTesException* e = UtilGetError();
    if (!e || e == before) return;
    UtilReportError(window, e, -1);
    UtilClearError();
}

// Steps 3 to 5 of the procedure: 0 stop, 1 end.
int RouteMessage(PumpWindow* rec, WndProcState& st, PumpMsg& msg, PumpMsg& cmd) {
    // The window's own handlers run before its objects, and both before the command tables. The
    // first to handle or fail ends the route. Only a 0 makes the caller look for an error to
    // report.
    if (PumpMsgEntry* entry = PumpFindMsgEntry(rec, st.message)) {
        FillMsg(&msg, rec, st.message, st.wParam, st.lParam);
        st.last = &msg;
        if (entry->chain) {
            int r = PumpWalkMsgChain(rec, entry, &msg);
            if (r == PUMP_FAIL) return 0;
            if (r == PUMP_HANDLED) {
                msg.callPrevious = FALSE;
                return 1;
            }
            // Looked up again because a handler may have removed the entry during the walk, which
            // would leave the old pointer dangling.
            entry = PumpFindMsgEntry(rec, st.message);
            if (!entry) return 1;
        }
        if (entry->objectCount > 0 && rec->root) {
            int r = PumpObjectHitDispatch(rec->window, rec->root, &msg, 1);
            if (r == PUMP_FAIL) return 0;
            if (r == PUMP_HANDLED) {
                msg.callPrevious = FALSE;
                return 1;
            }
        }
        // Takes over what the handlers changed, so the command lookup below and Finish both work
        // on the altered message.
        st.message = msg.message;
        st.wParam = msg.wParam;
        st.lParam = msg.lParam;
    }
    PumpCmdEntry* ce = nullptr;
    WPARAM wParam = st.wParam;
    int kind = PUMP_LOG_COMMAND;
    // A zero lParam means a menu or an accelerator. An accelerator sets the high word to 1, so the
    // mask makes both look alike to handlers: 0x00010065 is looked up and passed on as 0x65 (101).
    if (st.message == WM_COMMAND && st.lParam == 0) {
        ce = PumpFindCmdEntry(rec->commands, LOWORD(st.wParam));
        wParam = st.wParam & 0xFFFF;
    } else if (st.message == WM_COMMAND || st.message == WM_NOTIFY) {
        // Here the low word is the control's id. wParam keeps its high word, since for WM_COMMAND
        // that is the notification code handlers need.
        ce = PumpFindCmdEntry(rec->controls, LOWORD(st.wParam));
        kind = PUMP_LOG_CONTROL;
    }
    if (!ce) return 1;
    FillMsg(&cmd, rec, st.message, wParam, st.lParam);
    // From here the command's answer replaces the one left by the message handlers.
    st.last = &cmd;
    int r = PumpWalkCmdChain(rec, ce, &cmd, kind);
    if (r == PUMP_FAIL) return 0;
    if (r == PUMP_HANDLED) cmd.callPrevious = FALSE;
    return 1;
}

// Frees the list node only; the record lives in its own global block, which the caller must free.
void UnlinkWindow(PumpWindowLink* link) {
    PumpListUnlink(&g_windows, link);
    PumpFreeNode(link);
}

}  // namespace

PumpWindowLink* PumpFindWindow(HWND window) {
    if (!window) return nullptr;
    for (PumpWindowLink* l = g_windows; l; l = l->next)
        if (l->window == window) return l;
    return nullptr;
}

PumpWindow* PumpGetRecord(HWND window) {
    PumpWindowLink* link = PumpFindWindow(window);
    return link ? link->record : nullptr;
}

// There is one hook for the whole program. The old one is returned so that a caller can put it
// back.
PumpInstallHandlersProc PumpSetInstallHandlersHook(PumpInstallHandlersProc hook) {
    PumpInstallHandlersProc old = g_installHandlers;
    g_installHandlers = hook;
    return old;
}

// Attaches a record and its root object to the window, then lets the installed hook add handlers.
// Returns 1 on success; on failure everything built so far is undone. It does not replace the
// window procedure.
int PumpCreateWindow(HWND window, DWORD flags) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PumpWindow));
    PumpWindow* rec = block ? (PumpWindow*)GlobalLock(block) : nullptr;
    if (!rec) {
        if (block) GlobalFree(block);
        UtilRaiseError(4, (unsigned)sizeof(PumpWindow));
        return 0;
    }
    PumpWindowLink* link = nullptr;
    PumpObject* root = nullptr;
    CTesException* caught = nullptr;
    try {
        link = (PumpWindowLink*)PumpAllocNode(sizeof(PumpWindowLink));
        if (link) {
            link->window = window;
            link->record = rec;
            // Linked before the rest is built, because PumpAddSelectionPart below finds the record
            // through this list.
            PumpListInsertAfter(&g_windows, link, nullptr);
            rec->window = window;
            rec->instance = (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE);
            // The handle is kept because the block stays locked while the record is in use and is
            // unlocked and freed through it at the end.
            rec->memory = block;
            rec->creationFlags = flags;
            rec->errorContext = UtilGetErrorMode();
            root = (PumpObject*)PumpAllocNode(sizeof(PumpObject));
        }
        if (root) {
            root->attributes = &root->block;
            root->block.flags = PUMP_ATTR_ROOT;
            GetClientRect(window, &root->block.rect);
            root->block.cursor = (uintptr_t)LoadCursor(nullptr, IDC_ARROW);
            rec->root = root;
            if (flags & PUMP_CREATE_SELECTION) {
                rec->mainSelection = PumpAddSelectionPart(window);
                // Clearing the local root only signals the failure; rec->root still holds the
                // node, and the undo below frees it from there.
                if (!rec->mainSelection) root = nullptr;
            }
        }
    } catch (CTesException* e) {
        caught = e;
        root = nullptr;
    }
    if (!root) {
        // Undo in reverse: root, list node, block. The error stays pending.
        if (rec->root) PumpFreeNode(rec->root);
        if (link) UnlinkWindow(link);
        GlobalUnlock(block);
        GlobalFree(block);
        // Rethrown only while the error is still pending; otherwise the caller just gets 0.
        if (caught && UtilIsErrorPending()) throw caught;
        return 0;
    }
    int installed = 1;
    if (g_installHandlers) {
        try {
            installed = g_installHandlers(window, flags);
        } catch (CTesException*) {
            installed = 0;
        }
    }
    if (!installed) {
        // Keep the set-up's error: detaching must not replace it.
        PumpDestroyWindow(window);
        return 0;
    }
    return 1;
}

// Call this once per attachment: a second call would store PumpSubclassWndProc as its own previous
// procedure, and Finish would then call back into it without end.
int PumpSubclassWindow(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) {
        UtilRaiseError(86, "");
        return 0;
    }
    rec->previousProc = (WNDPROC)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)PumpSubclassWndProc);
    return 1;
}

// Leaves previousProc set in the record. Returns 0 when the window has no record or was never
// subclassed.
int PumpRestoreWindowProc(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec || !rec->previousProc) return 0;
    SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)rec->previousProc);
    return 1;
}

// Returns 1 when the window is detached, was never attached, or detaching had to be put off; 0
// when a removal failed. Each loop takes the head of its list, so a later call carries on where
// this one stopped.
int PumpDestroyWindow(HWND window) {
    PumpWindowLink* link = PumpFindWindow(window);
    if (!link) return 1;
    PumpWindow* rec = link->record;
    while (PumpSelectionPart* part = rec->selectionParts) {
        if (!PumpRemoveSelectionGroup(window, part)) return 0;
    }
    rec->mainSelection = nullptr;
    if (PumpObject* root = rec->root) {
        // Read before the removal, which may free the node. Something still in call cannot go yet,
        // so the record must stay for the running handler.
        bool deferred = root->inCall != 0;
        PumpRemoveObject(window, root);
        if (deferred) return 1;
    }
    for (int b = 0; b < PUMP_TABLE_BUCKETS; ++b) {
        while (PumpTypeEntry* te = rec->types[b]) {
            if (!te->chain) {
                // A type that only had a base.
                PumpListUnlink(&rec->types[b], te);
                PumpFreeNode(te);
                continue;
            }
            PumpObjectEvent* node = te->chain;
            bool deferred = node->inCall != 0;
            if (!PumpRemoveObjectTypeEvent(window, te->type, node)) return 0;
            // Going round again would find the same in-call node still at the head.
            if (deferred) return 1;
        }
    }
    for (int b = 0; b < PUMP_TABLE_BUCKETS; ++b) {
        while (PumpMsgEntry* e = rec->messages[b]) {
            // No handler is left to remove, so the entry itself must be freed here or the loop
            // would never end.
            if (!e->chain) {
                PumpListUnlink(&rec->messages[b], e);
                PumpFreeNode(e);
                continue;
            }
            PumpHandler* node = e->chain;
            bool deferred = node->inCall != 0;
            if (!PumpRemoveEventEvent(window, e->message, node)) return 0;
            if (deferred) return 1;
        }
    }
    // Both tables hold the same kind of entry, so one loop serves them; t picks the matching
    // removal function.
    PumpCmdEntry** tables[2] = { rec->commands, rec->controls };
    for (int t = 0; t < 2; ++t) {
        for (int b = 0; b < PUMP_TABLE_BUCKETS; ++b) {
            while (PumpCmdEntry* e = tables[t][b]) {
                PumpHandler* node = e->chain;
                if (!node) {
                    PumpListUnlink(&tables[t][b], e);
                    PumpFreeNode(e);
                    continue;
                }
                bool deferred = node->inCall != 0;
                int ok = t == 0 ? PumpRemoveCommandEvent(window, e->id, node)
                                : PumpRemoveControlNotifyEvent(window, e->id, node);
                if (!ok) return 0;
                if (deferred) return 1;
            }
        }
    }
    // Keys still held by the window itself (the focus key and the like).
    for (int b = 0; b < PUMP_TABLE_BUCKETS; ++b) {
        while (PumpProperty* p = rec->properties[b]) {
            PumpListUnlink(&rec->properties[b], p);
            // The name is a separate allocation and has to go before the node that points to it.
            PumpFreeNode(p->name);
            PumpFreeNode(p);
        }
    }
    PumpFreePaintBuffer(rec);
    // Copied out first, since rec lies inside the block being freed. The link goes before the
    // block so that no lookup can return a freed record.
    HGLOBAL block = rec->memory;
    UnlinkWindow(link);
    GlobalUnlock(block);
    // GlobalFree returns null on success and the handle on failure.
    if (GlobalFree(block) != nullptr) {
        UtilRaiseError(37, "GlobalFree");
        return 0;
    }
    return 1;
}

LRESULT CALLBACK PumpSubclassWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PumpWindow* rec = PumpGetRecord(window);
    if (message == WM_DESTROY) {
        if (!rec || !PumpRestoreWindowProc(window)) return DefWindowProcA(window, message, wParam, lParam);
        CTesException* before = UtilGetError();
        // The window now has its earlier procedure back, so this send reaches that one and not
        // this function again.
        LRESULT r = SendMessageA(window, WM_DESTROY, wParam, lParam);
        // Drops only an error raised during the destruction; one that was pending before stays for
        // its owner.
        if (UtilGetError() != before) UtilClearError();
        return r;
    }
    if (!rec) return DefWindowProcA(window, message, wParam, lParam);
    // "WM_TES_HELP" carries a pointer to the asker's request: one that another thread or
    // process sent points into memory that is not ours, so it gets no answer.
    if (message == UtilGetHelpMessage() && message && (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK))) return 0;
    // The previous procedure is copied here, so Finish does not need the record, which may be gone
    // by then.
    WndProcState st{ window, rec->previousProc, message, wParam, lParam };
    // Declared here because st.last points at one of them until Finish has run, after RouteMessage
    // has returned.
    PumpMsg msg, cmd;
    CTesException* before = UtilGetError();
    try {
        if (!RouteMessage(rec, st, msg, cmd)) ReportPending(window, before);
    } catch (CTesException* e) {
        UtilReportError(window, e, -1);
        UtilClearError();
    }
    LRESULT result = 0;
    // Tried separately, so the message still gets its answer after a handler threw. If this throws
    // too, the answer is 0.
    try {
        result = st.Finish();
    } catch (CTesException* e) {
        UtilReportError(window, e, -1);
        UtilClearError();
    }
    // A handler destroyed its own window: detaching was deferred while the
    // handler was in call. Finish it now, or the dead handle would keep a
    // record that a new window with the same handle would find.
    if (!IsWindow(window) && PumpFindWindow(window)) {
        try {
            PumpDestroyWindow(window);
        } catch (CTesException*) {
            UtilClearError();
        }
    }
    return result;
}

// Returns the chain's PUMP_FAIL or PUMP_HANDLED, 0 without a record, and otherwise 1. Errors are
// left for the caller to report. With in, the caller can read back the result and any changes.
int PumpRaiseEventEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const POINT* pt, PumpMsg* in) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) {
        UtilRaiseError(86, "");
        return 0;
    }
    PumpMsg local = PumpMsg();
    PumpMsg* msg = in ? in : &local;
    msg->result = 0;
    msg->window = window;
    msg->message = message;
    msg->wParam = wParam;
    msg->lParam = lParam;
    msg->errorContext = rec->errorContext;
    // Without a point, the one already in the caller's message is used.
    if (pt) msg->pt = *pt;
    if (PumpMsgEntry* entry = PumpFindMsgEntry(rec, message)) {
        if (entry->chain) {
            int r = PumpWalkMsgChain(rec, entry, msg);
            if (r == PUMP_FAIL || r == PUMP_HANDLED) return r;
            entry = PumpFindMsgEntry(rec, message);
            if (!entry) return 1;
        }
        if (entry->objectCount > 0 && rec->root) {
            int r = PumpObjectHitDispatch(window, rec->root, msg, 1);
            if (r == PUMP_FAIL || r == PUMP_HANDLED) return r;
        }
    }
    // Tests the message as handlers left it, not the parameter: one rewritten to WM_COMMAND with
    // wParam 101 and lParam 0 goes on to command 101. Unlike in RouteMessage, the high word is not
    // masked off.
    if (msg->message == WM_COMMAND) {
        WPARAM wp = msg->wParam;
        LPARAM lp = msg->lParam;
        PumpCmdEntry* ce = PumpFindCmdEntry(lp ? rec->controls : rec->commands, LOWORD(wp));
        if (!ce) return 1;
        msg->window = window;
        msg->message = WM_COMMAND;
        msg->wParam = wp;
        msg->lParam = lp;
        msg->errorContext = rec->errorContext;
        int r = PumpWalkCmdChain(rec, ce, msg, lp ? PUMP_LOG_CONTROL : PUMP_LOG_COMMAND);
        return r == PUMP_FAIL || r == PUMP_HANDLED ? r : 1;
    }
    return 1;
}

// The window's record owns the new part, and PumpDestroyWindow removes it. Returns null on
// failure, with the node already freed.
PumpSelectionPart* PumpAddSelectionPart(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) {
        UtilRaiseError(86, "");
        return nullptr;
    }
    PumpSelectionPart* part = (PumpSelectionPart*)PumpAllocNode(sizeof(PumpSelectionPart));
    if (!part) return nullptr;
    if (!PumpListInsertBefore(&rec->selectionParts, part, nullptr)) {
        PumpFreeNode(part);
        return nullptr;
    }
    return part;
}
