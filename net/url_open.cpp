// Web addresses open in the browser that the system's http open command names. The
// program's own browser window has no engine yet, so the "UseDefaultBrowser" choice of it
// is not offered: every address goes to the system's browser.
#include "url_open.h"

#include "url_open_res.h"
#include "tsutil.h"

#include <string.h>

#include <vector>

namespace {

const char kHttpCommandKey[] = "http\\shell\\open\\command";

bool HasScheme(const char* address) {
    return _strnicmp(address, "http://", 7) == 0 || _strnicmp(address, "https://", 8) == 0 ||
           _strnicmp(address, "ftp://", 6) == 0;
}

// A blank or quote in an address would end the argument and the rest would reach the
// browser as its own switches.
void AppendEncoded(std::string* line, const char* address) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const unsigned char* p = (const unsigned char*)address; *p; ++p) {
        if (*p <= ' ' || *p == '"' || *p == 0x7f) {
            *line += '%';
            *line += kHex[*p >> 4];
            *line += kHex[*p & 15];
        } else {
            *line += (char)*p;
        }
    }
}

// The command cut at its "%" placeholder, without the opening quote of that placeholder:
// `"C:\b\r.exe" "%1"` keeps `"C:\b\r.exe"`, not a lone quote that would swallow the address.
void TrimPlaceholderQuote(char* command) {
    size_t n = strlen(command);
    while (n && command[n - 1] == ' ') command[--n] = 0;
    size_t quotes = 0;
    for (size_t i = 0; i < n; ++i) quotes += command[i] == '"';
    if (quotes % 2 && n && command[n - 1] == '"') {
        command[--n] = 0;
        while (n && command[n - 1] == ' ') command[--n] = 0;
    }
}

// A browser command can start and end at once with a failure (a launcher that finds no
// browser to hand the address to): the started command is watched for a while, and one that
// ends with a failure is said as one that would not start, so an address never fails silently.
const UINT kWatchEvery = 200;  // milliseconds
const int kWatchTimes = 75;    // 15 seconds in all

struct WatchedBrowser {
    UINT_PTR timer;
    HANDLE process;
    int left;
};
std::vector<WatchedBrowser> g_watched;

void CALLBACK CheckBrowser(HWND, UINT, UINT_PTR timer, DWORD) {
    for (auto it = g_watched.begin(); it != g_watched.end(); ++it) {
        if (it->timer != timer) continue;
        DWORD code = STILL_ACTIVE;
        const bool ended = GetExitCodeProcess(it->process, &code) && code != STILL_ACTIVE;
        if (!ended && --it->left > 0) return;
        // Done with before the box, whose own message loop runs this timer's turns.
        KillTimer(nullptr, timer);
        CloseHandle(it->process);
        g_watched.erase(it);
        if (ended && code != 0) {
            try {
                UtilMessageBox(nullptr, nullptr, nullptr, IDS_BROWSER_NOT_STARTED, MB_ICONEXCLAMATION);
            } catch (CTesException*) {
                UtilClearError();
            }
        }
        return;
    }
}

void WatchBrowser(HANDLE process) {
    const UINT_PTR timer = SetTimer(nullptr, 0, kWatchEvery, CheckBrowser);
    if (!timer) {
        CloseHandle(process);
        return;
    }
    try {
        g_watched.push_back(WatchedBrowser{timer, process, kWatchTimes});
    } catch (...) {
        KillTimer(nullptr, timer);
        CloseHandle(process);
    }
}

}  // namespace

BOOL AppGetBrowserCommand(char* out, int size) {
    if (size > 0) out[0] = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kHttpCommandKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        UtilRaiseError(24, kHttpCommandKey);
        return FALSE;
    }
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && bytes > 0 &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::string value(bytes + 1, '\0');
        if (RegQueryValueExA(key, nullptr, nullptr, &type, (BYTE*)&value[0], &bytes) == ERROR_SUCCESS) {
            if (char* percent = strchr(&value[0], '%')) *percent = 0;
            TrimPlaceholderQuote(&value[0]);
            lstrcpynA(out, value.c_str(), size);
        }
    }
    RegCloseKey(key);
    return TRUE;
}

std::string AppBrowserCommandLine(const char* command, const char* address) {
    std::string line;
    if (command && *command) {
        bool opened = command[0] != '"';
        if (opened) line.push_back('"');
        line += command;
        if (address && *address) {
            size_t cut = line.find(" -");
            if (cut != std::string::npos) line.erase(cut);
            cut = line.find(" /");
            if (cut != std::string::npos) line.erase(cut);
        }
        line += opened ? "\" " : " ";
    }
    if (!address) address = "";
    if (!HasScheme(address)) line += "http://";
    AppendEncoded(&line, address);
    return line;
}

BOOL AppOpenUrl(HWND, const char* url) {
    char command[1024];
    if (!AppGetBrowserCommand(command, sizeof command)) return FALSE;
    std::string line = AppBrowserCommandLine(command, url);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESHOWWINDOW;
    start.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr,
                       &start, &process)) {
        CloseHandle(process.hThread);
        WatchBrowser(process.hProcess);
    } else {
        UtilMessageBox(nullptr, nullptr, nullptr, IDS_BROWSER_NOT_STARTED, MB_ICONEXCLAMATION);
    }
    return TRUE;
}
