// The pane area of the day view's right page in the running program: which parts it is made
// of, where they stand for the stored percentages, what it writes back, and what a rebuild
// for this display only leaves stored.
#include "pages_fixture.h"

#include "bookfile/show_thru.h"
#include "sections/calendar/grid/grid_panes.h"

namespace {

class PaneArea : public CalendarOnScreen {
protected:
    void ShowDay() { Show(CAL_VIEW_DAY_SPREAD, TesAt(2025, 6, 18)); }
    PumpObject* Container() const { return Find(Area(1), CAL_CLASS_PANE, 0); }
    CalPaneLayout* Layout() const {
        PumpObject* c = Container();
        return c ? (CalPaneLayout*)c->attributes->keyData : nullptr;
    }
    int16_t& StoredTodo() { return m_state->options.showThru[5]; }
    int16_t& StoredCalls() { return m_state->options.showThru[6]; }
};

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

// A new book's Calendar shows its To Do and Calls through: both panes, each with its splitter,
// over the clip area, where the stored percentages put them; the defaults chosen for a stored 0
// are written back.
TEST_F(PaneArea, BothPanesStandWhereTheStoredPercentagesPutThem) {
    ASSERT_TRUE(ShowThruIncludesKind(m_window, CAL_PANE_TODO_TYPE, m_calendar));
    ASSERT_TRUE(ShowThruIncludesKind(m_window, CAL_PANE_CALLS_TYPE, m_calendar));
    StoredTodo() = 0;
    StoredCalls() = 0;
    ShowDay();
    CalPaneLayout* layout = Layout();
    ASSERT_TRUE(layout) << "the day page's right side holds the pane area";
    EXPECT_EQ(layout, CalFindPaneData(m_window));
    EXPECT_EQ(StoredTodo(), 40);
    EXPECT_EQ(StoredCalls(), 30);
    ASSERT_TRUE(layout->todoPane && layout->todoSplitter && layout->callsPane && layout->callsSplitter &&
                layout->clip);
    CalPaneRects want;
    CalPaneSplitRects(Container()->attributes->rect, 40, 30, &want);
    const struct {
        const char* part;
        PumpObject* object;
        RECT rect;
    } kParts[] = {
        {"To Do pane", layout->todoPane, want.todo},      {"To Do splitter", layout->todoSplitter, want.todoSplitter},
        {"Calls pane", layout->callsPane, want.calls},    {"Calls splitter", layout->callsSplitter, want.callsSplitter},
        {"clip area", layout->clip, want.clip},
    };
    for (const auto& p : kParts) {
        EXPECT_TRUE(Same(p.object->attributes->rect, p.rect))
            << p.part << ": " << Describe(p.object->attributes->rect) << " wanted " << Describe(p.rect);
    }
    EXPECT_EQ(layout->todoSplitter->attributes->id, (UINT)CAL_ID_TODO_SPLITTER);
    EXPECT_EQ(layout->callsSplitter->attributes->id, (UINT)CAL_ID_CALLS_SPLITTER);
    // Each pane's minimum: its title bar and its splitter.
    EXPECT_GT(layout->todoMinimum, CAL_PANE_SPLITTER_HEIGHT);
    EXPECT_GT(layout->clipMinimum, 0);
    EXPECT_TRUE(PumpGetObjectFromID(m_window, CAL_ID_CLIP_PART)) << "the clip area's focusable part";
}

// Stored percentages above 90 together are lowered before the panes are built; a rebuild for
// this display only shows other sizes and keeps the stored ones.
TEST_F(PaneArea, StoredSizesAreLoweredAndADisplayOnlyRebuildStoresNothing) {
    StoredTodo() = 70;
    StoredCalls() = 40;
    ShowDay();
    CalPaneLayout* layout = Layout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(StoredTodo(), 50);
    EXPECT_EQ(StoredCalls(), 20);
    CalPaneRects want;
    CalPaneSplitRects(Container()->attributes->rect, 50, 20, &want);
    EXPECT_TRUE(Same(layout->callsPane->attributes->rect, want.calls)) << Describe(layout->callsPane->attributes->rect);

    ASSERT_TRUE(CalPaneRebuild(m_window, layout, 20, 20, TRUE)) << UtilGetErrorCode();
    EXPECT_EQ(Layout(), layout) << "the layout record survives a rebuild";
    CalPaneSplitRects(Container()->attributes->rect, 20, 20, &want);
    EXPECT_TRUE(Same(layout->todoPane->attributes->rect, want.todo)) << Describe(layout->todoPane->attributes->rect);
    EXPECT_EQ(StoredTodo(), 50) << "this display only";
    EXPECT_EQ(StoredCalls(), 20);

    ASSERT_TRUE(CalPaneRebuild(m_window, layout, 30, 25, FALSE)) << UtilGetErrorCode();
    EXPECT_EQ(StoredTodo(), 30);
    EXPECT_EQ(StoredCalls(), 25);
}

// A splitter dropped low squeezes the clip area only down to its minimum, and the new sizes are
// kept with the Calendar's options.
TEST_F(PaneArea, ASplitterDroppedLowKeepsTheClipAreaAtItsMinimum) {
    StoredTodo() = 0;
    StoredCalls() = 0;
    ShowDay();
    CalPaneLayout* layout = Layout();
    ASSERT_TRUE(layout);
    const RECT c = Container()->attributes->rect;
    uint16_t todo = 40, calls = 30;
    CalPaneSplitFromObjects(layout, FALSE, c.bottom, &todo, &calls);
    EXPECT_EQ(todo, 40) << "the Calls splitter leaves the To Do's share";
    const int h = c.bottom - c.top - 4;
    EXPECT_LE(todo + calls, 100 - layout->clipMinimum * 100 / h) << "the clip area keeps its minimum";
    EXPECT_GT(calls, 30);
}
