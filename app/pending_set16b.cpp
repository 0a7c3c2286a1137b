// Filling a dialog's section list belongs to the section lists of dialogs, not built yet:
// it says it is not available. Kept alone so that tests can stand in for it.
#include "section_class.h"

#include "util_base.h"
#include "util_error.h"

BOOL SectFillSectionList(HWND, BOOL, BOOL) {
    TES_NOT_YET_BUILT("SectFillSectionList");
    UtilRaiseError(1, "SectFillSectionList is not available yet.");
    return FALSE;
}
