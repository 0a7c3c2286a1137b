// Makes a book whose Calendar holds appointments on the days of the current week and which
// opens again on that week: the program's own window makes the new book, the book is set
// to open at the section and page on show when it closed, the Calendar is turned to this
// week's spread, and File Close keeps that page. For a look at the running program:
//   make_week_book.exe <book path>   then   TES_BOOK=<book path> ./tess run
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/customize.h"
#include "bookfile/section_instance.h"
#include "bookfile/user_setup.h"
#include "render/settings.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kTurnToPage = 4104;
const BYTE kOpenToLastSection = 1;

// What a week of appointments looks like: day from Monday, start and end in minutes.
const struct {
    int day;
    int start, end;
    const char* subject;
} kWeek[] = {
    {0, 9 * 60, 10 * 60, "Team meeting"},
    {0, 13 * 60, 13 * 60 + 45, "Lunch with Anna"},
    {1, 8 * 60 + 30, 9 * 60, "Dentist"},
    {2, 11 * 60, 12 * 60 + 30, "Budget review"},
    {3, 10 * 60, 11 * 60, "Call the plumber"},
    {3, 15 * 60, 16 * 60, "Interview"},
    {4, 9 * 60, 17 * 60, "Training day"},
    {5, 10 * 60, 12 * 60, "Market"},
    {6, 18 * 60, 20 * 60, "Dinner at home"},
};

void Pump(DWORD ms) {
    DWORD until = GetTickCount() + ms;
    MSG msg;
    do {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    } while ((int)(until - GetTickCount()) > 0);
}

SectionInstance* FirstCalendar(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == CAL_SECTION_TYPE && !s->leafWord && s->sectionTable > 0) return s;
    return nullptr;
}

TesDateTime At(const TesDateTime& monday, int day, int minute) {
    TesDateTime d = monday;
    UtilAddDays(&d, day);
    UtilAddToDateTime(&d, 0, 0, 0, 0, minute, 0, 0);
    return d;
}

// What the Customize dialog's OK stores for "open at the last section".
bool OpenToLastSection(HWND window, AppData* app) {
    BackRecord row = CustTakeUserSetup(window);
    if (row <= 0) return false;
    app->OpenToMode = kOpenToLastSection;
    memset(app->UserSetupField4, 0, sizeof app->UserSetupField4);
    CustWriteUserSetupRow(window, row);
    BackRecUnlock(row);
    BackRecClose(row, 0);
    return true;
}

bool FillWeek(SectionInstance* calendar, const TesDateTime& monday) {
    for (const auto& a : kWeek) {
        TesDateTime start = At(monday, a.day, a.start), end = At(monday, a.day, a.end);
        BackRecord r = BackRecCreate(calendar->sectionTable);
        bool ok = r > 0 && BackFieldSet(r, 7, &start, 1) && BackFieldSet(r, 8, &end, 1) &&
                  BackFieldSet(r, 9, a.subject, -1) && BackRecWrite(r, 1);
        if (r > 0) BackRecClose(r, 0);
        if (!ok) return false;
    }
    return true;
}

int Make(HWND window, AppData* app, const char* path) {
    VIRTUALFILE name{};
    if (!PlatformFileToVF(&name, nullptr, path)) return 0;
    PumpMsg msg = {};
    msg.window = window;
    msg.lParam = (LPARAM)&name;
    FileOpenRequest request = {};
    int made = FileNewBook(&msg, (uintptr_t*)&request) != PUMP_FAIL && app->BookFile;
    AppFreeVirtualFile(&name);
    if (!made) return 0;
    Pump(200);
    SectionInstance* calendar = FirstCalendar(app);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !state || !OpenToLastSection(window, app)) return 0;
    TesDateTime today{};
    UtilGetNow(&today);
    today.hour = today.minute = today.second = today.hundredths = 0;
    TesDateTime monday = today;
    UtilAddDays(&monday, -CalMondayColumn(&today));
    if (!FillWeek(calendar, monday)) return 0;
    state->options.displayMode = CAL_VIEW_WEEK_SPREAD;
    int index = 0;
    if (!CalSetPageCount(calendar) || !CalPeriodIndexOfDate(calendar, &today, &index)) return 0;
    if (!BookTurnTo(window, kTurnToPage, calendar, index, index % 2 != 0 ? 0 : 1)) return 0;
    Pump(200);
    return PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr) == PUMP_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        printf("usage: make_week_book <book path>\n");
        return 2;
    }
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("make_week_book: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    Pump(500);
    int made = 0;
    try {
        made = Make(window, app, argv[1]);
    } catch (CTesException*) {
        made = 0;
    }
    if (!made) printf("make_week_book: the book could not be made (error %d)\n", UtilGetErrorCode());
    AppShutdown(GetModuleHandleA(nullptr), window);
    return made ? 0 : 1;
}
