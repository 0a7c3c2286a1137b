// The divider leaves' tabs on the binder edges: stacked in book order after each section
// list, shortened alike to fit the edge or else wrapped at its bottom, sized to the name or fixed, overlapped by the book's
// share, twinned on the right edge, moved to the left edge once the book turned past them,
// and the divider page's builders while a leaf is on show.
#include <gtest/gtest.h>

#include <vector>

#include "edge_tab_fixture.h"
#include "entry/entry.h"
#include "entry/section_leaf.h"
#include "book_tables.h"

namespace {


struct EdgeBook {
    TesEdgeTabBook book;
    std::vector<SectionInstance*> leaves;
    std::vector<SectionInstance*> sections;
    HBITMAP edge = CreateBitmap(8, 60, 1, 1, nullptr);
    explicit EdgeBook(int count) {
        // As the divider kind does on the book window: a section list that goes or comes
        // anew ends what the dividers registered for the old one.
        for (UINT message : {PUMP_MSG_SECTION_REMOVED, PUMP_MSG_SECTIONS_LOADED})
            EXPECT_TRUE(PumpAddEventEvent(book.Hwnd(), message, PUMP_FRONT, nullptr, SectTabEndSectionMenus, nullptr));
        book.Add(SECTION_TYPE_FRONT_COVER, RGB(0, 0, 128));
        for (int i = 0; i < count; ++i) {
            SectionInstance* section = nullptr;
            leaves.push_back(book.AddSection(RGB(200, 100, 50), &section));
            sections.push_back(section);
            EXPECT_TRUE(SectTabRegisterPageScope(book.Hwnd(), leaves.back()));
        }
        book.Add(SECTION_TYPE_BACK_COVER, RGB(0, 0, 128));
        book.Data()->EdgeBitmap = edge;
        book.Data()->EdgeBitmapHeight = 60;
        book.Data()->EdgePatternHeight = 10;
    }
    ~EdgeBook() {
        book.Data()->EdgeBitmap = nullptr;
        DeleteObject(edge);
    }
    void Raise(UINT message) { PumpRaiseEventEvent(book.Hwnd(), message, 0, 0, nullptr, nullptr); }
    // The section list goes and its leaves start again, as a rebuild does.
    void Restart() {
        Raise(PUMP_MSG_SECTION_REMOVED);
        for (SectionInstance* leaf : leaves) EXPECT_TRUE(SectTabRegisterPageScope(book.Hwnd(), leaf));
    }
    void Layout() {
        Raise(PUMP_MSG_SECTIONS_LOADED);
        Raise(PUMP_MSG_LEFT_BINDER_BUILT);
        Raise(PUMP_MSG_RIGHT_BINDER_BUILT);
    }
    SectionLeafData* State(int i) const { return (SectionLeafData*)leaves[i]->ownerData; }
    RECT Tab(int i, bool right) const {
        PumpObject* tab = right ? State(i)->rightTab : State(i)->leftTab;
        struct PumpObjectAttributes* a = PumpObjectAttributes(tab);
        return a ? a->rect : RECT{-1, -1, -1, -1};
    }
};

TEST(SectionTabs, FixedLengthTabsFollowEachOtherShortenedAlikeToFitTheEdge) {
    EdgeBook e(3);
    e.Layout();
    // Three tabs of 60 on an edge of 150: each gives up a sixth.
    const RECT expected[] = {{0, 0, 10, 50}, {0, 50, 10, 100}, {0, 100, 10, 150}};
    for (int i = 0; i < 3; ++i) {
        SectionLeafData* state = e.State(i);
        EXPECT_EQ(state->newEntryCommand, 4100u + i);
        EXPECT_EQ(state->turnToCommand, 5100u + i);
        ASSERT_NE(state->leftTab, nullptr) << i;
        ASSERT_NE(state->rightTab, nullptr) << i;
        struct PumpObjectAttributes* left = PumpObjectAttributes(state->leftTab);
        struct PumpObjectAttributes* right = PumpObjectAttributes(state->rightTab);
        EXPECT_EQ(left->id, 0x80000231u + i);
        EXPECT_EQ(right->id, 0x80000231u + 80 + i);
        EXPECT_EQ(left->type, (UINT)EDGE_SECTION_TAB_CLASS);
        EXPECT_EQ(left->flags & 0x12010000u, 0x12010000u);
        EXPECT_EQ(left->kindWord, (uintptr_t)e.leaves[i]);
        EXPECT_EQ(left->keyData, (uintptr_t)e.leaves[i]);
        RECT l = e.Tab(i, false), r = e.Tab(i, true);
        EXPECT_TRUE(EqualRect(&l, &expected[i])) << i << ": " << l.top << ".." << l.bottom;
        EXPECT_EQ(r.left, 390);
        EXPECT_EQ(r.right, 400);
        EXPECT_EQ(r.top, l.top);
        EXPECT_EQ(r.bottom, l.bottom);
    }
    // The next layout moves the same objects.
    PumpObject* kept = e.State(1)->leftTab;
    PumpObjectAttributes(e.book.LeftEdge())->rect.bottom = 200;
    e.Restart();
    e.Layout();
    EXPECT_EQ(e.State(1)->leftTab, kept);
    EXPECT_EQ(e.Tab(2, false).top, 120);
    int children = 0;
    for (PumpObject* c = e.book.LeftEdge()->firstChild; c; c = c->next) ++children;
    EXPECT_EQ(children, 3);
    // Once the section list goes, a layout lays out nothing.
    e.Raise(PUMP_MSG_SECTION_REMOVED);
    PumpObjectAttributes(e.book.LeftEdge())->rect.top = 5;
    e.Raise(PUMP_MSG_LEFT_BINDER_BUILT);
    EXPECT_EQ(e.Tab(0, false).top, 0);
    // A tab that goes forgets itself in its leaf.
    PumpRemoveObject(e.book.Hwnd(), e.State(0)->rightTab);
    EXPECT_EQ(e.State(0)->rightTab, nullptr);
    EXPECT_NE(e.State(0)->leftTab, nullptr);
}

TEST(SectionTabs, TabsTooShortForALineOfTheirNamesStillEachKeepAPlaceOfTheirOwn) {
    // Three fixed tabs of 60 with bands of 10. An edge of 60 leaves each a third, too little
    // for a line of its name but more than its band: they are cut alike and none covers
    // another, so each still takes its click. Only on an edge of 25, where not even their
    // bands fit, does the third start again at the top.
    const struct {
        LONG edge;
        RECT tabs[3];
    } rows[] = {
        {60, {{0, 0, 10, 20}, {0, 20, 10, 40}, {0, 40, 10, 60}}},
        {25, {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 10, 10}}},
    };
    for (const auto& row : rows) {
        EdgeBook e(3);
        PumpObjectAttributes(e.book.LeftEdge())->rect.bottom = row.edge;
        e.Layout();
        for (int i = 0; i < 3; ++i) {
            const RECT tab = e.Tab(i, false);
            EXPECT_TRUE(EqualRect(&tab, &row.tabs[i]))
                << "edge " << row.edge << " tab " << i << ": " << tab.top << ".." << tab.bottom;
        }
    }
}

TEST(SectionTabs, TabsThatWouldPassTheEdgesEndGiveWayLongestFirstButNotBelowALine) {
    const struct {
        std::vector<int> lengths;
        int edge, overlap, least;
        std::vector<int> fitted;
    } rows[] = {
        {{60, 60, 60}, 200, 0, 26, {60, 60, 60}},        // they fit: as they are
        {{60, 60, 60}, 150, 0, 26, {50, 50, 50}},        // alike: a sixth off each
        {{40, 100, 60}, 160, 0, 26, {40, 60, 60}},       // the short one stays whole
        {{100, 50, 50}, 100, 0, 26, {33, 33, 33}},       // all cut to one length
        {{20, 60, 60}, 70, 0, 26, {20, 26, 26}},         // no fit above a line: a line each, and
        {{60, 60, 60}, 60, 0, 26, {26, 26, 26}},         // the caller wraps
        {{100, 100, 100}, 200, 25, 26, {80, 80, 80}},    // with a quarter's overlap the run is 250 before
        {{100, 100, 100}, 0, 0, 26, {100, 100, 100}},    // no edge: nothing to fit
    };
    for (const auto& row : rows) {
        std::vector<int> lengths = row.lengths;
        EdgeTabFitSectionTabs(lengths.data(), (int)lengths.size(), row.edge, row.overlap, row.least);
        EXPECT_EQ(lengths, row.fitted) << "edge " << row.edge << " overlap " << row.overlap;
    }
}

TEST(SectionTabs, NamedTabsTakeTheirNamesLengthAndOverlapByTheBooksShare) {
    EdgeBook e(3);
    e.book.SetTabSettings(TRUE, TRUE, 25, 0);
    PumpObjectAttributes(e.book.LeftEdge())->rect.bottom = 1000;
    e.Layout();
    const RECT first = e.Tab(0, false), second = e.Tab(1, false);
    const LONG length = first.bottom - first.top;
    EXPECT_GT(length, 10) << "the margin plus the name's width";
    EXPECT_EQ(second.bottom - second.top, length) << "the names are alike";
    EXPECT_EQ(second.top, first.bottom - 25 * length / 100);
    // Without overlap the tabs touch.
    e.book.SetTabSettings(TRUE, FALSE, 25, 0);
    e.Restart();
    e.Layout();
    EXPECT_EQ(e.Tab(1, false).top, e.Tab(0, false).bottom);
}

TEST(SectionTabs, ANamedTabGrowsSoTheNextTabsOverlapLeavesItsCentredNameWhole) {
    const struct {
        int name, band, overlap, length;
    } rows[] = {
        { 50, 10, 0, 60 },    // no overlap: the margin and the name
        { 50, 10, 15, 73 },   // 50 / 0.7, rounded up, and a pixel for the centring
        { 50, 40, 15, 90 },   // a wide margin already clears a small overlap
        { 50, 10, 25, 101 },  // 50 / 0.5 and the pixel
        { 50, 10, 50, 60 },   // half or more: no length clears a centred name
        { 50, 10, 100, 60 },
    };
    for (const auto& row : rows) {
        const int length = EdgeTabSectionTabLength(row.name, row.band, row.overlap);
        EXPECT_EQ(length, row.length) << row.name << " " << row.band << " " << row.overlap;
        // What the next tab leaves of this one holds the centred name.
        if (row.overlap > 0 && row.overlap < 50) {
            const int covered = row.overlap * length / 100;
            EXPECT_LE((length + row.name + 1) / 2, length - covered);
        }
    }
}

TEST(SectionTabs, AnAttachedRowGetsNoTabOfItsOwn) {
    TesEdgeTabBook book;
    SectionInstance* shown = book.AddSection(RGB(200, 100, 50), nullptr);
    SectionInstance* attached = book.AddSection(RGB(50, 100, 200), nullptr, SECTION_FLAG_HIDDEN);
    HBITMAP edge = CreateBitmap(8, 60, 1, 1, nullptr);
    book.Data()->EdgeBitmap = edge;
    book.Data()->EdgeBitmapHeight = 60;
    for (SectionInstance* leaf : {shown, attached}) {
        PumpMsg msg{};
        msg.window = book.Hwnd();
        msg.message = PUMP_MSG_SECTIONS_START;
        msg.lParam = (LPARAM)leaf;
        EXPECT_EQ(SectTabOnSectionsStart(&msg, nullptr), PUMP_CONTINUE);
        EXPECT_EQ(leaf->pageCount, 2);
    }
    for (UINT message : {PUMP_MSG_SECTIONS_LOADED, PUMP_MSG_LEFT_BINDER_BUILT, PUMP_MSG_RIGHT_BINDER_BUILT})
        PumpRaiseEventEvent(book.Hwnd(), message, 0, 0, nullptr, nullptr);
    EXPECT_NE(((SectionLeafData*)shown->ownerData)->leftTab, nullptr);
    EXPECT_NE(((SectionLeafData*)shown->ownerData)->rightTab, nullptr);
    EXPECT_EQ(((SectionLeafData*)attached->ownerData)->leftTab, nullptr);
    EXPECT_EQ(((SectionLeafData*)attached->ownerData)->rightTab, nullptr);
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_REMOVED, 0, 0, nullptr, nullptr);
    book.Data()->EdgeBitmap = nullptr;
    DeleteObject(edge);
}

TEST(SectionTabs, TabsOfSectionsTurnedPastMoveToTheLeftEdge) {
    EdgeBook e(3);
    e.Layout();
    // A section's divider lies turned over on the left while its pages are on show.
    SectionInstance* front = e.book.Data()->FrontCover;
    struct Row {
        SectionInstance* left;
        SectionInstance* right;
        std::vector<bool> onLeft;
    } rows[] = {
        {nullptr, front, {false, false, false}},
        {e.leaves[0], e.leaves[0], {false, false, false}},
        {e.sections[0], e.sections[0], {true, false, false}},
        {e.leaves[1], e.leaves[1], {true, false, false}},
        {e.sections[2], e.sections[2], {true, true, true}},
        {e.sections[0], e.sections[0], {true, false, false}},
    };
    int rowIndex = 0;
    for (const Row& row : rows) {
        ++rowIndex;
        e.book.Show(row.left, 0, row.right, 1);
        for (size_t i = 0; i < e.leaves.size(); ++i) {
            uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)e.leaves[i]};
            PumpMsg msg{};
            msg.window = e.book.Hwnd();
            msg.message = PUMP_MSG_PAGES_CHANGED;
            EXPECT_EQ(SectTabUpdateSides(&msg, words), PUMP_CONTINUE);
        }
        for (size_t i = 0; i < e.leaves.size(); ++i) {
            const DWORD left = PumpObjectAttributes(e.State((int)i)->leftTab)->flags;
            const DWORD right = PumpObjectAttributes(e.State((int)i)->rightTab)->flags;
            const DWORD hidden = PUMP_ATTR_HIDDEN | PUMP_ATTR_IGNORES_POINTER;
            EXPECT_EQ((left & hidden) == 0, row.onLeft[i]) << rowIndex << " " << i;
            EXPECT_EQ((right & hidden) == 0, !row.onLeft[i]) << rowIndex << " " << i;
            EXPECT_EQ(left & hidden, row.onLeft[i] ? 0u : hidden) << rowIndex << " " << i;
            EXPECT_EQ(right & hidden, row.onLeft[i] ? hidden : 0u) << rowIndex << " " << i;
        }
    }
}

TEST(SectionTabs, TheDividerPageBuildsWhileItsLeafIsOnShowAndTearsDownAfter) {
    EdgeBook e(2);
    HWND window = e.book.Hwnd();
    PumpObject* body = PumpGetObjectFromID(window, 0x80000223u);
    struct PumpObjectAttributes child{};
    child.type = 1;
    child.id = 0x80000777u;
    child.rect = {220, 70, 230, 80};
    ASSERT_NE(PumpAppendChildObject(window, body, &child, nullptr, nullptr), nullptr);
    PageBuildRequest request{};
    request.section = e.leaves[1];
    request.page = 1;
    request.body = body;
    // Before the leaf comes on show nothing answers for it.
    EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_BUILD_RIGHT_PAGE, 0, (LPARAM)&request, nullptr, nullptr), 1);
    EXPECT_NE(body->firstChild, nullptr);

    PumpRaiseEventEvent(window, PUMP_MSG_CURRENT_PAGE, 0, (LPARAM)e.leaves[1], nullptr, nullptr);
    // Another leaf's request is left alone.
    request.section = e.leaves[0];
    EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_BUILD_RIGHT_PAGE, 0, (LPARAM)&request, nullptr, nullptr), 1);
    EXPECT_NE(body->firstChild, nullptr);
    // A folded-out side is cleared and skipped.
    request.section = e.leaves[1];
    request.singlePage = TRUE;
    EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_BUILD_RIGHT_PAGE, 0, (LPARAM)&request, nullptr, nullptr), 2);
    EXPECT_EQ(body->firstChild, nullptr);
    EXPECT_FALSE(request.singlePage);
    // Building hides the strip; the face itself is the covers' (not built yet: the build fails).
    PumpRaiseEventEvent(window, PUMP_MSG_BUILD_RIGHT_PAGE, 0, (LPARAM)&request, nullptr, nullptr);
    UtilClearError();
    EXPECT_TRUE(PumpObjectAttributes(e.book.Strip(1))->flags & PUMP_ATTR_HIDDEN);
    EXPECT_FALSE(PumpObjectAttributes(e.book.Strip(0))->flags & PUMP_ATTR_HIDDEN);
    // The header and footer queries answer -1 for this leaf only.
    uintptr_t query[2] = {(uintptr_t)e.leaves[1], 0};
    PumpMsg msg{};
    PumpRaiseEventEvent(window, PUMP_MSG_BUILD_RIGHT_HEADER, 0, (LPARAM)query, nullptr, &msg);
    EXPECT_EQ(msg.result, -1);
    // The tear-down shows the strip again.
    PumpRaiseEventEvent(window, PUMP_MSG_RIGHT_PAGE_END, 0, 0, nullptr, nullptr);
    EXPECT_FALSE(PumpObjectAttributes(e.book.Strip(1))->flags & PUMP_ATTR_HIDDEN);
    // Once the sections on show change, the builders are gone.
    PumpRaiseEventEvent(window, PUMP_MSG_SECTIONS_LEAVING, 0, 0, nullptr, nullptr);
    ASSERT_NE(PumpAppendChildObject(window, body, &child, nullptr, nullptr), nullptr);
    EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_BUILD_RIGHT_PAGE, 0, (LPARAM)&request, nullptr, nullptr), 1);
    EXPECT_NE(body->firstChild, nullptr);
}

TEST(SectionTabs, TheDividerPageBuildsAheadOfTheWindowsOwnBuilderSoItsPageStaysShown) {
    EdgeBook e(1);
    HWND window = e.book.Hwnd();
    // The window's own builder, registered with the window long before any leaf comes on
    // show, hides a page that no section builds.
    struct PumpObjectAttributes tpl{};
    tpl.type = 10;
    tpl.id = 0x80000220u;
    tpl.rect = {200, 40, 380, 200};
    PumpObject* page = PumpAppendChildObject(window, nullptr, &tpl, nullptr, nullptr);
    ASSERT_TRUE(page);
    e.book.Data()->RightPageObject = page;
    ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_APPEND, nullptr, AppHighlightRightPage,
                                  nullptr));
    PumpRaiseEventEvent(window, PUMP_MSG_CURRENT_PAGE, 0, (LPARAM)e.leaves[0], nullptr, nullptr);
    PageBuildRequest request{};
    request.section = e.leaves[0];
    request.body = PumpGetObjectFromID(window, 0x80000223u);
    EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_BUILD_RIGHT_PAGE, 0, (LPARAM)&request, nullptr, nullptr), 2);
    UtilClearError();
    EXPECT_FALSE(PumpObjectAttributes(page)->flags & PUMP_ATTR_HIDDEN) << "the divider's page is on show";
    EXPECT_TRUE(PumpObjectAttributes(e.book.Strip(1))->flags & PUMP_ATTR_HIDDEN) << "the divider built it";
    e.book.Data()->RightPageObject = nullptr;
}

} // namespace
