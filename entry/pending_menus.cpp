// Commands the Edit and Entry menus bind for the focused or selected entry whose dialogs come
// later (link dialogs, Links): each says it is not available.
#include "entry_handlers.h"

#include "util_base.h"
#include "util_error.h"

namespace {

int NotAvailable(const char* text) {
    UtilRaiseError(1, text);
    return PUMP_FAIL;
}

}  // namespace

int LinkFileDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("LinkFileDialog");
    return NotAvailable("Linking to a file is not available yet.");
}

int LinkAnnotatedFileDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("LinkAnnotatedFileDialog");
    return NotAvailable("Annotated file links are not available yet.");
}

int LinkInternetDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("LinkInternetDialog");
    return NotAvailable("Linking to a web page is not available yet.");
}

int LinksDialogCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("LinksDialogCommand");
    return NotAvailable("The links dialog is not available yet.");
}

