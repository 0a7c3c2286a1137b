// Look-ups of rich-text editor records by window or by owner object. The
// records and their editors belong to the rich-text code; until it is built,
// an editor list cannot be read and the look-ups say so.
#include "pump_private.h"

namespace {

void NotAvailable(const char* name) {
    char text[128];
    wsprintfA(text, "%s is not available: the rich-text editors are not built yet.", name);
    UtilRaiseError(1, text);
}

}  // namespace

RtfEditorNode* PumpFindChildWindow(RtfEditorNode* list, HWND window) {
    (void)window;
    if (!list) return nullptr;
    TES_NOT_YET_BUILT("PumpFindChildWindow");
    NotAvailable("PumpFindChildWindow");
    return nullptr;
}

RtfEditorNode* PumpFindChildWindowGlobal(HWND window) {
    (void)window;
    TES_NOT_YET_BUILT("PumpFindChildWindowGlobal");
    NotAvailable("PumpFindChildWindowGlobal");
    return nullptr;
}

RtfEditorNode* PumpFindChildWindowByObject(RtfEditorNode* list, PumpObject* object) {
    (void)object;
    if (!list) return nullptr;
    TES_NOT_YET_BUILT("PumpFindChildWindowByObject");
    NotAvailable("PumpFindChildWindowByObject");
    return nullptr;
}

int PumpChildWindowCommand(HWND window) {
    (void)window;
    TES_NOT_YET_BUILT("PumpChildWindowCommand");
    NotAvailable("PumpChildWindowCommand");
    return 0;
}
