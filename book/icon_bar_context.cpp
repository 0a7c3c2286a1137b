// The icon bar follows the section coming on show: Notepad pages get the page-editing
// buttons, the other sections the general ones; covers and dividers change nothing.
#include "icon_bar_context.h"

#include <string.h>

#include "book_handlers.h"

#include "app_data.h"
#include "framework/section_instance.h"
#include "tools_column_res.h"
#include "tsutil.h"

namespace {

const UINT kShowContext = 1115;

// Both contexts start as general, so a general section coming first finds nothing to change and
// sends no message.
IconBarContextState g_context = {ICON_BAR_CONTEXT_GENERAL, ICON_BAR_CONTEXT_GENERAL, 0,
                                 {"Always", "Notepad page edit"}, 0};

void LoadNames() {
    if (g_context.namesLoaded) return;
    // Set before the strings are read, so a failed load is not tried again on later calls.
    g_context.namesLoaded = 1;
    // The order must match the ICON_BAR_CONTEXT values, since the same index picks the slot in
    // names.
    const UINT ids[2] = {IDS_ICON_BAR_GENERAL, IDS_ICON_BAR_NOTEPAD};
    for (int i = 0; i < 2; ++i) {
        char text[64] = "";
        // A missing string keeps the built-in name.
        if (LoadStringA(UtilGetResourceModule(), ids[i], text, sizeof text) > 0)
            lstrcpynA(g_context.names[i], text, sizeof g_context.names[i]);
    }
}

// Maps a section type to its context, or -1 for a type that leaves the bar as it is: 1282 gives
// the Notepad context, an unlisted 1281 gives -1.
int ContextOf(DWORD type) {
    switch (type) {
    case 256: case 258: case 512: case 768: case 1024: case 1536: case 1792: case 2304:
        return ICON_BAR_CONTEXT_GENERAL;
    case 1280: case 1282: case 1283: case 1296:
        return ICON_BAR_CONTEXT_NOTEPAD;
    default:
        return -1;
    }
}

} // namespace

IconBarContextState* BookIconBarContext() { return &g_context; }

void BookIconBarLoadContextNames() { LoadNames(); }

// Returns PUMP_CONTINUE on every path, whether or not the bar changes. A null section counts as a
// type without a context.
int BookIconBarSelectContext(PumpMsg* msg, uintptr_t*) {
    LoadNames();
    const SectionInstance* section = (const SectionInstance*)msg->lParam;
    int context = section ? ContextOf(section->type) : -1;
    if (context < 0) return PUMP_CONTINUE;
    g_context.requested = context;
    if (context == g_context.shown) return PUMP_CONTINUE;
    g_context.shown = context;
    AppData* data = AppGetData(msg->window);
    if (!g_context.customising && data && data->IconBarWindow)
        SendMessageA(data->IconBarWindow, kShowContext, (WPARAM)context, 0);
    return PUMP_CONTINUE;
}
