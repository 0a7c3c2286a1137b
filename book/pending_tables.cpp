// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "book_handlers.h"

#include "util_base.h"

int BookShowCredits(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookShowCredits");
    return PUMP_CONTINUE;
}

int BookToggleFullScreen(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookToggleFullScreen");
    return PUMP_CONTINUE;
}

int BookToggleMenuOption(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookToggleMenuOption");
    return PUMP_CONTINUE;
}

int BookIconBarResetButtons(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookIconBarResetButtons");
    return PUMP_CONTINUE;
}

int BookIconBarUpdateButtons(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookIconBarUpdateButtons");
    return PUMP_CONTINUE;
}

int BookLaunchCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookLaunchCommand");
    return PUMP_CONTINUE;
}

int BookShowAbout(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookShowAbout");
    return PUMP_CONTINUE;
}

int BookBubbleHelpCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookBubbleHelpCommand");
    return PUMP_CONTINUE;
}

int BookBubbleSuppress(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookBubbleSuppress");
    return PUMP_CONTINUE;
}

int BookBubbleTextForEntry(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookBubbleTextForEntry");
    return PUMP_CONTINUE;
}

int BookCreateMoreAboveButton(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookCreateMoreAboveButton");
    return PUMP_CONTINUE;
}

int BookCreateMoreBelowButton(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookCreateMoreBelowButton");
    return PUMP_CONTINUE;
}

int BookCreateObjectButtons(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookCreateObjectButtons");
    return PUMP_CONTINUE;
}

int BookFreeObjectData(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookFreeObjectData");
    return PUMP_CONTINUE;
}

int BookScrollPageObjects(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookScrollPageObjects");
    return PUMP_CONTINUE;
}

int BookPageCornerSetBitmap(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookPageCornerSetBitmap");
    return PUMP_CONTINUE;
}

int BookPageCornerUpdate(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookPageCornerUpdate");
    return PUMP_CONTINUE;
}

int BookPageCornerFreeBitmap(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookPageCornerFreeBitmap");
    return PUMP_CONTINUE;
}

int BookPageCornerClick(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookPageCornerClick");
    return PUMP_CONTINUE;
}

#include "app_data.h"
#include "util_error.h"

int BookSelectEntry(HWND, BackRecord) {
    TES_NOT_YET_BUILT("BookSelectEntry");
    UtilRaiseError(1, "BookSelectEntry is not available yet.");
    return 0;
}

int BookFocusObject(HWND, PumpObject*) {
    TES_NOT_YET_BUILT("BookFocusObject");
    UtilRaiseError(1, "BookFocusObject is not available yet.");
    return 0;
}

