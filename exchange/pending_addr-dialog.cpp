// The section look-up by type that the address entry dialog calls, until it is built: no
// section is found, so no Anniversary entry is made.
#include "exchange.h"

#include "tsutil.h"

SectionInstance* SectFindByType(HWND, DWORD, int) {
    TES_NOT_YET_BUILT("SectFindByType");
    return nullptr;
}
