// Dialog help: the "WM_TES_HELP" round trip that asks a dialog for its topic, and
// the one path to the help viewer, which tests replace with a hook.
#include "tsutil.h"
#include "util_private.h"

#include <stdio.h>
#include <string.h>

namespace {

UtilHelpHook g_helpHook = nullptr;

void HelpFilePath(char* out, int size, const char* windowName) {
    char folder[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, folder, sizeof folder);
    if (n == 0 || n >= sizeof folder) folder[0] = 0;
    char* slash = strrchr(folder, '\\');
    if (slash) slash[1] = 0;
    char lang[3] = "EN";
    UtilGetLanguageCode(lang);
    if (windowName && *windowName) snprintf(out, size, "%svt1c70%s.hlp>%s", folder, lang, windowName);
    else snprintf(out, size, "%svt1c70%s.hlp", folder, lang);
}

}  // namespace

extern "C" {

UINT UtilGetHelpMessage(void) {
    static UINT message = 0;
    if (!message) message = RegisterWindowMessageA("WM_TES_HELP");
    return message;
}

UtilHelpHook UtilSetHelpHook(UtilHelpHook hook) {
    UtilHelpHook old = g_helpHook;
    g_helpHook = hook;
    return old;
}

BOOL UtilShowHelp(HWND window, UINT command, ULONG_PTR context, const char* windowName) {
    char path[MAX_PATH + 64];
    HelpFilePath(path, sizeof path, windowName);
    if (g_helpHook) return g_helpHook(window, path, command, context);
    return WinHelpA(window, path, command, context);
}

BOOL UtilDialogHelp(HWND dialog) {
    UINT message = UtilGetHelpMessage();
    if (!message || !IsWindow(dialog)) return FALSE;
    UtilHelpRequest request = {0, 0};
    LRESULT topic = SendMessageA(dialog, message, 0, (LPARAM)&request);
    if (topic == 0) return FALSE;
    // Every help-file code names the one help file; the code only selects its topic table.
    return UtilShowHelp(dialog, HELP_CONTEXT, (ULONG_PTR)topic, nullptr);
}

}  // extern "C"
