// The Calendar's template pages at work: a book of 20,000 appointments over two years
// (one in twenty running over several days), and the spreads of a day page, a week over
// two pages, a week per page and a month built and painted in the program's own window.
// Each figure is the median of five turns between two spreads of the format; beside it,
// one store query over the spread's dates as the reference the page's lists build on, and
// where the turns' time went.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_calendar_book.h"
#include "bench_turn_trace.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "sections/calendar/calendar.h"
#include "startup.h"
#include "tsutil.h"

namespace {

using namespace bench_calendar;

// TES_BENCH_ROUNDS and TES_BENCH_FORMAT (a format's number) make a longer run of one format
// for a profiler.
int Rounds() {
    const char* v = getenv("TES_BENCH_ROUNDS");
    return v && atoi(v) > 0 ? atoi(v) : 5;
}

// The day objects and entry rows under a page body, and all its objects.
int g_objects = 0;
void CountObjects(PumpObject* under, int* days, int* rows) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        ++g_objects;
        if (c->attributes->type == 364) ++*days;
        if (c->attributes->type == 367) ++*rows;
        CountObjects(c, days, rows);
    }
}

// The calling thread's own time in ms: it moves less with the machine's load than the clock.
double ThreadMilliseconds() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    auto ms = [](const FILETIME& t) { return (((ULONGLONG)t.dwHighDateTime << 32) | t.dwLowDateTime) / 10000.0; };
    return ms(kernel) + ms(user);
}

struct Format {
    int format;
    const char* name;
    int spanDays;  // the spread's days, for the reference query
    double target;
};

}  // namespace

int main() {
    std::string path = BenchTempBookPath("calendar");
    HWND window = BenchStartOnNewBook("calendar pages", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);

    SectionInstance* calendar = Calendar(app);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !state) {
        printf("calendar pages: the book has no calendar\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    static const Format kFormats[] = {
        {CAL_VIEW_DAY_PAGE, "day per page (no grid)", 2, 100},
        {CAL_VIEW_WEEK_SPREAD, "week over two pages", 7, 100},
        {CAL_VIEW_WEEK_PAGE, "week per page", 14, 33},
        {CAL_VIEW_MONTH, "month", 42, 100},
    };
    // Two spreads in the busy middle of the two years.
    const TesDateTime dates[2] = {At(300, 0), At(330, 0)};
    int failures = 0;
    const char* only = getenv("TES_BENCH_FORMAT");
    const int rounds = Rounds();
    for (const Format& f : kFormats) {
        if (only && atoi(only) != f.format) continue;
        state->options.displayMode = (int16_t)f.format;
        state->options.viewOptions &= ~0x20;
        CalSetPageCount(calendar);
        std::vector<double> builds, queries;
        // Once to each spread first, so that the fonts and the format's first pages are made.
        for (const TesDateTime& date : dates) {
            int index = 0;
            CalPeriodIndexOfDate(calendar, &date, &index);
            BookTurnTo(window, 4104, calendar, index, index % 2 != 0 ? 0 : 1);
            UpdateWindow(window);
        }
        double traced = 0, threadTime = 0;
        BookTraceTotals trace{};
        for (int round = 0; round < rounds; ++round) {
            const TesDateTime& date = dates[round % 2];
            int index = 0;
            CalPeriodIndexOfDate(calendar, &date, &index);
            BookTraceStart();
            const double threadStart = ThreadMilliseconds();
            double start = BenchMilliseconds();
            int turned = BookTurnTo(window, 4104, calendar, index, index % 2 != 0 ? 0 : 1);
            UpdateWindow(window);
            GdiFlush();
            double end = BenchMilliseconds();
            threadTime += ThreadMilliseconds() - threadStart;
            BookTraceTotals one{};
            BookTraceStop(&one);
            for (int part = 0; part < BOOK_TRACE_PARTS; ++part) {
                trace.milliseconds[part] += one.milliseconds[part];
                trace.calls[part] += one.calls[part];
            }
            traced += end - start;
            if (!turned) {
                ++failures;
                break;
            }
            builds.push_back(end - start);
            TesDateTime to = date;
            UtilAddDays(&to, f.spanDays);
            queries.push_back(QueryMilliseconds(calendar->sectionTable, date, to));
        }
        double build = BenchMedian(builds), query = BenchMedian(queries);
        int days = 0, rows = 0;
        CountObjects(app->LeftPageBody, &days, &rows);
        CountObjects(app->RightPageBody, &days, &rows);
        printf("calendar %s spread built and painted: %.1f ms (median of %zu; target <= %.0f ms); "
               "one store query over its dates %.2f ms (ratio %.0f); %d days and %d entry rows on show, %d page objects\n",
               f.name, build, builds.size(), f.target, query, query > 0 ? build / query : 0.0, days, rows, g_objects);
        g_objects = 0;
        if (!builds.empty())
            printf("  %s: fastest %.1f ms; the thread's own time %.1f ms a turn\n", f.name,
                   *std::min_element(builds.begin(), builds.end()), threadTime / builds.size());
        BenchPrintTurnTrace(f.name, trace, (int)builds.size(), traced);
    }
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
