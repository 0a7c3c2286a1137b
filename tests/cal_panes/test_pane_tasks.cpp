// The day page's To Do pane with the To Do section's own rows in the running program: today's
// open tasks listed in the pane, the keys between tasks and calls, and a removed task's focus.
// Today is Wednesday 18 June 2025.
#include "pane_fixture.h"
#include "pixels.h"

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "book/page_elements.h"
#include "render/field_edit.h"
#include "render/render_handlers.h"
#include "render/stock.h"
#include "sections/todo/todo.h"
#include "sections/todo/todo_tasks.h"

namespace {

class PaneTasks : public PaneFixture {
protected:
    void SetUp() override {
        PaneFixture::SetUp();
        if (HasFatalFailure()) return;
        TesDateTime open{};
        UtilSetToday(&open);
        AddTask("Overdue", TesAt(2025, 6, 2), TesAt(2025, 6, 10), 0, open);
        AddTask("Current", TesAt(2025, 6, 16), TesAt(2025, 6, 27), 1, open);
        AddTask("Starts Friday", TesAt(2025, 6, 20), TesAt(2025, 6, 25), 2, open);
    }
    void AddTask(const char* text, const TesDateTime& start, const TesDateTime& due, int32_t status,
                 const TesDateTime& completion) {
        BackTable table = m_todo->sectionTable;
        ASSERT_TRUE(BackTableBeginWrite(table));
        BackRecord task = BackRecCreate(table);
        ASSERT_GT(task, 0);
        const int32_t priority = 3;
        EXPECT_TRUE(BackFieldSetText(task, TODO_FIELD_SUBJECT, 0, text, -1));
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_START, &start, 1));
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_DUE, &due, 1));
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_COMPLETION, &completion, 1));
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_STATUS, &status, 1));
        EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_PRIORITY, &priority, 1));
        EXPECT_TRUE(BackRecWrite(task, 1)) << UtilGetErrorCode();
        BackRecClose(task, 0);
        EXPECT_TRUE(BackTableEndWrite(table, 1));
    }
    std::vector<std::string> Subjects(PumpObject* pane) const {
        std::vector<std::string> out;
        for (PumpObject* row : RowsOf(pane)) {
            auto* text = (const char*)BackFieldGet((BackRecord)row->attributes->entry, TODO_FIELD_SUBJECT, nullptr);
            out.push_back(text ? text : "");
        }
        return out;
    }
};

}  // namespace

// The day page's To Do pane lists today's open tasks (the overdue and the current one), not
// the task that starts on Friday; on Friday it lists that one.
TEST_F(PaneTasks, TheToDoPaneListsTheDaysTasks) {
    Show(CAL_VIEW_DAY_SPREAD, TesAt(2025, 6, 18));
    CalPaneLayout* layout = CalFindPaneData(m_window);
    ASSERT_TRUE(layout && layout->todoPane);
    EXPECT_EQ(Subjects(layout->todoPane), (std::vector<std::string>{"Overdue", "Current"}));
    Show(CAL_VIEW_DAY_SPREAD, TesAt(2025, 6, 20));
    layout = CalFindPaneData(m_window);
    ASSERT_TRUE(layout && layout->todoPane);
    EXPECT_EQ(Subjects(layout->todoPane), (std::vector<std::string>{"Starts Friday"}));
}

// Down on the last task goes to the first call (with Shift it stays); Up on the first call
// goes to the last task, on the first task it stays; after the focused task's removal the
// next task takes the focus, or the previous one for the last.
TEST_F(PaneTasks, TheKeysCrossBetweenTasksAndCalls) {
    ShowDay(2);
    CalPaneLayout* layout = Layout();
    ASSERT_TRUE(layout);
    const std::vector<PumpObject*> tasks = RowsOf(layout->todoPane), calls = RowsOf(layout->callsPane);
    ASSERT_EQ(tasks.size(), 2u);
    ASSERT_EQ(calls.size(), 2u);
    const struct {
        const char* why;
        PumpObject* from;
        int direction;
        bool shift;
        PumpObject* to;
    } kCases[] = {
        {"down from the last task", tasks[1], 5, false, calls[0]},
        {"down from the last task with Shift", tasks[1], 5, true, tasks[1]},
        {"up from the first call", calls[0], 4, false, tasks[1]},
        {"up from the first call with Shift", calls[0], 4, true, calls[0]},
        {"up from the first task", tasks[0], 4, false, tasks[0]},
        {"the first task removed", tasks[0], 12, false, tasks[1]},
        {"the last task removed", tasks[1], 12, false, tasks[0]},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Move(c.from, c.direction, c.shift), c.to);
    }
    PumpMsg first = PumpMsg();
    first.window = m_window;
    EXPECT_EQ(CalPaneFirstFocus(&first, nullptr), PUMP_HANDLED);
    EXPECT_EQ((PumpObject*)first.result, tasks[0]) << "the page's first object is the first task";
}

// A day with more tasks than the pane holds: the list area first tries the list at its own
// width, then builds it again beside its scroller. The list shown holds every task, answers
// the keys, and scrolls by its whole overhang; the first try leaves nothing behind.
TEST_F(PaneTasks, ATaskListLongerThanItsPaneShowsEveryTaskBesideItsScroller) {
    TesDateTime open{};
    UtilSetToday(&open);
    for (int i = 0; i < 40; ++i) {
        char text[32];
        UtilFormat(text, sizeof text, "Late %02d", i);
        AddTask(text, TesAt(2025, 6, 2), TesAt(2025, 6, 10), 0, open);
    }
    Show(CAL_VIEW_DAY_SPREAD, TesAt(2025, 6, 18));
    CalPaneLayout* layout = CalFindPaneData(m_window);
    ASSERT_TRUE(layout && layout->todoPane);
    PumpObject* list = CalPaneListOf(layout->todoPane);
    ASSERT_TRUE(list && list->parent);
    PumpObject* area = list->parent;
    std::vector<std::string> shown = Subjects(layout->todoPane);
    ASSERT_EQ(shown.size(), 42u);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown.front(), "Current");
    for (int i = 0; i < 40; ++i) {
        char text[32];
        UtilFormat(text, sizeof text, "Late %02d", i);
        EXPECT_EQ(shown[1 + i], text);
    }
    EXPECT_EQ(shown.back(), "Overdue");
    int lists = 0;
    for (PumpObject* o = area->firstChild; o; o = o->next) lists += o->attributes->type == CAL_CLASS_TODO_LIST;
    EXPECT_EQ(lists, 1) << "the first try is gone";
    auto* pair = (OverflowPair*)area->attributes->kindData[2];
    ASSERT_TRUE(pair && pair->scroller);
    EXPECT_EQ(pair->content, list);
    auto* scroll = (ScrollState*)pair->scroller->attributes->kindData[2];
    ASSERT_TRUE(scroll);
    const RECT& l = list->attributes->rect;
    const RECT& a = area->attributes->rect;
    EXPECT_EQ(scroll->maximum, (l.bottom - l.top) - (a.bottom - a.top));
    const std::vector<PumpObject*> rows = RowsOf(layout->todoPane);
    EXPECT_EQ(rows.back()->attributes->rect.bottom, l.bottom) << "no fillers under a full list";
    EXPECT_EQ(Move(rows[20], 5), rows[21]) << "the rows are bound";
    EXPECT_EQ(Move(rows.back(), 5), PumpGetObjectFromID(m_window, CAL_ID_CLIP_PART));
}

// The user deletes the focused task of the pane: it leaves the book and the pane, and the
// focus goes to the task below it; with the last task deleted, to the one above.
TEST_F(PaneTasks, DeletingTheFocusedTaskFocusesTheNextOrAtTheEndThePrevious) {
    TesDateTime open{};
    UtilSetToday(&open);
    AddTask("Also current", TesAt(2025, 6, 17), TesAt(2025, 6, 27), 1, open);
    ShowDay();
    const std::vector<std::string> before = Subjects(Layout()->todoPane);
    ASSERT_EQ(before.size(), 3u);
    // Deletes the row at a place in the pane's list; the subject the focus then rests on.
    auto deleteRow = [&](size_t place) -> std::string {
        const std::vector<PumpObject*> rows = RowsOf(Layout()->todoPane);
        EXPECT_LT(place, rows.size());
        if (place >= rows.size()) return "";
        EXPECT_TRUE(BookFocusObject(m_window, rows[place])) << UtilGetErrorCode();
        EXPECT_EQ(SelCountEntries(m_window), 1) << "the focused task is the selection";
        EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_DELETE_SELECTED, 0, 0, nullptr, nullptr), PUMP_HANDLED)
            << UtilGetErrorCode();
        PumpPending();
        PumpFocusState* focus = PumpGetFocusState(m_window);
        PumpObject* focused = focus ? focus->focused : nullptr;
        if (!focused || !focused->attributes->entry) return "";
        auto* text = (const char*)BackFieldGet((BackRecord)focused->attributes->entry, TODO_FIELD_SUBJECT, nullptr);
        return text ? text : "";
    };
    EXPECT_EQ(deleteRow(1), before[2]) << "the task below takes the focus";
    EXPECT_EQ(Subjects(Layout()->todoPane), (std::vector<std::string>{before[0], before[2]}));
    EXPECT_EQ(deleteRow(1), before[0]) << "the last task gone, the one above takes the focus";
    EXPECT_EQ(Subjects(Layout()->todoPane), (std::vector<std::string>{before[0]}));
    EXPECT_EQ(BackIndexGetCount(m_todo->sectionTable, 0), 2) << "the two are gone from the book";
    const std::vector<PumpObject*> rows = RowsOf(Layout()->todoPane);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(PumpGetFocusState(m_window)->focused, rows[0]) << "the focus is on the pane's row";
}

// The in-place editor of a task row's text opens on one line of the page font over the
// text's visible part, as the row's part answers the editor's question (5522) with the
// rectangle it is handed; the question's object, the part itself, is left as it was.
TEST_F(PaneTasks, ATasksTextIsEditedOnOneLineOverItsVisiblePart) {
    ShowDay();
    const std::vector<PumpObject*> rows = RowsOf(Layout()->todoPane);
    ASSERT_EQ(rows.size(), 2u);
    PumpObject* text = PumpGetChildObjectFromID(m_window, rows[0], 1000);
    ASSERT_TRUE(text);
    const struct PumpObjectAttributes before = *text->attributes;
    RECT visible = {};
    ASSERT_TRUE(PumpGetLargestBoundingRect(m_window, text, &visible));
    const TEXTMETRICA* tm = BookGetFontMetrics(m_window, 48);
    ASSERT_TRUE(tm);
    const int line = tm->tmHeight + tm->tmExternalLeading;
    ASSERT_GE(visible.bottom - visible.top, line) << "the text part holds a line";

    // Asked as the editor asks: the rectangle to fill, then the object.
    RECT asked = {};
    PumpMsg ask = PumpMsg();
    ASSERT_TRUE(PumpEventCountedRaise(m_window, PUMP_MSG_EDITOR_RECT, (WPARAM)&asked, (LPARAM)text, text, &ask));
    EXPECT_EQ(ask.result, 1) << "answered";
    EXPECT_EQ(asked.bottom - asked.top, line);
    EXPECT_EQ(asked.left, visible.left);
    EXPECT_EQ(asked.right, visible.right);
    EXPECT_LE(std::abs((asked.top - visible.top) - (visible.bottom - asked.bottom)), 1) << "as much cut above as below";
    EXPECT_EQ(memcmp(&before, text->attributes, sizeof before), 0) << "the part itself is left as it was";

    // The book's own in-place edit of the row opens its editor there.
    ASSERT_EQ(RenderFieldEdit(m_window, rows[0], 1), 2) << UtilGetErrorCode();
    HWND editor = m_app->FocusWindow;
    ASSERT_TRUE(editor && IsWindowVisible(editor));
    RECT shown = {};
    GetWindowRect(editor, &shown);
    MapWindowPoints(nullptr, m_window, (POINT*)&shown, 2);
    EXPECT_TRUE(EqualRect(&shown, &asked)) << shown.left << "," << shown.top << "," << shown.right << "," << shown.bottom;
    EXPECT_TRUE(FieldEditEnd(m_window, m_app->EditedObject, 0));
}

// A task row's priority button stands in the column the header's state icon heads: as wide as
// that icon, not as its own picture.
TEST_F(PaneTasks, ATaskRowsPriorityButtonIsAsWideAsTheStateIconAboveIt) {
    ShowDay();
    const std::vector<PumpObject*> rows = RowsOf(Layout()->todoPane);
    ASSERT_FALSE(rows.empty());
    PumpObject* icon = PumpGetObjectFromID(m_window, CAL_ID_TODO_STATE_ICON);
    ASSERT_TRUE(icon);
    const LONG column = icon->attributes->rect.right - icon->attributes->rect.left;
    // The tasks have no priority: their picture is the small one of "none".
    int stock = 0;
    const UINT id = TodoPriorityBitmap(TODO_PRIORITY_NONE, 0, 2, &stock);
    auto picture = (HBITMAP)BookGetStockObject(m_window, stock, (int)id);
    BITMAP bm = {};
    ASSERT_TRUE(picture && GetObjectA(picture, sizeof bm, &bm));
    ASSERT_NE(column, bm.bmWidth) << "the icon and the picture differ in width";
    for (PumpObject* row : rows) {
        PumpObject* button = nullptr;
        for (PumpObject* part = row->firstChild; part && !button; part = part->next)
            for (PumpObject* c = part->firstChild; c && !button; c = c->next)
                if (c->attributes->type == BOOK_CLASS_BUTTON) button = c;
        ASSERT_TRUE(button);
        EXPECT_EQ(button->attributes->rect.right - button->attributes->rect.left, column);
    }
    // Painted, the wider cell shows the picture once on the row, without its key colour.
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, picture);
    const COLORREF key = GetPixel(memory, 0, 0);
    SelectObject(memory, old);
    DeleteDC(memory);
    RECT client = {};
    GetClientRect(m_window, &client);
    for (PumpObject* row : rows) {
        PumpObject* cell = nullptr;
        for (PumpObject* part = row->firstChild; part && !cell; part = part->next)
            for (PumpObject* c = part->firstChild; c && !cell; c = c->next)
                if (c->attributes->type == BOOK_CLASS_BUTTON) cell = part;
        ASSERT_TRUE(cell);
        TesCanvas canvas(client.right, client.bottom);
        ASSERT_TRUE(PumpPaintObjectDC(m_window, canvas.Dc(), cell));
        const RECT r = cell->attributes->rect;
        EXPECT_EQ(canvas.CountColour(key, r), 0) << "the picture's key colour shows";
        EXPECT_GT(canvas.CountColour(RGB(255, 255, 255), r), 0);
        EXPECT_LT(canvas.CountColour(RGB(255, 255, 255), r), (r.right - r.left) * (r.bottom - r.top)) << "no picture";
    }
}
