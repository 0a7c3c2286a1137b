// Section list painters that the section chooser calls and that are not built yet: they
// draw nothing and say so, leaving the item to the list box.
#include "section_class.h"

#include "util_base.h"

BOOL SectDrawListItem(HWND, DRAWITEMSTRUCT*) {
    TES_NOT_YET_BUILT("SectDrawListItem");
    return FALSE;
}

BOOL SectMeasureListItem(HWND, MEASUREITEMSTRUCT*) {
    TES_NOT_YET_BUILT("SectMeasureListItem");
    return FALSE;
}
