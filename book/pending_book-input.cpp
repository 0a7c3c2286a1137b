// Mouse gestures on page objects, click selection and keyboard navigation are built
// with their own handlers; until then each recogniser lets the press go on untouched.
#include "book_handlers.h"

#include "util_base.h"

int BookEntryPressRecogniser(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookEntryPressRecogniser");
    return PUMP_CONTINUE;
}

int BookMovablePressRecogniser(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookMovablePressRecogniser");
    return PUMP_CONTINUE;
}

int BookDragObjectRecogniser(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookDragObjectRecogniser");
    return PUMP_CONTINUE;
}

int BookSelectClickPress(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookSelectClickPress");
    return PUMP_CONTINUE;
}

int BookKeyNavigate(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookKeyNavigate");
    return PUMP_CONTINUE;
}

int BookMultiDragCursor(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookMultiDragCursor");
    return PUMP_CONTINUE;
}
