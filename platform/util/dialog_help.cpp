// Dialog help: the "WM_TES_HELP" round trip that asks a dialog for its topic, and
// the one path to help (UtilWinHelp), which tests replace with a hook: the program's own
// help file goes to our viewer library, any other file to the system's WinHelp.
#include "tsutil.h"
#include "util_private.h"

#include "vlhlpn31.h"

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

const char kViewerLibrary[] = "vlhlpn31.dll";

// The viewer library, found once (already loaded, else loaded) and kept for the process.
HelpViewerShowProc Viewer(bool loadIt) {
    static HelpViewerShowProc show = nullptr;
    if (show) return show;
    HMODULE library = GetModuleHandleA(kViewerLibrary);
    if (!library && loadIt) library = LoadLibraryA(kViewerLibrary);
    if (library) show = (HelpViewerShowProc)(void*)GetProcAddress(library, "HelpViewerShow");
    return show;
}

}  // namespace

extern "C" {

BOOL UtilIsOwnHelpFile(const char* helpFile) {
    if (!helpFile) return FALSE;
    char folder[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, folder, sizeof folder);
    if (n == 0 || n >= sizeof folder) return FALSE;
    char* slash = strrchr(folder, '\\');
    if (slash) slash[1] = 0;
    size_t folderLength = strlen(folder);
    if (_strnicmp(helpFile, folder, folderLength) != 0) return FALSE;
    const char* name = helpFile + folderLength;
    const char* mark = strchr(name, '>');
    size_t nameLength = mark ? (size_t)(mark - name) : strlen(name);
    // "vt1c70" + a two-letter language + ".hlp", in the program's folder itself.
    return nameLength == 12 && _strnicmp(name, "vt1c70", 6) == 0 && _strnicmp(name + 8, ".hlp", 4) == 0 &&
           !memchr(name, '\\', nameLength);
}

BOOL UtilWinHelp(HWND window, const char* helpFile, UINT command, ULONG_PTR data) {
    if (g_helpHook) return g_helpHook(window, helpFile, command, data);
    if (command == HELP_QUIT) {
        // Only a viewer that was ever loaded has windows to close.
        if (HelpViewerShowProc show = Viewer(false)) show(window, helpFile, HELP_QUIT, 0);
        return WinHelpA(window, helpFile ? helpFile : "", HELP_QUIT, 0);
    }
    if (UtilIsOwnHelpFile(helpFile)) {
        if (HelpViewerShowProc show = Viewer(true)) return show(window, helpFile, command, data);
    }
    return WinHelpA(window, helpFile, command, data);
}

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
    return UtilWinHelp(window, path, command, context);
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
