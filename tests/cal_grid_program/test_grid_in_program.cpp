// The running program with a named book on the week's time grid: a double click at Thursday
// 14:30 opens the appointment dialog there; after OK the appointment shows in Thursday's
// column of the same grid, the page not built again, and it is there again after File Close
// and a command-line open; an appointment swept on the grid with the mouse does the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "framework_window.h"
#include "message_boxes.h"
#include "bookfile/command_line_book.h"
#include "render/settings.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/grid/cal_grid.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/sect_options.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "test_dates.h"
#include "timer_fixture.h"
#include "tsutil.h"

namespace {

const int kThursday = 3;  // column of the week from Monday

void PumpPending() { PumpPendingMessages(); }

PumpObject* Search(PumpObject* under, UINT type) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == type) return c;
        if (PumpObject* found = Search(c, type)) return found;
    }
    return nullptr;
}

class GridInProgram : public testing::Test {
protected:
    void TearDown() override {
        while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }

    SectionInstance* Calendar() const {
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == CAL_SECTION_TYPE && !s->leafWord) return s;
        return nullptr;
    }

    // The week of 16 June 2025 on its grid; the container shown, or none.
    PumpObject* ShowWeek() {
        m_calendar = Calendar();
        CalendarState* state = CalGetState(m_calendar);
        if (!state) return nullptr;
        state->options.displayMode = CAL_VIEW_WEEK_GRID;
        EXPECT_TRUE(CalSetPageCount(m_calendar));
        TesDateTime week = TesAt(2025, 6, 18, 0, 0);
        int index = 0;
        EXPECT_TRUE(CalPeriodIndexOfDate(m_calendar, &week, &index));
        EXPECT_TRUE(BookTurnTo(m_window, 4104, m_calendar, index, index % 2 != 0 ? 0 : 1)) << UtilGetErrorCode();
        UpdateWindow(m_window);  // painted once, its objects take the pointer
        PumpPending();
        PumpObject* container = Search(m_app->LeftPageBody, CAL_CLASS_GRID_CONTAINER);
        m_page = state->leftDate;
        if (!container) {
            container = Search(m_app->RightPageBody, CAL_CLASS_GRID_CONTAINER);
            m_page = state->rightDate;
        }
        return container;
    }

    // The subjects of the appointment objects in Thursday's column.
    std::vector<std::string> ThursdaySubjects(PumpObject* container) {
        std::vector<std::string> subjects;
        CalDayViewState* view = container ? CalViewStateOf(container) : nullptr;
        EXPECT_TRUE(view);
        if (!view) return subjects;
        for (int k = 0; k < view->itemCount[kThursday]; ++k) {
            PumpObject* item = view->columnItems[kThursday][k];
            const char* text = item ? BackFieldGetText((BackRecord)item->attributes->entry, CAL_FIELD_SUBJECT, 0)
                                    : nullptr;
            subjects.push_back(text ? text : "");
        }
        return subjects;
    }

    // Puts the pointer there (client coordinates) and lets the window see the move.
    void MoveTo(POINT at) {
        POINT screen = at;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(m_window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        PumpPending();
    }

    void DoubleClick(POINT at) {
        POINT screen = at;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
            PostMessageA(m_window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
            PumpPending();
        }
    }

    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_calendar = nullptr;
    TesDateTime m_page = {};  // Monday of the week on show
};

}  // namespace

TEST_F(GridInProgram, AnAppointmentMadeByADoubleClickOnTheGridShowsInItsColumnThroughCloseAndOpen) {
    TesFixedClock clock(TesAt(2025, 6, 2, 10, 0));  // a week or two before the week on show
    TesTempDir dir;
    std::string path = dir.File("Grid.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;

    PumpObject* container = ShowWeek();
    ASSERT_TRUE(container) << "the week on a time grid";
    CalDayViewState* view = CalViewStateOf(container);
    ASSERT_TRUE(view && view->gridObject);
    // Thursday 14:30 on the grid.
    TesDateTime thursday = m_page;
    ASSERT_TRUE(UtilAddDays(&thursday, kThursday));
    const TesDateTime at = TesAt(thursday.year, thursday.month, thursday.day, 14, 30);
    int left = 0, right = 0;
    ASSERT_TRUE(CalColumnRange(m_window, view->gridObject, view, kThursday, &left, &right));
    POINT pt = {(left + right) / 2, CalYOfTime(view->gridObject, view, &at, TRUE, nullptr) + 2};
    ASSERT_TRUE(PtInRect(&view->gridObject->attributes->rect, pt)) << "14:30 is on show";
    DoubleClick(pt);
    CalApptDialogState* dialog = *CalApptDialogs();
    ASSERT_TRUE(dialog) << "the double click opened the appointment dialog";
    TesDateTime start{};
    ASSERT_TRUE(appt::GetDate(dialog->record, CAL_FIELD_START, &start));
    EXPECT_EQ(appt::CompareDateTimes(start, at), 0)
        << (int)start.month << "-" << (int)start.day << " " << (int)start.hour << ":" << (int)start.minute;
    SetDlgItemTextA(dialog->dialog, IDC_APPT_SUBJECT, "Site visit");
    SendMessageA(dialog->dialog, WM_COMMAND, IDOK, 0);
    PumpPending();
    EXPECT_EQ(*CalApptDialogs(), nullptr) << "OK closed the dialog";

    // The same grid takes it: no page was built again.
    PumpObject* now = Search(m_app->LeftPageBody, CAL_CLASS_GRID_CONTAINER);
    if (!now) now = Search(m_app->RightPageBody, CAL_CLASS_GRID_CONTAINER);
    EXPECT_EQ(now, container) << "the container is the same object";
    EXPECT_EQ(ThursdaySubjects(container), std::vector<std::string>({"Site visit"}));

    // The week on the grid is what the book opens on; File Close, then the book from the
    // command line.
    ASSERT_TRUE(SectSaveCalendarOptions(m_calendar, &CalGetState(m_calendar)->options));
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(m_app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    PumpPending();
    container = ShowWeek();
    ASSERT_TRUE(container);
    EXPECT_EQ(ThursdaySubjects(container), std::vector<std::string>({"Site visit"}));
    BackRecord stored = BackRecOpenAt(m_calendar->sectionTable, 0, 1);
    ASSERT_GT(stored, 0);
    TesDateTime kept{}, end{};
    ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_START, &kept));
    ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_END, &end));
    EXPECT_EQ(appt::CompareDateTimes(kept, at), 0);
    EXPECT_EQ(appt::CompareDateTimes(end, TesAt(thursday.year, thursday.month, thursday.day, 15, 30)), 0)
        << "the default hour";
    BackRecClose(stored, 0);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A letter typed on a focused slot of the week's grid makes an appointment there whose text
// is typed in place; a press elsewhere keeps it, and it is there after File Close and a
// command-line open, at the slot's time on the day pressed and of the default length.
TEST_F(GridInProgram, AnAppointmentTypedInPlaceKeepsItsTimesThroughCloseAndOpen) {
    TesFixedClock clock(TesAt(2025, 6, 2, 10, 0));
    TesTempDir dir;
    std::string path = dir.File("Typed.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;

    PumpObject* container = ShowWeek();
    ASSERT_TRUE(container) << "the week on a time grid";
    CalDayViewState* view = CalViewStateOf(container);
    ASSERT_TRUE(view && view->gridObject);
    const int length = CalGetState(m_calendar)->options.defaultDuration;
    ASSERT_GT(length, 0);
    TesDateTime thursday = m_page;
    ASSERT_TRUE(UtilAddDays(&thursday, kThursday));
    int left = 0, right = 0;
    ASSERT_TRUE(CalColumnRange(m_window, view->gridObject, view, kThursday, &left, &right));
    const TesDateTime nine = TesAt(thursday.year, thursday.month, thursday.day, 9, 0);
    POINT pt = {(left + right) / 2, CalYOfTime(view->gridObject, view, &nine, TRUE, nullptr) + 2};
    ASSERT_TRUE(PtInRect(&view->gridObject->attributes->rect, pt)) << "9:00 is on show";
    // A press on the grid gives the slot under it the focus.
    POINT screen = pt;
    ClientToScreen(m_window, &screen);
    SetCursorPos(screen.x, screen.y);
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        PostMessageA(m_window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        PumpPending();
    }
    PumpObject* focused = PumpGetFocusState(m_window)->focused;
    ASSERT_TRUE(focused && focused->attributes->type == CAL_CLASS_TIME_SLOT);
    ASSERT_EQ(focused->attributes->id, 9u) << "the 9:00 slot";
    PostMessageA(m_window, WM_CHAR, 'P', 0x00190001);
    PumpPending();
    HWND edit = GetFocus();
    char name[16] = "";
    if (edit) GetClassNameA(edit, name, sizeof name);
    ASSERT_STREQ(name, "Edit") << "the letter opened the editor";
    for (char c : std::string("lan")) PostMessageA(edit, WM_CHAR, (WPARAM)c, 1);
    PumpPending();
    // A press lower down keeps the text.
    const TesDateTime four = TesAt(thursday.year, thursday.month, thursday.day, 16, 0);
    POINT elsewhere = {(left + right) / 2, CalYOfTime(view->gridObject, view, &four, TRUE, nullptr) + 2};
    ClientToScreen(m_window, &(screen = elsewhere));
    SetCursorPos(screen.x, screen.y);
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        PostMessageA(m_window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(elsewhere.x, elsewhere.y));
        PumpPending();
    }
    EXPECT_FALSE(CalIsInPlaceTextOpen());
    EXPECT_FALSE(IsWindow(edit));

    ASSERT_TRUE(SectSaveCalendarOptions(m_calendar, &CalGetState(m_calendar)->options));
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(m_app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    PumpPending();
    ASSERT_TRUE(ShowWeek());
    BackRecord stored = BackRecOpenAt(m_calendar->sectionTable, 0, 1);
    ASSERT_GT(stored, 0) << "the typed appointment was kept";
    const char* text = BackFieldGetText(stored, CAL_FIELD_SUBJECT, 0);
    EXPECT_STREQ(text ? text : "", "Plan");
    TesDateTime start{}, end{};
    ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_START, &start));
    ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_END, &end));
    // Typed after a press on Thursday's column: on Thursday, not the week's first day.
    TesDateTime expectedEnd = nine;
    ASSERT_TRUE(UtilAddToDateTime(&expectedEnd, 0, 0, 0, 0, length, 0, 0));
    EXPECT_EQ(appt::CompareDateTimes(start, nine), 0)
        << (int)start.day << " " << (int)start.hour << ":" << (int)start.minute;
    EXPECT_EQ(appt::CompareDateTimes(end, expectedEnd), 0) << (int)end.hour << ":" << (int)end.minute;
    EXPECT_EQ(BackRecOpenAt(m_calendar->sectionTable, 0, 2), 0) << "the ending press made nothing more";
    UtilClearError();
    BackRecClose(stored, 0);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A press on Thursday's 14:00 dragged up to 12:30 and let go there opens the editor over the
// swept span; what is typed is kept by a press elsewhere, and after File Close and a command-
// line open Thursday has the appointment from 12:30 to 14:00.
TEST_F(GridInProgram, AnAppointmentSweptWithTheMouseKeepsItsSpanThroughCloseAndOpen) {
    TesFixedClock clock(TesAt(2025, 6, 2, 10, 0));
    TesTempDir dir;
    std::string path = dir.File("Swept.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;

    PumpObject* container = ShowWeek();
    ASSERT_TRUE(container) << "the week on a time grid";
    CalDayViewState* view = CalViewStateOf(container);
    ASSERT_TRUE(view && view->gridObject);
    TesDateTime thursday = m_page;
    ASSERT_TRUE(UtilAddDays(&thursday, kThursday));
    int left = 0, right = 0;
    ASSERT_TRUE(CalColumnRange(m_window, view->gridObject, view, kThursday, &left, &right));
    auto at = [&](int hour, int minute) {
        const TesDateTime t = TesAt(thursday.year, thursday.month, thursday.day, hour, minute);
        return POINT{(left + right) / 2, CalYOfTime(view->gridObject, view, &t, TRUE, nullptr) + 3};
    };
    // The grid shows the afternoon too: the sweep's two ends are on the window.
    const POINT from = at(14, 0), to = at(12, 30);
    ASSERT_TRUE(PtInRect(&view->gridObject->attributes->rect, from)) << "14:00 is on show";
    ASSERT_TRUE(PtInRect(&view->gridObject->attributes->rect, to)) << "12:30 is on show";
    auto post = [&](UINT message, WPARAM keys, POINT pt) {
        POINT screen = pt;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(m_window, message, keys, MAKELPARAM(pt.x, pt.y));
        PumpPending();
    };
    post(WM_MOUSEMOVE, 0, from);
    post(WM_LBUTTONDOWN, MK_LBUTTON, from);
    post(WM_MOUSEMOVE, MK_LBUTTON, {from.x, from.y - 4});
    post(WM_MOUSEMOVE, MK_LBUTTON, {from.x, (from.y + to.y) / 2});
    post(WM_MOUSEMOVE, MK_LBUTTON, to);
    post(WM_LBUTTONUP, 0, to);
    HWND edit = GetFocus();
    char name[16] = "";
    if (edit) GetClassNameA(edit, name, sizeof name);
    ASSERT_STREQ(name, "Edit") << "the sweep opened the editor";
    for (char c : std::string("Review")) PostMessageA(edit, WM_CHAR, (WPARAM)c, 1);
    PumpPending();
    // A press lower down keeps the text.
    const POINT elsewhere = at(16, 0);
    post(WM_LBUTTONDOWN, MK_LBUTTON, elsewhere);
    post(WM_LBUTTONUP, 0, elsewhere);
    EXPECT_FALSE(CalIsInPlaceTextOpen());
    EXPECT_FALSE(IsWindow(edit));

    ASSERT_TRUE(SectSaveCalendarOptions(m_calendar, &CalGetState(m_calendar)->options));
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(m_app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    PumpPending();
    PumpObject* reopened = ShowWeek();
    ASSERT_TRUE(reopened);
    BackRecord stored = BackRecOpenAt(m_calendar->sectionTable, 0, 1);
    ASSERT_GT(stored, 0) << "the swept appointment was kept";
    const char* text = BackFieldGetText(stored, CAL_FIELD_SUBJECT, 0);
    EXPECT_STREQ(text ? text : "", "Review");
    TesDateTime start{}, end{};
    ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_START, &start));
    ASSERT_TRUE(appt::GetDate(stored, CAL_FIELD_END, &end));
    EXPECT_EQ(appt::CompareDateTimes(start, TesAt(thursday.year, thursday.month, thursday.day, 12, 30)), 0)
        << (int)start.day << " " << (int)start.hour << ":" << (int)start.minute;
    EXPECT_EQ(appt::CompareDateTimes(end, TesAt(thursday.year, thursday.month, thursday.day, 14, 0)), 0)
        << (int)end.day << " " << (int)end.hour << ":" << (int)end.minute;
    EXPECT_EQ(BackRecOpenAt(m_calendar->sectionTable, 0, 2), 0) << "the sweep made one appointment";
    UtilClearError();
    BackRecClose(stored, 0);
    // On the grid again it shows in Thursday's column.
    EXPECT_EQ(ThursdaySubjects(reopened), std::vector<std::string>{"Review"});
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A Thursday appointment too long for its box is enlarged by resting the pointer on it; it is
// deleted while enlarged (the selection deleted, as the waste basket does), and the pointer
// moves on over the grid: the program goes on, with nothing left in the column or the book.
TEST_F(GridInProgram, DeletingTheEnlargedAppointmentAndMovingTheMouseGoesOn) {
    TesFixedClock clock(TesAt(2025, 6, 2, 10, 0));
    TesTempDir dir;
    std::string path = dir.File("Hover.TS6");
    TesScriptedMessageBoxes boxes;
    StartProgramWithNewBook(path, &m_window, &m_app);
    if (HasFatalFailure()) return;
    SetForegroundWindow(m_window);
    SetActiveWindow(m_window);

    PumpObject* container = ShowWeek();
    ASSERT_TRUE(container) << "the week on a time grid";
    CalDayViewState* view = CalViewStateOf(container);
    ASSERT_TRUE(view && view->gridObject);
    TesDateTime thursday = m_page;
    ASSERT_TRUE(UtilAddDays(&thursday, kThursday));
    const TesDateTime at = TesAt(thursday.year, thursday.month, thursday.day, 14, 0);
    int left = 0, right = 0;
    ASSERT_TRUE(CalColumnRange(m_window, view->gridObject, view, kThursday, &left, &right));
    POINT pt = {(left + right) / 2, CalYOfTime(view->gridObject, view, &at, TRUE, nullptr) + 2};
    DoubleClick(pt);
    CalApptDialogState* dialog = *CalApptDialogs();
    ASSERT_TRUE(dialog) << "the double click opened the appointment dialog";
    SetDlgItemTextA(dialog->dialog, IDC_APPT_SUBJECT,
                    "Quarterly planning with the regional sales, support and delivery teams");
    SendMessageA(dialog->dialog, WM_COMMAND, IDOK, 0);
    PumpPending();
    ASSERT_EQ(view->itemCount[kThursday], 1);
    PumpObject* item = view->columnItems[kThursday][0];
    ASSERT_TRUE(item->attributes->flags & (CAL_ITEM_TEXT_TALL | CAL_ITEM_TEXT_WIDE)) << "its text is cut off";

    // The window's chains as they stand before the hover: nothing of the view is on them.
    const std::vector<uintptr_t> objectMoves = TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_MOUSE_MOVE);
    auto viewOnMoves = [&] {
        std::vector<uintptr_t> words = TesChainWords(m_window, TES_TABLE_MESSAGE, WM_MOUSEMOVE);
        return std::count(words.begin(), words.end(), (uintptr_t)view);
    };
    ASSERT_EQ(viewOnMoves(), 0);

    // The pointer rests on it until the hover timer fires.
    const RECT box = item->attributes->rect;
    const POINT middle = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    MoveTo(middle);
    ASSERT_TRUE(view->hoverTimerOn) << "the pointer's rest is being timed";
    TesFireTimer(m_window, CAL_TIMER_HOVER);
    PumpPending();
    ASSERT_EQ(view->enlargedItem, item) << "enlarged";
    ASSERT_EQ(viewOnMoves(), 1) << "the enlarged box watches the mouse";

    // Deleted while enlarged.
    if (!SelIsEntrySelected(m_window, item->attributes->entry)) {
        ASSERT_TRUE(SelAddObject(m_window, item, nullptr));
    }
    ASSERT_EQ(SelCountEntries(m_window), 1);
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_DELETE_SELECTED, 0, 0, nullptr, nullptr), PUMP_HANDLED)
        << UtilGetErrorCode();
    PumpPending();
    EXPECT_EQ(view->itemCount[kThursday], 0);
    EXPECT_EQ(view->enlargedItem, nullptr);
    EXPECT_EQ(BackIndexGetCount(m_calendar->sectionTable, 0), 0) << "gone from the book";
    EXPECT_EQ(viewOnMoves(), 0) << "its mouse-move handler left the window's mouse moves";
    EXPECT_EQ(TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_MOUSE_MOVE), objectMoves)
        << "the objects' mouse-move chain is as it was";

    // The pointer moves on, over where the box was and across the grid.
    for (int dy = 0; dy < 60; dy += 6) MoveTo({middle.x + dy / 3, middle.y + dy});
    MoveTo({left + 2, view->gridObject->attributes->rect.top + 2});
    EXPECT_TRUE(IsWindow(m_window));
    EXPECT_EQ(view->itemCount[kThursday], 0);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}
