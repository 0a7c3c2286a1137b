// Closing a book of 20,000 entries with backup copies on, in the program's own main window,
// against copying the book's file with the system's CopyFileA: a backup on closing should
// cost no more than twice the plain copy. Each figure is the median of a few rounds; the
// close without backups is printed too, so the backup's own share can be read off.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bookfile/bookfile.h"
#include "bookfile/bookfile_handlers.h"
#include "render/settings.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kEntries = 20000;
const int kRounds = 5;
const DWORD kCopies = 3;
const char kCopiesValue[] = "BackupCopies";

int FillBook(AppData* app) { return BenchFillEntries(app, kEntries); }

// "BackupCopies" set for the run and put back as it was afterwards.
class BackupCopiesSetting {
public:
    explicit BackupCopiesSetting(DWORD copies) {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, APP_KEY_USER_SETUP, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                            &m_key, nullptr) != ERROR_SUCCESS) {
            m_key = nullptr;
            return;
        }
        DWORD size = sizeof m_old, type = 0;
        m_had = RegQueryValueExA(m_key, kCopiesValue, nullptr, &type, (BYTE*)&m_old, &size) == ERROR_SUCCESS &&
                type == REG_DWORD;
        RegSetValueExA(m_key, kCopiesValue, 0, REG_DWORD, (const BYTE*)&copies, sizeof copies);
    }
    ~BackupCopiesSetting() {
        if (!m_key) return;
        if (m_had)
            RegSetValueExA(m_key, kCopiesValue, 0, REG_DWORD, (const BYTE*)&m_old, sizeof m_old);
        else
            RegDeleteValueA(m_key, kCopiesValue);
        RegCloseKey(m_key);
    }
    bool Set() const { return m_key != nullptr; }

private:
    HKEY m_key = nullptr;
    DWORD m_old = 0;
    bool m_had = false;
};

// A folder of this run in the temp folder, emptied and removed at the end.
class BenchFolder {
public:
    explicit BenchFolder(const char* tag) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_path = std::string(temp) + "tes_bench_" + tag + "_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~BenchFolder() {
        Empty();
        RemoveDirectoryA(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }
    void Empty() const {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((m_path + "\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return;
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((m_path + "\\" + found.cFileName).c_str());
        while (FindNextFileA(h, &found));
        FindClose(h);
    }
    int Files() const {
        int n = 0;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((m_path + "\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return 0;
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
        while (FindNextFileA(h, &found));
        FindClose(h);
        return n;
    }

private:
    std::string m_path;
};

// Opens the book and, when asked, turns backups on into the folder; the close is then timed.
bool OpenForClose(HWND window, AppData* app, VIRTUALFILE* name, bool backups, const std::string& folder) {
    const int told = g_benchDialogs;
    if (BenchOpenBook(window, name) == PUMP_FAIL || g_benchDialogs != told || !app->BookFile) return false;
    app->Preferences.CreateBackup = backups ? 1 : 0;
    snprintf(app->Preferences.BackupFolder, sizeof app->Preferences.BackupFolder, "%s", folder.c_str());
    return true;
}

double TimedClose(HWND window, bool* ok) {
    const int told = g_benchDialogs;
    double start = BenchMilliseconds();
    int closed = BenchCloseBook(window);
    double end = BenchMilliseconds();
    *ok = closed != PUMP_FAIL && g_benchDialogs == told;
    return end - start;
}

} // namespace

int main() {
    std::string path = BenchTempBookPath("backup");
    BenchFolder backups("backups");
    BackupCopiesSetting setting(kCopies);
    if (!setting.Set()) {
        printf("backup: the \"%s\" setting could not be written\n", kCopiesValue);
        return 1;
    }
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("backup: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);

    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    const int tables = BenchMakeBook(window, app, &name, FillBook);
    bool failed = !tables;
    if (failed) printf("backup: the book of %d entries could not be made\n", kEntries);

    std::vector<double> plain, withBackup, copies;
    const std::string copyPath = path + ".copy";
    for (int round = 0; !failed && round < kRounds; ++round) {
        bool ok = false;
        const int before = backups.Files();
        if (!OpenForClose(window, app, &name, false, backups.Path())) break;
        const double closeOnly = TimedClose(window, &ok);
        if (!ok || backups.Files() != before) break;
        if (!OpenForClose(window, app, &name, true, backups.Path())) break;
        const double closeWithBackup = TimedClose(window, &ok);
        // Every round after the first has a full set of copies to move along.
        if (!ok || backups.Files() != (round + 1 < (int)kCopies ? round + 1 : (int)kCopies)) {
            printf("backup: round %d made %d copies\n", round, backups.Files());
            break;
        }
        DeleteFileA(copyPath.c_str());
        double start = BenchMilliseconds();
        BOOL copied = CopyFileA(path.c_str(), copyPath.c_str(), FALSE);
        double end = BenchMilliseconds();
        if (!copied) break;
        plain.push_back(closeOnly);
        withBackup.push_back(closeWithBackup);
        copies.push_back(end - start);
    }
    // Where the backup's time goes: the store's own copy of the book, without the numbered
    // files' deletes and moves.
    std::vector<double> storeCopies;
    if (!failed && plain.size() == (size_t)kRounds && OpenForClose(window, app, &name, false, backups.Path())) {
        VIRTUALFILE target{};
        PlatformFileToVF(&target, nullptr, copyPath.c_str());
        for (int round = 0; round < kRounds; ++round) {
            DeleteFileA(copyPath.c_str());
            double start = BenchMilliseconds();
            BOOL copied = BackFileWriteCopy(window, app->BookFile, &target);
            double end = BenchMilliseconds();
            if (!copied) break;
            storeCopies.push_back(end - start);
        }
        AppFreeVirtualFile(&target);
        bool ok = false;
        TimedClose(window, &ok);
    }
    // The backup alone, as the close makes it (the copy over the oldest one and the moves of
    // the numbered copies), without the rest of the close around it.
    std::vector<double> backupsAlone;
    if (!failed && plain.size() == (size_t)kRounds && OpenForClose(window, app, &name, true, backups.Path())) {
        for (int round = 0; round < kRounds; ++round) {
            double start = BenchMilliseconds();
            const int made = FileMakeBackupCopies(window, 0);
            double end = BenchMilliseconds();
            if (!made || backups.Files() != (int)kCopies) break;
            backupsAlone.push_back(end - start);
        }
        app->Preferences.CreateBackup = 0;
        bool ok = false;
        TimedClose(window, &ok);
    }
    if (!failed && plain.size() != (size_t)kRounds) {
        printf("backup: round %zu failed\n", plain.size());
        failed = true;
    }
    if (!failed) {
        WIN32_FILE_ATTRIBUTE_DATA info{};
        GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info);
        const double kib = (double)(((unsigned long long)info.nFileSizeHigh << 32) | info.nFileSizeLow) / 1024.0;
        const double copy = BenchMedian(copies), closeWith = BenchMedian(withBackup), closeOnly = BenchMedian(plain);
        printf("a book of %d entries in %d section tables, %.0f KiB\n", kEntries, tables, kib);
        printf("copy its file with CopyFileA: %.1f ms (median of %d)\n", copy, kRounds);
        printf("close it with %lu backup copies on: %.1f ms\n", (unsigned long)kCopies, closeWith);
        printf("close it with backups off: %.1f ms\n", closeOnly);
        printf("close with backups against the copy: %.2fx (the backup's own part: %.2fx)\n",
               copy > 0 ? closeWith / copy : 0.0, copy > 0 ? (closeWith - closeOnly) / copy : 0.0);
        if (backupsAlone.size() == (size_t)kRounds)
            printf("the backup alone (the copy and the moves of the numbered copies): %.1f ms, %.2fx the copy\n",
                   BenchMedian(backupsAlone), copy > 0 ? BenchMedian(backupsAlone) / copy : 0.0);
        if (!storeCopies.empty())
            printf("of which the store's copy of the book: %.1f ms\n", BenchMedian(storeCopies));
    }
    DeleteFileA(copyPath.c_str());
    AppFreeVirtualFile(&name);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failed ? 1 : 0;
}
