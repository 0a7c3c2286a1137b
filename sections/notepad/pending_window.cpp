// The rich-text services of the book window, until the rich-text editor is built.
#include "notepad.h"

#include "tsutil.h"

BOOL RtfDataObject(HWND) {
    TES_NOT_YET_BUILT("RtfDataObject");
    return TRUE; // nothing installed yet
}
