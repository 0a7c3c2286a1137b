// Services of the Address section that dropping entries on a page calls, until the
// section is built: neither can tell, so neither claims what it does not know.
#include "address.h"

#include "util_base.h"

BOOL AddrUsesAltLayout(INT_PTR) {
    TES_NOT_YET_BUILT("AddrUsesAltLayout");
    return FALSE;
}

BOOL AddrIsSameEntryName(SectionInstance*, SectionInstance*) {
    TES_NOT_YET_BUILT("AddrIsSameEntryName");
    return FALSE;
}
