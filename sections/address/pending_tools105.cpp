// A service of the Address section that dropping entries on a page calls, until the section
// is built: it cannot tell, so it claims nothing it does not know.
#include "address.h"

#include "util_base.h"

BOOL AddrIsSameEntryName(SectionInstance*, SectionInstance*) {
    TES_NOT_YET_BUILT("AddrIsSameEntryName");
    return FALSE;
}
