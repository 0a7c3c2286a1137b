// The process-wide state and the resource strings every part of the program loads: each
// string in a block of its own, or from the cache the start-up fills.
#include "app_state.h"

#include <string.h>

#include "tsutil.h"

AppState g_App;

namespace {

AppCachedString* FindCached(UINT id) {
    for (AppCachedString& s : g_App.CachedStrings)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace

UINT AppOwnClipboardFormat(void) {
    UINT format = g_App.ClipboardFormats[APP_CF_ENTRIES];
    return format ? format : RegisterClipboardFormatA(APP_OWN_CLIPBOARD_FORMAT);
}

char* AppLoadString(HMODULE module, UINT id) {
    char buf[512];
    int len = LoadStringA(module, id, buf, sizeof buf);
    if (len <= 0) {
        UtilRaiseError(41, id);
        return nullptr;
    }
    char* text = (char*)LocalAlloc(LPTR, (SIZE_T)len + 1);
    if (!text) {
        UtilRaiseError(3, (unsigned)(len + 1));
        return nullptr;
    }
    memcpy(text, buf, (size_t)len);
    return text;
}

const char* AppGetCachedString(UINT id) {
    AppCachedString* s = FindCached(id);
    return s ? s->text : nullptr;
}

void AppFreeCachedString(UINT id) {
    AppCachedString* s = FindCached(id);
    if (s && s->text) {
        LocalFree(s->text);
        s->text = nullptr;
    }
}

