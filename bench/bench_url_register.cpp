// One web-address card stored as another part of the program stores it (5474), in a book of
// 5,000 cards with two categories each: its keys, its tab counts, its address register value
// and its record written. Figure: the median of five saves.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_url_cards.h"
#include "framework/section_instance.h"
#include "entry/entry_handlers.h"
#include "sections/web/web_private.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// Builds a temporary book, opens it in the program's window and times five saves of the card
// titled "Atlas 1". Before the clock starts, a round changes the card's title and address inside a
// table write; the timed step then raises one store event that must finish the job. The registry
// is read afterwards to confirm that the address arrived there. Failed steps add to a count that
// becomes the exit code, so a fast but wrong save still fails the run.
const int kRounds = 5;
const char kUrls[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\Urls";
int FillBook(AppData* app) { return BenchFillUrlBook(app, true); }

// Asks only whether the value exists: with null type and data pointers nothing of its content is
// read. A key that can't be opened counts as not registered.
bool Registered(const char* name) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kUrls, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("urlsave");
    HWND window = BenchStartOnNewBook("web address card save", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* web = BenchFirstSectionOfType(app, URL_TABLE_TYPE);
    UrlSectionState* state = UrlGetState(web);
    if (!web || !state) {
        printf("web address card save: the book has no Web addresses section\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    if (!web->session) web->session = app->StoreSession;
    int failures = 0;
    std::vector<double> saves;
    BackTable table = web->sectionTable;
    BackRecord r = BackRecFind(table, URL_F_TITLE, "Atlas 1", 1);
    if (r <= 0) ++failures;
    // With no card found the loop is skipped, and the failure counted above stands.
    for (int round = 0; round < kRounds && r > 0; ++round) {
        // Another part renamed the card and moved its address; the save does the rest.
        char address[64];
        UtilFormat(address, sizeof address, "http://www.atlas.example/r%d?x=1", round);
        // The title alternates, "Zephyr Atlas 1" in rounds 0, 2 and 4 and "Atlas 1" in 1 and 3, so
        // every save has a changed title to deal with.
        bool ok = BackTableBeginWrite(table) && BackRecLock(r) == 1 &&
                  BackFieldSetText(r, URL_F_TITLE, 0, round % 2 ? "Atlas 1" : "Zephyr Atlas 1", -1) &&
                  BackFieldSetText(r, URL_F_ADDRESS, 0, address, -1);
        BackTableEndWrite(table, ok ? 1 : 0);
        ok = ok && BackRecLock(r) == 1;
        EntryCommitRequest request{};
        request.entry = r;
        request.noUndo = TRUE;
        request.zero[2] = 1;  // no refresh queued
        PumpMsg out{};
        const double start = BenchMilliseconds();
        if (ok) ok = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, &out) != PUMP_FAIL;
        saves.push_back(BenchMilliseconds() - start);
        // The register is searched without the query: round 3 stores an address ending in r3?x=1
        // and expects a value name ending in r3.
        UtilFormat(address, sizeof address, "http://www.atlas.example/r%d", round);
        if (!ok || out.result != 1 || !Registered(address)) ++failures;
    }
    if (r > 0) BackRecClose(r, 0);
    printf("web address card saved for another part (keys, tab counts, register, %d cards): %.2f ms (median of %zu)\n",
           kBenchUrlCards, BenchMedian(saves), saves.size());

    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
