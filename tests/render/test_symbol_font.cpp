// The symbol face the book draws zodiac signs and ticked boxes in: the program's own font
// stands in where the system has none, and its characters draw as symbols, not letters.
#include <gtest/gtest.h>

#include <string>

#include "render/stock.h"
#include "render_window.h"
#include "tsutil.h"
#include "util_dib.h"

namespace {

// Stock numbers handed to BookGetStockObject. 62 gives the symbol font under test, and 48 gives a
// text font whose drawing of the same code serves as the contrast.
const int kSymbolFont = 62;
const int kTextFont = 48;
// A code above 0x7F, which is negative once held in a signed char. Codes are therefore cast to
// char for the ANSI text calls and back to BYTE before they are printed as numbers.
const BYTE kTickBox = 0xFE;

// The font is requested before each test and removed after it, so no test depends on what another
// one left installed. A fatal failure in SetUp skips the test body.
class SymbolFont : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DrawAddSymbolFont()); }
    void TearDown() override { DrawRemoveSymbolFont(); }
};

// The pixels of one character drawn black on white in a 64 by 64 memory bitmap.
std::string InkOf(HFONT font, BYTE code) {
    HDC screen = GetDC(nullptr);
    // The memory DC starts with a 1 by 1 monochrome bitmap, so nothing useful can be drawn until
    // the DIB section is selected into it.
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info = UtilTopDownDib32(64, 64);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    std::string pixels;
    if (bitmap && bits) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, font);
        RECT all = {0, 0, 64, 64};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        const char text[1] = {(char)code};
        TextOutA(dc, 4, 4, text, 1);
        // GDI may batch drawing calls. The bits are read straight from memory below, so the batch
        // has to be flushed first or the character could be missing from the copy.
        GdiFlush();
        // 64 * 64 pixels at 4 bytes each make 16384 bytes. Rows of 32-bit pixels need no padding,
        // so the whole bitmap is one contiguous block, copied before the bitmap that owns it is
        // deleted.
        pixels.assign((const char*)bits, 64 * 64 * 4);
        // The earlier objects go back in first, because a bitmap still selected into a DC cannot
        // be deleted. The font is only deselected, as it belongs to the caller.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    return pixels;
}

// InkOf returns an empty string when the bitmap could not be made, and that counts as no ink, so a
// failed drawing cannot pass as a symbol.
bool HasInk(const std::string& pixels) { return !pixels.empty() && pixels != std::string(pixels.size(), '\xff'); }

TEST_F(SymbolFont, TheSymbolStockFontIsTheWingDingsFaceInTheSymbolSet) {
    TesRenderWindow book;
    HFONT font = (HFONT)BookGetStockObject(book.Hwnd(), kSymbolFont, 0);
    ASSERT_NE(font, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    // Reports the face GDI actually selected rather than the name asked for, so a silent
    // substitution by the font mapper shows up here.
    GetTextFaceA(dc, sizeof face, face);
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    WORD glyphs[13] = {};
    char codes[13];
    for (int sign = 0; sign < 12; ++sign) codes[sign] = (char)UtilGetZodiacSymbol(sign);
    codes[12] = (char)kTickBox;
    // Places 0 to 11 hold the zodiac codes and place 12 the tick box. The flag marks a code
    // without a glyph as 0xFFFF. Such codes still count in the return value, so the result of 13
    // proves only that the call worked, and each glyph needs its own check.
    const DWORD found = GetGlyphIndicesA(dc, codes, 13, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(lstrcmpiA(face, "WingDings"), 0) << face;
    EXPECT_EQ(tm.tmCharSet, SYMBOL_CHARSET);
    ASSERT_EQ(found, 13u);
    for (int i = 0; i < 13; ++i) EXPECT_NE(glyphs[i], 0xFFFF) << "code " << (int)(BYTE)codes[i] << " has a drawing";
}

TEST_F(SymbolFont, EachZodiacSignDrawsItsOwnSymbolNotItsLetter) {
    TesRenderWindow book;
    HFONT symbols = (HFONT)BookGetStockObject(book.Hwnd(), kSymbolFont, 0);
    HFONT text = (HFONT)BookGetStockObject(book.Hwnd(), kTextFont, 0);
    ASSERT_NE(symbols, nullptr);
    ASSERT_NE(text, nullptr);
    std::string drawn[12];
    for (int sign = 0; sign < 12; ++sign) {
        const BYTE code = (BYTE)UtilGetZodiacSymbol(sign);
        drawn[sign] = InkOf(symbols, code);
        EXPECT_TRUE(HasInk(drawn[sign])) << "sign " << sign << " draws ink";
        // The same code drawn in the text font gives the ordinary character. Equal pixels would
        // mean that the symbol font had fallen back to letters.
        EXPECT_NE(drawn[sign], InkOf(text, code)) << "sign " << sign << " is not the letter " << (char)code;
        // Looking back at the earlier signs only compares each pair once, 66 pairs for twelve
        // signs.
        for (int other = 0; other < sign; ++other)
            EXPECT_NE(drawn[sign], drawn[other]) << "signs " << other << " and " << sign << " differ";
    }
}

TEST_F(SymbolFont, TheTickBoxDrawsInkInTheFaceAsPrintingSpellsIt) {
    TesRenderWindow book;
    HFONT text = (HFONT)BookGetStockObject(book.Hwnd(), kTextFont, 0);
    // Asks for the face by name, not by stock number. This font is the test's own, so it is
    // deleted at the end, unlike the fonts from BookGetStockObject.
    HFONT symbols = DrawCreateFontByFace(nullptr, "Wingdings", 13, 0, FALSE);
    ASSERT_NE(symbols, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, symbols);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(lstrcmpiA(face, "WingDings"), 0) << face;
    const std::string box = InkOf(symbols, kTickBox);
    EXPECT_TRUE(HasInk(box));
    EXPECT_NE(box, InkOf(text, kTickBox));
    EXPECT_NE(box, InkOf(symbols, (BYTE)UtilGetZodiacSymbol(0)));
    DeleteObject(symbols);
}

TEST_F(SymbolFont, TheOwnFontIsAddedOnlyWhereTheSystemHasNoneAndGoesWhenRemoved) {
    ASSERT_TRUE(DrawHasSymbolFace());
    if (!DrawAddedSymbolFont()) return;  // the system's own face serves; nothing of ours to take away
    DrawRemoveSymbolFont();
    EXPECT_FALSE(DrawAddedSymbolFont());
    EXPECT_FALSE(DrawHasSymbolFace()) << "the face went with the font";
    // Adding the font again proves that removal can be undone, and it restores the state that
    // TearDown expects to take down.
    ASSERT_TRUE(DrawAddSymbolFont());
    EXPECT_TRUE(DrawAddedSymbolFont());
    EXPECT_TRUE(DrawHasSymbolFace());
}

}  // namespace
