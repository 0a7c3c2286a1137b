// Starting other programs: companion tools, the log viewer, configured commands.
#include "tsutil.h"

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

}  // extern "C"
