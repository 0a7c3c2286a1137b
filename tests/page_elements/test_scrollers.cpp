// Scrollers and overflow areas: arrow steps as a table, and on the real window an area
// whose content is taller than its place gets a scroller that moves the content a line
// at a time, while content that fits gets none.
#include "page_fixture.h"

#include <string>

#include "book_handlers.h"
#include "framework/section_instance.h"
#include "book_input.h"
#include "element_template.h"
#include "stock.h"

namespace {

// Checks scrolling first as plain arithmetic on a ScrollState, then on the real window. There,
// appending an area creates its content, measures it and adds a scroller only when the content is
// taller than the area. Clicks on the arrows change the state's position, and a scroll message
// moves the content by the same amount. The content's height comes from a global, which must be
// set before the area is made. The last test covers the pager, which shares the scroll state but
// lays its arrows out along the bottom.
TEST(ScrollStep, ArrowsStepByOneLineAndClampAtBothEnds) {
    struct Row {
        BOOL forward;
        int position;      // after the click
        bool moved;
        bool enableBack, enableForward, disableBack, disableForward;
    };
    // From 0 in [0, 25] by 10.
    const Row rows[] = {
        {FALSE, 0, false, false, false, false, false},  // back at the start does nothing
        {TRUE, 10, true, true, false, false, false},    // forward moves one line, back usable
        {TRUE, 20, true, true, false, false, false},
        {TRUE, 25, true, true, false, false, true},     // the maximum clamps, forward unusable
        {TRUE, 25, false, false, false, false, false},  // forward at the end does nothing
        {FALSE, 15, true, false, true, false, false},
        {FALSE, 5, true, false, true, false, false},
        {FALSE, 0, true, false, true, true, false},     // the minimum clamps, back unusable
    };
    // One state runs through all the rows, so their order matters: each click starts where the one
    // before it ended.
    ScrollState state = {};
    state.maximum = 25;
    state.step = 10;
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("click " + std::to_string(n++));
        int before = state.position;
        ScrollStepResult r = BookScrollStep(&state, row.forward);
        EXPECT_EQ(state.position, row.position);
        EXPECT_EQ(r.moved != 0, row.moved);
        // The previous position is checked only when the click moved something. The enable flags
        // come with every move, even if the arrow was usable already, as the second forward click
        // shows.
        if (r.moved) {
            EXPECT_EQ(state.previous, before);
        }
        EXPECT_EQ(r.enableBack != 0, row.enableBack);
        EXPECT_EQ(r.enableForward != 0, row.enableForward);
        EXPECT_EQ(r.disableBack != 0, row.disableBack);
        EXPECT_EQ(r.disableForward != 0, row.disableForward);
    }
}

TEST(ScrollStep, TheMaximumIsTheContentLessALineOrWithASetUpItsOverhang) {
    // The first content is 260 - 100 = 160 high. Less a line of 16 that gives 144, and with a
    // set-up its overhang over the 100 high area gives 60. The last row overhangs by a single
    // pixel, and its step of 13 plays no part.
    struct Row {
        RECT area, content;
        int step;
        BOOL setup;
        int maximum;
    } rows[] = {
        {{0, 100, 50, 200}, {0, 100, 40, 260}, 16, FALSE, 144},
        {{0, 100, 50, 200}, {0, 100, 40, 260}, 16, TRUE, 60},
        {{0, 0, 50, 40}, {0, 0, 40, 41}, 13, TRUE, 1},
    };
    for (const Row& r : rows) EXPECT_EQ(BookOverflowMaximum(r.area, r.content, r.step, r.setup), r.maximum);
}

// A content class whose objects make themselves as tall as the test says.
const UINT kMeasuredContentClass = 0x7e58;
// Read by MeasureContent while an area is being created, so a change affects only areas made
// afterwards.
int g_contentHeight = 0;
int MeasureContent(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    attr->rect.bottom = attr->rect.top + g_contentHeight;
    return PUMP_CONTINUE;
}

// The first data word holds the address of the caller's counter, which must live as long as the
// handler is registered. The key is passed on, so counting does not swallow it.
int CountF2(PumpMsg* msg, uintptr_t* data) {
    if (msg->wParam == VK_F2) ++*(int*)data[0];
    return PUMP_CONTINUE;
}

int CountScrolls(PumpMsg* msg, uintptr_t* data) {
    ++*(int*)data[0];
    (void)msg;
    // The handler sits at the front of the scroll message's chain. Answering PUMP_CONTINUE lets
    // the later handlers still move the content.
    return PUMP_CONTINUE;
}

class OverflowAreaTest : public PageElementsTest {
protected:
    void SetUp() override {
        PageElementsTest::SetUp();
        ASSERT_TRUE(PumpAddObjectTypeEvent(Hwnd(), kMeasuredContentClass, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED,
                                           MeasureContent));
        m_row.fieldId = 1;
        // The row's format names the class of the content that the area creates, which is how
        // MeasureContent comes to set its height.
        m_row.format = kMeasuredContentClass;
        const TEXTMETRICA* tm = BookGetFontMetrics(Hwnd(), 48);
        ASSERT_NE(tm, nullptr);
        // One line is the font's height plus its external leading, the same measure that the
        // scroller is expected to use as its step.
        m_line = tm->tmHeight + tm->tmExternalLeading;
    }
    // An area of the given height at the top of the right page body.
    PumpObject* MakeArea(int height, PumpObject* parent = nullptr, SectionInstance* section = nullptr) {
        RECT body = PumpObjectAttributes(Data()->RightPageBody)->rect;
        struct PumpObjectAttributes a = {};
        a.type = BOOK_CLASS_OVERFLOW_AREA;
        a.id = BOOK_OVERFLOW_AREA_ID;
        a.flags = PUMP_ATTR_HIDDEN;
        a.rect = {body.left + 10, body.top + 10, body.left + 210, body.top + 10 + height};
        a.kindWord = (uintptr_t)&m_row;
        a.keyData = (uintptr_t)(section ? section : Book().Pages(0));
        return PumpAppendChildObject(Hwnd(), parent ? parent : Data()->RightPageBody, &a, nullptr, nullptr);
    }
    // The pair belongs to the area, so the pointer is of no use once the area has been removed.
    static OverflowPair* Pair(PumpObject* area) { return (OverflowPair*)PumpObjectAttributes(area)->kindData[2]; }
    static bool Disabled(PumpObject* button) { return PumpObjectAttributes(button)->flags & BOOK_OBJ_DISABLED; }

    ElementTemplate m_row = {};
    int m_line = 0;
};

TEST_F(OverflowAreaTest, ANewScrollerStepsALineAtATimeUpToItsMaximum) {
    // The content is two and a half lines taller than the area. With a line of 16 that is 140, so
    // the maximum is 140 - 16 = 124, which is no multiple of 16: seven clicks reach 112 and the
    // eighth clamps at 124.
    g_contentHeight = 100 + 5 * m_line / 2;
    PumpObject* area = MakeArea(100);
    ASSERT_NE(area, nullptr);
    OverflowPair* pair = Pair(area);
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(pair->scroller, nullptr) << "content taller than the area gets a scroller";
    auto* state = (ScrollState*)PumpObjectAttributes(pair->scroller)->kindData[2];
    ASSERT_NE(state, nullptr);
    RECT areaRect = PumpObjectAttributes(area)->rect;
    RECT scroller = PumpObjectAttributes(pair->scroller)->rect;
    RECT back = PumpObjectAttributes(state->backButton)->rect;
    RECT forward = PumpObjectAttributes(state->forwardButton)->rect;
    EXPECT_EQ(scroller.right, areaRect.right);
    EXPECT_EQ(scroller.right - scroller.left, back.right - back.left) << "the scroller is one arrow wide";
    EXPECT_EQ(back.top, areaRect.top);
    EXPECT_EQ(forward.bottom, areaRect.bottom);
    EXPECT_EQ(PumpObjectAttributes(pair->content)->rect.right, scroller.left) << "the content stops at the arrows";
    EXPECT_FALSE(PumpObjectAttributes(area)->flags & PUMP_ATTR_HIDDEN);
    EXPECT_EQ(state->position, 0);
    EXPECT_EQ(state->step, m_line);
    EXPECT_EQ(state->maximum, g_contentHeight - m_line);
    EXPECT_TRUE(Disabled(state->backButton)) << "a new scroller starts at the top";
    EXPECT_FALSE(Disabled(state->forwardButton));

    int scrolls = 0;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&scrolls};
    ASSERT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_SCROLL_AREA, PUMP_FRONT, words, CountScrolls, nullptr));
    // Taken before any scrolling, this is the base for the later checks: the content's top is
    // always this value less the position.
    LONG contentTop = PumpObjectAttributes(pair->content)->rect.top;
    TesClick(Hwnd(), TesCentre(back));
    EXPECT_EQ(state->position, 0) << "back at the top does nothing";
    EXPECT_EQ(scrolls, 0);

    TesClick(Hwnd(), TesCentre(forward));
    EXPECT_EQ(state->position, m_line);
    EXPECT_FALSE(Disabled(state->backButton)) << "forward makes back usable";
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(PumpObjectAttributes(pair->content)->rect.top, contentTop - m_line) << "the content moved up a line";
    // The count covers both clicks so far, so the refused back click did not ask the page to
    // finish.
    EXPECT_EQ(Book().Kind().Count(PUMP_MSG_PREPARE_CHANGE), 1u) << "the page in edit is asked to finish first";

    // The limit of 10 ends the loop even if the forward arrow never becomes disabled, and the
    // checks below then fail instead of the test hanging.
    for (int i = 0; i < 10 && !Disabled(state->forwardButton); ++i) TesClick(Hwnd(), TesCentre(forward));
    EXPECT_EQ(state->position, state->maximum) << "the maximum clamps";
    EXPECT_TRUE(Disabled(state->forwardButton));
    EXPECT_EQ(PumpObjectAttributes(pair->content)->rect.top, contentTop - state->maximum);
    EXPECT_FALSE(UtilIsErrorPending());
}

TEST_F(OverflowAreaTest, UpdatingTheArrowsFollowsThePosition) {
    g_contentHeight = 400;
    PumpObject* area = MakeArea(100);
    ASSERT_TRUE(area && Pair(area) && Pair(area)->scroller);
    auto* state = (ScrollState*)PumpObjectAttributes(Pair(area)->scroller)->kindData[2];
    ASSERT_NE(state, nullptr);
    struct Row {
        int position;
        bool backDisabled, forwardDisabled;
    } rows[] = {{0, true, false}, {1, false, false}, {state->maximum, false, true}, {state->maximum - 1, false, false}};
    for (const Row& row : rows) {
        state->position = row.position;
        EXPECT_EQ(BookUpdateScrollArrows(Hwnd(), state, TRUE), 1);
        EXPECT_EQ(Disabled(state->backButton), row.backDisabled) << row.position;
        EXPECT_EQ(Disabled(state->forwardButton), row.forwardDisabled) << row.position;
    }
}

TEST_F(OverflowAreaTest, AddressAndWebAreasFinishOrStartEditingFromTheirArrows) {
    struct Row {
        DWORD kind;
        uintptr_t contentClass;
        bool edits;
    } rows[] = {{1024, kMeasuredContentClass, true}, {1024, 1128, false}, {2304, kMeasuredContentClass, true},
                {768, kMeasuredContentClass, false}};
    // 1128 stands for the name block of an address; it makes its objects as tall as the others.
    ASSERT_TRUE(PumpAddObjectTypeEvent(Hwnd(), 1128, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, MeasureContent));
    g_contentHeight = 400;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + std::to_string(row.contentClass));
        // The area keeps a pointer to this local section, so the area is removed at the end of
        // each pass, before the section goes out of scope.
        SectionInstance section = {};
        section.type = row.kind;
        m_row.format = row.contentClass;
        PumpObject* area = MakeArea(100, nullptr, &section);
        ASSERT_TRUE(area && Pair(area) && Pair(area)->scroller);
        auto* state = (ScrollState*)PumpObjectAttributes(Pair(area)->scroller)->kindData[2];
        ASSERT_NE(state, nullptr);

        Book().Kind().ClearCalls();
        // A new scroller starts at position 0 with its back arrow disabled, so the request to
        // finish comes from the click itself and not from any scrolling.
        POINT back = TesCentre(PumpObjectAttributes(state->backButton)->rect);
        TesPostMouse(Hwnd(), WM_LBUTTONDOWN, back);
        TesPostMouse(Hwnd(), WM_LBUTTONUP, back);
        EXPECT_EQ(Book().Kind().Count(PUMP_MSG_PREPARE_CHANGE), row.edits ? 1u : 0u)
            << "the back arrow asks the page in edit to finish";

        int f2 = 0;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&f2};
        // The handler is kept so that it can be removed after the click. Its data points at f2,
        // which lives for one pass only, and a handler left behind would write to a dead variable.
        PumpHandler* keys = PumpAddEventEvent(Hwnd(), WM_KEYDOWN, PUMP_FRONT, words, CountF2, nullptr);
        ASSERT_NE(keys, nullptr);
        POINT forward = TesCentre(PumpObjectAttributes(state->forwardButton)->rect);
        TesPostMouse(Hwnd(), WM_LBUTTONDOWN, forward);
        TesPostMouse(Hwnd(), WM_LBUTTONUP, forward);
        PumpRemoveEventEvent(Hwnd(), WM_KEYDOWN, keys);
        EXPECT_EQ(f2, row.edits ? 1 : 0) << "the forward arrow starts editing with F2";
        PumpRemoveObject(Hwnd(), area);
        m_row.format = kMeasuredContentClass;
    }
}

TEST_F(OverflowAreaTest, ContentThatFitsGetsNoScrollerAndTheAreaTakesItsBottom) {
    struct Row {
        int content;
        const char* what;
    } rows[] = {{100, "exactly as tall"}, {60, "shorter"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A content of 100 is the boundary: equal to the area's height, it still counts as
        // fitting. With 60, the area's bottom moves up to the content's, leaving it 60 high.
        g_contentHeight = row.content;
        PumpObject* area = MakeArea(100);
        ASSERT_NE(area, nullptr);
        OverflowPair* pair = Pair(area);
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->scroller, nullptr);
        ASSERT_NE(pair->content, nullptr);
        EXPECT_EQ(area->firstChild, pair->content) << "the content is the area's only child";
        EXPECT_EQ(area->lastChild, pair->content);
        EXPECT_EQ(PumpObjectAttributes(area)->rect.bottom, PumpObjectAttributes(pair->content)->rect.bottom);
        EXPECT_FALSE(PumpObjectAttributes(area)->flags & PUMP_ATTR_HIDDEN);
        EXPECT_FALSE(PumpObjectAttributes(pair->content)->flags & PUMP_ATTR_HIDDEN);
        // Each pass places its area at the same spot, so the old one is removed before the next is
        // made.
        PumpRemoveObject(Hwnd(), area);
    }
}

TEST_F(OverflowAreaTest, APagerPutsItsArrowsAtTheBottomAndKeepsTheBand) {
    struct PumpObjectAttributes a = {};
    a.type = BOOK_CLASS_PAGER;
    // The rectangle is 100 high, but the pager keeps only a band one arrow high at its bottom.
    // With arrows 20 high, its top would move from 100 to 180.
    a.rect = {100, 100, 300, 200};
    PumpObject* pager = PumpAppendChildObject(Hwnd(), Data()->RightPageBody, &a, nullptr, nullptr);
    ASSERT_NE(pager, nullptr);
    auto* state = (ScrollState*)PumpObjectAttributes(pager)->kindData[2];
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->horizontal, 1);
    RECT back = PumpObjectAttributes(state->backButton)->rect;
    RECT forward = PumpObjectAttributes(state->forwardButton)->rect;
    EXPECT_EQ(back.left, 100);
    EXPECT_EQ(back.bottom, 200);
    EXPECT_EQ(forward.right, 300);
    EXPECT_EQ(forward.bottom, 200);
    EXPECT_EQ(PumpObjectAttributes(pager)->rect.top, 200 - (back.bottom - back.top)) << "one arrow high";
    EXPECT_EQ(PumpObjectAttributes(state->backButton)->id, (UINT)BOOK_SCROLL_BUTTON_ID);
    EXPECT_TRUE(Disabled(state->backButton));
    // The arrows show their pictures: a third of the stock strip each.
    BITMAP strip = {};
    // The strip's own width gives the expected size, so the check follows the stock picture and
    // not a fixed number: a strip 48 wide means arrows of 16.
    GetObjectA((HBITMAP)BookGetStockObject(Hwnd(), 157, 0), sizeof strip, &strip);
    EXPECT_EQ(back.right - back.left, strip.bmWidth / 3);
    PumpRemoveObject(Hwnd(), pager);
}

}  // namespace
