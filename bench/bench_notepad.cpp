// The Notepad's manual page order at work: a Notepad of 5,000 pages in the program's own
// window. Figure: page 5,000 moved to place 1 (every other page renumbered inside one table
// update), beside rewriting those 4,999 records in one bracket as the reference.
// Figure: the contents pages of those 5,000 pages counted as the book asks the contents section.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "framework/section_instance.h"
#include "sections/notepad/note_private.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kPages = 5000;
const int kRounds = 5;

int FillBook(AppData* app) {
    SectionInstance* pages = BenchFirstSectionOfType(app, NOTE_PAGES_TYPE);
    if (!pages) return 0;
    return BenchWriteRecords(app, pages->sectionTable, kPages, false, [](BackRecord r, int i) {
        char title[32];
        UtilFormat(title, sizeof title, "Page %d", i + 1);
        const int32_t place = i + 1;
        const WORD style = 0;
        return BackFieldSetText(r, NOTE_F_TITLE, 0, title, -1) && BackFieldSet(r, NOTE_F_SEQUENCE, &place, 1) &&
               BackFieldSet(r, NOTE_F_STYLE, &style, 1) && BackRecWrite(r, 1);
    });
}

// Moves the page at one place to another and stores it, as the section's save does.
bool Move(HWND window, SectionInstance* pages, long from, long to) {
    BackTable table = pages->sectionTable;
    BackRecord page = BackRecOpenAt(table, NOTE_F_SEQUENCE, from);
    if (page <= 0) return false;
    bool ok = BackTableBeginWrite(table) != FALSE;
    try {
        ok = ok && BackRecLock(page) == 1 && NoteMovePage(window, pages, page, from, to) && BackRecWrite(page, 1);
    } catch (CTesException*) {
        UtilClearError();
        ok = false;
    }
    BackRecUnlock(page);
    ok = BackTableEndWrite(table, ok ? 1 : 0) && ok;
    BackRecClose(page, 0);
    return ok;
}

// The reference: the records of places 1 to 4,999 opened, locked, given their place again and
// stored in one bracket.
bool Rewrite(SectionInstance* pages) {
    BackTable table = pages->sectionTable;
    if (!BackTableBeginWrite(table)) return false;
    std::vector<BackRecord> held;
    bool ok = true;
    for (long place = 1; ok && place < kPages; ++place) {
        BackRecord r = BackRecOpenAt(table, NOTE_F_SEQUENCE, place == 1 ? 1 : BACK_POS_NEXT);
        if (r <= 0) {
            ok = false;
            break;
        }
        held.push_back(r);
        ok = BackRecLock(r) == 1;
    }
    for (size_t i = 0; ok && i < held.size(); ++i) {
        const int32_t place = (int32_t)(i + 1);
        ok = BackFieldSet(held[i], NOTE_F_SEQUENCE, &place, 1) && BackRecWrite(held[i], 1);
    }
    for (BackRecord r : held) {
        BackRecUnlock(r);
        BackRecClose(r, 0);
    }
    return BackTableEndWrite(table, ok ? 1 : 0) && ok;
}

// The contents pagination of the whole Notepad as the book asks for it: the contents section's
// page count (5436) after its blocks were dropped, over the book page's body, in the section's
// own contents layout.
double Paginate(HWND window, SectionInstance* pages, int* count) {
    SectionInstance* contents = NoteContentsOf(pages);
    if (!contents) {
        *count = -1;
        return 0;
    }
    PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)contents, nullptr, nullptr);
    const double start = BenchMilliseconds();
    const int answer = PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)contents, nullptr, nullptr);
    const double took = BenchMilliseconds() - start;
    *count = answer == PUMP_FAIL ? -1 : contents->pageCount;
    return took;
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("notepad");
    HWND window = BenchStartOnNewBook("notepad pages", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* pages = BenchFirstSectionOfType(app, NOTE_PAGES_TYPE);
    if (!pages || !NoteGetState(pages)) {
        printf("notepad pages: the book has no Notepad\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    int failures = 0;
    std::vector<double> moves, rewrites;
    for (int round = 0; round < kRounds; ++round) {
        double start = BenchMilliseconds();
        if (!Move(window, pages, kPages, 1)) ++failures;
        moves.push_back(BenchMilliseconds() - start);
        // Back where it was, untimed, so that every round moves the same page.
        if (!Move(window, pages, 1, kPages)) ++failures;
        start = BenchMilliseconds();
        if (!Rewrite(pages)) ++failures;
        rewrites.push_back(BenchMilliseconds() - start);
    }
    std::vector<double> paginations;
    int contentsPages = 0;
    for (int round = 0; round < kRounds; ++round) paginations.push_back(Paginate(window, pages, &contentsPages));
    printf("notepad contents of %d pages paginated into %d contents pages: %.1f ms (median of %d; target <= 200 ms)\n",
           kPages, contentsPages, BenchMedian(paginations), kRounds);
    if (contentsPages <= 0) ++failures;
    const double move = BenchMedian(moves), rewrite = BenchMedian(rewrites);
    printf("notepad page %d moved to place 1 of %d: %.1f ms; rewriting those %d records in one bracket %.1f ms "
           "(%.2fx; median of %d; target <= 3x)\n",
           kPages, kPages, move, kPages - 1, rewrite, rewrite > 0 ? move / rewrite : 0.0, kRounds);
    if (failures) printf("notepad pages: %d moves or rewrites failed\n", failures);
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
