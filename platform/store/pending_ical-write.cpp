// Store services that calendar objects call and that are not built yet.
#include "store_private.h"
#include "rovuvo_calwrite.h"

// The book does not keep its owner's mail address yet: always empty, so writers fall back
// to the owner's name.
BOOL BackFileGetMailAddress(BackFile, char* buffer, int size) {
    TES_NOT_YET_BUILT("BackFileGetMailAddress");
    if (buffer && size > 0) buffer[0] = 0;
    return FALSE;
}
