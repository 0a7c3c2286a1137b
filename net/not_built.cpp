// The mail, directory, map, web publishing and meeting services the book window and the
// entries call, while none of them is written yet. Each does the least that stays honest:
// starting and stopping have nothing to do, a handler answers "not handled" so that the rest
// of its chain still runs, and what the user asked to start says it cannot start.
#include "net.h"
#include "net_handlers.h"

#include "tsutil.h"
#include "util_base.h"
#include "util_error.h"

// ---- mail

BOOL MailInit(HWND) {
    TES_NOT_YET_BUILT("MailInit");
    return TRUE; // nothing to start
}

void MailShutdown(HWND) {
    TES_NOT_YET_BUILT("MailShutdown");
}

// An address's e-mail command, on its card or in its dialog: no message starts.
BOOL MailComposeTo(HWND, const char*) {
    TES_NOT_YET_BUILT("MailComposeTo");
    return FALSE;
}

// ---- the meeting in-tray

// A calendar binds the in-tray's meeting-notice handlers when its section starts: without an
// in-tray no notice arrives, so there is nothing to bind.
BOOL NoticeRegisterHandlers(HWND, SectionInstance*) {
    TES_NOT_YET_BUILT("NoticeRegisterHandlers");
    return TRUE;
}

// The appointment dialog's Meeting button and the calendar's meeting command: scheduling a
// meeting is not available.
int SchedRunMeetingDialog(HWND, SectionInstance*, INT_PTR, TesDateTime*, TesDateTime*, char*, SchedMeetingDetails*,
                          char** out) {
    TES_NOT_YET_BUILT("SchedRunMeetingDialog");
    if (out) *out = nullptr;
    UtilRaiseError(1, "Meetings cannot be scheduled yet.");
    return -1;
}

// ---- directory search and maps, handlers of the book window's tables

int LdapRunSearchDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("LdapRunSearchDialog");
    return PUMP_CONTINUE;
}

void LdapUnload(void) {
    TES_NOT_YET_BUILT("LdapUnload");
}

int MapShowAddressMap(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("MapShowAddressMap");
    return PUMP_CONTINUE;
}

int MapRunDirectionsDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("MapRunDirectionsDialog");
    return PUMP_CONTINUE;
}

// ---- web publishing

// Web publishing has no status messages to register yet: nothing is registered and nothing
// failed.
int WebPubRegisterMessages(HWND) {
    TES_NOT_YET_BUILT("WebPubRegisterMessages");
    return 1;
}
