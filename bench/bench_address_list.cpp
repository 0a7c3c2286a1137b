// The Address section's column list in the program's own main window, over a book of 15,000
// contacts shown on one list page: the page's build (a row per contact) and the columns' fit,
// printed beside reading the same cells from the records without the control; a sort by Company
// from its header, against sorting the same keys read once (target: at most 3 times); and the
// page going, which takes all the rows with it.
#include <windows.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "schema.h"
#include "sections/address/address.h"
#include "sections/address/address_columns.h"
#include "sections/address/address_handlers.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kContacts = 15000;

int FillContacts(AppData* app) {
    SectionInstance* section = BenchFirstSectionOfType(app, ADDR_TABLE_TYPE);
    if (!section) return 0;
    BackTable table = section->sectionTable;
    char alphabet[64] = "";
    if (!ConvGetLetterAlphabet(app->BookFile, alphabet)) return 0;
    static const char* const kLast[] = {"Miller", "Moore", "Martin", "Smith", "Brown", "Jones", "Taylor", "Adams",
                                        "Baker", "Clark", "Evans", "Hughes", "Lewis", "Morgan", "Nelson", "Parker"};
    static const char* const kCompanies[] = {"Acme", "Globex", "Initech", "Umbrella", "Hooli", "Vandelay", "Stark"};
    return BenchWriteRecords(app, table, kContacts, true, [&](BackRecord r, int i) {
        char text[128];
        UtilFormat(text, sizeof text, "%s%d", kLast[i % 16], i / 16);
        short selector = 0;
        bool ok = BackFieldSet(r, ADDR_F_LAST_NAME, text, -1) && BackFieldSet(r, ADDR_F_FIRST_NAME, "Anna", -1) &&
                  BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1);
        UtilFormat(text, sizeof text, "%s %d", kCompanies[(i * 3) % 7], (i * 37) % 1000);
        ok = ok && BackFieldSetText(r, ADDR_F_COMPANY, 0, text, -1);
        UtilFormat(text, sizeof text, "+1 555 %04d", i % 10000);
        ok = ok && BackFieldSetText(r, ADDR_F_PHONE, 0, text, -1) && ConvComputeAddressIndexFields(alphabet, r, 0) &&
             BackRecWrite(r, 1);
        return ok;
    });
}

int DisplayOf(AddrListView* list, int field) {
    for (size_t i = 0; i < list->display.size(); ++i)
        if (list->catalogue[list->display[i].column].field == field) return (int)i;
    return -1;
}

}  // namespace

int main() {
    const std::string path = BenchTempBookPath("address_list");
    HWND window = BenchStartOnNewBook("address list", path.c_str(), FillContacts, 1000, 700);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* section = BenchFirstSectionOfType(app, ADDR_TABLE_TYPE);
    AddrViewState* view = AddrGetViewState(section);
    if (!view) {
        printf("address list: the book has no Address section\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        BenchDeleteBook(path);
        return 1;
    }
    // Letters run on, so that every contact falls on the one list page.
    view->options.tabPageMode = 0;
    BookTurnTo(window, 8, section, 0, 1);
    BenchPumpFor(100);

    // The list view (its default view keeps every contact on one page).
    double start = BenchMilliseconds();
    SendMessageA(window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + 5, 0);
    UpdateWindow(window);
    GdiFlush();
    const double built = BenchMilliseconds() - start;
    AddrListView* list = view->listView;
    const int rows = list && list->report ? list->report->DataRowCount() : 0;
    printf("address list: the list page built and fitted with %d rows in %.0f ms (%.1f us a row)\n", rows, built,
           rows ? built * 1000.0 / rows : 0.0);
    if (!list || rows == 0) {
        printf("address list: no list was shown\n");
        BenchCloseBook(window);
        AppShutdown(GetModuleHandleA(nullptr), window);
        BenchDeleteBook(path);
        return 1;
    }

    // The same cells read from the records, without the control.
    start = BenchMilliseconds();
    size_t characters = 0;
    for (long at = 1;; ++at) {
        BackRecord r = BackRecOpenAt(section->sectionTable, view->sortIndex, at);
        if (r <= 0) break;
        for (const AddrListViewColumn& c : list->display)
            characters += AddrListViewCellText(list->catalogue[c.column], r).size();
        BackRecClose(r, 0);
    }
    printf("address list: the same cells read from the records: %.0f ms (%zu characters)\n",
           BenchMilliseconds() - start, characters);

    // A sort by Company from its header, against the keys read once and sorted.
    const int company = DisplayOf(list, ADDR_F_COMPANY);
    if (company >= 0) {
        start = BenchMilliseconds();
        AddrListViewHeaderClicked(list, company + 1);
        const double sorted = BenchMilliseconds() - start;
        start = BenchMilliseconds();
        std::vector<std::string> keys;
        for (int r = 0; r < rows; ++r) {
            const AddrListRow* data = AddrListViewRowData(list, r);
            const char* text = data ? BackFieldGetText(data->record, ADDR_F_COMPANY, 0) : nullptr;
            keys.push_back(text ? text : "");
        }
        std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
            return lstrcmpA(a.c_str(), b.c_str()) < 0;
        });
        const double floor = BenchMilliseconds() - start;
        printf("address list: sort by Company from its header: %.0f ms; the keys read once and sorted: %.0f ms "
               "(%.1fx, target <= 3x)\n",
               sorted, floor, floor > 0 ? sorted / floor : 0.0);
    } else {
        printf("address list: the view shows no Company column\n");
    }

    // The page going takes its rows.
    start = BenchMilliseconds();
    AddrListViewRelease(list);
    printf("address list: the list's %d rows closed in %.0f ms\n", rows, BenchMilliseconds() - start);

    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    return 0;
}
