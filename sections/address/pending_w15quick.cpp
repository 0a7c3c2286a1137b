// The Address section's dialog for an unknown typed name, until the section is built:
// nothing opens.
#include "address.h"

#include "tsutil.h"

BOOL AddrContactNotFoundDialog(HWND, int, void*, void*, const char*) {
    TES_NOT_YET_BUILT("AddrContactNotFoundDialog");
    return FALSE;
}
