// The rich text's share of a framework window's input set-up: the rich text installs its
// handlers when its class starts, so this step has nothing to add.
#include "notepad_handlers.h"

int NotepadStubTrue(HWND) { return 1; }
