// Mail services the main book window calls, until the mail subsystem is built: nothing to
// start or shut down.
#include "net.h"

#include "tsutil.h"

BOOL MailInit(HWND) {
    TES_NOT_YET_BUILT("MailInit");
    return TRUE; // nothing to start
}

void MailShutdown(HWND) {
    TES_NOT_YET_BUILT("MailShutdown");
}

void LdapUnload(void) {
    TES_NOT_YET_BUILT("LdapUnload");
}
