// The Links dialog over an appointment with 1,000 links, beside a plain walk that opens every
// link's destination the same way. Both times are printed with their ratio; the target is the
// dialog (opened, filled and closed) within three times the walk.
#include <windows.h>
#include <stdio.h>

#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kLinks = 1000;
BackRecord g_hub = 0;

int FillLinkedAppointments(AppData* app) {
    SectionInstance* calendar = BenchFirstSectionOfType(app, 256);
    if (!calendar) return 0;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    bool ok = true;
    std::vector<BackRecord> made;
    for (int i = 0; ok && i <= kLinks; ++i) {
        BackRecord r = BackRecCreate(calendar->sectionTable);
        if (r <= 0) {
            ok = false;
            break;
        }
        TesDateTime start = {};
        UtilSetDateTime(&start, 2024, 3, 1, 8 + i % 10, 0, 0, 0);
        UtilAddDays(&start, i / 10);
        TesDateTime end = start;
        end.hour = (BYTE)(end.hour + 1);
        char subject[64];
        UtilFormat(subject, sizeof subject, "meeting %d", i);
        ok = BackFieldSet(r, 7, &start, 1) && BackFieldSet(r, 8, &end, 1) && BackFieldSet(r, 9, subject, -1) &&
             BackRecWrite(r, 1);
        made.push_back(r);
    }
    for (size_t i = 1; ok && i < made.size(); ++i) ok = BackLinkCreate(made[0], made[i], 1, 1) != FALSE;
    for (BackRecord r : made) BackRecClose(r, 0);
    BackFileEndWrite(app->BookFile, ok ? 1 : 0);
    BackFileFlush(app->BookFile);
    return ok ? 1 : 0;
}

// Every link of the hub, its destination opened and let go, as the dialog's fill does.
double Walk(BackRecord hub, int* opened) {
    const double start = BenchMilliseconds();
    *opened = 0;
    for (BackLink link = BackLinkOpenFirst(hub, 1); link > 0; link = BackLinkOpenNext(hub)) {
        BackRecord dest = BackLinkOpenDestRecEx(link, 1);
        if (dest > 0) {
            ++*opened;
            BackRecClose(dest, 0);
        }
        BackLinkClose(link);
    }
    return BenchMilliseconds() - start;
}

}  // namespace

int main() {
    const std::string path = BenchTempBookPath("links");
    HWND window = BenchStartOnNewBook("links", path.c_str(), FillLinkedAppointments, 800, 600);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* calendar = BenchFirstSectionOfType(app, 256);
    int status = 1;
    g_hub = calendar ? BackRecOpenAt(calendar->sectionTable, 7, 1) : 0;
    if (g_hub > 0) {
        std::vector<double> walks, dialogs;
        int opened = 0, ran = 0;
        for (int round = 0; round < 3; ++round) {
            walks.push_back(Walk(g_hub, &opened));
            const double start = BenchMilliseconds();
            // The guard cancels the dialog once it is up and filled.
            ran += LinksDialogRun(window, g_hub) == 2;
            dialogs.push_back(BenchMilliseconds() - start);
        }
        const double walk = BenchMedian(walks), dialog = BenchMedian(dialogs);
        printf("links: walk opening the destinations of %d links: %.0f ms\n", opened, walk);
        printf("links: LINKS opened, filled and closed over %d links: %.0f ms\n", kLinks, dialog);
        printf("links: LINKS / walk = %.2f (target at most 3)\n", walk > 0 ? dialog / walk : 0.0);
        status = opened == kLinks && ran == 3 ? 0 : 1;
        if (status) printf("links: %d links and 3 dialogs expected\n", kLinks);
        BackRecClose(g_hub, 0);
    } else {
        printf("links: the book has no appointment to show links of\n");
    }
    fflush(stdout);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    return status;
}
