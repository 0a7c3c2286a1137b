// The similar-address lookup of the address entry dialog in the program's own main window,
// over a book of 15,000 contacts of 25 companies (three of them starting with "a", each at
// 40 addresses): the company "a" typed on a new contact's business page until its chooser
// shows, beside a plain walk of the company index reading the same entries' companies.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "pump_msgs.h"
#include "schema.h"
#include "sections/address/address.h"
#include "sections/address/address_dialog_private.h"
#include "sections/address/address_dialog_res.h"
#include "sections/address/address_lookup_res.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// With 25 companies and 40 addresses, each company has 600 contacts, 15 at each of its addresses.
// The three companies starting with "a" therefore make 1,800 contacts at 120 different company
// addresses.
const int kContacts = 15000;
const int kRounds = 5;
// The three companies starting with "a" stand at 0, 5 and 12, so their contacts are spread through
// the order of writing. One is in lower case, so a match has to ignore case to find all three.
const char* const kCompanies[] = {
    "Acme Tools",     "Baker & Sons",  "Cobalt Mills",  "Delta Foods",   "Elm Printing",
    "atlas Freight",  "Fern Gardens",  "Granite Works", "Harbor Supply", "Ion Labs",
    "Juniper Inns",   "Kestrel Air",   "Apex Optics",   "Linden Paper",  "Maple Press",
    "North Textiles", "Oak Joinery",   "Pine Motors",   "Quarry Stone",  "River Glass",
    "Summit Steel",   "Tidewater Co",  "Umber Paints",  "Vale Dairy",    "Willow Bakery",
};
const int kCompanyCount = sizeof kCompanies / sizeof kCompanies[0];
const int kAddresses = 40;

// Gives 0 when the book has no address section or its letter alphabet can't be read, and otherwise
// the result of writing the records. The alphabet is fetched once, since the index fields of every
// contact are computed with it.
int FillContacts(AppData* app) {
    SectionInstance* section = BenchFirstSectionOfType(app, ADDR_TABLE_TYPE);
    if (!section) return 0;
    char alphabet[64] = "";
    if (!ConvGetLetterAlphabet(app->BookFile, alphabet)) return 0;
    return BenchWriteRecords(app, section->sectionTable, kContacts, true, [&](BackRecord r, int i) {
        char text[64];
        // The place moves on only after all companies have had a contact. Contact 1037 has company
        // 12, Apex Optics, and place 1037 / 25 % 40 = 1, so it lives at 2 Main Street with the
        // code 10001.
        const int place = i / kCompanyCount % kAddresses;
        const short selector = 0;
        UtilFormat(text, sizeof text, "Contact%d", i);
        // The business page on show, as the entry dialog stores a contact: its company files it.
        static const short kTabs[7] = {1, 0, 0, 0, 0, 0, 0};
        // One buffer serves the name, the street and the code in turn, so each is stored in the
        // record before the next is formatted. The first failure skips the remaining fields and
        // the write.
        bool ok = BackFieldSet(r, ADDR_F_LAST_NAME, text, -1) && BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
                  BackFieldSet(r, ADDR_F_VISIBLE_TABS, kTabs, (int)sizeof kTabs) &&
                  BackFieldSetText(r, ADDR_F_COMPANY, 0, kCompanies[i % kCompanyCount], -1);
        UtilFormat(text, sizeof text, "%d Main Street", place + 1);
        ok = ok && BackFieldSetText(r, ADDR_F_ADDRESS, 0, text, -1);
        UtilFormat(text, sizeof text, "%05d", 10000 + place);
        // The index fields are computed from the finished record just before it is written.
        // Computed earlier they would miss the company, and the lookup and the walk, which go by
        // the company index, would not find the contact there.
        ok = ok && BackFieldSetText(r, ADDR_F_ZIP, 0, text, -1) && BackFieldSetText(r, ADDR_F_CITY, 0, "Springfield", -1) &&
             ConvComputeAddressIndexFields(alphabet, r, 0) && BackRecWrite(r, 1);
        return ok;
    });
}

// The chooser is answered here, before the benchmarks' own guard would print it: the moment
// it shows and its lines are kept, and it is cancelled. The entry dialog stays open.
struct Chooser {
    // Zero means that no chooser has shown since the last reset, which is how a round without one
    // is told apart. The hook writes these and main reads them, both on the same thread, so no
    // lock is needed.
    double shownAt = 0;
    int lines = -1;
    int shows = 0;
} g_chooser;

// Windows calls this when a window of the thread is about to be activated, with its handle in
// wParam. Returning 0 lets the activation go on, and leaving out the next hook keeps the window
// from any hook set earlier. Other windows are passed along.
LRESULT CALLBACK AnswerChooser(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = (HWND)wParam;
        char cls[16] = "";
        GetClassNameA(window, cls, sizeof cls);
        // Every standard dialog shares this class name, so the similar-address list inside is what
        // identifies the chooser.
        if (strcmp(cls, "#32770") == 0 && GetDlgItem(window, IDC_SIMADDR_LIST)) {
            // The time is taken first, so that counting the lines does not add to the lookup.
            g_chooser.shownAt = BenchSeconds();
            g_chooser.lines = (int)SendDlgItemMessageA(window, IDC_SIMADDR_LIST, LB_GETCOUNT, 0, 0);
            ++g_chooser.shows;
            // Posted rather than sent, because the dialog is still in the middle of its
            // activation; the cancel is handled when its message loop next runs.
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        if (strcmp(cls, "#32770") == 0 && AddrEntryDialogFind(window)) return 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Finds the entry dialog among the thread's top-level windows, since raising the open request
// gives main no handle to it. Returning FALSE ends the enumeration at the first match; without a
// match the result is null.
HWND EntryDialog() {
    struct Find {
        static BOOL CALLBACK Each(HWND window, LPARAM out) {
            char cls[16] = "";
            GetClassNameA(window, cls, sizeof cls);
            if (strcmp(cls, "#32770") == 0 && AddrEntryDialogFind(window)) {
                *(HWND*)out = window;
                return FALSE;
            }
            return TRUE;
        }
    };
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), Find::Each, (LPARAM)&found);
    return found;
}

// The company index walked from the text's letter tab while the companies start with the
// text, each company read: what any lookup of the text has to read.
double PlainWalk(SectionInstance* section, const char* text, int* read) {
    // Gives the seconds taken and leaves in read the number of entries that matched. The walk
    // opens and closes one record at a time, so that it measures reading and not holding the
    // records.
    double start = BenchSeconds();
    *read = 0;
    const size_t n = strlen(text);
    BackTable table = section->sectionTable;
    AddrTabNode* tab = AddrFindTab(AddrGetViewState(section), text, FALSE);
    // The seek uses the first letter of the tab that the text belongs to, or of the text itself
    // when there is no such tab. The length of 2 takes in the terminating zero.
    char key[2] = {tab && tab->text[0] ? tab->text[0] : text[0], 0};
    long position = 0;
    BackRecord r = BackRecSeek(table, ADDR_F_COMPANY_INDEX, key, 2, &position);
    while (r > 0) {
        // At most as many bytes as the text has are compared: for "a", only the "A" of "Acme
        // Tools" counts, and case is ignored. The comparison comes before the record is closed;
        // after that only the presence of a company is tested.
        const char* company = BackFieldGetText(r, ADDR_F_COMPANY, 0);
        bool within = company && CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, company, (int)strnlen(company, n),
                                                text, (int)n) == CSTR_EQUAL;
        BackRecClose(r, 0);
        // A company that does not match ends the walk only once a match has been seen. Entries
        // sorted before the first match, and entries without a company, are stepped over.
        if (company && !within && *read > 0) break;
        if (within) ++*read;
        r = BackRecOpenAt(table, ADDR_F_COMPANY_INDEX, ++position);
    }
    return BenchSeconds() - start;
}

}  // namespace

// Opens a new contact's dialog over the filled book, then in each round times one lookup up to its
// chooser and one plain walk. A last lookup of unchanged text checks that the chooser stays away.
int main() {
    std::string path = BenchTempBookPath("contact_lookup");
    double made = BenchMilliseconds();
    HWND window = BenchStartOnNewBook("contact_lookup", path.c_str(), FillContacts, 800, 600);
    if (!window) return 1;
    printf("contact_lookup: a book of %d contacts made and opened in %.0f ms\n", kContacts, BenchMilliseconds() - made);
    AppData* app = AppGetData(window);
    SectionInstance* section = BenchFirstSectionOfType(app, ADDR_TABLE_TYPE);
    // Set after the program has started, because the latest hook is called first, and before the
    // dialog opens, so that its activation is already answered here.
    HHOOK hook = SetWindowsHookExA(WH_CBT, AnswerChooser, nullptr, GetCurrentThreadId());
    SectionOpenEntryRequest request = {};
    request.section = section;
    PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    BenchPumpFor(200);
    HWND dialog = EntryDialog();
    AddrEntryDialog* entry = dialog ? AddrEntryDialogFind(dialog) : nullptr;
    HWND page = entry ? AddrEntryPageWindow(entry, 0) : nullptr;
    if (!section || !page || !GetDlgItem(page, IDC_ADDR_COMPANY)) {
        printf("contact_lookup: no entry dialog with a business page opened\n");
        if (hook) UnhookWindowsHookEx(hook);
        BenchCloseBook(window);
        AppShutdown(GetModuleHandleA(nullptr), window);
        BenchDeleteBook(path);
        return 1;
    }

    std::vector<double> lookups, walks;
    int failed = 0, read = 0;
    for (int round = 0; round < kRounds; ++round) {
        // An empty company is kept as the last text, so that "a" is looked up afresh.
        SetDlgItemTextA(page, IDC_ADDR_COMPANY, "");
        // An error while looking up the empty text is cleared and otherwise ignored, as this call
        // only prepares the timed one.
        try {
            AddrSimilarAddressLookup(dialog, entry);
        } catch (CTesException*) {
            UtilClearError();
        }
        SetDlgItemTextA(page, IDC_ADDR_COMPANY, "a");
        // Reset for each round, so that a lookup without a chooser adds no time instead of reusing
        // the previous moment.
        g_chooser.shownAt = 0;
        // The clock stops inside the hook, not when the call returns, so cancelling and closing
        // the chooser is left out. A start at 12.000 s and a chooser at 12.030 s count as 30 ms.
        double start = BenchSeconds();
        try {
            if (!AddrSimilarAddressLookup(dialog, entry)) ++failed;
        } catch (CTesException*) {
            UtilClearError();
            ++failed;
        }
        if (g_chooser.shownAt > 0) lookups.push_back(g_chooser.shownAt - start);
        walks.push_back(PlainWalk(section, "a", &read));
    }
    // The number of shows is kept before the extra lookup resets it; it should equal the number of
    // rounds. The field already held "a" at the last lookup, so a chooser now means the same text
    // was looked up twice.
    const int shows = g_chooser.shows;
    SetDlgItemTextA(page, IDC_ADDR_COMPANY, "a");
    g_chooser.shows = 0;
    AddrSimilarAddressLookup(dialog, entry);
    const bool again = g_chooser.shows != 0;
    if (hook) UnhookWindowsHookEx(hook);

    double l = BenchMedian(lookups) * 1000.0, w = BenchMedian(walks) * 1000.0;
    printf("contact_lookup: plain walk of the company index over the %d companies starting with \"a\": %.1f ms\n", read, w);
    printf("contact_lookup: the lookup of \"a\" to its chooser of %d lines: %.1f ms (median of %zu), %.2f x the walk%s%s\n",
           g_chooser.lines, l, lookups.size(), w > 0 ? l / w : 0.0,
           failed || shows != kRounds ? " [the chooser did not show every time]" : "",
           again ? " [the same text was looked up again]" : "");
    fflush(stdout);
    // The entry dialog belongs to a section of the open book, so it goes before the book is
    // closed, with a moment of pumping for the messages this leaves behind.
    DestroyWindow(dialog);
    BenchPumpFor(100);
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    return 0;
}
