// A daily repeat over ten years: making its series of 3,653 records through the repeat store,
// beside inserting the same records plainly in one bracket.
#include <stdio.h>

#include <string>
#include <vector>

#include "bench.h"
#include "rovuvo.h"
#include "tsutil.h"

namespace {

// Times two ways of storing the same daily events, five rounds each, and prints the medians and
// their ratio. In each round main fills one new file with a plain loop inside a write bracket,
// closes it, and then has BackRepeatCreate make the series in a second new file, with Instance as
// the callback that copies and writes records. OpenBook sets both files up alike, and Book carries
// the file and table handles together, both 0 when opening failed. BackInit has to come before the
// first store call and BackTerm after the last.
struct Book {
    BackFile file = 0;
    BackTable table = 0;
};

const BackFieldRow kRows[] = {
    {7, "StartDateTime", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1},
    {8, "EndDateTime", BACK_KIND_DATE, 1},
    {10, "TesRepeat", BACK_KIND_BOOL, 1},
};

Book OpenBook(const std::string& path) {
    Book b;
    // Each round uses the same paths again, so the file of the round before and its companion
    // files must go before a new one is created.
    for (const char* side : {"", "-wal", "-shm", ".lck"}) DeleteFileA((path + side).c_str());
    VIRTUALFILE vf{};
    PlatformFileToVF(&vf, nullptr, path.c_str());
    static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    if (BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1))
        b.file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
    GlobalFree(vf.block);
    // An open can fail with 0 or with -1; both are turned into an empty Book.
    if (!b.file || b.file == -1) return Book{};
    BackRepeatInitStore(b.file);
    BackTableCreate(b.file, "Diary", 0x100);
    b.table = BackTableOpen(b.file, "Diary");
    BackDefineFields(b.table, kRows, 3);
    return b;
}

TesDateTime Day(int i) {
    TesDateTime d{};
    UtilSetDateTime(&d, 2030, 1, 1, 9, 0, 0, 0);
    UtilAddDays(&d, i);
    return d;
}

// Action 2 asks for a new occurrence: a copy of the record with its own start and end, returned
// open and not yet written. Other actions write the record and return it, or -1 on failure. The
// context must point to the BackTable that takes the copies.
BackRecord Instance(int action, int, HWND, const TesDateTime* start, const TesDateTime* end, BackRecord record,
                    INT_PTR, void* context, INT_PTR, INT_PTR, INT_PTR) {
    if (action == 2) {
        BackRecord copy = BackRecCopy(*static_cast<BackTable*>(context), record, 0);
        BackFieldSet(copy, 7, start, 1);
        BackFieldSet(copy, 8, end, 1);
        return copy;
    }
    return BackRecWrite(record, 0) ? record : -1;
}

}  // namespace

int main() {
    BackInit();
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string base = std::string(tmp) + "tes_bench_repeat_" + std::to_string(GetCurrentProcessId());
    // Ten years from 1 January 2030 hold 3,652 days, with leap days in 2032 and 2036, so day 3,653
    // is 1 January 2040.
    const int kDays = 3653;
    std::vector<double> plain, series;
    for (int round = 0; round < 5; ++round) {
        Book a = OpenBook(base + "_plain.TS6");
        double t0 = BenchMilliseconds();
        BackFileBeginWrite(a.file);
        for (int i = 0; i < kDays; ++i) {
            TesDateTime s = Day(i), e = s;
            e.hour = 10;
            BackRecord r = BackRecCreate(a.table);
            BackFieldSet(r, 7, &s, 1);
            BackFieldSet(r, 8, &e, 1);
            BackRecWrite(r, 0);
            BackRecClose(r, 0);
        }
        // Ending the bracket is part of the measured time, so the cost of committing the records
        // is counted.
        BackFileEndWrite(a.file, 1);
        plain.push_back(BenchMilliseconds() - t0);
        BackTableClose(a.table, 0);
        BackFileClose(a.file);

        Book b = OpenBook(base + "_series.TS6");
        INT_PTR context = BackRepeatOpenContext(b.file);
        TesDateTime start = Day(0), end = Day(kDays - 1), finish = start;
        finish.hour = 10;
        t0 = BenchMilliseconds();
        BackRecord entry = BackRecCreate(b.table);
        BackFieldSet(entry, 7, &start, 1);
        BackFieldSet(entry, 8, &finish, 1);
        BackRecord rule = 0;
        BackRepeatOpenRule(context, entry, &rule, 1, &start);
        // The rule's end is the last day itself, so the series takes in both 1 January 2030 and 1
        // January 2040.
        BackFieldSet(rule, 7, &end, 1);
        int made = BackRepeatCreate(nullptr, context, entry, &rule, "Appointment", Instance, nullptr, &b.table, 102,
                                    &start, 0);
        series.push_back(BenchMilliseconds() - t0);
        // The table was empty before, so its count must be exactly the number of days. A mismatch
        // is only printed and leaves the exit code at 0.
        if (made != 1 || BackIndexGetCount(b.table, 0) != kDays) printf("the daily series was not made\n");
        BackRecClose(rule, 0);
        BackRecClose(entry, 0);
        BackRepeatCloseContext(context);
        BackTableClose(b.table, 0);
        BackFileClose(b.file);
    }
    double p = BenchMedian(plain), s = BenchMedian(series);
    printf("insert 3653 records in one bracket (median of 5): %.3f ms\n", p);
    printf("daily repeat over 10 years, 3653 records (median of 5): %.3f ms\n", s);
    printf("daily repeat / plain insert: %.2f (at most 2)\n", p > 0 ? s / p : 0.0);
    for (const char* name : {"_plain.TS6", "_series.TS6"})
        for (const char* side : {"", "-wal", "-shm", ".lck"}) DeleteFileA((base + name + side).c_str());
    BackTerm();
    return 0;
}
