// Timing for the benchmark programs: runs a body a number of times and prints
// one line "name: N ns per call" from QueryPerformanceCounter.
#pragma once

#include <windows.h>

#include <string>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "tsutil.h"

// A benchmark never waits on a person. A message box of the program's libraries is printed
// with the answer given in its place (No or Cancel where there is one, else OK); any other
// dialog of the benchmark's thread is printed and cancelled; and a benchmark that runs past
// its time says so and ends with a failure, so that a run of all of them always ends.
inline const char* BenchName() {
    static char name[MAX_PATH] = "";
    if (!name[0]) {
        char path[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, path, sizeof path);
        const char* base = strrchr(path, '\\');
        snprintf(name, sizeof name, "%s", base ? base + 1 : path);
        if (char* dot = strrchr(name, '.')) *dot = 0;
    }
    return name;
}

// Boxes and dialogs answered in the person's place so far.
inline int g_benchDialogs = 0;

inline int BenchAnswerMessageBox(HWND, const char* text, const char* caption, UINT flags) {
    int answer = IDOK;
    const char* said = "OK";
    switch (flags & MB_TYPEMASK) {
    case MB_YESNO:
        answer = IDNO, said = "No";
        break;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
    case MB_ABORTRETRYIGNORE:
        answer = IDCANCEL, said = "Cancel";
        break;
    }
    ++g_benchDialogs;
    printf("%s: a message box \"%s\" was answered %s: %s\n", BenchName(), caption ? caption : "", said,
           text ? text : "");
    fflush(stdout);
    return answer;
}

inline LRESULT CALLBACK BenchCancelDialogs(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = (HWND)wParam;
        char cls[16] = "", title[256] = "";
        GetClassNameA(window, cls, sizeof cls);
        if (strcmp(cls, "#32770") == 0) {
            GetWindowTextA(window, title, sizeof title);
            ++g_benchDialogs;
            printf("%s: the dialog \"%s\" was cancelled\n", BenchName(), title);
            fflush(stdout);
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Seconds a benchmark may run.
const DWORD kBenchTimeLimit = 600;

inline DWORD WINAPI BenchWatch(void*) {
    Sleep(kBenchTimeLimit * 1000);
    printf("%s: still running after %lu s: stopped\n", BenchName(), (unsigned long)kBenchTimeLimit);
    fflush(stdout);
    ExitProcess(3);
}

inline bool BenchGuard() {
    UtilSetMessageBoxHook(BenchAnswerMessageBox);
    SetWindowsHookExA(WH_CBT, BenchCancelDialogs, nullptr, GetCurrentThreadId());
    if (HANDLE watch = CreateThread(nullptr, 0, BenchWatch, nullptr, 0, nullptr)) CloseHandle(watch);
    return true;
}

// Set up before main runs, for every benchmark that includes this header.
inline const bool g_benchGuarded = BenchGuard();

template <typename Body>
inline void BenchRun(const char* name, long rounds, Body body) {
    LARGE_INTEGER freq, start, end;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&start);
    for (long i = 0; i < rounds; ++i) body(i);
    QueryPerformanceCounter(&end);
    double ns = (double)(end.QuadPart - start.QuadPart) * 1e9 / (double)freq.QuadPart / (double)rounds;
    printf("%s: %.1f ns per call\n", name, ns);
    fflush(stdout);
}

// Seconds from the performance counter, for timing single steps.
inline double BenchSeconds() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)freq.QuadPart;
}

// Milliseconds from the same counter.
inline double BenchMilliseconds() { return BenchSeconds() * 1000.0; }

// The middle of the timings (0 for none): single runs here vary too much to report alone.
inline double BenchMedian(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Delivers the thread's messages for a while, so a window settles before it is timed.
inline void BenchPumpFor(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    while (GetTickCount() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
}

// A book file of this run in the temp folder, named for the benchmark and the process.
inline std::string BenchTempBookPath(const char* tag) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "tes_bench_" + tag + "_" + std::to_string(GetCurrentProcessId()) + ".TS6";
}

// Deletes a benchmark's book and the files the store keeps beside it, whatever state the
// benchmark left it in.
inline void BenchDeleteBook(const std::string& path) {
    for (const char* side : {"", "-wal", "-shm", ".lck"}) DeleteFileA((path + side).c_str());
    // The backup copies a save leaves beside the book ("name(1).ext", "name(2).ext", ...).
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return;
    for (int n = 1; n <= 9; ++n)
        DeleteFileA((path.substr(0, dot) + "(" + std::to_string(n) + ")" + path.substr(dot)).c_str());
}
