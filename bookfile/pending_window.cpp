// The book file services the book window calls, until the book file subsystem is
// built: no book can be opened yet, so there is no start section to turn to and
// no sound library to free.
#include "bookfile.h"

#include "book_handlers.h"

#include "tsutil.h"

BOOL FileShowStartSection(HWND window) {
    TES_NOT_YET_BUILT("FileShowStartSection");
    // Without the user's set-up there is no start section: the book opens on its front cover.
    BookTurnTo(window, 0x6206, nullptr, 0, 1);
    return FALSE;
}

void PrefsUnloadPlaySound(HWND) {
    TES_NOT_YET_BUILT("PrefsUnloadPlaySound");
}
