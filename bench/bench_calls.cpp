// The Calls pages at work: a phone log of 20,000 calls of 2,000 contacts, each contact's
// calls starting on a right-hand page, shown in the program's own window. Figures: from the
// page-count request to the first spread painted; the full pagination beside one walk of the
// sort index from its first call to its last; the carry-forward of 5,000 open calls of past
// days beside rewriting the same calls in one update bracket.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "bookfile/section_list.h"
#include "sections/calls/calls.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kCalls = 20000;
const int kContacts = 2000;
const int kOpenEvery = 4;  // one call in four is open: 5,000 of them
const int kRounds = 3;

// The book is made empty; the Calls section is added to it once it is open.
int NoEntries(AppData*) { return 1; }

TesDateTime CallStart(int i) {
    TesDateTime d{};
    UtilSetDateTime(&d, 2025, 1, 1, 9, 0, 0, 0);
    UtilAddDays(&d, i % 365);
    d.minute = (uint8_t)(i % 60);
    return d;
}

// The calls in one write; the open ones are kept (a reference each) for the rewrite.
bool FillCalls(BackTable table, std::vector<BackRecord>* open) {
    if (!BackTableBeginWrite(table)) return false;
    bool ok = true;
    char first[16], last[16], number[16];
    for (int i = 0; i < kCalls && ok; ++i) {
        const int contact = i % kContacts;
        TesDateTime start = CallStart(i), end = start;
        UtilAddToDateTime(&end, 0, 0, 0, 0, 10, 0, 0);
        const int32_t completed = i % kOpenEvery != 0;
        UtilFormat(first, sizeof first, "Ann%d", contact % 50);
        UtilFormat(last, sizeof last, "Contact%04d", contact);
        UtilFormat(number, sizeof number, "7946 %04d", contact);
        BackRecord r = BackRecCreate(table);
        ok = r > 0 && BackFieldSet(r, CALL_FIELD_START, &start, 1) && BackFieldSet(r, CALL_FIELD_END, &end, 1) &&
             BackFieldSet(r, CALL_FIELD_COMPLETED, &completed, 1) && BackFieldSet(r, CALL_FIELD_FIRST_NAME, first, -1) &&
             BackFieldSet(r, CALL_FIELD_LAST_NAME, last, -1) && BackFieldSet(r, CALL_FIELD_NUMBER, number, -1) &&
             BackFieldSet(r, CALL_FIELD_NOTE, i % 5 ? "About the order" : "About the order\r\nand its delivery", -1) &&
             BackFieldSet(r, CALL_FIELD_STATUS, i % 2 ? "Outgoing" : "Left Message", -1) && BackRecWrite(r, 1);
        if (ok && !completed) open->push_back(r);
        else if (r > 0) BackRecClose(r, 0);
    }
    return BackTableEndWrite(table, ok ? 1 : 0) && ok;
}

// The reference: the open calls given a past day again, in one update bracket.
double RewriteMilliseconds(BackTable table, const std::vector<BackRecord>& open, int day, bool* ok) {
    double start = BenchMilliseconds();
    *ok = BackTableBeginWrite(table) != FALSE;
    for (size_t i = 0; *ok && i < open.size(); ++i) {
        TesDateTime from = CallStart(day), to = from;
        UtilAddToDateTime(&to, 0, 0, 0, 0, 10, 0, 0);
        *ok = BackRecLock(open[i]) == 1 && BackFieldSet(open[i], CALL_FIELD_START, &from, 1) &&
              BackFieldSet(open[i], CALL_FIELD_END, &to, 1) && BackRecWrite(open[i], 1);
    }
    if (!BackTableEndWrite(table, *ok ? 1 : 0)) *ok = false;
    return BenchMilliseconds() - start;
}

// The reference of the pagination: every call of the sort index, one after the other.
double WalkMilliseconds(BackTable table, int field, int* count) {
    double start = BenchMilliseconds();
    *count = 0;
    for (BackRecord r = BackRecOpenAt(table, field, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, field, BACK_POS_NEXT)) {
        ++*count;
        BackRecClose(r, 0);
    }
    return BenchMilliseconds() - start;
}

void DrainMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("calls");
    HWND window = BenchStartOnNewBook("calls", path.c_str(), NoEntries, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* calls = nullptr;
    if (SectAddSection(window, "Phone Log", CALL_SECTION_TYPE, SectNewSectionPosition(window, nullptr)) &&
        SectRebuildBookView(window)) {
        BenchPumpFor(200);
        calls = BenchFirstSectionOfType(app, CALL_SECTION_TYPE);
    }
    CallViewState* state = CallGetState(calls);
    std::vector<BackRecord> open;
    if (!state || !FillCalls(calls->sectionTable, &open)) {
        printf("calls: the Calls section could not be added and filled\n");
        for (BackRecord r : open) BackRecClose(r, 0);
        BenchCloseBook(window);
        AppShutdown(GetModuleHandleA(nullptr), window);
        BenchDeleteBook(path);
        return 1;
    }
    // Each contact's calls start on a right-hand page, by last name.
    state->layout = (state->layout & ~(int32_t)CALL_PREF_GROUP_MASK) | (int32_t)CALL_PREF_GROUP_RIGHT;
    BackTable table = calls->sectionTable;
    int walked = 0;
    double walk = WalkMilliseconds(table, state->sortField, &walked);
    int failures = 0;

    // 1. The page count is asked for and the first spread is built and painted.
    std::vector<double> firsts;
    for (int round = 0; round < kRounds; ++round) {
        BookTurnTo(window, 4104, app->FrontCover, 0, 1);
        BenchPumpFor(50);
        CallFreePageTable(state);
        calls->pageCount = -1;
        double start = BenchMilliseconds();
        int turned = BookTurnTo(window, 4104, calls, 0, 1);
        UpdateWindow(window);
        GdiFlush();
        double end = BenchMilliseconds();
        if (!turned) {
            ++failures;
            break;
        }
        firsts.push_back(end - start);
        DrainMessages();
    }
    printf("calls page-count request to first spread painted: %.1f ms (median of %zu; bound 150 ms)\n",
           BenchMedian(firsts), firsts.size());

    // 2. Every page laid out, from none.
    std::vector<double> wholes;
    int pages = 0;
    for (int round = 0; round < kRounds; ++round) {
        CallFreePageTable(state);
        double start = BenchMilliseconds();
        pages = CallCountPages(window, calls, -1);
        wholes.push_back(BenchMilliseconds() - start);
        if (pages <= 0) {
            ++failures;
            break;
        }
    }
    const double whole = BenchMedian(wholes);
    printf("calls full pagination: %d pages in %.1f ms (median of %zu); sort index next-walk of %d calls %.1f ms "
           "(ratio %.2f)\n",
           pages, whole, wholes.size(), walked, walk, walk > 0 ? whole / walk : 0.0);

    // 3. Open calls of past days moved to today, against rewriting them in one bracket.
    std::vector<double> carries, rewrites;
    for (int round = 0; round < kRounds; ++round) {
        bool ok = false;
        rewrites.push_back(RewriteMilliseconds(table, open, round, &ok));
        double start = BenchMilliseconds();
        const BOOL carried = CallCarryForward(table);
        carries.push_back(BenchMilliseconds() - start);
        if (!ok || !carried) {
            ++failures;
            break;
        }
    }
    const double carry = BenchMedian(carries), rewrite = BenchMedian(rewrites);
    printf("calls carry-forward of %zu open calls: %.1f ms (median of %zu); rewriting them in one bracket %.1f ms "
           "(ratio %.2f; target <= 2)\n",
           open.size(), carry, carries.size(), rewrite, rewrite > 0 ? carry / rewrite : 0.0);

    for (BackRecord r : open) BackRecClose(r, 0);
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
