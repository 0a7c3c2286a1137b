// Address services a drop on a section tab calls and that come with the Address's own group
// work: until then every group's members go with it and no link is removed.
#include "address.h"

#include "util_base.h"

BOOL AddrCountGroupLinks(HWND, BackRecord, int* count) {
    TES_NOT_YET_BUILT("AddrCountGroupLinks");
    if (count) *count = 0;
    return TRUE;
}

BOOL AddrRemoveGroupLinks(HWND, BackRecord) {
    TES_NOT_YET_BUILT("AddrRemoveGroupLinks");
    return TRUE;
}
