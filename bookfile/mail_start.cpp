// The in-tray kind's start: its class record, unlisted, since nobody adds an in-tray by hand,
// and the handler that gives a calendar its in-tray row, in one registration group.
#include "net/net.h"

#include "url_intray_sections.h"
#include "pump_group.h"
#include "section_class.h"
#include "tsutil.h"

namespace {

struct MailKindRow {
    UINT message;
    PumpHandlerProc handler;
};

static const MailKindRow kMailKindMessages[] = {
    {PUMP_MSG_CREATE_INTRAY, SectOnIncludeInBox},
};

}  // namespace

BOOL MailSectionStart(HWND window, SectionClass* record) {
    if (!record) return FALSE;
    try {
        PumpGroupScope group(window);
        group.RequireOpen();
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)record};
        for (const MailKindRow& row : kMailKindMessages)
            if (!PumpAddEventEvent(window, row.message, PUMP_APPEND, words, row.handler, nullptr)) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
                return FALSE;
            }
        record->type = SECTION_TYPE_INTRAY;
        record->resourceModule = UtilGetResourceModule();
        record->unlisted = TRUE;
        group.End(true);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}
