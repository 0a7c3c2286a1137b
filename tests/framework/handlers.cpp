// Handlers shared by the framework tests.
#include "framework_test.h"

// Follows the flags in the caller data, so one function can play many handlers; `data` is still
// read after a self-removal, which relies on the node living until its call returns.
int Scripted(PumpMsg* msg, uintptr_t* data) {
    Calls().push_back(data[W_LABEL]);
    if (data[W_FLAGS] & F_CALL_PREVIOUS) msg->callPrevious = TRUE;
    if (data[W_FLAGS] & F_WRITE_RESULT) msg->result = (LRESULT)data[W_RESULT];
    if (data[W_FLAGS] & F_REMOVE_SELF) {
        // Control and command handlers sit in separate tables: a nonzero lParam selects the
        // control one.
        if (msg->message == WM_COMMAND || msg->message == WM_NOTIFY) {
            if (msg->lParam) PumpRemoveControlNotifyEvent(msg->window, (UINT)msg->wParam, msg->current);
            else PumpRemoveCommandEvent(msg->window, (UINT)msg->wParam, msg->current);
        } else {
            PumpRemoveEventEvent(msg->window, msg->message, msg->current);
        }
    }
    if (data[W_FLAGS] & F_RAISE) UtilRaiseError(86, "handler failed on purpose");
    return (int)data[W_ANSWER];
}

int LogCleanup(HWND, uintptr_t* data) {
    Cleanups().push_back(data[W_LABEL]);
    return 1;
}

