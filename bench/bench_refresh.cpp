// Re-reading the open book from its file (command 13043) on a book of 20,000 entries spread
// over its sections, with an Address spread on show: the command and the refreshes it
// queues, until the window has nothing left to do, printed beside a turn to those pages.
#include <windows.h>
#include <stdio.h>

#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kEntries = 20000;
const int kRuns = 5;

int Fill(AppData* app) { return BenchFillEntries(app, kEntries) > 0; }

// Delivers every waiting message (the refresh queue's 5360, the page timer 25742 and the
// paints they cause); the time it took.
double Drain(HWND window) {
    double start = BenchMilliseconds();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    UpdateWindow(window);
    GdiFlush();
    return BenchMilliseconds() - start;
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("refresh");
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("refresh: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(300);
    SetWindowPos(window, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    if (!BenchMakeBook(window, app, &name, Fill) || BenchOpenBook(window, &name) == PUMP_FAIL) {
        printf("refresh: the book of %d entries could not be made and opened\n", kEntries);
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    app->LayoutEnabled = TRUE;
    SectionInstance* section = BenchFirstSectionOfType(app, ADDR_TABLE_TYPE);
    if (!section) {
        printf("refresh: the book has no Address section\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    std::vector<double> turns, refreshes, commands;
    for (int i = 0; i < kRuns; ++i) {
        // Away and back to the same spread: the turn a person makes to these pages.
        BookTurnTo(window, 8, section, 4, 1);
        Drain(window);
        double t0 = BenchMilliseconds();
        BookTurnTo(window, 8, section, 2, 1);
        Drain(window);
        turns.push_back(BenchMilliseconds() - t0);

        double r0 = BenchMilliseconds();
        SendMessageA(window, WM_COMMAND, 13043, 0);
        double r1 = BenchMilliseconds();
        Drain(window);
        refreshes.push_back(BenchMilliseconds() - r0);
        commands.push_back(r1 - r0);
    }
    printf("refresh: 13043 on a book of %d entries with an Address spread shown, through its queued refreshes, "
           "median of %d: %.1f ms (the command alone %.1f ms); a turn to those pages: %.1f ms\n",
           kEntries, kRuns, BenchMedian(refreshes), BenchMedian(commands), BenchMedian(turns));
    AppShutdown(GetModuleHandleA(nullptr), window);
    DeleteFileA(path.c_str());
    return 0;
}
