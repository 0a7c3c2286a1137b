// The To Do pages at work: a book of 20,000 tasks (open, planned, overdue and completed
// ones, all four priorities) shown in the program's own window. Figures: from the page-count
// request to the first page shown; a full background pagination with the longest stretch
// between two message pumps; the status refresh a book gets when it is attached; the median
// forward turn through the paginated list, painted, with where its time went. Beside the
// first three, one walk of the view-by index from its first task to its last as the reference.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_turn_trace.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "sections/todo/todo.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kTasks = 20000;
const UINT_PTR kTickTimer = 7707;  // delivered whenever the pagination pumps after it fell due

TesDateTime Day(int offset) {
    TesDateTime d{};
    UtilSetDateTime(&d, 2025, 1, 1, 0, 0, 0, 0);
    UtilAddDays(&d, offset);
    return d;
}

// Tasks over two years from 2025: every seventh completed, the others with their status from
// their dates against mid-2025; the text of one in five runs over two lines.
int FillBook(AppData* app) {
    SectionInstance* todo = BenchFirstSectionOfType(app, TODO_SECTION_TYPE);
    if (!todo) return 0;
    BackTable table = todo->sectionTable;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    char text[96];
    TesDateTime today = Day(180), marker{};
    UtilSetToday(&marker);
    for (int i = 0; i < kTasks; ++i) {
        int startDay = (int)((long long)i * 730 / kTasks);
        TesDateTime start = Day(startDay), due = Day(startDay + 1 + i % 14);
        int32_t priority = i % 4, status = 1;
        TesDateTime completion = marker;
        if (i % 7 == 0) {
            status = 4;
            completion = due;
        } else if (UtilCompareDates(&today, &due) > 0) {
            status = 0;
        } else if (UtilCompareDates(&today, &start) < 0) {
            status = 2;
        }
        if (i % 5 == 0) UtilFormat(text, sizeof text, "Task %d\r\nwith a second line of notes", i + 1);
        else UtilFormat(text, sizeof text, "Task %d", i + 1);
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

// The reference: every task of the view-by index, one after the other.
double WalkMilliseconds(BackTable table, int field, int* count) {
    double start = BenchMilliseconds();
    *count = 0;
    for (BackRecord r = BackRecOpenAt(table, field, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, field, BACK_POS_NEXT)) {
        ++*count;
        BackRecClose(r, 0);
    }
    return BenchMilliseconds() - start;
}

struct Gaps {
    double last = 0;
    double longest = 0;
    int pumps = 0;
    bool on = false;
};
Gaps g_gaps;

int OnTick(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam != kTickTimer || !g_gaps.on) return PUMP_CONTINUE;
    double now = BenchMilliseconds();
    if (g_gaps.last > 0 && now - g_gaps.last > g_gaps.longest) g_gaps.longest = now - g_gaps.last;
    g_gaps.last = now;
    ++g_gaps.pumps;
    return PUMP_HANDLED;
}

void ForgetPages(SectionInstance* todo, TodoState* state) {
    TodoFreePageTable(state);
    TodoFreeRowHeights(state);
    todo->pageCount = -1;
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("todo");
    HWND window = BenchStartOnNewBook("todo pages", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* todo = BenchFirstSectionOfType(app, TODO_SECTION_TYPE);
    TodoState* state = TodoGetState(todo);
    if (!todo || !state) {
        printf("todo pages: the book has no To Do section\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    state->options.options = (state->options.options & ~0xF00) | 0x120;  // completed shown, no breaks
    int walked = 0;
    double walk = WalkMilliseconds(todo->sectionTable, state->options.viewBy, &walked);
    int failures = 0;

    // 1. The page count is asked for and the first page is built and painted.
    std::vector<double> firsts;
    for (int round = 0; round < 3; ++round) {
        BookTurnTo(window, 4104, app->FrontCover, 0, 1);
        BenchPumpFor(50);
        ForgetPages(todo, state);
        double start = BenchMilliseconds();
        int turned = BookTurnTo(window, 4104, todo, 0, 1);
        UpdateWindow(window);
        GdiFlush();
        double end = BenchMilliseconds();
        if (!turned) {
            ++failures;
            break;
        }
        firsts.push_back(end - start);
        // Let the background pagination run out before the next round.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    double first = BenchMedian(firsts);
    printf("todo page-count request to first page shown: %.1f ms (median of %zu; target <= 300 ms); "
           "view-by index walk of %d tasks %.1f ms (ratio %.2f)\n",
           first, firsts.size(), walked, walk, walk > 0 ? first / walk : 0.0);

    // 2. The whole list paginated in the background, the user's messages pumped between tasks.
    // A timer of the shortest period: each pump after it fell due delivers it, so the longest
    // stretch between deliveries bounds the longest one between pumps from above.
    PumpHandler* tick = PumpAddEventEvent(window, WM_TIMER, PUMP_FRONT, nullptr, OnTick, nullptr);
    ForgetPages(todo, state);
    g_gaps = Gaps();
    g_gaps.on = true;
    SetTimer(window, kTickTimer, USER_TIMER_MINIMUM, nullptr);
    double start = BenchMilliseconds();
    g_gaps.last = start;
    int pages = TodoPaginate(window, nullptr, todo, state, FALSE);
    double whole = BenchMilliseconds() - start;
    g_gaps.on = false;
    KillTimer(window, kTickTimer);
    if (tick) PumpRemoveEventEvent(window, WM_TIMER, tick);
    if (pages <= 0) ++failures;
    printf("todo full background pagination: %d pages in %.1f ms, longest stretch between two message pumps "
           "%.2f ms over %d timer ticks (target <= 50 ms); view-by index walk %.1f ms (ratio %.2f)\n",
           pages, whole, g_gaps.longest, g_gaps.pumps, walk, walk > 0 ? whole / walk : 0.0);

    // 3. The status refresh of an attached book.
    start = BenchMilliseconds();
    BOOL refreshed = TodoRefreshStatuses(todo->sectionTable);
    double refresh = BenchMilliseconds() - start;
    if (!refreshed) ++failures;
    printf("todo status refresh at attach: %.1f ms; view-by index walk %.1f ms (ratio %.2f)\n", refresh, walk,
           walk > 0 ? refresh / walk : 0.0);

    // 4. Forward through the paginated list, spread by spread, from its first page.
    const int kTurns = 20;
    std::vector<double> turns;
    BookTurnTo(window, 4104, todo, 0, 1);
    UpdateWindow(window);
    BenchPumpFor(50);
    BookTraceStart();
    int page = 0;
    double traced = 0;
    for (int i = 0; i < kTurns && page + 2 < pages; ++i) {
        page += 2;
        double t0 = BenchMilliseconds();
        int turned = BookTurnTo(window, 4104, todo, page, page % 2 == 0);
        UpdateWindow(window);
        GdiFlush();
        double t1 = BenchMilliseconds();
        if (!turned) {
            ++failures;
            break;
        }
        turns.push_back(t1 - t0);
        traced += t1 - t0;
    }
    BookTraceTotals trace{};
    BookTraceStop(&trace);
    if (turns.empty()) ++failures;
    printf("todo forward turn, built and painted: %.1f ms (median of %zu; target <= 33 ms)\n", BenchMedian(turns),
           turns.size());
    BenchPrintTurnTrace("todo forward turn", trace, (int)turns.size(), traced);

    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
