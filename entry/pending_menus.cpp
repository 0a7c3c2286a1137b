// The command the Edit menu binds for the selected entries whose dialog comes later (Copy
// Special): it says it is not available.
#include "entry_handlers.h"

#include "util_base.h"
#include "util_error.h"

namespace {

int NotAvailable(const char* text) {
    UtilRaiseError(1, text);
    return PUMP_FAIL;
}

}  // namespace

int CopySpecialCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("CopySpecialCommand");
    return NotAvailable("Copy Special is not available yet.");
}
