// The Web addresses kind's start: its class record, and the handlers that make its sections
// in a new book and when the user adds one, start each section and free its state again,
// registered in one group so that a failure leaves none.
#include "web.h"

#include "web_private.h"

#include "app_state.h"
#include "cached_strings_res.h"
#include "bookfile/url_intray_sections.h"
#include "pump_group.h"
#include "section_class.h"
#include "tsutil.h"

namespace {

const UINT kKindNumber = 40;
const UINT kNameString = 2829;
const UINT kLastWord = 514;
const UINT kBitmaps[9] = {108, 119, 128, 138, 148, 158, 168, 177, 188};

struct UrlKindRow {
    UINT message;
    PumpHandlerProc handler;
};

// 4.123's rows for a new book and an added section stay first. The print rows (6055, 6056)
// come with the section's printing.
static const UrlKindRow kUrlKindMessages[] = {
    {PUMP_MSG_NEW_FILE, SectOnNewFileUrl},
    {PUMP_MSG_ADD_SECTION, SectOnAddSectionUrl},
    {PUMP_MSG_SECTIONS_START, UrlSectionBinder},
    {PUMP_MSG_INSTANCE_START, UrlOnSectionCreated},
    {PUMP_MSG_SECTION_GONE, UrlOnSectionClosed},
};
// TES_NOT_YET_BUILT("UrlPrintHandlers") 6055 and 6056 here, and 6045, 6047 and 6054 of each
// section, come with the section's printing; until then print requests are not this section's.

void FillRecord(SectionClass* record) {
    record->type = SECTION_TYPE_WEB;
    record->resourceModule = UtilGetResourceModule();
    record->nameStringId = kNameString;
    record->kindText = AppGetCachedString(IDS_START_78);
    record->moveCursorId = kKindNumber;
    for (UINT i = 0; i < 9; ++i) record->resourceIds[i] = kBitmaps[i];
    record->secondStringId = kNameString;
    record->resourceId = kLastWord;
}

}  // namespace

BOOL UrlSectionClassInit(HWND window, SectionClass* record) {
    if (!record) return FALSE;
    try {
        PumpGroupScope group(window);
        group.RequireOpen();
        FillRecord(record);
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)record};
        for (const UrlKindRow& row : kUrlKindMessages)
            if (!PumpAddEventEvent(window, row.message, PUMP_APPEND, words, row.handler, nullptr)) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
                return FALSE;
            }
        if (!UrlRegisterCardTypes(window)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddObjectTypeEvent");
            return FALSE;
        }
        group.End(true);
        return TRUE;
    } catch (CTesException*) {
        // The group's guard took every registration back.
        return FALSE;
    }
}
