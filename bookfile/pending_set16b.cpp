// Services Customize calls that are not built yet: the section dialogs its add, rename,
// remove and include buttons run, the backup folder of the preferences and applying the
// save preferences. Each does nothing and says it did not.
#include "bookfile.h"
#include "customize.h"

#include "util_base.h"

int CustRunSectionDialog(HWND, HWND, UINT, SectionInstance*) {
    TES_NOT_YET_BUILT("CustRunSectionDialog: the section dialogs");
    return 0;
}

