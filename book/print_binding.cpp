// The book-wide print handlers, bound as one group: all of them or none.
#include "book.h"

#include "print/print.h"
#include "tsutil.h"
#include "util_error.h"

namespace {

const UINT kPrintSetupCommand = 1015;
const UINT kPrintSetupEvents[] = {6043, 6060};
const UINT kBookOpened = 5339;

struct EventRow {
    UINT message;
    PumpHandlerProc handler;
};

const EventRow kFrameStyleEvents[] = {
    {6055, PrintFrameStyleNames},
    {6056, PrintFrameStyleNamesFree},
    {6054, PrintFrameStyleQuery},
};

} // namespace

BOOL PrintAttachBookHandlers(HWND window) {
    // The printer set-up's device mode and device names, kept between its uses.
    HLOCAL block = LocalAlloc(LPTR, 2 * sizeof(HANDLE));
    if (!block) {
        UtilRaiseError(3, (unsigned)(2 * sizeof(HANDLE)));
        return FALSE;
    }
    if (!PumpBeginEventGroup(window)) {
        LocalFree(block);
        return FALSE;
    }
    uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)block};
    bool ok = false;
    bool owned = false;
    try {
        // From here the block goes with the set-up command's registration, rolled back or not.
        owned = PumpAddCommandEvent(window, kPrintSetupCommand, PUMP_APPEND, data, PrintSetupHandler,
                                    PrintSetupRelease) != nullptr;
        ok = owned;
        for (UINT message : kPrintSetupEvents)
            ok = ok && PumpAddEventEvent(window, message, PUMP_APPEND, data, PrintSetupHandler, nullptr);
        ok = ok && PumpAddEventEvent(window, kBookOpened, PUMP_APPEND, nullptr, PrintAttachBookCommands, nullptr);
        for (const EventRow& row : kFrameStyleEvents)
            ok = ok && PumpAddEventEvent(window, row.message, PUMP_APPEND, nullptr, row.handler, nullptr);
    } catch (CTesException*) {
        ok = false;
    }
    PumpEndEventGroup(window, ok);
    if (!owned) LocalFree(block);
    return ok;
}
