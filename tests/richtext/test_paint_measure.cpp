// The measuring pass of a rich-text element sized from its content: its bottom edge follows
// the text's height and never comes above its parent's bottom edge.
#include "book/book.h"
#include "fake_section_kind.h"
#include "mrv_richedit.h"
#include "pixels.h"
#include "render/element_template.h"
#include "render/elements.h"
#include "rich_book.h"
#include "sections/notepad/notepad.h"
#include "sections/notepad/notepad_handlers.h"

namespace {

// Paints a rich-text element with its measuring flag set and checks the bottom edge that the paint
// writes back. The fixture starts the rich-text class on the book's window before the test and
// unloads it before the book is torn down. The test builds a one-field block for a short and a
// long text, paints the field, then compares its new rectangle with the parent's and with the
// control's window.
class RichTextMeasurePass : public RichBook {
protected:
    void SetUp() override {
        RichBook::SetUp();
        ASSERT_TRUE(RtfClassStart(m_window.Hwnd()));
    }
    void TearDown() override {
        RtfUnloadRichEdit();
        RichBook::TearDown();
    }
};

TEST_F(RichTextMeasurePass, AnElementSizedByItsTextGrowsWithItAndNeverEndsAboveItsParent) {
    std::string many = "{\\rtf1\\ansi ";
    for (int i = 0; i < 60; ++i) many += "line " + std::to_string(i) + "\\par ";
    many += "}";
    const struct {
        const char* name;
        std::string text;
        bool taller;  // the text reaches below the parent's bottom edge
    } cases[] = { { "one line", "{\\rtf1\\ansi one line}", false }, { "sixty lines", many, true } };
    for (const auto& c : cases) {
        BackRecord note = Note(FIELD_RICH, c.text);
        ElementTemplate rows[2] = {};
        rows[0].fieldId = FIELD_RICH;
        rows[0].kind = ELEM_KIND_RICH_TEXT;
        rows[0].width = 300;
        rows[0].height = 40;
        rows[0].placeFlags = ELEM_PLACE_NEW_LINE;
        rows[0].sizeFlags = ELEM_SIZE_HEIGHT_CONTENT;
        rows[0].attributes.type = 26;
        rows[0].attributes.id = 0x5501;
        rows[1].fieldId = -1;
        const RECT parentRect = { 10, 10, 310, 200 };
        PumpObject* block = TesFakeSectionKind::BuildEntryBlock(m_window.Hwnd(), nullptr, rows, note, parentRect);
        ASSERT_NE(block, nullptr) << c.name;
        PumpObject* field = PumpGetObject(m_window.Hwnd(), block, PUMP_REL_FIRST_CHILD);
        ASSERT_NE(field, nullptr) << c.name;
        // Both rectangles are set by hand after the build, so the expected numbers don't rest on
        // the block's own layout. The field starts 40 pixels high with its bottom at 50, well
        // above the parent's 200.
        block->attributes->rect = parentRect;
        field->attributes->rect = { 10, 10, 310, 50 };
        // The flag is on for this one paint only and is cleared before the results are read.
        field->attributes->flags |= 0x200;
        TesCanvas canvas(400, 400);
        EXPECT_TRUE(RtfPaintField(m_window.Hwnd(), canvas.Dc(), field, field->attributes)) << c.name;
        field->attributes->flags &= ~0x200u;
        const LONG bottom = field->attributes->rect.bottom;
        if (c.taller) {
            EXPECT_GT(bottom, parentRect.bottom + 300) << c.name << ": sixty lines reach far down";
            EXPECT_LT(bottom, 5000) << c.name << ": and end where the text ends";
        } else {
            // Here the bottom has to move from 50 to exactly 200, although one line needs far
            // less.
            EXPECT_EQ(bottom, parentRect.bottom) << c.name << ": the parent's edge at least";
        }
        // Only heights are compared, because GetWindowRect answers in screen coordinates.
        RECT placed;
        GetWindowRect(((BookRichFieldControl*)field->attributes->kindData[2])->window, &placed);
        EXPECT_EQ(placed.bottom - placed.top, bottom - field->attributes->rect.top) << c.name << ": the window follows";
        ASSERT_TRUE(PumpRemoveObject(m_window.Hwnd(), block));
        BackRecClose(note, 0);
    }
}

}  // namespace
