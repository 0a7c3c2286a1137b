// The alarm pop-up and the tunes are built by their own developers; until then an alarm
// that asks for a pop-up stays waiting, and no tune plays.
#include "alarms.h"

#include "util_base.h"

int AlarmRunPopup(HWND, BackRecord, BackRecord, int, int*) {
    TES_NOT_YET_BUILT("AlarmRunPopup");
    return 0;
}

BOOL AlarmPlayTune(HWND, const char*) {
    TES_NOT_YET_BUILT("AlarmPlayTune");
    return FALSE;
}
