// The preferences dialog "TESSETUP": the start book and backups, the environment (names,
// pointers, sounds, clock, first weekday, card format), the folders, the alarm defaults and
// the web browsing values, each on its own tab page. OK checks everything it refuses before
// it writes anything, so a refused OK leaves every value as it was.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <string.h>

#include <string>

#include "app_data.h"
#include "combo_fit.h"
#include "book/book_handlers.h"
#include "bookfile.h"
#include "bookfile_handlers.h"
#include "entry/alarms.h"
#include "language.h"
#include "prefs_dialog_private.h"
#include "prefs_dialog_res.h"
#include "render/settings.h"
#include "section_class.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

// The index is a page's fixed identity, while its tab number depends on which pages are shown.
// With groupware only the environment, folders and web rows pass, so they become the first three
// tabs.
const struct {
    int index;
    const char* templateName;
    bool groupware;  // shown when the store is hosted by groupware
} kPages[] = {
    {PREFS_PAGE_START, "DEFAULTFILE", false},
    {PREFS_PAGE_ENVIRONMENT, "ENVIRONMENT", true},
    {PREFS_PAGE_FOLDERS, "FOLDERS", true},
    {PREFS_PAGE_ALARMS, "ALARMS", false},
    {PREFS_PAGE_WEB, "WEBBROWSING", true},
};

// The folder edits, their preference and their value name in the Paths key.
const struct {
    // Zero or more of these edits may be missing at run time: StartStartPage destroys the backup
    // one under groupware, so users of the table test the control first.
    int edit;
    int browse;
    char (AppPreferences::*folder)[260];
    // The string that names the registry value. It must be the one PrefsReadFolderSetting loads,
    // ten above the folder's id (27104 and 27114 for backups), or a saved folder would not be read
    // back.
    UINT valueName;
} kFolders[] = {
    {IDC_PREFS_DATA_FOLDER, IDC_PREFS_DATA_BROWSE, &AppPreferences::DataFolder, 27110},
    {IDC_PREFS_LAYOUT_FOLDER, IDC_PREFS_LAYOUT_BROWSE, &AppPreferences::PrintLayoutFolder, 27112},
    {IDC_PREFS_BACKUP_FOLDER, IDC_PREFS_BACKUP_BROWSE, &AppPreferences::BackupFolder, 27114},
    {IDC_PREFS_ICON_FOLDER, IDC_PREFS_ICON_BROWSE, &AppPreferences::IconFolder, 27115},
};

// The environment page's check boxes and their preference.
const struct {
    int id;
    int AppPreferences::*value;
} kEnvironmentChecks[] = {
    {IDC_PREFS_AUTO_COMPLETE, &AppPreferences::AutoCompleteNames},
    {IDC_PREFS_CLOCK, &AppPreferences::ClockTodaysDate},
    {IDC_PREFS_ANIMATED_TURN, &AppPreferences::AnimatedPageTurn},
};

// Must match the five-element alarm arrays in AppPreferences. Each kind's controls are found by
// adding its number to a first id, so those ids have to stay consecutive.
const int kAlarmKinds = 5;
const int kSoundEvents = 19;
// The first of seven strings in a row, 100 to 106, one for each day number 0 to 6.
const int kFirstWeekdayString = 100;
const UINT kDefaultTuneString = 20;
const UINT kTuneMissingString = 30174;
const UINT kProgramLanguageString = 150;
const int kCursorPreviewKind = 1;

// The dialogs now running, newest first. The list does not own its nodes: PrefsRunSetupDialog
// allocates, links, unlinks and frees each one.
PrefsDialog* g_dialogs = nullptr;

// A node is linked before its window exists and has a null dialog until StartDialog sets it. The
// test of dialog in the loop keeps a null argument from matching such a node.
PrefsDialog* FindDialog(HWND dialog) {
    for (PrefsDialog* walk = g_dialogs; walk && dialog; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

// Adds the node at the head. A node alone in the list has no neighbours, so the head is compared
// as well to tell whether it is already linked.
void Link(PrefsDialog* node) {
    if (node->prev || node->next || g_dialogs == node) UtilRaiseError(69);
    node->next = g_dialogs;
    if (g_dialogs) g_dialogs->prev = node;
    g_dialogs = node;
}

// Takes the node out, moving the head when the node was first. A node that is not in the list
// raises error 69 and changes nothing.
void Unlink(PrefsDialog* node) {
    if (!node->prev && !node->next && g_dialogs != node) {
        UtilRaiseError(69);
        return;
    }
    if (node->prev) node->prev->next = node->next;
    else g_dialogs = node->next;
    if (node->next) node->next->prev = node->prev;
    // Clearing both links lets the test at the top recognise a node that has already been taken
    // out.
    node->prev = node->next = nullptr;
}

// A control of one page; none when the page is not shown or lacks it. Two pages use id 1057,
// so a control is always looked for on its own page.
HWND Item(const PrefsDialog* state, int page, int id) {
    return state->pages[page] ? GetDlgItem(state->pages[page], id) : nullptr;
}
// A missing control reads as unchecked: sending to a null window yields 0, which is not
// BST_CHECKED.
bool Checked(const PrefsDialog* state, int page, int id) {
    return SendMessageA(Item(state, page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void Check(const PrefsDialog* state, int page, int id, bool on) {
    SendMessageA(Item(state, page, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
void Enable(const PrefsDialog* state, int page, int id, bool on) {
    if (HWND control = Item(state, page, id)) EnableWindow(control, on);
}
// GetWindowTextA returns the length without the closing null, and resize cuts the string to it. A
// missing control gives an empty string; longer text is cut at size - 1 characters, 259 by
// default.
std::string Text(const PrefsDialog* state, int page, int id, int size = 260) {
    std::string text(size, '\0');
    text.resize(GetWindowTextA(Item(state, page, id), text.data(), size));
    return text;
}

// Copies the loaded string and gives its buffer back with LocalFree, so callers have nothing to
// free. A string that does not load raises error 41 with its id.
std::string LoadText(UINT id) {
    char* text = AppLoadString(UtilGetResourceModule(), id);
    if (!text) UtilRaiseError(41, id);
    std::string copy = text;
    LocalFree(text);
    return copy;
}

// Strips spaces at both ends but no tabs: "  a b " becomes "a b". Text of spaces alone gives an
// empty string, which is how Acceptable finds a blank start book.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// ---- pieces that several steps share

void ApplyStartRadio(PrefsDialog* state) {
    const bool open = Checked(state, PREFS_PAGE_START, IDC_PREFS_OPEN_START);
    Enable(state, PREFS_PAGE_START, IDC_PREFS_START_FILE, open);
    Enable(state, PREFS_PAGE_START, IDC_PREFS_START_BROWSE, open);
}

// Store mode 1 is the groupware case, where neither backup control can be used. Otherwise an
// untitled book cannot be backed up at once; OnCommand repeats that test before it makes the
// copies.
void RefreshBackupButtons(PrefsDialog* state) {
    if (BackGetStoreMode() == 1) {
        Enable(state, PREFS_PAGE_START, IDC_PREFS_CREATE_BACKUP, false);
        Enable(state, PREFS_PAGE_START, IDC_PREFS_BACKUP_NOW, false);
        return;
    }
    AppData* app = AppGetData(state->book);
    Enable(state, PREFS_PAGE_START, IDC_PREFS_BACKUP_NOW, app && !app->UntitledFile);
}

// Follows the radio buttons, not the preferences, so the preview shows a choice that OK has not
// yet stored.
void RefreshCursorPreview(PrefsDialog* state) {
    HWND preview = Item(state, PREFS_PAGE_ENVIRONMENT, IDC_PREFS_CURSOR_PREVIEW);
    if (!preview) return;
    int set = 0;
    for (int s = 0; s < 3; ++s)
        if (Checked(state, PREFS_PAGE_ENVIRONMENT, IDC_PREFS_CURSORS_0 + s)) set = s;
    // Gives the same ids as PrefsCursorResource for kind 1: 1, 1001 and 2001 for sets 0, 1 and 2.
    // LoadCursorA returns a shared cursor, so the one it replaces needs no destroying.
    HCURSOR cursor = LoadCursorA(UtilGetResourceModule(), MAKEINTRESOURCEA(kCursorPreviewKind + 1000 * set));
    SendMessageA(preview, STM_SETICON, (WPARAM)cursor, 0);
}

std::string SelectedTune(PrefsDialog* state) {
    HWND list = Item(state, PREFS_PAGE_ALARMS, IDC_PREFS_TUNE);
    const LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
    // CB_GETLBTEXT takes no buffer size, so the length is asked first. It excludes the closing
    // null: 259 characters still fit, and 260 or more count as no selection.
    if (at == CB_ERR || SendMessageA(list, CB_GETLBTEXTLEN, (WPARAM)at, 0) >= 260) return std::string();
    char text[260] = "";
    SendMessageA(list, CB_GETLBTEXT, (WPARAM)at, (LPARAM)text);
    return text;
}

// A tune whose file is gone leaves the list and the Tunes key; the default tune is chosen.
void CheckSelectedTune(PrefsDialog* state) {
    const std::string tune = SelectedTune(state);
    char path[MAX_PATH] = "";
    // With no selection, no full path or no dot anywhere in the path there is no file to look for,
    // and the choice stands.
    if (tune.empty() || !AlarmTuneFullPath(tune.c_str(), path, sizeof path) || !strchr(path, '.')) return;
    // Opened just to see that it is there. Sharing both ways keeps a program that has the tune
    // open for writing from making it look missing.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return;
    }
    UtilMessageBox(state->dialog, nullptr, nullptr, kTuneMissingString, MB_ICONINFORMATION | MB_OK);
    AlarmForgetTune(tune.c_str());
    HWND list = Item(state, PREFS_PAGE_ALARMS, IDC_PREFS_TUNE);
    const LRESULT at = SendMessageA(list, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)tune.c_str());
    if (at != CB_ERR) SendMessageA(list, CB_DELETESTRING, (WPARAM)at, 0);
    const std::string none = LoadText(kDefaultTuneString);
    const LRESULT fallback = SendMessageA(list, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)none.c_str());
    // Without the default tune's text in the list, the first entry is chosen instead, so that a
    // list with entries is not left without a selection.
    SendMessageA(list, CB_SETCURSEL, fallback == CB_ERR ? 0 : (WPARAM)fallback, 0);
}

// ---- start

void AddPages(PrefsDialog* state) {
    HWND host = GetDlgItem(state->dialog, IDC_PREFS_TABS);
    const bool groupware = BackGetStoreMode() == 1;
    // Counts the pages really added, so skipped pages leave no gap in the tab order.
    int tab = 0;
    for (const auto& page : kPages) {
        if (groupware && !page.groupware) continue;
        const int at = UtilAddTabPage(host, MAKEINTRESOURCEA(IDS_PREFS_PAGE_FIRST + page.index), tab, nullptr,
                                      page.templateName);
        if (at < 0) UtilRaiseError(5, "UtilAddTabPage");
        // A skipped page keeps its zeroed entries. Since 0 may also be a real tab number, pages[]
        // being null, not tabs[], is the sign that a page is not shown.
        state->pages[page.index] = UtilGetTabPage(host, at);
        state->tabs[page.index] = at;
        ++tab;
    }
}

// Under groupware there is no start page to fill. The backup controls are then taken off the
// folders page and its heading is changed.
void StartStartPage(PrefsDialog* state, AppPreferences& prefs) {
    if (BackGetStoreMode() == 1) {
        HWND folders = state->pages[PREFS_PAGE_FOLDERS];
        // Once destroyed, the backup edit is no longer found by Item, so Acceptable skips its
        // folder comparison and StoreFolders leaves the stored backup folder alone.
        for (int id : {IDC_PREFS_BACKUP_FOLDER, IDC_PREFS_BACKUP_LABEL, IDC_PREFS_BACKUP_BROWSE})
            if (HWND control = GetDlgItem(folders, id)) DestroyWindow(control);
        SetDlgItemTextA(folders, IDC_PREFS_FOLDERS_HEADING, LoadText(IDS_PREFS_FOLDERS_SHARED).c_str());
        return;
    }
    HWND page = state->pages[PREFS_PAGE_START];
    SetDlgItemTextA(page, IDC_PREFS_START_FILE, prefs.OpenFile);
    // The template book is not part of AppPreferences, so it is read from its own key here and
    // written back by StoreStartPage.
    char templateBook[MAX_PATH + 1] = "";
    AppReadSettingString(APP_KEY_SETTINGS, "DefaultNewFile", "", templateBook, sizeof templateBook, UTIL_PROFILE_USER);
    SetDlgItemTextA(page, IDC_PREFS_TEMPLATE_FILE, templateBook);
    const bool startNew = AppReadSettingInt(APP_KEY_USER_SETUP, "Start With New Tessarine", 1, UTIL_PROFILE_USER) != 0;
    CheckRadioButton(page, IDC_PREFS_OPEN_START, IDC_PREFS_START_NEW,
                     startNew ? IDC_PREFS_START_NEW : IDC_PREFS_OPEN_START);
    // Has to follow the radio button's setting, because it enables the start book's controls by
    // reading that button.
    ApplyStartRadio(state);
}

void StartEnvironmentPage(PrefsDialog* state, const AppPreferences& prefs) {
    HWND page = state->pages[PREFS_PAGE_ENVIRONMENT];
    for (const auto& check : kEnvironmentChecks) Check(state, PREFS_PAGE_ENVIRONMENT, check.id, prefs.*check.value != 0);
    // A stored cursor set outside 0 to 2 would check a control beyond the three radio buttons, so
    // it is shown as set 0.
    const int set = prefs.CursorState >= 0 && prefs.CursorState <= 2 ? prefs.CursorState : 0;
    CheckRadioButton(page, IDC_PREFS_CURSORS_0, IDC_PREFS_CURSORS_2, IDC_PREFS_CURSORS_0 + set);
    HWND days = GetDlgItem(page, IDC_PREFS_FIRST_DAY);
    for (int day = 0; day < 7; ++day) {
        const LRESULT at = SendMessageA(days, CB_ADDSTRING, 0, (LPARAM)LoadText(kFirstWeekdayString + day).c_str());
        // The day number goes along as item data, so reading the choice back does not depend on
        // where the combo placed the name.
        SendMessageA(days, CB_SETITEMDATA, (WPARAM)at, day);
    }
    AppFitComboDropDown(state->book, page, IDC_PREFS_FIRST_DAY);
    // The whole structure is kept in the state: StoreEnvironmentPage changes its first day and
    // passes the rest back as it was read.
    if (!UtilGetDateSettings(&state->dates)) UtilRaiseError(5, "UtilGetDateSettings");
    for (LRESULT i = 0, n = SendMessageA(days, CB_GETCOUNT, 0, 0); i < n; ++i)
        if (SendMessageA(days, CB_GETITEMDATA, (WPARAM)i, 0) == state->dates.firstDay)
            SendMessageA(days, CB_SETCURSEL, (WPARAM)i, 0);
    const bool vcard30 = g_App.CurrentVCardFormat && g_App.CurrentVCardFormat == g_App.ClipboardFormats[APP_CF_VCARD30];
    CheckRadioButton(page, IDC_PREFS_VCARD_30, IDC_PREFS_VCARD_21, vcard30 ? IDC_PREFS_VCARD_30 : IDC_PREFS_VCARD_21);
}

void StartAlarmsPage(PrefsDialog* state, AppPreferences& prefs) {
    HWND page = state->pages[PREFS_PAGE_ALARMS];
    if (!page) return;
    Check(state, PREFS_PAGE_ALARMS, IDC_PREFS_MISSED_ALARMS, prefs.MissedAlarms != 0);
    if (!AlarmFillTuneCombo(page, IDC_PREFS_TUNE, 1, 0, 0)) UtilRaiseError(5, "AlarmFillTuneCombo");
    HWND tunes = GetDlgItem(page, IDC_PREFS_TUNE);
    if (SendMessageA(tunes, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)prefs.FavouriteAlarmTune) == CB_ERR) {
        const std::string none = LoadText(kDefaultTuneString);
        const LRESULT at = SendMessageA(tunes, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)none.c_str());
        SendMessageA(tunes, CB_SETCURSEL, at == CB_ERR ? 0 : (WPARAM)at, 0);
        // Puts the default tune in the preferences in memory too, so they do not go on naming a
        // tune the list lacks.
        lstrcpynA(prefs.FavouriteAlarmTune, none.c_str(), sizeof prefs.FavouriteAlarmTune);
    }
    // A missing tune file is noticed here already, so its message can appear while the dialog is
    // still starting.
    CheckSelectedTune(state);
    std::string before = LoadText(IDS_PREFS_BEFORE), after = LoadText(IDS_PREFS_AFTER);
    CharLowerA(before.data());
    CharLowerA(after.data());
    for (int i = 0; i < kAlarmKinds; ++i) {
        const bool on = prefs.DefaultAlarms[i] != 0;
        // Each kind has two radio buttons in a row, on and then off: Calls, kind 2, uses the first
        // id plus 4 and plus 5.
        CheckRadioButton(page, IDC_PREFS_ALARM_ON_FIRST + 2 * i, IDC_PREFS_ALARM_ON_FIRST + 2 * i + 1,
                         IDC_PREFS_ALARM_ON_FIRST + 2 * i + (on ? 0 : 1));
        HWND side = GetDlgItem(page, IDC_PREFS_BEFORE_FIRST + i);
        SendMessageA(side, CB_ADDSTRING, 0, (LPARAM)before.c_str());
        SendMessageA(side, CB_ADDSTRING, 0, (LPARAM)after.c_str());
        // The list holds "before" at 0 and "after" at 1, the reverse of the preference, where 1
        // means before. StoreAlarmsPage turns it round again, so the two must change together.
        SendMessageA(side, CB_SETCURSEL, prefs.AlarmBefore[i] ? 0 : 1, 0);
        UtilNumFieldRange range = {0, 999, prefs.AlarmOffset[i], 1};
        SendDlgItemMessageA(page, IDC_PREFS_LEAD_FIRST + i, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range);
        HWND units = GetDlgItem(page, IDC_PREFS_UNIT_FIRST + i);
        AlarmFillLeadUnitsFor(units, prefs.AlarmOffset[i] == 1);
        // Remembers whether the unit names are singular (1) or plural (0), so LeadChanged can tell
        // when they need refilling.
        SetWindowLongPtrA(units, GWLP_USERDATA, prefs.AlarmOffset[i] == 1 ? 1 : 0);
        SendMessageA(units, CB_SETCURSEL, (WPARAM)prefs.AlarmUnits[i], 0);
    }
}

void StartSoundsAndFolders(PrefsDialog* state, const AppPreferences& prefs) {
    HWND environment = state->pages[PREFS_PAGE_ENVIRONMENT];
    HWND events = GetDlgItem(environment, IDC_PREFS_SOUND_EVENTS);
    for (int index = 0; index < kSoundEvents; ++index) {
        const char* name = PrefsSoundEventName(index);
        if (!name) continue;
        char label[260] = "";
        AppReadSettingString((std::string("AppEvents\\EventLabels\\") + name).c_str(), "", "", label, sizeof label,
                             UTIL_PROFILE_USER);
        if (!label[0]) continue;
        const LRESULT at = SendMessageA(events, LB_ADDSTRING, 0, (LPARAM)label);
        // Events without a name or label are skipped, so the list position can differ from the
        // event's index. PlayEvent reads the index from here.
        SendMessageA(events, LB_SETITEMDATA, (WPARAM)at, index);
    }
    Check(state, PREFS_PAGE_ENVIRONMENT, IDC_PREFS_MUTE, prefs.MuteSounds != 0);
    for (const auto& folder : kFolders)
        if (HWND edit = Item(state, PREFS_PAGE_FOLDERS, folder.edit)) SetWindowTextA(edit, prefs.*folder.folder);
    SendMessageA(Item(state, PREFS_PAGE_FOLDERS, IDC_PREFS_DATA_FOLDER), EM_SETSEL, 0, -1);
    // The starting texts are taken from the edits after they are filled, so Acceptable later
    // compares like with like. Taken earlier, an untouched pair of equal folders would look
    // changed.
    lstrcpynA(state->shownDataFolder, Text(state, PREFS_PAGE_FOLDERS, IDC_PREFS_DATA_FOLDER).c_str(),
              sizeof state->shownDataFolder);
    lstrcpynA(state->shownBackupFolder, Text(state, PREFS_PAGE_FOLDERS, IDC_PREFS_BACKUP_FOLDER).c_str(),
              sizeof state->shownBackupFolder);
    RefreshCursorPreview(state);
}

// A book already in the program's own language needs no question about the language.
void StartLanguageButton(PrefsDialog* state, AppData* app) {
    // Comes before the early returns below, so this read has been made by the time OnCancel can
    // call LangWriteInternational.
    LangReadInternational();
    HWND button = Item(state, PREFS_PAGE_START, IDC_PREFS_LANGUAGE);
    if (!button || !app->BookFile) return;
    char language[5] = "";
    if (!BackFileGetLanguage(app->BookFile, language, 4)) return;
    // Only four characters were offered to the call; the fifth byte closes the string even if all
    // four were filled.
    language[4] = 0;
    const std::string own = LoadText(kProgramLanguageString);
    // Compares the part before the first bar. Without a bar, find returns npos and substr takes
    // the whole string.
    const std::string first = own.substr(0, own.find('|'));
    if (lstrcmpiA(language, first.c_str()) == 0) DestroyWindow(button);
}

// Fills the dialog in a fixed order: pages first, since all later steps look for controls on them,
// then the stored preferences, then each page. FALSE or a thrown error makes PrefsInner end the
// dialog with -1.
BOOL StartDialog(HWND dialog, PrefsDialog* state) {
    // Set before anything else, because FindDialog recognises the node by this handle and AddPages
    // finds the tab control through it.
    state->dialog = dialog;
    AppData* app = AppGetData(state->book);
    if (!app) return FALSE;
    AddPages(state);
    // Reads the stored values again into the window's data, so the pages show what is saved.
    // Cancel does not undo this.
    if (!PrefsLoadSettings(state->book)) return FALSE;
    AppPreferences& prefs = app->Preferences;
    StartStartPage(state, prefs);
    StartEnvironmentPage(state, prefs);
    StartAlarmsPage(state, prefs);
    PrefsWebFillPage(state->pages[PREFS_PAGE_WEB]);
    state->playBitmap = (HBITMAP)LoadImageA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDB_PREFS_TUNE_PLAY),
                                            IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
    if (HWND play = Item(state, PREFS_PAGE_ALARMS, IDC_PREFS_TUNE_PLAY))
        SendMessageA(play, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)state->playBitmap);
    Check(state, PREFS_PAGE_START, IDC_PREFS_CREATE_BACKUP, prefs.CreateBackup != 0);
    RefreshBackupButtons(state);
    StartSoundsAndFolders(state, prefs);
    // A request for the web page wins over the page remembered from the last OK.
    int page = state->openOnWeb ? PREFS_PAGE_WEB
                                : AppReadSettingInt(APP_KEY_USER_SETUP, "LastTab", 0, UTIL_PROFILE_USER);
    // The remembered page may be out of range or not shown in this store mode. The environment
    // page is shown in both modes, so it is the fallback.
    if (page < 0 || page >= PREFS_PAGE_SLOTS || !state->pages[page]) page = PREFS_PAGE_ENVIRONMENT;
    UtilSelectTabPage(GetDlgItem(dialog, IDC_PREFS_TABS), state->tabs[page]);
    SetFocus(GetDlgItem(dialog, IDOK));
    StartLanguageButton(state, app);
    // Set last: filling the edits and lists sends notifications, which OnCommand ignores until
    // now. Set earlier, they would be handled as the user's own changes.
    state->started = TRUE;
    return TRUE;
}

// ---- commands

void PickInto(PrefsDialog* state, int page, int edit) {
    char path[MAX_PATH + 1] = "";
    if (PrefsPickFile(state, state->pages[page], path, sizeof path)) SetWindowTextA(Item(state, page, edit), path);
}

void AddWebBook(PrefsDialog* state) {
    char path[MAX_PATH + 1] = "";
    if (!PrefsPickFile(state, state->pages[PREFS_PAGE_WEB], path, sizeof path)) return;
    HWND list = Item(state, PREFS_PAGE_WEB, IDC_PREFS_WEB_BOOKS);
    // A book already listed, compared without regard to case, is not added again and does not mark
    // the list as changed.
    if (SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)path) != LB_ERR) return;
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)path);
    state->webListChanged = TRUE;
}

void RemoveWebBook(PrefsDialog* state) {
    HWND list = Item(state, PREFS_PAGE_WEB, IDC_PREFS_WEB_BOOKS);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return;
    SendMessageA(list, LB_DELETESTRING, (WPARAM)at, 0);
    // Deleting the selected entry leaves none selected, so the button stays off until a new
    // selection turns it on again.
    Enable(state, PREFS_PAGE_WEB, IDC_PREFS_WEB_REMOVE, false);
    state->webListChanged = TRUE;
}

// A lead of one names its units in the singular; the chosen unit stays.
void LeadChanged(PrefsDialog* state, int kind) {
    HWND page = state->pages[PREFS_PAGE_ALARMS];
    BOOL read = FALSE;
    // An empty or unreadable number leaves read FALSE and counts as plural.
    const bool one = GetDlgItemInt(page, IDC_PREFS_LEAD_FIRST + kind, &read, FALSE) == 1 && read;
    HWND units = GetDlgItem(page, IDC_PREFS_UNIT_FIRST + kind);
    const bool wasOne = GetWindowLongPtrA(units, GWLP_USERDATA) == 1;
    // The edit reports every keystroke. Going from 7 to 70 keeps the plural and returns here;
    // going from 1 to 12 refills the list.
    if (one == wasOne) return;
    SetWindowLongPtrA(units, GWLP_USERDATA, one ? 1 : 0);
    AlarmFillLeadUnitsFor(units, one);
}

void PlayEvent(PrefsDialog* state) {
    HWND events = Item(state, PREFS_PAGE_ENVIRONMENT, IDC_PREFS_SOUND_EVENTS);
    const LRESULT at = SendMessageA(events, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return;
    PrefsPlaySoundEvent(state->book, (int)SendMessageA(events, LB_GETITEMDATA, (WPARAM)at, 0), TRUE);
}

void BrowseTune(PrefsDialog* state) {
    char path[MAX_PATH + 1] = "";
    if (AlarmBrowseTune(state->dialog, path, sizeof path))
        AlarmSelectTuneInCombo(state->pages[PREFS_PAGE_ALARMS], IDC_PREFS_TUNE, path);
}

// ---- OK and Cancel

// What OK refuses, before anything is written: a start book left empty, a changed list of
// web-address books naming one the store cannot open, and backups that would go into the data
// folder. The dialog stays as it is. Until the user sets either folder
// both are the program's own, so that pair, left as shown, is not refused: otherwise no
// preference could be saved on a new installation.
bool Acceptable(PrefsDialog* state) {
    // Under groupware the start page is absent and this check does not apply. A name made of
    // spaces alone is refused like an empty one.
    if (state->pages[PREFS_PAGE_START] && Checked(state, PREFS_PAGE_START, IDC_PREFS_OPEN_START) &&
        Trimmed(Text(state, PREFS_PAGE_START, IDC_PREFS_START_FILE)).empty()) {
        UtilMessageBox(state->dialog, nullptr, nullptr, IDS_PREFS_NO_START_BOOK, MB_ICONEXCLAMATION | MB_OK);
        UtilSelectTabPage(GetDlgItem(state->dialog, IDC_PREFS_TABS), state->tabs[PREFS_PAGE_START]);
        SetFocus(Item(state, PREFS_PAGE_START, IDC_PREFS_START_FILE));
        return false;
    }
    const std::string unopened =
        PrefsWebUnopenedBook(state->book, state->pages[PREFS_PAGE_WEB], state->webListChanged != FALSE);
    if (!unopened.empty()) {
        UtilMessageBox(state->dialog, nullptr, nullptr, IDS_PREFS_WEB_BOOK_UNREAD, MB_ICONEXCLAMATION | MB_OK,
                       unopened.c_str());
        // Brings up the web page with the offending book selected and Remove enabled, so the user
        // can take it out at once.
        UtilSelectTabPage(GetDlgItem(state->dialog, IDC_PREFS_TABS), state->tabs[PREFS_PAGE_WEB]);
        HWND list = Item(state, PREFS_PAGE_WEB, IDC_PREFS_WEB_BOOKS);
        const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)unopened.c_str());
        // If the book is not in the list, at is -1, which clears the selection; Remove is then not
        // enabled here.
        SendMessageA(list, LB_SETCURSEL, (WPARAM)at, 0);
        if (at != LB_ERR) Enable(state, PREFS_PAGE_WEB, IDC_PREFS_WEB_REMOVE, true);
        SetFocus(list);
        return false;
    }
    if (Item(state, PREFS_PAGE_FOLDERS, IDC_PREFS_BACKUP_FOLDER)) {
        const std::string data = Text(state, PREFS_PAGE_FOLDERS, IDC_PREFS_DATA_FOLDER);
        const std::string backups = Text(state, PREFS_PAGE_FOLDERS, IDC_PREFS_BACKUP_FOLDER);
        // Two equal folders pass only if both still read as they did at the start. Shown as C:\A
        // and C:\A and left alone, they are accepted; both changed to C:\B, they are refused.
        const bool unchanged = lstrcmpiA(data.c_str(), state->shownDataFolder) == 0 &&
                               lstrcmpiA(backups.c_str(), state->shownBackupFolder) == 0;
        if (!unchanged && lstrcmpiA(data.c_str(), backups.c_str()) == 0) {
            try {
                // Raised and caught on the spot to show the error's own text. It is cleared
                // afterwards, so a refused OK leaves no pending error while the dialog stays open.
                UtilRaiseError(104, backups.c_str());
            } catch (CTesException* error) {
                UtilReportError(state->dialog, error, -1);
            }
            UtilClearError();
            return false;
        }
    }
    return true;
}

void StoreStartPage(PrefsDialog* state, AppPreferences& prefs) {
    // Without the page, Text would give an empty string and wipe the stored start book.
    if (!state->pages[PREFS_PAGE_START]) return;
    lstrcpynA(prefs.OpenFile, Text(state, PREFS_PAGE_START, IDC_PREFS_START_FILE).c_str(), sizeof prefs.OpenFile);
    // This choice has no field in AppPreferences, so it is written here directly and not by
    // PrefsSaveSettings.
    AppWriteSettingInt(state->book, APP_KEY_USER_SETUP, "Start With New Tessarine",
                       Checked(state, PREFS_PAGE_START, IDC_PREFS_START_NEW) ? 1 : 0, UTIL_PROFILE_USER);
    const std::string templateBook = Text(state, PREFS_PAGE_START, IDC_PREFS_TEMPLATE_FILE);
    if (!templateBook.empty()) {
        AppWriteSettingString(state->book, APP_KEY_SETTINGS, "DefaultNewFile", templateBook.c_str(), UTIL_PROFILE_USER);
    } else {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, APP_KEY_SETTINGS, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            // An emptied template field removes the value, so the next read gets its empty
            // default.
            RegDeleteValueA(key, "DefaultNewFile");
            RegCloseKey(key);
        }
    }
}

void StoreEnvironmentPage(PrefsDialog* state, AppPreferences& prefs) {
    for (const auto& check : kEnvironmentChecks)
        prefs.*check.value = Checked(state, PREFS_PAGE_ENVIRONMENT, check.id) ? 1 : 0;
    for (int s = 0; s < 3; ++s)
        if (Checked(state, PREFS_PAGE_ENVIRONMENT, IDC_PREFS_CURSORS_0 + s)) prefs.CursorState = s;
    HWND days = Item(state, PREFS_PAGE_ENVIRONMENT, IDC_PREFS_FIRST_DAY);
    const LRESULT day = SendMessageA(days, CB_GETCURSEL, 0, 0);
    if (day != CB_ERR) {
        state->dates.firstDay = (WORD)SendMessageA(days, CB_GETITEMDATA, (WPARAM)day, 0);
        UtilSetDateSettings(&state->dates);
    }
    // Must be set before PrefsSaveSettings, which works out the stored vCardVersion, 300 or 210,
    // from this process-wide format.
    g_App.CurrentVCardFormat = g_App.ClipboardFormats[Checked(state, PREFS_PAGE_ENVIRONMENT, IDC_PREFS_VCARD_30)
                                                          ? APP_CF_VCARD30
                                                          : APP_CF_VCARD21];
    prefs.MuteSounds = Checked(state, PREFS_PAGE_ENVIRONMENT, IDC_PREFS_MUTE) ? 1 : 0;
    BookPostDeferredRefresh(state->book);
}

void StoreAlarmsPage(PrefsDialog* state, AppPreferences& prefs) {
    HWND page = state->pages[PREFS_PAGE_ALARMS];
    if (!page) return;
    prefs.MissedAlarms = Checked(state, PREFS_PAGE_ALARMS, IDC_PREFS_MISSED_ALARMS) ? 1 : 0;
    lstrcpynA(prefs.FavouriteAlarmTune, SelectedTune(state).c_str(), sizeof prefs.FavouriteAlarmTune);
    for (int i = 0; i < kAlarmKinds; ++i) {
        prefs.DefaultAlarms[i] = Checked(state, PREFS_PAGE_ALARMS, IDC_PREFS_ALARM_ON_FIRST + 2 * i) ? 1 : 0;
        // Index 0 is "before". No selection answers CB_ERR, which is not 0 and so is stored as
        // after.
        prefs.AlarmBefore[i] = SendDlgItemMessageA(page, IDC_PREFS_BEFORE_FIRST + i, CB_GETCURSEL, 0, 0) == 0 ? 1 : 0;
        BOOL read = FALSE;
        const UINT lead = GetDlgItemInt(page, IDC_PREFS_LEAD_FIRST + i, &read, FALSE);
        // A lead that cannot be read, such as an emptied field, keeps the value that was loaded.
        if (read) prefs.AlarmOffset[i] = (int)lead;
        const LRESULT unit = SendDlgItemMessageA(page, IDC_PREFS_UNIT_FIRST + i, CB_GETCURSEL, 0, 0);
        if (unit != CB_ERR) prefs.AlarmUnits[i] = (int)unit;
    }
}

// Copies each folder edit into the preferences and writes it to the Paths key, which
// PrefsSaveSettings does not touch. The fallback path must stay the same as in
// PrefsReadFolderSetting, or folders would be saved where they are not looked for.
void StoreFolders(PrefsDialog* state, AppPreferences& prefs) {
    const char* paths = g_App.PathsKey[0] ? g_App.PathsKey : "Software\\Kelva\\Tessarine\\99.1\\Paths";
    for (const auto& folder : kFolders) {
        HWND edit = Item(state, PREFS_PAGE_FOLDERS, folder.edit);
        if (!edit) continue;
        GetWindowTextA(edit, prefs.*folder.folder, sizeof(prefs.*folder.folder));
        char name[128] = "";
        if (!LoadStringA(UtilGetResourceModule(), folder.valueName, name, sizeof name))
            UtilRaiseError(3, (unsigned)sizeof name);
        AppWriteSettingString(state->book, paths, name, prefs.*folder.folder, UTIL_PROFILE_USER);
    }
}

// Turns the current tab back into a page index, which is what "LastTab" holds; tab numbers would
// shift between store modes. The test of pages[] is needed because a page not shown still has a 0
// in tabs[].
int CurrentPage(PrefsDialog* state) {
    const int tab = UtilGetCurrentTabPage(GetDlgItem(state->dialog, IDC_PREFS_TABS));
    for (int page = 0; page < PREFS_PAGE_SLOTS; ++page)
        if (state->pages[page] && state->tabs[page] == tab) return page;
    return 0;
}

// Nothing is written until Acceptable agrees. The store steps then bring the preferences in memory
// up to date, PrefsSaveSettings writes them, and the display settings are applied last because the
// cursor loader reads the saved cursor set.
void OnOk(PrefsDialog* state) {
    if (!Acceptable(state)) return;
    AppData* app = AppGetData(state->book);
    if (!app) return;
    AppPreferences& prefs = app->Preferences;
    StoreStartPage(state, prefs);
    StoreEnvironmentPage(state, prefs);
    StoreAlarmsPage(state, prefs);
    // Without the start page the check box reads as unchecked, so the loaded value is kept
    // instead.
    if (state->pages[PREFS_PAGE_START])
        prefs.CreateBackup = Checked(state, PREFS_PAGE_START, IDC_PREFS_CREATE_BACKUP) ? 1 : 0;
    PrefsWebStorePage(state->book, state->pages[PREFS_PAGE_WEB], state->webListChanged != FALSE);
    StoreFolders(state, prefs);
    PrefsSaveSettings(state->book);
    PrefsApplyDisplaySettings(state->book);
    AppWriteSettingInt(state->book, APP_KEY_USER_SETUP, "LastTab", CurrentPage(state), UTIL_PROFILE_USER);
    EndDialog(state->dialog, IDOK);
}

void OnCancel(PrefsDialog* state) {
    LangWriteInternational();
    EndDialog(state->dialog, IDCANCEL);
}

void OnCommand(PrefsDialog* state, int id, int code, HWND control) {
    // Drops everything sent while the pages are being filled, OK and Cancel included.
    if (!state->started) return;
    // Only the start page's edits and the alarms' combo share an id (1057, a combo there):
    // a notification is taken from the page its control sits on.
    const HWND from = control ? GetParent(control) : nullptr;
    switch (id) {
    case IDOK: OnOk(state); return;
    case IDCANCEL: OnCancel(state); return;
    case IDC_PREFS_OPEN_START:
    case IDC_PREFS_START_NEW:
        if (code == BN_CLICKED) ApplyStartRadio(state);
        return;
    case IDC_PREFS_START_BROWSE: PickInto(state, PREFS_PAGE_START, IDC_PREFS_START_FILE); return;
    case IDC_PREFS_TEMPLATE_BROWSE: PickInto(state, PREFS_PAGE_START, IDC_PREFS_TEMPLATE_FILE); return;
    case IDC_PREFS_BACKUP_NOW: {
        AppData* app = AppGetData(state->book);
        // The button's state may be out of date, so the book is looked at again before it is
        // copied.
        if (app && !app->UntitledFile) FileMakeBackupCopies(state->book, 0);
        return;
    }
    case IDC_PREFS_SOUND_PLAY: PlayEvent(state); return;
    case IDC_PREFS_SOUND_STOP: PrefsStopSound(state->book); return;
    case IDC_PREFS_SOUND_SETTINGS:
        ShellExecuteA(state->dialog, nullptr, "control", "mmsys.cpl @1", nullptr, SW_SHOWNORMAL);
        return;
    case IDC_PREFS_CURSORS_0:
    case IDC_PREFS_CURSORS_1:
    case IDC_PREFS_CURSORS_2: RefreshCursorPreview(state); return;
    case IDC_PREFS_TUNE:
        // Sent when the user settles on an entry, not while moving through the open list.
        // Selections made by code do not send it, so the fallback choice cannot start another
        // check.
        if (code == CBN_SELENDOK) CheckSelectedTune(state);
        return;
    case IDC_PREFS_TUNE_PLAY: AlarmPlayTune(state->book, SelectedTune(state).c_str()); return;
    case IDC_PREFS_TUNE_BROWSE: BrowseTune(state); return;
    case IDC_PREFS_LANGUAGE:
        UtilDialogBox(nullptr, "PROMPTLANGUAGE", state->dialog, LangPromptDlgProc, 0);
        return;
    case IDC_PREFS_WEB_BOOKS:
        if (code == LBN_SELCHANGE) Enable(state, PREFS_PAGE_WEB, IDC_PREFS_WEB_REMOVE, true);
        return;
    case IDC_PREFS_WEB_REMOVE: RemoveWebBook(state); return;
    case IDC_PREFS_WEB_ADD: AddWebBook(state); return;
    case IDC_PREFS_WEB_REINDEX:
        // Ticking the box makes the list count as changed. Unticking does not take that back,
        // since books may have been added or removed meanwhile.
        if (Checked(state, PREFS_PAGE_WEB, IDC_PREFS_WEB_REINDEX)) state->webListChanged = TRUE;
        return;
    }
    if (id >= IDC_PREFS_LEAD_FIRST && id < IDC_PREFS_LEAD_FIRST + kAlarmKinds && code == EN_CHANGE)
        LeadChanged(state, id - IDC_PREFS_LEAD_FIRST);
    for (const auto& folder : kFolders)
        if (id == folder.browse && from == state->pages[PREFS_PAGE_FOLDERS])
            PrefsPickFolder(state->pages[PREFS_PAGE_FOLDERS], Item(state, PREFS_PAGE_FOLDERS, folder.edit));
}

INT_PTR CALLBACK PrefsInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number comes from a call at run time, so it cannot be a case label below.
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, IDH_PREFS);
    }
    // At WM_INITDIALOG the node does not know its window yet, so it comes in lParam; later
    // messages look it up by handle. Messages sent before that find none, hence the tests of state
    // below.
    PrefsDialog* state = message == WM_INITDIALOG ? (PrefsDialog*)lParam : FindDialog(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        // A start that fails ends the dialog; its error is left for the runner.
        bool started = false;
        // Errors are caught here so that no exception passes through the system's dialog code.
        try {
            started = state && StartDialog(dialog, state);
        } catch (CTesException*) {
            started = false;
        }
        if (!started) EndDialog(dialog, -1);
        // FALSE tells the system to leave the focus where StartDialog put it, on OK.
        return FALSE;
    }
    case WM_COMMAND:
        if (state) OnCommand(state, LOWORD(wParam), HIWORD(wParam), (HWND)lParam);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = (const NMHDR*)lParam;
        if (state && state->started && header && header->idFrom == IDC_PREFS_TABS &&
            (header->code == (UINT)TCN_SELCHANGE || header->code == (UINT)TCN_SELCHANGING)) {
            RefreshCursorPreview(state);
            RefreshBackupButtons(state);
        }
        break;
    }
    case WM_MEASUREITEM: SectMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam); return TRUE;
    case WM_DRAWITEM: SectDrawListItem(dialog, (DRAWITEMSTRUCT*)lParam); return TRUE;
    case WM_DESTROY:
        if (state && state->playBitmap) {
            // The bitmap was loaded unshared and the button does not free it, so the dialog must.
            // Clearing the handle keeps it from being deleted twice.
            DeleteObject(state->playBitmap);
            state->playBitmap = nullptr;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK PrefsOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, PrefsInner);
}

} // namespace

// Lets PrefsGetBackupFolder see a folder typed but not yet stored. The answer is null when this
// book has no dialog up, or when its backup edit was removed, and the saved preference is then
// used.
HWND PrefsDialogBackupField(HWND book) {
    for (PrefsDialog* walk = g_dialogs; walk; walk = walk->next)
        if (walk->book == book && walk->dialog) return Item(walk, PREFS_PAGE_FOLDERS, IDC_PREFS_BACKUP_FOLDER);
    return nullptr;
}

// Runs the dialog for one book until it closes. It answers 1 after OK, 2 after Cancel and 0 on
// failure; data may be null, and a 1 in its fourth word opens the web page first.
int PrefsRunSetupDialog(PumpMsg* msg, uintptr_t* data) {
    HWND book = msg->window;
    AppData* app = AppGetData(book);
    if (!app) return 0;
    // LPTR zeroes the memory, and the code relies on it: null links, no pages and started FALSE
    // are the right beginnings. No constructor runs, so PrefsDialog has to stay plain data.
    auto* state = (PrefsDialog*)LocalAlloc(LPTR, sizeof(PrefsDialog));
    if (!state) {
        UtilRaiseError(3, (unsigned)sizeof(PrefsDialog));
        return 0;
    }
    // Cleans up on every way out, a thrown error included. The memory goes last, because closing
    // the cache and unlinking both still use the node.
    struct Held {
        PrefsDialog* state;
        // Stays false until Link has returned, so a failed Link is not followed by an Unlink.
        bool linked = false;
        ~Held() {
            if (state->cache) BackDirCacheClose(state->cache);
            if (linked) Unlink(state);
            LocalFree(state);
        }
    } held{state};
    state->book = book;
    state->openOnWeb = data && data[3] == 1;
    Link(state);
    held.linked = true;
    state->cache = BackDirCacheOpen(app->StoreSession);
    if (!state->cache) return 0;
    const INT_PTR end = UtilDialogBox(nullptr, "TESSETUP", book, PrefsOuter, (LPARAM)state);
    // Covers both a dialog that could not be created and one that PrefsInner ended because its
    // start failed.
    if (end == -1) {
        UtilRaiseError(5, "DialogBoxParamA");
        return 0;
    }
    return end == IDCANCEL ? 2 : 1;
}
