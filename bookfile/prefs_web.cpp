// The preferences dialog's web browsing page: the browser values of the Settings key, the
// register of books whose web addresses the browser knows, and the register of those
// addresses (each address, without its query, names the book that holds its card).
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile.h"
#include "net/web_container.h"
#include "prefs_dialog_private.h"
#include "prefs_dialog_res.h"
#include "render/settings.h"
#include "section_instance.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

const char kUrlFilesKey[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\UrlFiles";
const char kUrlsKey[] = "Software\\Kelva\\Tessarine\\99.1\\URL\\URLs";
// The register's old key of web addresses, cleared with the list of books.
const char kOldUrlsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\Urls";
const DWORD kCurrentFormats[] = {0x66099660, 0};
const DWORD kUrlSectionType = 2304;
const int kUrlNeedLogin = 8;
const int kUrlAddress = 14;
const int kEditLimit = 256;

// The three edits in the order of their value names 52226 to 52228.
const int kWebEdits[3] = {IDC_PREFS_WEB_SERVER, IDC_PREFS_WEB_PORT, IDC_PREFS_WEB_BYPASS};
// What a browser of the system's own kind cannot use: the proxy rows.
const int kSystemBrowserDisables[] = {IDC_PREFS_WEB_SERVER, IDC_PREFS_WEB_PORT, IDC_PREFS_WEB_BYPASS,
                                      IDC_PREFS_WEB_GROUP, IDC_PREFS_WEB_SERVER_LABEL, IDC_PREFS_WEB_PORT_LABEL,
                                      IDC_PREFS_WEB_BYPASS_LABEL};

struct Key {
    HKEY key = nullptr;
    ~Key() {
        if (key) RegCloseKey(key);
    }
};

std::string ValueName(UINT id) {
    char text[128] = "";
    if (!LoadStringA(UtilGetResourceModule(), id, text, sizeof text)) UtilRaiseError(41, id);
    return text;
}

void AddBook(HWND list, const char* path) {
    if (!path[0] || SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)path) != LB_ERR) return;
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)path);
}

// A key that holds only values, gone with them.
void DeleteValueKey(const char* path) { RegDeleteKeyA(HKEY_CURRENT_USER, path); }

struct HeldRecord {
    BackRecord r = 0;
    ~HeldRecord() { Drop(); }
    void Drop() {
        if (r > 0) BackRecClose(r, 0);
        r = 0;
    }
};
struct HeldTable {
    BackTable t = 0;
    ~HeldTable() { Drop(); }
    void Drop() {
        if (t > 0) BackTableClose(t, 0);
        t = 0;
    }
};

// Writes the cards' addresses of one web-address table; false when the walk must end.
bool IndexTable(BackTable table, HKEY urls, const char* path) {
    const DWORD pathBytes = (DWORD)strlen(path) + 1;
    for (long position = 1;; ++position) {
        HeldRecord card;
        card.r = BackRecOpenAt(table, 0, position);
        if (card.r == -1) return false;
        if (!card.r) return true;
        int isDefault = 0;
        const auto* login = (const int*)BackFieldGet(card.r, kUrlNeedLogin, &isDefault);
        if (!login || isDefault || *login != 1) continue;
        const char* address = BackFieldGetText(card.r, kUrlAddress, 0);
        if (!address) return false;
        const std::string name(address, strcspn(address, "?"));
        RegSetValueExA(urls, name.c_str(), 0, REG_SZ, (const BYTE*)path, pathBytes);
    }
}

// A listed book opened through the store for reading its cards; 0 with an error pending when
// it cannot be (a path that is no file name raises error 86).
struct ListedBook {
    VIRTUALFILE name{};
    bool named = false;
    BackFile file = 0;
    ~ListedBook() {
        if (file > 0) BackFileRelease(file);
        if (named) AppFreeVirtualFile(&name);
    }
    bool Open(HWND window, AppData* app, const char* path) {
        named = PlatformFileToVF(&name, nullptr, path) != FALSE;
        if (!named) {
            UtilRaiseError(86, path);
            return false;
        }
        file = BackFileOpen(window, &name, kCurrentFormats, app ? app->StoreSession : 0, nullptr, 5, 2);
        return file > 0;
    }
};

// Whether the store opens the book; the error of a refusal is dropped.
bool Opens(HWND window, AppData* app, const std::string& path) {
    try {
        ListedBook book;
        if (book.Open(window, app, path.c_str())) return true;
    } catch (CTesException*) {
    }
    UtilClearError();
    return false;
}

// Indexes one listed book. A book that fails half-way is reported and the next one goes on:
// what the others' cards give stays written.
void IndexListedBook(HWND window, AppData* app, const std::string& path, HKEY urls) {
    try {
        if (PrefsIndexBookUrls(window, app, path.c_str(), urls) || !UtilIsErrorPending()) return;
    } catch (CTesException*) {
    }
    if (CTesException* error = UtilGetError()) UtilReportError(window, error, -1);
    UtilClearError();
}

} // namespace

void PrefsWebFillPage(HWND page) {
    HWND choice = GetDlgItem(page, IDC_PREFS_WEB_CHOICE);
    for (UINT id : {IDS_PREFS_WEB_CHOICE_0, IDS_PREFS_WEB_CHOICE_1}) {
        char* text = AppLoadString(UtilGetResourceModule(), id);
        if (!text) UtilRaiseError(41, id);
        SendMessageA(choice, CB_ADDSTRING, 0, (LPARAM)text);
        LocalFree(text);
    }
    const int chosen = AppReadSettingInt(APP_KEY_SETTINGS, ValueName(IDS_PREFS_WEB_CHOICE_NAME).c_str(), 0,
                                         UTIL_PROFILE_USER);
    if (SendMessageA(choice, CB_SETCURSEL, (WPARAM)chosen, 0) == CB_ERR) SendMessageA(choice, CB_SETCURSEL, 0, 0);
    for (int i = 0; i < 3; ++i) {
        char value[kEditLimit + 1] = "";
        AppReadSettingString(APP_KEY_SETTINGS, ValueName(IDS_PREFS_WEB_SERVER_NAME + i).c_str(), "", value,
                             sizeof value, UTIL_PROFILE_USER);
        SendDlgItemMessageA(page, kWebEdits[i], EM_LIMITTEXT, kEditLimit, 0);
        SetDlgItemTextA(page, kWebEdits[i], value);
    }
    HWND list = GetDlgItem(page, IDC_PREFS_WEB_BOOKS);
    for (int n = 1; n <= 5; ++n) {
        char name[16] = "", path[MAX_PATH + 1] = "";
        UtilFormat(name, sizeof name, "UrlFile%d", n);
        AppReadSettingString(APP_KEY_SETTINGS, name, "", path, sizeof path, UTIL_PROFILE_USER);
        AddBook(list, path);
    }
    Key files;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kUrlFilesKey, 0, KEY_READ, &files.key) == ERROR_SUCCESS) {
        for (DWORD i = 0;; ++i) {
            char path[MAX_PATH + 1] = "";
            DWORD length = sizeof path;
            if (RegEnumValueA(files.key, i, path, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            AddBook(list, path);
        }
    }
    EnableWindow(GetDlgItem(page, IDC_PREFS_WEB_REMOVE), FALSE);
    // Only the program's own browser takes the proxy rows: a container whose engine is the
    // system's control turns them off. Without any engine there is nothing to turn off.
    CTesIEContainer* container = new (std::nothrow) CTesIEContainer(page, UtilGetResourceModule(), 0, 1, 0);
    CTesBrowserSite* site = container ? container->Site() : nullptr;
    if (site && site->GetKind() == 1)
        for (int id : kSystemBrowserDisables) EnableWindow(GetDlgItem(page, id), FALSE);
    delete container;
}

std::vector<std::string> PrefsWebListedBooks(HWND page) {
    std::vector<std::string> books;
    HWND list = GetDlgItem(page, IDC_PREFS_WEB_BOOKS);
    for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
        char path[MAX_PATH + 1] = "";
        if (SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0) > MAX_PATH) continue;
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)path);
        books.push_back(path);
    }
    return books;
}

void PrefsWebStorePage(HWND book, HWND page, bool listChanged) {
    const LRESULT chosen = SendDlgItemMessageA(page, IDC_PREFS_WEB_CHOICE, CB_GETCURSEL, 0, 0);
    AppWriteSettingInt(book, APP_KEY_SETTINGS, ValueName(IDS_PREFS_WEB_CHOICE_NAME).c_str(),
                       chosen == CB_ERR ? 0 : (int)chosen, UTIL_PROFILE_USER);
    for (int i = 0; i < 3; ++i) {
        char value[kEditLimit + 1] = "";
        GetDlgItemTextA(page, kWebEdits[i], value, sizeof value);
        AppWriteSettingString(book, APP_KEY_SETTINGS, ValueName(IDS_PREFS_WEB_SERVER_NAME + i).c_str(), value,
                              UTIL_PROFILE_USER);
    }
    if (!listChanged) return;
    const std::vector<std::string> books = PrefsWebListedBooks(page);
    DeleteValueKey(kUrlFilesKey);
    DeleteValueKey(kOldUrlsKey);
    Key files;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kUrlFilesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &files.key,
                        nullptr) == ERROR_SUCCESS)
        for (const std::string& path : books) RegSetValueExA(files.key, path.c_str(), 0, REG_SZ, (const BYTE*)"", 1);
    DeleteValueKey(kUrlsKey);
    Key urls;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kUrlsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &urls.key, nullptr) !=
        ERROR_SUCCESS)
        return;
    AppData* app = AppGetData(book);
    for (const std::string& path : books) IndexListedBook(book, app, path, urls.key);
}

std::string PrefsWebUnopenedBook(HWND book, HWND page, bool listChanged) {
    if (!page || !listChanged) return std::string();
    AppData* app = AppGetData(book);
    for (const std::string& path : PrefsWebListedBooks(page))
        if (!Opens(book, app, path)) return path;
    return std::string();
}

BOOL PrefsIndexBookUrls(HWND window, AppData* app, const char* path, HKEY urls) {
    ListedBook book;
    if (!book.Open(window, app, path)) return FALSE;
    const BackFile file = book.file;
    struct Reading {
        BackFile f = 0;
        ~Reading() {
            if (f) BackFileEndRead(f);
        }
    } reading;
    if (!BackFileBeginRead(file)) return FALSE;
    reading.f = file;
    HeldTable sections;
    sections.t = BackTableOpen(file, "__SECTIONS");
    if (sections.t <= 0) return FALSE;
    for (long position = BACK_POS_FIRST;; position = BACK_POS_NEXT) {
        HeldRecord row;
        row.r = BackRecOpenAt(sections.t, SECTIONS_FIELD_SEQUENCE, position);
        if (row.r == -1) return FALSE;
        if (!row.r) return TRUE;
        const auto* type = (const DWORD*)BackFieldGet(row.r, SECTIONS_FIELD_TYPE, nullptr);
        const char* table = BackFieldGetText(row.r, SECTIONS_FIELD_TABLE_NAME, 0);
        if (!type || *type != kUrlSectionType || !table || !*table) continue;
        HeldTable cards;
        cards.t = BackTableOpen(file, table);
        if (cards.t <= 0) return FALSE;
        if (!IndexTable(cards.t, urls, path)) return FALSE;
    }
}
