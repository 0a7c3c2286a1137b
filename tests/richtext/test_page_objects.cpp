// A rich-text element of a page (type 26) gets its editor when the page object is made,
// where the in-place editor reads it; layout's rectangle moves the editor's window; the
// object's removal gives the editor back.
#include "book/book.h"
#include "fake_section_kind.h"
#include "mrv_richedit.h"
#include "render/element_template.h"
#include "render/elements.h"
#include "rich_book.h"
#include "sections/notepad/notepad.h"
#include "sections/notepad/notepad_handlers.h"

namespace {

class RichTextPageObjects : public RichBook {
protected:
    void SetUp() override {
        RichBook::SetUp();
        // The start needs the window, so it comes after the base has made it. TearDown undoes the
        // two in reverse order.
        ASSERT_TRUE(RtfClassStart(m_window.Hwnd()));
    }
    void TearDown() override {
        RtfUnloadRichEdit();
        RichBook::TearDown();
    }
};

TEST_F(RichTextPageObjects, AnElementGetsItsEditorFollowsItsRectangleAndGivesItBack) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 on the page}");
    ElementTemplate rows[2] = {};
    rows[0].fieldId = FIELD_RICH;
    rows[0].kind = ELEM_KIND_RICH_TEXT;
    rows[0].width = 300;
    rows[0].height = 60;
    rows[0].placeFlags = ELEM_PLACE_NEW_LINE;
    rows[0].attributes.type = 26;
    rows[0].attributes.id = 0x5201;
    // A field id of -1 ends the table of rows.
    rows[1].fieldId = -1;
    // The head of the editor list is remembered, to be compared once the object has been removed.
    RtfEditorNode* const before = RtfEditorList;
    PumpObject* block =
        TesFakeSectionKind::BuildEntryBlock(m_window.Hwnd(), nullptr, rows, note, RECT{ 10, 10, 310, 110 });
    ASSERT_NE(block, nullptr);
    PumpObject* field = PumpGetObject(m_window.Hwnd(), block, PUMP_REL_FIRST_CHILD);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->attributes->type, 26u);
    auto* control = (BookRichFieldControl*)field->attributes->kindData[2];
    ASSERT_NE(control, nullptr) << "the in-place editor finds the editor here";
    ASSERT_NE(control->editor, nullptr);
    EXPECT_EQ(control->window, control->editor->GetSafeHwnd());
    // The new editor stands at the head of the list and names the page object as its owner.
    EXPECT_EQ(RtfEditorList->owner, field);
    char text[64] = "";
    GetWindowTextA(control->window, text, sizeof text);
    EXPECT_STREQ(text, "on the page");

    field->attributes->rect = { 20, 30, 220, 90 };
    // Writing the rectangle does not itself move the window. The event raised for the field makes
    // the editor follow it.
    EXPECT_EQ(PumpEventCountedRaise(m_window.Hwnd(), 13728, 0, 0, field, nullptr), PUMP_HANDLED);
    RECT placed;
    GetWindowRect(control->window, &placed);
    // GetWindowRect answers in screen coordinates, while the field's rectangle belongs to the page
    // window. The two corners are converted together as two points.
    MapWindowPoints(nullptr, m_window.Hwnd(), (POINT*)&placed, 2);
    const RECT wanted = { 20, 30, 220, 90 };
    EXPECT_TRUE(EqualRect(&placed, &wanted));

    // The handle is copied first, so that nothing has to be read from the control once its object
    // is gone.
    HWND editorWindow = control->window;
    // Only the block is removed by name. The field is its child and goes with it, and its editor
    // with the field.
    ASSERT_TRUE(PumpRemoveObject(m_window.Hwnd(), block));
    EXPECT_FALSE(IsWindow(editorWindow)) << "the editor goes with the object";
    EXPECT_EQ(RtfEditorList, before);
    BackRecClose(note, 0);
}

}  // namespace
