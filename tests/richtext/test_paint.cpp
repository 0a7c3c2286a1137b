// A rich-text field element paints its editor's text into the element's rectangle on the
// page's device context; an empty field paints nothing.
#include "book/book.h"
#include "mrv_richedit.h"
#include "pixels.h"
#include "rich_book.h"
#include "sections/notepad/notepad.h"
#include "sections/notepad/notepad_handlers.h"

namespace {

class RichTextPaint : public RichBook {
protected:
    // Dark pixels the element paints for the record's field.
    int Ink(BackRecord note) {
        CMrvRichEdit* editor = Editor(note, FIELD_RICH);
        EXPECT_NE(editor, nullptr);
        if (!editor) return -1;
        BookRichFieldControl control = { editor->GetSafeHwnd(), FALSE, editor };
        struct PumpObjectAttributes attr = {};
        attr.type = 26;
        attr.rect = { 0, 0, 300, 60 };
        attr.kindData[2] = (uintptr_t)&control;
        TesCanvas canvas(300, 60);
        editor->SetBounds(&attr.rect);
        EXPECT_TRUE(RtfPaintField(m_window.Hwnd(), canvas.Dc(), nullptr, &attr));
        int dark = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 300; ++x) {
                const COLORREF c = canvas.Pixel(x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++dark;
            }
        RtfReleaseEditor(editor, (uintptr_t)note);
        return dark;
    }
};

TEST_F(RichTextPaint, TheElementShowsItsTextAndNothingWhenEmpty) {
    BackRecord words = Note(FIELD_RICH, "{\\rtf1\\ansi Wide words on a page}");
    BackRecord empty = Note(FIELD_RICH, "");
    EXPECT_GT(Ink(words), 20) << "the text is painted";
    EXPECT_EQ(Ink(empty), 0) << "an empty field paints no ink";
    BackRecClose(words, 0);
    BackRecClose(empty, 0);
}

}  // namespace
