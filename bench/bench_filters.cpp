// A filter applied in the program's own main window over a book of 20,000 contacts: from the
// Filter menu's command to the painted spread that shows only the matching cards (one city
// of ten), then clearing it again. The target is printed beside the figures.
#include <windows.h>
#include <stdio.h>

#include <string>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "bookfile/filters.h"
#include "framework/section_instance.h"
#include "schema.h"
#include "sections/address/address.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// Fills a new temporary book with contacts, stores one filter record in it, then times applying
// and clearing that filter in the main window. FillContacts is the callback that
// BenchStartOnNewBook takes, while WriteFilter runs from main once the window exists, because it
// searches the live section list. The book is turned to the Address section and painted before the
// first clock starts, so the turn is not counted. The filter record stays open from WriteFilter
// until after the clear, when main closes it.
const int kContacts = 20000;
// Cities are dealt out by i % 10, so Oslo goes to contacts 0, 10, 20 and so on: 20,000 / 10 =
// 2,000 contacts for the filter to match.
const char* const kCities[] = {"Oslo", "Bergen", "Tromso", "Bodo", "Molde", "Narvik", "Alta", "Hamar", "Skien", "Moss"};

int FillContacts(AppData* app) {
    SectionInstance* section = BenchFirstSectionOfType(app, ADDR_TABLE_TYPE);
    if (!section) return 0;
    char alphabet[64] = "";
    // Read before the write bracket opens, so a failure here can return with no bracket to end.
    if (!ConvGetLetterAlphabet(app->BookFile, alphabet)) return 0;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    char text[64];
    bool ok = true;
    for (int i = 0; i < kContacts && ok; ++i) {
        BackRecord r = BackRecCreateEntry(section->sectionTable);
        if (r <= 0) {
            ok = false;
            break;
        }
        UtilFormat(text, sizeof text, "Name%05d", i);
        short selector = 0;
        // The index fields are computed from the record itself, so that step must follow the names
        // and precede BackRecWrite.
        ok = BackFieldSet(r, ADDR_F_LAST_NAME, text, -1) && BackFieldSet(r, ADDR_F_FIRST_NAME, "Kari", -1) &&
             BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
             BackFieldSetText(r, ADDR_F_CITY, 0, kCities[i % 10], -1) &&
             BackFieldSetText(r, ADDR_F_ADDRESS, 0, "1 Main Street", -1) &&
             ConvComputeAddressIndexFields(alphabet, r, 0) && BackRecWrite(r, 1);
        BackRecClose(r, 0);
    }
    BackFileEndWrite(app->BookFile, ok ? 1 : 0);
    if (ok) BackFileFlush(app->BookFile);
    return ok ? 1 : 0;
}

// Appends two zero bytes, one ending the item and one ending the list: "Oslo" becomes 6 bytes.
std::string List(const std::string& item) { return item + '\0' + '\0'; }

BackRecord WriteFilter(AppData* app, SectionInstance* addresses) {
    SectionInstance* head = nullptr;
    // The filter is stored under the section whose leaf data points at the Address section, so
    // that owner's storedId is needed.
    for (SectionInstance* s = app->SectionInstances; s && !head; s = s->next)
        if (s->leafWord && s->ownerData && ((SectionLeafData*)s->ownerData)->section == addresses) head = s;
    if (!head) return 0;
    char test[64] = "";
    LoadStringA(UtilGetResourceModule(), 26046, test, sizeof test);
    BackRecord record = BackRecCreate(app->FilterTable);
    if (record <= 0) return 0;
    std::string fields = List(std::to_string(ADDR_F_CITY)), tests = List(test), values = List("Oslo"), ops = List("");
    int16_t lines = 1;
    BOOL show = TRUE;
    // The lists go in with explicit sizes because a length of -1 suits only plain strings, and
    // these hold embedded zeros.
    bool ok = BackFieldSet(record, FILTER_FIELD_NAME, "Oslo", -1) &&
              BackFieldSet(record, FILTER_FIELD_SECTION, head->storedId, 8) &&
              BackFieldSet(record, FILTER_FIELD_FIELD, fields.data(), (int)fields.size()) &&
              BackFieldSet(record, FILTER_FIELD_TEST, tests.data(), (int)tests.size()) &&
              BackFieldSet(record, FILTER_FIELD_VALUE, values.data(), (int)values.size()) &&
              BackFieldSet(record, FILTER_FIELD_OP, ops.data(), (int)ops.size()) &&
              BackFieldSet(record, FILTER_FIELD_NUM_LINES, &lines, 1) &&
              BackFieldSet(record, FILTER_FIELD_SHOW, &show, 1) && BackRecWrite(record, 1);
    // On success the record is returned open and the caller must close it.
    if (!ok) BackRecClose(record, 0);
    return ok ? record : 0;
}

void Paint(HWND window) {
    // RDW_UPDATENOW paints before the call returns, and GdiFlush empties the GDI batch, so the
    // drawing falls inside the timed span.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("filters");
    HWND window = BenchStartOnNewBook("filters", path.c_str(), FillContacts, 800, 600);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* section = BenchFirstSectionOfType(app, ADDR_TABLE_TYPE);
    BackRecord filter = section ? WriteFilter(app, section) : 0;
    // A missing section leaves filter at 0, so BookTurnTo is not reached with a null section.
    if (!filter || !BookTurnTo(window, 8, section, 0, 1)) {
        printf("filters: the book's Address section or its filter could not be had\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    Paint(window);
    double start = BenchMilliseconds();
    int applied = FilterApplyRecord(window, filter);
    Paint(window);
    double applyTime = BenchMilliseconds() - start;
    long shown = BackIndexGetCount(section->sectionTable, ADDR_F_LAST_NAME_INDEX);
    printf("filters: a filter on %d contacts to its painted spread: %.1f ms (target <= 150 ms)%s; %ld match\n",
           kContacts, applyTime, applied ? "" : " [not applied]", shown);
    start = BenchMilliseconds();
    PumpRaiseEventEvent(window, WM_COMMAND, FILTER_CMD_CLEAR, 0, nullptr, nullptr);
    BenchPumpFor(0);
    Paint(window);
    printf("filters: clearing it to the painted spread: %.1f ms\n", BenchMilliseconds() - start);
    BackRecClose(filter, 0);
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    return 0;
}
