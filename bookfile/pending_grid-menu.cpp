// The section rename dialog, until the book's section dialogs are built: nothing is renamed,
// and it says so.
#include "section_list.h"

#include "util_base.h"
#include "util_error.h"

int SectRunRenameDialog(HWND, SectionInstance*) {
    TES_NOT_YET_BUILT("SectRunRenameDialog");
    UtilRaiseError(1, "Renaming a section is not available yet.");
    return 0;
}
