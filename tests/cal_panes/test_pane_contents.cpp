// What the day page's panes show and paint, and the keys between their rows: a day without
// entries shows the headers over filler rows; the Calls half is filled by a stand-in source
// until the Calls show their own rows.
#include "pages_fixture.h"

#include <vector>

#include "pixels.h"
#include "sections/calendar/grid/grid_panes.h"
#include "sections/todo/todo.h"
#include "util_draw.h"

namespace {

// The stand-in Calls source: rows of class 367, each kRowHeight high, for kind 1792 only.
const int kRowHeight = 30;
int g_fakeCalls = 0;
SectionInstance* g_callsSection = nullptr;
std::vector<BackRecord> g_callRecords;  // the rows' entries, when the test gives them

int FakeCallRows(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalShowThruDayRequest*)msg->lParam;
    if (!request || request->source != g_callsSection || request->kind != CAL_PANE_CALLS_TYPE) return PUMP_CONTINUE;
    for (int i = 0; i < g_fakeCalls; ++i) {
        struct PumpObjectAttributes a = {};
        a.type = CAL_CLASS_ROW;
        a.flags = 0x2000000 | PUMP_ATTR_FOCUSABLE;
        const RECT& l = request->listAttr->rect;
        a.rect = {l.left, l.bottom, l.right, l.bottom + kRowHeight};
        if (i < (int)g_callRecords.size()) {
            // The row keeps a reference of its own, released with it.
            a.entry = (uintptr_t)g_callRecords[(size_t)i];
            BackRecAddRef(g_callRecords[(size_t)i]);
        }
        PumpObject* row = PumpAppendChildObject(msg->window, request->list, &a, nullptr, nullptr);
        if (!row) return PUMP_FAIL;
        // Built from no rows, the row would measure nothing: it keeps its height.
        row->attributes->rect = a.rect;
        request->listAttr->rect.bottom = row->attributes->rect.bottom;
    }
    return PUMP_CONTINUE;
}

class PaneContents : public CalendarOnScreen {
protected:
    void SetUp() override {
        CalendarOnScreen::SetUp();
        if (HasFatalFailure()) return;
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == CAL_PANE_CALLS_TYPE && !s->leafWord) g_callsSection = s;
        m_fake = PumpAddEventEvent(m_window, CAL_MSG_SHOWTHRU_ADD_ROWS, PUMP_FRONT, nullptr, FakeCallRows, nullptr);
        ASSERT_TRUE(m_fake);
    }
    void TearDown() override {
        if (m_fake) PumpRemoveEventEvent(m_window, CAL_MSG_SHOWTHRU_ADD_ROWS, m_fake);
        g_fakeCalls = 0;
        g_callsSection = nullptr;
        g_callRecords.clear();
        CalendarOnScreen::TearDown();
    }
    void ShowDay(int calls) {
        g_fakeCalls = calls;
        Show(CAL_VIEW_DAY_SPREAD, TesAt(2025, 6, 18));
    }
    CalPaneLayout* Layout() const { return CalFindPaneData(m_window); }
    std::vector<PumpObject*> RowsOf(PumpObject* pane) const {
        std::vector<PumpObject*> rows(64);
        rows.resize(CalPaneListRows(CalPaneListOf(pane), rows.data(), (int)rows.size()));
        return rows;
    }
    PumpObject* Move(PumpObject* row, int direction, bool shift = false) {
        BYTE keys[256];
        GetKeyboardState(keys);
        const BYTE was = keys[VK_SHIFT];
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        PumpMsg msg = PumpMsg();
        msg.window = m_window;
        msg.message = PUMP_MSG_NAVIGATE;
        msg.wParam = (WPARAM)direction;
        PumpSendObjectEvent(m_window, row, &msg, 0);
        keys[VK_SHIFT] = was;
        SetKeyboardState(keys);
        return (PumpObject*)msg.result;
    }

    PumpHandler* m_fake = nullptr;
};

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
// the To Do's stored priority style.
TEST_F(PaneContents, TheStateIconFollowsTheToDosStoredState) {
    SectionInstance* todo = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s->type == CAL_PANE_TODO_TYPE && !s->leafWord) todo = s;
    ASSERT_TRUE(todo && TodoGetState(todo));
    TodoGetState(todo)->options.priorityAs = 2;
    ShowDay(0);
    PumpObject* icon = PumpGetObjectFromID(m_window, CAL_ID_TODO_STATE_ICON);
    ASSERT_TRUE(icon);
    const RECT r = icon->attributes->rect;
    ASSERT_GT(r.right - r.left, 0);
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas shown(client.right, client.bottom), wanted(client.right, client.bottom), other(client.right, client.bottom);
    ASSERT_TRUE(PumpPaintObjectDC(m_window, shown.Dc(), icon));
    for (auto [canvas, id] : {std::pair<TesCanvas*, int>{&wanted, 2825}, {&other, 2823}}) {
        HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
        ASSERT_TRUE(bitmap);
        UtilFillRectPattern(canvas->Dc(), &r, bitmap);
        DeleteObject(bitmap);
    }
    GdiFlush();
    int differ = 0, differOther = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            differ += shown.Pixel(x, y) != wanted.Pixel(x, y);
            differOther += shown.Pixel(x, y) != other.Pixel(x, y);
        }
    EXPECT_EQ(differ, 0) << "bitmap 2825";
    EXPECT_GT(differOther, 0) << "not the state 0 picture";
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
    ASSERT_TRUE(g_callsSection);
    for (int i = 0; i < 20; ++i) {
        BackRecord call = BackRecCreateEntry(g_callsSection->sectionTable);
        ASSERT_GT(call, 0);
        ASSERT_TRUE(BackRecWrite(call, 1)) << UtilGetErrorCode();
        m_records.push_back(call);
        g_callRecords.push_back(call);
    }
    ShowDay(20);
    CalPaneLayout* layout = Layout();
    ASSERT_TRUE(layout && layout->callsPane);
    std::vector<PumpObject*> calls = RowsOf(layout->callsPane);
    ASSERT_EQ(calls.size(), 20u);
    PumpObject* area = CalPaneListOf(layout->callsPane)->parent;
    const LONG bottom = area->attributes->rect.bottom;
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
