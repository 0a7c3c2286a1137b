// The Anniversary pages at work: a book of 5,000 yearly and 1,000 one-off anniversaries shown
// in the program's own window. Figures: a quarter spread turned to, built and painted; the
// zodiac view's first page after its entries changed, and its whole pagination; a month's
// show-through cache beside one range look-up over the month's keys, as the reference.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_turn_trace.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/anniversary/ann_private.h"
#include "sections/calendar/pages/cal_pages.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kYearly = 5000;
const int kOnce = 1000;
const int kRounds = 5;
const UINT kRightArea = 0x80000223u;

// Yearly entries from 1930 on every day of the year, one-off ones over 2001 and 2002.
int FillBook(AppData* app) {
    SectionInstance* ann = BenchFirstSectionOfType(app, ANN_SECTION_TYPE);
    if (!ann) return 0;
    BackTable table = ann->sectionTable;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    char text[64];
    for (int i = 0; i < kYearly + kOnce; ++i) {
        const bool yearly = i < kYearly;
        TesDateTime date{};
        UtilSetDateTime(&date, yearly ? 1930 + i % 70 : 2001 + i % 2, 1, 1, 0, 0, 0, 0);
        UtilAddDays(&date, (i * 7) % 365);
        UtilFormat(text, sizeof text, yearly ? "Birthday %d" : "Once %d", i + 1);
        BackRecord r = BackRecCreate(table);
        const bool ok = r > 0 && BackFieldSetText(r, ANN_F_SUBJECT, 0, text, -1) &&
                        AnnWriteDateFields(r, date, yearly) && BackRecWrite(r, 1);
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

void Settle() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// One spread turned to from the front cover, built and painted; its parts added to the trace
// when one is given (tracing costs time of its own).
double TurnMilliseconds(HWND window, AppData* app, SectionInstance* ann, int page, int* failures,
                        BookTraceTotals* trace) {
    BookTurnTo(window, 4104, app->FrontCover, 0, 1);
    Settle();
    if (trace) BookTraceStart();
    const double start = BenchMilliseconds();
    const int turned = BookTurnTo(window, 4104, ann, page, page % 2 == 0);
    UpdateWindow(window);
    GdiFlush();
    const double took = BenchMilliseconds() - start;
    if (trace) {
        BookTraceTotals one{};
        BookTraceStop(&one);
        for (int part = 0; part < BOOK_TRACE_PARTS; ++part) {
            trace->milliseconds[part] += one.milliseconds[part];
            trace->calls[part] += one.calls[part];
        }
    }
    if (!turned) ++*failures;
    Settle();
    return took;
}

}  // namespace

// `bench_anniversary --turns N` only turns to the quarter spread N times and prints the mean,
// for a sampling profiler run over the spread's build and paint alone.
int main(int argc, char** argv) {
    const int profileTurns = argc > 2 && strcmp(argv[1], "--turns") == 0 ? atoi(argv[2]) : 0;
    std::string path = BenchTempBookPath("anniversary");
    HWND window = BenchStartOnNewBook("anniversary pages", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* ann = BenchFirstSectionOfType(app, ANN_SECTION_TYPE);
    AnnSectionState* state = AnnGetState(ann);
    if (!ann || !state) {
        printf("anniversary pages: the book has no Anniversary section\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    int failures = 0;

    if (profileTurns > 0) {
        std::vector<double> turns;
        FILETIME created, exited, kernel[2], user[2];
        GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel[0], &user[0]);
        for (int round = 0; round < profileTurns; ++round)
            turns.push_back(TurnMilliseconds(window, app, ann, 801, &failures, nullptr));
        GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel[1], &user[1]);
        auto ms = [](const FILETIME& t) { return (((ULONGLONG)t.dwHighDateTime << 32) | t.dwLowDateTime) / 10000.0; };
        // The thread's own time (both turns of each round) moves less with the machine's load.
        const double cpu = ms(kernel[1]) - ms(kernel[0]) + ms(user[1]) - ms(user[0]);
        printf("anniversary quarter spread, %d turns for a profile: median %.1f ms, fastest %.1f ms; the thread's "
               "time %.1f ms a round\n",
               profileTurns, BenchMedian(turns), *std::min_element(turns.begin(), turns.end()), cpu / profileTurns);
        BenchCloseBook(window);
        AppShutdown(GetModuleHandleA(nullptr), window);
        BenchDeleteBook(path);
        fflush(stdout);
        return failures ? 1 : 0;
    }

    // 1. A quarter spread of 2001: six months with their anniversaries.
    std::vector<double> spreads;
    BookTraceTotals trace{};
    double traced = 0;
    for (int round = 0; round < kRounds; ++round) spreads.push_back(TurnMilliseconds(window, app, ann, 801, &failures, nullptr));
    printf("anniversary quarter spread built and painted: %.1f ms (median of %d; target <= 100 ms)\n",
           BenchMedian(spreads), kRounds);
    for (int round = 0; round < kRounds; ++round) traced += TurnMilliseconds(window, app, ann, 801, &failures, &trace);
    BenchPrintTurnTrace("quarter spread (traced turns)", trace, kRounds, traced);

    // 2. The show-through cache of a month, against one range look-up over its keys.
    std::vector<double> caches, ranges;
    for (int round = 0; round < kRounds; ++round) {
        AnnFreeDayLists(state);
        CalShowThruRequest request{};
        request.source = ann;
        UtilSetDateTime(&request.start, 2001, 3, 1, 0, 0, 0, 0);
        UtilSetDateTime(&request.end, 2001, 3, 31, 23, 59, 59, 0);
        double start = BenchMilliseconds();
        if (!PumpRaiseEventEvent(window, CAL_MSG_SHOWTHRU_COLLECT, 0, (LPARAM)&request, nullptr, nullptr)) ++failures;
        caches.push_back(BenchMilliseconds() - start);
        const uint32_t low = (3u << 28) | (1u << 20), high = (3u << 28) | (31u << 20) | 0x10000u | 2002u;
        int count = 0;
        start = BenchMilliseconds();
        BackRecord* list = BackRecFindRange(ann->sectionTable, ANN_F_KEY, &low, &high, &count);
        ranges.push_back(BenchMilliseconds() - start);
        if (list) BackRecListFree(list);
    }
    const double cache = BenchMedian(caches), range = BenchMedian(ranges);
    printf("anniversary month's show-through cache: %.2f ms; one range look-up over the month's keys %.2f ms "
           "(ratio %.2f)\n",
           cache, range, range > 0 ? cache / range : 0.0);

    // 3. By zodiac sign: the first page after the entries changed, then the whole list.
    state->view = ANN_VIEW_ZODIAC;
    if (!AnnApplyIndexes(ann, state)) ++failures;
    std::vector<double> firsts;
    for (int round = 0; round < kRounds; ++round) {
        PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 1, (LPARAM)ann, nullptr, nullptr);
        firsts.push_back(TurnMilliseconds(window, app, ann, 0, &failures, nullptr));
    }
    printf("anniversary zodiac view's first page after its entries changed: %.1f ms (median of %d; target <= 150 ms)\n",
           BenchMedian(firsts), kRounds);
    PumpObject* area = PumpGetObjectFromID(window, kRightArea);
    std::vector<double> wholes;
    int pages = 0;
    for (int round = 0; round < kRounds && area; ++round) {
        AnnFreePageTable(state);
        ann->pageCount = -1;
        const double start = BenchMilliseconds();
        pages = AnnPaginate(window, area, ann, state);
        wholes.push_back(BenchMilliseconds() - start);
        if (pages <= 0) ++failures;
    }
    if (!area) ++failures;
    printf("anniversary zodiac view's whole pagination: %d pages in %.1f ms (median of %d, heights cached after the "
           "first)\n",
           pages, BenchMedian(wholes), (int)wholes.size());

    AnnFreeDayLists(state);
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
