// Indexing the web addresses of a book whose web-address section holds 5,000 cards, as the
// preferences dialog does for each listed book: opened through the store, walked card by
// card, each address written to the register. The figure is the median of a few rounds.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bookfile/bookfile.h"
#include "render/settings.h"
#include "schema.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kCards = 5000;
const int kRounds = 5;
const char kTable[] = "BenchWeb";
// Scratch key under HKEY_CURRENT_USER that receives the addresses; main deletes it before each
// round and once more after the last.
const char kScratchKey[] = "Software\\Kelva\\Tessarine\\99.1\\URL\\BenchURLs";

// A web-address section of 5,000 cards that need a login, each address with a query.
int FillBook(AppData* app) {
    // The new table's handle is closed at once: the next step works on the table by its name, and
    // the table is opened again further down to take the cards.
    BackTable table = ConvCreateSectionTable(app->BookFile, kTable, 2304, "", "", 0, 0);
    if (table <= 0) return 0;
    BackTableClose(table, 0);
    if (!ConvCreateUrlTable(nullptr, app->BookFile, kTable, 0)) return 0;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    // The book's list of sections gets a row with the table's name and the same type, 2304, the
    // table was created with.
    BackRecord row = BackRecCreate(app->SectionsTable);
    const DWORD type = 2304, sequence = 99;
    bool ok = row > 0 && BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, kTable, -1) &&
              BackFieldSet(row, SECTIONS_FIELD_TYPE, &type, 1) && BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &sequence, 1) &&
              BackRecWrite(row, 1);
    if (row > 0) BackRecClose(row, 0);
    table = BackTableOpen(app->BookFile, kTable);
    // The first card that fails clears ok and ends the loop, so the write below is ended with 0
    // and FillBook reports failure instead of leaving a shorter book to be timed.
    for (int i = 0; ok && i < kCards; ++i) {
        BackRecord card = BackRecCreate(table);
        char address[128];
        // The index goes into both host and query, so no two cards share an address: card 7 gets
        // site00007 and user=7. The rounds compare the number of register values with the number
        // of cards.
        snprintf(address, sizeof address, "http://site%05d.example/login?user=%d", i, i);
        const int login = 1;
        ok = card > 0 && BackFieldSet(card, 8, &login, 1) && BackFieldSet(card, 14, address, -1) && BackRecWrite(card, 1);
        if (card > 0) BackRecClose(card, 0);
    }
    if (table > 0) BackTableClose(table, 0);
    BackFileEndWrite(app->BookFile, ok ? 1 : 0);
    BackFileFlush(app->BookFile);
    return ok ? 1 : 0;
}

// The query's result is not looked at: if it fails, values stays 0, which can't match kCards, and
// the round counts as failed.
int CountValues(HKEY key) {
    DWORD values = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    return (int)values;
}

} // namespace

int main() {
    std::string path = BenchTempBookPath("urls");
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("url_index: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);
    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    if (!BenchMakeBook(window, app, &name, FillBook)) {
        printf("url_index: the book of %d web addresses could not be made\n", kCards);
        AppShutdown(GetModuleHandleA(nullptr), window);
        BenchDeleteBook(path);
        return 1;
    }
    std::vector<double> times;
    int written = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Values left by the round before would be counted again by CountValues, so each round
        // starts from a fresh key. In the first round there may be nothing to delete, which does
        // no harm.
        RegDeleteKeyA(HKEY_CURRENT_USER, kScratchKey);
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            break;
        BOOL indexed = FALSE;
        const double start = BenchMilliseconds();
        try {
            // Only this call lies between the two clock readings; creating the key and counting
            // its values stay out of the figure.
            indexed = PrefsIndexBookUrls(window, app, path.c_str(), key);
        } catch (CTesException*) {
            indexed = FALSE;
        }
        const double end = BenchMilliseconds();
        written = CountValues(key);
        RegCloseKey(key);
        // A round is timed only if the call succeeded and left exactly one value per card.
        // Otherwise the loop ends, and the rounds timed before it still make up the median.
        if (!indexed || written != kCards) {
            printf("url_index: round %d wrote %d of %d addresses\n", round, written, kCards);
            break;
        }
        times.push_back(end - start);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, kScratchKey);
    if (!times.empty())
        printf("index the web addresses of a book of %d cards: %.1f ms (median of %zu)\n", kCards, BenchMedian(times),
               times.size());
    AppFreeVirtualFile(&name);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    // One timed round is enough for exit code 0.
    return times.empty() ? 1 : 0;
}
