// The Address section's link pane at work in the program's own window: a contact with 500
// linked calls shown in the one-card view; the figure is the pane made again (its 500 calls
// described by the Calls section, sorted and laid out as rows) and painted, the median of a
// few rounds, beside its bound.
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
#include "sections/address/address.h"
#include "sections/address/address_cards.h"
#include "sections/address/address_links.h"
#include "sections/calls/calls.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// Links one contact to 500 calls, shows the contact's page and times its link pane being rebuilt
// and painted. The book starts without entries because the Calls section may have to be added once
// the window is up; FillContactAndCalls then writes the records directly. After that the view's
// layout is reset, the book is turned to the contact, and FindPane fetches the pane that each
// round rebuilds. A second loop times AddrLinkItemsOf alone, to show its share of the cost.
// Problems are counted in failures, which decides the exit code after the common cleanup.
const int kCalls = 500;
const int kRounds = 5;

int NoEntries(AppData*) { return 1; }

bool FillContactAndCalls(AppData* app, SectionInstance* address, SectionInstance* calls) {
    char alphabet[64] = "";
    // The alphabet is tested first, so the write bracket opens only if it was read, and this
    // return leaves none open.
    if (!ConvGetLetterAlphabet(app->BookFile, alphabet) || !BackFileBeginWrite(app->BookFile)) return false;
    BackRecord contact = BackRecCreateEntry(address->sectionTable);
    short selector = 0;
    bool ok = contact > 0 && BackFieldSet(contact, ADDR_F_LAST_NAME, "Moreau", -1) &&
              BackFieldSet(contact, ADDR_F_FIRST_NAME, "Claire", -1) &&
              BackFieldSet(contact, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
              ConvComputeAddressIndexFields(alphabet, contact, 0) && BackRecWrite(contact, 1);
    // The contact stays open throughout this loop, as one end of every link.
    for (int i = 0; i < kCalls && ok; ++i) {
        TesDateTime start{};
        UtilSetDateTime(&start, 2025, 1, 1, 9, 0, 0, 0);
        // Calls spread over a year and over the minutes of the hour: call 400 falls 35 days after
        // 1 January, on 5 February, from 9:40 to 10:40.
        UtilAddDays(&start, i % 365);
        start.minute = (uint8_t)(i % 60);
        TesDateTime end = start;
        end.hour = 10;
        char note[64];
        UtilFormat(note, sizeof note, "About order %d", i);
        BackRecord call = BackRecCreate(calls->sectionTable);
        // The link comes last, after the call has been stored. Every third call, starting with
        // call 0, carries the name Dupont, so it belongs to the contact by its link and not by its
        // last name.
        ok = call > 0 && BackFieldSet(call, CALL_FIELD_START, &start, 1) && BackFieldSet(call, CALL_FIELD_END, &end, 1) &&
             BackFieldSet(call, CALL_FIELD_NOTE, note, -1) && BackFieldSet(call, CALL_FIELD_FIRST_NAME, "Claire", -1) &&
             BackFieldSet(call, CALL_FIELD_LAST_NAME, i % 3 ? "Moreau" : "Dupont", -1) &&
             BackFieldSet(call, CALL_FIELD_NUMBER, "4567 8900", -1) && BackRecWrite(call, 1) &&
             BackLinkCreate(contact, call, 1, 1);
        if (call > 0) BackRecClose(call, 0);
    }
    // The contact is stored again now that its links exist, still inside the bracket.
    ok = ok && BackRecWrite(contact, 1);
    if (contact > 0) BackRecClose(contact, 0);
    // BackFileEndWrite stands to the left of && so that the bracket is ended even when ok is
    // already false.
    return BackFileEndWrite(app->BookFile, ok ? 1 : 0) && ok;
}

// Searches depth first and returns the first pane not marked as removed, or null if there is none
// or under is null.
PumpObject* FindPane(PumpObject* under) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == ADDR_TYPE_LINK_PANE && !PumpIsObjectRemoved(c)) return c;
        if (PumpObject* found = FindPane(c)) return found;
    }
    return nullptr;
}

// Counts list groups at any depth. A removed object is skipped together with everything below it,
// and a null parent counts as 0.
int CountRows(PumpObject* under) {
    int n = 0;
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        n += c->attributes->type == ADDR_TYPE_LIST_GROUP;
        n += CountRows(c);
    }
    return n;
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("link_pane");
    HWND window = BenchStartOnNewBook("link pane", path.c_str(), NoEntries, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* calls = BenchFirstSectionOfType(app, CALL_SECTION_TYPE);
    // The section is added only if the book lacks one, and it must be looked up again afterwards
    // because calls is still null.
    if (!calls && SectAddSection(window, "Phone Log", CALL_SECTION_TYPE, SectNewSectionPosition(window, nullptr)) &&
        SectRebuildBookView(window)) {
        BenchPumpFor(200);
        calls = BenchFirstSectionOfType(app, CALL_SECTION_TYPE);
    }
    SectionInstance* address = BenchFirstSectionOfType(app, ADDR_TABLE_TYPE);
    AddrViewState* view = address ? AddrGetViewState(address) : nullptr;
    int failures = 0;
    // The tests run left to right, so filling starts only with both sections present; a non-null
    // view implies a non-null address.
    if (!calls || !view || !FillContactAndCalls(app, address, calls)) {
        printf("link pane: the book could not be filled\n");
        ++failures;
    } else {
        // The contact was written directly to the table and the view mode is being set here, so
        // the earlier page figures and tab lists are dropped before AddrEntryPage works out the
        // page.
        view->options.viewMode = 0;
        view->pageSize = 0;
        address->pageCount = -1;
        AddrMarkTabListsStale(view);
        BackRecord contact = BackRecFind(address->sectionTable, ADDR_F_LAST_NAME, "Moreau", 1);
        const int page = contact > 0 ? AddrEntryPage(view, contact) : -1;
        if (contact > 0) BackRecClose(contact, 0);
        // The last argument follows the page's parity: page 4 passes 1, page 3 passes 0. A page of
        // -1 counts as a failure without any turn.
        if (page < 0 || !BookTurnTo(window, 8, address, page, page % 2 == 0)) ++failures;
        BenchPumpFor(200);
        PumpObject* pane = FindPane(PumpGetObjectFromID(window, ADDR_ID_RIGHT_PAGE));
        if (!pane) {
            printf("link pane: no pane on the right page\n");
            ++failures;
        }
        std::vector<double> times, builds;
        int rows = 0;
        for (int round = 0; pane && round < kRounds; ++round) {
            double start = BenchMilliseconds();
            const BOOL made = AddrRebuildLinkIcon(window, pane, pane->attributes);
            // Both figures run from the same start, so the painted time recorded below includes
            // this build time.
            builds.push_back(BenchMilliseconds() - start);
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            GdiFlush();
            times.push_back(BenchMilliseconds() - start);
            // The pane is looked up afresh because a rebuild may replace the object, and the next
            // round must not use an old pointer.
            pane = FindPane(PumpGetObjectFromID(window, ADDR_ID_RIGHT_PAGE));
            rows = CountRows(pane);
            if (!made || !pane) {
                ++failures;
                break;
            }
        }
        // Where the time goes: the entries collected, described and sorted, apart.
        std::vector<double> describes;
        BackRecord shown = BackRecFind(address->sectionTable, ADDR_F_LAST_NAME, "Moreau", 1);
        for (int round = 0; shown > 0 && round < kRounds; ++round) {
            double start = BenchMilliseconds();
            BOOL failed = FALSE;
            std::vector<AddrLinkItem> items = AddrLinkItemsOf(window, shown, view->linkPaneSort, &failed);
            describes.push_back(BenchMilliseconds() - start);
            // Each item holds an open record that must be closed here; this happens after the
            // clock has been read, so it is not counted.
            for (AddrLinkItem& item : items) BackRecClose(item.record, 0);
        }
        if (shown > 0) BackRecClose(shown, 0);
        printf("link pane: its %d entries collected, described and sorted: %.1f ms (median of %zu)\n", kCalls,
               BenchMedian(describes), describes.size());
        printf("link pane of %d linked calls made and painted: %.1f ms (median of %zu; bound 200 ms); made alone %.1f ms\n",
               rows, BenchMedian(times), times.size(), BenchMedian(builds));
    }
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    // Only failed steps change the exit code; a median above the printed bound does not.
    return failures ? 1 : 0;
}
