// The rich-text editor in the program's own main window, over a book on disk: loading and
// saving a field of 1 MB of rich text, each against one store write of the same bytes; and
// an editor over 100 KB of rich text made and painted, against 100 ms. Medians of 5. A first
// argument gives the big field's size in bytes instead.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bench_rich_text.h"
#include "book/book.h"
#include "mrv_richedit.h"
#include "sections/notepad/notepad.h"
#include "sections/notepad/notepad_handlers.h"
#include "sections/notepad/richtext/richtext.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// Compares the rich-text editor's loading and saving of a big field with a plain store write, and
// times making and painting an editor over a smaller one. main starts the program on an empty
// book, adds a table with a single rich-text field and passes it to Measure, which stores the
// notes, runs the timed loops and prints medians. Editors are made over open records, so the
// records stay open until the loops are done. The exit code tells whether the steps worked, not
// whether the target was met.
const int kRuns = 5;
const int kRichField = 3;
const double kCreatePaintTargetMs = 100.0;

// Reports success without adding entries: the book only has to exist, since main adds its own
// table later.
int MakeNothing(AppData*) { return 1; }

// Returns the written record still open, for the caller to close, or 0 after closing a record that
// could not be filled or written.
BackRecord StoredNote(BackTable table, const std::string& bytes) {
    BackRecord r = BackRecCreate(table);
    if (r <= 0) return 0;
    if (!BackFieldSet(r, kRichField, bytes.data(), (int)bytes.size()) || !BackRecWrite(r, 1)) {
        BackRecClose(r, 0);
        return 0;
    }
    return r;
}

// The figures; false when a step failed (said on stdout).
size_t g_bigSize = 1 << 20;

bool Measure(HWND window, BackTable table) {
    const std::string big = RichTextOf(g_bigSize);
    const std::string page = RichTextOf(100 * 1024);
    BackRecord bigNote = StoredNote(table, big), pageNote = StoredNote(table, page);
    BackRecord plainNote = StoredNote(table, "");
    if (!bigNote || !pageNote || !plainNote) {
        printf("rich text: the notes could not be stored\n");
        return false;
    }
    std::vector<double> sets, loads, saves, makes, paints, readings;
    for (int i = 0; i < kRuns; ++i) {
        double start = BenchMilliseconds();
        // The yardstick is this one call with the big text's bytes; no BackRecWrite is timed with
        // it.
        const bool set = BackFieldSet(plainNote, kRichField, big.data(), (int)big.size()) != 0;
        sets.push_back(BenchMilliseconds() - start);
        if (!set) {
            printf("rich text: the store refused 1 MB\n");
            return false;
        }
    }
    const COLORREF background = 0;
    // A page's width: a window of no width wraps after every character.
    const RECT rect = { 0, 0, 600, 800 };
    bool ok = true;
    for (int i = 0; ok && i < kRuns; ++i) {
        // A load is what opening the entry does: an editor made over the record.
        double start = BenchMilliseconds();
        CMrvRichEdit* editor = RtfCreateEditor(window, nullptr, 0, &rect, 0x7101, (uintptr_t)bigNote, kRichField, 48,
                                               nullptr, &background);
        loads.push_back(BenchMilliseconds() - start);
        ok = editor != nullptr;
        if (!ok) break;
        // A text just loaded counts as unmodified, so the flag is set by hand to give the save a
        // changed text, as if someone had typed.
        SendMessageA(editor->GetSafeHwnd(), EM_SETMODIFY, TRUE, 0);
        start = BenchMilliseconds();
        ok = RtfSaveField(editor, (INT_PTR)bigNote, kRichField, 0) != 0;
        saves.push_back(BenchMilliseconds() - start);
        // The release gets the same record the editor was made over, and comes after the save's
        // time has been taken.
        RtfReleaseEditor(editor, (uintptr_t)bigNote);
    }
    if (!ok) {
        printf("rich text: a load or save of 1 MB failed\n");
        return false;
    }
    for (int i = 0; i < kRuns; ++i) readings.push_back(ControlReading(window, page));
    HDC screen = GetDC(window);
    HDC canvas = CreateCompatibleDC(screen);
    // Made from the window's DC, not from the canvas: a new memory DC holds a 1 by 1 monochrome
    // bitmap, and one compatible with it would have no colours. The size matches the editor's
    // rectangle.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 600, 800);
    HGDIOBJ old = SelectObject(canvas, bitmap);
    for (int i = 0; ok && i < kRuns; ++i) {
        const double start = BenchMilliseconds();
        CMrvRichEdit* editor = RtfCreateEditor(window, nullptr, 0, &rect, 0x7102, (uintptr_t)pageNote, kRichField, 48, nullptr,
                                 &background);
        // The paint reaches the editor through this structure, whose address goes into the
        // attributes below, so it has to live until the paint returns.
        BookRichFieldControl control = { editor ? editor->GetSafeHwnd() : nullptr, FALSE, editor };
        struct PumpObjectAttributes attr = {};
        attr.type = 26;
        attr.rect = rect;
        attr.kindData[2] = (uintptr_t)&control;
        const double made = BenchMilliseconds();
        // Testing the editor first keeps the paint from running on a null one.
        ok = editor && RtfPaintField(window, canvas, nullptr, &attr);
        // Counts from before the editor was made, so this figure includes the paint; the one below
        // starts at made and holds the paint alone.
        makes.push_back(BenchMilliseconds() - start);
        paints.push_back(BenchMilliseconds() - made);
        if (editor) RtfReleaseEditor(editor, (uintptr_t)pageNote);
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(canvas, old);
    DeleteObject(bitmap);
    DeleteDC(canvas);
    ReleaseDC(window, screen);
    BackRecClose(bigNote, 0);
    BackRecClose(pageNote, 0);
    BackRecClose(plainNote, 0);
    if (!ok) {
        printf("rich text: an editor over 100 KB could not be made or painted\n");
        return false;
    }
    const double set = BenchMedian(sets), load = BenchMedian(loads), save = BenchMedian(saves);
    const double make = BenchMedian(makes);
    printf("rich text field of %u bytes: one store write %.2f ms; load %.2f ms (%.1f x), save %.2f ms (%.1f x), "
           "medians of %d\n",
           (unsigned)big.size(), set, load, set > 0 ? load / set : 0.0, save, set > 0 ? save / set : 0.0, kRuns);
    // A missed target is only printed as NOT MET; Measure still returns true.
    printf("rich text editor over %u bytes made and painted: %.2f ms (target at most %.0f ms) %s, of which the "
           "paint %.2f ms; the system's control alone reads the text in %.2f ms; medians of %d\n",
           (unsigned)page.size(), make, kCreatePaintTargetMs, make <= kCreatePaintTargetMs ? "met" : "NOT MET",
           BenchMedian(paints), BenchMedian(readings), kRuns);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0, and the big field then shrinks to the rich text's header
    // and closing brace.
    if (argc > 1) g_bigSize = (size_t)atoi(argv[1]);
    const std::string path = BenchTempBookPath("richtext");
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("rich text: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);
    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    const int made = BenchMakeBook(window, app, &name, MakeNothing);
    // Opening is tried only when the book was made; otherwise the result is set to the failure
    // value, so that one test below covers both cases.
    const int opened = made ? BenchOpenBook(window, &name) : PUMP_FAIL;
    AppFreeVirtualFile(&name);
    if (!made || opened == PUMP_FAIL || !app->BookFile) {
        printf("rich text: the book could not be %s (error %d)\n", made ? "opened" : "made", UtilGetErrorCode());
        AppShutdown(GetModuleHandleA(nullptr), window);
        BenchDeleteBook(path);
        return 1;
    }
    static const BackFieldRow kFields[] = { { kRichField, "Text", BACK_KIND_RICHTEXT, 1 } };
    // Stays 1 unless Measure returns true, so a table that cannot be made and a thrown error both
    // end as a failure.
    int failed = 1;
    try {
        BackTable table = 0;
        if (BackTableCreate(app->BookFile, "BenchRichText", 1296)) table = BackTableOpen(app->BookFile, "BenchRichText");
        if (table > 0 && BackDefineFields(table, kFields, 1) == 1) failed = Measure(window, table) ? 0 : 1;
        else printf("rich text: the table could not be made\n");
        if (table > 0) BackTableClose(table, 0);
    } catch (CTesException* error) {
        // The code and text are printed before UtilClearError, which would wipe the error being
        // reported.
        printf("rich text: error %d: %s\n", UtilGetErrorCode(), error->m_text);
        UtilClearError();
    }
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failed;
}
