// File > Exit leaves through the window's own close, so the book's close questions and
// the shut-down run exactly as for the close box.
#include "bookfile_handlers.h"

int FileExitCommand(PumpMsg* msg, uintptr_t*) {
    PostMessageA(msg->window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return PUMP_CONTINUE;
}
