// The books opened last, as settings File1..File5 and as numbered items at the end of the
// File menu. Each item carries its own handlers (a remover on PUMP_MSG_RECENT_FILES and the
// command's open pair), so rebuilding the list is one raise that takes every item away.
#include <windows.h>
#include <commdlg.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "bookfile.h"
#include "bookfile_handlers.h"
#include "bookfile_render.h"
#include "file_private.h"
#include "util_late.h"
#include "render/settings.h"

namespace {

const UINT kFirstItem = 1100;
const int kMaxEntries = 5;

std::string SettingName(int n) { return "File" + std::to_string(n); }

std::string ReadEntry(int n) {
    char text[MAX_PATH + 1] = "";
    AppReadSettingString(APP_KEY_SETTINGS, SettingName(n).c_str(), "", text, sizeof text, UTIL_PROFILE_USER);
    return text;
}

void WriteEntry(HWND window, int n, const std::string& text) {
    AppWriteSettingString(window, APP_KEY_SETTINGS, SettingName(n).c_str(), text.c_str(), UTIL_PROFILE_USER);
}

// None for a window without a menu bar, which keeps the list without showing it.
HMENU FileMenu(HWND window) {
    HMENU bar = GetMenu(window);
    if (!bar) return nullptr;
    HMENU menu = GetSubMenu(bar, 0);
    if (!menu) UtilRaiseError(5, "GetSubMenu");
    return menu;
}

// An item's remover: takes its item away (1101 also the separator in front of the list) and
// answers its id when its text is the one being added, so the caller knows the old position.
int RemoveRecentItem(PumpMsg* msg, uintptr_t* data) {
    auto menu = (HMENU)msg->wParam;
    auto text = (const char*)data[0];
    auto adding = (const char*)msg->lParam;
    UINT id = (UINT)data[3];
    if (adding && text && strcmp(adding, text) == 0)
        msg->result = id;
    else if ((LONG_PTR)msg->result <= (LONG_PTR)kFirstItem)
        msg->result = -1;
    if (menu) {
        int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            if (GetMenuItemID(menu, i) != id) continue;
            DeleteMenu(menu, i, MF_BYPOSITION);
            // The separator sits just in front of the first item.
            if (id == kFirstItem + 1 && i > 0 && (GetMenuState(menu, i - 1, MF_BYPOSITION) & MF_SEPARATOR))
                DeleteMenu(menu, i - 1, MF_BYPOSITION);
            break;
        }
    }
    return PUMP_CONTINUE;
}

int FreeRecentText(HWND, uintptr_t* data) {
    free((void*)data[0]);
    data[0] = 0;
    return 1;
}

void RegisterItem(HWND window, AppData* app, UINT id, const std::string& text) {
    char* copy = _strdup(text.c_str());
    if (!copy) UtilRaiseError(3, (unsigned)text.size() + 1);
    uintptr_t data[PUMP_CALLER_WORDS] = {};
    data[0] = (uintptr_t)copy;
    data[2] = (uintptr_t)&app->BookFileNameCopy;
    data[3] = id;
    if (!PumpAddTransientEventEvent(window, PUMP_MSG_RECENT_FILES, PUMP_FRONT, data, RemoveRecentItem,
                                    FreeRecentText, PUMP_MSG_RECENT_FILES)) {
        free(copy);
        UtilRaiseError(1, "PumpAddTransientEventEvent");
    }
    // The open handler reads the same words as an open request: word 3 is its untitled flag.
    data[3] = 0;
    if (!PumpAddTransientCommandEvent(window, id, PUMP_FRONT, data, FileOpenIntoBook, nullptr,
                                      PUMP_MSG_RECENT_FILES))
        UtilRaiseError(1, "PumpAddTransientCommandEvent");
    data[3] = id;
    if (!PumpAddTransientCommandEvent(window, id, PUMP_FRONT, data, FileRecentMenuCommand, nullptr,
                                      PUMP_MSG_RECENT_FILES))
        UtilRaiseError(1, "PumpAddTransientCommandEvent");
}

void AddRecentFile(HWND window, AppData* app, const char* entry) {
    HMENU menu = FileMenu(window);
    PumpMsg taken = {};
    PumpRaiseEventEvent(window, PUMP_MSG_RECENT_FILES, (WPARAM)menu, (LPARAM)entry, nullptr, &taken);
    int found = 0;
    LONG_PTR result = (LONG_PTR)taken.result;
    if (result > (LONG_PTR)kFirstItem && result <= (LONG_PTR)(kFirstItem + kMaxEntries)) found = (int)(result - kFirstItem);

    if (entry && ReadEntry(1) != entry) {
        // Without items on the menu (the first book of a run) the list itself says where it was.
        if (!found)
            for (int n = 2; n <= kMaxEntries && !found; ++n)
                if (ReadEntry(n) == entry) found = n;
        for (int c = found ? found : kMaxEntries; c >= 2; --c) {
            std::string above = ReadEntry(c - 1);
            if (!above.empty()) WriteEntry(window, c, above);
        }
        WriteEntry(window, 1, entry);
    }

    for (int n = 1; n <= kMaxEntries && menu; ++n) {
        std::string text = ReadEntry(n);
        if (text.empty()) break;
        if (n == 1 && !AppendMenuA(menu, MF_SEPARATOR, 0, nullptr)) UtilRaiseError(5, "AppendMenuA");
        char title[MAX_PATH + 1] = "";
        FileGetRecentFileTitle(app, text.c_str(), title, sizeof title);
        std::string item = "&" + std::to_string(n) + " " + title;
        UINT id = kFirstItem + n;
        if (!AppendMenuA(menu, MF_STRING, id, item.c_str())) UtilRaiseError(5, "AppendMenuA");
        RegisterItem(window, app, id, text);
    }
}

} // namespace

int FileAddRecentFile(HWND window, const char* entry) {
    try {
        AppData* app = AppGetData(window);
        if (!app) UtilRaiseError(1, "FileAddRecentFile");
        AddRecentFile(window, app, entry);
    } catch (CTesException* error) {
        UtilReportError(window, error, -1);
        UtilClearError();
    }
    return 1;
}

void FileGetRecentFileTitle(AppData*, const char* text, char* out, int size) {
    if (!out || size <= 0) return;
    lstrcpynA(out, text ? text : "", size);
    if (!text || !text[0]) return;
    // The attach keeps the name mappings where the store-name resolver reads them.
    char mapped[MAX_PATH + 1] = "";
    bool named = AppReadSettingString(APP_KEY_SETTINGS, text, "", mapped, sizeof mapped, 1) && mapped[0];
    bool valid = true;
    if (!named) {
        FileName probe;
        UtilTrap badName(90), notFound(18);
        valid = PlatformFileToVF(&probe.vf, nullptr, text) != FALSE;
        UtilClearError();
    }
    if (!named && valid) return;
    char title[MAX_PATH + 1] = "";
    // Loaded here, not by every start: only a named or unusable path comes this far.
    UTIL_LATE(GetFileTitleA, "comdlg32.dll");
    if (Late_GetFileTitleA && Late_GetFileTitleA(text, title, sizeof title) == 0 && title[0])
        lstrcpynA(out, title, size);
}

int FileRecentMenuCommand(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    if (!app) return PUMP_FAIL;
    int n = (int)data[3] - (int)kFirstItem;
    if (GetKeyState(VK_SHIFT) < 0) {
        for (int c = n; c >= 1 && c <= kMaxEntries; ++c) {
            std::string below = c < kMaxEntries ? ReadEntry(c + 1) : std::string();
            WriteEntry(window, c, below);
            if (below.empty()) break;
        }
        // The rebuild takes this handler away with its text: nothing of data is read after it.
        FileAddRecentFile(window, nullptr);
        return PUMP_HANDLED;
    }
    int answer = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0xffff, 0, nullptr, nullptr);
    if (answer != PUMP_CONTINUE) return answer;
    answer = PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSING, 0, 0, nullptr, nullptr);
    if (answer != PUMP_CONTINUE) return answer;

    auto text = (const char*)data[0];
    auto* pending = (VIRTUALFILE*)data[2];
    if (!text || !text[0] || !pending) return UtilRaiseError(1, "an empty recent file"), PUMP_FAIL;
    if (!FileEnsureSession(window, app)) return PUMP_FAIL;
    FileDirCache cache;
    cache.cache = BackDirCacheOpen(app->StoreSession);
    UtilTrap noName(68), badName(90);
    FileFreeName(pending);
    int second = 0;
    if (!FileResolveRecentEntry(window, cache.cache, text, pending, &second)) {
        if (!UtilIsErrorPending()) UtilRaiseError(68, text);
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}
