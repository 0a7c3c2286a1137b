// Keeping a Calls section's pages true to the window and the data: a resize lays the pages
// out again (but not a restore to the size the window had before it was minimised), and a
// refresh request with bit 0 drops the page table until pages are asked for again.
#include "calls.h"

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "calls_private.h"
#include "tsutil.h"

namespace {

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

}  // namespace

int CallOnSize(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = Own(data);
    CallViewState* state = CallGetState(instance);
    if (!state) return PUMP_CONTINUE;
    try {
        if (msg->wParam == SIZE_MINIMIZED) {
            state->minimised = 1;
            return PUMP_CONTINUE;
        }
        if (state->minimised) {
            state->minimised = 0;
            // Restored to the size it had: the layout is unchanged.
            if (msg->wParam == SIZE_RESTORED) return PUMP_CONTINUE;
        }
        if (!CallFreePageTable(state)) return PUMP_FAIL;
        instance->pageCount = -1;
        BookRefreshSectionPage(msg->window, instance, -1);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CallOnRefreshSection(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = Own(data);
    CallViewState* state = CallGetState(instance);
    if (!state || (SectionInstance*)msg->lParam != instance || !(msg->wParam & 1)) return PUMP_CONTINUE;
    try {
        instance->pageCount = -1;
        CallFreePageTable(state);
    } catch (CTesException*) {
    }
    // The book's own refresh still runs.
    return PUMP_CONTINUE;
}
