// The book file services the book window calls, until the book file subsystem is
// built: no book can be opened yet, so there is no start section to turn to and
// no sound library to free.
#include "bookfile.h"

#include "tsutil.h"

BOOL FileShowStartSection(HWND) {
    TES_NOT_YET_BUILT("FileShowStartSection");
    return FALSE;
}

void PrefsUnloadPlaySound(HWND) {
    TES_NOT_YET_BUILT("PrefsUnloadPlaySound");
}
