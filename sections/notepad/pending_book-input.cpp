// The rich text's share of the input set-up, until the rich-text code is built: it
// has nothing to install yet.
#include "notepad_handlers.h"

#include "util_base.h"

int NotepadStubTrue(HWND) {
    TES_NOT_YET_BUILT("NotepadStubTrue");
    return 1;
}
