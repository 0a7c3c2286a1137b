// The in-place field editor in the program's own main window: opening it over a text field
// and closing it again, on the fields of a page of 200 entries, 100 times. The first open
// makes the shared control; the figure is the middle open after it, against 10 ms.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "render/element_template.h"
#include "render/elements.h"
#include "render/field_edit.h"
#include "render/settings.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kEntries = 200;
const int kRounds = 100;
// The target decides only between "met" and "NOT MET" in the printed line; the exit code depends
// on whether the opens succeeded.
const double kTargetMs = 10.0;
// The same id defines the table's field, stores each name and tells the template which field to
// show, so the three have to agree.
const int kNameField = 3;

// The book starts without entries and reports success, because the page's own table is added after
// it is opened.
int MakeNothing(AppData*) { return 1; }

// A table of named rows in the open book, and the page's entry blocks over its rows.
bool BuildPage(HWND window, AppData* app, const ElementTemplate* rows, std::vector<PumpObject*>* fields,
               std::vector<BackRecord>* records) {
    // Any step that fails gives false, and main then measures nothing. On success the two vectors
    // run in parallel: the field at a position shows the record at the same position.
    if (!BackTableCreate(app->BookFile, "BenchEditRows", 768)) return false;
    BackTable table = BackTableOpen(app->BookFile, "BenchEditRows");
    static const BackFieldRow kFields[] = { { kNameField, "Name", BACK_KIND_TEXT, 100 } };
    if (table <= 0 || BackDefineFields(table, kFields, 1) != 1) return false;
    RECT client;
    GetClientRect(window, &client);
    // Ten columns put the 200 entries in 20 rows of 18 pixels, 360 in all. In a client area 800
    // wide, entry 37 falls in column 7 and row 3, from 560 to 640 across and from 54 to 72 down.
    const int columns = 10, width = (client.right - client.left) / columns, height = 18;
    for (int i = 0; i < kEntries; ++i) {
        BackRecord r = BackRecCreate(table);
        std::string name = "Entry number " + std::to_string(i);
        if (r <= 0 || !BackFieldSet(r, kNameField, name.c_str(), -1)) return false;
        // The record is kept open, because its block refers to it by this handle; main closes it
        // after the block is gone.
        records->push_back(r);
        struct PumpObjectAttributes a = {};
        a.type = ELEM_TYPE_BLOCK;
        a.rect = { (i % columns) * width, (i / columns) * height, (i % columns + 1) * width,
                   (i / columns + 1) * height };
        a.entry = (uintptr_t)r;
        a.flags = PUMP_ATTR_FOCUSABLE | PUMP_ATTR_SELECTABLE | ELEM_ATTR_BORROWED_ROW;
        // The block carries the address of the template rows, not their content, so the array must
        // outlive the page. It stands in main for that reason.
        a.kindWord = (uintptr_t)rows;
        PumpObject* block = PumpAppendChildObject(window, nullptr, &a, nullptr, nullptr);
        // The children are built from the template, which has a single field, so the first child
        // is the name field that the editor opens over.
        if (!block || !RenderBuildChildren(window, block) || !block->firstChild) return false;
        fields->push_back(block->firstChild);
    }
    return true;
}

} // namespace

// Builds the page, then opens and closes the editor over one field after another, timing the two
// steps apart. The exit code becomes 0 only if all opens after the first succeeded.
int main() {
    std::string path = BenchTempBookPath("field_edit");
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNORMAL, &window) != 1) {
        printf("field editor: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);
    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    int failed = 1;
    // The rows are passed on without a count; the second one, with a field id of -1, marks the
    // end.
    ElementTemplate rows[2] = {};
    rows[0].fieldId = kNameField;
    rows[0].subKind = 6;
    // With the percent flags below, 100 means the full width and height of the block, so the field
    // covers its entry entirely.
    rows[0].width = 100;
    rows[0].height = 100;
    rows[0].sizeFlags = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_PERCENT;
    rows[0].font = 48;
    rows[0].textFormat = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
    rows[1].fieldId = -1;
    std::vector<PumpObject*> fields;
    std::vector<BackRecord> records;
    if (!BenchMakeBook(window, app, &name, MakeNothing) || BenchOpenBook(window, &name) == PUMP_FAIL ||
        !BuildPage(window, app, rows, &fields, &records)) {
        printf("field editor: the page of %d entries could not be made\n", kEntries);
    } else {
        std::vector<double> opens, closes;
        double first = -1;
        try {
            // Round 0 is the extra open that makes the shared control, so the loop runs 101 times
            // to leave 100 opens for the median.
            for (int round = 0; round <= kRounds; ++round) {
                // Steps of 37 through 200 fields visit 0, 37, 74, 111, 148, 185, 22 and so on. As
                // 37 and 200 share no factor, no field comes up twice in these 101 rounds, and
                // each open has to move the editor elsewhere.
                PumpObject* field = fields[(size_t)(round * 37) % fields.size()];
                double start = BenchMilliseconds();
                int opened = FieldEditOpen(window, field, nullptr);
                double took = BenchMilliseconds() - start;
                // Leaving the loop here makes the list of opens too short, which the count after
                // the loop takes as failure.
                if (!opened) break;
                if (round == 0) first = took;
                else opens.push_back(took);
                // Closing is timed separately, and the close after the very first open is counted
                // too. It also leaves the editor free for the next field.
                start = BenchMilliseconds();
                FieldEditClose(window, field, 0);
                closes.push_back(BenchMilliseconds() - start);
            }
        } catch (CTesException*) {
            UtilClearError();
            // Opens that went well before the exception are dropped, so the count check below
            // fails even if the last close was what threw.
            opens.clear();
        }
        if ((int)opens.size() == kRounds) {
            double middle = BenchMedian(opens);
            printf("field editor open on a page of %d entries: first %.2f ms, then %.2f ms per open over %d opens "
                   "(target under %.0f ms) %s; close %.2f ms\n",
                   kEntries, first, middle, kRounds, kTargetMs, middle < kTargetMs ? "met" : "NOT MET",
                   BenchMedian(closes));
            failed = 0;
        } else {
            printf("field editor: only %d of %d opens succeeded\n", (int)opens.size(), kRounds);
        }
        // The list holds the fields, but the page's objects are their parent blocks, so those are
        // removed. They go before the records, whose handles they carry.
        for (PumpObject* f : fields) PumpRemoveObject(window, f->parent);
        for (BackRecord r : records) BackRecClose(r, 0);
        BenchCloseBook(window);
    }
    AppFreeVirtualFile(&name);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failed;
}
