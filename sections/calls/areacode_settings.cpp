// The area-code changer's settings dialog "IDD_AREACODE" (command 6005) and its country
// options dialog: which sections and country to search, the old and new area code, and per
// country the other names it is written under and its telephone formats, kept in the
// registry. While the settings dialog is open the command is unavailable.
#include <stdlib.h>
#include <string.h>

#include "modeless.h"
#include "combo_fit.h"
#include "section_class.h"
#include "modeless.h"
#include "areacode_private.h"
#include "areacode_res.h"
#include "phone_private.h"
#include "pump.h"
#include "pump_msgs.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_tapi.h"

namespace {

const UINT kCommand = 6005;
const DWORD kAddressType = 1024;

// Head of the list of open settings dialogs, at most one per book. OpenSettings adds a node before
// its window exists, and WM_DESTROY unlinks and frees it.
AreaCodeSettings* g_settings = nullptr;

int OpenSettings(HWND book);

// The locale's country code arrives as text; if the call fails the text stays empty and the result
// is 0.
long AskLocale() {
    char text[8] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, sizeof text);
    return atol(text);
}
AreaCodeLocaleQuery g_locale = AskLocale;

// The buffer has one character more than the reported length for the terminator, and the text is
// then cut at its first zero. A text of nothing but spaces and tabs comes back empty.
std::string Trimmed(HWND window) {
    int n = GetWindowTextLengthA(window);
    std::string s((size_t)n + 1, '\0');
    GetWindowTextA(window, &s[0], n + 1);
    s.resize(strlen(s.c_str()));
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The values of a key in enumeration order.
std::vector<std::pair<std::string, std::string>> Values(HKEY key) {
    std::vector<std::pair<std::string, std::string>> out;
    for (DWORD i = 0;; ++i) {
        char name[64];
        DWORD nameSize = sizeof name, type = 0, size = 0;
        // The first call asks only for the type and size, so that the buffer can be made to fit.
        // It also overwrites nameSize with the name's length, which is why that is set again
        // before the second call.
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        std::string data((size_t)size + 1, '\0');
        nameSize = sizeof name;
        DWORD got = size;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, (BYTE*)&data[0], &got) != ERROR_SUCCESS) break;
        if (type != REG_SZ) continue;
        // A registry string may be stored without its terminator, so the length is taken within
        // the bytes received.
        data.resize(strnlen(data.c_str(), got));
        out.push_back({name, data});
    }
    return out;
}

// The country's subkey, found by enumeration and compared exactly.
HKEY OpenCountry(HKEY root, long countryId, REGSAM access) {
    char wanted[16];
    wsprintfA(wanted, "%ld", countryId);
    for (DWORD i = 0;; ++i) {
        char name[64];
        DWORD size = sizeof name;
        if (RegEnumKeyExA(root, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return nullptr;
        if (strcmp(name, wanted) != 0) continue;
        HKEY key = nullptr;
        // The caller owns the returned key and must close it. Null stands both for a country
        // without a key and for one that cannot be opened.
        return RegOpenKeyExA(root, name, 0, access, &key) == ERROR_SUCCESS ? key : nullptr;
    }
}

// Replaces the whole content of the subkey: old values go first, then the items are stored under
// the names "1", "2" and so on. A failure part way leaves the list incomplete.
BOOL WriteList(HKEY country, const char* sub, const std::vector<std::string>& items) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(country, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    for (;;) {
        char name[64];
        DWORD size = sizeof name;
        // Index 0 is asked for each time because the remaining values move down after a deletion;
        // a counting index would skip every second one.
        if (RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (RegDeleteValueA(key, name) != ERROR_SUCCESS) {
            RegCloseKey(key);
            return FALSE;
        }
    }
    BOOL ok = TRUE;
    for (size_t i = 0; ok && i < items.size(); ++i) {
        char name[16];
        // The names count from 1 so that DefTelFormatID can refer to a format by its value name.
        wsprintfA(name, "%u", (unsigned)(i + 1));
        ok = RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)items[i].c_str(), (DWORD)items[i].size() + 1) ==
             ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return ok;
}

// Gives null until Init has stored the window and again after WM_DESTROY has removed the state, so
// messages outside that span reach the default handling.
AreaCodeSettings* Find(HWND dialog) {
    for (AreaCodeSettings* s = g_settings; s; s = s->next)
        if (s->dialog == dialog) return s;
    return nullptr;
}

void ShowFormat(AreaCodeSettings* s) {
    SetDlgItemTextA(s->dialog, IDC_AC_FORMAT, s->defaultFormat.c_str());
    AreaCodeUpdateSearchButton(s);
}

// Replaces the lists and the default held in memory, so whatever belonged to the country chosen
// before is dropped.
void ReadLists(AreaCodeSettings* s) {
    AreaCodeReadCountry(s->countryId, &s->altNames, &s->formats, &s->defaultFormatId, &s->defaultFormat);
    ShowFormat(s);
}

void Init(HWND dialog, AreaCodeSettings* s) {
    // Stored first because Find goes by it: commands sent by the controls during the filling, and
    // WM_DESTROY after a failed start, need the state.
    s->dialog = dialog;
    SectionListRequest request = {};
    request.control = GetDlgItem(dialog, IDC_AC_SECTIONS);
    request.type = kAddressType;
    request.selectCurrent = TRUE;
    if (!PumpRaiseEventEvent(s->book, PUMP_MSG_LIST_SECTIONS_COMBO, 0, (LPARAM)&request, nullptr, nullptr))
        UtilRaiseError(1, "PUMP_MSG_LIST_SECTIONS_COMBO");
    AppFitComboDropDown(dialog, nullptr, IDC_AC_SECTIONS);
    // Without sections both choices are disabled, and AreaCodeUpdateSearchButton keeps the search
    // off because it wants a count above zero.
    if (SendMessageA(request.control, CB_GETCOUNT, 0, 0) > 0) {
        s->allSections = TRUE;
        CheckRadioButton(dialog, IDC_AC_ALL_SECTIONS, IDC_AC_ONE_SECTION, IDC_AC_ALL_SECTIONS);
    } else {
        EnableWindow(GetDlgItem(dialog, IDC_AC_ALL_SECTIONS), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_AC_ONE_SECTION), FALSE);
    }
    EnableWindow(request.control, FALSE);
    s->userCountry = AreaCodeLocaleCountry();
    s->countryId = s->userCountry;
    // Telephony has to be started before it is tested, and the test comes before the country list,
    // which is filled from it.
    PhoneStartTelephony(s->book);
    if (!UtilTapiIsReady()) UtilRaiseError(1, "Telephony is not available.");
    s->countryName = AreaCodeFillCountries(GetDlgItem(dialog, IDC_AC_COUNTRY), dialog, s->countryId);
    ReadLists(s);
    SendDlgItemMessageA(dialog, IDC_AC_OLD_CODE, EM_LIMITTEXT, 256, 0);
    SendDlgItemMessageA(dialog, IDC_AC_NEW_CODE, EM_LIMITTEXT, 256, 0);
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
}

void OnCommand(AreaCodeSettings* s, int id, int code) {
    HWND d = s->dialog;
    switch (id) {
    case IDC_AC_ALL_SECTIONS:
    case IDC_AC_ONE_SECTION:
        if (code != BN_CLICKED) return;
        // With no sections to pick from, the choice falls back to all. The radio buttons are then
        // set from the result, so that screen and state agree.
        s->allSections = SendDlgItemMessageA(d, IDC_AC_SECTIONS, CB_GETCOUNT, 0, 0) <= 0 ||
                         IsDlgButtonChecked(d, IDC_AC_ALL_SECTIONS) == BST_CHECKED;
        CheckRadioButton(d, IDC_AC_ALL_SECTIONS, IDC_AC_ONE_SECTION,
                         s->allSections ? IDC_AC_ALL_SECTIONS : IDC_AC_ONE_SECTION);
        EnableWindow(GetDlgItem(d, IDC_AC_SECTIONS), !s->allSections);
        AreaCodeUpdateSearchButton(s);
        return;
    case IDC_AC_OLD_CODE:
    case IDC_AC_NEW_CODE:
        if (code != EN_CHANGE) return;
        (id == IDC_AC_OLD_CODE ? s->oldCode : s->newCode) = Trimmed(GetDlgItem(d, id));
        AreaCodeUpdateSearchButton(s);
        return;
    case IDC_AC_COUNTRY:
        if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) return;
        // While a typed name is incomplete the id is -1 and the name is empty, so the search
        // button goes off until a whole country name stands there.
        AreaCodeTakeCountry(GetDlgItem(d, id), code, &s->countryId, &s->countryName);
        ReadLists(s);
        return;
    case IDC_AC_OPTIONS:
        if (code != BN_CLICKED) return;
        // This dialog is only hidden, since the options dialog works on its settings; the options
        // dialog's WM_DESTROY shows it and enables the button again.
        if (AreaCodeOptionsOpen(s)) {
            EnableWindow(GetDlgItem(d, IDC_AC_OPTIONS), FALSE);
            ShowWindow(d, SW_HIDE);
        }
        return;
    case IDOK:
        if (code != BN_CLICKED) return;
        if (AreaCodeChangeOpen(s)) {
            EnableWindow(GetDlgItem(d, IDOK), FALSE);
            ShowWindow(d, SW_HIDE);
        }
        return;
    case IDCANCEL:
        if (code == BN_CLICKED) DestroyWindow(d);
        return;
    }
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_AREACODE);
    switch (message) {
    case WM_INITDIALOG: {
        auto* s = (AreaCodeSettings*)lParam;
        try {
            Init(dialog, s);
        } catch (CTesException*) {
            // Without telephony or a section list the tool has nothing to search with.
            UtilClearError();
            // The window is still being created, so the closing is posted instead of done here.
            // The high word of this wParam is 0, which equals BN_CLICKED, and OnCommand therefore
            // destroys the dialog.
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        return TRUE;
    }
    case WM_DRAWITEM:
        // Drawing and measuring need no settings. Measuring can be asked for before WM_INITDIALOG,
        // when Find would still give null.
        if (wParam == IDC_AC_SECTIONS) return SectDrawListItem(dialog, (DRAWITEMSTRUCT*)lParam);
        break;
    case WM_MEASUREITEM:
        if (wParam == IDC_AC_SECTIONS) return SectMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
        break;
    case WM_COMMAND:
        if (AreaCodeSettings* s = Find(dialog)) {
            // The cancel command destroys the window, and WM_DESTROY frees s inside this call, so
            // s must not be used after it.
            AreaCodeRunCommand(dialog, [&] { OnCommand(s, LOWORD(wParam), HIWORD(wParam)); });
            return TRUE;
        }
        break;
    case WM_SYSCOMMAND:
        if (AreaCodeCloseOnSysCommand(dialog, wParam)) return TRUE;
        break;
    case WM_DESTROY:
        if (AreaCodeSettings* s = Find(dialog)) {
            AppRemoveModeless(dialog);
            // Makes the command available again. The book's window comes from s, so this has to
            // precede the delete.
            PumpRaiseEventEvent(s->book, PUMP_MSG_COMMAND_ADDED, kCommand, 0, nullptr, nullptr);
            PumpListUnlink(&g_settings, s);
            delete s;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

// A null query brings back the system's locale, so g_locale can be called without a test. The old
// query is returned for the caller to restore.
AreaCodeLocaleQuery AreaCodeSetLocaleQuery(AreaCodeLocaleQuery query) {
    AreaCodeLocaleQuery old = g_locale;
    g_locale = query ? query : AskLocale;
    return old;
}

long AreaCodeLocaleCountry(void) { return g_locale(); }

void AreaCodeReadCountry(long countryId, std::vector<std::string>* altNames, std::vector<std::string>* formats,
                         int* defaultFormatId, std::string* defaultFormat) {
    // The outputs are reset before the registry is touched, so a missing key leaves empty lists
    // and the id -1, not the previous country's values.
    altNames->clear();
    formats->clear();
    *defaultFormatId = -1;
    defaultFormat->clear();
    HKEY root = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, AREACODE_KEY, 0, KEY_READ, &root) != ERROR_SUCCESS) return;
    if (HKEY country = OpenCountry(root, countryId, KEY_READ)) {
        HKEY sub = nullptr;
        if (RegOpenKeyExA(country, "AltCountryNames", 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            for (auto& value : Values(sub)) altNames->push_back(value.second);
            RegCloseKey(sub);
        }
        char id[16] = "";
        // One byte is held back, so a text stored without a terminator still ends at a zero. A
        // longer value makes the query fail and the id stays -1.
        DWORD size = sizeof id - 1, type = 0;
        if (RegQueryValueExA(country, "DefTelFormatID", nullptr, &type, (BYTE*)id, &size) == ERROR_SUCCESS &&
            type == REG_SZ)
            *defaultFormatId = atoi(id);
        if (RegOpenKeyExA(country, "TelFormats", 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            // The stored number is a value name, not a place. With stored 3 and values "1", "2"
            // and "3" of which "2" is unreadable, two formats are read and the id becomes 2. If no
            // value fits, it becomes 0, or -1 when no format was read.
            const int stored = *defaultFormatId;
            int position = 0;
            for (auto& value : Values(sub)) {
                // A format this tool cannot read is left out: it would match nothing sensibly.
                if (!AreaCodeFormatIsValid(value.second)) continue;
                formats->push_back(value.second);
                if (stored > 0 && atoi(value.first.c_str()) == stored) {
                    *defaultFormat = value.second;
                    position = (int)formats->size();
                }
            }
            RegCloseKey(sub);
            // The default is kept as its place among the formats read, which the options
            // dialog selects by: a format left out before it would move the choice.
            if (stored > 0) *defaultFormatId = position ? position : formats->empty() ? -1 : 0;
        }
        RegCloseKey(country);
    }
    RegCloseKey(root);
}

BOOL AreaCodeWriteCountry(long countryId, const std::vector<std::string>& altNames,
                          const std::vector<std::string>& formats, int defaultFormatId) {
    HKEY root = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, AREACODE_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    HKEY country = OpenCountry(root, countryId, KEY_ALL_ACCESS);
    if (!country) {
        char name[16];
        wsprintfA(name, "%ld", countryId);
        if (RegCreateKeyExA(root, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &country, nullptr) != ERROR_SUCCESS)
            country = nullptr;
    }
    // The country's key stays usable after its parent is closed, so root is released here for both
    // outcomes.
    RegCloseKey(root);
    if (!country) return FALSE;
    // The old default goes before the formats are replaced. If the writing then fails, no old
    // number is left pointing into a changed list.
    RegDeleteValueA(country, "DefTelFormatID");
    char id[16];
    wsprintfA(id, "%d", defaultFormatId);
    // The order matters: the default is stored only once the formats it refers to are all written,
    // and the first failure skips the rest.
    BOOL ok = WriteList(country, "TelFormats", formats) &&
              RegSetValueExA(country, "DefTelFormatID", 0, REG_SZ, (const BYTE*)id, (DWORD)strlen(id) + 1) ==
                  ERROR_SUCCESS &&
              WriteList(country, "AltCountryNames", altNames);
    RegCloseKey(country);
    return ok;
}

std::string AreaCodeFillCountries(HWND combo, HWND owner, long countryId) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    std::string chosen;
    for (const PhoneCountry& c : PhoneListCountries(owner)) {
        LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)c.name.c_str());
        if (at < 0) continue;
        SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)c.id);
    }
    // The selection takes a second pass because a sorted combo moves its items as others are
    // added, so an index from the first pass may no longer hold. The id in the item data stays
    // with its item.
    int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        if ((long)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)i, 0) != countryId) continue;
        SendMessageA(combo, CB_SETCURSEL, (WPARAM)i, 0);
        char name[256] = "";
        if (SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)i, 0) < (LRESULT)sizeof name)
            SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)name);
        chosen = name;
        break;
    }
    AppFitComboDropDown(GetParent(combo), nullptr, GetDlgCtrlID(combo));
    return chosen;
}

void AreaCodeTakeCountry(HWND combo, int code, long* countryId, std::string* name) {
    LRESULT at = CB_ERR;
    if (code == CBN_SELCHANGE) {
        // At this notification the edit field may still show the old text, so the selection is
        // read instead.
        at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    } else {
        // A typed name counts only when it is a country's whole name.
        std::string typed = Trimmed(combo);
        at = typed.empty() ? CB_ERR : SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)typed.c_str());
        if (at != CB_ERR) {
            // Selecting an item rewrites the edit text and its selection. Both ends are saved and
            // put back so that the user can go on typing at the same place.
            DWORD from = 0, to = 0;
            SendMessageA(combo, CB_GETEDITSEL, (WPARAM)&from, (LPARAM)&to);
            SendMessageA(combo, CB_SETCURSEL, (WPARAM)at, 0);
            SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(from, to));
        }
    }
    char text[256] = "";
    // A name that does not fit the buffer with its terminator is treated like no country at all.
    if (at != CB_ERR && SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)at, 0) < (LRESULT)sizeof text) {
        SendMessageA(combo, CB_GETLBTEXT, (WPARAM)at, (LPARAM)text);
        *countryId = (long)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)at, 0);
        *name = text;
    } else {
        *countryId = -1;
        name->clear();
    }
}

// The new code is not required. With an empty one AreaCodeRewrite drops the old digits: for "206",
// d starts at -3 and each of the three digits uses up one.
void AreaCodeUpdateSearchButton(AreaCodeSettings* s) {
    BOOL ready = !s->countryName.empty() && s->countryId != -1 && !s->defaultFormat.empty() && !s->oldCode.empty() &&
                 SendDlgItemMessageA(s->dialog, IDC_AC_SECTIONS, CB_GETCOUNT, 0, 0) > 0;
    EnableWindow(GetDlgItem(s->dialog, IDOK), ready);
}

// Errors raised while opening stop here and become PUMP_FAIL, so no exception passes into the
// message pump.
int AreaCodeChangerOpen(PumpMsg* msg, uintptr_t*) {
    try {
        return OpenSettings(msg->window);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

namespace {

int OpenSettings(HWND book) {
    // One settings dialog at a time: the command stays unavailable until it closes.
    for (AreaCodeSettings* open = g_settings; open; open = open->next)
        if (open->book == book) return PUMP_HANDLED;
    auto* s = new AreaCodeSettings();
    s->book = book;
    // Linked before the window is created, because Init and the commands it sets off run inside
    // UtilCreateDialog and find the state through this list.
    PumpListInsertAfter(&g_settings, s, nullptr);
    HWND dialog = UtilCreateDialog(nullptr, "IDD_AREACODE", book, SettingsProc, (LPARAM)s);
    if (!dialog || !IsWindow(dialog)) {
        // A dialog that ended during its start has freed its state already.
        for (AreaCodeSettings* walk = g_settings; walk; walk = walk->next)
            if (walk == s) {
                PumpListUnlink(&g_settings, s);
                delete s;
                break;
            }
        UtilRaiseError(5, "UtilCreateDialog");
        return PUMP_FAIL;
    }
    AppAddModeless(dialog, 0, 0);
    if (!PumpRaiseEventEvent(book, PUMP_MSG_COMMAND_REMOVED, kCommand, 0, nullptr, nullptr)) {
        // Destroying the window also unlinks and frees s through WM_DESTROY, so nothing may be
        // deleted here as well.
        DestroyWindow(dialog);
        return PUMP_FAIL;
    }
    ShowWindow(dialog, SW_SHOW);
    return PUMP_HANDLED;
}

}  // namespace

// ---- the country options dialog

namespace {

// The country is the dialog's own copy, and edited names and formats live only in its list boxes,
// so cancelling leaves the settings as they were. The settings are borrowed and must outlive this
// state.
struct OptionsState {
    AreaCodeSettings* settings;
    long countryId;
    std::string countryName;
    BOOL promptShown;
};

// Keeps the order of the rows, which SaveOptions needs to use the selected row as an index into
// the result.
std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> out;
    int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        int length = (int)SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0);
        std::string text((size_t)(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)&text[0]);
        text.resize(strlen(text.c_str()));
        out.push_back(text);
    }
    return out;
}

bool Listed(HWND list, const std::string& text) {
    for (const std::string& item : ListTexts(list))
        if (lstrcmpiA(item.c_str(), text.c_str()) == 0) return true;
    return false;
}

void FillLists(HWND dialog, OptionsState* o) {
    std::vector<std::string> names, formats;
    int chosen = -1;
    AreaCodeSettings* s = o->settings;
    // The country already chosen in the settings dialog is shown from memory; another one is read
    // from the registry.
    if (o->countryId == s->countryId) {
        names = s->altNames;
        formats = s->formats;
        // From the 1-based id to a 0-based row: 3 selects row 2, and 0 for none chosen becomes -1,
        // which clears the selection.
        chosen = s->defaultFormatId - 1;
    } else {
        std::string def;
        int id = -1;
        AreaCodeReadCountry(o->countryId, &names, &formats, &id, &def);
        // Another country without a usable default starts with its first format selected.
        chosen = id > 0 ? id - 1 : 0;
    }
    HWND nameList = GetDlgItem(dialog, IDC_AC_ALT_NAMES), formatList = GetDlgItem(dialog, IDC_AC_FORMATS);
    SendMessageA(nameList, LB_RESETCONTENT, 0, 0);
    SendMessageA(formatList, LB_RESETCONTENT, 0, 0);
    for (const std::string& n : names) SendMessageA(nameList, LB_ADDSTRING, 0, (LPARAM)n.c_str());
    for (const std::string& f : formats) SendMessageA(formatList, LB_ADDSTRING, 0, (LPARAM)f.c_str());
    // The row was worked out from the order of the vector, so the list box has to keep its items
    // in the order they were added.
    SendMessageA(formatList, LB_SETCURSEL, (WPARAM)chosen, 0);
}

// Called when the text or focus changes. The flag prevents setting the prompt twice, and it makes
// the add command take the box as empty while the prompt is up.
void ShowPrompt(HWND dialog, OptionsState* o) {
    HWND edit = GetDlgItem(dialog, IDC_AC_FORMAT_EDIT);
    bool empty = GetWindowTextLengthA(edit) == 0;
    if (empty && !o->promptShown) o->promptShown = UtilSetEditPrompt(edit, UtilGetResourceModule(), IDS_AC_FORMAT_PROMPT);
    else if (!empty && o->promptShown) {
        UtilClearEditPrompt(edit);
        o->promptShown = FALSE;
    }
}

void SaveOptions(HWND dialog, OptionsState* o) {
    AreaCodeSettings* s = o->settings;
    HWND formatList = GetDlgItem(dialog, IDC_AC_FORMATS);
    s->altNames = ListTexts(GetDlgItem(dialog, IDC_AC_ALT_NAMES));
    s->formats = ListTexts(formatList);
    LRESULT chosen = SendMessageA(formatList, LB_GETCURSEL, 0, 0);
    // Turns the row back into the 1-based id: row 2 becomes 3. Without a selection it is 0, or -1
    // if there are no formats.
    s->defaultFormatId = chosen != LB_ERR ? (int)chosen + 1 : s->formats.empty() ? -1 : 0;
    s->defaultFormat = chosen != LB_ERR ? s->formats[(size_t)chosen] : std::string();
    s->countryId = o->countryId;
    s->countryName = o->countryName;
    // Selecting by message sends no CBN_SELCHANGE, so the settings dialog does not read the lists
    // again before they are written below.
    SendDlgItemMessageA(s->dialog, IDC_AC_COUNTRY, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)s->countryName.c_str());
    ShowFormat(s);
    // The settings in memory have changed by now. A failed write raises an error that skips the
    // DestroyWindow in OptionsCommand, so the dialog stays for another try.
    if (!AreaCodeWriteCountry(s->countryId, s->altNames, s->formats, s->defaultFormatId))
        UtilRaiseError(1, "The country's formats could not be stored.");
}

void OptionsCommand(HWND dialog, OptionsState* o, int id, int code) {
    switch (id) {
    case IDC_AC_COUNTRY:
        if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) return;
        AreaCodeTakeCountry(GetDlgItem(dialog, id), code, &o->countryId, &o->countryName);
        // Refilling discards edits made for the previous country that were not saved with OK.
        FillLists(dialog, o);
        return;
    case IDC_AC_ADD_NAME: {
        std::string name = Trimmed(GetDlgItem(dialog, IDC_AC_NAME_EDIT));
        HWND list = GetDlgItem(dialog, IDC_AC_ALT_NAMES);
        if (name.empty() || Listed(list, name)) return;
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name.c_str());
        SetDlgItemTextA(dialog, IDC_AC_NAME_EDIT, "");
        return;
    }
    case IDC_AC_REMOVE_NAME: {
        HWND list = GetDlgItem(dialog, IDC_AC_ALT_NAMES);
        LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (at != LB_ERR) SendMessageA(list, LB_DELETESTRING, (WPARAM)at, 0);
        return;
    }
    case IDC_AC_ADD_FORMAT: {
        std::string format = o->promptShown ? std::string() : Trimmed(GetDlgItem(dialog, IDC_AC_FORMAT_EDIT));
        HWND list = GetDlgItem(dialog, IDC_AC_FORMATS);
        // An empty box, or one showing only the prompt, ends here too, since an empty format is
        // not valid.
        if (!AreaCodeFormatIsValid(format) || Listed(list, format)) return;
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)format.c_str());
        // The added format becomes the selected row and so the default when the options are saved.
        SendMessageA(list, LB_SETCURSEL, (WPARAM)at, 0);
        SetDlgItemTextA(dialog, IDC_AC_FORMAT_EDIT, "");
        return;
    }
    case IDC_AC_REMOVE_FORMAT: {
        HWND list = GetDlgItem(dialog, IDC_AC_FORMATS);
        LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (at == LB_ERR) return;
        SendMessageA(list, LB_DELETESTRING, (WPARAM)at, 0);
        LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        // The row that moves up is selected next. After removing row 2 of three, row 1 is taken;
        // after removing the only row, -1 leaves nothing selected.
        SendMessageA(list, LB_SETCURSEL, (WPARAM)(at < count ? at : count - 1), 0);
        return;
    }
    case IDC_AC_FORMAT_EDIT:
        if (code == EN_CHANGE || code == EN_KILLFOCUS || code == EN_SETFOCUS) ShowPrompt(dialog, o);
        return;
    case IDOK:
        if (code != BN_CLICKED) return;
        SaveOptions(dialog, o);
        DestroyWindow(dialog);
        return;
    case IDCANCEL:
        if (code == BN_CLICKED) DestroyWindow(dialog);
        return;
    }
}

const char kOptionsProp[] = "TesAreaCodeOptions";

INT_PTR OptionsInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_AREACODE_OPTIONS);
    // Null before WM_INITDIALOG has set the property and after WM_DESTROY has removed it, so the
    // cases below test it before use.
    auto* o = (OptionsState*)GetPropA(dialog, kOptionsProp);
    switch (message) {
    case WM_INITDIALOG:
        o = (OptionsState*)lParam;
        SetPropA(dialog, kOptionsProp, o);
        try {
            o->countryName = AreaCodeFillCountries(GetDlgItem(dialog, IDC_AC_COUNTRY), dialog, o->countryId);
            FillLists(dialog, o);
            SendDlgItemMessageA(dialog, IDC_AC_NAME_EDIT, EM_LIMITTEXT, 256, 0);
            ShowPrompt(dialog, o);
        } catch (CTesException*) {
            UtilClearError();
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        return TRUE;
    case WM_COMMAND:
        if (!o) break;
        AreaCodeRunCommand(dialog, [&] { OptionsCommand(dialog, o, LOWORD(wParam), HIWORD(wParam)); });
        return TRUE;
    case WM_SYSCOMMAND:
        if (AreaCodeCloseOnSysCommand(dialog, wParam)) return TRUE;
        break;
    case WM_DESTROY:
        if (o) {
            if (o->promptShown) UtilClearEditPrompt(GetDlgItem(dialog, IDC_AC_FORMAT_EDIT));
            RemovePropA(dialog, kOptionsProp);
            AppRemoveModeless(dialog);
            // The window is read before o is freed. OK, Cancel and a failed start all end here,
            // and each must bring the hidden settings dialog back.
            HWND settings = o->settings->dialog;
            delete o;
            EnableWindow(GetDlgItem(settings, IDC_AC_OPTIONS), TRUE);
            ShowWindow(settings, SW_SHOW);
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)OptionsInner);
}

}  // namespace

HWND AreaCodeOptionsOpen(AreaCodeSettings* s) {
    auto* o = new OptionsState{s, s->countryId, s->countryName, FALSE};
    HWND dialog = UtilCreateDialog(nullptr, "IDD_AREACODECOUNTRYOPTIONS", s->dialog, OptionsProc, (LPARAM)o);
    if (!dialog || !IsWindow(dialog)) {
        // A window that was created and has ended already freed o in its WM_DESTROY; only when
        // none was created is o still owned here.
        if (!dialog) delete o;
        UtilRaiseError(5, "UtilCreateDialog");
    }
    AppAddModeless(dialog, 0, 0);
    ShowWindow(dialog, SW_SHOW);
    return dialog;
}

BOOL AreaCodeCloseOnSysCommand(HWND dialog, WPARAM wParam) {
    // Windows uses the low four bits of this wParam itself, so they are masked off before
    // comparing: 0xF063 still counts as SC_CLOSE, 0xF060.
    if ((wParam & 0xfff0) != SC_CLOSE) return FALSE;
    DestroyWindow(dialog);
    return TRUE;
}
