// Calendar services that saving appointments calls before their own Parts are built: no
// booking conflict is found, nothing is booked in other books, and the time span control
// shows no busy times.
#include "appointments/appointments.h"

#include "tsutil.h"

int CalFindConflicts(HWND, SectionInstance*, BackRecord, const TesDateTime*, const TesDateTime*) {
    TES_NOT_YET_BUILT("CalFindConflicts");
    return 0;
}

int CalCheckAndWrite(HWND, SectionInstance*, BackRecord, BackRecord, int) {
    TES_NOT_YET_BUILT("CalCheckAndWrite");
    return 1;
}

BOOL CalBookResources(HWND, SectionInstance*, BackRecord, BackRecord) {
    TES_NOT_YET_BUILT("CalBookResources");
    return TRUE;
}

BOOL CalFillBusyTimes(HWND, HWND, SectionInstance*, BackRecord) {
    TES_NOT_YET_BUILT("CalFillBusyTimes");
    return TRUE;
}
