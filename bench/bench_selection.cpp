// Selection over many entries in the program's own main window: a Shift-click that
// extends the selection over 1,000 entries, and finding the next unselected entry past
// 1,000 selected ones, in a table of 10,000. Each is printed beside a plain walk that
// opens and closes the same records by position, with the target of 10 times that walk.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// Times two selection tasks in a book of plain entries and sets each against a walk that opens the
// same records. FillBook puts the entries in a section table, EntryTable finds that table again
// once the book is open, and main repeats the rounds: clear, select entry 1, Shift-click entry
// 1,000, then look for the next unselected entry. The second task relies on the selection the
// first has just made, so their order matters. A wrong result empties its list of times, which
// holds back the report and leaves the exit code at 1.
const int kEntries = 10000;
// Has to stay below kEntries, because the second figure needs an unselected entry right after the
// range.
const int kRange = 1000;
const int kRounds = 5;
const double kTarget = 10.0;

// Puts every entry into the first section table, in one write.
int FillBook(AppData* app) {
    // Takes the first section that has a table; sections without one are passed over.
    BackTable table = 0;
    for (SectionInstance* s = app->SectionInstances; s && !table; s = s->next)
        if (s->sectionTable > 0) table = s->sectionTable;
    if (!table || !BackFileBeginWrite(app->BookFile)) return 0;
    for (int i = 0; i < kEntries; ++i) {
        BackRecord r = BackRecCreate(table);
        if (r <= 0) return 0;
        BackRecWrite(r, 1);
        BackRecClose(r, 0);
    }
    BackFileEndWrite(app->BookFile, 1);
    BackFileFlush(app->BookFile);
    return 1;
}

// The open book's table that holds the entries.
BackTable EntryTable(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next) {
        if (s->sectionTable <= 0) continue;
        // Recognises the table by its size: only one with at least 10,000 records has something at
        // that position. The probe is closed straight away.
        BackRecord last = BackRecOpenAt(s->sectionTable, 0, kEntries);
        if (last > 0) {
            BackRecClose(last, 0);
            return s->sectionTable;
        }
    }
    return 0;
}

// Opens and closes the records at positions 1 to count: what each figure is measured against.
double PlainWalk(BackTable table, long count) {
    // Gives -1 when a position has no record, which Report then shows as a target not met.
    double start = BenchMilliseconds();
    for (long n = 1; n <= count; ++n) {
        BackRecord r = BackRecOpenAt(table, 0, n);
        if (r <= 0) return -1;
        BackRecClose(r, 0);
    }
    return BenchMilliseconds() - start;
}

// Run before each round, so that the Shift-click extends from entry 1 alone and not from what the
// last round selected.
void ClearSelection(HWND window) {
    PumpSetFocusObject(window, nullptr);
    SelClearKeepMarked(window, nullptr);
}

// An object standing for an entry, as a page would show it, kept out of painting and hits.
PumpObject* EntryObject(HWND window, BackRecord entry) {
    struct PumpObjectAttributes a = {};
    // The object only carries the record's handle; main keeps the record open while the object
    // exists and closes it afterwards.
    a.entry = (uintptr_t)entry;
    a.flags = PUMP_ATTR_SELECTABLE | PUMP_ATTR_FOCUSABLE | PUMP_ATTR_HIDDEN | PUMP_ATTR_IGNORES_POINTER;
    return PumpAppendChildObject(window, PumpGetObjectFromID(window, 0), &a, nullptr, nullptr);
}

void Report(const char* what, const std::vector<double>& times, const std::vector<double>& walks) {
    // With a median walk of 2 ms, a task may take up to 20 ms. A walk of 0 or less prints a ratio
    // of 0.0 and never counts as met.
    double t = BenchMedian(times), w = BenchMedian(walks);
    printf("%s: %.2f ms, plain walk %.2f ms, %.1fx (target at most %.0fx) %s\n", what, t, w, w > 0 ? t / w : 0.0,
           kTarget, w > 0 && t <= kTarget * w ? "met" : "NOT MET");
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("selection");
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("selection: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);
    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    int failed = 1;
    BackTable table = 0;
    if (!BenchMakeBook(window, app, &name, FillBook) || BenchOpenBook(window, &name) == PUMP_FAIL ||
        !(table = EntryTable(app))) {
        printf("selection: the book of %d entries could not be made and opened\n", kEntries);
    } else {
        std::vector<double> shift, shiftWalk, next, nextWalk;
        BackRecord first = BackRecOpenAt(table, 0, 1), last = BackRecOpenAt(table, 0, kRange);
        PumpObject* clicked = EntryObject(window, last);
        try {
            for (int round = 0; round < kRounds && clicked; ++round) {
                ClearSelection(window);
                // Entry 1 is the fixed end of the range; the click on entry 1,000 then has to
                // select both ends and what lies between, 1,000 in all.
                SelSelectEntry(window, (uintptr_t)first, 0);
                double start = BenchMilliseconds();
                int ok = BookFocusAndSelect(window, clicked, 1, 0);
                shift.push_back(BenchMilliseconds() - start);
                shiftWalk.push_back(PlainWalk(table, kRange));
                if (!ok || SelCountEntries(window) != kRange) {
                    printf("selection: the Shift-click selected %d entries, not %d\n", SelCountEntries(window), kRange);
                    shift.clear();
                    break;
                }
                start = BenchMilliseconds();
                BackRecord found = BookNextUnselectedRecord(window, first);
                next.push_back(BenchMilliseconds() - start);
                // Walks one record more than the range, since the search has to step past 1,000
                // selected entries to reach number 1,001.
                nextWalk.push_back(PlainWalk(table, kRange + 1));
                long at = found > 0 ? BackRecGetId(found) : 0;
                if (found > 0) BackRecClose(found, 0);
                // The id can stand for the position because FillBook created the records in order.
                // No record found gives 0, which fails here as well.
                if (at != kRange + 1) {
                    printf("selection: the next unselected entry stood at %ld, not %d\n", at, kRange + 1);
                    next.clear();
                    break;
                }
            }
        } catch (CTesException*) {
            UtilClearError();
            // Emptying one list is enough to hold back both reports, as printing needs times in
            // both.
            shift.clear();
        }
        ClearSelection(window);
        if (clicked) PumpRemoveObject(window, clicked);
        BackRecClose(first, 0);
        BackRecClose(last, 0);
        if (!shift.empty() && !next.empty()) {
            char what[128];
            snprintf(what, sizeof what, "Shift-click over %d of %d entries", kRange, kEntries);
            Report(what, shift, shiftWalk);
            snprintf(what, sizeof what, "next unselected entry past %d selected of %d", kRange, kEntries);
            Report(what, next, nextWalk);
            // Set once both tasks gave right results in each round; a missed time target does not
            // change it.
            failed = 0;
        }
        BenchCloseBook(window);
    }
    AppFreeVirtualFile(&name);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failed;
}
