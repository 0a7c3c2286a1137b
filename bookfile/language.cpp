// The language new books are set up in: the program's own (resource string 150) or the user's
// system locale, kept as three texts of the International key, and the PROMPTLANGUAGE dialog
// that asks for it when a new book is made and from the preferences.
#include <string.h>

#include <string>

#include "bookfile.h"
#include "bookfile_handlers.h"
#include "bookfile_res.h"
#include "language.h"
#include "tsutil.h"

namespace {

const char kInternational[] = "Software\\Kelva\\Tessarine\\99.1\\International";
// The order ties each name to its row in g_copies; reading and writing both go by this index.
const char* const kValueNames[3] = { "PromptForLanguage", "CurrentLanguage", "CurrentRegion" };
const int kHelpTopic = 6040;

// The program-wide copies of the three values.
char g_copies[3][16];

// The first "|"-separated text.
std::string FirstText(const char* text) {
    // "ENU|1" gives "ENU"; a text without a bar is returned whole.
    const char* bar = strchr(text, '|');
    return bar ? std::string(text, bar) : std::string(text);
}

// Writes a text without its terminating zero; an empty text is one zero byte.
bool WriteText(HKEY key, const char* name, const char* text) {
    // The stored size leaves out the terminator, so the readers here offer one byte less than
    // their zeroed buffers and keep the last zero themselves.
    DWORD size = (DWORD)strlen(text);
    const BYTE* bytes = (const BYTE*)text;
    static const BYTE kZero = 0;
    if (!size) {
        bytes = &kZero;
        size = 1;
    }
    return RegSetValueExA(key, name, 0, REG_EXPAND_SZ, bytes, size) == ERROR_SUCCESS;
}

// Closes its handle at the end of the scope. Open it once per object: a second open would
// overwrite the first handle without closing it.
struct Key {
    HKEY key = nullptr;
    ~Key() {
        if (key) RegCloseKey(key);
    }
    bool OpenRead() { return RegOpenKeyExA(HKEY_CURRENT_USER, kInternational, 0, KEY_READ, &key) == ERROR_SUCCESS; }
    // Creates the key when it is missing, unlike OpenRead; the handle can set values but not query
    // them.
    bool OpenWrite() {
        return RegCreateKeyExA(HKEY_CURRENT_USER, kInternational, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                               nullptr) == ERROR_SUCCESS;
    }
};

} // namespace

// English (United States) gives "ENU|1". A locale query that fails leaves its part empty, but the
// bar is still there.
std::string LangRegionText() {
    char language[16] = "", country[8] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, language, sizeof language);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, country, sizeof country);
    return std::string(language) + "|" + country;
}

// Only the part before the bar counts: "DEU|49" against "ENU|1" is true, "enu|44" against "ENU|1"
// is false.
bool LangPrefersSystemLanguage(const char* current, const char* own) {
    std::string first = FirstText(current ? current : "");
    return !first.empty() && lstrcmpiA(first.c_str(), FirstText(own ? own : "").c_str()) != 0;
}

namespace {

BOOL InitDialog(HWND dialog) {
    char native[32] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNATIVELANGNAME, native, sizeof native);
    // Some languages write their own name in lower case, such as "français"; as a button label it
    // gets a capital.
    if (native[0]) CharUpperBuffA(native, 1);
    SetDlgItemTextA(dialog, IDC_LANG_SYSTEM, native);
    char own[32] = "";
    Key key;
    // The key is only opened here, not created, so the dialog ends with -1 for a user who has no
    // such key yet.
    if (!LoadStringA(UtilGetResourceModule(), IDS_FILE_OWN_LANGUAGE, own, sizeof own) || !key.OpenRead()) {
        EndDialog(dialog, -1);
        return TRUE;
    }
    char current[32] = "";
    DWORD size = sizeof current - 1, type = 0;
    // A missing value leaves current empty, which selects the program's language below.
    RegQueryValueExA(key.key, "CurrentLanguage", nullptr, &type, (BYTE*)current, &size);
    int chosen = LangPrefersSystemLanguage(current, own) ? IDC_LANG_SYSTEM : IDC_LANG_PROGRAM;
    CheckRadioButton(dialog, IDC_LANG_PROGRAM, IDC_LANG_SYSTEM, chosen);
    // Starts checked whatever PromptForLanguage holds, so a plain OK turns the question off.
    CheckDlgButton(dialog, IDC_LANG_DONT_ASK, BST_CHECKED);
    return TRUE;
}

void OnOk(HWND dialog) {
    Key key;
    if (!key.OpenWrite()) return; // the dialog stays open
    std::string region = LangRegionText();
    bool system = IsDlgButtonChecked(dialog, IDC_LANG_SYSTEM) == BST_CHECKED;
    char own[32] = "";
    LoadStringA(UtilGetResourceModule(), IDS_FILE_OWN_LANGUAGE, own, sizeof own);
    // The region is the system's with either choice; only CurrentLanguage follows the radio
    // buttons.
    WriteText(key.key, "CurrentRegion", region.c_str());
    WriteText(key.key, "CurrentLanguage", system ? region.c_str() : own);
    // The box says "don't ask" while the value says "ask", hence the inversion: checked stores
    // "0".
    WriteText(key.key, "PromptForLanguage", IsDlgButtonChecked(dialog, IDC_LANG_DONT_ASK) == BST_CHECKED ? "0" : "1");
    EndDialog(dialog, system ? 2 : 1);
}

// With CurrentLanguage emptied, LangPrefersSystemLanguage answers false, so the next prompt starts
// on the program's language. The dialog closes even if the key cannot be opened.
void OnCancel(HWND dialog) {
    Key key;
    if (key.OpenWrite()) {
        WriteText(key.key, "CurrentRegion", "");
        WriteText(key.key, "CurrentLanguage", "");
        WriteText(key.key, "PromptForLanguage", "1");
    }
    EndDialog(dialog, -1);
}

INT_PTR CALLBACK LangPromptInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message number comes from a call at run time, so it cannot be a case label in the
    // switch.
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, kHelpTopic);
    }
    switch (message) {
    case WM_INITDIALOG: return InitDialog(dialog);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: OnOk(dialog); return TRUE;
        case IDCANCEL: OnCancel(dialog); return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

} // namespace

INT_PTR CALLBACK LangPromptDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, LangPromptInner);
}

// If the key cannot be opened, the copies keep what they held before.
void LangReadInternational() {
    Key key;
    if (!key.OpenRead()) return;
    for (int i = 0; i < 3; ++i) {
        // Clearing first makes a missing value read as empty and keeps the tail of a longer
        // earlier text out. At most 15 bytes are read into the 16.
        memset(g_copies[i], 0, sizeof g_copies[i]);
        DWORD size = sizeof g_copies[i] - 1, type = 0;
        RegQueryValueExA(key.key, kValueNames[i], nullptr, &type, (BYTE*)g_copies[i], &size);
    }
}

// Call LangReadInternational first: the copies start out empty, and writing them then would blank
// all three values. A value that was missing at the read is created here as an empty text.
void LangWriteInternational() {
    Key key;
    if (!key.OpenWrite()) return;
    for (int i = 0; i < 3; ++i) WriteText(key.key, kValueNames[i], g_copies[i]);
}

INT_PTR PrefsAskTemplateLanguage(HWND owner) {
    return UtilDialogBox(nullptr, "PROMPTLANGUAGE", owner, LangPromptDlgProc, 0);
}
