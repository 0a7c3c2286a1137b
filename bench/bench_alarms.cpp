// The minute tick in a book of 10,000 waiting alarms, none of them due: the store's look for
// due alarms alone, then the whole tick as the program's main window takes its timer message
// with the book open. Medians of the ticks, which should stay well under 10 ms.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "rovuvo.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kAlarms = 10000;
const int kTicks = 50;
const UINT_PTR kMinuteTimer = 25739;

TesDateTime At(int year, int month, int day, int hour, int minute) {
    return TesDateTime{(uint16_t)year, (uint8_t)month, (uint8_t)day, (uint8_t)hour, (uint8_t)minute, 0, 0};
}

bool FillAlarms(BackFile file, BackTable table) {
    if (!BackFileBeginWrite(file)) return false;
    for (int i = 0; i < kAlarms; ++i) {
        BackRecord alarm = BackAlarmCreate(table, 0);
        if (alarm <= 0) return false;
        // Spread over the year after the ticks, one every 50 minutes.
        TesDateTime when = At(2027, 1, 1, 0, 0);
        UtilAddToDateTime(&when, 0, 0, 0, 0, i * 50, 0, 0);
        int off = 0, popup = 1, before = 1;
        WORD lead = 15, unit = 0;
        BackAlarmFieldSet(table, alarm, 4, &off, 1);
        BackAlarmFieldSet(table, alarm, 10, &popup, 1);
        BackAlarmFieldSet(table, alarm, 3, &when, 1);
        BackAlarmFieldSet(table, alarm, 5, &lead, 1);
        BackAlarmFieldSet(table, alarm, 6, &before, 1);
        BackAlarmFieldSet(table, alarm, 12, &unit, 1);
        bool ok = BackAlarmCommit(table, alarm) && BackRecWrite(alarm, 1);
        BackRecClose(alarm, 0);
        if (!ok) return false;
    }
    return BackFileEndWrite(file, 1) != FALSE;
}

// Fills the new book's own alarm table, as the program made it.
int FillBookAlarms(AppData* app) {
    return app->ReminderTable > 0 && FillAlarms(app->BookFile, app->ReminderTable) ? 1 : 0;
}

// The whole tick: the program's main window takes the minute timer with the book open.
bool TimeWholeTicks() {
    std::string path = BenchTempBookPath("alarm-ticks");
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("alarms: the program did not start\n");
        return false;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);
    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    bool ok = BenchMakeBook(window, app, &name, FillBookAlarms) && BenchOpenBook(window, &name) != PUMP_FAIL &&
              app->BookFile && app->ReminderTable > 0;
    if (!ok) {
        printf("alarms: the book of %d alarms could not be made and opened\n", kAlarms);
    } else {
        BenchPumpFor(500);  // the missed-alarm check at opening finds none
        std::vector<double> ticks;
        for (int i = 0; i < kTicks; ++i) {
            double start = BenchMilliseconds();
            SendMessageA(window, WM_TIMER, kMinuteTimer, 0);
            ticks.push_back(BenchMilliseconds() - start);
        }
        printf("alarms: a whole minute tick in the program's window over %d waiting alarms, none due: %.3f ms "
               "(median of %d; limit 10 ms)\n",
               kAlarms, BenchMedian(ticks), kTicks);
        BenchCloseBook(window);
    }
    DestroyWindow(window);
    if (name.block) GlobalFree(name.block);
    BenchDeleteBook(path);
    return ok;
}

} // namespace

int main() {
    std::string path = BenchTempBookPath("alarms");
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    VIRTUALFILE name{};
    if (!BackInit() || !PlatformFileToVF(&name, nullptr, path.c_str()) ||
        !BackFileCreate(nullptr, &name, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1)) {
        printf("alarms: the book could not be made\n");
        return 1;
    }
    BackFile file = BackFileOpenConvert(nullptr, 0, &name, kTags, 0, nullptr, 5, 66, nullptr);
    if (file <= 0 || !BackFileBeginWrite(file) || !BackAlarmTableCreate(file, "__REMINDER", 0xfefffff5) ||
        !BackFileEndWrite(file, 1)) {
        printf("alarms: the alarm table could not be made\n");
        return 1;
    }
    BackTable table = BackAlarmTableOpen(file, "__REMINDER");
    if (table <= 0 || !FillAlarms(file, table)) {
        printf("alarms: the %d alarms could not be stored\n", kAlarms);
        return 1;
    }
    std::vector<double> ticks;
    TesDateTime now = At(2026, 12, 1, 9, 0);
    for (int i = 0; i < kTicks; ++i) {
        double start = BenchMilliseconds();
        BackRecord* due = BackAlarmListDue(table, &now, 0);
        ticks.push_back(BenchMilliseconds() - start);
        if (due == (BackRecord*)-1 || due) {
            printf("alarms: a tick found alarms due where none are\n");
            return 1;
        }
        UtilAddToDateTime(&now, 0, 0, 0, 0, 1, 0, 0);
    }
    printf("alarms: a minute tick over %d waiting alarms, none due: %.3f ms (median of %d; limit 10 ms)\n", kAlarms,
           BenchMedian(ticks), kTicks);
    BackAlarmTableClose(table, 0);
    BackFileClose(file);
    BenchDeleteBook(path);
    if (name.block) GlobalFree(name.block);
    return TimeWholeTicks() ? 0 : 1;
}
