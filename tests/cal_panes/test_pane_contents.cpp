// What the day page's panes show and paint, and the keys between their rows: a day without
// entries shows the headers over filler rows; the Calls half is filled by a stand-in source
// until the Calls show their own rows.
#include "pane_fixture.h"

#include <stdlib.h>

#include <vector>

#include "book/page_elements.h"
#include "pixels.h"
#include "render/stock.h"
#include "sections/todo/todo.h"
#include "util_draw.h"

namespace {

class PaneContents : public PaneFixture {};

}  // namespace

// A day without tasks or calls: each pane shows its headers, then filler rows down to its
// bottom; painted, the header line is khaki and the list pane yellow.
TEST_F(PaneContents, ADayWithoutEntriesShowsHeadersOverFillersInThePanesColours) {
    ShowDay(0);
    CalPaneLayout* layout = Layout();
    ASSERT_TRUE(layout && layout->todoPane && layout->callsPane);
    for (PumpObject* pane : {layout->todoPane, layout->callsPane}) {
        PumpObject* list = CalPaneListOf(pane);
        ASSERT_TRUE(list);
        EXPECT_TRUE(RowsOf(pane).empty());
        int fillers = 0;
        for (PumpObject* c = list->firstChild; c; c = c->next) fillers += c->attributes->id == CAL_ID_PANE_FILLER;
        EXPECT_GT(fillers, 0);
        EXPECT_GE(list->attributes->rect.bottom, list->parent->attributes->rect.bottom) << "filled down to the bottom";
    }
    for (UINT id : {CAL_ID_TODO_CAPTION, CAL_ID_NEW_TASK_CAPTION, CAL_ID_CALLS_CAPTION, CAL_ID_NEW_CALL_CAPTION})
        EXPECT_TRUE(PumpGetObjectFromID(m_window, id)) << std::hex << id;

    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom);
    PumpObject* container = layout->container;
    ASSERT_TRUE(PumpPaintObjectDC(m_window, canvas.Dc(), container));
    GdiFlush();
    const RECT caption = PumpGetObjectFromID(m_window, CAL_ID_TODO_CAPTION)->attributes->rect;
    EXPECT_EQ(canvas.Pixel(caption.right - 4, (caption.top + caption.bottom) / 2), RGB(241, 241, 180))
        << "the header line";
    PumpObject* filler = CalPaneListOf(layout->todoPane)->firstChild;
    ASSERT_TRUE(filler);
    const RECT f = filler->attributes->rect;
    EXPECT_EQ(canvas.Pixel(f.right - 6, (f.top + f.bottom) / 2), RGB(255, 255, 208)) << "the list";
    // The splitter bar: framed in black, grey inside.
    const RECT bar = layout->todoSplitter->attributes->rect;
    EXPECT_EQ(canvas.Pixel((bar.left + bar.right) / 2, bar.top), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2), RGB(0xB2, 0xB2, 0xB2));
}

// The state icon heads the task rows' priority column: it is drawn from 2823, 2824 or 2825 by
// the priority style the To Do's options store (0, 1, 2), the style the rows' priority
// pictures follow.
TEST_F(PaneContents, TheStateIconFollowsTheToDosStoredState) {
    TodoState* todo = TodoGetState(m_todo);
    ASSERT_TRUE(todo);
    const int kIcons[] = {2823, 2824, 2825};
    for (int style = 0; style < 3; ++style) {
        SCOPED_TRACE(style);
        // Stored, then read back from the book as a new section instance reads it.
        todo->options.priorityAs = (uint16_t)style;
        ASSERT_TRUE(TodoWriteOptions(m_todo)) << UtilGetErrorCode();
        todo->options.priorityAs = (uint16_t)((style + 1) % 3);
        ASSERT_TRUE(TodoLoadOptions(m_todo, todo)) << UtilGetErrorCode();
        ASSERT_EQ(todo->options.priorityAs, style);
        ShowDay(0);
        PumpObject* icon = PumpGetObjectFromID(m_window, CAL_ID_TODO_STATE_ICON);
        ASSERT_TRUE(icon);
        const RECT r = icon->attributes->rect;
        ASSERT_GT(r.right - r.left, 0);
        RECT client;
        GetClientRect(m_window, &client);
        TesCanvas shown(client.right, client.bottom);
        ASSERT_TRUE(PumpPaintObjectDC(m_window, shown.Dc(), icon));
        GdiFlush();
        for (int id : kIcons) {
            TesCanvas drawn(client.right, client.bottom);
            HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
            ASSERT_TRUE(bitmap);
            UtilFillRectPattern(drawn.Dc(), &r, bitmap);
            DeleteObject(bitmap);
            GdiFlush();
            int differ = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) differ += shown.Pixel(x, y) != drawn.Pixel(x, y);
            if (id == kIcons[style]) EXPECT_EQ(differ, 0) << "bitmap " << id;
            else EXPECT_GT(differ, 0) << "not bitmap " << id;
        }
    }
}

// Up and Down between the rows: from the last call to the clip area's part unless Shift is
// held, from the first call to the last task (none here: it stays), and after a removal to the
// next row, or the previous one at the end.
TEST_F(PaneContents, TheKeysMoveBetweenTheCallsAndTheClipArea) {
    ShowDay(3);
    CalPaneLayout* layout = Layout();
    ASSERT_TRUE(layout);
    std::vector<PumpObject*> calls = RowsOf(layout->callsPane);
    ASSERT_EQ(calls.size(), 3u);
    PumpObject* clip = PumpGetObjectFromID(m_window, CAL_ID_CLIP_PART);
    ASSERT_TRUE(clip);
    const struct {
        const char* why;
        int from;
        int direction;
        bool shift;
        PumpObject* to;
    } kCases[] = {
        {"down from the last call", 2, 5, false, clip},
        {"down from the last call with Shift", 2, 5, true, calls[2]},
        {"down between calls", 0, 11, false, calls[1]},
        {"up from the first call without tasks", 0, 4, false, calls[0]},
        {"up between calls", 2, 10, false, calls[1]},
        {"first", 2, 0, false, calls[0]},
        {"last", 0, 1, false, calls[2]},
        {"after a removal", 1, 12, false, calls[2]},
        {"after a removal at the end", 2, 12, false, calls[1]},
        {"any other direction", 1, 7, false, calls[1]},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Move(calls[c.from], c.direction, c.shift), c.to);
    }
    // The page's first object: the first task, else the first call.
    PumpMsg first = PumpMsg();
    first.window = m_window;
    EXPECT_EQ(CalPaneFirstFocus(&first, nullptr), PUMP_HANDLED);
    EXPECT_EQ((PumpObject*)first.result, calls[0]);
}

// Focusing a call that lies half below the Calls pane scrolls the list until the call's bottom
// meets the pane's bottom.
TEST_F(PaneContents, FocusingAHalfHiddenCallScrollsItIntoView) {
    std::vector<BackRecord> records;
    for (int i = 0; i < 20; ++i) {
        BackRecord call = BackRecCreateEntry(m_calls->sectionTable);
        ASSERT_GT(call, 0);
        ASSERT_TRUE(BackRecWrite(call, 1)) << UtilGetErrorCode();
        m_records.push_back(call);
        records.push_back(call);
    }
    GiveCallsEntries(records);
    ShowDay(20);
    CalPaneLayout* layout = Layout();
    ASSERT_TRUE(layout && layout->callsPane);
    std::vector<PumpObject*> calls = RowsOf(layout->callsPane);
    ASSERT_EQ(calls.size(), 20u);
    PumpObject* list = CalPaneListOf(layout->callsPane);
    PumpObject* area = list->parent;
    const LONG bottom = area->attributes->rect.bottom;
    // The list runs past its container: the container scrolls over the overhang.
    auto* pair = (OverflowPair*)area->attributes->kindData[2];
    ASSERT_TRUE(pair && pair->scroller);
    auto* scroll = (ScrollState*)pair->scroller->attributes->kindData[2];
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->maximum, (list->attributes->rect.bottom - list->attributes->rect.top) -
                                   (area->attributes->rect.bottom - area->attributes->rect.top));
    PumpObject* half = nullptr;
    for (PumpObject* row : calls)
        if (row->attributes->rect.top < bottom && row->attributes->rect.bottom > bottom) half = row;
    ASSERT_TRUE(half) << "a call lies across the pane's bottom";
    const uintptr_t entry = half->attributes->entry;
    ASSERT_TRUE(PumpSetFocusObject(m_window, half)) << UtilGetErrorCode();
    PumpPending();
    PumpObject* shown = nullptr;
    for (PumpObject* row : RowsOf(CalFindPaneData(m_window)->callsPane))
        if (PumpSameEntry(row->attributes->entry, entry)) shown = row;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->attributes->rect.bottom, bottom) << "its bottom at the pane's";
    EXPECT_EQ(CalPaneScrollToEntry(m_window, entry, CAL_PANE_CALLS_TYPE), 1) << "in view now: nothing moves";
    EXPECT_EQ(shown->attributes->rect.bottom, bottom);
    EXPECT_EQ(CalPaneScrollToEntry(m_window, entry, 256), 0) << "an appointment is in no pane";
}

// The text rectangle of a row's part is its visible rectangle cut down, from top and bottom
// alike, to one line of the page font; the width of an object built from a template row is
// its rectangle's.
TEST_F(PaneContents, ARowsTextRectangleIsOneLineInItsMiddle) {
    ShowDay(0);
    PumpObject* caption = PumpGetObjectFromID(m_window, CAL_ID_TODO_CAPTION);
    ASSERT_TRUE(caption);
    const RECT r = caption->attributes->rect;
    RECT out = {};
    PumpMsg msg = PumpMsg();
    msg.window = m_window;
    // As the editor asks: the rectangle to fill, then the object.
    msg.wParam = (WPARAM)&out;
    msg.lParam = (LPARAM)caption;
    EXPECT_EQ(CalPaneRowTextRect(&msg, caption, caption->attributes), PUMP_CONTINUE);
    EXPECT_EQ(msg.result, 1);
    const TEXTMETRICA* tm = BookGetFontMetrics(m_window, 48);
    ASSERT_TRUE(tm);
    const int line = tm->tmHeight + tm->tmExternalLeading;
    ASSERT_GT(r.bottom - r.top, line) << "the caption is higher than a line";
    EXPECT_EQ(out.bottom - out.top, line);
    EXPECT_EQ(out.left, r.left);
    EXPECT_EQ(out.right, r.right);
    EXPECT_LE(std::abs((out.top - r.top) - (r.bottom - out.bottom)), 1) << "as much cut above as below";

    int width = 0;
    EXPECT_EQ(CalGetRangeLength(m_window, CAL_ID_TODO_CAPTION, &width), 1);
    EXPECT_EQ(width, r.right - r.left);
    EXPECT_EQ(CalGetRangeLength(m_window, CAL_ID_TODO_SPLITTER, &width), 0) << "a splitter has no template";
}
