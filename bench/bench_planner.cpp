// The Planner spread at work: a book of 10,000 events over twenty years shown in the program's
// own window. Figures: a quarter and a year spread turned to, built and painted, each beside
// one range look-up of the store over the spread's dates, and again after one event changed; the
// hover text of a day under 20 bars.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/planner/planner.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// Fills a new book with events, turns its Planner section to the spread holding 15 May 2014, first
// in the quarter view and then in the year view, and prints how long that takes. main hands
// FillBook to the call that makes the book, then runs Spread once for each view; Spread times the
// turns, the store look-ups and the turns after a change. The Planner's state is shared and
// changed in place: the view is set first, then the page count and page number are worked out from
// it. Failed steps add to one counter that decides the exit code; slow figures do not.
const int kEvents = 10000;
const int kRounds = 5;
const int kYears = 20;
const UINT kRightArea = 0x80000223u;

// The && chain stops at the first field the store refuses, so BackRecWrite runs only for a record
// with its fields all set. A record that was created is closed on either outcome.
bool PutEvent(BackTable table, const TesDateTime& start, int days, int row, int kind, int order, const char* subject) {
    TesDateTime end = start;
    UtilAddToDateTime(&end, 0, 0, days, 8, 0, 0, 0);
    // The store takes these by address, so they are narrowed into 16-bit variables first; the
    // order and repeat values go in as 32-bit ones.
    const int16_t row16 = (int16_t)row, kind16 = (int16_t)kind;
    const int32_t z = order, repeat = 0;
    BackRecord r = BackRecCreate(table);
    const bool ok = r > 0 && BackFieldSet(r, PLAN_F_START, &start, 1) && BackFieldSet(r, PLAN_F_END, &end, 1) &&
                    BackFieldSet(r, PLAN_F_ROW, &row16, 1) && BackFieldSet(r, PLAN_F_KEY_ID, &kind16, 1) &&
                    BackFieldSet(r, PLAN_F_ZORDER, &z, 1) && BackFieldSet(r, PLAN_F_REPEAT, &repeat, 1) &&
                    BackFieldSetText(r, PLAN_F_SUBJECT, 0, subject, -1) && BackRecWrite(r, 1);
    if (r > 0) BackRecClose(r, 0);
    return ok;
}

// Events of one to ten days over 2005 to 2024, and twenty of them on 15 May 2014.
int FillBook(AppData* app) {
    SectionInstance* planner = BenchFirstSectionOfType(app, PLAN_SECTION_TYPE);
    if (!planner) return 0;
    BackTable table = planner->sectionTable;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    char text[64];
    bool ok = true;
    // A failed PutEvent ends the loop, and the write bracket is then ended with 0 instead of 1.
    for (int i = 0; ok && i < kEvents; ++i) {
        TesDateTime start{};
        UtilSetDateTime(&start, 2005 + i % kYears, 1, 1, 9, 0, 0, 0);
        // Scatters the starts through the year. For i = 25 the year is 2005 + 5 = 2010 and the
        // offset 925 % 365 = 195 days, which gives 15 July 2010.
        UtilAddDays(&start, (i * 37) % 365);
        UtilFormat(text, sizeof text, "Event %d", i + 1);
        const bool under = i < 20;
        // The first twenty start on 10 to 14 May and last 8 days, so even the earliest runs to 18
        // May and each one covers the 15th.
        if (under) UtilSetDateTime(&start, 2014, 5, 10 + i % 5, 9, 0, 0, 0);
        ok = PutEvent(table, start, under ? 8 : 1 + i % 10, 1 + i % 8, i % 15, i, text);
    }
    BackFileEndWrite(app->BookFile, ok ? 1 : 0);
    BackFileFlush(app->BookFile);
    return ok ? 1 : 0;
}

// Empties the thread's message queue, so that work left over from one step is not counted in the
// next timed one.
void Settle() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

double TurnMilliseconds(HWND window, AppData* app, SectionInstance* planner, int page, int* failures) {
    // Goes to the front cover first, untimed, so that the measured turn really changes the page in
    // each round.
    BookTurnTo(window, 4104, app->FrontCover, 0, 1);
    Settle();
    const double start = BenchMilliseconds();
    const int turned = BookTurnTo(window, 4104, planner, page, 1);
    // UpdateWindow paints at once instead of waiting for the queue, and GdiFlush finishes batched
    // drawing, so both fall inside the measured time.
    UpdateWindow(window);
    GdiFlush();
    const double took = BenchMilliseconds() - start;
    if (!turned) ++*failures;
    Settle();
    return took;
}

double RangeMilliseconds(SectionInstance* planner, const PlanSectionState* state, int page) {
    TesDateTime first{}, last{};
    PlanPageSpan(state, page, &first, &last);
    // Moves the upper bound late into the last day, so that events ending during that day are
    // counted in.
    last.hour = 23;
    int count = 0;
    const double start = BenchMilliseconds();
    BackRecord* list = BackRecFindRange(planner->sectionTable, PLAN_F_END, &first, &last, &count);
    const double took = BenchMilliseconds() - start;
    // A list can come back null or as -1, and neither may be freed. Freeing stays outside the
    // measured time.
    if (list && list != (BackRecord*)-1) BackRecListFree(list);
    return took;
}

void Spread(const char* name, HWND window, AppData* app, SectionInstance* planner, PlanSectionState* state, int view,
            int* failures) {
    // The view has to be set before the two calls below: both read the state, and the same date
    // lies on a different page in each view.
    state->view = (WORD)view;
    planner->pageCount = PlanPageCount(state);
    TesDateTime day{};
    UtilSetDateTime(&day, 2014, 5, 15, 0, 0, 0, 0);
    const int page = PlanDateToPage(&day, state);
    std::vector<double> spreads, ranges;
    for (int round = 0; round < kRounds; ++round) {
        spreads.push_back(TurnMilliseconds(window, app, planner, page, failures));
        ranges.push_back(RangeMilliseconds(planner, state, page));
    }
    // What a spread reads: the start-date range reaching back by the table's longest event,
    // against the events that end on or after its first day (all an end-date walk would read).
    TesDateTime first{}, last{};
    PlanPageSpan(state, page, &first, &last);
    const long span = BackTableGetLongestSpan(planner->sectionTable, PLAN_F_START, PLAN_F_END);
    TesDateTime from = first, to = last;
    // An event starting further back than the longest one lasts cannot reach the spread. With a
    // longest span of 10 the range opens 10 days before the first day; a span of 0 or 1 still
    // reaches back one day.
    UtilAddDays(&from, -(int)(span > 1 ? span : 1));
    to.hour = 23;
    to.minute = to.second = 59;
    int read = 0, later = 0, kept = 0;
    const double listStart = BenchMilliseconds();
    BackRecord* list = BackRecFindRange(planner->sectionTable, PLAN_F_START, &from, &to, &read);
    for (int i = 0; list && list != (BackRecord*)-1 && i < read; ++i) {
        const void* e = BackFieldGet(list[i], PLAN_F_END, nullptr);
        // Drops the events that the widened range brought in but that ended before the spread
        // began; a record without an end date is not counted.
        if (e && UtilCompareDates((const TesDateTime*)e, &first) >= 0) ++kept;
    }
    const double listed = BenchMilliseconds() - listStart;
    if (list && list != (BackRecord*)-1) BackRecListFree(list);
    // No upper bound is given, so the range runs on to the last end date in the table.
    BackRecord* ending = BackRecFindRange(planner->sectionTable, PLAN_F_END, &first, nullptr, &later);
    if (ending && ending != (BackRecord*)-1) BackRecListFree(ending);
    printf("planner %s spread reads %d events (longest event %ld days), %d kept, in %.1f ms; %d events end on or "
           "after its first day\n",
           name, read, span, kept, listed, later);
    // The first spread after a change: the store works the longest event out again.
    std::vector<double> changed;
    for (int round = 0; round < kRounds; ++round) {
        BackRecord r = BackRecFind(planner->sectionTable, PLAN_F_START, &first, 0);
        if (r > 0) {
            char text[32];
            UtilFormat(text, sizeof text, "Changed %d", round);
            if (!BackFileBeginWrite(app->BookFile) || !BackFieldSetText(r, PLAN_F_SUBJECT, 0, text, -1) ||
                !BackRecWrite(r, 1))
                ++*failures;
            // The bracket ends before the turn below, so the change is written by then and its
            // cost stays out of the turn's time.
            BackFileEndWrite(app->BookFile, 1);
            BackRecClose(r, 0);
        }
        changed.push_back(TurnMilliseconds(window, app, planner, page, failures));
    }
    printf("planner %s spread after one event changed: %.1f ms (median of %d)\n", name, BenchMedian(changed), kRounds);
    const double spread = BenchMedian(spreads), range = BenchMedian(ranges);
    printf("planner %s spread built and painted: %.1f ms (median of %d; target <= 100 ms); one range look-up over "
           "its dates %.2f ms (ratio %.1f)\n",
           name, spread, kRounds, range, range > 0 ? spread / range : 0.0);
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("planner");
    HWND window = BenchStartOnNewBook("planner spreads", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* planner = BenchFirstSectionOfType(app, PLAN_SECTION_TYPE);
    PlanSectionState* state = PlanGetState(planner);
    if (!planner || !state) {
        printf("planner spreads: the book has no Planner section\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    int failures = 0;
    Spread("quarter", window, app, planner, state, PLAN_VIEW_QUARTER, &failures);
    Spread("year", window, app, planner, state, PLAN_VIEW_YEAR, &failures);

    // The hover text of 15 May 2014 in the quarter view, under its twenty bars.
    state->view = PLAN_VIEW_QUARTER;
    // Spread left the section in the year view, so the page count has to be worked out again for
    // the quarter before a date is turned into a page.
    planner->pageCount = PlanPageCount(state);
    TesDateTime day{};
    UtilSetDateTime(&day, 2014, 5, 15, 0, 0, 0, 0);
    // This turn is made only to get the page's objects built; its time is thrown away.
    TurnMilliseconds(window, app, planner, PlanDateToPage(&day, state), &failures);
    PumpObject* area = PumpGetObjectFromID(window, kRightArea);
    PumpObject* grid = nullptr;
    // Looks through the direct children of the right-hand area and stops at the first grid. A
    // missing area, grid or day cell ends as one failure below.
    for (PumpObject* c = area ? area->firstChild : nullptr; c && !grid; c = c->next)
        if (c->attributes->type == PLAN_OBJ_GRID) grid = c;
    PumpObject* cell = grid ? PlanFindDayCell(window, grid, day) : nullptr;
    if (!cell) {
        ++failures;
    } else {
        std::vector<double> hovers;
        size_t length = 0;
        for (int round = 0; round < kRounds; ++round) {
            const double start = BenchMilliseconds();
            char* text = PlanEventsAtCell(window, cell);
            hovers.push_back(BenchMilliseconds() - start);
            length = text ? strlen(text) : 0;
            // The text belongs to the caller, so each round frees its own copy after taking the
            // length; a null text counts as 0 characters.
            free(text);
        }
        printf("planner hover text of a day under its bars: %.3f ms for %u characters (median of %d; target <= 5 ms)\n",
               BenchMedian(hovers), (unsigned)length, kRounds);
    }
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
