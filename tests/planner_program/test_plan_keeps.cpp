// The running program keeps a Planner event made with the mouse: drawn, moved a day, edited
// in EVENT, through File Close and a command-line open.
#include <gtest/gtest.h>

#include "book/book_handlers.h"
#include "clock.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "plan_program.h"
#include "sections/planner/planner_dialog_res.h"
#include "start_fixture.h"

namespace {

// Carries events through the running program by mouse, dialog and raised messages, and compares
// the section's table with the expected text at each stage. PostAt delivers one mouse message and
// pumps the queue, DragAt chains five of them into a drag, and StoredEvents lists the table
// through Described. A double click is posted as press, release, double click, release, and the
// EVENT dialog it opens is then driven with WM_COMMAND. Bars have to be looked up again after a
// change, because the spread makes them anew.
void PostAt(HWND window, UINT message, WPARAM keys, POINT pt) {
    POINT screen = pt;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(window, message, keys, MAKELPARAM(pt.x, pt.y));
    PumpPendingMessages();
}

// One short step starts the drag and one move lands on the target, with no stop halfway. The short
// step goes left unless the target lies to the right.
void DragAt(HWND window, POINT from, POINT to) {
    PostAt(window, WM_MOUSEMOVE, 0, from);
    PostAt(window, WM_LBUTTONDOWN, MK_LBUTTON, from);
    PostAt(window, WM_MOUSEMOVE, MK_LBUTTON, {from.x + (to.x > from.x ? 5 : -5), from.y});
    PostAt(window, WM_MOUSEMOVE, MK_LBUTTON, to);
    PostAt(window, WM_LBUTTONUP, 0, to);
}

// The record must hold a start, an end, a kind and a row, which are read straight through their
// pointers. A null subject reads as empty and leaves the text ending in a space, as in "kind 5 row
// 4 ".
std::string Described(BackRecord r, bool times) {
    TesDateTime s{}, e{};
    memcpy(&s, BackFieldGet(r, PLAN_F_START, nullptr), sizeof s);
    memcpy(&e, BackFieldGet(r, PLAN_F_END, nullptr), sizeof e);
    const char* subject = BackFieldGetText(r, PLAN_F_SUBJECT, 0);
    // Clears the hours in the local copies and not in the record, so 5 March 08:00 reads
    // "2024-03-05 00:00" when just the days matter.
    if (!times) s.hour = s.minute = e.hour = e.minute = 0;
    char text[200];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d - %04d-%02d-%02d %02d:%02d kind %d row %d %s", s.year, s.month,
             s.day, s.hour, s.minute, e.year, e.month, e.day, e.hour, e.minute,
             *(const int16_t*)BackFieldGet(r, PLAN_F_KEY_ID, nullptr), *(const int16_t*)BackFieldGet(r, PLAN_F_ROW, nullptr),
             subject ? subject : "");
    return text;
}

// Lists the events in order of their end date. Pass false for times where a dialog may have set
// hours of its own.
std::vector<std::string> StoredEvents(SectionInstance* planner, bool times = true) {
    std::vector<std::string> out;
    BackTable table = planner->sectionTable;
    for (BackRecord r = BackRecOpenAt(table, PLAN_F_END, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(table, PLAN_F_END, BACK_POS_NEXT)) {
        const void* s = BackFieldGet(r, PLAN_F_START, nullptr);
        // Described relies on this check for the start. A record with no start, or one in year 0
        // or 1, is not counted as an event.
        if (s && ((const TesDateTime*)s)->year > 1) out.push_back(Described(r, times));
        BackRecClose(r, 0);
    }
    return out;
}

}  // namespace

// Each stage builds on the one before, so a wrong result on the way stops the test. The event is
// drawn over 4 to 6 March, moved to 5 to 7 March, given a subject, and read again from the
// reopened book.
TEST_F(PlanInProgram, AnEventDrawnMovedAndEditedKeepsItsDatesRowAndKindThroughCloseAndOpen) {
    TesFixedClock clock(TesAt(2024, 3, 12, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2024, 3, 1), 1), PUMP_HANDLED);
    m_state->armedKind = 5;
    RECT a = Cell(TesAt(2024, 3, 4))->attributes->rect, b = Cell(TesAt(2024, 3, 6))->attributes->rect;
    // In a cell 97 pixels high, 97 * 3 / 8 + 2 is 38 pixels down, and the fourth row starts at 36.
    const LONG y = a.top + (a.bottom - a.top) * 3 / 8 + 2;  // the fourth row
    DragAt(m_window, {(a.left + a.right) / 2, y}, {(b.left + b.right) / 2, y});
    ASSERT_EQ(StoredEvents(m_planner),
              (std::vector<std::string>{"2024-03-04 08:00 - 2024-03-06 18:00 kind 5 row 4 "}));

    // Moved a day on.
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 1u);
    // The bar is taken by its middle day, the 5th, and let go on the 6th, so both ends move on by
    // one day.
    const RECT on5 = Cell(TesAt(2024, 3, 5))->attributes->rect, on6 = Cell(TesAt(2024, 3, 6))->attributes->rect;
    const LONG barY = (bars[0]->attributes->rect.top + bars[0]->attributes->rect.bottom) / 2;
    DragAt(m_window, {(on5.left + on5.right) / 2, barY}, {(on6.left + on6.right) / 2, barY});
    ASSERT_EQ(StoredEvents(m_planner),
              (std::vector<std::string>{"2024-03-05 08:00 - 2024-03-07 18:00 kind 5 row 4 "}));

    // Edited in EVENT: a double click on the bar, a subject, OK.
    bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 1u);
    const POINT at = {(bars[0]->attributes->rect.left + bars[0]->attributes->rect.right) / 2,
                      (bars[0]->attributes->rect.top + bars[0]->attributes->rect.bottom) / 2};
    PostAt(m_window, WM_MOUSEMOVE, 0, at);
    PostAt(m_window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostAt(m_window, WM_LBUTTONUP, 0, at);
    // The system does not turn posted presses into a double click, so this message is posted
    // outright in place of the second press.
    PostAt(m_window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostAt(m_window, WM_LBUTTONUP, 0, at);
    // The dialog is recognised by the controls it holds. It is open although the pump has
    // returned, so it does not block the test.
    HWND dialog = TesFindDialogWith({IDC_PLEV_SUBJECT, IDC_PLEV_KIND, IDC_PLEV_ROW});
    ASSERT_TRUE(dialog) << "a double click on a bar opens EVENT";
    SetDlgItemTextA(dialog, IDC_PLEV_SUBJECT, "Trip");
    // IDOK with a zero high word is what a click on the button sends, BN_CLICKED being 0.
    SendMessageA(dialog, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(dialog, IDOK));
    PumpPendingMessages();
    // The dialog keeps the days, the row and the kind (its times are its own).
    ASSERT_EQ(StoredEvents(m_planner, false),
              (std::vector<std::string>{"2024-03-05 00:00 - 2024-03-07 00:00 kind 5 row 4 Trip"}));

    // File Close, then the book from the command line.
    const std::string path = m_dir.File("Plans.TS6");
    // PUMP_CONTINUE means that no handler stopped the close, and BookFile at 0 that the file is
    // closed. The events compared at the end therefore come from the opened file and not from the
    // earlier session.
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(m_app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0) << UtilGetErrorCode();
    PumpPendingMessages();
    // The old instance belonged to the closed book. Clearing the pointer first makes a failed
    // search end at the assertion instead of going on with a stale instance.
    m_planner = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s->type == PLAN_SECTION_TYPE && !s->leafWord) m_planner = s;
    ASSERT_TRUE(m_planner);
    EXPECT_EQ(StoredEvents(m_planner, false),
              (std::vector<std::string>{"2024-03-05 00:00 - 2024-03-07 00:00 kind 5 row 4 Trip"}));
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
}

TEST_F(PlanInProgram, ADoubleClickOnADayOpensANewEventAndCancelStoresNothing) {
    TesFixedClock clock(TesAt(2024, 3, 12, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2024, 3, 1), 1), PUMP_HANDLED);
    const RECT cell = Cell(TesAt(2024, 3, 14))->attributes->rect;
    const POINT at = {(cell.left + cell.right) / 2, cell.bottom - 3};
    PostAt(m_window, WM_MOUSEMOVE, 0, at);
    PostAt(m_window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostAt(m_window, WM_LBUTTONUP, 0, at);
    PostAt(m_window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostAt(m_window, WM_LBUTTONUP, 0, at);
    HWND dialog = TesFindDialogWith({IDC_PLEV_SUBJECT, IDC_PLEV_KIND, IDC_PLEV_ROW});
    ASSERT_TRUE(dialog) << "a double click on a day opens EVENT";
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, (LPARAM)GetDlgItem(dialog, IDCANCEL));
    PumpPendingMessages();
    EXPECT_TRUE(StoredEvents(m_planner).empty());
}

// The drop is raised on the day's cell, without the mouse. The start takes the new day and keeps
// 14:00, and the end follows 48 hours later, so 6 to 8 May becomes 20 to 22 May.
TEST_F(PlanInProgram, ASelectedEventDroppedOnADayStartsThereAtItsOwnTimeAndKeepsItsLength) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    // The record stays open to the end of the test, since the selection is made with this handle.
    BackRecord event = AddEvent(TesAt(2024, 5, 6, 14), TesAt(2024, 5, 8, 14), 3, 2, 1, "Two days");
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    ASSERT_TRUE(BookSelectEntry(m_window, event));
    PumpObject* day = Cell(TesAt(2024, 5, 20));
    PumpMsg msg = PumpMsg();
    EXPECT_EQ(PumpEventCountedRaise(m_window, PUMP_MSG_DROP, 0, 0, day, &msg), PUMP_HANDLED);
    PumpPendingMessages();
    EXPECT_EQ(StoredEvents(m_planner),
              (std::vector<std::string>{"2024-05-20 14:00 - 2024-05-22 14:00 kind 2 row 3 Two days"}));
    BackRecClose(event, 0);
}

TEST_F(PlanInProgram, WithCtrlADroppedEventOfTheSectionStillMovesToTheDay) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord event = AddEvent(TesAt(2024, 5, 6, 14), TesAt(2024, 5, 8, 14), 3, 2, 1, "Twice");
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    ASSERT_TRUE(BookSelectEntry(m_window, event));
    // Two tables: keys is what gets restored, held is the same with the high bit of Ctrl set.
    BYTE keys[256], held[256];
    GetKeyboardState(keys);
    memcpy(held, keys, sizeof held);
    held[VK_CONTROL] = 0x80;
    SetKeyboardState(held);
    PumpMsg msg = PumpMsg();
    const int answer = PumpEventCountedRaise(m_window, PUMP_MSG_DROP, 0, 0, Cell(TesAt(2024, 5, 20)), &msg);
    // Restored before the queue is pumped, so Ctrl is down for the drop alone and not for the
    // messages that follow it.
    SetKeyboardState(keys);
    EXPECT_EQ(answer, PUMP_HANDLED);
    PumpPendingMessages();
    // Ctrl only brings up the repeat question: the event itself moves, no copy is left behind.
    EXPECT_EQ(StoredEvents(m_planner), (std::vector<std::string>{"2024-05-20 14:00 - 2024-05-22 14:00 kind 2 row 3 Twice"}));
    BackRecClose(event, 0);
}

TEST_F(PlanInProgram, ATurnOfThePagesDisarmsTheKindAndSaysSo) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    m_state->armedKind = 3;
    PumpRaiseEventEvent(m_window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    EXPECT_EQ(m_state->armedKind, 3) << "without the turn bit the kind stays";
    // The 2 is the turn bit. The same message with 0 must leave the armed kind alone, as checked
    // just above.
    PumpRaiseEventEvent(m_window, PUMP_MSG_PREPARE_CHANGE, 2, 0, nullptr, nullptr);
    PumpPendingMessages();
    EXPECT_EQ(m_state->armedKind, -1);
    EXPECT_TRUE(m_state->disarmedByRefresh);
}

// An event made by a double click covers the whole day, 00:00 to 23:59, where a drawn one gets
// 08:00 to 18:00. The dialog counts it as a length of 1, and with nothing else chosen OK stores
// kind 0 and row 1.
TEST_F(PlanInProgram, ADoubleClickedDayOpensAnEventOfThatDayWhichOkStoresAsAWholeDay) {
    TesFixedClock clock(TesAt(2024, 3, 12, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2024, 3, 1), 1), PUMP_HANDLED);
    // February is on the spread as well, although it was opened at 1 March.
    const RECT cell = Cell(TesAt(2024, 2, 21))->attributes->rect;
    const POINT at = {(cell.left + cell.right) / 2, cell.bottom - 3};
    PostAt(m_window, WM_MOUSEMOVE, 0, at);
    PostAt(m_window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostAt(m_window, WM_LBUTTONUP, 0, at);
    PostAt(m_window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostAt(m_window, WM_LBUTTONUP, 0, at);
    HWND dialog = TesFindDialogWith({IDC_PLEV_SUBJECT, IDC_PLEV_KIND, IDC_PLEV_ROW});
    ASSERT_TRUE(dialog) << "a double click on a day opens EVENT";
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_PLEV_LENGTH, nullptr, FALSE), 1u);
    SetDlgItemTextA(dialog, IDC_PLEV_SUBJECT, "Dentist");
    SendMessageA(dialog, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(dialog, IDOK));
    PumpPendingMessages();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(StoredEvents(m_planner),
              (std::vector<std::string>{"2024-02-21 00:00 - 2024-02-21 23:59 kind 0 row 1 Dentist"}));
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
}

// A real double click on a bar that is not the topmost: its first click brings the bar to the
// front (the spread makes it again), and the double click that follows still opens EVENT on
// that event, centred over the book.
TEST_F(PlanInProgram, ADoubleClickOnABarUnderAnotherOpensEventCentredOverTheBook) {
    TesFixedClock clock(TesAt(2024, 3, 12, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    // The number before the subject is the z-order: Lower has 1 and Upper 2. The two events share
    // 6 to 8 March but lie in different rows.
    BackRecord lower = AddEvent(TesAt(2024, 3, 4, 8), TesAt(2024, 3, 8, 18), 2, 1, 1, "Lower");
    BackRecord upper = AddEvent(TesAt(2024, 3, 6, 8), TesAt(2024, 3, 12, 18), 4, 3, 2, "Upper");
    ASSERT_EQ(GoTo(TesAt(2024, 3, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 2u);
    auto subjectOf = [](PumpObject* bar) {
        const char* text = BackFieldGetText((BackRecord)bar->attributes->entry, PLAN_F_SUBJECT, 0);
        return std::string(text ? text : "");
    };
    ASSERT_EQ(subjectOf(bars.back()), "Upper") << "the later z-order is topmost";
    const RECT r = bars.front()->attributes->rect;
    // Four pixels in from the left edge is on 4 March, two days before Upper begins, so the click
    // lands on Lower.
    const POINT at = {r.left + 4, (r.top + r.bottom) / 2};
    PostAt(m_window, WM_MOUSEMOVE, 0, at);
    PostAt(m_window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostAt(m_window, WM_LBUTTONUP, 0, at);
    PostAt(m_window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostAt(m_window, WM_LBUTTONUP, 0, at);
    HWND dialog = TesFindDialogWith({IDC_PLEV_SUBJECT, IDC_PLEV_KIND, IDC_PLEV_ROW});
    // Reported before the assertion below, which would otherwise end the test without naming the
    // box that was shown.
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    ASSERT_TRUE(dialog) << "a double click on the lower bar opens EVENT";
    char subject[64] = "";
    GetDlgItemTextA(dialog, IDC_PLEV_SUBJECT, subject, sizeof subject);
    EXPECT_STREQ(subject, "Lower");
    // Fetched again, because the first click made the bars anew and the earlier pointers are out
    // of date.
    bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(subjectOf(bars.back()), "Lower") << "the clicked bar came to the front";

    // Centred over the book's client area (within a pixel of rounding).
    RECT box, client;
    GetWindowRect(dialog, &box);
    GetClientRect(m_window, &client);
    // A RECT is passed as two points, so both corners are mapped in one call. The dialog's
    // rectangle is already in screen coordinates, and now the two centres can be compared.
    MapWindowPoints(m_window, nullptr, (POINT*)&client, 2);
    EXPECT_NEAR((box.left + box.right) / 2, (client.left + client.right) / 2, 1);
    EXPECT_NEAR((box.top + box.bottom) / 2, (client.top + client.bottom) / 2, 1);
    // Closes the dialog without storing, so that it is not left open over the book when the test
    // ends.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, (LPARAM)GetDlgItem(dialog, IDCANCEL));
    PumpPendingMessages();
    BackRecClose(lower, 0);
    BackRecClose(upper, 0);
}
