// Posted mouse input on the running program's Planner spread: a key entry arms its kind and
// a drag across days draws a new event; a bar dragged two days on moves the event; a bar's
// end edge dragged to another day stretches it.
#include <gtest/gtest.h>

#include <algorithm>

#include "clock.h"
#include "message_boxes.h"
#include "plan_program.h"
#include "book/tools_column.h"
#include "start_fixture.h"

namespace {

// Drives the spread with posted mouse messages and checks what ends up in the section's table.
// Each test fixes the clock, starts the program in the quarter view and takes its pixel positions
// from the rectangles of the objects on the spread, so the positions follow the window's size.
// Drag, or a run of Post calls, sends hover, press, moves and release in that order, and Events
// then reads the table back as text to compare. An event that a test adds itself is stored before
// GoTo, and its bar is looked up after it.
POINT MidPoint(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A field that yields no data gives an all-zero date. Its year 0 fails the year test in Events, so
// such a record is left out there.
TesDateTime DragDateOf(BackRecord record, int field) {
    TesDateTime d{};
    if (const void* v = BackFieldGet(record, field, nullptr)) memcpy(&d, v, sizeof d);
    return d;
}

std::string DragStamp(const TesDateTime& d) {
    char text[40];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hour, d.minute);
    return text;
}

}  // namespace

class PlanDrag : public PlanInProgram {
protected:
    // Takes a point in client coordinates. The real pointer is moved there as well, in screen
    // coordinates, so code that asks for the cursor position agrees with the message. The queue is
    // pumped before returning, so one message has had its effect before the next is posted.
    void Post(UINT message, WPARAM keys, POINT pt) {
        POINT screen = pt;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(m_window, message, keys, MAKELPARAM(pt.x, pt.y));
        PumpPendingMessages();
    }
    void Drag(POINT from, POINT to) {
        Post(WM_MOUSEMOVE, 0, from);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, from);
        POINT mid = {(from.x + to.x) / 2, from.y + (to.y - from.y) / 2};
        // A first step of five pixels towards the target, to the left when both x are equal, comes
        // before the longer moves. From x 100 to x 300 the pointer goes to 105, 200 and 300.
        Post(WM_MOUSEMOVE, MK_LBUTTON, {from.x + (to.x > from.x ? 5 : -5), from.y});
        Post(WM_MOUSEMOVE, MK_LBUTTON, mid);
        Post(WM_MOUSEMOVE, MK_LBUTTON, to);
        // The button counts as up by the time this message arrives, so its key flags are 0.
        Post(WM_LBUTTONUP, 0, to);
    }
    // The stored events of the section, as "start - end kind row".
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        BackTable table = m_planner->sectionTable;
        // Walks by the end date, so the list is ordered by end and not by the order of adding.
        // Each record is closed before the next is asked for; the position is kept by the table,
        // not by the open record.
        for (BackRecord r = BackRecOpenAt(table, PLAN_F_END, BACK_POS_FIRST); r > 0;
             r = BackRecOpenAt(table, PLAN_F_END, BACK_POS_NEXT)) {
            const TesDateTime s = DragDateOf(r, PLAN_F_START);
            // A start in year 0 or 1 is not taken as an event's date. Such a record is skipped but
            // still closed below.
            if (s.year > 1) {
                const void* k = BackFieldGet(r, PLAN_F_KEY_ID, nullptr);
                const void* row = BackFieldGet(r, PLAN_F_ROW, nullptr);
                // The fields are read while the record is open. A missing kind or row shows as -1,
                // which makes the comparison fail with a readable text.
                out.push_back(DragStamp(s) + " - " + DragStamp(DragDateOf(r, PLAN_F_END)) + " kind " +
                              std::to_string(k ? *(const int16_t*)k : -1) + " row " +
                              std::to_string(row ? *(const int16_t*)row : -1));
            }
            BackRecClose(r, 0);
        }
        return out;
    }
};

// The drag runs from 10 March back to 3 March. The stored start is still the earlier day, at
// 08:00, and the end the later one, at 18:00.
TEST_F(PlanDrag, AnArmedKindDrawsANewEventFromTheLaterDayBackToTheEarlier) {
    TesFixedClock clock(TesAt(2024, 3, 12, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2024, 3, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> keys = Objects(PLAN_OBJ_KEY_ENTRY);
    ASSERT_EQ(keys.size(), 15u);
    // A key entry carries its kind as the object's id, so it is found by id and not by its place
    // in the list.
    PumpObject* kind3 = nullptr;
    for (PumpObject* k : keys)
        if (k->attributes->id == 3) kind3 = k;
    ASSERT_TRUE(kind3);
    const POINT key = MidPoint(kind3->attributes->rect);
    Post(WM_MOUSEMOVE, 0, key);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, key);
    Post(WM_LBUTTONUP, 0, key);
    ASSERT_EQ(m_state->armedKind, 3) << "a click on a key entry arms its kind";

    const RECT from = Cell(TesAt(2024, 3, 10))->attributes->rect, to = Cell(TesAt(2024, 3, 3))->attributes->rect;
    // A day holds eight rows in this view. In a cell 97 pixels high, 97 / 8 + 2 is 14 pixels down,
    // inside the second row, which starts at 12.
    const LONG y = from.top + (from.bottom - from.top) / 8 + 2;  // the second row
    Drag({(from.left + from.right) / 2, y}, {(to.left + to.right) / 2, y});
    EXPECT_EQ(Events(), (std::vector<std::string>{"2024-03-03 08:00 - 2024-03-10 18:00 kind 3 row 2"}));
    EXPECT_EQ(m_state->armedKind, -1) << "a drop without Ctrl disarms";
    EXPECT_EQ(Objects(PLAN_OBJ_BAR).size(), 1u);
}

// The press is on 7 May, the bar's middle day, and the drop on the 9th. The event shifts by the
// two days between them, from 6 to 8 May and from 8 to 10 May; it does not start on the day of the
// drop.
TEST_F(PlanDrag, ABarDraggedTwoDaysOnMovesItsEventKeepingTheTimesOfDay) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    // AddEvent takes the row before the kind, the reverse of the expected text: 2, 4 here reads
    // back as "kind 4 row 2".
    BackRecord event = AddEvent(TesAt(2024, 5, 6, 14), TesAt(2024, 5, 8, 14), 2, 4, 1, "Move me");
    BackRecClose(event, 0);
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 1u);
    const RECT bar = bars[0]->attributes->rect;
    const RECT on7 = Cell(TesAt(2024, 5, 7))->attributes->rect, on9 = Cell(TesAt(2024, 5, 9))->attributes->rect;
    // The bar's own middle and not the cell's: the bar fills one row of the day, and a press
    // outside it would miss it.
    const LONG y = (bar.top + bar.bottom) / 2;
    Drag({(on7.left + on7.right) / 2, y}, {(on9.left + on9.right) / 2, y});
    EXPECT_EQ(Events(), (std::vector<std::string>{"2024-05-08 14:00 - 2024-05-10 14:00 kind 4 row 2"}));
}

// A quick flick, as the window gets it from a real mouse: the press, one move that lands on the
// target (and starts the drag), the release. The event still goes where the button was let go.
TEST_F(PlanDrag, ABarFlickedWithOneMoveStillMovesToWhereTheButtonIsReleased) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord event = AddEvent(TesAt(2024, 5, 6, 14), TesAt(2024, 5, 8, 14), 2, 4, 1, "Flick me");
    BackRecClose(event, 0);
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 1u);
    const RECT bar = bars[0]->attributes->rect;
    const RECT on7 = Cell(TesAt(2024, 5, 7))->attributes->rect, on10 = Cell(TesAt(2024, 5, 10))->attributes->rect;
    const LONG y = (bar.top + bar.bottom) / 2;
    const POINT from = {(on7.left + on7.right) / 2, y}, to = {(on10.left + on10.right) / 2, y};
    Post(WM_MOUSEMOVE, 0, from);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, from);
    // Posted as they are queued, with no pointer move of our own (which would add a move).
    PostMessageA(m_window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    // The release is queued before the move has been handled, so one pump runs both back to back.
    // From the 7th to the 10th is three days: 6 May becomes the 9th and 8 May the 11th.
    PostMessageA(m_window, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    PumpPendingMessages();
    EXPECT_EQ(Events(), (std::vector<std::string>{"2024-05-09 14:00 - 2024-05-11 14:00 kind 4 row 2"}));
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
}

// The end takes the last minute of the day it is dropped on, 23:59, and not its old 17:00. The
// start keeps both its day and its time.
TEST_F(PlanDrag, ABarsEndDraggedToAnotherDayEndsTheEventThereAtTheDaysEnd) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord event = AddEvent(TesAt(2024, 5, 6, 9), TesAt(2024, 5, 8, 17), 2, 4, 1, "Stretch me");
    BackRecClose(event, 0);
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 1u);
    const RECT bar = bars[0]->attributes->rect;
    const RECT on13 = Cell(TesAt(2024, 5, 13))->attributes->rect;
    const LONG y = (bar.top + bar.bottom) / 2;
    // The right side of a RECT is exclusive, so right - 1 is the last column of pixels inside the
    // bar. The press must land at this edge to stretch the event instead of moving it.
    Drag({bar.right - 1, y}, {(on13.left + on13.right) / 2, y});
    EXPECT_EQ(Events(), (std::vector<std::string>{"2024-05-06 09:00 - 2024-05-13 23:59 kind 4 row 2"}));
}

namespace {

// Ctrl held for this thread while alive.
class CtrlDown {
public:
    // Ctrl is marked in a copy, so m_keys keeps the table as it was for the destructor.
    CtrlDown() {
        GetKeyboardState(m_keys);
        BYTE keys[256];
        memcpy(keys, m_keys, sizeof keys);
        // The high bit of a key's byte means that it is down, and GetKeyState reports it so to
        // code on this thread.
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
    }
    ~CtrlDown() { SetKeyboardState(m_keys); }

private:
    BYTE m_keys[256];
};

}  // namespace

// The start edge is pulled to 10 May, past the end on the 8th, and the two swap roles. The old
// end, 8 May 17:00, becomes the start with its time, and the drop day gives the end at 23:59. The
// old start of 6 May 09:00 is gone.
TEST_F(PlanDrag, TheStartEdgeDraggedPastTheEndMakesTheOldEndTheStart) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord event = AddEvent(TesAt(2024, 5, 6, 9), TesAt(2024, 5, 8, 17), 2, 4, 1, "Flip");
    BackRecClose(event, 0);
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 1u);
    const RECT bar = bars[0]->attributes->rect;
    const RECT on10 = Cell(TesAt(2024, 5, 10))->attributes->rect;
    const LONG y = (bar.top + bar.bottom) / 2;
    Drag({bar.left, y}, {(on10.left + on10.right) / 2, y});
    EXPECT_EQ(Events(), (std::vector<std::string>{"2024-05-08 17:00 - 2024-05-10 23:59 kind 4 row 2"}));
}

// The start edge reaches 1 April before the pointer leaves the days. That day is kept, at 00:00
// because it is a start, and the end stays at 4 April 17:00. Leaving the spread neither undoes the
// resize nor carries the start back into March.
TEST_F(PlanDrag, AnEdgeDraggedOffTheSpreadEndsTheResizeAtTheLastDayItReached) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord event = AddEvent(TesAt(2024, 4, 2, 9), TesAt(2024, 4, 4, 17), 2, 4, 1, "Stay");
    BackRecClose(event, 0);
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 1u);
    const RECT bar = bars[0]->attributes->rect;
    const LONG y = (bar.top + bar.bottom) / 2;
    // Left of April's first day, outside every month row of the spread.
    PumpObject* grid = Objects(PLAN_OBJ_GRID)[0];
    Drag({bar.left, y}, {grid->attributes->rect.left - 30, y});
    EXPECT_EQ(Events(), (std::vector<std::string>{"2024-04-01 00:00 - 2024-04-04 17:00 kind 4 row 2"}));
    EXPECT_EQ(GetCapture(), nullptr) << "the book let go of the mouse";
}

TEST_F(PlanDrag, CtrlAtTheDropKeepsTheKindArmedForTheNextDrawing) {
    TesFixedClock clock(TesAt(2024, 3, 12, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_EQ(GoTo(TesAt(2024, 3, 1), 1), PUMP_HANDLED);
    m_state->armedKind = 6;
    const RECT a = Cell(TesAt(2024, 3, 4))->attributes->rect, b = Cell(TesAt(2024, 3, 5))->attributes->rect;
    const LONG y = a.top + 2;
    {
        // Ctrl has to stay down until Drag has delivered the release, since it is the drop that
        // looks at it. The end of the block restores the keys before the checks.
        CtrlDown ctrl;
        Drag({(a.left + a.right) / 2, y}, {(b.left + b.right) / 2, y});
    }
    EXPECT_EQ(m_state->armedKind, 6);
    EXPECT_EQ(Events(), (std::vector<std::string>{"2024-03-04 08:00 - 2024-03-05 18:00 kind 6 row 1"}));
}

// The expected text is the long date, the list separator, then the kind's label and the subject's
// first line. What follows the line break in the subject must not appear.
TEST_F(PlanDrag, HoveringADayShowsItsDateAndItsBarsInTheStatusLine) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord event = AddEvent(TesAt(2024, 5, 6, 9), TesAt(2024, 5, 8, 17), 1, 4, 1, "Visit\r\nsecond line");
    BackRecClose(event, 0);
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> status = Objects(PLAN_OBJ_STATUS);
    ASSERT_EQ(status.size(), 1u);
    const RECT cell = Cell(TesAt(2024, 5, 7))->attributes->rect;
    // Three pixels above the cell's bottom is clear of the bar, which lies in the first row, so
    // the day itself is hovered.
    Post(WM_MOUSEMOVE, 0, {(cell.left + cell.right) / 2, cell.bottom - 3});
    const char* shown = (const char*)status[0]->attributes->kindWords[0];
    ASSERT_TRUE(shown);
    TesDateTime day = TesAt(2024, 5, 7);
    char date[64] = "";
    UtilFormatDate(&day, nullptr, date, UTIL_DATE_LONG, sizeof date);
    const std::string expected = std::string(date) + UtilGetListSeparator() + " " + PlanKindLabel(m_state, 4) + " - Visit";
    EXPECT_EQ(std::string(shown), expected);
    // A move with a button down changes nothing (raised on the day as the book hands it on:
    // a posted move's key state is the system's own).
    PumpObject* other = Cell(TesAt(2024, 5, 20));
    PumpMsg moved = PumpMsg();
    moved.pt = {(other->attributes->rect.left + other->attributes->rect.right) / 2, other->attributes->rect.bottom - 3};
    PumpEventCountedRaise(m_window, PUMP_MSG_MOUSE_MOVE, MK_LBUTTON, 0, other, &moved);
    EXPECT_EQ(std::string((const char*)status[0]->attributes->kindWords[0]), expected);
}

namespace {

// A global, because the handler below is a plain function with no place for a test's own data. A
// test must clear it before it starts to listen.
std::vector<std::string> g_statusTexts;

// Copies each text into a string, so the list does not depend on the sender's buffer, and skips a
// null one. PUMP_CONTINUE lets the message go on to the handlers behind this one.
int HearStatusText(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    if (const char* text = (const char*)msg->lParam) g_statusTexts.push_back(text);
    return PUMP_CONTINUE;
}

}  // namespace

// The end edge dragged down onto a day of the next month row ends the event on that day, not
// on the last day of the row it was pressed in; the status line names the range on the way.
TEST_F(PlanDrag, ABarsEndDraggedOntoAnotherMonthRowEndsTheEventOnThatRowsDay) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord event = AddEvent(TesAt(2024, 4, 26, 9), TesAt(2024, 4, 29, 17), 2, 4, 1, "Into May");
    BackRecClose(event, 0);
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 1u);
    ASSERT_EQ(Objects(PLAN_OBJ_STATUS).size(), 1u);
    const RECT bar = bars[0]->attributes->rect;
    // 31 May lies right of April's last day: at the press's height there is no April day.
    const RECT may31 = Cell(TesAt(2024, 5, 31))->attributes->rect;
    // 1 April 2024 is a Monday and 1 May a Wednesday. With weeks from Sunday or Monday, 31 May
    // stands three columns right of 30 April; the test stops here if the week setting places it
    // otherwise.
    ASSERT_GT(may31.left, Cell(TesAt(2024, 4, 30))->attributes->rect.right);
    const POINT from = {bar.right - 1, (bar.top + bar.bottom) / 2};
    const POINT to = MidPoint(may31);
    // The texts the status line is sent (the pointer's own moves send the hovered day's).
    g_statusTexts.clear();
    // Put in front, so each text is heard before the status line's other handlers run. The
    // returned handle is needed to remove the listener after the drag.
    PumpObjectEvent* heard =
        PumpAddObjectTypeEvent(m_window, PLAN_OBJ_STATUS, PUMP_FRONT, PLAN_MSG_STATUS_TEXT, HearStatusText);
    ASSERT_TRUE(heard);
    Post(WM_MOUSEMOVE, 0, from);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, from);
    Post(WM_MOUSEMOVE, MK_LBUTTON, {from.x + 5, from.y});
    Post(WM_MOUSEMOVE, MK_LBUTTON, to);
    Post(WM_LBUTTONUP, 0, to);
    PumpRemoveObjectTypeEvent(m_window, PLAN_OBJ_STATUS, heard);
    EXPECT_EQ(Events(), (std::vector<std::string>{"2024-04-26 09:00 - 2024-05-31 23:59 kind 4 row 2"}));
    const TesDateTime first = TesAt(2024, 4, 26), last = TesAt(2024, 5, 31);
    char a[64] = "", b[64] = "";
    UtilFormatDate(&first, nullptr, a, UTIL_DATE_SHORT, sizeof a);
    UtilFormatDate(&last, nullptr, b, UTIL_DATE_SHORT, sizeof b);
    const std::string range = std::string(PlanKindLabel(m_state, 4)) + ": " + a + " to " + b;
    // Looked for anywhere in the list, since texts for hovered days may come before or after it.
    EXPECT_NE(std::find(g_statusTexts.begin(), g_statusTexts.end(), range), g_statusTexts.end())
        << "the status line named the range " << range;
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
}

// A bar is an entry the book can drag as well: pressed and dragged off the days onto the
// Trash, its event is deleted.
TEST_F(PlanDrag, ABarDraggedOntoTheTrashIsDeleted) {
    TesFixedClock clock(TesAt(2024, 5, 1, 9));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    BackRecord event = AddEvent(TesAt(2024, 5, 6, 14), TesAt(2024, 5, 8, 14), 2, 4, 1, "Bin me");
    BackRecClose(event, 0);
    ASSERT_EQ(GoTo(TesAt(2024, 5, 1), 1), PUMP_HANDLED);
    std::vector<PumpObject*> bars = Objects(PLAN_OBJ_BAR);
    ASSERT_EQ(bars.size(), 1u);
    PumpObject* trash = PumpGetObjectFromID(m_window, TOOLS_TRASH_ID);
    ASSERT_TRUE(trash);
    const RECT bar = bars[0]->attributes->rect;
    // The middle of the bar, away from both edges, so the whole entry is dragged and not resized.
    const POINT from = {(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
    const POINT to = MidPoint(trash->attributes->rect);
    Post(WM_MOUSEMOVE, 0, from);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, from);
    Post(WM_MOUSEMOVE, MK_LBUTTON, {from.x + 6, from.y});
    Post(WM_MOUSEMOVE, MK_LBUTTON, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    Post(WM_MOUSEMOVE, MK_LBUTTON, to);
    Post(WM_LBUTTONUP, 0, to);
    EXPECT_EQ(Events(), (std::vector<std::string>{})) << "the event went to the Trash";
    EXPECT_EQ(GetCapture(), nullptr) << "the book let go of the mouse";
}
