// The columns of a view of several calendars: a heading dragged along the header strip (its
// drop cursors and the book order it leaves, also after the book is opened again), and the
// Add and Remove Calendar commands with their limits and dialogs; the dragged column's outline
// on the window's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookfile/bookfile.h"
#include "book/book_input.h"
#include "calendar_fixture.h"
#include "dialogs.h"
#include "pixels.h"
#include "sections/calendar/grid/cal_grid.h"
#include "sections/calendar/grid/grid_columns.h"

namespace {

TEST(CalendarColumnsArithmetic, TheDropSlotAndCursorFollowTheOutlineAndThePointer) {
    struct Slot {
        int x, slot;
        const char* why;
    } const kSlots[] = {
        {0, 1, "inside the first column counts past it"},
        {99, 1, "still the first column"},
        {150, 1, "half a width past the first is not more"},
        {151, 2, "more than half a width past"},
        {310, 3, "three whole widths"},
    };
    for (const Slot& row : kSlots) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(CalDropSlot(row.x, 0, 100), row.slot);
    }
    struct Kind {
        int slot, pointer, own, kind;
        const char* why;
    } const kKinds[] = {
        {2, 1, 0, 10, "the first column's heading does not move"},
        {1, 0, 2, 24, "over the first column: no place"},
        {2, 2, 3, 22, "the slot under the pointer takes the column"},
        {1, 2, 3, 23, "left of the column under the pointer"},
        {3, 2, 1, 24, "right of it"},
        {3, 3, 3, 22, "its own column, where it stays"},
    };
    for (const Kind& row : kKinds) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(CalHeadingDropKind(row.slot, row.pointer, row.own), row.kind);
    }
}

// A view of its own calendar and `included` more, each standing for a calendar further on.
class CalendarColumns : public testing::Test {
protected:
    void Make(int included) {
        m_book.AddCalendar("Own");
        for (int i = 0; i < included; ++i) m_book.AddCalendar(("Included " + std::to_string(i)).c_str());
        for (int i = 0; i < included; ++i) m_book.AddCalendar(("Other " + std::to_string(i)).c_str());
        ASSERT_TRUE(m_book.Load());
        Link(included);
        MakeView();
    }
    // The include flags are in the book; the owner links are made as the include dialog makes them.
    void Link(int included) {
        std::vector<SectionInstance*> c = m_book.Calendars();
        ASSERT_EQ(c.size(), (size_t)included * 2 + 1);
        own = c.front();
        // The tabs are divider leaves, as their class (not started in this window) marks them;
        // the book numbers its sections by them.
        for (SectionInstance* s = m_book.Data()->SectionInstances; s; s = s->next)
            if (s->type == SECTION_TYPE_DIVIDER_LEAF) s->leafWord = TRUE;
        for (int i = 1; i <= included; ++i) {
            const DWORD flags = SECTION_FLAG_SUB_VIEW;
            ASSERT_TRUE(BackFieldSet(c[i]->sectionRecord, SECTIONS_FIELD_FLAGS, &flags, 1));
            ASSERT_TRUE(BackRecWrite(c[i]->sectionRecord, 0)) << UtilGetErrorCode();
            CalGetState(c[i])->owner = c[included + i];
        }
    }
    void MakeView() {
        CalendarState* state = CalGetState(own);
        state->options.displayMode = CAL_VIEW_DAY_MULTI;
        state->leftDate = state->rightDate = TesDay(2025, 6, 18);
        // The view binds its column commands into the window's menu bar.
        if (!bar) {
            bar = CreateMenu();
            SetMenu(m_book.Hwnd(), bar);
        }
        struct PumpObjectAttributes a = {};
        a.type = 374;
        a.flags = 0x2000001;
        a.rect = {0, 0, 700, 520};
        a.keyData = (uintptr_t)state;
        a.selectionValue = (uintptr_t)own;
        container = PumpAppendChildObject(m_book.Hwnd(), nullptr, &a, nullptr, nullptr);
        ASSERT_TRUE(container) << UtilGetErrorCode();
        view = (CalDayViewState*)container->attributes->keyData;
        ASSERT_TRUE(view && view->headerStrip);
    }
    void TearDown() override {
        if (container) PumpRemoveObject(m_book.Hwnd(), container);
        if (bar) {
            SetMenu(m_book.Hwnd(), nullptr);
            DestroyMenu(bar);
        }
    }

    // The names of the book's calendars in book order.
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (SectionInstance* c : m_book.Calendars()) {
            auto text = (const char*)BackFieldGet(c->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
            names.push_back(text ? text : "?");
        }
        return names;
    }

    // A point over a column of the header strip.
    POINT OverColumn(int column) const {
        const RECT& strip = view->headerStrip->attributes->rect;
        int wide = 0, narrow = 0;
        EXPECT_TRUE(CalColumnWidths(m_book.Hwnd(), strip.right - view->markerWidth / 2 - 1, strip.left, view, &wide,
                                    &narrow));
        return POINT{strip.left + column * wide + 5, (strip.top + strip.bottom) / 2};
    }
    // The book's drag asking the strip about a heading whose outline the pointer holds 5
    // pixels from its left, and dropping it there.
    HCURSOR Query(int heading, POINT pt) {
        words[BOOK_DRAG_OBJECT] = (uintptr_t)view->columnHeadings[heading];
        view->columnGrabOffset = 5;
        PumpMsg msg = PumpMsg();
        msg.pt = pt;
        EXPECT_EQ(PumpEventCountedRaise(m_book.Hwnd(), PUMP_MSG_DROP_QUERY, 0, (LPARAM)words, view->headerStrip, &msg),
                  PUMP_HANDLED);
        EXPECT_EQ((PumpObject*)msg.result, view->headerStrip) << "the strip takes the heading";
        return (HCURSOR)msg.wParam;
    }
    // The drop, then the move it posts run as the book window would run it: the drop's answer,
    // or a failure of the move it posted.
    int Drop() {
        PumpMsg msg = PumpMsg();
        const int dropped =
            PumpEventCountedRaise(m_book.Hwnd(), PUMP_MSG_DROP, 0, (LPARAM)words, view->headerStrip, &msg);
        MSG posted;
        if (!PeekMessageA(&posted, m_book.Hwnd(), 6243, 6243, PM_REMOVE)) return dropped;
        EXPECT_EQ(dropped, PUMP_HANDLED) << "the drop itself is handled";
        const int moved = PumpRaiseEventEvent(m_book.Hwnd(), 6243, posted.wParam, posted.lParam, nullptr, nullptr);
        return moved == PUMP_FAIL ? PUMP_FAIL : dropped;
    }
    static HCURSOR Kind(int kind) { return PrefsLoadCursor(UtilGetResourceModule(), kind); }

    TesCalendarBook m_book;
    SectionInstance* own = nullptr;
    PumpObject* container = nullptr;
    CalDayViewState* view = nullptr;
    HMENU bar = nullptr;
    uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, 0, 0, 0};
};

// The first column's heading shows it cannot move; another heading over the first column has
// no place, and dropping it there changes nothing.
TEST_F(CalendarColumns, TheFirstColumnNeitherMovesNorTakesAnotherColumn) {
    ASSERT_NO_FATAL_FAILURE(Make(2));
    ASSERT_EQ(view->columnCount, 3);
    const std::vector<std::string> before = Order();
    EXPECT_EQ(Query(0, OverColumn(2)), Kind(CAL_DROP_CURSOR_FIXED));
    EXPECT_EQ(Query(2, OverColumn(0)), Kind(CAL_DROP_CURSOR_FIRST));
    EXPECT_EQ(Drop(), PUMP_HANDLED);
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(Query(1, OverColumn(1)), Kind(CAL_DROP_CURSOR_HERE));
    EXPECT_EQ(Drop(), PUMP_HANDLED);
    EXPECT_EQ(Order(), before) << "a drop on its own place";
}

// The third column dropped before the second moves its included instance in the book, which
// keeps the order when it is opened again.
TEST_F(CalendarColumns, AReorderedCalendarKeepsItsPlaceWhenTheBookIsOpenedAgain) {
    ASSERT_NO_FATAL_FAILURE(Make(2));
    EXPECT_EQ(Query(2, OverColumn(1)), Kind(CAL_DROP_CURSOR_HERE)) << "into the column under the pointer";
    EXPECT_EQ(Drop(), PUMP_HANDLED) << UtilGetErrorCode();
    container = nullptr;  // the book's view is made again after the sections were saved
    const std::vector<std::string> moved = {"Own", "Included 1", "Included 0", "Other 0", "Other 1"};
    EXPECT_EQ(Order(), moved);
    EXPECT_EQ(CalFindParentView(own, 1), CalGetState(m_book.Calendars()[1])->owner) << "column 1 follows the list";
    m_book.FreeInstances();
    ASSERT_TRUE(m_book.Load());
    EXPECT_EQ(Order(), moved) << "as the book keeps it";
}

// The drop only posts the move: the calendars change order when the book window takes the
// posted message, once, with the drag's words.
TEST_F(CalendarColumns, AHeadingsDropPostsTheMoveOfItsCalendar) {
    ASSERT_NO_FATAL_FAILURE(Make(2));
    const std::vector<std::string> before = Order();
    EXPECT_EQ(Query(2, OverColumn(1)), Kind(CAL_DROP_CURSOR_HERE));
    PumpMsg msg = PumpMsg();
    msg.wParam = 7;
    EXPECT_EQ(PumpEventCountedRaise(m_book.Hwnd(), PUMP_MSG_DROP, 7, (LPARAM)words, view->headerStrip, &msg),
              PUMP_HANDLED);
    EXPECT_EQ(Order(), before) << "nothing moves inside the drop";
    MSG posted;
    ASSERT_TRUE(PeekMessageA(&posted, m_book.Hwnd(), 6243, 6243, PM_REMOVE)) << "the move is posted";
    EXPECT_EQ(posted.wParam, 7u);
    EXPECT_EQ(posted.lParam, (LPARAM)words);
    EXPECT_NE(PumpRaiseEventEvent(m_book.Hwnd(), 6243, posted.wParam, posted.lParam, nullptr, nullptr), 0)
        << UtilGetErrorCode();
    container = nullptr;  // the book's view is made again after the sections were saved
    EXPECT_EQ(Order(), (std::vector<std::string>{"Own", "Included 1", "Included 0", "Other 0", "Other 1"}));
}

// The moved calendar's row held through another handle: the save is refused, the drop fails
// and the book's list keeps the order it had, in memory and when the book is opened again.
TEST_F(CalendarColumns, AReorderWhoseSaveFailsLeavesTheOrder) {
    ASSERT_NO_FATAL_FAILURE(Make(2));
    const std::vector<std::string> before = Order();
    BackRecord holder = 0;
    for (long pos = 1; !holder; ++pos) {
        BackRecord row = BackRecOpenAt(m_book.Data()->SectionsTable, 0, pos);
        ASSERT_GT(row, 0) << "the moved calendar's row";
        auto name = (const char*)BackFieldGet(row, SECTIONS_FIELD_TABLE_NAME, nullptr);
        if (name && std::string(name) == "Included 1") holder = row;
        else BackRecClose(row, 0);
    }
    ASSERT_EQ(BackRecLock(holder), 1);
    EXPECT_EQ(Query(2, OverColumn(1)), Kind(CAL_DROP_CURSOR_HERE));
    EXPECT_EQ(Drop(), PUMP_FAIL) << "the save was refused";
    UtilClearError();
    EXPECT_EQ(Order(), before) << "the list as it was";
    EXPECT_EQ(CalFindParentView(own, 2), CalGetState(m_book.Calendars()[2])->owner) << "column 2 still shows it";
    BackRecUnlock(holder);
    BackRecClose(holder, 0);
    container = nullptr;
    m_book.FreeInstances();
    ASSERT_TRUE(m_book.Load());
    EXPECT_EQ(Order(), before) << "as the book keeps it";
}

// The window's pixels while a heading is dragged: entering the strip shows the column's
// outline under the pointer, the outline follows the pointer (also over the grid, where the
// strip stays the target) but never leaves the strip's ends, and leaving takes it away.
TEST_F(CalendarColumns, ADraggedHeadingsOutlineFollowsThePointerWithinTheViewAndGoesWithIt) {
    ASSERT_NO_FATAL_FAILURE(Make(2));
    HWND w = m_book.Hwnd();
    RECT frame = {0, 0, 720, 540};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(w, HWND_TOP, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const RECT strip = view->headerStrip->attributes->rect;
    const RECT grid = view->gridObject->attributes->rect;
    auto snap = [&](TesCanvas* canvas) {
        HDC dc = GetDC(w);
        BitBlt(canvas->Dc(), 0, 0, canvas->Width(), canvas->Height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(w, dc);
    };
    // Pixels changed from the picture before the drag, in a band of the view.
    auto changed = [&](const TesCanvas& now, const TesCanvas& before, RECT band) {
        int n = 0;
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x) n += now.Pixel(x, y) != before.Pixel(x, y);
        return n;
    };
    // The outline's left and right edges: 3-pixel dotted bands down the grid's middle.
    const int mid = (grid.top + grid.bottom) / 2;
    auto edgeAt = [&](const TesCanvas& now, const TesCanvas& before, int x) {
        return changed(now, before, RECT{x, mid - 20, x + 3, mid + 20}) > 0;
    };
    // The view as its painters show it: the test window paints nothing of its own.
    RECT viewRect = strip;
    viewRect.left = grid.left;
    viewRect.bottom = grid.bottom;
    {
        HDC dc = GetDC(w);
        ASSERT_TRUE(CalComposeLayers(dc, view->gridObject, view, &viewRect, FALSE, TRUE)) << UtilGetErrorCode();
        for (PumpObject* part : {view->headerStrip, view->topBar, view->bottomBar})
            if (part) PumpPaintObjectDC(w, dc, part);
        ReleaseDC(w, dc);
    }
    TesCanvas before(720, 540), now(720, 540);
    snap(&before);

    words[BOOK_DRAG_OBJECT] = (uintptr_t)view->columnHeadings[2];
    view->columnGrabOffset = 5;
    auto pointTo = [&](POINT pt) {
        POINT screen = pt;
        ClientToScreen(w, &screen);
        SetCursorPos(screen.x, screen.y);
    };
    // Entering the strip over the second column.
    const POINT second = OverColumn(1);
    pointTo(second);
    PumpMsg enter = PumpMsg();
    ASSERT_EQ(PumpEventCountedRaise(w, PUMP_MSG_DROP_HIGHLIGHT, 1, (LPARAM)words, view->headerStrip, &enter),
              PUMP_HANDLED)
        << UtilGetErrorCode();
    snap(&now);
    const RECT shown = view->columnDragRect;
    EXPECT_EQ(shown.left, second.x - 5);
    EXPECT_TRUE(edgeAt(now, before, shown.left)) << "the outline's left edge";
    EXPECT_TRUE(edgeAt(now, before, shown.right - 3)) << "its right edge";
    EXPECT_FALSE(edgeAt(now, before, shown.left + 20)) << "the column inside shows as it was";

    // Over the grid the strip keeps the drag, and the outline moves with the pointer.
    const POINT overGrid = {second.x + 40, mid};
    pointTo(overGrid);
    PumpMsg over = PumpMsg();
    over.pt = overGrid;
    EXPECT_EQ(PumpEventCountedRaise(w, PUMP_MSG_DROP_QUERY, 0, (LPARAM)words, view->gridObject, &over), PUMP_HANDLED);
    EXPECT_EQ((PumpObject*)over.result, view->headerStrip) << "the strip stays the target";
    EXPECT_EQ((HCURSOR)over.wParam, Kind(CAL_DROP_CURSOR_HERE));
    snap(&now);
    EXPECT_EQ(view->columnDragRect.left, shown.left + 40);
    EXPECT_TRUE(edgeAt(now, before, shown.left + 40)) << "the left edge moved along";
    EXPECT_FALSE(edgeAt(now, before, shown.left)) << "where it stood is painted back";

    // Far beyond the strip's right end the outline stops at it.
    const POINT beyond = {strip.right + 200, (strip.top + strip.bottom) / 2};
    Query(2, beyond);
    snap(&now);
    EXPECT_EQ(view->columnDragRect.right, strip.right) << "held inside the strip";
    EXPECT_TRUE(edgeAt(now, before, strip.right - 3));

    // Leaving: the view shows as before the drag.
    PumpMsg leave = PumpMsg();
    ASSERT_EQ(PumpEventCountedRaise(w, PUMP_MSG_DROP_HIGHLIGHT, 0, (LPARAM)words, view->headerStrip, &leave),
              PUMP_HANDLED);
    snap(&now);
    EXPECT_EQ(changed(now, before, viewRect), 0) << "no outline left behind";
    SetCursorPos(0, 0);
}

// Add does nothing with 20 calendars and Remove nothing with one; otherwise each posts its
// message, which runs the book's dialog once and is gone.
TEST_F(CalendarColumns, AddAndRemoveRunTheirDialogsOnlyWithinTheLimits) {
    ASSERT_NO_FATAL_FAILURE(Make(1));
    CalendarState* state = CalGetState(own);
    struct Row {
        PumpHandlerProc command;
        int count;
        UINT message;
        bool runs;
        const char* why;
    } const kRows[] = {
        {CalAddCalendarCommand, 20, 6241, false, "Add with 20 calendars"},
        {CalRemoveCalendarCommand, 1, 6242, false, "Remove with one"},
        {CalAddCalendarCommand, 2, 6241, true, "Add with two"},
        {CalRemoveCalendarCommand, 2, 6242, true, "Remove with two"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.why);
        state->calendarCount = row.count;
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDCANCEL);
        uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)state, (uintptr_t)own, 0, 0, 0};
        PumpMsg msg = PumpMsg();
        msg.window = m_book.Hwnd();
        EXPECT_NE(row.command(&msg, data), PUMP_FAIL);
        MSG posted;
        const bool queued = PeekMessageA(&posted, m_book.Hwnd(), row.message, row.message, PM_REMOVE) != 0;
        EXPECT_EQ(queued, row.runs) << "message " << row.message;
        if (!queued) continue;
        EXPECT_NE(PumpRaiseEventEvent(m_book.Hwnd(), row.message, 0, 0, nullptr, nullptr), 0) << UtilGetErrorCode();
        EXPECT_EQ(dialogs.Count(), 1u) << "the dialog ran";
        PumpRaiseEventEvent(m_book.Hwnd(), row.message, 0, 0, nullptr, nullptr);
        EXPECT_EQ(dialogs.Count(), 1u) << "once";
    }
}

}  // namespace
