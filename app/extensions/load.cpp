// Loading the extension libraries when the book window has been set up: the Extensions
// menu in place of its placeholder, one item per extension that loads, and the handler
// that ties each extension to the books opened later.
#include "ext_private.h"

#include <string.h>

#include <string>

#include "app_data.h"
#include "book_window_links.h"
#include "tsutil.h"

// Turns the registry's list of extensions into live records: library loaded, entry points looked
// up, menu items added, file-opened handler registered. ExtLoadAll walks the subkeys and passes
// each to ExtLoadOne, which takes the key over and has ConnectExtension fill the record inside a
// handler group, so that a failure can be undone as a whole. LoadApi must have filled g_extApi
// first, because the loading and the later book events call through it. Errors raised while one
// extension loads are caught here and end the loop with result 0.
ExtApi g_extApi;

namespace {

// The library, once loaded, stays for the process; a library without all four entry
// points is as good as none.
bool LoadApi() {
    if (!g_extApi.library) g_extApi.library = LoadLibraryA(TES_API_LIBRARY);
    if (!g_extApi.library) return false;
    g_extApi.init = (TesAPIInitFromHostProc)(void*)GetProcAddress(g_extApi.library, "TesAPIInitFromHost");
    g_extApi.term = (TesAPITermFromHostProc)(void*)GetProcAddress(g_extApi.library, "TesAPITermFromHost");
    g_extApi.fileOpened =
        (TesAPIFileOpenedByHostProc)(void*)GetProcAddress(g_extApi.library, "TesAPIFileOpenedByHost");
    g_extApi.fileClosing =
        (TesAPIFileClosingByHostProc)(void*)GetProcAddress(g_extApi.library, "TesAPIFileClosingByHost");
    // All four are required because init, fileOpened and fileClosing are later called without a
    // test of their own.
    return g_extApi.init && g_extApi.term && g_extApi.fileOpened && g_extApi.fileClosing;
}

// A string value of the key, or empty when missing or not a string.
std::string ReadText(HKEY key, const char* name, bool* found = nullptr) {
    char buffer[1024];
    // One byte is held back for the terminator added below, since registry strings may be stored
    // without one. A value longer than 1023 bytes fails the query and so counts as missing.
    DWORD type = 0, size = sizeof buffer - 1;
    bool ok = RegQueryValueExA(key, name, nullptr, &type, (BYTE*)buffer, &size) == ERROR_SUCCESS &&
              (type == REG_SZ || type == REG_EXPAND_SZ);
    if (found) *found = ok;
    if (!ok) return std::string();
    buffer[size] = 0;
    return buffer;
}

// The fallback also covers a value of another type or one too large for a DWORD.
DWORD ReadNumber(HKEY key, const char* name, DWORD fallback) {
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, &type, (BYTE*)&value, &size) != ERROR_SUCCESS || type != REG_DWORD)
        return fallback;
    return value;
}

// An id the library does not have leaves the text empty, which callers take as the cue for their
// next fallback.
std::string LibraryString(HMODULE library, UINT id) {
    char text[512] = "";
    LoadStringA(library, id, text, sizeof text);
    return text;
}

// A value's text copied into the record's field, or none when the value is missing.
void CopyValue(HKEY key, const char* name, char** field) {
    // A value that is present but empty still gives an empty copy, not none; an empty
    // "Description" therefore keeps the library's own string 1002 from being used.
    bool found = false;
    std::string text = ReadText(key, name, &found);
    if (found) *field = ExtCopyText(text.c_str());
}

// Any of these may end up null, so the handlers test them before calling. Without a command
// function no command handler is registered, and the menu item stays grayed.
void LookUpEntryPoints(ExtRecord* r, HKEY key) {
    bool named = false;
    std::string command = ReadText(key, "Command", &named);
    if (!named) command = "TesExtCommand";
    r->term = (TesExtTermProc)(void*)GetProcAddress(r->library, "TesExtTerm");
    r->fileOpened = (TesExtFileOpenedProc)(void*)GetProcAddress(r->library, "TesExtFileOpened");
    r->fileClosing = (TesExtFileClosingProc)(void*)GetProcAddress(r->library, "TesExtFileClosing");
    r->command = (TesExtCommandProc)(void*)GetProcAddress(r->library, command.c_str());
}

// Steps 4 to 9 of a load, after the add-in library took the extension.
void ConnectExtension(HWND window, AppData* data, HMENU popup, ExtRecord* r, UINT commandId, UINT helpId,
                      const char* subkeyName) {
    HKEY key = r->key;
    r->init = (TesExtInitProc)(void*)GetProcAddress(r->library, "TesExtInit");
    // A missing TesExtInit, or one that answers null, is no failure: the extension keeps its menu
    // item but has no entry points to call.
    if (r->init) {
        r->extension = r->init(window, r->api);
        if (r->extension) LookUpEntryPoints(r, key);
    }
    if (auto addResource = (TesExtAddResourceProc)(void*)GetProcAddress(r->library, "TesExtAddResource"))
        addResource(window, r->extension, GetModuleHandleA(nullptr), UtilGetResourceModule());

    // With no value set this gives 1000, or 1001 when IconSize is 3. A result of 0 means no
    // button, because ExtOnFileOpened adds one only for a nonzero base.
    r->buttonBase = ReadNumber(key, "GlyphtileBase", 1000) + (data->IconSize == 3 ? 1 : 0);
    bool named = false;
    std::string menuText = ReadText(key, "Menu", &named);
    // Fallbacks in order: string 1001, string 0xE000, the subkey's name. Only these get the dots,
    // so a subkey "Notes" without strings shows "Notes...", while a "Menu" value is used as
    // written.
    if (!named) {
        menuText = LibraryString(r->library, 1001);
        if (menuText.empty()) menuText = LibraryString(r->library, 0xE000);
        if (menuText.empty()) menuText = subkeyName;
        menuText += "...";
    }
    r->menuText = ExtCopyText(menuText.c_str());
    // Grayed until the command gets its handler, when a book is open.
    if (!AppendMenuA(popup, MF_STRING | MF_GRAYED, commandId, r->menuText)) UtilRaiseError(5, "AppendMenu");

    CopyValue(key, "Description", &r->description);
    if (!r->description) {
        std::string text = LibraryString(r->library, 1002);
        if (!text.empty()) r->description = ExtCopyText(text.c_str());
    }
    CopyValue(key, "HelpPath", &r->helpPath);
    CopyValue(key, "HelpMenu", &r->helpMenuText);
    CopyValue(key, "HelpBubble", &r->helpBubble);
    // The bubble is never none after this, so only a missing HelpPath or HelpMenu makes
    // ExtAddHelpItem leave the item out.
    if (!r->helpBubble) r->helpBubble = ExtCopyText(r->description ? r->description : "");
    if (!ExtAddHelpItem(window, helpId, r)) UtilRaiseError(1, "ExtAddHelpItem");

    uintptr_t words[PUMP_CALLER_WORDS] = {};
    words[EXT_WORD_RECORD] = (uintptr_t)r;
    words[EXT_WORD_COMMAND] = commandId;
    // Registered last on purpose: ExtUnload, its clean-up, frees the record, while a failure in
    // any earlier step leaves that to ExtLoadOne. A failing step added after this one could free
    // the record twice.
    if (!PumpAddEventEvent(window, PUMP_MSG_FILE_OPENED, PUMP_APPEND, words, ExtOnFileOpened, ExtUnload))
        UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
}

struct KeyGuard {
    HKEY key = nullptr;
    ~KeyGuard() {
        if (key) RegCloseKey(key);
    }
};

}  // namespace

char* ExtCopyText(const char* text) {
    if (!text) return nullptr;
    size_t size = strlen(text) + 1;
    auto* copy = (char*)LocalAlloc(LPTR, size);
    if (!copy) UtilRaiseError(3, (unsigned)size);
    memcpy(copy, text, size);
    return copy;
}

// Works on a half-filled record, since unset fields are zero. The add-in handle is ended before
// the extension's library goes, and the caller's pointer is dead afterwards.
void ExtReleaseRecord(ExtRecord* r) {
    if (!r) return;
    for (char* text : {r->helpBubble, r->helpPath, r->helpMenuText, r->description, r->menuText, r->path})
        if (text) LocalFree(text);
    if (r->api && g_extApi.term) g_extApi.term(r->api);
    if (r->library) FreeLibrary(r->library);
    if (r->key) RegCloseKey(r->key);
    LocalFree(r);
}

int ExtLoadOne(HWND window, AppData* data, HMENU popup, HKEY subkey, UINT commandId, UINT helpId,
               const char* subkeyName) {
    auto* r = (ExtRecord*)LocalAlloc(LPTR, sizeof(ExtRecord));
    if (!r) {
        RegCloseKey(subkey);
        UtilRaiseError(3, (unsigned)sizeof(ExtRecord));
        return 0;
    }
    r->owner = data;
    r->key = subkey;
    bool named = false;
    // The test below runs left to right, so a library is loaded only after its version has
    // matched.
    std::string path = ReadText(subkey, "Path", &named);
    // No path, another version or a library that does not load: that extension is skipped.
    if (!named || !ExtVersionMatches(path.c_str()) || !(r->library = LoadLibraryA(path.c_str()))) {
        ExtReleaseRecord(r);
        return 1;
    }
    // The handlers registered on the way are taken back together when a later step fails.
    if (!PumpBeginEventGroup(window)) {
        ExtReleaseRecord(r);
        return 0;
    }
    bool connected = false;
    try {
        r->path = ExtCopyText(path.c_str());
        r->api = g_extApi.init(window, 0, data->StoreSession, 0);
        if (r->api) {
            ConnectExtension(window, data, popup, r, commandId, helpId, subkeyName);
            connected = true;
        }
    } catch (CTesException*) {
        connected = false;
    }
    // An error raised while the group ends is swallowed so that the clean-up below still runs.
    try {
        PumpEndEventGroup(window, connected);
    } catch (CTesException*) {
    }
    if (!connected) {
        // Nothing of the extension stays: its menu items go with it.
        DeleteMenu(popup, commandId, MF_BYCOMMAND);
        // Help is taken to be the last menu of the bar, as in ExtAddHelpItem. Deleting an item
        // that was never added does nothing.
        if (HMENU bar = GetMenu(window)) DeleteMenu(GetSubMenu(bar, GetMenuItemCount(bar) - 1), helpId, MF_BYCOMMAND);
        ExtReleaseRecord(r);
    }
    return connected;
}

int ExtLoadAll(HWND window, AppData* data) {
    HMENU first = GetSubMenu(GetMenu(window), 0);
    if (!first) {
        UtilRaiseError(5, "GetSubMenu");
        return 0;
    }
    KeyGuard list;
    HMENU popup = nullptr;
    int result = 1;
    // No key or no add-in library is not an error: the result stays 1 and the placeholder is
    // removed below.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, APP_EXTENSION_KEY, 0, KEY_READ, &list.key) == ERROR_SUCCESS &&
        LoadApi()) {
        ExtResetHelpItems();
        // Ids follow the position in the registry, so a skipped extension leaves a gap: if the
        // second is skipped, the third still gets 1303 and 9103.
        for (DWORD i = 0;; ++i) {
            char name[256];
            // The call overwrites the length with that of the name found, so it has to be set anew
            // each round.
            DWORD length = sizeof name;
            if (RegEnumKeyExA(list.key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            // The ids after the 99th are other commands' (and their bubbles are read otherwise).
            if (i >= EXT_MAX_COUNT) break;
            if (!popup && !(popup = CreatePopupMenu())) {
                UtilRaiseError(5, "CreatePopupMenu");
                result = 0;
                break;
            }
            HKEY subkey = nullptr;
            if (RegOpenKeyExA(list.key, name, 0, KEY_READ, &subkey) != ERROR_SUCCESS) continue;
            int loaded = 0;
            try {
                loaded = ExtLoadOne(window, data, popup, subkey, EXT_FIRST_COMMAND + i, EXT_FIRST_HELP_ITEM + i, name);
            } catch (CTesException*) {
                loaded = 0;
            }
            // The first failure ends the loop, but extensions loaded before it stay and still get
            // their menu.
            if (!loaded) {
                result = 0;
                break;
            }
        }
    }
    // When every extension was skipped the popup is empty and not yet attached to a menu, so it
    // must be destroyed here.
    if (popup && GetMenuItemCount(popup) <= 0) {
        DestroyMenu(popup);
        popup = nullptr;
    }
    if (popup) {
        std::string text = list.key ? ReadText(list.key, "Menu") : std::string();
        if (text.empty()) {
            char current[256] = "";
            GetMenuStringA(first, EXT_MENU_PLACEHOLDER, current, sizeof current, MF_BYCOMMAND);
            text = current;
        }
        // From here the popup belongs to the first menu and is destroyed along with it.
        ModifyMenuA(first, EXT_MENU_PLACEHOLDER, MF_BYCOMMAND | MF_POPUP | MF_STRING, (UINT_PTR)popup, text.c_str());
        DrawMenuBar(window);
    } else {
        DeleteMenu(first, EXT_MENU_PLACEHOLDER, MF_BYCOMMAND);
    }
    return result;
}
