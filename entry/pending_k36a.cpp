// The link dialogs the links menu runs that are not built yet: each says it is not available.
#include "entry_handlers.h"

#include "util_base.h"
#include "util_error.h"

int LinkSaveAttachmentAs(HWND, BackRecord, BackLink, uintptr_t) {
    TES_NOT_YET_BUILT("LinkSaveAttachmentAs");
    UtilRaiseError(1, "Saving an attached file is not available yet.");
    return 0;
}

int LinksDialogRun(HWND, BackRecord) {
    TES_NOT_YET_BUILT("LinksDialogRun");
    UtilRaiseError(1, "The links dialog is not available yet.");
    return 0;
}
