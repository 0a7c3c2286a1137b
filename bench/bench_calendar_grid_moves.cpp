// The Calendar's time grid moved through and changed on the book of 20,000 appointments over
// two years, in the program's own window: a one-slot scroll of the week on a time grid in
// jump mode beside a repaint of the whole grid, its surfaces painted again and shown (the
// scroll moves its objects and paints only the uncovered band, so it should cost a fraction
// of that), and twenty selected appointments of one day dropped a slot further down the grid,
// written through the store (no slide waits: the tick source runs on by a second at each
// reading). Each figure is the median of its rounds.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_calendar_book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/grid/cal_grid.h"
#include "sections/calendar/grid/grid_moves.h"
#include "startup.h"
#include "tsutil.h"

namespace {

using namespace bench_calendar;

const int kScrollRounds = 21;
const int kDropRounds = 9;
const int kDropped = 20;
const double kScrollTarget = 0.25;  // a one-slot scroll against a whole repaint
const double kDropBound = 100;      // ms for the twenty

DWORD g_ticks = 0;
DWORD RunningTicks() { return g_ticks += 1000; }

PumpObject* Search(PumpObject* under, UINT type) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == type) return c;
        if (PumpObject* found = Search(c, type)) return found;
    }
    return nullptr;
}

CalDayViewState* ShownWeek(AppData* app) {
    PumpObject* grid = Search(app->LeftPageBody, CAL_CLASS_TIME_GRID);
    if (!grid) grid = Search(app->RightPageBody, CAL_CLASS_TIME_GRID);
    return grid ? CalViewStateOf(grid) : nullptr;
}

void Pump() {
    MSG msg;
    for (int n = 0; n < 5000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool Click(HWND window, PumpObject* arrow) {
    PumpMsg click = PumpMsg();
    return PumpEventCountedRaise(window, PUMP_MSG_BUTTON_CLICK, 0, 0, arrow, &click) != PUMP_FAIL;
}

bool Disabled(PumpObject* arrow) { return (arrow->attributes->flags & CAL_ARROW_DISABLED) != 0; }

// One slot down, or up once the day's end is in sight; the time it took, or -1.
double ScrollOnce(HWND window, CalDayViewState* view, bool* down) {
    if (*down && Disabled(view->moreBelowArrow)) *down = false;
    if (!*down && Disabled(view->moreAboveArrow)) *down = true;
    PumpObject* arrow = *down ? view->moreBelowArrow : view->moreAboveArrow;
    const double start = BenchMilliseconds();
    const bool ok = Click(window, arrow);
    UpdateWindow(window);
    GdiFlush();
    const double end = BenchMilliseconds();
    return ok ? end - start : -1;
}

// The grid painted whole: its surfaces painted again and shown, what a scroll saves.
double RepaintGrid(HWND window, CalDayViewState* view) {
    RECT r = view->gridObject->attributes->rect;
    const double start = BenchMilliseconds();
    if (!CalPaintGridSurfaces(window, view)) return -1;
    InvalidateRect(window, &r, FALSE);
    UpdateWindow(window);
    GdiFlush();
    return BenchMilliseconds() - start;
}

// Selects the first kDropped appointments of a column that lie within its day; the pressed
// one (first) or none.
PumpObject* SelectInColumn(HWND window, CalDayViewState* view, int column) {
    SelClear(window, nullptr);
    PumpObject* first = nullptr;
    int chosen = 0;
    for (int i = 0; i < view->itemCount[column] && chosen < kDropped; ++i) {
        PumpObject* item = view->columnItems[column][i];
        auto entry = item ? (BackRecord)item->attributes->entry : 0;
        long from = 0, to = 0;
        if (!entry || !CalEntryDaySpan(entry, &from, &to) || from != to) continue;
        if (!SelAddObject(window, item, nullptr)) return nullptr;
        if (!first) first = item;
        ++chosen;
    }
    return chosen == kDropped ? first : nullptr;
}

// Drops the selection on the grid with the pressed box moved by dy, as the drag loop does on
// release; the time it took, or -1.
double DropSelection(HWND window, CalDayViewState* view, PumpObject* pressed, int column, int dy) {
    if (!CalCollectSelectedRects(view, pressed) || view->selectionRectCount != kDropped) {
        printf("calendar grid moves: %d boxes for %d selected appointments\n", view->selectionRectCount, kDropped);
        return -1;
    }
    for (int i = 0; i < view->selectionRectCount; ++i) OffsetRect(&view->selectionRects[i], 0, dy);
    int left = 0, right = 0;
    if (!CalColumnRange(window, view->gridObject, view, column, &left, &right)) return -1;
    // The drop reads where the pointer was at the last message.
    POINT pt = {(left + right) / 2, (view->selectionRects[0].top + view->selectionRects[0].bottom) / 2};
    ClientToScreen(window, &pt);
    SetCursorPos(pt.x, pt.y);
    PostMessageA(window, WM_NULL, 0, 0);
    MSG m;
    PeekMessageA(&m, window, WM_NULL, WM_NULL, PM_REMOVE);
    uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, (uintptr_t)pressed->attributes, BOOK_DRAG_ENTRIES,
                                          (uintptr_t)pressed};
    PumpMsg drop = PumpMsg();
    const double start = BenchMilliseconds();
    const int answer = PumpEventCountedRaise(window, PUMP_MSG_DROP, 0, (LPARAM)words, view->gridObject, &drop);
    UpdateWindow(window);
    GdiFlush();
    const double end = BenchMilliseconds();
    return answer == PUMP_HANDLED ? end - start : -1;
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("calendar_grid_moves");
    HWND window = BenchStartOnNewBook("calendar grid moves", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* calendar = Calendar(app);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !state) {
        printf("calendar grid moves: the book has no calendar\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    CalTickProc oldTicks = CalSetTickSource(RunningTicks);
    CalSetScrollAnimationMode(CAL_SCROLL_JUMP);
    int failures = 0;

    // The week of a day with appointments on every day.
    const TesDateTime date = At(300, 0);
    state->options.displayMode = CAL_VIEW_WEEK_GRID;
    state->options.timeSlot = 30;
    CalSetPageCount(calendar);
    int index = 0;
    CalPeriodIndexOfDate(calendar, &date, &index);
    BookTurnTo(window, 4104, calendar, index, index % 2 != 0 ? 0 : 1);
    UpdateWindow(window);
    Pump();
    CalDayViewState* view = ShownWeek(app);
    if (!view || !view->gridObject || !view->moreBelowArrow || !view->moreAboveArrow) {
        printf("calendar grid moves: the week shows no time grid\n");
        ++failures;
    } else {
        std::vector<double> scrolls, repaints;
        bool down = true;
        for (int round = 0; round < kScrollRounds; ++round) {
            const double scroll = ScrollOnce(window, view, &down);
            if (scroll < 0) {
                ++failures;
                break;
            }
            const double repaint = RepaintGrid(window, view);
            if (repaint < 0) {
                ++failures;
                break;
            }
            scrolls.push_back(scroll);
            repaints.push_back(repaint);
        }
        const double scroll = BenchMedian(scrolls), repaint = BenchMedian(repaints);
        const double ratio = repaint > 0 ? scroll / repaint : 0.0;
        printf("calendar week grid one-slot scroll in jump mode: %.2f ms beside a whole grid repaint %.2f ms "
               "(ratio %.2f, target <= %.2f; median of %zu)\n",
               scroll, repaint, ratio, kScrollTarget, scrolls.size());

        // Twenty appointments of the week's Wednesday a slot down, then back up.
        const int column = 2;
        std::vector<double> drops;
        for (int round = 0; round < kDropRounds && !failures; ++round) {
            view = ShownWeek(app);
            PumpObject* pressed = view ? SelectInColumn(window, view, column) : nullptr;
            if (!pressed) {
                printf("calendar grid moves: Wednesday has no %d appointments within its day to drop\n", kDropped);
                ++failures;
                break;
            }
            const double took = DropSelection(window, view, pressed, column,
                                              round % 2 == 0 ? view->slotHeight : -view->slotHeight);
            if (took < 0) {
                printf("calendar grid moves: the drop failed (error %d)\n", UtilGetErrorCode());
                ++failures;
                break;
            }
            drops.push_back(took);
            Pump();
        }
        if (!drops.empty())
            printf("calendar week grid drop of %d selected appointments a slot down, written: %.1f ms (median of "
                   "%zu; bound %.0f ms)\n",
                   kDropped, BenchMedian(drops), drops.size(), kDropBound);
    }

    CalSetScrollAnimationMode(CAL_SCROLL_UNMEASURED);
    CalSetTickSource(oldTicks);
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
