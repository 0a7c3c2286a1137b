// Attached files held by the store are not built yet: asking for one's file is refused.
#include "store_private.h"

#include "tsutil.h"

BOOL BackAttachmentGetFile(BackRecord, BackLink, int, char* path, int size) {
    TES_NOT_YET_BUILT("BackAttachmentGetFile");
    if (path && size > 0) path[0] = 0;
    UtilRaiseError(1, "Attached files are not available yet.");
    return FALSE;
}
