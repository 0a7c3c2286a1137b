// Category look-up by name, until the category table's services are built: no
// category has an icon.
#include "bookfile.h"

#include "tsutil.h"

WORD CatFindByName(HWND, const char*) {
    TES_NOT_YET_BUILT("CatFindByName");
    return 0xFFFF;
}
