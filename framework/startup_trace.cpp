// The start-up trace: marks kept in a fixed table until the program first waits for input,
// then written to the file the environment names, one "milliseconds<TAB>cpu<TAB>step" line
// each: wall time since the process was created, and the processor time the process had used
// by then (what a loaded machine does not blur).
#include "startup_trace.h"

#include <windows.h>
#include <stdio.h>

namespace {

enum TraceState { TRACE_UNKNOWN, TRACE_OFF, TRACE_ON, TRACE_WRITTEN };

struct TraceMark {
    const char* step;
    LONGLONG counter;
    double cpuMs;
};

// Enough for every step of a start-up; marks past it are dropped rather than grown into.
const int kTraceCapacity = 256;

TraceState g_state = TRACE_UNKNOWN;
TraceMark g_marks[kTraceCapacity];
int g_count = 0;
char g_path[MAX_PATH];
// Process creation against the performance counter: the counter at a moment and the
// milliseconds from creation to that moment.
LONGLONG g_anchorCounter = 0;
double g_anchorMs = 0;
double g_counterPerMs = 1;

double FileTimeMs(const FILETIME& t) {
    ULARGE_INTEGER v;
    v.LowPart = t.dwLowDateTime;
    v.HighPart = t.dwHighDateTime;
    return (double)v.QuadPart / 10000.0;
}

double ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return FileTimeMs(kernel) + FileTimeMs(user);
}

void TraceStart() {
    DWORD n = GetEnvironmentVariableA("TES_STARTUP_TRACE", g_path, sizeof g_path);
    if (n == 0 || n >= sizeof g_path) {
        g_state = TRACE_OFF;
        return;
    }
    LARGE_INTEGER freq, counter;
    QueryPerformanceFrequency(&freq);
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    QueryPerformanceCounter(&counter);
    g_counterPerMs = (double)freq.QuadPart / 1000.0;
    g_anchorCounter = counter.QuadPart;
    g_anchorMs = FileTimeMs(now) - FileTimeMs(created);
    g_state = TRACE_ON;
}

void TraceWrite() {
    HANDLE file = CreateFileA(g_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    for (int i = 0; i < g_count; ++i) {
        char line[160];
        double ms = g_anchorMs + (double)(g_marks[i].counter - g_anchorCounter) / g_counterPerMs;
        int len = snprintf(line, sizeof line, "%.1f\t%.1f\t%s\r\n", ms, g_marks[i].cpuMs, g_marks[i].step);
        DWORD written = 0;
        if (len > 0) WriteFile(file, line, (DWORD)(len < (int)sizeof line ? len : (int)sizeof line - 1), &written, nullptr);
    }
    CloseHandle(file);
}

}  // namespace

extern "C" {

void AppTraceMark(const char* step) {
    if (g_state == TRACE_UNKNOWN) TraceStart();
    if (g_state != TRACE_ON || g_count >= kTraceCapacity) return;
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    g_marks[g_count].step = step;
    g_marks[g_count].counter = counter.QuadPart;
    g_marks[g_count].cpuMs = ProcessCpuMs();
    ++g_count;
}

int AppTraceActive(void) {
    if (g_state == TRACE_UNKNOWN) TraceStart();
    return g_state == TRACE_ON;
}

void AppTraceIdle(void) {
    if (!AppTraceActive()) return;
    AppTraceMark("idle: waiting for input");
    TraceWrite();
    g_state = TRACE_WRITTEN;
}

void AppTraceEnd(void) {
    if (!AppTraceActive()) return;
    AppTraceMark("ending before it waited for input");
    TraceWrite();
    g_state = TRACE_WRITTEN;
}

}  // extern "C"
