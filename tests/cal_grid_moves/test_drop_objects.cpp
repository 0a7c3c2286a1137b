// The book's objects dropped on calendar days and grids in the running program: the new-entry
// object opens a new appointment at the working day's start on a day and around the pointer
// on the grid; the clipboard object is refused while the clipboard holds only plain text;
// Paste with a day focused puts the entries on that day, a Planner event of several days from
// there on, and a paste the book does not take is told as a failure; a drag resting on the
// bottom bar scrolls the grid one slot per timer tick.
#include "moves_fixture.h"

#include <algorithm>

#include "pixels.h"

#include "book/book_handlers.h"
#include "book/book_input.h"
#include "refresh.h"
#include "book/tools_column.h"
#include "entry/entry.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/appointments/appt_fields.h"

namespace {

class GridObjects : public GridMoves {
protected:
    void TearDown() override {
        while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
        GridMoves::TearDown();
    }
    // The framework's record of a drag of an object with this id (no object of its own).
    void Dragging(UINT id, UINT offset = BOOK_DRAG_OBJECTS) {
        m_dragged = {};
        m_dragged.id = id;
        m_words[BOOK_DRAG_SPARE] = 0;
        m_words[BOOK_DRAG_CURSOR] = 0;
        m_words[BOOK_DRAG_ATTR] = (uintptr_t)&m_dragged;
        m_words[BOOK_DRAG_OFFSET] = offset;
        m_words[BOOK_DRAG_OBJECT] = 0;
    }
    // Raises a drag event at a point (the pointer put there too), as the drag loop does.
    PumpMsg Raise(UINT event, PumpObject* target, POINT pt) {
        PointTo(pt);
        PumpMsg msg = PumpMsg();
        if (target) {
            msg.pt = pt;
            PumpEventCountedRaise(m_window, event, 0, (LPARAM)m_words, target, &msg);
        } else {
            PumpRaiseEventEvent(m_window, event, 0, (LPARAM)m_words, &pt, &msg);
        }
        return msg;
    }
    PumpMsg Drop(UINT event, PumpObject* target, POINT pt) {
        PointTo(pt);
        PostMessageA(m_window, WM_NULL, 0, 0);  // the drop reads the pointer of the last message
        MSG m;
        PeekMessageA(&m, m_window, WM_NULL, WM_NULL, PM_REMOVE);
        PumpMsg msg = PumpMsg();
        PumpEventCountedRaise(m_window, event, 0, (LPARAM)m_words, target, &msg);
        return msg;
    }
    static TesDateTime DialogField(int field) {
        CalApptDialogState* s = *CalApptDialogs();
        TesDateTime t = {};
        if (s) appt::GetDate(s->record, field, &t);
        return t;
    }
    static std::string Text(const TesDateTime& t) {
        char text[48];
        snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
        return text;
    }

    struct PumpObjectAttributes m_dragged = {};
    uintptr_t m_words[PUMP_CALLER_WORDS] = {};
};

}  // namespace

TEST_F(GridObjects, TheNewEntryObjectOnADayStartsAtTheWorkingDaysStartForTheDefaultDuration) {
    Week(TesAt(2025, 6, 18));
    m_state->options.workDayStart = 8 * 60 + 30;
    Dragging(4001);
    POINT pt = {ColumnX(3), Grid()->attributes->rect.top - 2};  // Thursday's column, above the grid
    PumpMsg over = Raise(PUMP_MSG_ITEM_DROP_QUERY, nullptr, pt);
    ASSERT_NE(over.result, 0) << "the bar above the grid takes it";
    Drop(PUMP_MSG_ITEM_DROP, Container(), pt);
    ASSERT_TRUE(*CalApptDialogs()) << "the appointment dialog opened";
    EXPECT_EQ(Text(DialogField(CAL_FIELD_START)), "2025-06-19 08:30");
    EXPECT_EQ(Text(DialogField(CAL_FIELD_END)), "2025-06-19 09:30") << "the default duration of an hour";
}

TEST_F(GridObjects, TheNewEntryObjectOnTheGridCentresItsBoxOnThePointerAndKeepsItWhole) {
    Week(TesAt(2025, 6, 18));
    Dragging(4001);
    const RECT& g = Grid()->attributes->rect;
    const int h = View()->slotHeight;
    struct Row {
        int y;
        const char* start;
    };
    // The grid's top is 07:00: the box of an hour spans half an hour either side of the
    // pointer's time, and stays whole at the top.
    const Row kRows[] = {
        {(int)g.top + 6 * h, "2025-06-18 09:30"},
        {(int)g.top + 2, "2025-06-18 07:00"},
    };
    for (const Row& row : kRows) {
        POINT pt = {ColumnX(2), row.y};
        PumpMsg over = Raise(PUMP_MSG_ITEM_DROP_QUERY, nullptr, pt);
        ASSERT_EQ(over.result, (LRESULT)Grid()) << "the grid takes it";
        Drop(PUMP_MSG_ITEM_DROP, Grid(), pt);
        ASSERT_TRUE(*CalApptDialogs());
        EXPECT_EQ(Text(DialogField(CAL_FIELD_START)), row.start) << "at y " << row.y;
        while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
    }
}

// The new-entry object over the grid shows the box it would make under the pointer: drawn on
// entering, following the pointer's slot, and painted away on leaving.
TEST_F(GridObjects, TheNewEntryObjectShowsItsBoxOverTheGridAndTakesItAwayOnLeaving) {
    Week(TesAt(2025, 6, 18));
    Dragging(4001);
    const RECT g = Grid()->attributes->rect;
    const int h = View()->slotHeight;
    // The window's pixels of the grid's area.
    auto capture = [&](TesCanvas& canvas) {
        HDC dc = GetDC(m_window);
        BitBlt(canvas.Dc(), 0, 0, g.right - g.left, g.bottom - g.top, dc, g.left, g.top, SRCCOPY);
        ReleaseDC(m_window, dc);
    };
    Pump();
    TesCanvas before(g.right - g.left, g.bottom - g.top), shown(g.right - g.left, g.bottom - g.top),
        after(g.right - g.left, g.bottom - g.top);
    capture(before);
    const POINT first = {ColumnX(2), (int)g.top + 6 * h};
    ASSERT_EQ(Raise(PUMP_MSG_ITEM_DROP_QUERY, nullptr, first).result, (LRESULT)Grid());
    PumpMsg enter = PumpMsg();
    PointTo(first);
    PumpEventCountedRaise(m_window, PUMP_MSG_DROP_HIGHLIGHT, 1, (LPARAM)m_words, Grid(), &enter);
    ASSERT_TRUE(View()->newEntryShown) << "entering shows the box";
    const RECT box = View()->newEntryBox;
    EXPECT_EQ(box.bottom - box.top, 2 * h) << "an hour's box on half-hour slots";
    EXPECT_LE(box.top, first.y);
    EXPECT_GE(box.bottom, first.y);
    capture(shown);
    EXPECT_GT(shown.CountDifferences(before), 0) << "the box shows on screen";

    // Two slots further down the box follows.
    const POINT second = {first.x, first.y + 2 * h};
    Raise(PUMP_MSG_ITEM_DROP_QUERY, nullptr, second);
    EXPECT_EQ(View()->newEntryBox.top, box.top + 2 * h);

    PumpMsg leave = PumpMsg();
    PumpEventCountedRaise(m_window, PUMP_MSG_DROP_HIGHLIGHT, 0, (LPARAM)m_words, Grid(), &leave);
    EXPECT_FALSE(View()->newEntryShown);
    capture(after);
    EXPECT_EQ(after.CountDifferences(before), 0) << "leaving paints the box away";
}

TEST_F(GridObjects, TheClipboardObjectIsRefusedWhileTheClipboardHoldsOnlyPlainText) {
    Week(TesAt(2025, 6, 18));
    ASSERT_TRUE(OpenClipboard(m_window));
    EmptyClipboard();
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 6);
    memcpy(GlobalLock(text), "hello", 6);
    GlobalUnlock(text);
    SetClipboardData(CF_TEXT, text);
    CloseClipboard();
    Dragging(TOOLS_CLIPBOARD_ID);
    PumpMsg over = Raise(PUMP_MSG_ITEM_DROP_QUERY, nullptr, {ColumnX(2), Grid()->attributes->rect.top + 40});
    EXPECT_EQ(over.result, 0) << "nothing takes plain text";
    Dragging(4001);
    over = Raise(PUMP_MSG_ITEM_DROP_QUERY, nullptr, {ColumnX(2), Grid()->attributes->rect.top + 40});
    EXPECT_EQ(over.result, (LRESULT)Grid()) << "the new-entry object is taken there";
}

TEST_F(GridObjects, PasteWithADayFocusedPutsTheEntriesOnThatDay) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 30), "Review");
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    ASSERT_TRUE(BookSelectEntry(m_window, entry));
    SendMessageA(m_window, WM_COMMAND, 2003, 0);
    PumpPending();
    // Friday stands on the right page of a week over two pages: Thursday to Sunday.
    PumpObject* friday = nullptr;
    for (int side = 0; side < 2 && !friday; ++side)
        for (UINT n = 0; n < 7 && !friday; ++n)
            if (PumpObject* day = DayOf(side, 0x81000000u + n)) {
                TesDateTime date = side ? m_state->rightDate : m_state->leftDate;
                UtilAddDays(&date, CalObjectDayIndex(day->attributes));
                if (date.day == 20) friday = day;
            }
    ASSERT_TRUE(friday) << "Friday's day object";
    // The focus goes to what in Friday can hold it.
    PumpObject* focusable = nullptr;
    std::vector<PumpObject*> walk = {friday};
    while (!walk.empty() && !focusable) {
        PumpObject* o = walk.back();
        walk.pop_back();
        if (o->attributes->flags & PUMP_ATTR_FOCUSABLE) focusable = o;
        for (PumpObject* c = o->firstChild; c; c = c->next) walk.push_back(c);
    }
    ASSERT_TRUE(focusable) << "Friday has a focusable part";
    ASSERT_TRUE(BookFocusObject(m_window, focusable));
    ASSERT_EQ(PumpGetFocusState(m_window)->focused, focusable);
    // The page's share of Paste (bound by the page binder) takes the entries to Friday.
    ASSERT_EQ(AppPasteFormatsCheck(m_window, FALSE), 1);
    SendMessageA(m_window, WM_COMMAND, 2004, 0);
    PumpPending();
    EXPECT_EQ(Stored(), (std::vector<std::string>{"2025-06-18 09:00-10:30 Review", "2025-06-20 09:00-10:30 Review"}));
}

// On the week's grid the slot a press focuses stands for the day pressed: Paste puts the
// entries on that day, as typing does.
TEST_F(GridObjects, PasteAfterAPressOnAWeekGridDayPutsTheEntriesOnTheDayPressed) {
    BackRecord entry = Add(TesAt(2025, 6, 20, 9, 0), TesAt(2025, 6, 20, 10, 30), "Review");
    Week(TesAt(2025, 6, 18));
    ASSERT_TRUE(BookSelectEntry(m_window, entry));
    SendMessageA(m_window, WM_COMMAND, 2003, 0);
    PumpPending();
    struct Row {
        int column;
        const char* pasted;
    };
    const Row kRows[] = {{2, "2025-06-18 09:00-10:30 Review"}, {4, "2025-06-20 09:00-10:30 Review"}};
    std::vector<std::string> expected = {"2025-06-20 09:00-10:30 Review"};
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.pasted);
        PumpObject* slot = nullptr;
        for (int i = 0; i < View()->slotObjectCount; ++i)
            if (View()->slotObjects[i]->attributes->id == 12) slot = View()->slotObjects[i];
        ASSERT_TRUE(slot) << "the 12:00 slot, clear of the appointments";
        Click({ColumnX(row.column), (slot->attributes->rect.top + slot->attributes->rect.bottom) / 2});
        ASSERT_EQ(View()->pressedColumn, row.column + 1);
        PumpFocusState* focus = PumpGetFocusState(m_window);
        ASSERT_TRUE(focus && focus->focused);
        ASSERT_EQ(focus->focused->attributes->type, (UINT)CAL_CLASS_TIME_SLOT) << "the press focuses the slot";
        SendMessageA(m_window, WM_COMMAND, 2004, 0);
        PumpPending();
        expected.push_back(row.pasted);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Stored(), expected);
    }
}

namespace {

BackFile g_bookToShut = 0;
// A participant of the calendar's save that ends the book's open write once, keeping what it
// holds: the write the paste opened is then no longer there for the paste to end.
int EndTheWriteUnderThePaste(PumpMsg*, uintptr_t*) {
    if (g_bookToShut) BackFileEndWrite(g_bookToShut, 1);
    g_bookToShut = 0;
    return PUMP_CONTINUE;
}

}  // namespace

// The Paste command whose write the book does not end: the user is told, as for any failed
// paste, instead of the paste passing for done.
TEST_F(GridObjects, APasteWhoseWriteTheBookDoesNotEndIsToldAsAFailure) {
    BackRecord entry = Add(TesAt(2025, 6, 20, 9, 0), TesAt(2025, 6, 20, 10, 30), "Review");
    Week(TesAt(2025, 6, 18));
    ASSERT_TRUE(BookSelectEntry(m_window, entry));
    SendMessageA(m_window, WM_COMMAND, 2003, 0);
    PumpPending();
    PumpObject* slot = nullptr;
    for (int i = 0; i < View()->slotObjectCount; ++i)
        if (View()->slotObjects[i]->attributes->id == 12) slot = View()->slotObjects[i];
    ASSERT_TRUE(slot) << "the 12:00 slot, clear of the appointments";
    Click({ColumnX(3), (slot->attributes->rect.top + slot->attributes->rect.bottom) / 2});
    PumpHandler* participant =
        PumpAddEventEvent(m_window, PUMP_MSG_STORE_ENTRY, PUMP_APPEND, nullptr, EndTheWriteUnderThePaste, nullptr);
    ASSERT_TRUE(participant);
    g_bookToShut = m_app->BookFile;
    {
        TesScriptedMessageBoxes boxes;
        SendMessageA(m_window, WM_COMMAND, 2004, 0);
        PumpPending();
        EXPECT_EQ(g_bookToShut, 0) << "the participant ended the write";
        EXPECT_EQ(boxes.Count(), 1u) << "the failed paste is told";
    }
    PumpRemoveEventEvent(m_window, PUMP_MSG_STORE_ENTRY, participant);
    // What the book holds is what the grid shows: here the entry the participant kept.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"2025-06-19 09:00-10:30 Review", "2025-06-20 09:00-10:30 Review"}));
    ASSERT_TRUE(View()) << "the week is shown again";
    int shown = 0;
    for (int c = 0; c < View()->columnCount; ++c) shown += View()->itemCount[c];
    EXPECT_EQ(shown, 2);
}

// A Planner event of three days, copied and pasted at Thursday by the clipboard object, runs
// its daily hours from Thursday on, not on its own days.
TEST_F(GridObjects, APlannerEventOfSeveralDaysPastedAtADayRunsFromThatDay) {
    SectionInstance* planner = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s->type == SECTION_TYPE_PLANNER && !s->leafWord) planner = s;
    ASSERT_TRUE(planner) << "the new book has a Planner";
    BackRecord source = BackRecCreate(planner->sectionTable);
    ASSERT_GT(source, 0);
    m_records.push_back(source);
    const TesDateTime start = TesAt(2025, 6, 3, 9, 0), end = TesAt(2025, 6, 5, 17, 0);
    const int16_t plannerRow = 1;
    ASSERT_TRUE(BackFieldSet(source, CAL_FIELD_START, &start, 1) && BackFieldSet(source, CAL_FIELD_END, &end, 1) &&
                BackFieldSet(source, CAL_FIELD_SUBJECT, "Report", -1) && BackFieldSet(source, 18, &plannerRow, 1));
    ASSERT_TRUE(BackRecWrite(source, 1)) << UtilGetErrorCode();
    Week(TesAt(2025, 6, 18));
    ASSERT_TRUE(BookSelectEntry(m_window, source));
    SendMessageA(m_window, WM_COMMAND, 2003, 0);
    PumpPending();
    Dragging(TOOLS_CLIPBOARD_ID);
    POINT pt = {ColumnX(3), Grid()->attributes->rect.top + 40};  // Thursday
    ASSERT_EQ(Raise(PUMP_MSG_ITEM_DROP_QUERY, nullptr, pt).result, (LRESULT)Grid()) << "the grid takes the clipboard";
    Drop(PUMP_MSG_ITEM_DROP, Grid(), pt);
    PumpPending();
    // The Planner's copy text puts the event's kind label (kind 0, "Holiday") over its subject.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"2025-06-19 09:00-17:00 Holiday\r\nReport",
                                                  "2025-06-20 09:00-17:00 Holiday\r\nReport",
                                                  "2025-06-21 09:00-17:00 Holiday\r\nReport"}));
}

int g_pasteEnds = 0;
int CountPasteEnd(PumpMsg*, uintptr_t*) {
    ++g_pasteEnds;
    return PUMP_CONTINUE;
}

// The clipboard object dropped on a day of the grid pastes there; those waiting for the
// paste's end hear of it once.
TEST_F(GridObjects, TheClipboardObjectDroppedOnTheGridPastesOnItsDayAndEndsThePasteOnce) {
    BackRecord entry = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 30), "Review");
    Week(TesAt(2025, 6, 18));
    ASSERT_TRUE(BookSelectEntry(m_window, entry));
    SendMessageA(m_window, WM_COMMAND, 2003, 0);
    PumpPending();
    PumpHandler* counter = PumpAddEventEvent(m_window, 5473, PUMP_FRONT, nullptr, CountPasteEnd, nullptr);
    ASSERT_TRUE(counter);
    g_pasteEnds = 0;
    s_sounds.clear();
    Dragging(TOOLS_CLIPBOARD_ID);
    POINT pt = {ColumnX(3), Grid()->attributes->rect.top + 40};  // Thursday
    PumpMsg over = Raise(PUMP_MSG_ITEM_DROP_QUERY, nullptr, pt);
    ASSERT_EQ(over.result, (LRESULT)Grid()) << "the grid takes the clipboard";
    Drop(PUMP_MSG_ITEM_DROP, Grid(), pt);
    PumpPending();
    EXPECT_EQ(g_pasteEnds, 1);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"2025-06-18 09:00-10:30 Review", "2025-06-19 09:00-10:30 Review"}));
    EXPECT_EQ(s_sounds, std::vector<int>{12}) << "the paste's sound";
    PumpRemoveEventEvent(m_window, 5473, counter);
}

TEST_F(GridObjects, EachTickOfADragRestingOnTheBottomBarScrollsOneSlot) {
    Week(TesAt(2025, 6, 18));
    CalDayViewState* view = View();
    Dragging(0, BOOK_DRAG_ENTRIES);
    const int top = Minutes(view->topTime);
    PumpMsg enter = PumpMsg();
    PumpEventCountedRaise(m_window, PUMP_MSG_DROP_HIGHLIGHT, 1, (LPARAM)m_words, view->bottomBar, &enter);
    for (int tick = 1; tick <= 3; ++tick) {
        SendMessageA(m_window, WM_TIMER, CAL_TIMER_AUTOSCROLL, 0);
        EXPECT_EQ(Minutes(view->topTime), top + 30 * tick) << "tick " << tick;
    }
    PumpMsg leave = PumpMsg();
    PumpEventCountedRaise(m_window, PUMP_MSG_DROP_HIGHLIGHT, 0, (LPARAM)m_words, view->bottomBar, &leave);
    SendMessageA(m_window, WM_TIMER, CAL_TIMER_AUTOSCROLL, 0);
    EXPECT_EQ(Minutes(view->topTime), top + 90) << "off the bar, the ticks scroll nothing";
}
