// The alarm tunes are built by their own developer; until then no tune plays.
#include "alarms.h"

#include "util_base.h"

BOOL AlarmPlayTune(HWND, const char*) {
    TES_NOT_YET_BUILT("AlarmPlayTune");
    return FALSE;
}
