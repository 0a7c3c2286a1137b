// Numbered backup copies of the open book in the backup folder: the store writes a fresh copy
// under number 0, over the oldest copy's file, then plain file moves shift every copy up by
// one, so copy 1 is the newest.
#include <stdio.h>
#include <string.h>

#include <string>

#include "backup_copies.h"
#include "bookfile.h"
#include "bookfile_handlers.h"
#include "bookfile_res.h"
#include "file_private.h"
#include "render/settings.h"

namespace {

const int kMaxCopies = 9;
// The store's answer when it cannot make a file of the copy's name, on every system.
const int kNotCreated = 118;
// The system's answer to a name its file system will not take, where the store passes it on.
const DWORD kBadPathName = 161;
// The store's answer to the same on systems that give no system error.
const int kRefusedName = 89;

} // namespace

int FileBackupCopyCount(int setting) {
    if (setting <= 0) return 0;
    return setting > 8 ? kMaxCopies : setting;
}

std::string FileBackupCopyName(const char* folder, const char* base, const char* extension, int n, bool fallback) {
    char name[MAX_PATH + 1] = "";
    if (fallback)
        snprintf(name, sizeof name, "%s%s.bk%d", folder, base, n);
    else if (extension && extension[0])
        snprintf(name, sizeof name, "%s%s(%d).%s", folder, base, n, extension);
    else
        snprintf(name, sizeof name, "%s%s(%d)", folder, base, n);
    name[MAX_PATH - 1] = 0;
    return name;
}

bool FileBackupNameRefused(bool windowsNt, int code, DWORD systemError) {
    if (code == kNotCreated) return true;
    return windowsNt ? systemError == kBadPathName : code == kRefusedName;
}

namespace {

bool IsWindowsNt() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&version)) UtilRaiseError(133);
#pragma GCC diagnostic pop
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// Deletes a numbered copy through the store, which takes a missing one as done.
bool DeleteCopy(HWND window, BackDirCache cache, const std::string& path) {
    FileName name;
    if (!PlatformFileToVF(&name.vf, cache, path.c_str())) return false;
    return BackFileDelete(window, cache, &name.vf) != FALSE;
}

void MoveCopy(const std::string& from, const std::string& to, bool windowsNt) {
    BOOL moved = windowsNt ? MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH | MOVEFILE_REPLACE_EXISTING)
                           : MoveFileA(from.c_str(), to.c_str());
    if (moved) return;
    DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) UtilRaiseError(135, (unsigned)code);
}

// Answers whether the oldest copy now has the first copy's name, or was never there.
bool ReuseCopy(const std::string& oldest, const std::string& first) {
    if (MoveFileExA(oldest.c_str(), first.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

int MakeCopies(HWND window, AppData* app, int count) {
    bool windowsNt = IsWindowsNt();
    UtilTrap badName(90);
    FileDirCache cache;
    if (app->StoreSession) cache.cache = BackDirCacheOpen(app->StoreSession);
    char path[MAX_PATH + 1] = "";
    if (!FileGetOsPath(&app->BookFileName, cache.cache, path)) return 0;
    FileName own;
    if (!PlatformFileToVF(&own.vf, cache.cache, path)) return 0;
    char base[MAX_PATH + 1] = "", extension[MAX_PATH + 1] = "";
    GetVFComponent(&own.vf, VF_BASENAME, base, sizeof base);
    GetVFComponent(&own.vf, VF_EXTENSION, extension, sizeof extension);
    char folder[MAX_PATH + 2] = "";
    if (!PrefsGetBackupFolder(window, folder)) return 0;
    // No folder is the program's folder, never the current one.
    if (!folder[0]) AppGetProgramFolder(folder, MAX_PATH - 1);
    size_t length = strlen(folder);
    if (length && folder[length - 1] != '\\' && length < MAX_PATH) strcat(folder, "\\");

    bool fallback = false;
    for (;;) {
        // The oldest copy becomes the new one's file: the store writes over it, using its disk
        // space again, which costs far less than freeing it and taking as much anew.
        std::string oldest = FileBackupCopyName(folder, base, extension, count, fallback);
        std::string first = FileBackupCopyName(folder, base, extension, 0, fallback);
        if (!ReuseCopy(oldest, first) && !DeleteCopy(window, cache.cache, oldest)) return 0;
        FileName target;
        if (!PlatformFileToVF(&target.vf, cache.cache, first.c_str())) return 0;
        try {
            if (BackFileWriteCopy(window, app->BookFile, &target.vf)) break;
            if (!UtilIsErrorPending()) return 1;
        } catch (CTesException*) {
        }
        CTesException* error = UtilGetError();
        int code = error ? error->m_code : 0;
        if (code == 10 || code == 90) {
            UtilClearError();
            return 1;
        }
        if (!fallback && FileBackupNameRefused(windowsNt, code, error ? error->GetSystemError() : 0)) {
            UtilClearError();
            fallback = true;
            continue;
        }
        if (error) UtilReportError(window, error, IDS_CONTEXT_BACKUP);
        UtilClearError();
        return 1;
    }

    for (int n = count - 1; n >= 0; --n) {
        std::string to = FileBackupCopyName(folder, base, extension, n + 1, fallback);
        if (!DeleteCopy(window, cache.cache, to)) return 0;
        MoveCopy(FileBackupCopyName(folder, base, extension, n, fallback), to, windowsNt);
    }
    return 1;
}

} // namespace

int FileMakeBackupCopies(HWND window, int closing) {
    AppData* app = AppGetData(window);
    if (!app || !app->BookFile || app->UntitledFile) return 1;
    if (closing && (!app->Preferences.CreateBackup || BackFileGetAccess(app->BookFile) < 3)) return 1;
    int count = FileBackupCopyCount(AppReadSettingInt(APP_KEY_USER_SETUP, "BackupCopies", 2, UTIL_PROFILE_USER));
    if (!count) return 1;
    return MakeCopies(window, app, count);
}
