// Mail services the main book window calls, until the mail subsystem is built:
// there is no in-tray kind yet, and nothing to start or shut down.
#include "net.h"

#include "tsutil.h"

BOOL MailSectionStart(HWND, SectionClass*) {
    TES_NOT_YET_BUILT("MailSectionStart");
    return FALSE; // the kind is left out
}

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
