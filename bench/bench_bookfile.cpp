// Opening and closing a book of 20,000 entries spread over its sections, in the program's
// own main window: each figure is the median of a few rounds.
#include <windows.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bookfile/bookfile.h"
#include "render/settings.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kEntries = 20000;
const int kRounds = 5;

// Fixes the entry count, since BenchMakeBook is handed a fill function that takes only the
// program's data.
int FillBook(AppData* app) { return BenchFillEntries(app, kEntries); }

} // namespace

int main() {
    std::string path = BenchTempBookPath("book");
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("bookfile: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);

    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    // Zero means failure; any other result is printed below as the number of section tables.
    const int tables = BenchMakeBook(window, app, &name, FillBook);
    if (!tables) {
        printf("bookfile: the book of %d entries could not be made\n", kEntries);
        AppShutdown(GetModuleHandleA(nullptr), window);
        BenchDeleteBook(path);
        return 1;
    }

    std::vector<double> opens, closes;
    for (int round = 0; round < kRounds; ++round) {
        // An open that had to tell the user something did not open the book.
        const int told = g_benchDialogs;
        // One reading, mid, ends the open and starts the close, so the two times meet without a
        // gap, and the checks and push_back calls stay outside both.
        double start = BenchMilliseconds();
        int opened = BenchOpenBook(window, &name);
        double mid = BenchMilliseconds();
        int closed = BenchCloseBook(window);
        double end = BenchMilliseconds();
        // The close has already run even if the open failed. A bad round adds to neither list, so
        // opens and closes stay the same length; failing at round 3 leaves the three times of
        // rounds 0 to 2.
        if (opened == PUMP_FAIL || closed == PUMP_FAIL || g_benchDialogs != told) {
            printf("bookfile: round %d failed\n", round);
            break;
        }
        opens.push_back(mid - start);
        closes.push_back(end - mid);
    }
    // The medians need at least one good round.
    if (!opens.empty()) {
        printf("open a book of %d entries in %d section tables: %.1f ms (median of %zu)\n", kEntries, tables,
               BenchMedian(opens), opens.size());
        printf("close that book: %.1f ms\n", BenchMedian(closes));
    }
    AppFreeVirtualFile(&name);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    // One good round is enough for success, even if a later one failed and ended the loop.
    return opens.empty() ? 1 : 0;
}
