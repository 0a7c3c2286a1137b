// Library life cycle, the resource library's module and the one message box path.
#include "tsutil.h"
#include "util_private.h"
#include "util_bitmap_size.h"

#include <string.h>

namespace {

HMODULE g_resources = nullptr;
UtilMessageBoxHook g_messageHook = nullptr;
HWND g_appWindow = nullptr;
char g_languageCode[3] = "";

BOOL CALLBACK TakeFirstLanguage(HMODULE, LPCSTR, LPCSTR, WORD lang, LONG_PTR param) {
    *(WORD*)param = lang;
    return FALSE;
}

// The two-letter code of the language the resource library's strings are written in;
// a library whose texts carry no language counts as English, the language it ships in.
bool ReadLanguageCode(HMODULE module, char* out) {
    WORD lang = 0xffff;
    // Strings 0-15 form block 1 of the string table; string 1 names the product.
    EnumResourceLanguagesA(module, (LPCSTR)RT_STRING, MAKEINTRESOURCEA(1), TakeFirstLanguage, (LONG_PTR)&lang);
    if (lang == 0xffff) return false;
    char name[9] = "";
    if (PRIMARYLANGID(lang) == LANG_NEUTRAL ||
        GetLocaleInfoA(MAKELCID(lang, SORT_DEFAULT), LOCALE_SISO639LANGNAME, name, sizeof name) < 3) {
        strcpy(name, "en");
    }
    out[0] = (char)(name[0] & ~0x20);
    out[1] = (char)(name[1] & ~0x20);
    out[2] = 0;
    return true;
}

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

HWND UtilGetAppWindowInternal() { return g_appWindow && IsWindow(g_appWindow) ? g_appWindow : nullptr; }

int UtilShowMessage(HWND owner, const char* text, const char* caption, UINT flags) {
    if (g_messageHook) return g_messageHook(owner, text, caption, flags);
    return MessageBoxA(owner, text, caption, flags);
}

extern "C" {

BOOL UtilInit(HINSTANCE, HINSTANCE) {
    if (!UtilGetResourceModule()) return FALSE;
    UtilReloadLocale();
    UtilRandomize();
    return TRUE;
}

// The resource library stays loaded: the last error report after UtilTerm still
// needs its caption and context strings.
void UtilTerm(HINSTANCE) { g_appWindow = nullptr; }

void UtilRegisterAppWindow(HWND window) { g_appWindow = window; }

void UtilUnregisterAppWindow(HWND window) {
    if (g_appWindow == window) g_appWindow = nullptr;
}

void UtilDetachMainWindow(HWND window) { UtilUnregisterAppWindow(window); }

// After a failed start nothing may keep pointing at the half-made main window.
void UtilAbortStartup(int, int) { g_appWindow = nullptr; }

const char* UtilGetLanguageCode(char* out) {
    if (!g_languageCode[0]) {
        HMODULE res = UtilGetResourceModule();
        char code[3];
        if (!res || !ReadLanguageCode(res, code)) return nullptr;
        memcpy(g_languageCode, code, sizeof code);
    }
    if (!out) return g_languageCode;
    memcpy(out, g_languageCode, sizeof g_languageCode);
    return out;
}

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
    if (!(flags & 1))
        if (HBITMAP direct = UtilLoadTrueColourBitmap(module, id)) return direct;
    UINT load = LR_DEFAULTCOLOR;
    if (flags & 1) load |= LR_LOADMAP3DCOLORS;
    return UtilScratchCopyOf((HBITMAP)LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, load));
}

BOOL UtilGetBitmapSize(HMODULE module, UINT id, SIZE* size) {
    if (!size) return FALSE;
    size->cx = size->cy = 0;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), (LPCSTR)RT_BITMAP);
    HGLOBAL block = found ? LoadResource(module, found) : nullptr;
    const BYTE* header = block ? (const BYTE*)LockResource(block) : nullptr;
    DWORD bytes = found ? SizeofResource(module, found) : 0;
    if (!header || bytes < sizeof(BITMAPCOREHEADER)) return FALSE;
    DWORD headerSize = 0;
    memcpy(&headerSize, header, sizeof headerSize);
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        memcpy(&core, header, sizeof core);
        size->cx = core.bcWidth;
        size->cy = core.bcHeight;
        return TRUE;
    }
    if (headerSize < sizeof(BITMAPINFOHEADER) || bytes < sizeof(BITMAPINFOHEADER)) return FALSE;
    BITMAPINFOHEADER info;
    memcpy(&info, header, sizeof info);
    // A negative height is a top-down bitmap of that many rows.
    size->cx = info.biWidth;
    size->cy = info.biHeight < 0 ? -info.biHeight : info.biHeight;
    return TRUE;
}

UtilMessageBoxHook UtilSetMessageBoxHook(UtilMessageBoxHook hook) {
    UtilMessageBoxHook old = g_messageHook;
    g_messageHook = hook;
    return old;
}

}  // extern "C"
