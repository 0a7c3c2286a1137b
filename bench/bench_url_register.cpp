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
#include "bookfile/section_instance.h"
#include "entry/entry_handlers.h"
#include "sections/web/web_private.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kCards = 5000;
const int kRounds = 5;
const char kUrls[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\Urls";
const char* const kCategories[] = {"Business", "Hobbies", "Holidays", "Personal", "Shopping", "Travel"};
const char* const kWords[] = {"Atlas",  "Beacon", "Cedar", "Delta", "Ember", "Falcon", "Garnet", "Harbor", "Iris",
                              "Juniper", "Kestrel", "Lumen", "Maple", "Nimbus", "Orchid", "Pioneer", "Quartz",
                              "Raven", "Summit", "Tundra", "Umber", "Vista", "Willow", "Xenon", "Yarrow", "Zephyr"};

// Every card has an account and prefill, so each save keeps a register value.
int FillBook(AppData* app) {
    SectionInstance* web = BenchFirstSectionOfType(app, URL_TABLE_TYPE);
    UrlSectionState* state = UrlGetState(web);
    if (!web || !state) return 0;
    return BenchWriteRecords(app, web->sectionTable, kCards, false, [state](BackRecord r, int i) {
        char title[64], address[128];
        const char* word = kWords[(i * 7) % 26];
        UtilFormat(title, sizeof title, "%s %d", word, i + 1);
        UtilFormat(address, sizeof address, "http://www.%s%d.example/login?n=%d", word, i + 1, i);
        std::string categories = std::string(kCategories[i % 6]) + '\0' + kCategories[(i + 2) % 6] + '\0' + '\0';
        const int16_t tab = 0;
        const DWORD yes = 1;
        bool ok = BackFieldSet(r, URL_F_CURRENT_TAB, &tab, 1) && BackFieldSetText(r, URL_F_TITLE, 0, title, -1) &&
                  BackFieldSetText(r, URL_F_ADDRESS, 0, address, -1) &&
                  BackFieldSetText(r, URL_F_ACCOUNT, 0, "member", -1) && BackFieldSet(r, URL_F_NEED_LOGIN, &yes, 1) &&
                  BackFieldSet(r, URL_F_PREFILL, &yes, 1) &&
                  BackFieldSet(r, URL_F_CATEGORIES, categories.data(), (int)categories.size());
        try {
            if (ok) UrlSetIndexKeys(state, r);
        } catch (CTesException*) {
            ok = false;
        }
        return ok && BackRecWrite(r, 1);
    });
}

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
    for (int round = 0; round < kRounds && r > 0; ++round) {
        // Another part renamed the card and moved its address; the save does the rest.
        char address[64];
        UtilFormat(address, sizeof address, "http://www.atlas.example/r%d?x=1", round);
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
        UtilFormat(address, sizeof address, "http://www.atlas.example/r%d", round);
        if (!ok || out.result != 1 || !Registered(address)) ++failures;
    }
    if (r > 0) BackRecClose(r, 0);
    printf("web address card saved for another part (keys, tab counts, register, %d cards): %.2f ms (median of %zu)\n",
           kCards, BenchMedian(saves), saves.size());

    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
