// The rows a To Do section puts into a Calendar's day lists (6233), built by the renderer's
// own row handlers on a real book window: which askers get rows and in which layout, where
// the rows stand, the references they hold, and the priority picture they show.
#include "todo_fixture.h"

#include <string>
#include <vector>

#include "clock.h"
#include "elements.h"
#include "render/render_handlers.h"
#include "render/stock.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/todo/todo_tasks.h"
#include "sections/todo/pages/todo_pages.h"
#include "book/book_input.h"
#include "util_controls.h"

namespace {

// A switch for the reference test: while it is nonzero, RefuseRow fails the creation of every list
// row. It is a global because the handler gets nothing that leads to the fixture.
int g_refuseRows = 0;
int RefuseRow(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return g_refuseRows ? PUMP_FAIL : PUMP_CONTINUE; }

// Requests are raised at a real book window and judged by the child objects they leave under
// m_list. The fixture owns that list, the day lists a test collects and the task handles in
// m_open.
class TodoShowThroughRows : public ::testing::Test {
protected:
    void SetUp() override {
        m_book.AddTodo("Tasks");
        ASSERT_TRUE(m_book.Load()) << UtilGetErrorCode();
        m_section = m_book.First();
        m_state = TodoGetState(m_section);
        ASSERT_TRUE(m_state);
        // The Calendar's list-row class, as its start registers it.
        HWND w = Hwnd();
        // The switch outlives a single test, so each one starts with it off.
        g_refuseRows = 0;
        // Registered ahead of the renderer's builder for the same message, so that a row can be
        // refused before its child elements are made.
        ASSERT_TRUE(PumpAddObjectTypeEvent(w, CAL_CLASS_ROW, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RefuseRow));
        ASSERT_TRUE(
            PumpAddObjectTypeEvent(w, CAL_CLASS_ROW, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderBuildChildrenOnCreate));
        ASSERT_TRUE(PumpAddObjectTypeEvent(w, CAL_CLASS_ROW, PUMP_APPEND, PUMP_MSG_MEASURE, RenderRelayoutChildren));
        ASSERT_TRUE(PumpAddObjectTypeEvent(w, CAL_CLASS_ROW, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow));
        // The book's element objects, as the program registers them.
        ASSERT_TRUE(PumpAddObjectTypeEvent(w, ELEM_TYPE_ELEMENT, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderObjectSetup));
        ASSERT_TRUE(PumpAddObjectTypeEvent(w, ELEM_TYPE_ELEMENT, PUMP_APPEND, PUMP_MSG_MEASURE, RenderTextElementPaint));
        // The last two arguments are status and priority. The overdue task's priority 0 is the one
        // the picker test expects to find selected.
        Keep(m_book.AddTask(m_section, "Overdue", TesDay(2025, 6, 1), TesDay(2025, 6, 5), 0, 0));
        Keep(m_book.AddTask(m_section, "Current", TesDay(2025, 6, 10), TesDay(2025, 6, 20), 1, 2));
        Keep(m_book.AddTask(m_section, "Tomorrow", TesDay(2025, 6, 12), TesDay(2025, 6, 15), 2, 1));
    }
    // The rows go first because they hold references on the tasks, then the day lists and last the
    // test's own handles. The book is a member, so it is still open during all of this.
    void TearDown() override {
        RemoveList();
        TodoFreeDayLists(m_state);
        for (BackRecord r : m_open) BackRecClose(r, 0);
    }
    HWND Hwnd() { return m_book.Hwnd(); }
    void Keep(BackRecord r) { m_open.push_back(r); }
    // A fresh list object of a day cell, 200 pixels wide, empty at y 40.
    PumpObject* NewList() {
        // Just one list exists at a time. A new one removes the old list with its rows, so Rows()
        // speaks of the latest request only, and row pointers from an earlier request must not be
        // used afterwards.
        RemoveList();
        struct PumpObjectAttributes a = {};
        a.type = ELEM_TYPE_BLOCK;
        a.flags = PUMP_ATTR_TRANSPARENT;
        // Top and bottom are both 40, an empty list. Rows are expected to span 10 to 210 and to
        // begin at 40.
        a.rect = {10, 40, 210, 40};
        m_list = PumpAppendChildObject(Hwnd(), nullptr, &a, nullptr, nullptr);
        return m_list;
    }
    void RemoveList() {
        if (m_list) PumpRemoveObject(Hwnd(), m_list);
        m_list = nullptr;
    }
    CalShowThruDayRequest Request(int day, int mode, DWORD kind, int firstLine = 1) {
        CalShowThruDayRequest r = {};
        r.source = m_section;
        r.list = NewList();
        // Points at the list object's own attributes, so a bottom moved by the handler can be read
        // back from m_list.
        r.listAttr = m_list ? m_list->attributes : nullptr;
        r.day = TesDay(2025, 6, day);
        r.day.hour = 9;  // the time of day is not looked at
        r.mode = mode;
        r.kind = kind;
        r.firstLine = firstLine;
        return r;
    }
    // PUMP_FAIL means an error only. A request that is not served passes as well, so a test must
    // look at Rows() to learn whether anything was added.
    int Raise(CalShowThruDayRequest* r) {
        return PumpRaiseEventEvent(Hwnd(), TODO_MSG_SHOWTHRU_ADD_ROWS, 0, (LPARAM)r, nullptr, nullptr);
    }
    std::vector<PumpObject*> Rows() const {
        std::vector<PumpObject*> out;
        for (PumpObject* c = m_list ? m_list->firstChild : nullptr; c; c = c->next) out.push_back(c);
        return out;
    }
    // Reads each subject through the record handle the row keeps in its entry attribute, so it
    // works only while the rows exist.
    std::vector<std::string> Subjects() const {
        std::vector<std::string> out;
        for (PumpObject* row : Rows()) {
            const char* text = BackFieldGetText((BackRecord)row->attributes->entry, TODO_FIELD_SUBJECT, 0);
            out.push_back(text ? text : "?");
        }
        return out;
    }

    // Declared before the book, so the date is already fixed when the book loads and stays fixed
    // until the book is gone.
    TesFixedClock m_clock{kTodoNow};
    TesTodoBook m_book;
    SectionInstance* m_section = nullptr;
    TodoState* m_state = nullptr;
    PumpObject* m_list = nullptr;
    std::vector<BackRecord> m_open;
};

// Who asks decides whether tasks come and how they are laid out: the task pane only as the
// To Do kind's own request, no rows for mode 4 or another section kind.
TEST_F(TodoShowThroughRows, EachAskerGetsItsLayoutOrNoRows) {
    // Mode and kind decide together. Mode 16 gets rows with kind 0 or 768 but not 1792, while mode
    // 1 gets them with 768 and not with 0.
    struct Case {
        int mode;
        DWORD kind;
        int firstLine;
        bool rows;
        const char* why;
    } kCases[] = {
        {16, 0, 1, true, "a day page's list, single lines"},
        {16, 0, 0, true, "a day page's list, wrapped"},
        {1024, 0, 1, true, "a month cell"},
        {1, 768, 1, true, "the task pane"},
        {16, 768, 1, true, "a list asking for tasks"},
        {1, 0, 1, false, "mode 1 of any kind is the task pane's only"},
        {4, 0, 1, false, "the day spread's list"},
        {16, 1792, 1, false, "a request for another kind of section"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        CalShowThruDayRequest r = Request(11, c.mode, c.kind, c.firstLine);
        ASSERT_TRUE(r.list);
        // Declining is not a failure: the cases without rows must pass this check too.
        EXPECT_NE(Raise(&r), PUMP_FAIL) << UtilGetErrorCode();
        const std::vector<PumpObject*> rows = Rows();
        if (!c.rows) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        EXPECT_EQ(Subjects(), (std::vector<std::string>{"Overdue", "Current"})) << "today: the open tasks, overdue first";
        // The row carries the address of its layout, so the comparison below is one of identity
        // and not of content.
        const ElementTemplate* layout = TodoShowThruLayout(c.mode, c.firstLine);
        ASSERT_TRUE(layout);
        for (PumpObject* row : rows) {
            EXPECT_EQ(row->attributes->type, (UINT)CAL_CLASS_ROW);
            EXPECT_EQ(row->attributes->kindWord, (uintptr_t)layout);
            // Compares two truth values and so checks both directions: rows of mode 1 must have
            // this painter, and rows of the other modes must not.
            EXPECT_EQ(row->paint2 == TodoPaintRowFocus, c.mode == 1) << "the pane's rows paint their own focus";
            EXPECT_TRUE(row->firstChild) << "the renderer built the row's elements";
        }
    }
    // If two askers shared one layout, the identity check in the loop could not tell them apart,
    // so the layouts must be different objects.
    EXPECT_NE(TodoShowThruLayout(16, 1), TodoShowThruLayout(16, 0));
    EXPECT_NE(TodoShowThruLayout(1024, 1), TodoShowThruLayout(16, 1));
    EXPECT_NE(TodoShowThruLayout(1, 1), TodoShowThruLayout(16, 1));
}

// Rows stand one below the other from the list's bottom, which follows the last one; a later
// day takes the tasks starting then, an earlier day none; another section's request adds
// nothing. Read directly and from collected lists alike.
TEST_F(TodoShowThroughRows, RowsStackBelowTheListAndFollowTheDay) {
    for (bool collected : {false, true}) {
        SCOPED_TRACE(collected ? "from the lists" : "read directly");
        if (collected) {
            // The range 9 to 15 June takes in the 10th, 11th and 12th asked for below, so the
            // second round can answer each of them from the lists.
            const TesDateTime first = TesDay(2025, 6, 9), last = TesDay(2025, 6, 15);
            ASSERT_TRUE(TodoCollectDays(m_section, m_state, &first, &last));
        }
        CalShowThruDayRequest r = Request(11, 16, 0);
        ASSERT_NE(Raise(&r), PUMP_FAIL) << UtilGetErrorCode();
        const std::vector<PumpObject*> rows = Rows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0]->attributes->rect.top, 40);
        EXPECT_GT(rows[0]->attributes->rect.bottom, rows[0]->attributes->rect.top) << "measured by the renderer";
        // The rows leave no gap: each one starts where the one before it ends, and the list's
        // bottom is pushed down to the end of the last.
        EXPECT_EQ(rows[1]->attributes->rect.top, rows[0]->attributes->rect.bottom);
        EXPECT_EQ(m_list->attributes->rect.bottom, rows[1]->attributes->rect.bottom);
        EXPECT_EQ(rows[0]->attributes->rect.left, 10);
        EXPECT_EQ(rows[0]->attributes->rect.right, 210);

        r = Request(12, 16, 0);
        ASSERT_NE(Raise(&r), PUMP_FAIL);
        EXPECT_EQ(Subjects(), std::vector<std::string>{"Tomorrow"});
        // "Current" starts on 10 June but is still open, so it belongs to today, the 11th, and the
        // 10th stays empty.
        r = Request(10, 16, 0);
        ASSERT_NE(Raise(&r), PUMP_FAIL);
        EXPECT_TRUE(Rows().empty()) << "no open tasks on earlier days";
        // A section of the test's own that the book never loaded. The day and mode are the ones
        // that gave two rows above, so only the source can keep the rows away.
        SectionInstance other = {};
        r = Request(11, 16, 0);
        r.source = &other;
        ASSERT_NE(Raise(&r), PUMP_FAIL);
        EXPECT_TRUE(Rows().empty()) << "another source's request";
        TodoFreeDayLists(m_state);
    }
}

// An asker that only learns whether the rows run past a bottom gets rows until one lies below
// it; without that bottom every task of the day comes.
TEST_F(TodoShowThroughRows, AnAskerLearningOnlyWhetherRowsOverflowGetsThemUntilOnePassesItsBottom) {
    for (bool collected : {false, true}) {
        SCOPED_TRACE(collected ? "from the lists" : "read directly");
        if (collected) {
            const TesDateTime first = TesDay(2025, 6, 9), last = TesDay(2025, 6, 15);
            ASSERT_TRUE(TodoCollectDays(m_section, m_state, &first, &last));
        }
        // This request leaves overflowAt at 0, which sets no limit, so both rows come and the
        // first one's bottom can be measured.
        CalShowThruDayRequest all = Request(11, 1, 768);
        ASSERT_NE(Raise(&all), PUMP_FAIL) << UtilGetErrorCode();
        ASSERT_EQ(Rows().size(), 2u);
        // Kept as a number, because the next Request removes these rows.
        const LONG firstBottom = Rows()[0]->attributes->rect.bottom;
        ASSERT_GT(firstBottom, 40);
        // Suppose the first row ends at 56. With a limit of 55 it passes the limit and adding
        // stops after one row; with 56 it only touches it, so the second row is added too.
        const struct {
            LONG overflowAt;
            size_t rows;
            const char* why;
        } kCases[] = {
            {firstBottom - 1, 1, "the first row passes the bottom"},
            {firstBottom, 2, "a row ending on the bottom does not pass it"},
            {2000, 2, "the rows fit"},
        };
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.why);
            CalShowThruDayRequest r = Request(11, 1, 768);
            r.overflowAt = c.overflowAt;
            ASSERT_NE(Raise(&r), PUMP_FAIL) << UtilGetErrorCode();
            EXPECT_EQ(Rows().size(), c.rows);
        }
        TodoFreeDayLists(m_state);
    }
}

// Each row keeps one reference on its task and gives it back once when it goes, also when
// the row cannot be made: the task's other handles stay usable.
TEST_F(TodoShowThroughRows, ARowGivesBackItsOneReferenceWhenItGoesOrCannotBeMade) {
    BackRecord held = BackRecOpenAt(m_section->sectionTable, 0, 1);
    ASSERT_GT(held, 0);
    const std::string subject = BackFieldGetText(held, TODO_FIELD_SUBJECT, 0);
    // Rounds 0 and 1 make a row and remove it, and round 2 has its creation refused. One reference
    // too many given back in any round would cost the test its own handle, which the read at the
    // end of the round would show.
    for (int round = 0; round < 3; ++round) {
        CalShowThruDayRequest r = Request(11, 16, 0);
        r.listAttr->rect.bottom = 40;
        g_refuseRows = round == 2;
        ASSERT_TRUE(TodoAddListRow(Hwnd(), m_section, &r, held) == (round != 2)) << UtilGetErrorCode();
        UtilClearError();
        EXPECT_EQ(Rows().size(), round == 2 ? 0u : 1u);
        RemoveList();
        const char* text = BackFieldGetText(held, TODO_FIELD_SUBJECT, 0);
        ASSERT_TRUE(text) << "round " << round << ": the test's handle went with a row: " << UtilGetErrorCode();
        EXPECT_EQ(subject, text);
    }
    // Switched off again, so that rows can be made after this test.
    g_refuseRows = 0;
    BackRecClose(held, 0);
}

// Searches depth first: a child, then everything below it, then the next sibling. The starting
// object itself is not compared, and null is found to contain nothing.
PumpObject* FindType(PumpObject* under, UINT type) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == type) return c;
        if (PumpObject* found = FindType(c, type)) return found;
    }
    return nullptr;
}

// A task pane's row carries the completion box, ticked for a completed task and at least a
// row of the pane's font high, and the priority button, whose click opens the priority
// list over it; its focus frame stands one pixel inside the row.
TEST_F(TodoShowThroughRows, ATaskPaneRowHasItsCompletionBoxAndPriorityButton) {
    ASSERT_TRUE(UtilControlsInit());
    // This bit makes completed tasks show; without it the third row would be missing.
    m_state->options.options |= 0x20;
    BackRecord done = m_book.AddTask(m_section, "Done today", TesDay(2025, 6, 2), TesDay(2025, 6, 5), 4, 0);
    Keep(done);
    // A completed task is listed on its completion day. Its due date of 5 June would not bring it
    // into the list of the 11th, so the completion is set to the fixed today.
    const TesDateTime today = TesDay(2025, 6, 11);
    ASSERT_EQ(BackRecLock(done), 1);
    ASSERT_TRUE(BackFieldSet(done, TODO_FIELD_COMPLETION, &today, 1));
    ASSERT_TRUE(BackRecWrite(done, 1));
    CalShowThruDayRequest r = Request(11, 1, 768);
    ASSERT_NE(Raise(&r), PUMP_FAIL) << UtilGetErrorCode();
    // The completed task comes last, which is why index 2 is the one row expected to have a ticked
    // box.
    ASSERT_EQ(Subjects(), (std::vector<std::string>{"Overdue", "Current", "Done today"}));
    const std::vector<PumpObject*> rows = Rows();
    const TEXTMETRICA* tm = BookGetFontMetrics(Hwnd(), 48);
    ASSERT_TRUE(tm);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        PumpObject* box = FindType(rows[i], TODO_CLASS_COMPLETION_BOX);
        ASSERT_TRUE(box);
        EXPECT_EQ((box->attributes->flags & BOOK_OBJ_CHECKED) != 0, i == 2) << "ticked for the completed task";
        EXPECT_EQ(box->paint, TodoPaintCompletionBox);
        EXPECT_GE(box->attributes->rect.bottom - box->attributes->rect.top, tm->tmHeight + tm->tmExternalLeading);
        EXPECT_TRUE(FindType(rows[i], BOOK_CLASS_BUTTON)) << "the priority button";
    }
    PumpObject* button = FindType(rows[0], BOOK_CLASS_BUTTON);
    PumpMsg msg = PumpMsg();
    EXPECT_NE(PumpEventCountedRaise(Hwnd(), PUMP_MSG_BUTTON_CLICK, 0, 0, button, &msg), PUMP_FAIL)
        << UtilGetErrorCode();
    HWND list = GetDlgItem(Hwnd(), TODO_PICKER_LIST_ID);
    ASSERT_TRUE(list) << "the click opened the priority list";
    RECT at = {};
    GetWindowRect(list, &at);
    // GetWindowRect answers in screen coordinates while the objects' rectangles are in the
    // window's, so both corners are converted before the comparison.
    MapWindowPoints(nullptr, Hwnd(), (POINT*)&at, 2);
    EXPECT_EQ(at.left, button->attributes->rect.left);
    EXPECT_EQ(at.top, button->attributes->rect.top + 1);
    // Choices count from 1 here: priority 0 is shown as choice 1.
    EXPECT_EQ(SendMessageA(list, UTIL_SELECT_GET, 0, 0), 1) << "the overdue task's priority 0";
    PumpRaiseEventEvent(Hwnd(), TODO_MSG_PICKER_END, 0, 0, nullptr, nullptr);
    EXPECT_FALSE(IsWindow(list));

    HDC screen = GetDC(Hwnd());
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC, because a fresh memory DC holds a monochrome bitmap and would
    // give a canvas without colours.
    HBITMAP canvas = CreateCompatibleBitmap(screen, 40, 20);
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT all = {0, 0, 40, 20};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    // A copy, so that the focus flag and the small rectangle do not reach the real row.
    struct PumpObjectAttributes focused = *rows[0]->attributes;
    focused.rect = {0, 0, 40, 20};
    focused.flags |= PUMP_ATTR_FOCUSED;
    TodoPaintRowFocus(Hwnd(), dc, rows[0], &focused, PUMP_ATTR_FOCUSED);
    // Counts the pixels that are no longer white, with both corners included; 0 means that nothing
    // was painted there.
    auto marked = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) ++n;
        return n;
    };
    EXPECT_EQ(marked(0, 0, 0, 19), 0) << "the frame stands one pixel in on the left";
    EXPECT_EQ(marked(39, 0, 39, 19), 0) << "and on the right";
    EXPECT_EQ(marked(0, 19, 39, 19), 0) << "and ends one pixel short";
    EXPECT_GT(marked(1, 0, 38, 0), 0) << "the frame's top";
    EXPECT_GT(marked(1, 18, 38, 18), 0) << "the frame's bottom";
    // GDI does not delete a bitmap that is selected into a DC, so the old one is put back first.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(Hwnd(), screen);
}

// The priority picture of a list row: the large set unless the text size is 2, in the
// section's priority style, as wide as the picture; painted one pixel in.
TEST_F(TodoShowThroughRows, ThePriorityPictureFollowsTheTextSizeAndTheStyle) {
    // On the 12th only "Tomorrow" is shown, so the single row is certain to be that task's.
    CalShowThruDayRequest r = Request(12, 16, 0);
    ASSERT_NE(Raise(&r), PUMP_FAIL) << UtilGetErrorCode();
    ASSERT_EQ(Rows().size(), 1u);
    PumpObject* row = nullptr;
    for (PumpObject* c = Rows()[0]->firstChild; c; c = c->next)
        if (c->paint == TodoViewTextPaint) row = c;
    ASSERT_TRUE(row) << "the row shows the task's priority";
    struct PumpObjectAttributes element = *row->attributes;
    // Size and style choose the bitmap together: styles 0 and 2 give 2343 and 2345 from the 16
    // pixel set, while text size 2 with style 1 gives 2329, which is 12 pixels.
    struct Case {
        int textSize;
        uint16_t style;
        UINT bitmap;
        int size;
    } kCases[] = {{0, 0, 2343, 16}, {1, 2, 2345, 16}, {2, 1, 2329, 12}};
    HDC screen = GetDC(Hwnd());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 64, 64);
    HGDIOBJ old = SelectObject(dc, canvas);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bitmap);
        m_book.Data()->TextSize = c.textSize;
        m_state->options.priorityAs = c.style;
        // Stock objects stay with the window between paints, so these slots are emptied after each
        // change of size or style to keep an earlier case's picture from being used again.
        for (int slot = 218; slot <= 225; ++slot) BookDeleteStockObject(Hwnd(), slot);
        element.rect = {4, 4, 60, 60};
        // The painter is called twice. With the measure flag it sets the rectangle to the
        // picture's size, 4 to 20 across for a 16 pixel one; without the flag it paints into that
        // rectangle.
        element.flags |= ELEM_ATTR_MEASURE;
        ASSERT_TRUE(TodoViewTextPaint(Hwnd(), dc, row, &element)) << UtilGetErrorCode();
        EXPECT_EQ(element.rect.right - element.rect.left, c.size);
        EXPECT_GE(element.rect.bottom - element.rect.top, c.size);
        element.flags &= ~ELEM_ATTR_MEASURE;
        RECT all = {0, 0, 64, 64};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        ASSERT_TRUE(TodoViewTextPaint(Hwnd(), dc, row, &element)) << UtilGetErrorCode();
        HBITMAP picture = UtilLoadBitmap(UtilGetResourceModule(), c.bitmap, 0);
        ASSERT_TRUE(picture);
        HDC source = CreateCompatibleDC(screen);
        HGDIOBJ held = SelectObject(source, picture);
        const int top = c.textSize == 2 ? 4 : 5;
        int differing = 0;
        // The last line and column are left out. A 16 pixel picture that starts at column 5 would
        // have its last column at 20, which is already outside the measured rectangle.
        for (int y = 0; y < c.size - 1; ++y)
            for (int x = 0; x < c.size - 1; ++x)
                if (GetPixel(dc, 5 + x, top + y) != GetPixel(source, x, y)) ++differing;
        EXPECT_EQ(differing, 0) << "the picture, one pixel in";
        EXPECT_EQ(GetPixel(dc, 4, 10), RGB(255, 255, 255)) << "the left pixel column stays";
        SelectObject(source, held);
        DeleteDC(source);
        DeleteObject(picture);
    }
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(Hwnd(), screen);
    m_book.Data()->TextSize = 0;
}

}  // namespace
