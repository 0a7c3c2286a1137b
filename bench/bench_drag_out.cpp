// 1,000 appointments dragged out of the program's own main window to another program: the
// vCalendar the data object gives and the dropped file it writes, each printed beside a copy of
// the same appointments to the clipboard.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "refresh.h"
#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "book/book_widget.h"
#include "entry/entry_dragdrop.h"
#include "entry/entry_handlers.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// The number written into the book, the number that has to open again, and the lower bound in
// bytes for the data the drag source gives.
const int kEntries = 1000;
const int kRounds = 3;

int FillCalendar(AppData* app) { return BenchFillAppointments(app, kEntries); }


// The first count records of the table, opened.
std::vector<BackRecord> OpenFirst(BackTable table, int count) {
    // Ends at the first position that does not open, so the caller compares the size with what it
    // asked for. The caller also closes the records.
    std::vector<BackRecord> out;
    for (int n = 1; n <= count; ++n) {
        BackRecord r = BackRecOpenAt(table, 0, n);
        if (r <= 0) break;
        out.push_back(r);
    }
    return out;
}

// Asks the drag source for one format, as a drop target would, and returns the time of that call
// alone; the check and the release come after the clock has stopped. The outcome is passed back in
// ok, so a time is returned even for a failed request.
double GetDataOnce(CTesDragSource* source, UINT format, bool* ok) {
    // The whole content is requested, in global memory, which is the one medium the size check can
    // measure.
    FORMATETC f = {(CLIPFORMAT)format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    double start = BenchMilliseconds();
    HRESULT hr = source->GetData(&f, &medium);
    double t = BenchMilliseconds() - start;
    // The object holds every appointment; a dropped file's record holds only its path.
    *ok = hr == S_OK && medium.hGlobal && (format == CF_HDROP || GlobalSize(medium.hGlobal) > (SIZE_T)kEntries);
    // The memory belongs to the caller once the call succeeds, and is released only after its size
    // was read.
    if (hr == S_OK) ReleaseStgMedium(&medium);
    return t;
}

void Report(const char* what, double t, double copy) {
    // Without a usable copy time the ratio prints as 0.0. A drag of 30 ms beside a copy of 60 ms
    // prints 0.5x.
    printf("%s: %.1f ms, copy of the same to the clipboard %.1f ms, %.1fx\n", what, t, copy, copy > 0 ? t / copy : 0.0);
}

}  // namespace

// Each round selects the same records and takes three times from that selection: the vCalendar,
// the dropped file and the clipboard copy. The exit code is 0 only when all rounds delivered all
// three.
int main() {
    std::string path = BenchTempBookPath("dragout");
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("drag out: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);
    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    int failed = 1;
    SectionInstance* calendar = nullptr;
    // The source belongs to the book's widget objects and is only borrowed here, so it is not
    // released. Without it no book is made.
    CTesDragSource* source = BookGetWidgetObjects()->dragSource;
    if (!source || !BenchMakeBook(window, app, &name, FillCalendar) || BenchOpenBook(window, &name) == PUMP_FAIL ||
        !(calendar = BenchFirstSectionOfType(app, 256))) {
        printf("drag out: the book of %d appointments could not be made and opened\n", kEntries);
    } else {
        std::vector<double> objects, files, copies;
        std::vector<BackRecord> records = OpenFirst(calendar->sectionTable, kEntries);
        // The number of this format is read from the running program, while CF_HDROP is a constant
        // of Windows.
        const UINT vCalendar = g_App.ClipboardFormats[APP_CF_VCALENDAR];
        // A record that failed to open keeps the loop from starting, and so also keeps the figures
        // from being printed.
        bool ok = (int)records.size() == kEntries;
        for (int round = 0; round < kRounds && ok; ++round) {
            // The selection is what the source and the clipboard copy both work from, so it is
            // rebuilt to exactly these records before either is timed.
            SelClearKeepMarked(window, nullptr);
            for (BackRecord r : records) SelAddEntry(window, (uintptr_t)r, 0);
            bool gave = false, wrote = false;
            objects.push_back(GetDataOnce(source, vCalendar, &gave));
            files.push_back(GetDataOnce(source, CF_HDROP, &wrote));
            DragForgetFiles();
            PumpMsg copy = {};
            copy.window = window;
            copy.message = WM_COMMAND;
            copy.wParam = 2003;
            double start = BenchMilliseconds();
            int copied = ClipboardCopyEntries(&copy, nullptr);
            copies.push_back(BenchMilliseconds() - start);
            // One missing result spoils the comparison, so the loop ends and no figure is printed,
            // not even for the rounds that went well. The error is printed before it is cleared.
            if (!gave || !wrote || copied == PUMP_FAIL) {
                printf("drag out: round %d gave %d, wrote %d, copied %d (error %d)\n", round, gave, wrote, copied,
                       UtilGetErrorCode());
                UtilClearError();
                ok = false;
            }
        }
        // The selection holds the handles of these records, so it is emptied before they are
        // closed.
        SelClearKeepMarked(window, nullptr);
        for (BackRecord r : records) BackRecClose(r, 0);
        if (ok) {
            Report("vCalendar of 1,000 dragged appointments", BenchMedian(objects), BenchMedian(copies));
            Report("dropped file of 1,000 dragged appointments", BenchMedian(files), BenchMedian(copies));
            failed = 0;
        }
        BenchCloseBook(window);
    }
    AppFreeVirtualFile(&name);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failed;
}
