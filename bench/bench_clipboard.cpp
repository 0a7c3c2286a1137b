// Copy and paste of 1,000 appointments through the real clipboard in the program's own main
// window: the copy renders every format at once, the paste copies each record into the
// Calendar on show. Each is printed beside 1,000 plain inserts of the same appointments in
// one write bracket.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "refresh.h"
#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry/entry_handlers.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// Both the number of appointments written into the new book and the number that must open again
// before a round may run. Each successful round adds 2,000 more to the same table, 1,000 pasted
// and 1,000 plainly inserted, so later rounds work on a larger table than the first.
const int kEntries = 1000;
const int kRounds = 3;

int FillCalendar(AppData* app) { return BenchFillAppointments(app, kEntries); }

long CountOf(BackTable table) { return BackIndexGetCount(table, 0); }

// The first count records of the table, opened.
std::vector<BackRecord> OpenFirst(BackTable table, int count) {
    // Positions in the table's index count from 1. The walk ends at the first position that does
    // not open, so a short vector is how the caller learns that records are missing. Whoever
    // receives the vector has to close the records in it.
    std::vector<BackRecord> out;
    for (int n = 1; n <= count; ++n) {
        BackRecord r = BackRecOpenAt(table, 0, n);
        if (r <= 0) break;
        out.push_back(r);
    }
    return out;
}

// What each figure is measured against: the same records copied and written in one bracket.
double PlainInserts(BackTable table, const std::vector<BackRecord>& records) {
    // The clock covers the opening and the ending of the bracket as well as the copies, so the
    // cost of completing the write is part of the figure. Success ends the bracket with 1, a
    // failed copy or write ends it with 0, and a failure gives -1 instead of a time.
    double start = BenchMilliseconds();
    if (!BackTableBeginWrite(table)) return -1;
    for (BackRecord r : records) {
        BackRecord copy = BackRecCopy(table, r, 0);
        if (copy <= 0 || !BackRecWrite(copy, 1)) {
            BackTableEndWrite(table, 0);
            return -1;
        }
        BackRecClose(copy, 0);
    }
    BackTableEndWrite(table, 1);
    return BenchMilliseconds() - start;
}

void Report(const char* what, double t, double plain) {
    // A plain time of zero or below prints a ratio of 0.0 rather than dividing by it. A copy of 50
    // ms beside plain inserts of 20 ms prints 2.5x.
    printf("%s: %.1f ms, 1,000 inserts in one bracket %.1f ms, %.1fx\n", what, t, plain, plain > 0 ? t / plain : 0.0);
}

}  // namespace

// The exit code starts as a failure and becomes 0 only when every round has passed its check. The
// book, the virtual file name and the program are released on either outcome once startup has
// succeeded.
int main() {
    std::string path = BenchTempBookPath("clipboard");
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("clipboard: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);
    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    int failed = 1;
    SectionInstance* calendar = nullptr;
    // The order matters: the book has to exist before it is opened, and the Calendar is searched
    // for only in a book that did open.
    if (!BenchMakeBook(window, app, &name, FillCalendar) || BenchOpenBook(window, &name) == PUMP_FAIL ||
        !(calendar = BenchFirstSectionOfType(app, 256))) {
        printf("clipboard: the book of %d appointments could not be made and opened\n", kEntries);
    } else {
        SectionInstance* leaf = nullptr;
        // The leaves stand in the same list as the sections, so the one wanted is recognised by
        // its owner data pointing back at the Calendar. The search ends with the first match.
        for (SectionInstance* s = app->SectionInstances; s && !leaf; s = s->next)
            if (s->leafWord && s->ownerData && ((SectionLeafData*)s->ownerData)->section == calendar) leaf = s;
        // The paste goes to the section on show, so the book is turned to the Calendar before any
        // round.
        BookChooserTurnTo(window, leaf);
        BenchPumpFor(300);
        BackTable table = calendar->sectionTable;
        std::vector<double> copies, pastes, plains;
        std::vector<BackRecord> records = OpenFirst(table, kEntries);
        // If fewer than 1,000 records opened, no round runs, the copies stay empty and the program
        // reports failure through its exit code.
        for (int round = 0; round < kRounds && (int)records.size() == kEntries; ++round) {
            // Starting from an empty selection makes each copy hold exactly these 1,000 records,
            // whatever the round before left selected.
            SelClearKeepMarked(window, nullptr);
            for (BackRecord r : records) SelAddEntry(window, (uintptr_t)r, 0);
            PumpMsg copy = {};
            copy.window = window;
            copy.message = WM_COMMAND;
            copy.wParam = 2003;
            double start = BenchMilliseconds();
            int copied = ClipboardCopyEntries(&copy, nullptr);
            copies.push_back(BenchMilliseconds() - start);
            SelClearKeepMarked(window, nullptr);
            const long before = CountOf(table);
            PumpMsg paste = {};
            paste.window = window;
            paste.message = WM_COMMAND;
            paste.wParam = 2004;
            start = BenchMilliseconds();
            // The check of the clipboard's formats is timed as part of the paste. When it refuses,
            // the paste is not tried and the count below shows that nothing arrived.
            int pasted = AppPasteFormatsCheck(window, FALSE) ? ClipboardPasteCommand(&paste, nullptr) : 0;
            pastes.push_back(BenchMilliseconds() - start);
            // The handler's answer alone is not enough: with 1,000 entries before, the table must
            // hold exactly 2,000 after, so a paste that reports success but drops one record still
            // fails the round. Emptying the copies then suppresses both figures.
            if (copied == PUMP_FAIL || pasted != PUMP_HANDLED || CountOf(table) != before + kEntries) {
                printf("clipboard: round %d copied %d, pasted %d, %ld entries pasted, not %d (error %d)\n", round,
                       copied, pasted, CountOf(table) - before, kEntries, UtilGetErrorCode());
                UtilClearError();
                copies.clear();
                break;
            }
            // This runs after the count was compared, so its own 1,000 records are not mistaken
            // for pasted ones.
            plains.push_back(PlainInserts(table, records));
        }
        // The records stay open over all rounds, as source of both the copies and the plain
        // inserts, and are closed before their book is.
        for (BackRecord r : records) BackRecClose(r, 0);
        if (!copies.empty()) {
            Report("copy of 1,000 appointments to the clipboard", BenchMedian(copies), BenchMedian(plains));
            Report("paste of 1,000 appointments into the Calendar", BenchMedian(pastes), BenchMedian(plains));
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
