// Book window services that the main window's start-up and destruction call,
// until the book window subsystem is built. Each registers or attaches nothing,
// since the kinds, bars and handlers it would install do not exist yet.
#include "book.h"

#include "tsutil.h"

BOOL BookIconBarAttach(HWND) {
    TES_NOT_YET_BUILT("BookIconBarAttach");
    return TRUE;
}

void BookIconBarDestroy(HWND) {
    TES_NOT_YET_BUILT("BookIconBarDestroy");
}
