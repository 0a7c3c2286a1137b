// The running program with a named book: an appointment made in the dialog on a week page
// keeps its day, subject and times through File Close and a command-line open.
#include <gtest/gtest.h>

#include <string>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/section_instance.h"
#include "clock.h"
#include "message_boxes.h"
#include "render/command_line_book.h"
#include "render/settings.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

const UINT kDayClass = 364, kDayHeaderClass = 368;

TesDateTime At(int year, int month, int day, int hour, int minute) {
    TesDateTime t = {};
    t.year = (uint16_t)year;
    t.month = (uint8_t)month;
    t.day = (uint8_t)day;
    t.hour = (uint8_t)hour;
    t.minute = (uint8_t)minute;
    return t;
}

SectionInstance* FindCalendar(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == CAL_SECTION_TYPE && !s->leafWord) return s;
    return nullptr;
}

PumpObject* Search(PumpObject* under, UINT type, UINT id, bool anyId) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == type && (anyId || c->attributes->id == id)) return c;
        if (PumpObject* found = Search(c, type, id, anyId)) return found;
    }
    return nullptr;
}

void PumpPending() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class AppointmentInProgram : public testing::Test {
protected:
    void TearDown() override {
        while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
};

}  // namespace

TEST_F(AppointmentInProgram, AnAppointmentMadeInTheDialogKeepsItsDayAndTimesThroughCloseAndOpen) {
    TesFixedClock clock(At(2025, 6, 18, 10, 0));  // a Wednesday
    TesTempDir dir;
    std::string path = dir.File("Diary.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
    AppData* app = AppGetData(window);
    ASSERT_TRUE(app);
    ASSERT_TRUE(PumpUntil([&] { return app->BookFile != 0 && app->FrontCover && app->BackCover; }));
    VIRTUALFILE name{};
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    PumpMsg msg = {};
    msg.window = window;
    msg.lParam = (LPARAM)&name;
    FileOpenRequest request = {};
    ASSERT_NE(FileNewBook(&msg, (uintptr_t*)&request), PUMP_FAIL);
    AppFreeVirtualFile(&name);
    PumpPending();

    // The week of 16 June over two pages; the right page's first day object (id 3).
    SectionInstance* calendar = FindCalendar(app);
    ASSERT_TRUE(calendar);
    CalendarState* state = CalGetState(calendar);
    ASSERT_TRUE(state);
    state->options.displayMode = CAL_VIEW_WEEK_SPREAD;
    ASSERT_TRUE(CalSetPageCount(calendar));
    TesDateTime week = At(2025, 6, 18, 0, 0);
    int index = 0;
    ASSERT_TRUE(CalPeriodIndexOfDate(calendar, &week, &index));
    ASSERT_TRUE(BookTurnTo(window, 4104, calendar, index, index % 2 != 0 ? 0 : 1)) << UtilGetErrorCode();
    PumpPending();
    PumpObject* thursday = Search(app->RightPageBody, kDayClass, 0x81000003, false);
    ASSERT_TRUE(thursday) << "the right page's first day";
    PumpObject* header = Search(thursday, kDayHeaderClass, 0, true);
    ASSERT_TRUE(header);
    ASSERT_TRUE(PumpSetFocusObject(window, header));
    // The day the page shows in that column.
    TesDateTime shown{};
    ASSERT_TRUE(CalGetViewDate(window, header, &shown));

    // What the new-entry command raises for the current section.
    OpenEntryRequest open = {};
    open.section = calendar;
    ASSERT_NE(PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr), PUMP_FAIL)
        << UtilGetErrorCode();
    CalApptDialogState* s = *CalApptDialogs();
    ASSERT_TRUE(s) << "the dialog is open";
    SetDlgItemTextA(s->dialog, IDC_APPT_SUBJECT, "Dentist");
    SendMessageA(s->dialog, WM_COMMAND, IDOK, 0);
    PumpPending();
    EXPECT_EQ(*CalApptDialogs(), nullptr) << "OK closed the dialog";

    // File Close, then the book from the command line.
    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(app->BookFile, 0);
    PumpMsg reopen = {};
    reopen.window = window;
    reopen.message = PUMP_MSG_OPEN_COMMAND_LINE;
    std::string line = "-nosplash \"" + path + "\"";
    reopen.lParam = (LPARAM)line.c_str();
    ASSERT_NE(AppOpenCommandLineFile(&reopen, nullptr), 0);
    calendar = FindCalendar(app);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(BackIndexGetCount(calendar->sectionTable, 0), 1);
    BackRecord stored = BackRecOpenAt(calendar->sectionTable, 0, 1);
    ASSERT_GT(stored, 0);
    const char* subject = BackFieldGetText(stored, CAL_FIELD_SUBJECT, 0);
    EXPECT_STREQ(subject ? subject : "", "Dentist");
    TesDateTime start{}, end{};
    ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_START, &start));
    ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_END, &end));
    EXPECT_EQ(appt::CompareDateTimes(start, At(shown.year, shown.month, shown.day, 10, 0)), 0)
        << (int)start.month << "-" << (int)start.day << " " << (int)start.hour << ":" << (int)start.minute;
    EXPECT_EQ(appt::CompareDateTimes(end, At(shown.year, shown.month, shown.day, 11, 0)), 0);
    BackRecClose(stored, 0);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), window);
}
