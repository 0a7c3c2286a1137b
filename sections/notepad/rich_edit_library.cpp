// The rich-edit library: loaded once, when the first editor or the preload asks for it,
// and freed when the book window goes.
#include "notepad.h"
#include "notepad_handlers.h"

#include "richtext/rtf_private.h"
#include "util_error.h"

#include <stdio.h>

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
    // The closing account a watching debugger reads: the paste list start-up made, and the
    // editors still alive, none when every page object gave its editor back.
    int live = 0;
    for (RtfEditorNode* node = RtfEditorList; node; node = node->next) ++live;
    char account[96];
    snprintf(account, sizeof account, "RTF: paste list of %d entries, %d editors live",
             RtfPasteEntryList ? RtfPasteEntryList->count : 0, live);
    OutputDebugStringA(account);
    RtfPasteListShutdown(0);
    RtfPasteListShutdown(1);
    if (!g_richEdit) return;
    FreeLibrary(g_richEdit);
    g_richEdit = nullptr;
}
