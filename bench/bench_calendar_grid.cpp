// The Calendar's time grid at work on the book of 20,000 appointments over two years: the
// week on a time grid and a day on a time grid built and painted in the program's own window,
// and the grid made again for a slot of 5 minutes instead of 30 (288 time labels, every
// appointment fitted again). Each figure is the median of five rounds; beside it, one store
// query over the same dates as the reference the grid's columns build on.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_calendar_book.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/grid/cal_grid.h"
#include "startup.h"
#include "tsutil.h"

namespace {

using namespace bench_calendar;

const int kRounds = 5;
const int32_t kDayGrid = 0x20;  // View Options: days on a time grid

// What is on show: the grids, their columns, time labels and appointment objects.
struct Shown {
    int grids = 0, columns = 0, labels = 0, items = 0;
};

void CountGrids(PumpObject* under, Shown* shown) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == CAL_CLASS_TIME_GRID) {
            ++shown->grids;
            if (CalDayViewState* state = CalViewStateOf(c)) {
                shown->columns += state->columnCount;
                shown->labels += state->slotObjectCount;
                for (int k = 0; k < state->columnCount && k < CAL_GRID_MAX_COLUMNS; ++k)
                    shown->items += state->itemCount[k];
            }
        }
        CountGrids(c, shown);
    }
}

Shown CountShown(AppData* app) {
    Shown shown;
    CountGrids(app->LeftPageBody, &shown);
    CountGrids(app->RightPageBody, &shown);
    return shown;
}

int Turn(HWND window, SectionInstance* calendar, const TesDateTime& date) {
    int index = 0;
    CalPeriodIndexOfDate(calendar, &date, &index);
    return BookTurnTo(window, 4104, calendar, index, index % 2 != 0 ? 0 : 1);
}

struct Format {
    int format;
    int32_t viewOptions;
    const char* name;
    int spanDays;
    double target;
};

}  // namespace

int main() {
    std::string path = BenchTempBookPath("calendar_grid");
    HWND window = BenchStartOnNewBook("calendar grid", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* calendar = Calendar(app);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !state) {
        printf("calendar grid: the book has no calendar\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    static const Format kFormats[] = {
        {CAL_VIEW_WEEK_GRID, 0, "week on a time grid", 14, 150},
        {CAL_VIEW_DAY_PAGE, kDayGrid, "day on a time grid", 2, 150},
    };
    const TesDateTime dates[2] = {At(300, 0), At(330, 0)};
    int failures = 0;
    for (const Format& f : kFormats) {
        state->options.displayMode = (int16_t)f.format;
        state->options.viewOptions = (state->options.viewOptions & ~kDayGrid) | f.viewOptions;
        state->options.timeSlot = 30;
        CalSetPageCount(calendar);
        for (const TesDateTime& date : dates) {
            Turn(window, calendar, date);
            UpdateWindow(window);
        }
        std::vector<double> builds, queries;
        for (int round = 0; round < kRounds; ++round) {
            const TesDateTime& date = dates[round % 2];
            double start = BenchMilliseconds();
            int turned = Turn(window, calendar, date);
            UpdateWindow(window);
            GdiFlush();
            double end = BenchMilliseconds();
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
        Shown shown = CountShown(app);
        printf("calendar %s built and painted: %.1f ms (median of %zu; target <= %.0f ms); one store query over "
               "its %d days %.2f ms (ratio %.0f); %d grids, %d columns, %d time labels, %d appointments on show\n",
               f.name, build, builds.size(), f.target, f.spanDays, query, query > 0 ? build / query : 0.0,
               shown.grids, shown.columns, shown.labels, shown.items);
    }

    // The day grid's slot from 30 minutes to 5 and back: the labels made again, every
    // appointment fitted to the new scale, and the grid painted.
    std::vector<double> refits, queries;
    Shown fine;
    for (int round = 0; round < kRounds; ++round) {
        for (uint16_t slot : {(uint16_t)5, (uint16_t)30}) {
            state->options.timeSlot = slot;
            double start = BenchMilliseconds();
            BOOL updated = CalUpdateGrids(window, nullptr, calendar, CAL_UPDATE_TIME_SLOT, 0, FALSE);
            UpdateWindow(window);
            GdiFlush();
            double end = BenchMilliseconds();
            if (!updated) {
                ++failures;
                break;
            }
            if (slot == 5) {
                refits.push_back(end - start);
                fine = CountShown(app);
            }
        }
        TesDateTime to = dates[0];
        UtilAddDays(&to, 2);
        queries.push_back(QueryMilliseconds(calendar->sectionTable, dates[0], to));
    }
    double refit = BenchMedian(refits), query = BenchMedian(queries);
    printf("calendar day grid slot 30 -> 5 minutes, labels made again and appointments fitted: %.1f ms (median of "
           "%zu; bound 300 ms); one store query over its 2 days %.2f ms (ratio %.0f); %d time labels\n",
           refit, refits.size(), query, query > 0 ? refit / query : 0.0, fine.labels);

    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
