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

namespace {

// The tab (divider leaf) standing before a section.
SectionInstance* LeafOf(AppData* app, SectionInstance* section) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->leafWord && s->ownerData && ((SectionLeafData*)s->ownerData)->section == section) return s;
    return nullptr;
}

SectionInstance* OfType(AppData* app, DWORD type) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord) return s;
    return nullptr;
}

}  // namespace

// The panes follow the sections the Calendar shows through: only the To Do takes its default
// half (a stored 95 is lowered to 90) and no Calls pane is made; with neither the clip area
// takes the whole container.
TEST_F(PaneArea, ThePanesFollowTheSectionsShownThrough) {
    SectionInstance* head = LeafOf(m_app, m_calendar);
    SectionInstance* todoLeaf = LeafOf(m_app, OfType(m_app, CAL_PANE_TODO_TYPE));
    ASSERT_TRUE(head && todoLeaf);
    const struct {
        const char* why;
        bool todo;
        int16_t stored;
        uint16_t want;
    } kCases[] = {
        {"the To Do alone, default", true, 0, 50},
        {"the To Do alone, 95 stored", true, 95, 90},
        {"nothing shown through", false, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(ShowThruWriteRow(m_window, head, c.todo ? todoLeaf->storedId : nullptr, c.todo ? 1 : 0))
            << UtilGetErrorCode();
        ASSERT_EQ(ShowThruIncludesKind(m_window, CAL_PANE_TODO_TYPE, m_calendar) != FALSE, c.todo);
        ASSERT_FALSE(ShowThruIncludesKind(m_window, CAL_PANE_CALLS_TYPE, m_calendar));
        StoredTodo() = c.stored;
        StoredCalls() = 0;
        ShowDay();
        CalPaneLayout* layout = Layout();
        ASSERT_TRUE(layout);
        EXPECT_EQ(StoredTodo(), (int16_t)c.want);
        EXPECT_EQ(StoredCalls(), 0);
        EXPECT_FALSE(layout->callsPane || layout->callsSplitter);
        EXPECT_EQ(layout->todoPane != nullptr, c.todo);
        CalPaneRects want;
        CalPaneSplitRects(Container()->attributes->rect, c.want, 0, &want);
        EXPECT_TRUE(Same(layout->clip->attributes->rect, want.clip)) << Describe(layout->clip->attributes->rect);
        if (!c.todo) {
            const RECT& box = Container()->attributes->rect;
            EXPECT_EQ(layout->clip->attributes->rect.top, box.top + 2) << "the clip area takes it all";
            EXPECT_EQ(layout->clip->attributes->rect.bottom, box.bottom - 2);
        }
    }
}
