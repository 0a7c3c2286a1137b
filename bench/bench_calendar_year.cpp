// The Calendar's year view at work: a whole year's spread (twelve month blocks with their
// weekday rows and every day's cell) built and painted in the program's own window. The
// figure is the median of five turns between the spreads of two years; the book holds the
// same 20,000 appointments as the other calendar benchmarks, which the year view never reads.
#include <windows.h>
#include <stdio.h>

#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_calendar_book.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/year/year_view.h"
#include "startup.h"
#include "tsutil.h"

namespace {

using namespace bench_calendar;

const int kRounds = 5;
const double kTarget = 100;

int CountDays(PumpObject* under) {
    int days = 0;
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == CAL_YEAR_CLASS_DAY) ++days;
        days += CountDays(c);
    }
    return days;
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("calendar_year");
    HWND window = BenchStartOnNewBook("calendar year view", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* calendar = Calendar(app);
    SectionInstance* year = CalYearViewOf(calendar);
    if (!year) {
        printf("calendar year view: the book's calendar has no year view\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    const int pages[2] = {CalYearPageOfYear(2024), CalYearPageOfYear(2025)};
    // Once to each spread first, so that the fonts are made.
    for (int page : pages) {
        BookTurnTo(window, 4104, year, page, 1);
        UpdateWindow(window);
    }
    int failures = 0;
    std::vector<double> builds;
    for (int round = 0; round < kRounds; ++round) {
        double start = BenchMilliseconds();
        int turned = BookTurnTo(window, 4104, year, pages[round % 2], 1);
        UpdateWindow(window);
        GdiFlush();
        double end = BenchMilliseconds();
        if (!turned) {
            ++failures;
            break;
        }
        builds.push_back(end - start);
    }
    const int days = CountDays(app->LeftPageBody) + CountDays(app->RightPageBody);
    printf("calendar year view spread built and painted: %.1f ms (median of %zu; target <= %.0f ms); %d day cells on "
           "show\n",
           BenchMedian(builds), builds.size(), kTarget, days);
    if (days < 365) {
        printf("calendar year view: the spread shows %d days, not a whole year\n", days);
        ++failures;
    }
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
