// The rich-edit library: loaded once, when the first editor or the preload asks for it,
// and freed when the book window goes.
#include "notepad.h"
#include "notepad_handlers.h"

#include "richtext/rtf_private.h"
#include "util_error.h"

namespace {
HMODULE g_richEdit = nullptr;
}

BOOL RtfLoadRichEditLibrary(void) {
    if (g_richEdit) return TRUE;
    g_richEdit = LoadLibraryA("RICHED20.DLL");
    if (!g_richEdit) {
        UtilRaiseError(38, "RICHED20.DLL", 0);
        return FALSE;
    }
    return TRUE;
}

void RtfUnloadRichEdit(void) {
    RtfPasteListShutdown(0);
    RtfPasteListShutdown(1);
    if (!g_richEdit) return;
    FreeLibrary(g_richEdit);
    g_richEdit = nullptr;
}
