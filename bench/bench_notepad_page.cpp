// A notepad page of 100 KB of rich text in the program's own window: the book turned to it
// from its front cover, the page's objects built down to its rich-text editor and the window
// painted. Figure against 100 ms, median of 5; beside it when the editor holds the whole
// text (a long text is painted from its beginning and read whole from the queue after the
// paint), the same page of one line, the system's control alone reading the text, and
// reading the same words as plain text: when the last two are alike, the time goes to the
// control taking in characters, not to the rich-text form the page stores.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_rich_text.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "mrv_richedit.h"
#include "sections/notepad/note_page_view.h"
#include "sections/notepad/note_private.h"
#include "sections/notepad/richtext/richtext.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kRounds = 5;
const size_t kTextSize = 100 * 1024;
const double kTargetMs = 100.0;

int FillBook(AppData* app) {
    SectionInstance* pages = BenchFirstSectionOfType(app, NOTE_PAGES_TYPE);
    if (!pages) return 0;
    static const std::string text = RichTextOf(kTextSize);
    return BenchWriteRecords(app, pages->sectionTable, 1, false, [](BackRecord r, int) {
        const int32_t place = 1;
        const WORD style = 0, type = 0;
        const DWORD colour = NOTE_DEFAULT_PAGE_COLOUR;
        return BackFieldSetText(r, NOTE_F_TITLE, 0, "A long page", -1) && BackFieldSet(r, NOTE_F_SEQUENCE, &place, 1) &&
               BackFieldSet(r, NOTE_F_STYLE, &style, 1) && BackFieldSet(r, NOTE_F_TYPE, &type, 1) &&
               BackFieldSet(r, NOTE_F_COLOUR, &colour, 1) &&
               BackFieldSet(r, NOTE_F_NOTE, text.data(), (int)text.size()) && BackRecWrite(r, 1);
    });
}

// The characters the shown page's editor holds: 0 when the page or its editor is missing.
int ShownCharacters(HWND window, SectionInstance* pages) {
    BackRecord page = BackRecOpenAt(pages->sectionTable, NOTE_F_SEQUENCE, 1);
    if (page <= 0) return 0;
    PumpObject* rich = NoteFindPageText(window, page);
    BackRecClose(page, 0);
    auto* control = rich ? (BookRichFieldControl*)rich->attributes->kindData[2] : nullptr;
    if (!control || !control->editor) return 0;
    return GetWindowTextLengthA(control->editor->GetSafeHwnd());
}

// The words of RichTextOf without their formatting, as lines of plain text.
std::string PlainTextOf(size_t size) {
    std::string text;
    for (int n = 0; text.size() < size; ++n)
        text += "Paragraph " + std::to_string(n) + " with plain words, some bold ones, some in italics and a tab\tafter it.\r\n";
    return text;
}

double ControlReadingPlain(HWND window, const std::string& text) {
    HWND control = CreateWindowExA(0, "RICHEDIT20A", "", RTF_DEFAULT_STYLE, 0, 0, 600, 800, window, nullptr, nullptr,
                                   nullptr);
    if (!control) return -1;
    SendMessageA(control, EM_SETTARGETDEVICE, 0, 0);
    SendMessageA(control, EM_EXLIMITTEXT, 0, RTF_TEXT_LIMIT);
    Reader reader = { &text, 0 };
    EDITSTREAM stream = { (DWORD_PTR)&reader, 0, ReadText };
    const double start = BenchMilliseconds();
    SendMessageA(control, EM_STREAMIN, SF_TEXT, (LPARAM)&stream);
    const double took = BenchMilliseconds() - start;
    DestroyWindow(control);
    return took;
}

bool SetNote(SectionInstance* pages, const char* text) {
    BackRecord page = BackRecOpenAt(pages->sectionTable, NOTE_F_SEQUENCE, 1);
    if (page <= 0) return false;
    const bool ok = BackRecLock(page) == 1 && BackFieldSet(page, NOTE_F_NOTE, text, (int)strlen(text)) &&
                    BackRecWrite(page, 1);
    BackRecUnlock(page);
    BackRecClose(page, 0);
    return ok;
}

// Rounds of: the book at its front cover, then turned to the page, built and painted.
bool TimeRounds(HWND window, AppData* app, SectionInstance* pages, std::vector<double>* rounds, int* shown,
                std::vector<double>* whole) {
    for (int round = 0; round < kRounds; ++round) {
        BookTurnTo(window, 4104, app->FrontCover, 0, 1);
        BenchPumpFor(50);
        const double start = BenchMilliseconds();
        const int turned = BookTurnTo(window, 4104, pages, 0, 1);
        UpdateWindow(window);
        GdiFlush();
        const double took = BenchMilliseconds() - start;
        // A long text's rest is read in once the page is painted, from the queue.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        whole->push_back(BenchMilliseconds() - start);
        *shown = ShownCharacters(window, pages);
        if (!turned || !*shown) return false;
        rounds->push_back(took);
        BenchPumpFor(50);
    }
    return true;
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("notepad_page");
    HWND window = BenchStartOnNewBook("notepad page", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* pages = BenchFirstSectionOfType(app, NOTE_PAGES_TYPE);
    if (!pages || !NoteGetState(pages)) {
        printf("notepad page: the book has no Notepad\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    int shown = 0;
    std::vector<double> rounds, whole;
    const bool timed = TimeRounds(window, app, pages, &rounds, &shown, &whole) && shown >= (int)(kTextSize / 2);
    // The same page holding one line: what the turn, the page's objects and the paint take
    // without the text's reading.
    std::vector<double> plain, plainWhole;
    int plainShown = 0;
    const bool rewritten = SetNote(pages, "{\\rtf1\\ansi One line.\\par}");
    const bool plainTimed = rewritten && TimeRounds(window, app, pages, &plain, &plainShown, &plainWhole) && plainShown > 0;
    const int failures = timed && plainTimed ? 0 : 1;
    std::vector<double> reads, plainReads;
    for (int round = 0; round < kRounds; ++round) {
        reads.push_back(ControlReading(window, RichTextOf(kTextSize)));
        plainReads.push_back(ControlReadingPlain(window, PlainTextOf(kTextSize)));
    }
    if (!timed) {
        printf("notepad page: the page of %u bytes of rich text was not shown (its editor holds %d characters)\n",
               (unsigned)kTextSize, shown);
    } else {
        const double median = BenchMedian(rounds);
        printf("notepad page of %u bytes of rich text (%d characters) built and painted: %.1f ms (median of %d; "
               "target <= %.0f ms) %s, its whole text in the editor after %.1f ms; the same page of one line %.1f ms; the system's control alone reads the "
               "text in %.1f ms, and its words as plain text in %.1f ms\n",
               (unsigned)kTextSize, shown, median, kRounds, kTargetMs, median <= kTargetMs ? "met" : "MISSED", BenchMedian(whole),
               plainTimed ? BenchMedian(plain) : -1.0, BenchMedian(reads), BenchMedian(plainReads));
    }
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
