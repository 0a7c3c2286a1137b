// What the store costs over plain SQLite: inserting a batch in one bracket, opening an entry
// by absolute position, and a month's range of appointments, each beside the same work done
// with raw SQLite calls on a file of the same settings.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench.h"
#include "rovuvo.h"
#include "sqlite3.h"
#include "tsutil.h"

namespace {

const int kInserts = 10000;
const int kBook = 100000;

double Now() { return BenchSeconds(); }

void Figure(const char* name, double seconds) {
    printf("%s: %.3f ms\n", name, seconds * 1000.0);
    fflush(stdout);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Ratio(const char* name, double store, double raw) {
    printf("%s store/raw: %.2f\n", name, raw > 0 ? store / raw : 0.0);
    fflush(stdout);
}

std::string BenchDir() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string dir = std::string(tmp) + "tes_bench_" + std::to_string(GetCurrentProcessId()) + "_" +
                      std::to_string(GetTickCount());
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

void Remove(const std::string& path) {
    for (const char* side : {"", "-wal", "-shm", ".lck"}) DeleteFileA((path + side).c_str());
}

// An appointment's date: spread over about three years, one every 15 minutes.
void DateOf(int i, uint8_t d[8]) {
    int day = i / 96, quarter = i % 96;
    int year = 2024 + day / 336, month = 1 + (day % 336) / 28, mday = 1 + day % 28;
    d[0] = (uint8_t)(year & 0xff);
    d[1] = (uint8_t)(year >> 8);
    d[2] = (uint8_t)month;
    d[3] = (uint8_t)mday;
    d[4] = (uint8_t)(quarter / 4);
    d[5] = (uint8_t)(quarter % 4 * 15);
    d[6] = 0;
    d[7] = 0;
}

struct StoreBook {
    BackFile file = 0;
    BackTable table = 0;
};

StoreBook OpenStoreBook(const std::string& path) {
    StoreBook b;
    VIRTUALFILE vf{};
    PlatformFileToVF(&vf, nullptr, path.c_str());
    static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    if (!BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1)) return b;
    b.file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
    GlobalFree(vf.block);
    if (!b.file || b.file == -1) return b;
    BackTableCreate(b.file, "Appointments", 5);
    b.table = BackTableOpen(b.file, "Appointments");
    static const BackFieldRow rows[] = {
        {3, "Start", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1},
        {4, "Text", BACK_KIND_TEXT, 80},
    };
    BackDefineFields(b.table, rows, 2);
    BackIndexDefine(b.table, 3, nullptr);
    return b;
}

void StoreInsert(StoreBook& b, int from, int count) {
    BackFileBeginWrite(b.file);
    for (int i = from; i < from + count; ++i) {
        uint8_t d[8];
        DateOf(i, d);
        char text[32];
        snprintf(text, sizeof text, "Meeting %d", i);
        BackRecord r = BackRecCreate(b.table);
        BackFieldSet(r, 3, d, 1);
        BackFieldSet(r, 4, text, 1);
        BackRecWrite(r, 0);
        BackRecClose(r, 0);
    }
    BackFileEndWrite(b.file, 1);
}

int StoreRange(StoreBook& b, const uint8_t low[8], const uint8_t high[8]) {
    int count = 0;
    BackRecord* list = BackRecFindRange(b.table, 3, low, high, &count);
    BackRecListFree(list);
    return count;
}

sqlite3* OpenRawBook(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE appt (id INTEGER PRIMARY KEY, start BLOB NOT NULL, text TEXT NOT NULL);"
                 "CREATE INDEX appt_start ON appt (start, id);",
                 nullptr, nullptr, nullptr);
    return db;
}

void RawInsert(sqlite3* db, int from, int count) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO appt (start, text) VALUES (?, ?)", -1, &st, nullptr);
    for (int i = from; i < from + count; ++i) {
        uint8_t d[8];
        DateOf(i, d);
        char text[32];
        snprintf(text, sizeof text, "Meeting %d", i);
        sqlite3_bind_blob(st, 1, d, 8, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, text, -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Reads every row of the range whole, as the store's list hands out whole records.
int RawRange(sqlite3* db, const uint8_t low[8], const uint8_t high[8]) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, start, text FROM appt WHERE start >= ? AND start <= ? ORDER BY start, id", -1,
                       &st, nullptr);
    sqlite3_bind_blob(st, 1, low, 8, SQLITE_STATIC);
    sqlite3_bind_blob(st, 2, high, 8, SQLITE_STATIC);
    int count = 0;
    // Room for a month of rows at once: growing the vector block by block costs more under
    // Wine than the query itself, and how much more depends on what the process allocated
    // before, which would make the figure depend on the store's side of the run.
    std::vector<std::string> keep;
    keep.reserve(4096);
    while (sqlite3_step(st) == SQLITE_ROW) {
        keep.emplace_back((const char*)sqlite3_column_text(st, 2));
        ++count;
    }
    sqlite3_finalize(st);
    return count;
}

// The data's years (2024-2026) share their high byte, so the raw book's dates compare as bytes;
// the month bounds are the first and last minute of a month in the middle of the data.
void MonthBounds(uint8_t low[8], uint8_t high[8]) {
    memset(low, 0, 8);
    memset(high, 0, 8);
    low[0] = 2025 & 0xff; low[1] = 2025 >> 8; low[2] = 3; low[3] = 1;
    high[0] = 2025 & 0xff; high[1] = 2025 >> 8; high[2] = 3; high[3] = 31; high[4] = 23; high[5] = 59;
}

}  // namespace

int main() {
    UtilErrorInit();
    if (!BackInit()) {
        printf("the store did not start\n");
        return 1;
    }
    std::string dir = BenchDir();
    std::string storePath = dir + "\\Bench.TS6", rawPath = dir + "\\Raw.db";
    Remove(storePath);
    Remove(rawPath);

    StoreBook b = OpenStoreBook(storePath);
    if (!b.table || b.table == -1) {
        printf("the store book could not be made\n");
        return 1;
    }
    sqlite3* raw = OpenRawBook(rawPath);

    // Both books grow to 100,000 records in brackets of 10,000, store and raw in turn. The
    // machine's other work makes single timings vary by half; the median of the ten
    // brackets is the figure, the first and the last are shown beside it.
    std::vector<double> storeTimes, rawTimes;
    for (int from = 0; from < kBook; from += kInserts) {
        double t0 = Now();
        StoreInsert(b, from, kInserts);
        storeTimes.push_back(Now() - t0);
        t0 = Now();
        RawInsert(raw, from, kInserts);
        rawTimes.push_back(Now() - t0);
    }
    Figure("insert 10000 records in one bracket, store (median of 10 brackets)", Median(storeTimes));
    Figure("insert 10000 records in one transaction, raw SQLite (median of 10)", Median(rawTimes));
    Ratio("insert", Median(storeTimes), Median(rawTimes));
    Figure("insert records 1-10000 in one bracket, store", storeTimes.front());
    Figure("insert records 1-10000 in one transaction, raw SQLite", rawTimes.front());
    Figure("insert records 90001-100000 in one bracket, store", storeTimes.back());
    Figure("insert records 90001-100000 in one transaction, raw SQLite", rawTimes.back());
    Ratio("insert at 100000", storeTimes.back(), rawTimes.back());

    // Absolute positions: the first call builds the position array, later ones read it.
    double t0 = Now();
    BackRecord r = BackRecOpenAt(b.table, 3, kBook / 2);
    double firstAt = Now() - t0;
    BackRecClose(r, 0);
    Figure("BackRecOpenAt by position at 100000 records, first call", firstAt);
    const int kAt = 1000;
    t0 = Now();
    for (int i = 0; i < kAt; ++i) {
        r = BackRecOpenAt(b.table, 3, 1 + (long)((i * 7919L) % kBook));
        BackRecClose(r, 0);
    }
    Figure("BackRecOpenAt by position at 100000 records, later calls (each)", (Now() - t0) / kAt);

    t0 = Now();
    int walked = 0;
    for (r = BackRecOpenAt(b.table, 3, BACK_POS_FIRST); r && r != -1; r = BackRecOpenAt(b.table, 3, BACK_POS_NEXT)) {
        BackRecClose(r, 0);
        ++walked;
    }
    double walk = Now() - t0;
    printf("walk of %d entries by next:\n", walked);
    Figure("BackRecOpenAt next walk over 100000 records", walk);

    uint8_t low[8], high[8];
    MonthBounds(low, high);
    // Twenty of each in turn; the medians are the figures.
    const int kRanges = 20;
    int storeCount = 0, rawCount = 0;
    std::vector<double> storeRanges, rawRanges;
    for (int i = 0; i < kRanges; ++i) {
        t0 = Now();
        storeCount = StoreRange(b, low, high);
        storeRanges.push_back(Now() - t0);
        t0 = Now();
        rawCount = RawRange(raw, low, high);
        rawRanges.push_back(Now() - t0);
    }
    double storeRange = Median(storeRanges), rawRange = Median(rawRanges);
    printf("month range: %d appointments (store), %d (raw)\n", storeCount, rawCount);
    Figure("month BackRecFindRange over 100000 appointments, store", storeRange);
    Figure("month range over 100000 appointments, raw SQLite", rawRange);
    Ratio("range", storeRange, rawRange);

    BackFileClose(b.file);
    sqlite3_close(raw);
    BackTerm();
    Remove(storePath);
    Remove(rawPath);
    RemoveDirectoryA(dir.c_str());
    UtilErrorTerm();
    return 0;
}
