// The book of 20,000 appointments over two years that the Calendar's benchmarks share, and
// the store query over a range of dates that their figures stand beside.
#pragma once

#include <windows.h>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace bench_calendar {

const int kEntries = 20000;
const int kDays = 730;

inline TesDateTime At(int day, int minute) {
    TesDateTime d{};
    UtilSetDateTime(&d, 2025, 1, 1, 0, 0, 0, 0);
    UtilAddDays(&d, day);
    UtilAddToDateTime(&d, 0, 0, 0, 0, minute, 0, 0);
    return d;
}

inline SectionInstance* Calendar(AppData* app) { return BenchFirstSectionOfType(app, CAL_SECTION_TYPE); }

// Appointments spread evenly over two years
// from 2025 between 08:00 and 18:00, every twentieth running on for one to four days.
inline int FillBook(AppData* app) {
    SectionInstance* calendar = Calendar(app);
    if (!calendar) return 0;
    BackTable table = calendar->sectionTable;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    char text[64];
    for (int i = 0; i < kEntries; ++i) {
        int day = (int)((long long)i * kDays / kEntries);
        int minute = 8 * 60 + (i * 37) % (10 * 60);
        TesDateTime start = At(day, minute);
        TesDateTime end = i % 20 == 0 ? At(day + 1 + i % 4, minute + 60) : At(day, minute + 30 + i % 60);
        UtilFormat(text, sizeof text, "Appointment %d", i + 1);
        BackRecord r = BackRecCreate(table);
        bool ok = r > 0 && BackFieldSet(r, 7, &start, 1) && BackFieldSet(r, 8, &end, 1) &&
                  BackFieldSet(r, 9, text, -1) && BackRecWrite(r, 1);
        if (r > 0) BackRecClose(r, 0);
        if (!ok) {
            BackFileEndWrite(app->BookFile, 0);
            return 0;
        }
    }
    BackFileEndWrite(app->BookFile, 1);
    BackFileFlush(app->BookFile);
    return 1;
}

inline double QueryMilliseconds(BackTable table, const TesDateTime& from, const TesDateTime& to) {
    double start = BenchMilliseconds();
    int count = 0;
    BackRecord* rows = BackRecFindRange(table, 7, &from, &to, &count);
    double end = BenchMilliseconds();
    BackRecListFree(rows);
    return end - start;
}

}  // namespace bench_calendar
