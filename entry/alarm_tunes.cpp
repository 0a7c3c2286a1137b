// Alarm tunes: a melody of beeps named by a value of the Tunes key, or a wave file whose
// folder that key remembers. Playing them, listing them, adding a chosen file and finding
// a tune file's folder.
#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "alarms.h"
#include "alarms_res.h"
#include "app_data.h"
#include "bookfile/bookfile.h"
#include "render/settings.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_late.h"

namespace {

const char kMediaKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
const int kMelodyBytes = 512;
// Notes run from 0 to 72: 0 is a rest, and 1 to 72 span six octaves of twelve semitones.
const int kNoteCount = 73;

// One octave, notes 13 to 24; the others double it upwards or halve it downwards.
const DWORD kMiddleOctave[12] = {130, 138, 146, 156, 164, 174, 186, 196, 208, 220, 232, 246};

// Closes the key on every way out of a function, and does nothing when the open failed and left
// the handle null. Keep it a plain local: a copy would close the same handle twice.
struct RegKey {
    HKEY key = nullptr;
    ~RegKey() {
        if (key) RegCloseKey(key);
    }
};

const char* TunesKeyPath() { return g_App.TunesKey[0] ? g_App.TunesKey : "Software\\Kelva\\Tessarine\\99.1\\Tunes"; }

// The last full stop of the name, stepping over double-byte characters; none when it has none.
const char* LastFullStop(const char* name) {
    const char* dot = nullptr;
    for (const char* p = name; *p; p = CharNextA(p))
        if (*p == '.') dot = p;
    return dot;
}

// A text that cannot be loaded raises error 41 and comes back empty, so callers test for empty and
// need raise nothing themselves.
std::string LoadText(UINT id) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, id);
    return text;
}


// A filter text of the resource library: each occurrence of its last character separates.
std::string FilterText(UINT id) {
    // With the text "Waves|*.wav|" the separator is "|", and the result is "Waves", a null,
    // "*.wav", a null. The null pushed on at the end makes the double null that closes a file
    // dialog's filter list.
    std::string text = LoadText(id);
    if (text.empty()) return text;
    char separator = text.back();
    for (char& c : text)
        if (c == separator) c = '\0';
    text.push_back('\0');
    return text;
}

}  // namespace

DWORD AlarmNoteFrequency(int note) {
    if (note <= 0 || note >= kNoteCount) return 0;
    // Note 13 gives octave 1, semitone 0 and so 130 Hz; note 1 halves that to 65, note 25 doubles
    // it to 260, and note 72 is 246 shifted left by 4, or 3936.
    int octave = (note - 1) / 12, semitone = (note - 1) % 12;
    return octave == 0 ? kMiddleOctave[semitone] / 2 : kMiddleOctave[semitone] << (octave - 1);
}

// The text is a run of note and divisor pairs, the divisor being a fraction of 2000 ms. "13,4,0,8"
// beeps at 130 Hz for 500 ms, then rests for 250 ms. Empty text plays nothing and still succeeds.
BOOL AlarmPlayMelody(const char* text) {
    const PrefsSoundSeam& sounds = PrefsSounds();
    for (const char* p = text; *p;) {
        char* end = nullptr;
        long note = strtol(p, &end, 10);
        // One character is stepped over whatever it is, so any separator will do. Where strtol
        // finds no digits it leaves end at p, and this step still moves on, which is what ends the
        // loop on malformed text.
        p = *end ? end + 1 : end;
        long divisor = strtol(p, &end, 10);
        p = *end ? end + 1 : end;
        // A pair the table has no note for is left out, as is one without a length.
        if (divisor <= 0 || note < 0 || note >= kNoteCount) continue;
        DWORD duration = (DWORD)(2000 / divisor);
        if (note == 0) sounds.sleep(duration);
        else sounds.beep(AlarmNoteFrequency((int)note), duration);
    }
    return TRUE;
}

BOOL AlarmPlayBeepTune(HWND, const char* tune) {
    char melody[kMelodyBytes + 1] = "";
    RegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, TunesKeyPath(), 0, KEY_QUERY_VALUE, &key.key) == ERROR_SUCCESS) {
        // One byte less than the buffer is offered, since a registry string may be stored without
        // its null; the last byte is set below. A value over 512 bytes fails the query and plays
        // nothing rather than a cut melody.
        DWORD type = 0, size = kMelodyBytes;
        if (RegQueryValueExA(key.key, tune, nullptr, &type, (BYTE*)melody, &size) != ERROR_SUCCESS || type != REG_SZ)
            melody[0] = '\0';
        melody[kMelodyBytes] = '\0';
    }
    return AlarmPlayMelody(melody);
}

// The folder remembered by AlarmBrowseTune comes first, then the machine's media folder. FALSE
// means neither is set.
BOOL AlarmTuneFolder(char* out, int size) {
    if (size > 0) out[0] = '\0';
    if (AppReadSettingString(APP_KEY_SETTINGS, "TunePath", "", out, size, UTIL_PROFILE_USER) > 0 && *out) return TRUE;
    return AppReadSettingString(kMediaKey, "MediaPath", "", out, size, UTIL_PROFILE_MACHINE) > 0 && *out;
}

// A name with a backslash, or with no full stop (a melody), is copied unchanged. Otherwise the
// folder comes from the value of that name in the Tunes key, or from AlarmTuneFolder when there is
// no such string.
BOOL AlarmTuneFullPath(const char* tune, char* out, int size) {
    if (strchr(tune, '\\') || !LastFullStop(tune)) {
        lstrcpynA(out, tune, size);
        return TRUE;
    }
    RegKey key;
    // Creating rather than opening lets a user without the key yet reach the fallback folder
    // instead of failing here.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, TunesKeyPath(), 0, nullptr, 0, KEY_QUERY_VALUE, nullptr, &key.key,
                        nullptr) != ERROR_SUCCESS)
        return UtilRaiseError(1, "the Tunes key cannot be opened"), FALSE;
    char folder[MAX_PATH] = "";
    DWORD type = 0, bytes = sizeof folder - 1;
    if (RegQueryValueExA(key.key, tune, nullptr, &type, (BYTE*)folder, &bytes) != ERROR_SUCCESS || type != REG_SZ)
        AlarmTuneFolder(folder, sizeof folder);
    std::string path = folder;
    // AlarmSelectTuneInCombo stores folders without the closing backslash, so "C:\bell.wav" is
    // kept as "C:" and joined again here. With no folder at all the bare name is handed on.
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += tune;
    lstrcpynA(out, path.c_str(), size);
    return TRUE;
}

// A name without a full stop is a melody, and one ending in ".wav", in either case, is a sound
// file. The result is TRUE even when the file cannot be played.
BOOL AlarmPlayTune(HWND window, const char* tune) {
    if (!tune) return TRUE;
    HWND book = AlarmBookOf(window);
    const char* dot = LastFullStop(tune);
    if (!dot) return AlarmPlayBeepTune(book, tune);
    if (lstrcmpiA(dot, ".wav") != 0) return TRUE;  // other files (".mid") are known but not played
    const PrefsSoundSeam& sounds = PrefsSounds();
    if (book) PrefsLoadPlaySound(book);
    AppData* app = book ? AppGetData(book) : nullptr;
    char path[MAX_PATH] = "";
    if (app && app->PlaySoundLibrary.play && AlarmTuneFullPath(tune, path, sizeof path) &&
        sounds.playSound(app->PlaySoundLibrary.play, path, nullptr, SND_FILENAME | SND_ASYNC))
        return TRUE;
    // A wave that cannot be played is not reported: the pending error is dropped and a plain beep
    // sounds instead, so the alarm is still heard.
    UtilClearError();
    sounds.messageBeep((UINT)-1);
    return TRUE;
}

BOOL AlarmFillTuneCombo(HWND dialog, int listId, int keepFavourite, int, int) {
    HWND list = GetDlgItem(dialog, listId);
    std::string none = LoadText(IDS_ALARM_DEFAULT_TUNE);
    if (none.empty()) return FALSE;
    AppData* app = AppGetData(AlarmBookOf(dialog));
    std::string favourite = app ? app->Preferences.FavouriteAlarmTune : "";
    // Unless keepFavourite is set, an empty favourite becomes the default tune's text, in the
    // preferences as well as in the list.
    if (!keepFavourite && favourite.empty()) {
        favourite = none;
        if (app) lstrcpynA(app->Preferences.FavouriteAlarmTune, none.c_str(), sizeof app->Preferences.FavouriteAlarmTune);
    }
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)none.c_str());
    RegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, TunesKeyPath(), 0, KEY_QUERY_VALUE, &key.key) == ERROR_SUCCESS) {
        for (DWORD i = 0;; ++i) {
            char name[261] = "";
            DWORD length = sizeof name;
            if (RegEnumValueA(key.key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            // The key's default value has an empty name and is no tune.
            if (*name) SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)name);
        }
    }
    LRESULT found = SendMessageA(list, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)favourite.c_str());
    SendMessageA(list, CB_SETCURSEL, found == CB_ERR ? 0 : (WPARAM)found, 0);
    return TRUE;
}

// Only a name the list lacks is added and has its folder written to the Tunes key, where
// AlarmTuneFullPath looks it up. If the key cannot be opened the name is still listed and
// selected.
BOOL AlarmSelectTuneInCombo(HWND dialog, int listId, const char* path) {
    HWND list = GetDlgItem(dialog, listId);
    const char* slash = strrchr(path, '\\');
    std::string folder = slash ? std::string(path, slash) : std::string();
    std::string name = slash ? slash + 1 : path;
    LRESULT found = SendMessageA(list, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name.c_str());
    if (found == CB_ERR) {
        found = SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)name.c_str());
        // Tests for any negative result, because a full list answers CB_ERRSPACE, not CB_ERR.
        if (found < 0) return FALSE;
        RegKey key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, TunesKeyPath(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key.key,
                            nullptr) == ERROR_SUCCESS)
            RegSetValueExA(key.key, name.c_str(), 0, REG_SZ, (const BYTE*)folder.c_str(), (DWORD)folder.size() + 1);
    }
    return SendMessageA(list, CB_SETCURSEL, (WPARAM)found, 0) != CB_ERR;
}

BOOL AlarmForgetTune(const char* tune) {
    RegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, TunesKeyPath(), 0, KEY_SET_VALUE, &key.key) != ERROR_SUCCESS) return TRUE;
    LONG result = RegDeleteValueA(key.key, tune);
    // A tune that is already gone counts as forgotten, as does a missing key above.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

// FALSE covers both a cancelled dialog and a failed one; only the failure raises an error.
BOOL AlarmBrowseTune(HWND window, char* out, int size) {
    if (size > 0) out[0] = '\0';
    std::string filter = FilterText(IDS_ALARM_TUNE_FILTER);
    if (filter.empty()) return FALSE;
    char folder[MAX_PATH] = "";
    AlarmTuneFolder(folder, sizeof folder);
    char file[MAX_PATH] = "";
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrInitialDir = folder[0] ? folder : nullptr;
    dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    HWND book = AlarmBookOf(window);
    // Files dropped on the book while the dialog is up would open a book behind it.
    bool accepted = book && (GetWindowLongA(book, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    if (accepted) DragAcceptFiles(book, FALSE);
    DWORD failure = 0;
    BOOL chosen = UtilLateOpenFileName(&dialog, &failure);
    // Done before the result is looked at, so that a cancelled dialog gives the book its file
    // drops back too.
    if (accepted) DragAcceptFiles(book, TRUE);
    if (!chosen) {
        // A dialog that failed chose nothing: no name is taken from it.
        if (failure) UtilRaiseError(53, "GetOpenFileNameA", (unsigned)failure);
        return FALSE;
    }
    lstrcpynA(out, file, size);
    const char* slash = strrchr(file, '\\');
    if (slash && slash != file) {
        std::string chosenFolder((const char*)file, slash);
        // The next browse starts in this folder, and AlarmTuneFullPath falls back on it.
        AppWriteSettingString(book, APP_KEY_SETTINGS, "TunePath", chosenFolder.c_str(), UTIL_PROFILE_USER);
    }
    return TRUE;
}

// Turns the exception for a window whose book cannot be found into null with no error pending, so
// callers must be ready for null.
HWND AlarmBookOf(HWND window) {
    try {
        return BookGetWindow(window);
    } catch (CTesException*) {
        UtilClearError();
        return nullptr;
    }
}
