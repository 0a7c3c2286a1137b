// The button of a heading pane: a plain menu button whose label the section sets afterwards.
#include "notepad.h"

#include "render/menu_buttons.h"
#include "tsutil.h"

namespace {
const UINT kButtonId = 1001;
const DWORD kButtonFlags = 0x0A008001;  // no pop-up menu (bit 1 clear)
}  // namespace

int NoteMakeMenuItem(HWND window, void* data, const RECT* rect, uintptr_t argument1, uintptr_t argument2,
                     PumpObject** object, uintptr_t) {
    *object = RenderPopupMenuObject(window, (PumpObject*)argument1, (uintptr_t)data, kButtonId, kButtonFlags, rect);
    if (!*object) return 0;
    if (argument2 && !PumpAddObjectEvent(window, *object, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_OBJECT_DESTROYED,
                                         (PumpObjectHandlerProc)argument2)) {
        PumpRemoveObject(window, *object);
        *object = nullptr;
        UtilRaiseError(5, "PumpAddObjectEvent");
        return 0;
    }
    return 1;
}
