// Makes a book for a look at the running program, which opens again where it was made:
// the program's own window makes the new book, the book is set to open at the section and
// page on show when it closed, the section is filled and turned to, and File Close keeps
// that page.
//   week:  the Calendar with appointments on the days of the current week, on that week
//   tasks: the To Do list with tasks of every status, on its first pages
//   make_sample_book.exe week|tasks <book path>   then   TES_BOOK=<book path> ./tess run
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
#include "sections/todo/todo.h"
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

SectionInstance* FirstOfType(AppData* app, DWORD type) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
    return nullptr;
}

// Tasks by days from today: start, due (kNoDay: no dates), priority, done.
const int kNoDay = 1000;
const struct {
    int start, due, priority;
    bool done;
    const char* text;
} kTasks[] = {
    {-6, -2, 0, false, "Send the insurance claim"},
    {-5, 1, 1, false, "Renew the library books"},
    {0, 4, 0, false, "Prepare the quarterly report"},
    {0, 0, 2, false, "Book the car service"},
    {3, 8, 1, false, "Order the garden furniture"},
    {10, 20, 2, false, "Plan the summer holiday"},
    {-4, -1, 1, true, "Pay the electricity bill"},
    {kNoDay, kNoDay, 3, false, "Sort the photo albums"},
};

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

bool FillTasks(SectionInstance* todo, const TesDateTime& today) {
    for (const auto& t : kTasks) {
        BackRecord r = BackRecCreate(todo->sectionTable);
        bool ok = r > 0 && BackFieldSet(r, TODO_FIELD_SUBJECT, t.text, -1);
        TesDateTime start = today, due = today;
        if (t.start == kNoDay) {
            UtilSetToday(&start);  // the floating today marker of an undated task
            due = start;
        } else {
            UtilAddDays(&start, t.start);
            UtilAddDays(&due, t.due);
        }
        const int32_t priority = t.priority;
        ok = ok && BackFieldSet(r, TODO_FIELD_START, &start, 1) && BackFieldSet(r, TODO_FIELD_DUE, &due, 1) &&
             BackFieldSet(r, TODO_FIELD_PRIORITY, &priority, 1);
        int32_t status = ok ? (t.done ? TODO_STATUS_COMPLETED : TodoComputeStatus(r)) : 0;
        ok = ok && BackFieldSet(r, TODO_FIELD_STATUS, &status, 1);
        if (t.done) ok = ok && BackFieldSet(r, TODO_FIELD_COMPLETION, &due, 1);
        ok = ok && BackRecWrite(r, 1);
        if (r > 0) BackRecClose(r, 0);
        if (!ok) return false;
    }
    return true;
}

bool MakeWeek(HWND window, AppData* app) {
    SectionInstance* calendar = FirstOfType(app, CAL_SECTION_TYPE);
    CalendarState* state = CalGetState(calendar);
    if (!calendar || !state) return false;
    TesDateTime today{};
    UtilGetNow(&today);
    today.hour = today.minute = today.second = today.hundredths = 0;
    TesDateTime monday = today;
    UtilAddDays(&monday, -CalMondayColumn(&today));
    if (!FillWeek(calendar, monday)) return false;
    state->options.displayMode = CAL_VIEW_WEEK_SPREAD;
    int index = 0;
    if (!CalSetPageCount(calendar) || !CalPeriodIndexOfDate(calendar, &today, &index)) return false;
    return BookTurnTo(window, kTurnToPage, calendar, index, index % 2 != 0 ? 0 : 1) != 0;
}

bool MakeTasks(HWND window, AppData* app) {
    SectionInstance* todo = FirstOfType(app, TODO_SECTION_TYPE);
    if (!todo) return false;
    TesDateTime today{};
    UtilGetNow(&today);
    today.hour = today.minute = today.second = today.hundredths = 0;
    if (!FillTasks(todo, today)) return false;
    // Every group on the same pages, completed tasks too, so that one spread shows them all.
    TodoState* state = TodoGetState(todo);
    if (!state) return false;
    state->options.options =
        (state->options.options & ~TODO_OPTION_BREAK_MASK) | TODO_OPTION_SHOW_COMPLETED | TODO_OPTION_BREAK_NONE;
    if (!TodoWriteOptions(todo)) return false;
    return BookTurnTo(window, kTurnToPage, todo, 0, 1) != 0;
}

int Make(HWND window, AppData* app, bool tasks, const char* path) {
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
    if (!OpenToLastSection(window, app)) return 0;
    if (!(tasks ? MakeTasks(window, app) : MakeWeek(window, app))) return 0;
    Pump(200);
    return PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr) == PUMP_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    const bool tasks = argc == 3 && !strcmp(argv[1], "tasks");
    if (argc != 3 || (!tasks && strcmp(argv[1], "week") != 0)) {
        printf("usage: make_sample_book week|tasks <book path>\n");
        return 2;
    }
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("make_sample_book: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    Pump(500);
    int made = 0;
    try {
        made = Make(window, app, tasks, argv[2]);
    } catch (CTesException*) {
        made = 0;
    }
    if (!made) printf("make_sample_book: the book could not be made (error %d)\n", UtilGetErrorCode());
    AppShutdown(GetModuleHandleA(nullptr), window);
    return made ? 0 : 1;
}
