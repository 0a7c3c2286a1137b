// Services of neighbouring parts of the book window that turning and layout call, until
// those parts are built: each does nothing and answers "done, no change", or "not handled".
#include "book_handlers.h"

#include "tsutil.h"

int BookSetFocusObject(HWND, PumpObject*, int) {
    TES_NOT_YET_BUILT("BookSetFocusObject");
    return 1;
}

int BookCoverClick(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookCoverClick");
    return PUMP_CONTINUE;
}

