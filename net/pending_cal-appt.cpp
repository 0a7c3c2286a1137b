// The meeting scheduling dialog that the appointment dialog's Meeting button runs, until the
// in-tray is built: it is not available.
#include "net.h"

#include "tsutil.h"
#include "util_error.h"

int SchedRunMeetingDialog(HWND, SectionInstance*, INT_PTR, TesDateTime*, TesDateTime*, char*, SchedMeetingDetails*,
                          char** out) {
    TES_NOT_YET_BUILT("SchedRunMeetingDialog");
    if (out) *out = nullptr;
    UtilRaiseError(1, "Meetings cannot be scheduled yet.");
    return -1;
}
