// Text helpers and paint set-up on memory DCs: vertical tab labels, text from a point
// with an ellipsis, and the palette preparation on a true-colour device.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tsutil.h"

namespace {

// A white canvas with a TrueType font selected, and the box of its black pixels.
class TextCanvas {
public:
    // The screen DC is borrowed only for its colour format. A new memory DC holds a one-pixel
    // monochrome bitmap, so a bitmap made compatible with that DC would be monochrome too.
    TextCanvas(int w, int h) : m_w(w), m_h(h) {
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        m_bmp = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        // The objects that were selected before are kept, because the destructor must select them
        // back before it can delete the bitmap and the font.
        m_oldBmp = SelectObject(m_dc, m_bmp);
        RECT all = {0, 0, w, h};
        FillRect(m_dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        // The negative height asks for 16 units of character height rather than cell height.
        // Without antialiasing there are no grey edge pixels to widen the box that Ink finds.
        m_font = CreateFontA(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, 0, NONANTIALIASED_QUALITY,
                             0, "Tahoma");
        m_oldFont = SelectObject(m_dc, m_font);
        SetTextColor(m_dc, RGB(0, 0, 0));
        SetBkMode(m_dc, TRANSPARENT);
    }
    ~TextCanvas() {
        SelectObject(m_dc, m_oldFont);
        SelectObject(m_dc, m_oldBmp);
        DeleteObject(m_font);
        DeleteObject(m_bmp);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    // The bounding box of every pixel that is not white; empty when none.
    RECT Ink() const {
        // The box starts inside out, so the first dark pixel sets all four sides. A blank canvas
        // leaves right at 0 and left at the full width, which is why the tests check left < right
        // before using it. Right and bottom are exclusive: a single pixel at (3, 4) gives {3, 4,
        // 4, 5}.
        RECT box = {m_w, m_h, 0, 0};
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x)
                if (GetPixel(m_dc, x, y) != RGB(255, 255, 255)) {
                    if (x < box.left) box.left = x;
                    if (y < box.top) box.top = y;
                    if (x + 1 > box.right) box.right = x + 1;
                    if (y + 1 > box.bottom) box.bottom = y + 1;
                }
        return box;
    }

private:
    int m_w, m_h;
    HDC m_dc;
    HBITMAP m_bmp;
    HFONT m_font;
    HGDIOBJ m_oldBmp, m_oldFont;
};

TEST(TextDrawing, TabLabelsStandOnTheirSideCentredInTheTab) {
    for (int side : {0, 1}) {
        TextCanvas canvas(40, 160);
        RECT tab = {5, 10, 35, 150};
        int length = UtilDrawTextEx(canvas.dc(), "Calendar", &tab, DT_SINGLELINE | DT_VCENTER | DT_CENTER, side);
        // The tab is 30 wide and 140 high, so a result above 30 is more than its width could hold.
        EXPECT_GT(length, 30) << side;
        RECT ink = canvas.Ink();
        ASSERT_LT(ink.left, ink.right) << "nothing was drawn, side " << side;
        EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left)) << "the label runs down the tab, side " << side;
        EXPECT_GE(ink.left, tab.left);
        EXPECT_LE(ink.right, tab.right);
        // Centred along the tab within a few pixels.
        int above = ink.top - tab.top, below = tab.bottom - ink.bottom;
        // A difference of 6 means the centre is off by 3 pixels: 40 above and 46 below still
        // passes.
        EXPECT_LE(abs(above - below), 6) << "side " << side << ": " << above << " above, " << below << " below";
    }
}

TEST(TextDrawing, TextFromAPointIsShortenedToTheRectangle) {
    TextCanvas canvas(200, 40);
    RECT r = {10, 5, 90, 30};
    POINT offset = {20, 3};
    const char* text = "C:\\Books\\Family\\Addresses and phone numbers.ts6";
    RECT measured = r;
    // Measuring works on a copy, so r is still the full rectangle for the drawing call. The left
    // edge moves to 10 + 20 = 30.
    int h = UtilDrawTextAt(canvas.dc(), text, -1, &measured, DT_SINGLELINE | DT_CALCRECT, offset, 0x4000);
    EXPECT_GT(h, 0);
    EXPECT_EQ(measured.left, 30) << "measuring starts at the offset";
    EXPECT_EQ(canvas.Ink().right, 0) << "measuring draws nothing";
    UtilDrawTextAt(canvas.dc(), text, -1, &r, DT_SINGLELINE, offset, 0x4000);
    RECT ink = canvas.Ink();
    ASSERT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, 30);
    // The vertical offset counts from the top of the rectangle: 5 + 3 = 8. The right limit stays
    // at 90, so the offset leaves 60 pixels for the text.
    EXPECT_GE(ink.top, 8);
    EXPECT_LE(ink.right, 90) << "the long path is cut to fit";
}

TEST(TextDrawing, PreparingATrueColourDcChangesNoPalette) {
    TextCanvas canvas(4, 4);
    // Starting at -1 shows that the call itself stores the 0. The state pointer may also be null,
    // while a null DC is refused.
    int state = -1;
    EXPECT_TRUE(UtilPrepareDC(canvas.dc(), FALSE, &state));
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(UtilPrepareDC(canvas.dc(), TRUE, nullptr));
    EXPECT_FALSE(UtilPrepareDC(nullptr, FALSE, &state));
}

}  // namespace
