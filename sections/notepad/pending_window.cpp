// The Notepad section's start function, until the section is built: the kind is
// left out of the book window.
#include "notepad.h"

#include "tsutil.h"

BOOL NotepadClassInit(HWND, SectionClass*) {
    TES_NOT_YET_BUILT("NotepadClassInit");
    return FALSE;
}

BOOL RtfDataObject(HWND) {
    TES_NOT_YET_BUILT("RtfDataObject");
    return TRUE; // nothing installed yet
}

void RtfUnloadRichEdit(void) {
    TES_NOT_YET_BUILT("RtfUnloadRichEdit");
}
