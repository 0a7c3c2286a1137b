// A To Do shown through its Calendar at work: a book of 20,000 tasks over two years around
// today (past ones mostly completed, one in a hundred left overdue) and the Calendar's
// month page, its 42 day cells listing their tasks, built and painted in the program's own
// window. The figure is the median of five turns between two neighbouring months whose
// pages the To Do collects in one pass (a page whose days reach into another year is read
// day by day instead, so around the new year the months measured are earlier ones), with
// the number of collects the To Do answered per turn; beside it, the three index reads of
// the month (status, start date, completion) that one collect makes, as the reference.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/todo/todo.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kTasks = 20000;
const int kRounds = 5;
const double kTarget = 150;

TesDateTime Today() {
    TesDateTime d{};
    UtilGetNow(&d);
    d.hour = d.minute = d.second = d.hundredths = 0;
    return d;
}

TesDateTime FromToday(int days) {
    TesDateTime d = Today();
    UtilAddDays(&d, days);
    return d;
}

// Tasks starting from a year before today to a year after, a few days to two weeks long:
// those due before today completed on their due day (one in a hundred left overdue), those
// running over today current, the later ones planned.
int FillBook(AppData* app) {
    SectionInstance* todo = BenchFirstSectionOfType(app, TODO_SECTION_TYPE);
    if (!todo) return 0;
    BackTable table = todo->sectionTable;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    const TesDateTime today = Today();
    TesDateTime marker{};
    UtilSetToday(&marker);
    char text[64];
    for (int i = 0; i < kTasks; ++i) {
        const int startDay = (int)((long long)i * 730 / kTasks) - 365;
        const TesDateTime start = FromToday(startDay), due = FromToday(startDay + 1 + i % 14);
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

SectionInstance* g_todo = nullptr;
int g_collects = 0;
int CountCollect(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalShowThruRequest*)msg->lParam;
    if (request && request->source == g_todo) ++g_collects;
    return PUMP_CONTINUE;
}

// The day cells and the task rows under a page body.
void Count(PumpObject* under, BackTable tasks, int* cells, int* rows) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == CalDayObject) ++*cells;
        if (c->attributes->type == CAL_CLASS_ROW && BackRecGetTable((BackRecord)c->attributes->entry) == tasks) ++*rows;
        Count(c, tasks, cells, rows);
    }
}

double Read(BackTable table, int field, const void* low, const void* high) {
    double start = BenchMilliseconds();
    int count = 0;
    BackRecord* rows = BackRecFindRange(table, field, low, high, &count);
    double end = BenchMilliseconds();
    if (rows && rows != (BackRecord*)-1) BackRecListFree(rows);
    return end - start;
}

// The three reads of one collect over the month's cells.
double ReferenceMilliseconds(BackTable table, const TesDateTime& first, const TesDateTime& last) {
    const int32_t overdue = 0, current = 1;
    return Read(table, TODO_FIELD_STATUS, &overdue, &current) + Read(table, TODO_FIELD_START, &first, &last) +
           Read(table, TODO_FIELD_COMPLETION, &first, &last);
}

bool TurnTo(HWND window, SectionInstance* calendar, const TesDateTime& date) {
    int index = 0;
    CalPeriodIndexOfDate(calendar, &date, &index);
    const int turned = BookTurnTo(window, 4104, calendar, index, index % 2 != 0 ? 0 : 1);
    UpdateWindow(window);
    GdiFlush();
    return turned != 0;
}

// Whether the To Do holds day lists for the page on show: its days were collected in one pass.
bool Collected() {
    const TodoState* state = TodoGetState(g_todo);
    return state && state->dayLists;
}

TesDateTime MonthsFromToday(int months) {
    TesDateTime d = Today();
    d.day = 1;
    UtilAddToDateTime(&d, 0, months, 0, 0, 0, 0, 0);
    return d;
}

// Two neighbouring months, as near today as can be, whose pages are each collected in one
// pass; false when none are.
bool ChooseMonths(HWND window, SectionInstance* calendar, TesDateTime out[2]) {
    auto collects = [&](int months) { return TurnTo(window, calendar, MonthsFromToday(months)) && Collected(); };
    for (int distance = 0; distance <= 12; ++distance) {
        for (int month : {distance, -distance}) {
            if (distance == 0 && month < 0) continue;
            if (!collects(month)) continue;
            for (int other : {month + 1, month - 1}) {
                if (!collects(other)) continue;
                out[0] = MonthsFromToday(month);
                out[1] = MonthsFromToday(other);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("todo_showthru");
    HWND window = BenchStartOnNewBook("todo show-through", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* calendar = BenchFirstSectionOfType(app, CAL_SECTION_TYPE);
    g_todo = BenchFirstSectionOfType(app, TODO_SECTION_TYPE);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !state || !g_todo) {
        printf("todo show-through: the book has no calendar or no To Do\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    PumpHandler* counter = PumpAddEventEvent(window, CAL_MSG_SHOWTHRU_COLLECT, PUMP_FRONT, nullptr, CountCollect, nullptr);
    state->options.displayMode = CAL_VIEW_MONTH;
    CalSetPageCount(calendar);
    // This month's page when it is collected in one pass, else the nearest such months.
    const bool thisMonthCollected = TurnTo(window, calendar, Today()) && Collected();
    TesDateTime dates[2] = {};
    if (!ChooseMonths(window, calendar, dates)) {
        printf("todo show-through: no month page near today is collected in one pass\n");
        if (counter) PumpRemoveEventEvent(window, CAL_MSG_SHOWTHRU_COLLECT, counter);
        BenchCloseBook(window);
        AppShutdown(GetModuleHandleA(nullptr), window);
        BenchDeleteBook(path);
        return 1;
    }
    for (const TesDateTime& date : dates) TurnTo(window, calendar, date);
    int failures = 0, collects = 0, cells = 0, rows = 0, readDirectly = 0;
    std::vector<double> builds, references;
    for (int round = 0; round < kRounds; ++round) {
        const TesDateTime& date = dates[round % 2];
        g_collects = 0;
        double start = BenchMilliseconds();
        const bool turned = TurnTo(window, calendar, date);
        double end = BenchMilliseconds();
        if (!turned) {
            ++failures;
            break;
        }
        builds.push_back(end - start);
        collects = g_collects;
        if (!Collected()) ++readDirectly;
        TesDateTime first = date, last = date;
        first.day = 1;
        UtilAddDays(&first, -6);
        last = first;
        UtilAddDays(&last, 42);
        references.push_back(ReferenceMilliseconds(g_todo->sectionTable, first, last));
        cells = rows = 0;
        Count(app->LeftPageBody, g_todo->sectionTable, &cells, &rows);
        Count(app->RightPageBody, g_todo->sectionTable, &cells, &rows);
    }
    if (counter) PumpRemoveEventEvent(window, CAL_MSG_SHOWTHRU_COLLECT, counter);
    const double build = BenchMedian(builds), reference = BenchMedian(references);
    char months[2][32];
    for (int i = 0; i < 2; ++i) UtilFormat(months[i], sizeof months[i], "%04d-%02d", dates[i].year, dates[i].month);
    printf("todo show-through month built and painted: %.1f ms (median of %zu; target <= %.0f ms); "
           "months %s and %s%s; %d collect(s) by the To Do per turn, %d turn(s) read day by day; "
           "three index reads of the month %.2f ms (ratio %.0f); %d day cells and %d task rows on show\n",
           build, builds.size(), kTarget, months[0], months[1],
           thisMonthCollected ? "" : " (this month's page reaches into another year: read day by day)", collects,
           readDirectly, reference, reference > 0 ? build / reference : 0.0, cells, rows);
    if (readDirectly) ++failures;
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
