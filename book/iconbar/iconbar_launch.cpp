// The launch commands: the rebuild tool, the program itself again, the clipping companion
// and the other desktop applications, each a program file kept beside ours.
#include "iconbar.h"

#include <string>

#include "book_handlers.h"
#include "tsutil.h"
#include "util_run.h"
#include "iconbar_res.h"

namespace {

const UINT kRebuildTitle = IDS_REBUILD_TOOL_TITLE;

struct LaunchRow {
    UINT command;
    const char* product; // for the reader: what the file is
    const char* file;    // beside the program; none: the program's own file
    bool withLanguage;
};

const LaunchRow kLaunches[] = {
    {1021, "Book rebuild tool", "TS6REBLD.EXE", true},
    {11010, "Tessarine", nullptr, false},
    {11080, "Tessarine Clipper", "TESCLIP.EXE", false},
    {11011, "Tessarine Photo Album", "TESPHOTO.EXE", false},
    {11012, "Tessarine Expenses", "TESEXPNS.EXE", false},
    {11013, "Tessarine Journal", "TESJRNL.EXE", false},
    {11015, "Tessarine Label Maker", "TESLABEL.EXE", false},
    {11019, "Tessarine Sync", "TESSYNC.EXE", false},
    {11028, "Tessarine Backup", "TESBKUP.EXE", false},
};

BOOL RealStart(HWND owner, const char* file, const char* args) {
    return UtilRunProgramEx(owner, file, SW_SHOWNORMAL, args);
}

IconBarStartProc g_start = RealStart;

// The program's own file name without its folder.
std::string OwnFile() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char* slash = strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// The rebuild tool already running comes to the top instead of a second one.
bool RaiseRunningRebuild() {
    char title[256] = "";
    if (LoadStringA(UtilGetResourceModule(), kRebuildTitle, title, sizeof title) <= 0) return false;
    HWND running = FindWindowA(nullptr, title);
    if (!running) return false;
    if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
    SetWindowPos(running, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(running);
    return true;
}

} // namespace

void BookLaunchSetStarter(IconBarStartProc start) { g_start = start ? start : RealStart; }

int BookLaunchCommand(PumpMsg* msg, uintptr_t* data) {
    UINT command = data ? (UINT)data[0] : LOWORD(msg->wParam);
    for (const LaunchRow& row : kLaunches) {
        if (row.command != command) continue;
        if (command == 1021 && RaiseRunningRebuild()) return PUMP_HANDLED;
        std::string args;
        if (row.withLanguage) {
            char code[3] = "";
            UtilGetLanguageCode(code);
            args = std::string(" /L") + code;
        }
        std::string file = row.file ? row.file : OwnFile();
        return g_start(msg->window, file.c_str(), args.c_str()) ? PUMP_HANDLED : PUMP_FAIL;
    }
    // 11016, 11018 and the rest belong to later handlers of the chain.
    return PUMP_CONTINUE;
}
