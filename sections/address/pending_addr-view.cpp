// Services of the Address record and letter tabs that the card view calls, until they are
// built: none of them claims what it did not do.
#include "address.h"

#include "tsutil.h"

const char* AddrDefaultVisibleFields(int) {
    TES_NOT_YET_BUILT("AddrDefaultVisibleFields");
    return nullptr;  // no default: a page without its own string shows no numbers
}

int AddrEffectivePageSize(const AddrViewState*) {
    TES_NOT_YET_BUILT("AddrEffectivePageSize");
    UtilRaiseError(1, "AddrEffectivePageSize");
    return 0;
}

int AddrTabSlot(int) {
    TES_NOT_YET_BUILT("AddrTabSlot");
    UtilRaiseError(1, "AddrTabSlot");
    return -1;
}

long AddrPageToPosition(AddrTabNode*, const AddrPaging*, int, AddrTabNode**) {
    TES_NOT_YET_BUILT("AddrPageToPosition");
    UtilRaiseError(1, "AddrPageToPosition");
    return -1;
}

BOOL AddrBuildTabLists(AddrViewState*) {
    TES_NOT_YET_BUILT("AddrBuildTabLists");
    UtilRaiseError(1, "AddrBuildTabLists");
    return FALSE;
}
