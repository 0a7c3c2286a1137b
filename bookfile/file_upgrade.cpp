// The Upgrade command: a separate upgrade program converts books of earlier versions into an
// empty copy of the default template. It is told the target on its command line and in a small
// named shared block, works while our message loop keeps running, and names the book to open.
#include <string.h>

#include <string>

#include "bookfile.h"
#include "bookfile_handlers.h"
#include "bookfile_res.h"
#include "file_private.h"
#include "render/settings.h"

namespace {

const char kProgramName[] = "tsUpgrd.exe";
const char kMappingName[] = "TES_CONVERTINFO";
const DWORD kBlockSize = 268;
const DWORD kPathOffset = 8;
const DWORD kWaitStep = 200;

[[noreturn]] void RaiseUpgrade(UINT stringId, const char* first = nullptr, const char* second = nullptr) {
    UtilRaiseError(129, (HMODULE)nullptr, -1, stringId, 0, first, second, (const char*)nullptr);
    throw UtilGetError();
}

// Keeps the thread's messages moving until the process ends; a quit message ends the wait
// at once and stays in the queue for the real loop.
void WaitForProcess(HANDLE process) {
    while (WaitForSingleObject(process, kWaitStep) == WAIT_TIMEOUT) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (msg.message == WM_QUIT) return;
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) break;
            if (msg.message == WM_QUIT) {
                PostQuitMessage((int)msg.wParam);
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

const UINT kUpgradeCommand = 1022;

// The one upgrade that may wait at a time: the shared block has one name for the whole
// machine, so a second upgrade while the first waits would hand both programs the same block.
// While one waits, its menu item is grey and the command refuses.
bool g_upgradeWaits = false;

struct UpgradeWait {
    HMENU menu;
    UINT before;
    explicit UpgradeWait(HWND window) : menu(GetMenu(window)), before(0) {
        g_upgradeWaits = true;
        if (menu) before = EnableMenuItem(menu, kUpgradeCommand, MF_BYCOMMAND | MF_GRAYED);
    }
    ~UpgradeWait() {
        g_upgradeWaits = false;
        if (menu && before != (UINT)-1 && IsMenu(menu))
            EnableMenuItem(menu, kUpgradeCommand, MF_BYCOMMAND | (before & (MF_GRAYED | MF_DISABLED)));
    }
    UpgradeWait(const UpgradeWait&) = delete;
    UpgradeWait& operator=(const UpgradeWait&) = delete;
};

struct Mapping {
    HANDLE handle = nullptr;
    BYTE* view = nullptr;
    ~Mapping() {
        if (view) UnmapViewOfFile(view);
        if (handle) CloseHandle(handle);
    }
};

} // namespace

std::string FileUpgradeCommandLine(const char* program, const char* target, const char* language) {
    return std::string("\"") + program + "\" \"" + target + "\" " + language + " " + kMappingName;
}

bool FileUpgradeNamedBook(const BYTE* block, std::string* path) {
    const char* text = (const char*)block + kPathOffset;
    const void* end = memchr(text, 0, MAX_PATH);
    if (!end || !text[0]) return false;
    path->assign(text);
    return true;
}

int FileUpgradeCommand(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    if (!app) return PUMP_FAIL;
    // Menus and keys still reach the window while an upgrade waits: a second one is refused.
    if (g_upgradeWaits) return PUMP_HANDLED;
    UpgradeWait waiting(window);
    TesDateTime started = {};
    UtilGetNow(&started);

    char program[MAX_PATH + 1] = "";
    AppGetProgramFolder(program, MAX_PATH - (int)sizeof kProgramName);
    std::string folder = program;
    std::string upgrader = folder + "\\" + kProgramName;
    char code[8] = "EN";
    char own[8] = "";
    if (UtilGetLanguageCode(own) && own[0]) lstrcpynA(code, own, 3);

    char tempFolder[MAX_PATH + 1] = "", target[MAX_PATH + 1] = "";
    GetTempPathA(sizeof tempFolder, tempFolder);
    if (!GetTempFileNameA(tempFolder, "TS", 0, target)) return UtilRaiseError(118, "GetTempFileNameA"), PUMP_FAIL;
    DWORD exitCode = 1;
    try {
        std::string source = folder + "\\deflt" + code + ".ts6";
        if (!CopyFileA(source.c_str(), target, FALSE)) RaiseUpgrade(IDS_UPGRADE_NO_TEMPLATE, source.c_str(), target);
        std::string line = FileUpgradeCommandLine(upgrader.c_str(), target, code);

        Mapping mapping;
        SECURITY_ATTRIBUTES inherit = { sizeof inherit, nullptr, TRUE };
        mapping.handle = CreateFileMappingA(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0, kBlockSize, kMappingName);
        if (mapping.handle) mapping.view = (BYTE*)MapViewOfFile(mapping.handle, FILE_MAP_ALL_ACCESS, 0, 0, kBlockSize);
        if (!mapping.view) RaiseUpgrade(IDS_UPGRADE_NO_BLOCK);
        memset(mapping.view, 0, kBlockSize);
        DWORD size = kBlockSize;
        // The block keeps a 32-bit window word on every build: window handles fit in it.
        auto windowWord = (DWORD)(ULONG_PTR)window;
        memcpy(mapping.view, &size, 4);
        memcpy(mapping.view + 4, &windowWord, 4);
        lstrcpynA((char*)mapping.view + kPathOffset, target, MAX_PATH);

        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        std::string writable = line;
        if (!CreateProcessA(upgrader.c_str(), &writable[0], nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE,
                            nullptr, nullptr, &startup, &process))
            RaiseUpgrade(IDS_UPGRADE_NOT_STARTED, kProgramName);
        CloseHandle(process.hThread);
        WaitForProcess(process.hProcess);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hProcess);

        if (exitCode == 0) {
            std::string named;
            if (!FileUpgradeNamedBook(mapping.view, &named)) RaiseUpgrade(IDS_UPGRADE_NO_BOOK);
            FileName name;
            if (!PlatformFileToVF(&name.vf, nullptr, named.c_str())) throw UtilGetError();
            FileOpenRequest request = {};
            request.name = &name.vf;
            PumpMsg open = *msg;
            open.wParam = 0;
            if (FileOpenIntoBook(&open, (uintptr_t*)&request) == PUMP_CONTINUE) {
                // The sections' book, or the window's for a book without sections yet.
                SectionInstance* first = app->SectionInstances;
                BackFile file = first && first->bookFile ? first->bookFile : app->BookFile;
                if (file) {
                    TesDateTime now = {};
                    UtilGetNow(&now);
                    BackFileSetTime(file, 1, &started);
                    BackFileSetTime(file, 5, &now);
                    BackFileFlush(file);
                    BackFileSetModified(file, 0);
                }
            }
        }
    } catch (CTesException*) {
        if (exitCode != 0) DeleteFileA(target);
        return PUMP_FAIL;
    }
    // Exit code 0 leaves the converted book (or the program named another one).
    if (exitCode != 0) DeleteFileA(target);
    return PUMP_CONTINUE;
}
