// The Calendar's quick entry start command, until the Calendar's panes are built: no
// line opens.
#include "calendar.h"

#include "pump.h"
#include "tsutil.h"

int CalQuickLineStart(HWND, DWORD) {
    TES_NOT_YET_BUILT("CalQuickLineStart");
    return PUMP_CONTINUE;
}
