// The Address section at work in the program's own main window, over a book of 15,000
// contacts with two categories and two e-mail addresses each: choosing the tab "M" until
// its spread is painted (the tab lists not yet built), the median build and paint of a
// spread over 20 forward turns (what the turn leaves to paint, as a person sees it, with
// where the time went and, apart, a repaint of the whole window), and one contact's save
// with its derived fields. Targets
// are printed beside the figures. With "--make <path> <count>" it only writes such a book,
// left open at its contacts and set to open where it was left, for the program to open.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_turn_trace.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "bookfile/customize.h"
#include "framework/section_instance.h"
#include "schema.h"
#include "sections/address/address.h"
#include "sections/address/address_handlers.h"
#include "sections/address/address_cards.h"
#include "startup.h"
#include "tsutil.h"

namespace {

int g_contacts = 15000;
const int kTurns = 20;

SectionInstance* AddressSection(AppData* app) { return BenchFirstSectionOfType(app, ADDR_TABLE_TYPE); }

int FillContacts(AppData* app) {
    SectionInstance* section = AddressSection(app);
    if (!section) return 0;
    BackTable table = section->sectionTable;
    char alphabet[64] = "";
    if (!ConvGetLetterAlphabet(app->BookFile, alphabet)) return 0;
    static const char* const kLast[] = {"Miller", "Moore", "Martin", "Smith", "Brown", "Jones", "Taylor", "Adams",
                                        "Baker", "Clark", "Evans", "Hughes", "Lewis", "Morgan", "Nelson", "Parker",
                                        "Reed", "Scott", "Turner", "Walker", "Young", "King", "Green", "Hill"};
    static const char* const kFirst[] = {"Anna", "Ben", "Clara", "David", "Emma", "Frank", "Grace", "Henry"};
    static const char* const kCategories[] = {"Business\0Friends\0", "Family\0Holiday Cards\0", "Clients\0Suppliers\0"};
    return BenchWriteRecords(app, table, g_contacts, true, [&](BackRecord r, int i) {
        char text[128];
        UtilFormat(text, sizeof text, "%s%d", kLast[i % 24], i / 24);
        short selector = 0;
        bool ok = BackFieldSet(r, ADDR_F_LAST_NAME, text, -1) && BackFieldSet(r, ADDR_F_FIRST_NAME, kFirst[i % 8], -1) &&
                  BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
                  BackFieldSet(r, ADDR_F_CATEGORIES, kCategories[i % 3], -1);
        UtilFormat(text, sizeof text, "contact%d@example.com", i);
        ok = ok && BackFieldSetText(r, ADDR_F_EMAIL, 0, text, -1);
        UtilFormat(text, sizeof text, "c%d@mail.example.org", i);
        ok = ok && BackFieldSetText(r, ADDR_F_EMAIL, 1, text, -1);
        UtilFormat(text, sizeof text, "+1 555 %04d", i % 10000);
        ok = ok && BackFieldSetText(r, ADDR_F_PHONE, 0, text, -1) &&
             BackFieldSetText(r, ADDR_F_CITY, 0, "Springfield", -1) &&
             BackFieldSetText(r, ADDR_F_COUNTRY, 0, "United States", -1) &&
             BackFieldSetText(r, ADDR_F_ADDRESS, 0, "12 Main Street", -1) &&
             ConvComputeAddressIndexFields(alphabet, r, 0) && BackRecWrite(r, 1);
        return ok;
    });
}

void Paint(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

int Cards(HWND window, UINT pageId) {
    PumpObject* page = PumpGetObjectFromID(window, pageId);
    int n = 0;
    for (PumpObject* o = page ? page->firstChild : nullptr; o; o = o->next) n += o->attributes->type == 1125;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = BenchTempBookPath("address");
    bool makeOnly = argc >= 3 && !strcmp(argv[1], "--make");
    if (makeOnly) {
        path = argv[2];
        if (argc >= 4) g_contacts = atoi(argv[3]);
    }
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("address: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(300);
    SetWindowPos(window, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    double made = BenchMilliseconds();
    if (!BenchMakeBook(window, app, &name, FillContacts)) {
        printf("address: the book of %d contacts could not be made\n", g_contacts);
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    printf("address: made a book of %d contacts in %.0f ms\n", g_contacts, BenchMilliseconds() - made);
    // As in the running program, the open lays the book out and shows its start section.
    app->LayoutEnabled = TRUE;
    if (BenchOpenBook(window, &name) == PUMP_FAIL) {
        printf("address: the book could not be opened\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    SectionInstance* section = AddressSection(app);
    AddrViewState* view = AddrGetViewState(section);
    if (!section || !view) {
        printf("address: the book has no Address section on show\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    if (makeOnly) {
        // The book opens where it is left, as the Customize dialog's choice stores it; the
        // close question writes the page on show.
        if (BackRecord setup = CustTakeUserSetup(window)) {
            app->OpenToMode = 1;
            CustWriteUserSetupRow(window, setup);
            BackRecUnlock(setup);
            BackRecClose(setup, 0);
        }
        BookTurnTo(window, 8, section, 0, 1);
        Paint(window);
        PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr);
        AppShutdown(GetModuleHandleA(nullptr), window);
        printf("address: wrote %s\n", path.c_str());
        return 0;
    }

    // Tab "M" with the tab lists not yet built.
    AddrFreeTabLists(view);
    EdgeTabNode node = {};
    char letter[] = "M";
    node.text = letter;
    node.section = section;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
    PumpMsg msg = {};
    msg.window = window;
    msg.message = PUMP_MSG_TAB_CLICKED;
    msg.lParam = (LPARAM)&node;
    double start = BenchMilliseconds();
    int chosen = AddrOnTabChosen(&msg, words);
    Paint(window);
    double tabTime = BenchMilliseconds() - start;
    printf("address: tab M to its painted spread, tab lists unbuilt: %.1f ms (target <= 150 ms)%s; cards %d + %d\n",
           tabTime, chosen == PUMP_HANDLED ? "" : " [the tab did not turn]", Cards(window, 0x80000222),
           Cards(window, 0x80000223));

    // Forward from the page of the tab "M", spread by spread.
    std::vector<double> turns;
    AddrTabNode* m = AddrFindTab(view, "M", TRUE);
    int page = m ? AddrEntryPage(view, m->tabRecord) : 0;
    int cardsSeen = 0;
    std::vector<double> wholes;
    BookTraceStart();
    for (int i = 0; i < kTurns && page >= 0; ++i) {
        page += 2;
        double t0 = BenchMilliseconds();
        int turned = BookTurnTo(window, 8, section, page, page % 2 == 0);
        UpdateWindow(window);
        GdiFlush();
        double t1 = BenchMilliseconds();
        if (!turned) break;
        turns.push_back(t1 - t0);
        cardsSeen += Cards(window, 0x80000222) + Cards(window, 0x80000223);
    }
    BookTraceTotals trace{};
    BookTraceStop(&trace);
    // The whole window painted again over the last spread, furniture and all.
    for (int i = 0; i < 5; ++i) {
        double w0 = BenchMilliseconds();
        Paint(window);
        wholes.push_back(BenchMilliseconds() - w0);
    }
    printf("address: spread build and paint, median of %zu forward turns: %.1f ms (target <= 33 ms); %d cards shown\n",
           turns.size(), BenchMedian(turns), cardsSeen);
    double all = 0;
    for (double t : turns) all += t;
    BenchPrintTurnTrace("address forward turn", trace, (int)turns.size(), all);
    printf("address: the whole window repainted over the spread: %.1f ms (median of %zu)\n", BenchMedian(wholes),
           wholes.size());

    BackRecord contact = BackRecOpenAt(section->sectionTable, ADDR_F_LAST_NAME_INDEX, 500);
    if (contact > 0) {
        double s0 = BenchMilliseconds();
        BOOL saved = BackRecLock(contact) == 1 && BackFieldSetText(contact, ADDR_F_CITY, 0, "Shelbyville", -1) &&
                     AddrComputeDerivedFields(view, contact) && BackRecWrite(contact, 1);
        double s1 = BenchMilliseconds();
        printf("address: one contact's save with its derived fields: %.1f ms%s\n", s1 - s0, saved ? "" : " [failed]");
        BackRecClose(contact, 0);
    }
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    return 0;
}
