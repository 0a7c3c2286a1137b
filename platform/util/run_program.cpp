// Starting other programs: companion tools, the log viewer, configured commands.
#include "tsutil.h"
#include "util_run.h"

#include <string>

extern "C" {

BOOL UtilRunProgram(HWND, const char* program, int show, const char* args) {
    if (!program || !*program) return FALSE;
    std::string line;
    if (args) {
        // A program path with blanks would otherwise be split at the first blank.
        bool quote = strchr(program, ' ') && program[0] != '"';
        if (quote) line += '"';
        line += program;
        if (quote) line += '"';
        if (*args) {
            line += ' ';
            line += args;
        }
    } else {
        line = program;
    }
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = (WORD)show;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return FALSE;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return TRUE;
}

BOOL UtilRunProgramEx(HWND owner, const char* file, int show, const char* args) {
    if (!file || !*file) return FALSE;
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (!length || length >= MAX_PATH) return FALSE;
    char* slash = strrchr(path, '\\');
    if (slash) slash[1] = 0;
    else path[0] = 0;
    std::string full = std::string(path) + file;
    // A companion that is not installed is told by its name, not left to fail silently.
    if (GetFileAttributesA(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
        UtilRaiseError(38, file, 0);
        return FALSE;
    }
    return UtilRunProgram(owner, full.c_str(), show, args ? args : "");
}

}  // extern "C"
