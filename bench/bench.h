// Timing for the benchmark programs: runs a body a number of times and prints
// one line "name: N ns per call" from QueryPerformanceCounter.
#pragma once

#include <windows.h>

#include <string>
#include <stdio.h>

#include <algorithm>
#include <vector>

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
