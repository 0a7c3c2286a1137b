// The Help menu's web commands (the maker's pages, the support page, the FTP site) and the
// guided tour, which a player program of the components folder shows.
#include "app_handlers.h"
#include "render/settings.h"
#include "shell_res.h"
#include "tsutil.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

const char kUrlsKey[] = "Software\\Kelva\\Tessarine\\99.1\\URLs";
const char kComponentsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Components";
const char kTourKey[] = "Software\\Kelva\\Tessarine\\99.1\\Paths\\Tour";
const char kDefaultComponents[] = "C:\\KELVA\\TES6\\COMPNENT\\";
const char kDefaultSupportPage[] = "http://www.kelva.com/support/tessarine/";
const char kDefaultFtpSite[] = "ftp://ftp.kelva.com/pub/tessarine/";

// Reads the user's stored address and opens it. When none is stored, the fallback is written to
// the settings first, so the address can be changed there afterwards.
int OpenSetting(HWND window, const char* name, const char* fallback) {
    char address[252] = "";
    AppReadSettingString(APP_KEY_SETTINGS, name, "", address, 250, UTIL_PROFILE_USER);
    if (!address[0]) {
        lstrcpynA(address, fallback, sizeof address);
        AppWriteSettingString(window, APP_KEY_SETTINGS, name, address, UTIL_PROFILE_USER);
    }
    return AppOpenUrl(window, address) ? PUMP_HANDLED : PUMP_FAIL;
}

// The result ends in a backslash, so callers append a file name directly: "C:\Tour" becomes
// "C:\Tour\". The empty test stands first because back() on an empty string is undefined.
std::string ReadFolder(const char* key, const char* def) {
    char folder[MAX_PATH + 1] = "";
    AppReadSettingString(key, "User Path", def, folder, MAX_PATH, UTIL_PROFILE_USER);
    std::string path = folder;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

}  // namespace

// The command id arrives in data[0]; null data counts as 0 and fails like an unknown id. Unlike
// OpenSetting, there is no fallback address here.
int AppWebLinkCommand(PumpMsg* msg, uintptr_t* data) {
    const char* name = nullptr;
    switch (data ? (UINT)data[0] : 0) {
    case 9005: name = "Kelva homepage"; break;
    case 9009: name = "Derezer"; break;
    case 9010: name = "Tessarine homepage"; break;
    default: return PUMP_FAIL;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kUrlsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return PUMP_FAIL;
    char address[257] = "";
    // One byte less than the buffer is offered, because a registry string may be stored without
    // its terminator; address[256] is kept for it. A longer value makes the read fail.
    DWORD bytes = 256, type = 0;
    LONG read = RegQueryValueExA(key, name, nullptr, &type, (BYTE*)address, &bytes);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ) return PUMP_FAIL;
    address[256] = 0;
    // A value stored empty counts as handled with nothing opened; a missing one has already failed
    // above.
    if (!address[0]) return PUMP_HANDLED;
    return AppOpenUrl(msg->window, address) ? PUMP_HANDLED : PUMP_FAIL;
}

int AppSupportPageCommand(PumpMsg* msg, uintptr_t*) { return OpenSetting(msg->window, "SupportPage", kDefaultSupportPage); }

int AppFtpSiteCommand(PumpMsg* msg, uintptr_t*) { return OpenSetting(msg->window, "FTPSite", kDefaultFtpSite); }

int AppTourCommand(PumpMsg* msg, uintptr_t*) {
    char lang[8] = "EN";
    UtilGetLanguageCode(lang);
    // Two letters serve both the file name and the player's switch: "EN" gives TSNOPNEN.PRZ and
    // /LEN.
    lang[2] = 0;
    char tourName[32];
    snprintf(tourName, sizeof tourName, "TSNOPN%s.PRZ", lang);
    // The player's path is quoted: an unquoted path with blanks would start another program.
    std::string command = "\"" + ReadFolder(kComponentsKey, kDefaultComponents) + "player\\vlmobn11.exe\" /L" + lang + " ";
    char programFolder[MAX_PATH + 1];
    AppGetProgramFolder(programFolder, MAX_PATH);
    std::string tourFolder = ReadFolder(kTourKey, (std::string(programFolder) + "\\Tour\\").c_str());
    char found[MAX_PATH];
    // Searches again after each OK, so the user can insert the disc; a folder on another kind of
    // drive gets one message and ends the command.
    while (!SearchPathA(tourFolder.c_str(), tourName, nullptr, sizeof found, found, nullptr)) {
        // GetDriveTypeA wants a root path: "D:\Tour\" is cut to "D:" and becomes "D:\".
        std::string drive = tourFolder.substr(0, 2) + "\\";
        if (GetDriveTypeA(drive.c_str()) != DRIVE_CDROM) {
            UtilMessageBox(msg->window, nullptr, nullptr, IDS_TOUR_NOT_FOUND, MB_ICONEXCLAMATION);
            return PUMP_HANDLED;
        }
        if (UtilMessageBox(msg->window, nullptr, nullptr, IDS_TOUR_NOT_FOUND, MB_OKCANCEL | MB_ICONEXCLAMATION) ==
            IDCANCEL)
            return PUMP_HANDLED;
    }
    command += "\"" + tourFolder + tourName + "\"";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESHOWWINDOW;
    start.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    // With no application name given, the program is taken from the quoted first part of the
    // command line.
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &start,
                        &process)) {
        UtilRaiseError(5, "CreateProcess");
        return PUMP_FAIL;
    }
    // Closing both handles does not end the player; it runs on and the command does not wait for
    // it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return PUMP_HANDLED;
}
