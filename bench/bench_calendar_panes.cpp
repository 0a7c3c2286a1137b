// The Calendar's day over two pages with its To Do and Calls panes at work: a book of 20,000
// appointments over two years and 20,000 tasks around today, and the spread of a day built
// and painted in the program's own window, turning between two days a few days ahead (each
// lists the tasks that start then), then onto today's page, the heaviest: it lists every open
// overdue and current task. Each figure is the median of five turns; beside it, where the
// turns' time went and the rows the panes show.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_calendar_book.h"
#include "bench_turn_trace.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/grid/grid_panes.h"
#include "sections/todo/todo.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kRounds = 5;
const double kTarget = 100;
const int kTasks = 20000;

// Tasks from a year before today to a year after, a few days to two weeks long: those due
// before today completed on their due day (one in a hundred left overdue), those running over
// today current, the later ones planned.
int FillTasks(AppData* app) {
    SectionInstance* todo = BenchFirstSectionOfType(app, TODO_SECTION_TYPE);
    if (!todo) return 0;
    BackTable table = todo->sectionTable;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    TesDateTime today{}, marker{};
    UtilGetNow(&today);
    today.hour = today.minute = today.second = today.hundredths = 0;
    UtilSetToday(&marker);
    char text[64];
    for (int i = 0; i < kTasks; ++i) {
        const int startDay = (int)((long long)i * 730 / kTasks) - 365;
        TesDateTime start = today, due = today;
        UtilAddDays(&start, startDay);
        UtilAddDays(&due, startDay + 1 + i % 14);
        int32_t priority = i % 4, status = 2;
        TesDateTime completion = marker;
        if (UtilCompareDates(&due, &today) < 0) {
            status = i % 100 == 0 ? 0 : 4;
            if (status == 4) completion = due;
        } else if (UtilCompareDates(&start, &today) <= 0) {
            status = 1;
        }
        UtilFormat(text, sizeof text, "Task %d", i + 1);
        BackRecord r = BackRecCreate(table);
        bool ok = r > 0 && BackFieldSet(r, TODO_FIELD_START, &start, 1) && BackFieldSet(r, TODO_FIELD_DUE, &due, 1) &&
                  BackFieldSet(r, TODO_FIELD_SUBJECT, text, -1) && BackFieldSet(r, TODO_FIELD_PRIORITY, &priority, 1) &&
                  BackFieldSet(r, TODO_FIELD_STATUS, &status, 1) &&
                  BackFieldSet(r, TODO_FIELD_COMPLETION, &completion, 1) && BackRecWrite(r, 1);
        if (r > 0) BackRecClose(r, 0);
        if (!ok) {
            BackFileEndWrite(app->BookFile, 0);
            return 0;
        }
    }
    BackFileEndWrite(app->BookFile, 1);
    BackFileFlush(app->BookFile);
    return 1;
}

int FillBook(AppData* app) {
    const int made = bench_calendar::FillBook(app) && FillTasks(app);
    printf("calendar panes: book filled at %.0f ms\n", BenchMilliseconds());
    fflush(stdout);
    return made;
}

int CountRows(PumpObject* list) {
    PumpObject* rows[1024];
    return list ? CalPaneListRows(list, rows, 1024) : 0;
}

TesDateTime DaysFromToday(int days) {
    TesDateTime date{};
    UtilGetNow(&date);
    date.hour = date.minute = date.second = date.hundredths = 0;
    UtilAddDays(&date, days);
    return date;
}

// Turns the book to the date's spread; false when the turn or the panes failed.
bool TurnTo(HWND window, SectionInstance* calendar, const TesDateTime& date) {
    int index = 0;
    CalPeriodIndexOfDate(calendar, &date, &index);
    const int turned = BookTurnTo(window, 4104, calendar, index, index % 2 != 0 ? 0 : 1);
    UpdateWindow(window);
    GdiFlush();
    return turned && CalFindPaneData(window);
}

struct Measured {
    std::vector<double> builds;
    BookTraceTotals trace{};
    double traced = 0;
    int tasks = 0;
    int calls = 0;
};

// One timed turn onto the date, its trace added to the totals.
bool TimedTurn(HWND window, SectionInstance* calendar, const TesDateTime& date, Measured* out) {
    BookTraceStart();
    const double start = BenchMilliseconds();
    const bool turned = TurnTo(window, calendar, date);
    const double end = BenchMilliseconds();
    BookTraceTotals one{};
    BookTraceStop(&one);
    for (int part = 0; part < BOOK_TRACE_PARTS; ++part) {
        out->trace.milliseconds[part] += one.milliseconds[part];
        out->trace.calls[part] += one.calls[part];
    }
    out->traced += end - start;
    if (!turned) return false;
    out->builds.push_back(end - start);
    CalPaneLayout* layout = CalFindPaneData(window);
    out->tasks = layout ? CountRows(CalPaneListOf(layout->todoPane)) : 0;
    out->calls = layout ? CountRows(CalPaneListOf(layout->callsPane)) : 0;
    return true;
}

void Report(const char* what, const char* traceName, const Measured& m) {
    printf("calendar %s with its panes built and painted: %.1f ms (median of %zu; target <= %.0f ms); "
           "%d task rows and %d call rows in the panes\n",
           what, BenchMedian(m.builds), m.builds.size(), kTarget, m.tasks, m.calls);
    BenchPrintTurnTrace(traceName, m.trace, (int)m.builds.size(), m.traced);
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("calendar_panes");
    HWND window = BenchStartOnNewBook("calendar panes", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* calendar = bench_calendar::Calendar(app);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !state) {
        printf("calendar panes: the book has no calendar\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    state->options.displayMode = CAL_VIEW_DAY_SPREAD;
    state->options.viewOptions &= ~0x20;
    CalSetPageCount(calendar);
    // Days ahead of today: their tasks are those that start then.
    const TesDateTime ahead[2] = {DaysFromToday(3), DaysFromToday(5)};
    const TesDateTime today = DaysFromToday(0);
    for (const TesDateTime& date : {ahead[0], ahead[1], today}) TurnTo(window, calendar, date);
    int failures = 0;
    Measured days;
    for (int round = 0; round < kRounds && !failures; ++round)
        if (!TimedTurn(window, calendar, ahead[round % 2], &days)) ++failures;
    // Today's page, each time turned to from a day ahead; only the turns onto today count.
    Measured todays;
    for (int round = 0; round < kRounds && !failures; ++round)
        if (!TurnTo(window, calendar, ahead[0]) || !TimedTurn(window, calendar, today, &todays)) ++failures;
    Report("day spread", "day with panes", days);
    Report("today's spread", "today with panes", todays);
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
