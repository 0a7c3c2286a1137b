// Start-up time: from the creation of a tessarine.exe process to the first paint of its
// main window (the program is idle only after UpdateWindow has painted it), over a few runs.
#include <windows.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

namespace {

double Ms(const FILETIME& from, const FILETIME& to) {
    ULARGE_INTEGER a, b;
    a.LowPart = from.dwLowDateTime;
    a.HighPart = from.dwHighDateTime;
    b.LowPart = to.dwLowDateTime;
    b.HighPart = to.dwHighDateTime;
    return (double)(b.QuadPart - a.QuadPart) / 10000.0;
}

HWND FindBook(DWORD pid) {
    for (HWND w = FindWindowExA(nullptr, nullptr, "PkBook", nullptr); w; w = FindWindowExA(nullptr, w, "PkBook", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid) return w;
    }
    return nullptr;
}

// One run: milliseconds to the first paint, or a negative value when the window never came.
double OneRun() {
    char line[] = "tessarine.exe -nosplash";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    double ms = -1;
    if (WaitForInputIdle(pi.hProcess, 60000) == 0) {
        FILETIME now, created, exited, kernel, user;
        GetSystemTimeAsFileTime(&now);
        HWND book = FindBook(pi.dwProcessId);
        if (book && GetProcessTimes(pi.hProcess, &created, &exited, &kernel, &user)) ms = Ms(created, now);
        if (book) PostMessageA(book, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return ms;
}

}  // namespace

int main() {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        double ms = OneRun();
        if (ms < 0) {
            printf("startup: the main window did not appear\n");
            return 1;
        }
        runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    printf("startup to first paint: %.1f ms median of %zu runs (fastest %.1f, slowest %.1f)\n", runs[runs.size() / 2],
           runs.size(), runs.front(), runs.back());
    return 0;
}
