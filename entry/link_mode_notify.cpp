// The new-entry command of the current section: the book window binds it with the section
// while that section is current and its book may be written.
#include "entry.h"

#include "pump_msgs.h"
#include "book/book_handlers.h"
#include "tsutil.h"

int LinkModeNotify(PumpMsg* msg, uintptr_t* data) {
    try {
        // An edit in progress ends first; it may also say the change is already dealt with.
        const int prepared = PumpRaiseEventEvent(msg->window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
        if (prepared == PUMP_FAIL) return PUMP_FAIL;
        if (prepared == PUMP_HANDLED) return PUMP_HANDLED;
        SectionOpenEntryRequest request{};
        request.section = (SectionInstance*)data[0];
        const int opened = PumpRaiseEventEvent(msg->window, PUMP_MSG_OPEN_ENTRY, 0,
                                               (LPARAM)&request, nullptr, nullptr);
        if (opened == PUMP_FAIL) return PUMP_FAIL;
        return opened == PUMP_HANDLED ? PUMP_HANDLED : PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
