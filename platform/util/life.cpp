// Library life cycle, the resource library's module and the one message box path.
#include "tsutil.h"
#include "util_private.h"

#include <string.h>

namespace {

HMODULE g_resources = nullptr;
UtilMessageBoxHook g_messageHook = nullptr;

// The folder of the running program, with a trailing backslash.
void ProgramFolder(char* out, int size) {
    DWORD n = GetModuleFileNameA(nullptr, out, size);
    if (n == 0 || n >= (DWORD)size) {
        out[0] = 0;
        return;
    }
    char* slash = strrchr(out, '\\');
    if (slash) slash[1] = 0;
}

}  // namespace

HMODULE UtilGetResourceModuleIfLoaded() { return g_resources; }

int UtilShowMessage(HWND owner, const char* text, const char* caption, UINT flags) {
    if (g_messageHook) return g_messageHook(owner, text, caption, flags);
    return MessageBoxA(owner, text, caption, flags);
}

extern "C" {

BOOL UtilInit(HINSTANCE, HINSTANCE) { return UtilGetResourceModule() != nullptr; }

void UtilTerm(HINSTANCE) {}

HMODULE UtilGetResourceModule(void) {
    if (g_resources) return g_resources;
    char path[MAX_PATH];
    ProgramFolder(path, sizeof path);
    strncat(path, "tesres.dll", sizeof path - strlen(path) - 1);
    // Loaded as an image, not as a data file, so dialog templates and menus load through it as well.
    g_resources = LoadLibraryExA(path, nullptr, 0);
    return g_resources;
}

HBITMAP UtilLoadBitmap(HMODULE module, UINT id, UINT flags) {
    UINT load = LR_DEFAULTCOLOR;
    if (flags & 1) load |= LR_LOADMAP3DCOLORS;
    return (HBITMAP)LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, load);
}

UtilMessageBoxHook UtilSetMessageBoxHook(UtilMessageBoxHook hook) {
    UtilMessageBoxHook old = g_messageHook;
    g_messageHook = hook;
    return old;
}

}  // extern "C"
