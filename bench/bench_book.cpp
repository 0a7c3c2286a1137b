// The book window at work: opening a book of 20,000 entries and painting its first
// spread, a relayout after a resize and an unanimated turn between pages that each hold
// 200 templated entry blocks reading real entries, in the program's own main window.
// Each figure is the median of a few rounds, painting included; the targets are printed
// beside them, and where the first spread's time went.
#include <windows.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_turn_trace.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "render/elements.h"
#include "render/settings.h"
#include "startup.h"
#include "tsutil.h"
#include "util_dib.h"

namespace {

const int kEntries = 20000;
const int kBlocks = 200;
const int kColumns = 4; // a page holds 50 lines of four blocks
const int kRounds = 7;
// The section's pages: its divider's back faces page 0; pages 1|2 and 3|4 are full spreads.
const int kPages = 6;
const int kFirstSpread = 1, kSecondSpread = 3;

// The entry day of the n-th entry of a table: one entry a day from the first of 2000.
TesDateTime Day(int n) {
    TesDateTime d{};
    UtilSetDateTime(&d, 2000, 1, 1, 12, 0, 0, 0);
    UtilAddDays(&d, n);
    return d;
}

// The fields every section table gets for the bench: what an entry block shows.
const char kTitleField[] = "Bench Title";
const char kPlaceField[] = "Bench Place";
const char kDateField[] = "Bench Date";

// The table the entry blocks read, its fields, and the entries it holds.
struct Shown {
    BackTable table = 0;
    int title = 0;
    int place = 0;
    int date = 0;
    int days = 0;
    SectionInstance* instance = nullptr; // the section on show whose pages hold the blocks
} g_shown;

// The template of an entry block: its date, title and place side by side, each the
// block's full height.
std::vector<ElementTemplate> g_rows;
// Pages built with blocks so far.
int g_builds = 0;

ElementTemplate Element(UINT id, int format, int fieldId, int widthPercent) {
    ElementTemplate row{};
    row.fieldId = fieldId;
    row.kind = 0;
    row.subKind = format;
    row.width = widthPercent;
    row.height = 100;
    row.sizeFlags = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_PERCENT;
    row.attributes.id = id;
    row.font = 48;
    row.textFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    // Dark blue ink, so that what is painted shows on any page colour but black.
    row.colourFlags = 1;
    row.textColour = RGB(0, 0, 160);
    return row;
}

void MakeTemplate() {
    ElementTemplate date = Element(1, BACK_KIND_DATE, g_shown.date, 30);
    date.lines = UTIL_DATE_SHORT;
    ElementTemplate title = Element(2, BACK_KIND_TEXT, g_shown.title, 45);
    ElementTemplate place = Element(3, BACK_KIND_TEXT, g_shown.place, 25);
    ElementTemplate end{};
    end.fieldId = -1;
    g_rows = {date, title, place, end};
}

int FillBook(AppData* app) {
    std::vector<BackTable> tables = BenchTablesToFill(app);
    if (tables.empty()) return 0;
    struct Fields {
        int title, place, date;
    };
    std::vector<Fields> fields;
    for (BackTable table : tables) {
        Fields f = {BackAddField(table, kTitleField, BACK_KIND_TEXT, 60),
                    BackAddField(table, kPlaceField, BACK_KIND_TEXT, 40),
                    BackAddField(table, kDateField, BACK_KIND_DATE, 1)};
        if (f.title <= 0 || f.place <= 0 || f.date <= 0 || !BackIndexDefine(table, f.date, nullptr)) return 0;
        fields.push_back(f);
    }
    static const char* const kPlaces[] = {"Office", "Home", "Station", "Town hall", "Library"};
    char alphabet[64] = "";
    if (!ConvGetLetterAlphabet(app->BookFile, alphabet)) return 0;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    char text[64];
    for (int i = 0; i < kEntries; ++i) {
        size_t t = (size_t)i % tables.size();
        int n = i / (int)tables.size();
        BackRecord r = BackRecCreate(tables[t]);
        if (r <= 0) {
            BackFileEndWrite(app->BookFile, 0);
            return 0;
        }
        TesDateTime when = Day(n);
        UtilFormat(text, sizeof text, "Entry %d of the book, in section %d", i + 1, (int)t + 1);
        bool ok = BackFieldSet(r, fields[t].title, text, -1) &&
                  BackFieldSet(r, fields[t].place, kPlaces[i % 5], -1) && BackFieldSet(r, fields[t].date, &when, 1) &&
                  BenchFileEntry(tables[t], r, alphabet, i) && BackRecWrite(r, 1);
        BackRecClose(r, 0);
        if (!ok) {
            BackFileEndWrite(app->BookFile, 0);
            return 0;
        }
    }
    BackFileEndWrite(app->BookFile, 1);
    BackFileFlush(app->BookFile);
    return (int)tables.size();
}

// After an open: the first section table with the bench's fields is what the blocks read.
bool FindShownTable(AppData* app) {
    g_shown = Shown{};
    for (SectionInstance* s = app->SectionInstances; s && !g_shown.table; s = s->next) {
        if (s->sectionTable <= 0) continue;
        int title = BackFieldFind(s->sectionTable, kTitleField);
        int place = BackFieldFind(s->sectionTable, kPlaceField);
        int date = BackFieldFind(s->sectionTable, kDateField);
        if (title <= 0 || place <= 0 || date <= 0) continue;
        g_shown.table = s->sectionTable;
        g_shown.title = title;
        g_shown.place = place;
        g_shown.date = date;
        g_shown.days = (int)BackIndexGetCount(s->sectionTable, date);
    }
    return g_shown.table > 0 && g_shown.days >= 2 * kBlocks;
}

// A section page of templated entry blocks: the entries of 200 days, as a section reads
// them for a page, each in its block of a 4-column grid over the body. Each side and page
// shows a range of its own.
// The shown section has pages of its own: two spreads of them after its divider.
int CountPages(PumpMsg* msg, uintptr_t*) {
    if ((SectionInstance*)msg->lParam == g_shown.instance) g_shown.instance->pageCount = kPages;
    return PUMP_CONTINUE;
}

int BuildBlocks(PumpMsg* msg, uintptr_t*) {
    auto* request = (PageBuildRequest*)msg->lParam;
    // Only the shown section's own pages hold its entries; dividers build their faces.
    if (!request || !request->body || !g_shown.table || request->section != g_shown.instance) return PUMP_CONTINUE;
    ++g_builds;
    const int side = msg->message == PUMP_MSG_BUILD_RIGHT_PAGE;
    const int first = ((2 * request->page + side) * kBlocks) % (g_shown.days - kBlocks + 1);
    TesDateTime low = Day(first), high = Day(first + kBlocks - 1);
    int count = 0;
    BackRecord* list = BackRecFindRange(g_shown.table, g_shown.date, &low, &high, &count);
    if (!list || list == (BackRecord*)-1) return PUMP_FAIL;
    RECT body = PumpObjectAttributes(request->body)->rect;
    const int lines = kBlocks / kColumns;
    const LONG width = std::max<LONG>(1, (body.right - body.left) / kColumns);
    const LONG height = std::max<LONG>(1, (body.bottom - body.top) / lines);
    int answer = PUMP_HANDLED;
    for (int i = 0; i < count && i < kBlocks; ++i) {
        struct PumpObjectAttributes tpl = {};
        tpl.type = ELEM_TYPE_BLOCK;
        tpl.id = 0x7000 + i;
        tpl.kindWord = (uintptr_t)g_rows.data();
        LONG left = body.left + (i % kColumns) * width, top = body.top + (i / kColumns) * height;
        tpl.rect = {left, top, left + width, top + height};
        // The block owns its entry from here: it lets go of it when it goes.
        tpl.entry = (uintptr_t)list[i];
        BackRecListRemove(list, list[i]);
        if (!PumpAppendChildObject(msg->window, request->body, &tpl, nullptr, nullptr)) {
            answer = PUMP_FAIL;
            break;
        }
    }
    BackRecListFree(list);
    // Built: the window's own fallback, which hides a page nobody built, must not run.
    return answer;
}


// The blocks on a page body and the elements built in them.
void CountBlocks(PumpObject* body, int* blocks, int* elements) {
    *blocks = *elements = 0;
    for (PumpObject* o = body ? body->firstChild : nullptr; o; o = o->next) {
        if (o->attributes->type != ELEM_TYPE_BLOCK) continue;
        ++*blocks;
        for (PumpObject* e = o->firstChild; e; e = e->next) ++*elements;
    }
}

// Pixels of a window rectangle that differ from its commonest colour: the ink painted on it.
long InkPixels(HWND window, RECT r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return 0;
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    SelectObject(dc, old);
    BITMAPINFO info = UtilTopDownDib32(w, h);
    std::vector<DWORD> pixels((size_t)w * (size_t)h);
    GetDIBits(dc, bitmap, 0, (UINT)h, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(window, screen);
    std::map<DWORD, size_t> counts;
    for (DWORD p : pixels) ++counts[p];
    DWORD common = 0;
    size_t best = 0;
    for (const auto& [colour, n] : counts)
        if (n > best) {
            best = n;
            common = colour;
        }
    return (long)std::count_if(pixels.begin(), pixels.end(), [common](DWORD p) { return p != common; });
}

} // namespace

int main() {
    std::string path = BenchTempBookPath("spread");
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("book: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);
    SetWindowPos(window, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);

    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    if (!BenchMakeBook(window, app, &name, FillBook)) {
        printf("book: the book of %d entries could not be made\n", kEntries);
        AppShutdown(GetModuleHandleA(nullptr), window);
        BenchDeleteBook(path);
        return 1;
    }

    std::vector<double> opens, openOnly;
    BookTraceTotals openTrace{};
    // As in the running program: an open lays the book out and turns to its start section.
    app->LayoutEnabled = TRUE;
    for (int round = 0; round < kRounds; ++round) {
        // An open that had to tell the user something did not show the book.
        const int told = g_benchDialogs;
        BookTraceStart();
        double start = BenchMilliseconds();
        int opened = BenchOpenBook(window, &name);
        double afterOpen = BenchMilliseconds();
        const bool turned = app->LeftSection || app->RightSection;
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        GdiFlush();
        double end = BenchMilliseconds();
        BookTraceTotals one{};
        BookTraceStop(&one);
        for (int part = 0; part < BOOK_TRACE_PARTS; ++part) {
            openTrace.milliseconds[part] += one.milliseconds[part];
            openTrace.calls[part] += one.calls[part];
        }
        openOnly.push_back(afterOpen - start);
        if (opened == PUMP_FAIL || !turned || g_benchDialogs != told) {
            printf("book: opening round %d failed\n", round);
            break;
        }
        opens.push_back(end - start);
        if (round + 1 < kRounds) BenchCloseBook(window);
    }
    printf("open a book of %d entries and paint its first spread: %.1f ms (median of %zu; target <= 150 ms)\n",
           kEntries, BenchMedian(opens), opens.size());
    if (!opens.empty()) {
        double all = 0;
        for (double t : opens) all += t;
        printf("  of which the open itself (store, sections, first layout): %.1f ms (median)\n", BenchMedian(openOnly));
        BenchPrintTurnTrace("open and first spread", openTrace, (int)opens.size(), all);
    }
    if (!opens.empty()) {
        RECT client;
        GetClientRect(window, &client);
        printf("  pixels painted over the desk's colour in the window: %ld\n", InkPixels(window, client));
    }

    // Pages of templated entry blocks from here on.
    SectionInstance* shown = nullptr;
    if (!opens.empty() && FindShownTable(app)) {
        MakeTemplate();
        for (SectionInstance* s = app->SectionInstances; s && !shown; s = s->next)
            if (s->sectionTable == g_shown.table) shown = s;
    }
    SectionInstance* leaf = shown && shown->prev && shown->prev->leafWord ? shown->prev : nullptr;
    if (!leaf) printf("book: no section with the bench's entries and a divider before it\n");
    g_shown.instance = shown;
    PumpAddEventEvent(window, PUMP_MSG_PAGE_COUNT, PUMP_FRONT, nullptr, CountPages, nullptr);
    std::vector<double> layouts, layoutOnly, turns, turnPaints;
    int relayoutBuilds = 0;
    // The section on show puts its own page builders in front: the blocks' go before them
    // once it is there, and a turn to its other spread builds with them.
    if (leaf && BookTurnTo(window, 0x7208, shown, kSecondSpread, 0) &&
        PumpAddEventEvent(window, PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, nullptr, BuildBlocks, nullptr) &&
        PumpAddEventEvent(window, PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, nullptr, BuildBlocks, nullptr) &&
        BookTurnTo(window, 0x7208, shown, kFirstSpread, 0)) {
        UpdateWindow(window);
        for (int round = 0; round < kRounds; ++round) {
            // The resize sends WM_SIZE, which lays the window out; then it paints.
            int builds = g_builds;
            double start = BenchMilliseconds();
            SetWindowPos(window, nullptr, 0, 0, 800 + (round % 2 ? 0 : 40), 600, SWP_NOZORDER | SWP_NOACTIVATE);
            double sized = BenchMilliseconds();
            UpdateWindow(window);
            GdiFlush();
            double laidOut = BenchMilliseconds();
            relayoutBuilds += g_builds - builds;
            // Between two spreads of the section's own pages, each page full of blocks.
            int turned = BookTurnTo(window, 0x7208, shown, round % 2 ? kFirstSpread : kSecondSpread, 0);
            double mid = BenchMilliseconds();
            UpdateWindow(window);
            GdiFlush();
            double end = BenchMilliseconds();
            if (!turned) {
                printf("book: turning round %d failed\n", round);
                break;
            }
            layouts.push_back(laidOut - start);
            layoutOnly.push_back(sized - start);
            turns.push_back(end - laidOut);
            turnPaints.push_back(end - mid);
        }
    }
    int blocks[2] = {}, elements[2] = {};
    CountBlocks(app->LeftPageBody, &blocks[0], &elements[0]);
    CountBlocks(app->RightPageBody, &blocks[1], &elements[1]);
    printf("  after the last turn: %d | %d entry blocks holding %d | %d elements", blocks[0], blocks[1], elements[0],
           elements[1]);
    if (app->RightPageBody) {
        printf(", %ld pixels painted on the right page",
               InkPixels(window, PumpObjectAttributes(app->RightPageBody)->rect));
    }
    printf("; %.1f page builds per relayout\n", layouts.empty() ? 0.0 : (double)relayoutBuilds / layouts.size());
    // The window's size handling lays it out and builds both pages again; the resized
    // window is then painted whole, furniture and all.
    printf("relayout after WM_SIZE, pages of %d templated entry blocks: %.1f ms (median of %zu; target < 50 ms); "
           "with the whole resized window painted: %.1f ms\n",
           kBlocks, BenchMedian(layoutOnly), layoutOnly.size(), BenchMedian(layouts));
    printf("unanimated turn between pages of %d templated entry blocks, painted: %.1f ms (painting %.1f ms; median "
           "of %zu; target < 50 ms)\n",
           kBlocks, BenchMedian(turns), BenchMedian(turnPaints), turns.size());

    BenchCloseBook(window);
    AppFreeVirtualFile(&name);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return opens.empty() || turns.empty() ? 1 : 0;
}
