// A rich-text field on a page of the shown book window: the page paints the field's bold
// text and its stored picture where the field lies and follows the field when layout moves
// it; the in-place editor opens over the field and stores what is typed through the field's
// own editor. The screenshot is left in the build tree (screenshots/richtext_page.bmp
// beside bin) for a person to look at; the test checks what it shows.
#include <stdio.h>

#include <vector>

#include "fake_section_kind.h"
#include "host_python.h"
#include "mrv_richedit.h"
#include "pixels.h"
#include "render/element_template.h"
#include "render/elements.h"
#include "render/field_edit.h"
#include "rich_book.h"
#include "sections/notepad/notepad.h"
#include "sections/notepad/notepad_handlers.h"
#include "book/book.h"
#include "tsutil.h"

namespace {

const int kWidth = 480, kHeight = 320;

// The page as the book paints it: white paper under the objects.
int PaintPage(PumpMsg* msg, uintptr_t*) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(msg->window, &ps);
    RECT client;
    GetClientRect(msg->window, &client);
    FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
    try {
        PumpPaintWindow(msg->window, dc, nullptr, nullptr);
    } catch (CTesException*) {
        UtilClearError();
    }
    EndPaint(msg->window, &ps);
    return PUMP_HANDLED;
}


bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 250; }
bool Red(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60; }

// Rows of the area holding dark pixels, as bands of consecutive rows (top, bottom).
std::vector<std::pair<int, int>> InkBands(const TesCanvas& canvas, const RECT& r) {
    std::vector<std::pair<int, int>> bands;
    for (int y = r.top; y < r.bottom; ++y) {
        RECT row = { r.left, y, r.right, y + 1 };
        if (!TesCountPixels(canvas, row, Dark)) continue;
        if (!bands.empty() && bands.back().second == y) bands.back().second = y + 1;
        else bands.push_back({ y, y + 1 });
    }
    return bands;
}

class RichTextPageWindow : public RichBook {
protected:
    void SetUp() override {
        RichBook::SetUp();
        ASSERT_TRUE(RtfClassStart(m_window.Hwnd()));
        m_painter = PumpAddEventEvent(m_window.Hwnd(), WM_PAINT, PUMP_FRONT, nullptr, PaintPage, nullptr);
        ASSERT_NE(m_painter, nullptr);
        SetWindowPos(m_window.Hwnd(), HWND_TOP, 0, 0, kWidth, kHeight, SWP_SHOWWINDOW);
    }
    void TearDown() override {
        if (m_painter) PumpRemoveEventEvent(m_window.Hwnd(), WM_PAINT, m_painter);
        RtfUnloadRichEdit();
        RichBook::TearDown();
    }
    // The window's client area as the screen shows it after a full repaint.
    void Shoot(TesCanvas* shot) {
        HWND window = m_window.Hwnd();
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        GdiFlush();
        POINT origin = { 0, 0 };
        ClientToScreen(window, &origin);
        HDC screen = GetDC(nullptr);
        BitBlt(shot->Dc(), 0, 0, shot->Width(), shot->Height(), screen, origin.x, origin.y, SRCCOPY);
        ReleaseDC(nullptr, screen);
    }
    // A note of two lines of the same word, bold then plain, a red picture and words after
    // them, stored with the picture in the record's object storage.
    BackRecord NoteWithPicture() {
        BackRecord note =
            Note(FIELD_RICH, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\plain\\f0\\fs36 {\\b WMWMWM}\\par WMWMWM\\par }");
        CMrvRichEdit* editor = Editor(note, FIELD_RICH);
        EXPECT_NE(editor, nullptr);
        if (!editor) return note;
        EXPECT_TRUE(PutRedPicture(m_window.Hwnd()));
        SendMessageA(editor->GetSafeHwnd(), EM_SETSEL, -1, -1);
        SendMessageA(editor->GetSafeHwnd(), WM_PASTE, 0, 0);
        EXPECT_EQ(editor->ObjectCount(), 1);
        SendMessageA(editor->GetSafeHwnd(), EM_SETSEL, -1, -1);
        SendMessageA(editor->GetSafeHwnd(), EM_REPLACESEL, TRUE, (LPARAM) " after the picture");
        EXPECT_TRUE(RtfSaveField(editor, (INT_PTR)note, FIELD_RICH, 1));
        RtfReleaseEditor(editor, (uintptr_t)note);
        const std::string stored = Stored(note, FIELD_RICH);
        EXPECT_NE(stored.find("after the picture"), std::string::npos) << "the text after an object is kept: " << stored;
        EXPECT_EQ(stored.back(), '}') << stored;
        return note;
    }
    PumpHandler* m_painter = nullptr;
};

TEST_F(RichTextPageWindow, TheFieldShowsBoldTextAndItsPictureFollowsItsObjectAndStoresWhatIsTyped) {
    HWND window = m_window.Hwnd();
    BackRecord note = NoteWithPicture();
    ElementTemplate rows[2] = {};
    rows[0].fieldId = FIELD_RICH;
    rows[0].kind = ELEM_KIND_RICH_TEXT;
    rows[0].width = 300;
    rows[0].height = 160;
    rows[0].placeFlags = ELEM_PLACE_NEW_LINE;
    rows[0].attributes.type = 26;
    rows[0].attributes.id = 0x5301;
    rows[1].fieldId = -1;
    PumpObject* block = TesFakeSectionKind::BuildEntryBlock(window, nullptr, rows, note, RECT{ 10, 10, 310, 170 });
    ASSERT_NE(block, nullptr);
    PumpObject* field = PumpGetObject(window, block, PUMP_REL_FIRST_CHILD);
    ASSERT_NE(field, nullptr);
    auto* control = (BookRichFieldControl*)field->attributes->kindData[2];
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->editor->ObjectCount(), 1) << "the stored picture came back with the field";
    EXPECT_NE(Text(control->editor).find("after the picture"), std::string::npos) << Text(control->editor);
    const RECT at = field->attributes->rect;

    TesCanvas shot(kWidth, kHeight);
    Shoot(&shot);
    CreateDirectoryA("..\\screenshots", nullptr);
    EXPECT_TRUE(TesSaveBitmap(shot, "..\\screenshots\\richtext_page.bmp"));
    const std::vector<std::pair<int, int>> bands = InkBands(shot, at);
    ASSERT_GE(bands.size(), 2u) << "two lines of text";
    RECT bold = { at.left, bands[0].first, at.right, bands[0].second };
    RECT plain = { at.left, bands[1].first, at.right, bands[1].second };
    const int plainInk = TesCountPixels(shot, plain, Dark), boldInk = TesCountPixels(shot, bold, Dark);
    EXPECT_GT(plainInk, 30);
    EXPECT_GT(boldInk * 10, plainInk * 12) << "the bold word is drawn heavier: " << boldInk << " / " << plainInk;
    EXPECT_GT(TesCountPixels(shot, at, Red), 200) << "the picture is shown in the field";
    RECT outside = { at.right + 1, 0, kWidth, kHeight };
    EXPECT_EQ(TesCountPixels(shot, outside, Red), 0) << "and nowhere else";

    // Layout moves the field: the page shows it at its new place.
    const RECT moved = { 150, 120, 450, 280 };
    field->attributes->rect = moved;
    EXPECT_EQ(PumpEventCountedRaise(window, 13728, 0, 0, field, nullptr), PUMP_HANDLED);
    Shoot(&shot);
    EXPECT_GT(TesCountPixels(shot, moved, Red), 200) << "the picture follows its field";
    RECT left = { 0, 0, moved.left, kHeight };
    EXPECT_EQ(TesCountPixels(shot, left, Red), 0) << "nothing stays where the field was";

    // The in-place editor opens over the field and stores through the field's editor.
    ASSERT_TRUE(FieldEditOpen(window, field, nullptr));
    EXPECT_TRUE(IsWindowVisible(control->window));
    SendMessageA(control->window, EM_SETSEL, 0, 0);
    SendMessageA(control->window, EM_REPLACESEL, TRUE, (LPARAM) "Typed here ");
    EXPECT_TRUE(FieldEditClose(window, field, 1));
    const std::string stored = Stored(note, FIELD_RICH);
    EXPECT_EQ(stored.compare(0, 5, "{\\rtf"), 0) << stored;
    EXPECT_NE(stored.find("Typed here"), std::string::npos) << stored;
    EXPECT_NE(stored.find("after the picture"), std::string::npos) << stored;
    const std::vector<std::string> listing =
        RunHostPython("tests/richtext/readback.py", { "objects", HostPath(ObjectStorageFile(note)) });
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(listing[0].substr(0, 7), "list 1 ") << "the picture is still listed: " << listing[0];

    ASSERT_TRUE(PumpRemoveObject(window, block));
    BackRecClose(note, 0);
}

}  // namespace
