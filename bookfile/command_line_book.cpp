// Opening the book of the command line at start-up, and opening a book by name:
// the name is resolved by the book file code, looked for in the data file folder
// when it is bare, and given the book extension when it has none.
#include <string.h>

#include <string>

#include "app_data.h"
#include "bookfile_render.h"
#include "command_line_book.h"
#include "settings.h"
#include "tsutil.h"

namespace {

const UINT kNewBookCommand = 1001;
const int kNoBookError = 68;
const int kSwitchLength = 4;  // "/L" and two letters

void Copy(char* name, const char* text) { lstrcpynA(name, text, APP_OPEN_FILE_SIZE); }

// Skips "-" words and the blanks after each.
const char* SkipOptionWords(const char* at) {
    while (*at == '-') {
        while (*at && *at != ' ') ++at;
        while (*at == ' ') ++at;
    }
    return at;
}

struct DirCache {
    BackDirCache cache;
    ~DirCache() {
        if (cache) BackDirCacheClose(cache);
    }
};

struct FileName {
    VIRTUALFILE vf = {};
    ~FileName() { AppFreeVirtualFile(&vf); }
};

// Resolves the name and asks whether it names a file as it stands; FALSE when either fails.
BOOL Resolve(PumpMsg* msg, BackDirCache cache, const std::string& name, FileName* out, BOOL* named) {
    AppFreeVirtualFile(&out->vf);
    int second = 0;
    if (!FileResolveRecentEntry(msg->window, cache, name.c_str(), &out->vf, &second)) return FALSE;
    msg->wParam = second == 0 ? kNewBookCommand + 1 : 0;
    return IsNamedFile(&out->vf, named);
}

}  // namespace

std::string AppStripBookNameQuotes(const char* name) {
    std::string text = name ? name : "";
    if (!text.empty() && text[0] == '"') text.erase(0, 1);
    size_t last = text.rfind('"');
    if (last != std::string::npos) text.erase(last, 1);
    return text;
}

void AppFindCommandLineBook(const char* line, char* name, BOOL* startWithNew) {
    std::string text = line ? line : "";
    *startWithNew = FALSE;
    size_t at = text.find("/L");
    if (at == std::string::npos) at = text.find("/l");

    const char* rest;
    if (at != std::string::npos && at > 0) {
        // The switch ends the book's name; the blank before it is not part of the name.
        text.erase(at);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        rest = SkipOptionWords(text.c_str());
        Copy(name, rest);
        return;
    }
    if (at == 0) text.erase(0, text.size() < (size_t)kSwitchLength ? text.size() : (size_t)kSwitchLength);

    if (text.empty()) {
        char saved[APP_OPEN_FILE_SIZE] = "";
        AppReadSettingString(APP_KEY_USER_SETUP, "OpenFile", "", saved, (int)sizeof saved, 1);
        *startWithNew = AppReadSettingInt(APP_KEY_USER_SETUP, "Start With New Tessarine", 1, 1) != 0;
        text = saved;
    }
    rest = text.c_str();
    if (*rest == ' ') ++rest;
    Copy(name, SkipOptionWords(rest));
}

int AppOpenCommandLineFile(PumpMsg* msg, uintptr_t* data) {
    char name[APP_OPEN_FILE_SIZE];
    BOOL startWithNew = FALSE;
    AppFindCommandLineBook((const char*)msg->lParam, name, &startWithNew);
    if (!name[0] || startWithNew) {
        if (BackGetStoreMode() == 1) return 1;
        return PumpRaiseEventEvent(msg->window, WM_COMMAND, kNewBookCommand, 0, nullptr, nullptr) != 0;
    }
    return AppOpenBookByName(msg, data, name, FALSE);
}

int AppOpenBookByName(PumpMsg* msg, uintptr_t*, const char* bookName, BOOL noFolder) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    if (!app) {
        UtilRaiseError(1, "AppOpenBookByName: the window has no book data block.");
        return 0;
    }
    int mode = BackGetStoreMode();
    if (!app->StoreSession) BackSessionOpen(window, &app->StoreSession);
    // Released in the reverse order: the directory cache, the trap, the file name.
    FileName file;
    UtilTrap trap(kNoBookError);
    DirCache cache{BackDirCacheOpen(app->StoreSession)};

    std::string name = AppStripBookNameQuotes(bookName);
    BOOL named = FALSE;
    if (!Resolve(msg, noFolder ? nullptr : cache.cache, name, &file, &named)) return 0;
    if (!named && name.find_first_of("\\/") == std::string::npos) {
        char folder[MAX_PATH] = "";
        if (PrefsGetDataFileFolder(window, folder)) {
            std::string joined = folder;
            if (!joined.empty() && joined.back() != '\\') joined += '\\';
            name = joined + name;
            if (!Resolve(msg, noFolder ? nullptr : cache.cache, name, &file, &named)) return 0;
        }
    }
    if (!named) {
        char extension[16] = "";
        GetVFComponent(&file.vf, VF_EXTENSION, extension, (int)sizeof extension);
        if (!extension[0]) ChangeVFComponent(&file.vf, VF_EXTENSION, "TS6");
    }
    msg->wParam = (mode == 1 && noFolder) ? 1 : 0;
    FileOpenRequest request = {};
    request.name = &file.vf;
    return FileOpenIntoBook(msg, (uintptr_t*)&request) ? 1 : 0;
}
