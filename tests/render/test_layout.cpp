// Templated blocks: where the flowing layout puts each element, which rows the
// filters and the entry row's access level let through, and what the block becomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "render_window.h"
#include "render/elements.h"
#include "render/render_handlers.h"
#include "render/stock.h"
#include "test_book.h"
#include "tsutil.h"

namespace {

// A row's filter decides whether the row is built. 0 leaves out this row and goes on with the
// next, while -1 ends the building with result 0. Rows with a null filter are not tested at all.
int FilterSkip(HWND, const ElementTemplate*, struct PumpObjectAttributes*) { return 0; }
int FilterStop(HWND, const ElementTemplate*, struct PumpObjectAttributes*) { return -1; }

// A fixed-size row of kind 3 (a bar) with an id of its own.
ElementTemplate Row(UINT id, int x, int width, int height, WORD place = 0, WORD size = 0,
                    RenderFilterProc filter = nullptr) {
    ElementTemplate row{};
    // Must not be -1, the value that marks the end of a template.
    row.fieldId = 0;
    row.kind = 3;
    row.x = x;
    row.width = width;
    row.height = height;
    row.placeFlags = place;
    row.sizeFlags = size;
    row.attributes.id = id;
    row.filter = filter;
    return row;
}

// Starts from a fixed box of 100 by 20 and turns it into a field text bound to the name field.
// Subkind 6 is also what the editing check looks for.
ElementTemplate TextRow(UINT id) {
    ElementTemplate row = Row(id, 0, 100, 20);
    row.kind = 0;
    row.subKind = 6;
    row.fieldId = TesTestBook::FIELD_NAME;
    return row;
}

// A template is an array without a count, so each array handed to a block has to finish with this
// row. The field id -1 is what marks it.
const ElementTemplate kEnd = [] {
    ElementTemplate end{};
    end.fieldId = -1;
    return end;
}();

// How the block's entry is prepared: no record, the record as it was added, a second handle opened
// on it, or such a handle after it has been closed.
enum EntryKind { NO_ENTRY, WRITABLE, READ_ONLY, CLOSED };

// One template and what comes of it. The result is separate from the children because a build that
// stops returns 0 and still keeps the children made so far.
struct BuildCase {
    const char* what;
    std::vector<ElementTemplate> rows; // the end row is added
    RECT container;
    EntryKind entry;
    int result;
    std::vector<RECT> children; // in order
    bool editing;               // the text child has the cursor and click-to-edit events
};

// Walks the object's linked list of handlers that run before the default ones; an empty list gives
// false.
bool HasBeforeEvent(PumpObject* object, UINT message) {
    for (PumpObjectEvent* e = object->before; e; e = e->next)
        if (e->message == message) return true;
    return false;
}

std::string Describe(const RECT& r) {
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

class TemplatedBlock : public testing::Test {
protected:
    // The handlers have to be in place before a block is appended, since the children are built in
    // answer to the created message. The measure handler does the same for a later relayout.
    void SetUp() override {
        PumpAddObjectTypeEvent(book.Hwnd(), ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED,
                               RenderBuildChildrenOnCreate);
        PumpAddObjectTypeEvent(book.Hwnd(), ELEM_TYPE_ELEMENT, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED,
                               RenderObjectSetup);
        PumpAddObjectTypeEvent(book.Hwnd(), ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_MEASURE, RenderRelayoutChildren);
    }

    // A block without rows yet, then built from them.
    PumpObject* EmptyBlock(const RECT& rect, uintptr_t entry) {
        // kindWord stays 0 here, so creating the block builds nothing. The caller sets the
        // template afterwards and calls RenderBuildChildren itself, which lets it check the return
        // value.
        struct PumpObjectAttributes a{};
        a.type = ELEM_TYPE_BLOCK;
        a.rect = rect;
        a.entry = entry;
        a.flags = ELEM_ATTR_BORROWED_ROW;
        PumpObject* block = PumpAppendChildObject(book.Hwnd(), nullptr, &a, nullptr, nullptr);
        if (block) block->attributes->rect = rect; // a block without rows shrinks to its corner
        return block;
    }

    TesRenderWindow book{ 600, 400 };
    TesTestBook rows;
};

TEST_F(TemplatedBlock, RowsArePlacedFilteredAndGivenEditingByTheirEntry) {
    const WORD NL = ELEM_PLACE_NEW_LINE, RIGHT = ELEM_PLACE_RIGHT;
    // Worked numbers for a container from 0 to 300: x 10 anchored right ends at 300 - 10 = 290 and
    // starts at 290 - 50 = 240, so the next right-anchored row ends at 240. For a width of 50 % of
    // the line, 400 - 100 leaves 300 and gives 150. The row with NO_FLOW is 40 high, yet the new
    // line starts at 10, below the row that did move the flow.
    std::vector<BuildCase> cases = {
        { "right-anchored x 10 ends at 290 and the line's right edge moves to its left",
          { Row(1, 10, 50, 20, RIGHT), Row(2, 0, 30, 20, RIGHT) }, { 0, 0, 300, 100 }, NO_ENTRY, 1,
          { { 240, 0, 290, 20 }, { 210, 0, 240, 20 } }, false },
        { "width 50 % of a 400-pixel container is 200",
          { Row(1, 0, 50, 20, 0, ELEM_SIZE_WIDTH_PERCENT) }, { 0, 0, 400, 100 }, NO_ENTRY, 1,
          { { 0, 0, 200, 20 } }, false },
        { "width 50 % of the line after a 100-pixel element is 150",
          { Row(1, 0, 100, 20), Row(2, 0, 50, 20, 0, ELEM_SIZE_WIDTH_OF_LINE) }, { 0, 0, 400, 100 }, NO_ENTRY, 1,
          { { 0, 0, 100, 20 }, { 100, 0, 250, 20 } }, false },
        { "a new line starts below the tallest element of the line before",
          { Row(1, 0, 50, 10), Row(2, 0, 50, 30), Row(3, 5, 50, 10, NL) }, { 0, 0, 300, 100 }, NO_ENTRY, 1,
          { { 0, 0, 50, 10 }, { 50, 0, 100, 30 }, { 5, 30, 55, 40 } }, false },
        { "x 10 % of the container is taken from the container's left",
          { Row(1, 0, 100, 20), Row(2, 10, 20, 20, 0, ELEM_SIZE_X_PERCENT) }, { 0, 0, 300, 100 }, NO_ENTRY, 1,
          { { 0, 0, 100, 20 }, { 30, 0, 50, 20 } }, false },
        { "an element that does not move the flow leaves the next one where it was",
          { Row(1, 0, 50, 40, 0, ELEM_SIZE_NO_FLOW), Row(2, 0, 50, 10), Row(3, 0, 50, 10, NL) }, { 0, 0, 300, 100 },
          NO_ENTRY, 1, { { 0, 0, 50, 40 }, { 0, 0, 50, 10 }, { 0, 10, 50, 20 } }, false },
        { "a placeholder row makes nothing and does not move the flow",
          { Row(1, 0, 50, 20), [] { ElementTemplate r = Row(2, 0, 50, 90); r.kind = 6; return r; }(),
            Row(3, 0, 50, 20) }, { 0, 0, 300, 100 }, NO_ENTRY, 1, { { 0, 0, 50, 20 }, { 50, 0, 100, 20 } }, false },
        { "a filter answering 0 skips its row",
          { Row(1, 0, 50, 20), Row(2, 0, 50, 20, 0, 0, FilterSkip), Row(3, 0, 50, 20) }, { 0, 0, 300, 100 },
          NO_ENTRY, 1, { { 0, 0, 50, 20 }, { 50, 0, 100, 20 } }, false },
        { "a filter answering -1 stops and the block keeps what was made",
          { Row(1, 0, 50, 20), Row(2, 0, 50, 20, 0, 0, FilterStop), Row(3, 0, 50, 20) }, { 0, 0, 300, 100 },
          NO_ENTRY, 0, { { 0, 0, 50, 20 } }, false },
        { "a text field of a writable entry can be edited",
          { TextRow(1) }, { 0, 0, 300, 100 }, WRITABLE, 1, { { 0, 0, 100, 20 } }, true },
        { "a text field of a read-only entry gets no editing",
          { TextRow(1) }, { 0, 0, 300, 100 }, READ_ONLY, 1, { { 0, 0, 100, 20 } }, false },
        { "an entry without access stops the building",
          { TextRow(1), Row(2, 0, 50, 20) }, { 0, 0, 300, 100 }, CLOSED, 0, { { 0, 0, 100, 20 } }, false },
    };
    ASSERT_TRUE(rows.Ok());
    for (BuildCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The end row goes in before data() is taken below, because push_back may move the
        // vector's storage and leave the block with a dead address.
        c.rows.push_back(kEnd);
        BackRecord written = rows.Add("Ann", 1);
        BackRecord entry = 0;
        if (c.entry == WRITABLE) entry = written;
        // The handle opened on top of the written record is the one without write access; the
        // original stays open beside it.
        if (c.entry == READ_ONLY) entry = BackRecOpenAttached(written);
        // Closing the handle at once leaves a number that is not 0 but no longer refers to an open
        // record. That is different from NO_ENTRY, where the block has no record to ask.
        if (c.entry == CLOSED) {
            BackRecord gone = BackRecOpenAttached(written);
            BackRecClose(gone, 0);
            entry = gone;
        }
        PumpObject* block = EmptyBlock(c.container, (uintptr_t)entry);
        ASSERT_NE(block, nullptr);
        block->attributes->kindWord = (uintptr_t)c.rows.data();
        // In the CLOSED case the result is 0 although one child exists: the text row has been made
        // by then, and the row after it is not.
        EXPECT_EQ(RenderBuildChildren(book.Hwnd(), block), c.result);
        // A build that stops may leave an error behind, which must not reach the next case.
        UtilClearError();

        std::vector<PumpObject*> made;
        for (PumpObject* child = block->firstChild; child; child = child->next) made.push_back(child);
        // ASSERT and not EXPECT, because the loop below uses the same index for both lists.
        ASSERT_EQ(made.size(), c.children.size());
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_TRUE(EqualRect(&made[i]->attributes->rect, &c.children[i]))
                << "child " << i << " is " << Describe(made[i]->attributes->rect) << ", expected "
                << Describe(c.children[i]);
        for (PumpObject* child : made) {
            // A child's kindWord points at the template row it came from. This picks the child of
            // the first row, and only if that row is a field text; the bars have no editing to
            // check.
            if (child->attributes->kindWord != (uintptr_t)&c.rows[0] || c.rows[0].subKind != 6) continue;
            EXPECT_EQ(HasBeforeEvent(child, PUMP_MSG_LBUTTON_FORWARD), c.editing);
            EXPECT_EQ(HasBeforeEvent(child, PUMP_MSG_QUERY_CURSOR), c.editing);
        }
        // The block goes before the records that its elements refer to. The attached handle is
        // closed ahead of the written record, and in the CLOSED case it has been closed already.
        PumpRemoveObject(book.Hwnd(), block);
        if (c.entry == READ_ONLY) BackRecClose(entry, 0);
        BackRecClose(written, 0);
    }
}

// The created message builds the children. From x 20 the first bar lies at 30 to 80 and the second
// at 80 to 110; the taller one reaches from 30 to 70. The block then shrinks from 300 by 300 to
// 20,30,110,70.
TEST_F(TemplatedBlock, CreatedBlockTakesTheExtentOfItsChildrenAndIsClipped) {
    const ElementTemplate tpl[] = { Row(1, 10, 50, 20), Row(2, 0, 30, 40), kEnd };
    struct PumpObjectAttributes a{};
    a.type = ELEM_TYPE_BLOCK;
    a.rect = { 20, 30, 320, 330 };
    a.kindWord = (uintptr_t)tpl;
    a.flags = ELEM_ATTR_MEASURE_REQUEST;
    PumpObject* block = PumpAppendChildObject(book.Hwnd(), nullptr, &a, nullptr, nullptr);
    ASSERT_NE(block, nullptr);
    RECT extent = { 20, 30, 110, 70 };
    EXPECT_TRUE(EqualRect(&block->attributes->rect, &extent)) << Describe(block->attributes->rect);
    EXPECT_TRUE(block->attributes->flags & PUMP_ATTR_CLIPPED);
    // The request to measure is used up by the build; if it stayed set, the block would still
    // count as unmeasured.
    EXPECT_FALSE(block->attributes->flags & ELEM_ATTR_MEASURE_REQUEST);
    for (PumpObject* child = block->firstChild; child; child = child->next) {
        // Row leaves the type at 0, so the element type and the transparent flag checked here are
        // filled in by the build.
        EXPECT_EQ(child->attributes->type, (UINT)ELEM_TYPE_ELEMENT);
        EXPECT_TRUE(child->attributes->flags & PUMP_ATTR_TRANSPARENT);
    }
}

// Without children the right and bottom edges fall back onto the left and top ones. EmptyBlock has
// to undo this same shrinking before its callers can build into the block.
TEST_F(TemplatedBlock, AnEmptyTemplateLeavesAnEmptyRectangleAtTheTopLeft) {
    const ElementTemplate tpl[] = { kEnd };
    struct PumpObjectAttributes a{};
    a.type = ELEM_TYPE_BLOCK;
    a.rect = { 20, 30, 320, 330 };
    a.kindWord = (uintptr_t)tpl;
    PumpObject* block = PumpAppendChildObject(book.Hwnd(), nullptr, &a, nullptr, nullptr);
    ASSERT_NE(block, nullptr);
    RECT empty = { 20, 30, 20, 30 };
    EXPECT_TRUE(EqualRect(&block->attributes->rect, &empty)) << Describe(block->attributes->rect);
    EXPECT_EQ(block->firstChild, nullptr);
}

TEST_F(TemplatedBlock, RelayoutPlacesTheChildrenAgainInTheBlocksNewPlace) {
    const ElementTemplate tpl[] = { Row(1, 10, 50, 20), Row(2, 0, 30, 40, ELEM_PLACE_NEW_LINE), kEnd };
    struct PumpObjectAttributes a{};
    a.type = ELEM_TYPE_BLOCK;
    a.rect = { 0, 0, 300, 300 };
    a.kindWord = (uintptr_t)tpl;
    PumpObject* block = PumpAppendChildObject(book.Hwnd(), nullptr, &a, nullptr, nullptr);
    ASSERT_NE(block, nullptr);
    // Creation has already shrunk the block to its children, so the full 300 by 300 area is given
    // again along with the new corner.
    block->attributes->rect = { 100, 50, 400, 350 };
    PumpMsg msg{};
    EXPECT_EQ(PumpEventCountedRaise(book.Hwnd(), PUMP_MSG_MEASURE, 0, 0, block, &msg), PUMP_HANDLED);
    // The first bar starts at 100 + 10 = 110. The second is on a new line, so it returns to x 100
    // and starts at 50 + 20 = 70. The children are moved, not made again, and the count of 2 below
    // confirms it.
    const RECT want[] = { { 110, 50, 160, 70 }, { 100, 70, 130, 110 } };
    int i = 0;
    for (PumpObject* child = block->firstChild; child; child = child->next, ++i)
        EXPECT_TRUE(EqualRect(&child->attributes->rect, &want[i])) << Describe(child->attributes->rect);
    EXPECT_EQ(i, 2);
    // The right edge comes from the first bar, 160, and the bottom from the second, 110.
    RECT extent = { 100, 50, 160, 110 };
    EXPECT_TRUE(EqualRect(&block->attributes->rect, &extent)) << Describe(block->attributes->rect);
}

TEST(TemplateLayout, MarginsShrinkToTheContentBoxAndGrowOnTheFreeSides) {
    ElementTemplate row{};
    row.marginLeft = 1;
    row.marginTop = 2;
    row.marginRight = 3;
    // Margins go through the same translation as other template measures, so this code counts as 4
    // in the sums below.
    row.marginBottom = -20009; // 4 rules of one pixel
    const struct {
        WORD place;
        int grow, extra;
        // Shrinking gives 10 + 1, 10 + 2, 50 - 3 and 50 - 4. Growing adds 1 + 3 to the width and 2
        // + 4 to the height, and an extra of 1 adds 2 more to both. A box anchored right and
        // bottom grows to the left and upwards instead: 10 - 4 = 6 and 10 - 6 = 4. A box without
        // width is left alone, its height too.
        RECT in, out;
    } cases[] = {
        { 0, 0, 0, { 10, 10, 50, 50 }, { 11, 12, 47, 46 } },
        { 0, 1, 0, { 10, 10, 50, 50 }, { 10, 10, 54, 56 } },
        { 0, 1, 1, { 10, 10, 50, 50 }, { 10, 10, 56, 58 } },
        { ELEM_PLACE_RIGHT | ELEM_PLACE_BOTTOM, 1, 0, { 10, 10, 50, 50 }, { 6, 4, 50, 50 } },
        { 0, 1, 0, { 10, 10, 10, 50 }, { 10, 10, 10, 50 } },
    };
    for (const auto& c : cases) {
        row.placeFlags = c.place;
        RECT r = c.in;
        RenderApplyMargins(nullptr, nullptr, &r, &row, c.grow, c.extra);
        EXPECT_TRUE(EqualRect(&r, &c.out)) << Describe(r) << " from " << Describe(c.in);
    }
}

TEST(TemplateLayout, VerticalCentringSubtractsHalfTheElementsHeight) {
    ElementTemplate row = Row(1, 0, 20, 10, ELEM_PLACE_CENTRE_V | ELEM_PLACE_CENTRE_H);
    RenderLayoutState state;
    RECT container = { 0, 100, 200, 200 };
    // The layout state has to be started from the container before a row can be placed, since it
    // holds the line that the row is placed on.
    RenderLayoutBegin(&state, &container);
    struct PumpObjectAttributes a{};
    a.rect = container;
    ASSERT_EQ(RenderPlaceElement(nullptr, nullptr, &row, &state, &a, 0), 1);
    // Across: (200 - 20) / 2 = 90. Down: the container starts at 100 and is 100 high, so 100 + 50
    // - 5 = 145. A start at 150 would mean that the element's own height had been left out.
    RECT want = { 90, 145, 110, 155 };
    EXPECT_TRUE(EqualRect(&a.rect, &want)) << Describe(a.rect);
}

TEST(TemplateLayout, RuleMeasuresArePixelsOnScreenAndOtherValuesStayAsTheyAre) {
    ElementTemplate row{};
    const struct {
        int measure, pixels;
    } cases[] = {
        { -20013, 16 }, { -20012, 16 }, { -20011, 8 }, { -20010, 8 }, { -20009, 4 }, { -20008, 4 }, { -20005, 2 },
        { -20004, 1 },  { -20003, 2 },  { -20002, 1 }, { -20001, 2 }, { -20000, 2 }, { 0, 0 },      { 17, 17 },
        { -5, -5 },     { -20014, -20014 },
    };
    for (const auto& c : cases) EXPECT_EQ(RenderTemplateMeasure(nullptr, nullptr, &row, c.measure), c.pixels) << c.measure;
}

// Code -20006 stands for the width of a space and -20007 for its height. Both depend on the row's
// font, so this test needs a real window.
TEST(TemplateLayout, TheSpaceMeasuresAreThoseOfTheElementsFont) {
    TesRenderWindow book;
    ElementTemplate row{};
    row.font = 48;
    HDC dc = GetDC(book.Hwnd());
    // The expected size is taken with the same stock font that the row names. The old font is
    // selected again before the DC is released.
    HGDIOBJ old = SelectObject(dc, BookGetStockObject(book.Hwnd(), 48, 0));
    SIZE space{};
    GetTextExtentPoint32A(dc, " ", 1, &space);
    SelectObject(dc, old);
    ReleaseDC(book.Hwnd(), dc);
    EXPECT_EQ(RenderTemplateMeasure(book.Hwnd(), nullptr, &row, -20006), space.cx);
    EXPECT_EQ(RenderTemplateMeasure(book.Hwnd(), nullptr, &row, -20007), space.cy);
}

}  // namespace

namespace {

TEST_F(TemplatedBlock, AContentSizedElementIsMeasuredAndSitsInsideItsMargins) {
    ElementTemplate text = TextRow(1);
    text.sizeFlags = ELEM_SIZE_HEIGHT_CONTENT;
    text.lines = -2; // two lines, without reading the field
    text.font = 48;
    text.marginLeft = 5;
    text.marginTop = 3;
    text.marginBottom = 4;
    ElementTemplate below = Row(2, 0, 10, 10, ELEM_PLACE_NEW_LINE);
    const ElementTemplate tpl[] = { text, below, kEnd };
    // The block has no entry, which is enough here because a negative line count fixes the height
    // without a field value.
    PumpObject* block = EmptyBlock({ 0, 0, 300, 200 }, 0);
    ASSERT_NE(block, nullptr);
    block->attributes->kindWord = (uintptr_t)tpl;
    ASSERT_EQ(RenderBuildChildren(book.Hwnd(), block), 1);
    const TEXTMETRICA* tm = BookGetFontMetrics(book.Hwnd(), 48);
    // One line is tmHeight plus tmExternalLeading, the same sum that a date element measures for a
    // single line.
    int two = 2 * (tm->tmHeight + tm->tmExternalLeading);
    PumpObject* first = block->firstChild;
    ASSERT_NE(first, nullptr);
    // The left margin takes 5 off the width of 100, so the content spans 5 to 100. It starts 3
    // below the top and is as high as its two lines.
    RECT content = { 5, 3, 100, 3 + two };
    EXPECT_TRUE(EqualRect(&first->attributes->rect, &content)) << Describe(first->attributes->rect);
    // The element has its final size now, so the request to measure must be gone.
    EXPECT_FALSE(first->attributes->flags & ELEM_ATTR_MEASURE_REQUEST);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->attributes->rect.top, 3 + two + 4) << "the next line starts below the bottom margin";
}

// The row's flags decide which handlers its element gets. Selectable brings the mouse handlers and
// the entry query, focusable alone brings the query and the selection handler, and hidden cancels
// both.
TEST_F(TemplatedBlock, EntryElementsGetTheirStandardEventsByTheirFlags) {
    const struct {
        DWORD flags;
        std::vector<UINT> before, after;
    } cases[] = {
        { 0, {}, {} },
        { PUMP_ATTR_SELECTABLE,
          { PUMP_MSG_PRESS_QUERY, PUMP_MSG_DRAG_BEGIN, WM_LBUTTONDBLCLK, PUMP_MSG_QUERY_CURSOR, PUMP_MSG_ENTRY_AT_POINT },
          { PUMP_MSG_SELECT_QUERY } }, // selectable objects are focusable too
        { PUMP_ATTR_FOCUSABLE, { PUMP_MSG_ENTRY_AT_POINT }, { PUMP_MSG_SELECT_QUERY } },
        { PUMP_ATTR_FOCUSABLE | PUMP_ATTR_HIDDEN, {}, {} },
    };
    for (const auto& c : cases) {
        ElementTemplate row = Row(1, 0, 10, 10);
        row.attributes.flags = c.flags;
        const ElementTemplate tpl[] = { row, kEnd };
        PumpObject* block = EmptyBlock({ 0, 0, 300, 200 }, 0);
        ASSERT_NE(block, nullptr);
        block->attributes->kindWord = (uintptr_t)tpl;
        ASSERT_EQ(RenderBuildChildren(book.Hwnd(), block), 1);
        PumpObject* child = block->firstChild;
        ASSERT_NE(child, nullptr);
        std::vector<UINT> before, after;
        // The lists are compared as sequences, so the order in which the handlers are attached is
        // checked as well as which ones there are.
        for (PumpObjectEvent* e = child->before; e; e = e->next) before.push_back(e->message);
        for (PumpObjectEvent* e = child->after; e; e = e->next) after.push_back(e->message);
        EXPECT_EQ(before, c.before) << "flags " << std::hex << c.flags;
        EXPECT_EQ(after, c.after) << "flags " << std::hex << c.flags;
        // The template array belongs to this pass of the loop, so the block that points to it is
        // removed before the array goes.
        PumpRemoveObject(book.Hwnd(), block);
    }
}

}  // namespace

namespace {

TEST_F(TemplatedBlock, ARightAnchoredBlockSizedByItsContentTakesItsChildrenAlong) {
    const ElementTemplate inner[] = { Row(11, 0, 20, 10), Row(12, 0, 15, 10), kEnd };
    // Width and height are 0 in the row and come from the content. The right edge is fixed by the
    // anchor, so the left one is not known until the inner rows have been laid out.
    ElementTemplate nested = Row(2, 0, 0, 0, ELEM_PLACE_RIGHT, ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT);
    nested.attributes.type = ELEM_TYPE_BLOCK;
    nested.attributes.kindWord = (uintptr_t)inner;
    const ElementTemplate outer[] = { Row(1, 0, 50, 20), nested, kEnd };
    PumpObject* block = EmptyBlock({ 0, 0, 300, 200 }, 0);
    ASSERT_NE(block, nullptr);
    block->attributes->kindWord = (uintptr_t)outer;
    ASSERT_EQ(RenderBuildChildren(book.Hwnd(), block), 1);
    PumpObject* made = block->firstChild ? block->firstChild->next : nullptr;
    ASSERT_NE(made, nullptr);
    // The inner bars are 20 + 15 = 35 wide and 10 high, so the nested block starts at 300 - 35 =
    // 265.
    RECT box = { 265, 0, 300, 10 };
    EXPECT_TRUE(EqualRect(&made->attributes->rect, &box)) << Describe(made->attributes->rect);
    // The children have to follow when the block gets its final place: 265 to 285 for the first
    // bar and 285 to 300 for the second. If the block moved alone, they would be left behind at
    // the position where they were measured.
    const RECT want[] = { { 265, 0, 285, 10 }, { 285, 0, 300, 10 } };
    int i = 0;
    for (PumpObject* child = made->firstChild; child; child = child->next, ++i)
        EXPECT_TRUE(EqualRect(&child->attributes->rect, &want[i])) << Describe(child->attributes->rect);
    EXPECT_EQ(i, 2);
}

}  // namespace
