// The Web addresses pages at work: a book of 5,000 cards with two categories each, shown in
// the program's own window. Figures: the page count from tab lists not yet built, the letter
// tab "M" clicked to a built and painted spread, one card's keys computed and saved, and the
// Go To list by category filled: the list opened with its rows and the first block's texts.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_url_cards.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "framework/section_instance.h"
#include "sections/web/web_private.h"
#include "startup.h"
#include "tsutil.h"
#include "util_controls.h"

namespace {

const int kRounds = 5;
int FillBook(AppData* app) { return BenchFillUrlBook(app, false); }

void Settle() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("urls");
    HWND window = BenchStartOnNewBook("web address pages", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* web = BenchFirstSectionOfType(app, URL_TABLE_TYPE);
    UrlSectionState* state = UrlGetState(web);
    if (!web || !state) {
        printf("web address pages: the book has no Web addresses section\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    int failures = 0;
    // The section on show: its page handlers are bound and its cards measured.
    if (!BookTurnTo(window, 4104, web, 0, 1)) ++failures;
    Settle();

    // 1. The page count when no tab list is built yet: three lists over their indexes.
    std::vector<double> counts;
    for (int round = 0; round < kRounds; ++round) {
        UrlResetTabs(state);
        web->pageCount = -1;
        const double start = BenchMilliseconds();
        if (PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)web, nullptr, nullptr) == PUMP_FAIL) ++failures;
        counts.push_back(BenchMilliseconds() - start);
    }
    printf("web address page count from unbuilt tab lists (%d cards, %ld pages): %.1f ms (median of %d; target <= "
           "100 ms)\n",
           kBenchUrlCards, (long)web->pageCount, BenchMedian(counts), kRounds);

    // 2. The edge tab "M" clicked: the spread of its first cards built and painted.
    std::vector<double> clicks;
    for (int round = 0; round < kRounds; ++round) {
        if (!BookTurnTo(window, 4104, web, 0, 1)) ++failures;
        Settle();
        char letter[] = "M";
        EdgeTabNode node{};
        node.text = letter;
        node.section = web;
        const double start = BenchMilliseconds();
        if (PumpRaiseEventEvent(window, PUMP_MSG_TAB_CLICKED, 0, (LPARAM)&node, nullptr, nullptr) == PUMP_FAIL) ++failures;
        UpdateWindow(window);
        GdiFlush();
        clicks.push_back(BenchMilliseconds() - start);
        UrlTabNode* m = UrlFindTabForText(state, "M", 0, 0);
        if (!m || (state->leftPage < 0 && state->rightPage <= 0) ||
            (UrlTabLookup(state, state->rightPage + 1) != m && UrlTabLookup(state, state->leftPage + 1) != m))
            ++failures;  // the spread on show is not tab M's
        Settle();
    }
    printf("web address edge tab M to a built and painted spread: %.1f ms (median of %d; target <= 150 ms)\n",
           BenchMedian(clicks), kRounds);

    // 3. One card's save: its keys computed, the tab counts moved, the record written.
    std::vector<double> saves;
    BackTable table = web->sectionTable;
    BackRecord r = BackRecFind(table, URL_F_TITLE, "Atlas 1", 1);
    if (r <= 0) ++failures;
    for (int round = 0; round < kRounds && r > 0; ++round) {
        const double start = BenchMilliseconds();
        bool ok = BackTableBeginWrite(table) && BackRecLock(r) == 1 &&
                  BackFieldSetText(r, URL_F_TITLE, 0, round % 2 ? "Atlas 1" : "Zephyr Atlas 1", -1);
        try {
            if (ok) UrlSetIndexKeys(state, r);
        } catch (CTesException*) {
            ok = false;
        }
        ok = ok && BackRecWrite(r, 1);
        BackTableEndWrite(table, ok ? 1 : 0);
        saves.push_back(BenchMilliseconds() - start);
        if (!ok) ++failures;
    }
    if (r > 0) BackRecClose(r, 0);
    printf("web address card saved with its keys and tab counts: %.2f ms (median of %zu)\n", BenchMedian(saves),
           saves.size());

    // 4. The Go To list by category (two rows a card): the list opened on the dialog's name
    // field with its row count, then the texts of the first block it shows.
    const int kBlock = 50;
    SendMessageA(window, WM_COMMAND, 3062, 0);
    Settle();
    if (state->sortIndex != URL_F_CATEGORY_INDEX) ++failures;
    std::vector<double> fills;
    long rows = 0;
    for (int round = 0; round < kRounds; ++round) {
        HWND field = CreateWindowExA(0, UTIL_CLASS_FIELD, "", WS_CHILD, 10, 10, 200, 22, window, (HMENU)107,
                                     GetModuleHandleA(nullptr), nullptr);
        if (field) SendMessageA(field, UTIL_FIELD_SETUP, 0x0507, 0);
        HWND inner = field ? (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0) : nullptr;
        if (!inner) {
            ++failures;
            if (field) DestroyWindow(field);
            break;
        }
        GoToSetupRequest setup = {web, inner, 6, nullptr};
        const double start = BenchMilliseconds();
        if (PumpRaiseEventEvent(window, PUMP_MSG_JUMP_SETUP, 0, (LPARAM)&setup, nullptr, nullptr) == PUMP_FAIL)
            ++failures;
        size_t characters = 0;
        rows = UrlGoToRowCount(state);
        for (long row = 0; row < kBlock && row < rows; ++row) characters += UrlGoToRowText(web, state, row).size();
        fills.push_back(BenchMilliseconds() - start);
        if (rows != 2L * kBenchUrlCards || characters == 0) ++failures;  // every card under both its categories
        DestroyWindow(field);
        Settle();
    }
    printf("web address Go To list by category filled (%ld rows, first %d texts): %.1f ms (median of %zu)\n", rows,
           kBlock, BenchMedian(fills), fills.size());

    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
