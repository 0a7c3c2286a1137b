// The page-object helpers of in-place editing: the next text field of an entry, the
// focused entry above a field, and the cursor over editable fields.
#include "field_edit_test.h"

#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "render/elements.h"

namespace {

// START and FULL make the same kind of row, a text field over NAME. START differs only in that the
// test begins the walk at it. EMPTY is a text field over NOTE, which the record holds as an empty
// text.
enum Kind { START, RICH, EMPTY, FULL };

struct WalkCase {
    const char* what;
    std::vector<Kind> objects;
    int expected; // index of the result, -1 none
};

// RICH is told apart by the element kind and has subKind 0; the others share kind 0 with subKind
// 6. Whether a text field counts as empty comes from the record through fieldId, not from the row.
ElementTemplate RowOf(Kind kind, int fieldId) {
    ElementTemplate row{};
    row.fieldId = fieldId;
    row.kind = kind == RICH ? ELEM_KIND_RICH_TEXT : 0;
    row.subKind = kind == RICH ? 0 : 6;
    return row;
}

} // namespace

// Builds a block with one child per listed kind, in order, and runs the walk over the children.
// With START, RICH, FULL, RICH the rich field at 1 is kept first, the filled text field at 2
// replaces it and ends the walk, and the rich field at 3 is not reached.
TEST_F(FieldEditTest, NextTextFieldWalkKeepsTheLastRichFieldAndStopsAtTheFirstTextWithContent) {
    const std::vector<WalkCase> cases = {
        { "a rich field followed by empty text fields is the result", { START, RICH, EMPTY, EMPTY }, 1 },
        { "a later rich field replaces an earlier one", { START, RICH, EMPTY, RICH, EMPTY }, 3 },
        { "a text field with content stops the walk", { START, RICH, FULL, RICH }, 2 },
        { "empty text fields are passed over", { START, EMPTY, FULL, FULL }, 2 },
        { "fields before the start do not count", { FULL, RICH, START, EMPTY }, -1 },
        { "nothing after the start", { FULL, START }, -1 },
    };
    BackRecord record = AddRow({ { NAME, "named" }, { NOTE, "" } });
    ASSERT_NE(record, 0);
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows are complete before an object takes the address of one in kindWord, because a
        // growing vector would move them.
        std::vector<ElementTemplate> rows;
        for (Kind k : c.objects) rows.push_back(RowOf(k, k == EMPTY ? NOTE : NAME));
        struct PumpObjectAttributes a = {};
        a.entry = (uintptr_t)record;
        a.flags = PUMP_ATTR_FOCUSABLE;
        a.rect = { 0, 0, 100, 100 };
        PumpObject* block = PumpAppendChildObject(Hwnd(), nullptr, &a, nullptr, nullptr);
        ASSERT_NE(block, nullptr);
        std::vector<PumpObject*> made;
        PumpObject* start = nullptr;
        for (ElementTemplate& row : rows) {
            struct PumpObjectAttributes f = a;
            f.type = ELEM_TYPE_ELEMENT;
            f.flags = 0;
            f.kindWord = (uintptr_t)&row;
            made.push_back(PumpAppendChildObject(Hwnd(), block, &f, nullptr, nullptr));
            // The object just added has index size - 1, the same index its kind has in the case.
            if (c.objects[made.size() - 1] == START) start = made.back();
        }
        BookFieldWalk walk = { start, FALSE, nullptr };
        PumpWalkObjectChildren(Hwnd(), block, BookFindNextTextField, &walk);
        EXPECT_EQ(walk.result, c.expected < 0 ? nullptr : made[(size_t)c.expected]);
        // Holds for the cases without a result too: the walk must have met the start and found
        // nothing after it, rather than have missed the start.
        EXPECT_TRUE(walk.startPassed);
        // The block goes while the rows its children point to are still alive; they end with this
        // pass of the loop.
        PumpRemoveObject(Hwnd(), block);
    }
}

// Both entries show the same record through the same rows, so the focus is the one thing that can
// tell them apart.
TEST_F(FieldEditTest, EditableAncestorIsTheFocusedEntryAboveTheField) {
    const ElementTemplate rows[] = { TextRow(NAME), EndRow() };
    BackRecord record = AddRow({ { NAME, "Ann" } });
    PumpObject* first = AddEntry(rows, record, 0);
    PumpObject* second = AddEntry(rows, record, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Focus(first);
    struct {
        const char* what;
        PumpObject* object;
        PumpObject* expected;
    } cases[] = {
        { "a field of the focused entry", Child(first, 0), first },
        { "the focused entry itself", first, first },
        { "a field of an entry without the focus", Child(second, 0), nullptr },
        { "no object", nullptr, nullptr },
    };
    for (const auto& c : cases) EXPECT_EQ(BookFindEditableAncestor(c.object), c.expected) << c.what;
}

// Sends the cursor query for the same field of two entries over one record. Over the unfocused
// entry the query still continues down the chain, but leaves no cursor in the result.
TEST_F(FieldEditTest, CursorOverAFieldIsTheIBeamOnlyOnTheFocusedEntry) {
    const ElementTemplate rows[] = { TextRow(NAME), EndRow() };
    BackRecord record = AddRow({ { NAME, "Ann" } });
    PumpObject* focused = AddEntry(rows, record, 0);
    PumpObject* other = AddEntry(rows, record, 1);
    Focus(focused);
    for (auto [field, cursor] : { std::pair<PumpObject*, HCURSOR>{ Child(focused, 0), BookGetInputState()->iBeam },
                                  std::pair<PumpObject*, HCURSOR>{ Child(other, 0), nullptr } }) {
        PumpMsg msg = PumpMsg();
        msg.window = Hwnd();
        msg.message = PUMP_MSG_QUERY_CURSOR;
        EXPECT_EQ(BookDragOverWindow(&msg, field, field->attributes), PUMP_CONTINUE);
        EXPECT_EQ((HCURSOR)msg.result, cursor);
    }
    // Without this a missing I-beam would make both expected cursors null, and the first
    // comparison would prove nothing.
    ASSERT_NE(BookGetInputState()->iBeam, nullptr);
}

// The attributes are filled by hand, as the lookup needs just the record in entry and the field id
// in the row. Without a record the answer is a null pointer, not an empty text.
TEST_F(FieldEditTest, FieldTextIsTheStoredValueOrNoneWithoutARecord) {
    const ElementTemplate row = TextRow(NAME);
    BackRecord record = AddRow({ { NAME, "Ann Lee" } });
    struct PumpObjectAttributes a = {};
    a.entry = (uintptr_t)record;
    const char* text = BookGetEntryFieldText(&a, &row);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Ann Lee");
    a.entry = 0;
    EXPECT_EQ(BookGetEntryFieldText(&a, &row), nullptr);
}

TEST_F(FieldEditTest, CursorOverARichFieldShowsTheControlThePointerAndResetsOnceToTheArrow) {
    BackRecord record = AddRow({ { NAME, "Ann" } });
    struct PumpObjectAttributes a = {};
    a.entry = (uintptr_t)record;
    a.flags = PUMP_ATTR_FOCUSABLE;
    a.rect = { 10, 10, 210, 60 };
    PumpObject* block = PumpAppendChildObject(Hwnd(), nullptr, &a, nullptr, nullptr);
    ASSERT_NE(block, nullptr);
    // A plain EDIT window plays the field's control and covers the field exactly: 200 x 50 at
    // 10,10 gives the rectangle 10,10 to 210,60.
    HWND control = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 50, Hwnd(), nullptr, nullptr,
                                   nullptr);
    ASSERT_NE(control, nullptr);
    BookRichFieldControl rich = { control, TRUE, nullptr };
    // The field takes over the block's record and rectangle; its type, its flags and the pointer
    // to the control's state are its own.
    struct PumpObjectAttributes f = a;
    f.type = 26;
    f.flags = 0;
    f.kindData[2] = (uintptr_t)&rich;
    PumpObject* field = PumpAppendChildObject(Hwnd(), block, &f, nullptr, nullptr);
    ASSERT_NE(field, nullptr);
    Focus(block);
    // The keyboard focus belongs to the active window's thread state, so the GetFocus checks below
    // need the book window active first.
    SetActiveWindow(Hwnd());
    ASSERT_EQ(GetActiveWindow(), Hwnd());
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW), iBeam = BookGetInputState()->iBeam;
    // The same query three times: the first uses up the pending reset and answers the arrow, the
    // next two answer the I-beam.
    for (HCURSOR expected : { arrow, iBeam, iBeam }) {
        PumpMsg msg = PumpMsg();
        msg.window = Hwnd();
        msg.message = PUMP_MSG_QUERY_CURSOR;
        msg.pt = { 50, 30 };
        EXPECT_EQ(BookDragOverWindow(&msg, field, field->attributes), PUMP_CONTINUE);
        EXPECT_EQ((HCURSOR)msg.result, expected);
        EXPECT_FALSE(rich.cursorResetPending) << "the reset is spent on the first answer";
        EXPECT_EQ(GetFocus(), Hwnd()) << "the focus goes back to the window that had it";
    }
    DestroyWindow(control);
}
