// Appointments typed straight onto the time grid in the running program: a letter on a
// focused slot or a sweep makes the appointment and opens an "Edit" control over its box;
// what is typed is kept when the control is left, thrown away with Esc or when empty.
#include "moves_fixture.h"

#include "pixels.h"

#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

class InPlaceText : public GridMoves {
protected:
    void SetUp() override {
        GridMoves::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_state->options.defaultDuration = 60;
        Days(TesAt(2025, 6, 18), 30);
    }
    void TearDown() override {
        // An editor a failed test left open goes without keeping anything.
        if (CalIsInPlaceTextOpen()) PumpRaiseEventEvent(m_window, 6240, 0, 0, nullptr, nullptr);
        GridMoves::TearDown();
    }

    PumpObject* Slot(int hour, int minute) const {
        const UINT id = (UINT)minute << 16 | (UINT)hour;
        CalDayViewState* v = View();
        for (int i = 0; i < v->slotObjectCount; ++i)
            if (v->slotObjects[i]->attributes->id == id) return v->slotObjects[i];
        return nullptr;
    }

    // Types a character on a focused slot of the left page, as the book window gets it.
    HWND TypeOnSlot(int hour, int minute, char c) {
        PumpObject* slot = Slot(hour, minute);
        EXPECT_TRUE(slot) << hour << ":" << minute;
        if (!slot) return nullptr;
        EXPECT_TRUE(PumpSetFocusObject(m_window, slot));
        SendMessageA(m_window, WM_CHAR, (WPARAM)c, 0x00260001);
        Pump();
        return Editor();
    }

    static HWND Editor() {
        HWND focus = GetFocus();
        char name[16] = "";
        if (focus) GetClassNameA(focus, name, sizeof name);
        return lstrcmpiA(name, "Edit") == 0 ? focus : nullptr;
    }

    // Pixels of the control on screen that are not its white background: the typed text.
    static int Ink(HWND edit) {
        HideCaret(edit);
        UpdateWindow(edit);
        RECT c = {};
        GetClientRect(edit, &c);
        TesCanvas canvas(c.right, c.bottom);
        HDC dc = GetDC(edit);
        BitBlt(canvas.Dc(), 0, 0, c.right, c.bottom, dc, 0, 0, SRCCOPY);
        ReleaseDC(edit, dc);
        ShowCaret(edit);
        return c.right * c.bottom - canvas.CountColour(RGB(255, 255, 255), c);
    }

    static void Type(HWND edit, const char* text) {
        for (const char* p = text; *p; ++p) SendMessageA(edit, WM_CHAR, (WPARAM)*p, 1);
    }

    void KeyUp(HWND edit, WPARAM key) {
        SendMessageA(edit, WM_KEYUP, key, 0xC0000001);
        Pump();
    }

    // The stored appointment with a subject; none.
    BackRecord FindStored(const char* subject) const {
        for (long pos = 1;; ++pos) {
            BackRecord r = BackRecOpenAt(m_calendar->sectionTable, 0, pos);
            if (r <= 0) break;
            const char* s = (const char*)BackFieldGet(r, CAL_FIELD_SUBJECT, nullptr);
            if (s && strcmp(s, subject) == 0) return r;
            BackRecClose(r, 0);
        }
        UtilClearError();
        return 0;
    }

    // Appointment boxes on the grid whose record was never stored.
    int UnstoredBoxes() const {
        int n = 0;
        for (int side = 0; side < 2; ++side) {
            CalDayViewState* v = View(side);
            for (int c = 0; v && c < v->columnCount; ++c)
                for (int i = 0; i < v->itemCount[c]; ++i)
                    if (!BackRecIsStored((BackRecord)v->columnItems[c][i]->attributes->entry)) ++n;
        }
        return n;
    }

    // Starts an editor as the end of a sweep: pressed on one slot, the pointer now on another.
    int Sweep(PumpObject* from, PumpObject* to) {
        PumpMsg msg = PumpMsg();
        msg.window = m_window;
        msg.wParam = 0;
        const RECT& g = Grid()->attributes->rect;
        msg.pt = {(g.left + g.right) / 2, to->attributes->rect.top + 1};
        TesDateTime start = m_state->leftDate;
        start.hour = (uint8_t)(from->attributes->id & 0xff);
        start.minute = (uint8_t)(from->attributes->id >> 16);
        CalInPlaceRequest request = {CAL_PART_LEFT_AREA, Container(), TRUE};
        return CalStartInPlaceText(&msg, &request, &start);
    }
};

// On the week's grid a slot's label stands for every day: the day pressed is the day typed on.
TEST_F(InPlaceText, OnTheWeekGridALetterGoesToTheDayPressed) {
    Week(TesAt(2025, 6, 18));
    ASSERT_FALSE(HasFatalFailure());
    CalDayViewState* v = View();
    ASSERT_GE(v->columnCount, 3);
    for (int column : {2, 4}) {
        PumpObject* slot = Slot(10, 0);
        ASSERT_TRUE(slot);
        Click({ColumnX(column), (slot->attributes->rect.top + slot->attributes->rect.bottom) / 2});
        ASSERT_EQ(View()->pressedColumn, column + 1);
        SendMessageA(m_window, WM_CHAR, (WPARAM)'W', 0x00110001);
        Pump();
        ASSERT_TRUE(CalIsInPlaceTextOpen()) << "column " << column;
        v = View();
        TesDateTime day = {};
        ASSERT_TRUE(CalColumnDate(v, CAL_VIEW_WEEK_GRID, column, &day));
        int found = 0;
        for (int col = 0; col < v->columnCount; ++col)
            for (int i = 0; i < v->itemCount[col]; ++i) {
                auto entry = (BackRecord)v->columnItems[col][i]->attributes->entry;
                if (BackRecIsStored(entry)) continue;
                ++found;
                EXPECT_EQ(col, column) << "the new box stands in the day pressed";
                const auto* start = (const TesDateTime*)BackFieldGet(entry, CAL_FIELD_START, nullptr);
                ASSERT_TRUE(start);
                EXPECT_EQ(start->day, day.day);
                EXPECT_EQ(start->month, day.month);
                EXPECT_EQ(Minutes(*start), 600);
            }
        EXPECT_EQ(found, 1) << "column " << column;
        PumpRaiseEventEvent(m_window, 6240, 0, 0, nullptr, nullptr);
        Pump();
        ASSERT_FALSE(CalIsInPlaceTextOpen());
    }
}

TEST_F(InPlaceText, ALetterOnASlotMakesAnAppointmentOfTheDefaultLengthStartingWithIt) {
    HWND edit = TypeOnSlot(10, 0, 'L');
    ASSERT_TRUE(edit) << "an Edit control has the focus";
    EXPECT_TRUE(CalIsInPlaceTextOpen());
    EXPECT_TRUE(IsWindowVisible(edit));
    EXPECT_EQ(GetParent(edit), m_window);
    const LONG style = GetWindowLongA(edit, GWL_STYLE);
    EXPECT_EQ(style & (ES_MULTILINE | ES_WANTRETURN), ES_MULTILINE | ES_WANTRETURN);
    // The control lies over the new box, two pixels inside it.
    ASSERT_EQ(UnstoredBoxes(), 1) << "the new appointment shows before it is stored";
    PumpObject* box = nullptr;
    CalDayViewState* v = View();
    for (int i = 0; i < v->itemCount[0]; ++i)
        if (!BackRecIsStored((BackRecord)v->columnItems[0][i]->attributes->entry)) box = v->columnItems[0][i];
    ASSERT_TRUE(box);
    RECT placed = {};
    GetWindowRect(edit, &placed);
    MapWindowPoints(nullptr, m_window, (POINT*)&placed, 2);
    EXPECT_EQ(placed.left, box->attributes->rect.left + 2);
    EXPECT_EQ(placed.top, box->attributes->rect.top + 2);
    char text[32] = "";
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "L") << "the typed letter starts the text";
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 999);
    // On screen the letter shows in the control.
    EXPECT_GT(Ink(edit), 10) << "the typed letter is painted";

    Type(edit, "unch");
    KeyUp(edit, VK_F2);
    EXPECT_FALSE(CalIsInPlaceTextOpen());
    EXPECT_FALSE(IsWindow(edit));
    BackRecord stored = FindStored("Lunch");
    ASSERT_TRUE(stored) << "F2 keeps the text";
    EXPECT_EQ(Times(stored), "2025-06-18 10:00-11:00 Lunch");
    const auto* noDouble = (const int32_t*)BackFieldGet(stored, CAL_FIELD_NO_DOUBLE_BOOK, nullptr);
    ASSERT_TRUE(noDouble);
    EXPECT_EQ(*noDouble, 1);
    BackRecClose(stored, 0);
    EXPECT_EQ(UnstoredBoxes(), 0);
}

// A sweep's two slots give the start and end in time order; one slot gives one slot length.
TEST_F(InPlaceText, ASweepMakesTheSpanBetweenItsSlotsInTimeOrder) {
    struct Row {
        int fromHour, fromMinute, toHour, toMinute;
        const char* subject;
        const char* stored;
    };
    const Row kRows[] = {
        {14, 0, 12, 30, "Up", "2025-06-18 12:30-14:00 Up"},
        {9, 0, 10, 30, "Down", "2025-06-18 09:00-10:30 Down"},
        {11, 0, 11, 0, "One", "2025-06-18 11:00-11:30 One"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.subject);
        PumpObject* from = Slot(row.fromHour, row.fromMinute);
        PumpObject* to = Slot(row.toHour, row.toMinute);
        ASSERT_TRUE(from && to);
        ASSERT_EQ(Sweep(from, to), 1) << UtilGetErrorCode();
        HWND edit = Editor();
        ASSERT_TRUE(edit);
        char text[8] = "x";
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, "") << "a sweep types nothing";
        Type(edit, row.subject);
        KeyUp(edit, VK_F2);
        BackRecord stored = FindStored(row.subject);
        ASSERT_TRUE(stored);
        EXPECT_EQ(Times(stored), row.stored);
        BackRecClose(stored, 0);
    }
}

// The same with the mouse on the window: a press on the empty grid dragged to another slot
// and released there opens the editor over the swept span, which takes what is typed.
TEST_F(InPlaceText, AMouseSweepOverTheGridMakesTheSweptSpan) {
    struct Row {
        int column;  // of the week, from Monday; -1 on the day page
        int fromHour, fromMinute, toHour, toMinute;
        const char* subject;
        const char* stored;
    };
    const Row kRows[] = {
        {-1, 14, 0, 12, 30, "Up", "2025-06-18 12:30-14:00 Up"},
        {-1, 9, 0, 10, 30, "Down", "2025-06-18 09:00-10:30 Down"},
        {3, 14, 0, 12, 30, "Thursday", "2025-06-19 12:30-14:00 Thursday"},
        {0, 10, 0, 11, 0, "Monday", "2025-06-16 10:00-11:00 Monday"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.subject);
        if (row.column >= 0 && View()->columnCount != 7) Week(TesAt(2025, 6, 18));
        const RECT& g = Grid()->attributes->rect;
        const int x = row.column >= 0 ? ColumnX(row.column) : (g.left + g.right) / 2;
        PumpObject* from = Slot(row.fromHour, row.fromMinute);
        PumpObject* to = Slot(row.toHour, row.toMinute);
        ASSERT_TRUE(from && to);
        const std::vector<std::string> before = Stored();
        Drag({x, from->attributes->rect.top + 3}, {x, to->attributes->rect.top + 3});
        HWND edit = Editor();
        ASSERT_TRUE(edit) << "the release leaves an editor with the focus";
        EXPECT_TRUE(CalIsInPlaceTextOpen());
        EXPECT_EQ(Stored(), before) << "nothing is stored before the text is kept";
        ASSERT_EQ(UnstoredBoxes(), 1) << "the swept span shows as a box";
        // The control stands over the new box, which reaches from the first slot to the last.
        RECT placed = {};
        GetWindowRect(edit, &placed);
        MapWindowPoints(nullptr, m_window, (POINT*)&placed, 2);
        PumpObject* top = row.fromHour * 60 + row.fromMinute < row.toHour * 60 + row.toMinute ? from : to;
        PumpObject* bottom = top == from ? to : from;
        EXPECT_EQ(placed.top, top->attributes->rect.top + 2);
        // The box's lower edge may take the pixel of the end's slot line.
        EXPECT_NEAR(placed.bottom, bottom->attributes->rect.top - 2, 1);
        Type(edit, row.subject);
        EXPECT_GT(Ink(edit), 10) << "the typed text is painted";
        KeyUp(edit, VK_F2);
        EXPECT_FALSE(CalIsInPlaceTextOpen());
        BackRecord stored = FindStored(row.subject);
        ASSERT_TRUE(stored);
        EXPECT_EQ(Times(stored), row.stored);
        BackRecClose(stored, 0);
        EXPECT_EQ(UnstoredBoxes(), 0);
    }
}

// Every way of leaving the editor but Esc keeps the text: F2, the focus going elsewhere, a
// size change of the book window and a pending action asking edits to finish.
TEST_F(InPlaceText, F2FocusLossResizeAndAPendingActionEachKeepTheText) {
    enum How { F2, FOCUS, SIZE, ASK };
    struct Row {
        How how;
        const char* subject;
        int hour;
    };
    const Row kRows[] = {{F2, "Kf2", 9}, {FOCUS, "Kfocus", 11}, {SIZE, "Ksize", 13}, {ASK, "Kask", 15}};
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.subject);
        HWND edit = TypeOnSlot(row.hour, 0, row.subject[0]);
        ASSERT_TRUE(edit);
        Type(edit, row.subject + 1);
        switch (row.how) {
        case F2: KeyUp(edit, VK_F2); break;
        case FOCUS: SetFocus(m_window); break;
        case SIZE: {
            RECT c = {};
            GetClientRect(m_window, &c);
            SendMessageA(m_window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
            break;
        }
        case ASK:
            EXPECT_NE(PumpRaiseEventEvent(m_window, CAL_MSG_COMMIT_EDIT, 0, 0, nullptr, nullptr), PUMP_FAIL);
            break;
        }
        Pump();
        EXPECT_FALSE(CalIsInPlaceTextOpen());
        EXPECT_FALSE(IsWindow(edit));
        BackRecord stored = FindStored(row.subject);
        ASSERT_TRUE(stored);
        char expected[64];
        snprintf(expected, sizeof expected, "2025-06-18 %02d:00-%02d:00 %s", row.hour, row.hour + 1, row.subject);
        EXPECT_EQ(Times(stored), expected);
        BackRecClose(stored, 0);
    }
    EXPECT_EQ(UnstoredBoxes(), 0);
}

// Esc throws the appointment away whatever was typed; F2 on an emptied text does too.
TEST_F(InPlaceText, EscOrAnEmptyTextLeavesNoAppointment) {
    struct Row {
        const char* typed;
        bool emptied;
        WPARAM key;
    };
    const Row kRows[] = {{"ater", false, VK_ESCAPE}, {"", true, VK_F2}};
    const std::vector<std::string> before = Stored();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.key);
        HWND edit = TypeOnSlot(10, 0, 'L');
        ASSERT_TRUE(edit);
        Type(edit, row.typed);
        if (row.emptied) {
            SetWindowTextA(edit, "");
            EXPECT_EQ(Ink(edit), 0) << "an emptied control shows nothing";
        }
        KeyUp(edit, row.key);
        EXPECT_FALSE(CalIsInPlaceTextOpen());
        EXPECT_FALSE(IsWindow(edit));
        EXPECT_EQ(Stored(), before);
        EXPECT_EQ(UnstoredBoxes(), 0) << "the new box goes from the grid";
    }
}

TEST_F(InPlaceText, ASecondEditorFailsWithError86AndTheFirstStaysOpen) {
    HWND edit = TypeOnSlot(10, 0, 'A');
    ASSERT_TRUE(edit);
    PumpObject* slot = Slot(15, 0);
    ASSERT_TRUE(slot);
    int started = 1;
    try {
        started = Sweep(slot, slot);
    } catch (CTesException*) {
        started = 0;
    }
    EXPECT_EQ(started, 0);
    EXPECT_EQ(UtilGetErrorCode(), 86);
    UtilClearError();
    EXPECT_TRUE(IsWindow(edit));
    EXPECT_TRUE(CalIsInPlaceTextOpen());
    EXPECT_EQ(UnstoredBoxes(), 1) << "no second appointment was made";
    KeyUp(edit, VK_ESCAPE);
    EXPECT_FALSE(CalIsInPlaceTextOpen());
}

// A press on the grid elsewhere keeps the text and does nothing more: the slot under it
// does not take the focus and no editor opens.
TEST_F(InPlaceText, APressElsewhereKeepsTheTextAndStartsNothing) {
    HWND edit = TypeOnSlot(10, 0, 'M');
    ASSERT_TRUE(edit);
    Type(edit, "eet");
    PumpObject* other = Slot(15, 0);
    ASSERT_TRUE(other);
    const RECT& g = Grid()->attributes->rect;
    Click({(g.left + g.right) / 2, other->attributes->rect.top + 3});
    EXPECT_FALSE(CalIsInPlaceTextOpen());
    EXPECT_FALSE(IsWindow(edit));
    BackRecord stored = FindStored("Meet");
    ASSERT_TRUE(stored);
    EXPECT_EQ(Times(stored), "2025-06-18 10:00-11:00 Meet");
    BackRecClose(stored, 0);
    EXPECT_EQ(UnstoredBoxes(), 0);
    EXPECT_NE(PumpGetFocusState(m_window)->focused, other) << "the ending press focuses no slot";
    EXPECT_FALSE(*CalApptDialogs());
    // The next press on the grid is the grid's again.
    Click({(g.left + g.right) / 2, other->attributes->rect.top + 3});
    EXPECT_EQ(PumpGetFocusState(m_window)->focused, other);
}

}  // namespace
