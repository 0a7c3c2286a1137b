// The divider picture dialog belongs to the notepad's page and divider dialogs, not built
// yet: it does not run.
#include "notepad.h"

#include "util_base.h"

int NoteDividerPictureDialog(HWND, SectionInstance*, int) {
    TES_NOT_YET_BUILT("NoteDividerPictureDialog");
    return 0;
}
