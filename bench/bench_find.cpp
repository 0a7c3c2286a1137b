// Find all over a book of 20,000 appointments, clicked in the program's own FIND dialog, beside
// a plain walk that reads the same fields of every appointment in the same order. Both times
// are printed with their ratio; the target is Find all within three times the walk.
#include <windows.h>
#include <stdio.h>

#include <string>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "entry/find_private.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// The guard cancels every dialog it sees come up (Find all's end brings this one to the
// front); this one is under measure, so its cancel is taken back.
void KeepDialog(HWND dialog) {
    MSG posted;
    while (PeekMessageA(&posted, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
}

const int kAppointments = 20000;
const int kStartField = 7;
const int kSearched[] = {9, 12, 13};
// One appointment in a hundred holds the word searched for.
const int kHitEvery = 100;

int FillAppointments(AppData* app) {
    SectionInstance* calendar = BenchFirstSectionOfType(app, 256);
    if (!calendar) return 0;
    static const char* const kTopics[] = {"budget review", "team meeting", "dentist", "school run", "project sync",
                                          "lunch", "call supplier", "gym"};
    return BenchWriteRecords(app, calendar->sectionTable, kAppointments, false, [&](BackRecord r, int i) {
        char subject[128];
        TesDateTime start = {};
        UtilSetDateTime(&start, 2024, 1, 1, 8 + i % 10, 0, 0, 0);
        UtilAddDays(&start, i / 20);
        TesDateTime end = start;
        end.hour = (BYTE)(end.hour + 1);
        UtilFormat(subject, sizeof subject, "%s %d%s", kTopics[i % 8], i, i % kHitEvery == 0 ? " zebra" : "");
        const bool ok = BackFieldSet(r, 7, &start, 1) && BackFieldSet(r, 8, &end, 1) &&
                        BackFieldSet(r, 9, subject, -1) && BackFieldSet(r, 12, "GEN-1", -1) &&
                        BackFieldSet(r, 13, "40", -1) && BackRecWrite(r, 1);
        return ok;
    });
}

// Every appointment in start order, its searched fields read and lower-cased as Find does.
double Walk(SectionInstance* calendar, long* read) {
    const double start = BenchMilliseconds();
    const long count = BackIndexGetCount(calendar->sectionTable, kStartField);
    *read = 0;
    for (long position = 1; position <= count; ++position) {
        BackRecord r = BackRecOpenAt(calendar->sectionTable, kStartField, position);
        if (r <= 0) break;
        for (int field : kSearched) {
            const char* text = (const char*)BackFieldGet(r, field, nullptr);
            std::string copy = text ? text : "";
            if (!copy.empty()) CharLowerBuffA(&copy[0], (DWORD)copy.size());
            *read += (long)copy.size();
        }
        BackRecClose(r, 0);
    }
    return BenchMilliseconds() - start;
}

}  // namespace

int main() {
    const std::string path = BenchTempBookPath("find");
    HWND window = BenchStartOnNewBook("find", path.c_str(), FillAppointments, 800, 600);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* calendar = BenchFirstSectionOfType(app, 256);
    int status = 1;
    if (calendar) {
        SendMessageA(window, WM_COMMAND, 2014, 0);
        FindInstance* instance = FindInstanceLookup();
        HWND dialog = instance ? instance->dialog : nullptr;
        if (dialog) {
            KeepDialog(dialog);
            SetDlgItemTextA(dialog, FIND_TEXT, "zebra");
            CheckDlgButton(dialog, FIND_WHOLE_WORDS, BST_CHECKED);
            CheckRadioButton(dialog, FIND_ONE_SECTION, FIND_ALL_SECTIONS, FIND_ALL_SECTIONS);
            long read = 0;
            std::vector<double> walks, finds;
            for (int round = 0; round < 3; ++round) {
                walks.push_back(Walk(calendar, &read));
                const double start = BenchMilliseconds();
                SendMessageA(GetDlgItem(dialog, FIND_FIND_ALL), BM_CLICK, 0, 0);
                finds.push_back(BenchMilliseconds() - start);
                KeepDialog(dialog);
            }
            const int rows = (int)SendDlgItemMessageA(dialog, FIND_RESULTS, LVM_GETITEMCOUNT, 0, 0);
            const double walk = BenchMedian(walks), find = BenchMedian(finds);
            printf("find: walk reading the searched fields of %d appointments: %.0f ms (%ld characters)\n",
                   kAppointments, walk, read);
            printf("find: Find all over %d appointments: %.0f ms, %d hits listed\n", kAppointments, find, rows);
            printf("find: Find all / walk = %.2f (target at most 3)\n", walk > 0 ? find / walk : 0.0);
            status = rows == kAppointments / kHitEvery ? 0 : 1;
            if (status) printf("find: %d hits expected\n", kAppointments / kHitEvery);
            SendMessageA(GetDlgItem(dialog, FIND_CLOSE), BM_CLICK, 0, 0);
        } else {
            printf("find: the FIND dialog did not open\n");
        }
    } else {
        printf("find: the book has no Calendar\n");
    }
    fflush(stdout);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    return status;
}
