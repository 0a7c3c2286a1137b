// Start-up time: from the creation of a tessarine.exe process to the first paint of its
// main window (the program is idle only after UpdateWindow has painted it), against the floor
// of a bare window program (floor_window.exe) started and timed the same way in the same run,
// the two alternating. One more run of the program with its start-up trace switched on shows
// where the time goes. Both programs are taken from this benchmark's own tree, so the shipped
// 32-bit tree measures its own program wherever it runs: the program from the tree's program
// folder, as it ships, the bare window from the benchmark's own folder.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "bench.h"

namespace {

const int kRunsEach = 5;

struct StartTarget {
    const char* label;
    const char* folder;  // beside the benchmark's own folder, "" for that folder
    const char* commandLine;
    const char* windowClass;
};

const StartTarget kProgram = {"program", "..\\program\\", "tessarine.exe -nosplash", "PkBook"};
const StartTarget kFloor = {"bare window", "", "floor_window.exe", "TesFloorWindow"};

double Ms(const FILETIME& from, const FILETIME& to) {
    ULARGE_INTEGER a, b;
    a.LowPart = from.dwLowDateTime;
    a.HighPart = from.dwHighDateTime;
    b.LowPart = to.dwLowDateTime;
    b.HighPart = to.dwHighDateTime;
    return (double)(b.QuadPart - a.QuadPart) / 10000.0;
}

HWND FindWindowOf(const char* cls, DWORD pid) {
    for (HWND w = FindWindowExA(nullptr, nullptr, cls, nullptr); w; w = FindWindowExA(nullptr, w, cls, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid) return w;
    }
    return nullptr;
}

// The folder of this benchmark, where the program and the floor are built beside it.
std::string OwnFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* slash = strrchr(path, '\\');
    if (slash) slash[1] = 0;
    return path;
}

// One run: milliseconds from the creation of the process to its first wait for input with
// its window painted, or a negative value when the window never came.
double OneRun(const StartTarget& target) {
    char folder[MAX_PATH] = "";
    GetFullPathNameA((OwnFolder() + target.folder).c_str(), sizeof folder, folder, nullptr);
    std::string line = std::string(folder) + target.commandLine;
    std::vector<char> text(line.begin(), line.end());
    text.push_back(0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    double ms = -1;
    if (WaitForInputIdle(pi.hProcess, 60000) == 0) {
        FILETIME now, created, exited, kernel, user;
        GetSystemTimeAsFileTime(&now);
        HWND window = FindWindowOf(target.windowClass, pi.dwProcessId);
        if (window && GetProcessTimes(pi.hProcess, &created, &exited, &kernel, &user)) ms = Ms(created, now);
        if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return ms;
}

// The program once more with its trace switched on; the trace's lines ("ms<TAB>cpu ms<TAB>step").
std::vector<std::string> TracedRun(double* measured) {
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    std::string path = std::string(temp) + "tes_startup_trace_" + std::to_string(GetCurrentProcessId()) + ".txt";
    DeleteFileA(path.c_str());
    SetEnvironmentVariableA("TES_STARTUP_TRACE", path.c_str());
    *measured = OneRun(kProgram);
    SetEnvironmentVariableA("TES_STARTUP_TRACE", nullptr);
    std::vector<std::string> lines;
    if (FILE* f = fopen(path.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f)) {
            size_t n = strlen(buf);
            while (n && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) buf[--n] = 0;
            if (n) lines.push_back(buf);
        }
        fclose(f);
    }
    DeleteFileA(path.c_str());
    return lines;
}

// The phases of a start-up the trace's steps add up to, in the order they come; a step goes to
// the phase of the first row whose prefix it starts with.
enum StartPhase {
    PHASE_PROCESS,
    PHASE_RESOURCES,
    PHASE_SPLASH,
    PHASE_WINDOW,
    PHASE_STORE,
    PHASE_BOOK_OPEN,
    PHASE_LAYOUT,
    PHASE_START_SECTION,
    PHASE_PAINT,
    PHASE_IDLE,
    PHASE_COUNT
};

const char* const kPhaseNames[PHASE_COUNT] = {
    "process start, DLL loads",
    "resources",
    "splash",
    "main window, start-up steps",
    "store, SQLite, new book",
    "book open (sections, pages)",
    "first layout",
    "start section's pages",
    "first paint of the book",
    "after it: to the first wait for input",
};

struct PhaseRow {
    const char* prefix;
    StartPhase phase;
};

const PhaseRow kPhaseRows[] = {
    {"libraries loaded", PHASE_PROCESS},
    {"C++ application object", PHASE_RESOURCES},
    {"resource library", PHASE_RESOURCES},
    {"application keys", PHASE_RESOURCES},
    {"cached strings", PHASE_RESOURCES},
    {"splash shown", PHASE_SPLASH},
    {"splash gone", PHASE_SPLASH},
    {"store library", PHASE_STORE},
    {"start: store session", PHASE_STORE},
    {"new book:", PHASE_STORE},
    {"open: store file", PHASE_STORE},
    {"attach:", PHASE_BOOK_OPEN},
    {"open: book attached", PHASE_BOOK_OPEN},
    {"book open", PHASE_BOOK_OPEN},
    {"first layout", PHASE_LAYOUT},
    {"start section", PHASE_START_SECTION},
    {"dropped files accepted", PHASE_PAINT},
    {"idle:", PHASE_IDLE},
    {"ending", PHASE_IDLE},
};

StartPhase PhaseOf(const char* step, bool bookPainted) {
    // The window's paint before the book is open is the main window's; the one after is the book's.
    if (strncmp(step, "book window painted", 19) == 0) return bookPainted ? PHASE_PAINT : PHASE_WINDOW;
    for (const PhaseRow& row : kPhaseRows)
        if (strncmp(step, row.prefix, strlen(row.prefix)) == 0) return row.phase;
    return PHASE_WINDOW;
}

void PrintPhases(const std::vector<std::string>& lines) {
    double total[PHASE_COUNT] = {};
    double before = 0, painted = 0, idle = 0;
    bool bookOpen = false;
    for (const std::string& line : lines) {
        double at = 0, cpu = 0;
        char step[200] = "";
        if (sscanf(line.c_str(), "%lf\t%lf\t%199[^\n]", &at, &cpu, step) != 3) continue;
        if (strncmp(step, "book open", 9) == 0) bookOpen = true;
        StartPhase phase = PhaseOf(step, bookOpen);
        total[phase] += at - before;
        if (phase == PHASE_PAINT) painted = at;
        if (strncmp(step, "idle:", 5) == 0 && idle <= 0) idle = at;
        before = at;
    }
    // The benchmark measures up to the program's first wait for input, which comes after the
    // book's first paint: the shares are of that whole time.
    double measured = idle > 0 ? idle : before;
    if (idle > 0)
        printf("startup trace by phase (%.1f ms to the book's first paint, %.1f ms to the first wait for input):\n",
               painted, idle);
    else
        printf("startup trace by phase (%.1f ms to the book's first paint; the program ended at %.1f ms before "
               "it waited for input):\n", painted, before);
    printf("  %9s %6s  %s\n", "ms", "share", "phase");
    for (int i = 0; i < PHASE_COUNT; ++i) {
        if (measured <= 0)
            printf("  %9.1f %6s  %s\n", total[i], "", kPhaseNames[i]);
        else
            printf("  %9.1f %5.0f%%  %s\n", total[i], 100.0 * total[i] / measured, kPhaseNames[i]);
    }
    fflush(stdout);
}

void PrintTrace(const std::vector<std::string>& lines, double measured) {
    printf("startup trace (one run with TES_STARTUP_TRACE set; %.1f ms measured from outside):\n", measured);
    printf("  %9s %9s %9s  %s\n", "at ms", "step ms", "cpu ms", "step ended");
    printf("  %9.1f %9s %9s  %s\n", 0.0, "", "", "process created");
    double before = 0;
    for (const std::string& line : lines) {
        double at = 0, cpu = 0;
        char step[200] = "";
        if (sscanf(line.c_str(), "%lf\t%lf\t%199[^\n]", &at, &cpu, step) != 3) continue;
        printf("  %9.1f %9.1f %9.1f  %s\n", at, at - before, cpu, step);
        before = at;
    }
    fflush(stdout);
}

// The first trace's steps, each at the median of its times over that trace and traces - 1 more
// runs whose step at the same place has the same name.
std::vector<std::string> MedianTrace(const std::vector<std::string>& first, int traces, double* measured) {
    std::vector<std::vector<double>> at(first.size()), cpu(first.size());
    std::vector<std::string> names(first.size());
    std::vector<double> outside = {*measured};
    auto take = [&](const std::vector<std::string>& lines) {
        for (size_t i = 0; i < lines.size() && i < first.size(); ++i) {
            double a = 0, c = 0;
            char step[200] = "";
            if (sscanf(lines[i].c_str(), "%lf\t%lf\t%199[^\n]", &a, &c, step) != 3) continue;
            if (names[i].empty()) names[i] = step;
            if (names[i] != step) continue;
            at[i].push_back(a);
            cpu[i].push_back(c);
        }
    };
    take(first);
    for (int run = 1; run < traces; ++run) {
        double ms = -1;
        take(TracedRun(&ms));
        outside.push_back(ms);
    }
    std::vector<std::string> lines;
    for (size_t i = 0; i < first.size(); ++i) {
        if (at[i].empty()) continue;
        char line[300];
        snprintf(line, sizeof line, "%.1f\t%.1f\t%s", BenchMedian(at[i]), BenchMedian(cpu[i]), names[i].c_str());
        lines.push_back(line);
    }
    *measured = BenchMedian(outside);
    printf("startup trace: medians of %d traced runs\n", traces);
    return lines;
}

}  // namespace

int main() {
    std::vector<double> program, floor;
    for (int i = 0; i < kRunsEach; ++i) {
        for (const StartTarget* target : {&kFloor, &kProgram}) {
            double ms = OneRun(*target);
            if (ms < 0) {
                printf("startup: the %s's window did not appear\n", target->label);
                return 1;
            }
            (target == &kProgram ? program : floor).push_back(ms);
        }
    }
    double programMedian = BenchMedian(program), floorMedian = BenchMedian(floor);
    auto runs = [](const std::vector<double>& v) {
        std::string text;
        for (double ms : v) text += (text.empty() ? "" : " ") + std::to_string((int)(ms + 0.5));
        return text;
    };
    printf("startup to first paint: %.1f ms median of %d runs (%s)\n", programMedian, kRunsEach, runs(program).c_str());
    printf("bare window to first paint: %.1f ms median of %d runs (%s)\n", floorMedian, kRunsEach, runs(floor).c_str());
    printf("startup against the bare window: %.2fx (target 1.5x or less)\n",
           floorMedian > 0 ? programMedian / floorMedian : 0.0);
    fflush(stdout);

    // TES_BENCH_TRACES=n takes the trace n times and prints each step's median time, for
    // looking at steps smaller than one run's noise.
    int traces = 1;
    if (const char* v = getenv("TES_BENCH_TRACES")) traces = atoi(v) > 1 ? atoi(v) : 1;
    double traced = -1;
    std::vector<std::string> trace = TracedRun(&traced);
    if (trace.empty()) {
        printf("startup trace: the traced run wrote no trace\n");
        return 1;
    }
    if (traces > 1) trace = MedianTrace(trace, traces, &traced);
    PrintTrace(trace, traced);
    PrintPhases(trace);
    return 0;
}
