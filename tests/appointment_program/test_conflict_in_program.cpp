// The running program with a named book: a new appointment over one that must not be
// double-booked brings up the conflict dialog when it is saved; moved there to a free hour
// with OK it is stored at that hour and stays there through File Close and a command-line
// open. While the appointment dialog is open, its time span control shows the day's other
// appointments as hatched blocks, read from the pixels on the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "dialogs.h"
#include "entry/entry_handlers.h"
#include "message_boxes.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/appointments/appointments_res.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/calendar/calendar.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "test_dates.h"
#include "tsutil.h"
#include "util_controls.h"

namespace conflict_in_program {

const UINT kDayClass = 364, kDayHeaderClass = 368;
const UINT kFirstDay = 0x81000000;
const int kSpanMargin = 2;  // the span control's inner margin

SectionInstance* Calendar(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == CAL_SECTION_TYPE && !s->leafWord) return s;
    return nullptr;
}

PumpObject* Find(PumpObject* under, UINT type, UINT id, bool anyId) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == type && (anyId || c->attributes->id == id)) return c;
        if (PumpObject* found = Find(c, type, id, anyId)) return found;
    }
    return nullptr;
}

std::string Stamp(const TesDateTime& d) {
    char text[32];
    snprintf(text, sizeof text, "%02d-%02d %02d:%02d", d.month, d.day, d.hour, d.minute);
    return text;
}

// What the calendar holds, as "month-day hh:mm-hh:mm subject" in index order.
std::vector<std::string> Stored(SectionInstance* calendar) {
    std::vector<std::string> out;
    for (long at = 1; at <= BackIndexGetCount(calendar->sectionTable, 0); ++at) {
        appt::RecordRef r(BackRecOpenAt(calendar->sectionTable, 0, at));
        if (r.record <= 0) break;
        TesDateTime start{}, end{};
        appt::GetDate(r.record, CAL_FIELD_START, &start);
        appt::GetDate(r.record, CAL_FIELD_END, &end);
        const char* subject = BackFieldGetText(r.record, CAL_FIELD_SUBJECT, 0);
        out.push_back(Stamp(start) + "-" + Stamp(end).substr(6) + " " + (subject ? subject : ""));
    }
    return out;
}

// Hatched pixels (the grey of disabled text) in the lower half of the span control between
// two times of the day shown, read from the display.
int BusyPixels(HWND span, const TesDateTime& shown, int hours, int fromMinute, int toMinute) {
    RECT client;
    GetClientRect(span, &client);
    const double perMinute = (double)(client.right - 2 * kSpanMargin) / (hours * 60);
    const int origin = shown.hour * 60 + shown.minute;
    const int left = kSpanMargin + (int)((fromMinute - origin) * perMinute);
    const int right = kSpanMargin + (int)((toMinute - origin) * perMinute);
    const int top = (client.top + client.bottom) / 2 + 1, bottom = client.bottom - kSpanMargin;
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    HDC dc = GetDC(span);
    int count = 0;
    for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y)
            if (GetPixel(dc, x, y) == grey) ++count;
    ReleaseDC(span, dc);
    return count;
}

class ConflictInProgram : public testing::Test {
protected:
    void TearDown() override {
        while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }

    // The week of 16 June 2025 over two pages; Thursday heads the right page.
    void ShowWeek() {
        m_calendar = Calendar(m_app);
        ASSERT_TRUE(m_calendar);
        CalendarState* state = CalGetState(m_calendar);
        ASSERT_TRUE(state);
        state->options.displayMode = CAL_VIEW_WEEK_SPREAD;
        ASSERT_TRUE(CalSetPageCount(m_calendar));
        TesDateTime week = TesAt(2025, 6, 18, 0, 0);
        int index = 0;
        ASSERT_TRUE(CalPeriodIndexOfDate(m_calendar, &week, &index));
        ASSERT_TRUE(BookTurnTo(m_window, 4104, m_calendar, index, index % 2 != 0 ? 0 : 1)) << UtilGetErrorCode();
        PumpPendingMessages();
    }

    // An appointment stored by the calendar as any entry service stores one.
    void Store(const TesDateTime& start, const TesDateTime& end, const char* subject, int noDoubleBook) {
        BackRecord r = BackRecCreate(m_calendar->sectionTable);
        ASSERT_GT(r, 0);
        ASSERT_TRUE(appt::SetDate(r, CAL_FIELD_START, start));
        ASSERT_TRUE(appt::SetDate(r, CAL_FIELD_END, end));
        ASSERT_TRUE(BackFieldSet(r, CAL_FIELD_SUBJECT, subject, -1));
        int32_t flag = noDoubleBook;
        ASSERT_TRUE(BackFieldSet(r, CAL_FIELD_NO_DOUBLE_BOOK, &flag, 1));
        EntryCommitRequest commit = {};
        commit.entry = r;
        commit.noUndo = TRUE;
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr),
                  PUMP_FAIL);
        EXPECT_TRUE(BackRecIsStored(r)) << subject;
        BackRecClose(r, 0);
        PumpPendingMessages();
    }

    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_calendar = nullptr;
};

TEST_F(ConflictInProgram, AClashGoesToAFreeHourInTheConflictDialogAndStaysThereThroughCloseAndOpen) {
    TesFixedClock clock(TesAt(2025, 6, 18, 10, 0));  // a Wednesday
    TesTempDir dir;
    std::string path = dir.File("Busy.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;
    SetForegroundWindow(m_window);
    ShowWeek();
    if (HasFatalFailure()) return;
    Store(TesAt(2025, 6, 19, 10, 0), TesAt(2025, 6, 19, 11, 0), "Board meeting", 1);
    Store(TesAt(2025, 6, 19, 13, 0), TesAt(2025, 6, 19, 14, 0), "Lunch", 0);
    if (HasFatalFailure()) return;

    // The new-entry command with Thursday's header focused: Thursday at the clock's hour,
    // over the board meeting.
    PumpObject* thursday = Find(m_app->RightPageBody, kDayClass, kFirstDay, false);
    PumpObject* header = thursday ? Find(thursday, kDayHeaderClass, 0, true) : nullptr;
    ASSERT_TRUE(header);
    ASSERT_TRUE(PumpSetFocusObject(m_window, header));
    SendMessageA(m_window, WM_COMMAND, 4001, 0);
    PumpPendingMessages();
    CalApptDialogState* s = *CalApptDialogs();
    ASSERT_TRUE(s) << "the dialog is open";
    HWND dialog = s->dialog, span = s->spanControl;
    ASSERT_TRUE(IsWindowVisible(dialog));

    // The user moves the span on by a step with the arrow key; the day's other
    // appointments show as hatched blocks under it.
    SetFocus(span);
    SendMessageA(span, WM_KEYDOWN, VK_RIGHT, 1);
    SendMessageA(span, WM_KEYUP, VK_RIGHT, 0xC0000001);
    PumpPendingMessages();
    TesDateTime start{}, shown{};
    ASSERT_EQ(SendMessageA(span, UTIL_TRACK_GET_START, 0, (LPARAM)&start), 0);
    ASSERT_EQ(SendMessageA(span, UTIL_TRACK_GET_SHOWN, 0, (LPARAM)&shown), 0);
    EXPECT_EQ(Stamp(start).substr(0, 5), "06-19");
    EXPECT_EQ(Stamp(shown), "06-19 08:00") << "the working day is shown";
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(span, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpPendingMessages();
    // The bar of the new appointment starts at 10:15 and covers the board meeting's end.
    const struct {
        const char* what;
        int from, to;
        bool busy;
    } blocks[] = {
        {"the board meeting before the bar", 10 * 60 + 2, 10 * 60 + 13, true},
        {"lunch", 13 * 60 + 5, 13 * 60 + 55, true},
        {"the free morning", 8 * 60 + 5, 9 * 60 + 55, false},
        {"the free afternoon", 14 * 60 + 5, 17 * 60 + 55, false},
    };
    for (const auto& b : blocks)
        EXPECT_EQ(BusyPixels(span, shown, 10, b.from, b.to) > 0, b.busy) << b.what;

    // OK: the conflict dialog comes; it moves the appointment to 14:00 and OK writes it there.
    SetDlgItemTextA(dialog, IDC_APPT_SUBJECT, "Dentist");
    TesScriptedDialogs dialogs;
    std::string listed;
    dialogs.Answer(IDOK, [&](HWND conflict) {
        char text[300] = "";
        GetDlgItemTextA(conflict, IDC_CONFLICT_SUBJECT, text, sizeof text);
        listed = text;
        HWND inner = (HWND)SendDlgItemMessageA(conflict, IDC_CONFLICT_SPAN, UTIL_FIELD_INNER, 0, 0);
        TesDateTime free = TesAt(2025, 6, 19, 14, 0);
        SendMessageA(inner, UTIL_TRACK_MOVE_START, 0, (LPARAM)&free);
    });
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    PumpPendingMessages();
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(dialogs.Shown()[0], "Booking Conflict");
    EXPECT_EQ(listed, "Dentist");
    EXPECT_EQ(*CalApptDialogs(), nullptr) << "OK closed the appointment dialog";
    const std::vector<std::string> expected = {"06-19 10:00-11:00 Board meeting", "06-19 13:00-14:00 Lunch",
                                               "06-19 14:00-15:00 Dentist"};
    EXPECT_EQ(Stored(m_calendar), expected);

    // File Close, then the book from the command line.
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(m_app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    PumpPendingMessages();
    m_calendar = Calendar(m_app);
    ASSERT_TRUE(m_calendar);
    EXPECT_EQ(Stored(m_calendar), expected);
    for (const std::string& box : boxes.Shown()) ADD_FAILURE() << "shown: " << box;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

}  // namespace conflict_in_program
