// The Web addresses kind's start: its type, and the handlers that make its sections in a new
// book and when the user adds one, registered in one group so that a failure leaves none.
#include "web.h"

#include "bookfile/url_intray_sections.h"
#include "pump_group.h"
#include "section_class.h"
#include "tsutil.h"

namespace {

struct UrlKindRow {
    UINT message;
    PumpHandlerProc handler;
};

static const UrlKindRow kUrlKindMessages[] = {
    {PUMP_MSG_NEW_FILE, SectOnNewFileUrl},
    {PUMP_MSG_ADD_SECTION, SectOnAddSectionUrl},
};

}  // namespace

BOOL UrlSectionClassInit(HWND window, SectionClass* record) {
    if (!record) return FALSE;
    try {
        PumpGroupScope group(window);
        group.RequireOpen();
        record->type = SECTION_TYPE_WEB;
        record->resourceModule = UtilGetResourceModule();
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)record};
        for (const UrlKindRow& row : kUrlKindMessages)
            if (!PumpAddEventEvent(window, row.message, PUMP_APPEND, words, row.handler, nullptr)) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
                return FALSE;
            }
        group.End(true);
        return TRUE;
    } catch (CTesException*) {
        // The group's guard took every registration back.
        return FALSE;
    }
}
