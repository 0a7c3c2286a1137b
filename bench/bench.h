// Timing for the benchmark programs: runs a body a number of times and prints
// one line "name: N ns per call" from QueryPerformanceCounter.
#pragma once

#include <windows.h>
#include <stdio.h>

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
