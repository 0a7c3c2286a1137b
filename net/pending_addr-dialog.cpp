// Mail services the address entry dialog calls, until mail is built: no message starts.
#include "net.h"

#include "tsutil.h"

BOOL MailComposeTo(HWND, const char*) {
    TES_NOT_YET_BUILT("MailComposeTo");
    return FALSE;
}
