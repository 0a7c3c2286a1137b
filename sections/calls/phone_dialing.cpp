// The progress dialog "DIALING": shown while a call is set up, it places the call once it is on
// screen, hears the call's progress from the telephony service and ends with the outcome the
// user chose (or 101 when the far end ended the call).
#include <stdlib.h>

#include "phone_private.h"
#include "pump.h"
#include "render/settings.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_profile.h"
#include "util_tapi.h"

namespace {

struct DialingState {
    DialingState* prev;
    DialingState* next;
    HWND window;
    const char* dialable;
    const char* displayable;
    const char* names;
    const char* company;
    const char* location;
    BOOL callEnded;
    HWND dialling;
    DWORD device;
};

DialingState* g_dialings = nullptr;

DialingState* Find(HWND dialog) {
    for (DialingState* d = g_dialings; d; d = d->next)
        if (d->window == dialog) return d;
    return nullptr;
}

HWND RootOwner(HWND window) {
    for (HWND owner = GetWindow(window, GW_OWNER); owner; owner = GetWindow(window, GW_OWNER)) window = owner;
    return window;
}

// A call the telephone service refuses never rang: its message is shown over the dialog, which
// then ends as a call that ended, so that nothing is logged as connected.
void EndRefused(DialingState* d) {
    try {
        if (!UtilIsErrorPending()) UtilRaiseError(86, "The telephone service did not place the call.");
    } catch (CTesException*) {
    }
    if (d->window) UtilReportError(d->window, UtilGetError(), -1);
    UtilClearError();
    d->callEnded = TRUE;
    if (d->window) EndDialog(d->window, PHONE_CALL_HUNG_UP);
}

BOOL Dial(DialingState* d) {
    int address = AppReadSettingInt(PHONE_KEY, "Default Address", 0, UTIL_PROFILE_ANY);
    if (UtilTapiDial(d->dialling, d->device, (DWORD)address, d->dialable, d->displayable)) return TRUE;
    EndRefused(d);
    return FALSE;
}

// 5527: the dialog is on screen; the call is placed now.
int OnPlaceCall(PumpMsg* msg, uintptr_t* data) {
    auto* d = (DialingState*)data[0];
    if ((DialingState*)msg->lParam != d) return PUMP_CONTINUE;
    msg->result = Dial(d) ? 1 : 0;
    return PUMP_HANDLED;
}

// 5525: set up, connected or a busy far end leave the dialog open; anything else ended the call.
int OnCallState(PumpMsg* msg, uintptr_t* data) {
    auto* d = (DialingState*)data[0];
    if (msg->lParam == UTIL_TAPI_STATE_ACTIVE || msg->lParam == UTIL_TAPI_STATE_BUSY) return PUMP_CONTINUE;
    d->callEnded = TRUE;
    if (d->window) EndDialog(d->window, PHONE_CALL_HUNG_UP);
    return PUMP_CONTINUE;
}

void Init(HWND dialog, DialingState* d) {
    d->window = dialog;
    d->dialling = dialog;
    if (d->callEnded) {
        EndDialog(dialog, -1);
        return;
    }
    SetDlgItemTextA(dialog, PHONE_IDC_SHOW_NAMES, d->names);
    SetDlgItemTextA(dialog, PHONE_IDC_SHOW_COMPANY, d->company);
    SetDlgItemTextA(dialog, PHONE_IDC_SHOW_LOCATION, d->location);
    SetDlgItemTextA(dialog, PHONE_IDC_SHOW_NUMBER, d->displayable);
    PostMessageA(RootOwner(dialog), PHONE_MSG_PLACE_CALL, 0, (LPARAM)d);
}

struct Ending {
    int id;
    int outcome;
    bool hangUp;
};
const Ending kEndings[] = {
    {IDOK, PHONE_CALL_CONNECTED, false},        {PHONE_IDC_CONNECTED, PHONE_CALL_CONNECTED, false},
    {IDCANCEL, PHONE_CALL_HUNG_UP, true},       {PHONE_IDC_OUTCOME_1, PHONE_CALL_OUTCOME_1, true},
    {PHONE_IDC_OUTCOME_2, PHONE_CALL_OUTCOME_2, true}, {PHONE_IDC_OUTCOME_3, PHONE_CALL_OUTCOME_3, true},
};

void OnCommand(DialingState* d, int id) {
    // Once the far end ended the call the dialog is closing with that outcome.
    if (d->callEnded) return;
    for (const Ending& e : kEndings) {
        if (e.id != id) continue;
        if (e.hangUp) UtilTapiShutdown(d->window, 0);
        EndDialog(d->window, e.outcome);
        return;
    }
    if (id == PHONE_IDC_REDIAL) {
        UtilTapiShutdown(d->window, 0);
        Dial(d);
    }
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_PHONE_DIAL);
    DialingState* d = message == WM_INITDIALOG ? (DialingState*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        Init(dialog, d);
        return TRUE;
    case WM_COMMAND:
        if (!d) break;
        OnCommand(d, LOWORD(wParam));
        return TRUE;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

int PhoneRunDialingDialog(HWND owner, DWORD device, const char* dialable, const char* displayable, const char* names,
                          const char* company, const char* location) {
    HWND book = RootOwner(owner);
    UtilTapiSetNotify(book, PHONE_MSG_CALL_STATE);
    struct NotifyOff {
        ~NotifyOff() { UtilTapiSetNotify(nullptr, 0); }
    } notifyOff;
    auto* d = (DialingState*)calloc(1, sizeof(DialingState));
    if (!d) UtilRaiseError(3, (int)sizeof(DialingState));
    struct Owned {
        DialingState* d;
        ~Owned() {
            PumpListUnlink(&g_dialings, d);
            free(d);
        }
    } owned{d};
    *d = DialingState{};
    PumpListInsertAfter(&g_dialings, d, nullptr);
    d->dialable = dialable;
    d->displayable = displayable;
    d->names = names;
    d->company = company;
    d->location = location;
    d->device = device;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)d};
    PumpHandler* state = PumpAddEventEvent(book, PHONE_MSG_CALL_STATE, PUMP_APPEND, words, OnCallState, nullptr);
    PumpHandler* place = state ? PumpAddEventEvent(book, PHONE_MSG_PLACE_CALL, PUMP_APPEND, words, OnPlaceCall, nullptr)
                               : nullptr;
    INT_PTR outcome = PHONE_CALL_NOT_SET_UP;
    if (state && place) outcome = UtilDialogBox(nullptr, "DIALING", owner, Outer, (LPARAM)d);
    if (place) PumpRemoveEventEvent(book, PHONE_MSG_PLACE_CALL, place);
    if (state) PumpRemoveEventEvent(book, PHONE_MSG_CALL_STATE, state);
    // A progress message still queued must find no state once the dialog is gone.
    d->window = nullptr;
    return (int)outcome;
}
