// The two Dial commands of the book window: Dial (6001), offered first to the current page's
// section, and Dial for the entry under the focus (6002), whose section says what to dial.
#include "calls_handlers.h"
#include "phone.h"
#include "pump.h"
#include "tsutil.h"

int PhoneDialCommand(PumpMsg* msg, uintptr_t*) {
    try {
        int taken = PumpRaiseEventEvent(msg->window, PHONE_MSG_DIAL_REQUEST, 0, 0, nullptr, nullptr);
        if (taken == PUMP_FAIL) return PUMP_FAIL;
        if (taken == PUMP_HANDLED) return PUMP_CONTINUE;
        DialRequest none = {};
        return PhoneDialDialog(msg->window, 0, &none) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PhoneDialFromEntry(PumpMsg* msg, uintptr_t* data) {
    try {
        PhoneStartTelephony(msg->window);
        PumpFocusState* focus = PumpGetFocusState(msg->window);
        if (!focus || !focus->focusEntry) return PUMP_CONTINUE;
        if (!PumpRaiseEventEvent(msg->window, PHONE_MSG_DIAL_FIELD, 0, (LPARAM)focus->focusEntry, nullptr, nullptr))
            return PUMP_FAIL;
        // The caller's words are the request: a card's phone button names its slot in word 3.
        DialRequest request = {};
        if (data)
            for (int i = 0; i < 5; ++i) request.words[i] = data[i];
        return PhoneDialDialog(msg->window, 2, &request) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
