// Stock objects of a book window: the font each index asks for at each text size
// and window height, the cache, the fallbacks, the group deletions, bitmaps, regions
// and the book's colours.
#include <gtest/gtest.h>

#include <string>

#include "render_window.h"
#include "render/settings.h"
#include "render/stock.h"
#include "settings_keys.h"
#include "tsutil.h"

namespace {

// One row of the font table: the request to make and the LOGFONT it should lead to. Exactly one of
// points and pixels is used, and points of 0 selects pixels.
struct FontCase {
    int index;
    int textSize;
    bool scale;
    int clientPoints;  // client height when scaling
    const char* face;
    int points;        // 0: a pixel height given in pixels below
    int pixels;
    LONG weight;
    BYTE italic, strike;
};

class StockFonts : public testing::Test {
protected:
    // The minimum font size is remembered once read, so it is forgotten after the stored values
    // are removed. In the other order, a read in between could bring the old value back.
    void SetUp() override {
        TesRegistryValues::Remove(HKEY_LOCAL_MACHINE, kUserSetupKey, "Grief");
        TesRegistryValues::Remove(HKEY_CURRENT_USER, kSettingsKey, "NoSmallFont");
        DrawForgetMinimumFontSize();
    }
    // A test may have caused its own minimum to be remembered; forgetting it keeps that value from
    // the tests that follow.
    void TearDown() override { DrawForgetMinimumFontSize(); }
};

// A negative height asks Windows for a character height, a positive one for a cell height. At 96
// dots per inch, 10 points give -13.
int PixelsOf(int points) { return -MulDiv(points, TesScreenDpi(), 72); }

TEST_F(StockFonts, EachFontIndexRequestsItsFaceSizeAndStyle) {
    // The rows vary one influence at a time where they can: index 48 asks for 8 points at text
    // size 0 and 10 at size 1, and turns to 20 point Arial in a 648 point high window. Index 62
    // keeps its face and grows from 11 to 22 points. Rows with points of 0 expect a positive
    // height in pixels.
    const FontCase cases[] = {
        {48, 1, false, 0, "MS Sans Serif", 10, 0, FW_NORMAL, 0, 0},
        {48, 1, true, 648, "Arial", 20, 0, FW_NORMAL, 0, 0},
        {48, 0, false, 0, "MS Sans Serif", 8, 0, FW_NORMAL, 0, 0},
        {54, 2, false, 0, "MS Sans Serif", 12, 0, FW_NORMAL, 0, 0},
        {49, 1, false, 0, "MS Sans Serif", 10, 0, FW_BOLD, 0, 0},
        {58, 2, true, 324, "Arial", 12, 0, FW_BOLD, 0, 0},
        {50, 1, false, 0, "MS Sans Serif", 10, 0, FW_NORMAL, 1, 0},
        {55, 1, false, 0, "MS Sans Serif", 10, 0, FW_NORMAL, 0, 1},
        {56, 0, false, 0, "MS Sans Serif", 10, 0, FW_BOLD, 0, 0},
        {56, 2, false, 0, "MS Sans Serif", 14, 0, FW_BOLD, 0, 0},
        {65, 0, false, 0, "MS Sans Serif", 14, 0, FW_NORMAL, 0, 0},
        {65, 2, true, 162, "Arial", 12, 0, FW_NORMAL, 0, 0},
        {52, 2, false, 0, "Arial", 9, 0, FW_NORMAL, 0, 0},
        {57, 1, false, 0, "Arial", 9, 0, FW_NORMAL, 0, 0},
        {66, 1, false, 0, "Arial", 10, 0, FW_BOLD, 0, 0},
        {67, 2, false, 0, "Arial", 11, 0, FW_BOLD, 0, 0},
        {62, 1, false, 0, "WingDings", 11, 0, FW_NORMAL, 0, 0},
        {62, 1, true, 648, "WingDings", 22, 0, FW_NORMAL, 0, 0},
        {53, 2, true, 648, "MS Serif", 14, 0, FW_NORMAL, 0, 0},
        {61, 1, true, 648, "Small Fonts", 6, 0, FW_NORMAL, 0, 0},
        {63, 0, false, 0, "Small Fonts", 7, 0, FW_NORMAL, 0, 0},
        {68, 0, false, 0, "Small Fonts", 7, 0, FW_BOLD, 0, 0},
        {51, 1, true, 648, "Arial", 0, 14, FW_NORMAL, 0, 0},
        {59, 1, false, 0, "MS Sans Serif", 0, 13, FW_NORMAL, 0, 0},
        {60, 1, false, 0, "MS Sans Serif", 0, 13, FW_BOLD, 0, 0},
        {64, 1, false, 0, "Small Fonts", 0, 8, FW_NORMAL, 0, 0},
    };
    int dpi = TesScreenDpi();
    for (const FontCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " text size " << c.textSize << " scale " << c.scale);
        // The client height is given in points so that the expected sizes hold at any resolution:
        // 648 points are 864 pixels at 96 dots per inch.
        int clientPixels = c.scale ? MulDiv(c.clientPoints, dpi, 72) : 300;
        TesRenderWindow book(400, clientPixels);
        // Text size and scaling have to be set before the first request, because the font made
        // then is cached and would not follow a later change.
        book.Data()->TextSize = c.textSize;
        book.Data()->ScaleTextWithWindow = c.scale;
        // The recorder is created after the window, so fonts requested while the window was being
        // made do not count.
        TesFontRecorder recorder;
        ASSERT_NE(BookGetStockObject(book.Hwnd(), c.index, 0), nullptr);
        // Exactly one request is needed here: the next line indexes the list, and a second one
        // would mean that a first attempt had been replaced.
        ASSERT_EQ(recorder.Requests().size(), 1u);
        const LOGFONTA& asked = recorder.Requests()[0];
        EXPECT_STREQ(asked.lfFaceName, c.face);
        EXPECT_EQ(asked.lfHeight, c.points ? PixelsOf(c.points) : c.pixels);
        EXPECT_EQ(asked.lfWeight, c.weight);
        EXPECT_EQ(asked.lfItalic, c.italic);
        EXPECT_EQ(asked.lfStrikeOut, c.strike);
        EXPECT_EQ(asked.lfUnderline, 0);
        EXPECT_EQ(asked.lfEscapement, 0);
        // WingDings is a symbol face; with a text character set, Windows may substitute another
        // font for it.
        if (strcmp(c.face, "WingDings") == 0) {
            EXPECT_EQ(asked.lfCharSet, SYMBOL_CHARSET);
        }
    }
}

TEST_F(StockFonts, SmallArialBecomesSmallFontsUnlessTurnedOff) {
    TesRenderWindow book;
    // At text size 0, index 52 asks for 6 points, small enough for the change of face.
    book.Data()->TextSize = 0;
    {
        TesFontRecorder recorder;
        BookGetStockObject(book.Hwnd(), 52, 0);
        ASSERT_EQ(recorder.Requests().size(), 1u);
        EXPECT_STREQ(recorder.Requests()[0].lfFaceName, "Small Fonts");
        EXPECT_EQ(recorder.Requests()[0].lfHeight, PixelsOf(6));
    }
    // Without this deletion the second request would return the cached font, and the new recorder
    // would see nothing.
    BookDeleteStockObject(book.Hwnd(), 52);
    TesRegistryValues values;
    values.SetInt(HKEY_CURRENT_USER, kSettingsKey, "NoSmallFont", 1);
    TesFontRecorder recorder;
    BookGetStockObject(book.Hwnd(), 52, 0);
    ASSERT_EQ(recorder.Requests().size(), 1u);
    EXPECT_STREQ(recorder.Requests()[0].lfFaceName, "Arial");
    // The setting changes just the face; the height stays that of 6 points.
    EXPECT_EQ(recorder.Requests()[0].lfHeight, PixelsOf(6));
}

TEST_F(StockFonts, MinimumSizeRaisesSmallPointSizesButNotPixelHeights) {
    TesRegistryValues values;
    values.SetInt(HKEY_LOCAL_MACHINE, kUserSetupKey, "Grief", 12);
    // The minimum has to be forgotten after the new value is stored, or the one read earlier would
    // stay in force.
    DrawForgetMinimumFontSize();
    TesFontRecorder recorder;
    // Point sizes 1 and 8 are raised to the minimum of 12, 12 itself stays and 13 is left alone.
    // The negative -20 is a height in pixels and passes through unchanged, although it is
    // numerically below the minimum.
    const struct {
        int asked;
        LONG height;
    } cases[] = {{1, PixelsOf(12)}, {8, PixelsOf(12)}, {12, PixelsOf(12)}, {13, PixelsOf(13)}, {-20, -20}};
    for (const auto& c : cases) {
        recorder.Clear();
        HFONT font = DrawCreateFontByFace(nullptr, "Arial", c.asked, 0, FALSE);
        ASSERT_NE(font, nullptr);
        DeleteObject(font);
        ASSERT_EQ(recorder.Requests().size(), 1u);
        EXPECT_EQ(recorder.Requests()[0].lfHeight, c.height) << "asked " << c.asked;
        // A raised size is no longer small: the face stays.
        EXPECT_STREQ(recorder.Requests()[0].lfFaceName, "Arial");
    }
    // Read once per process: a changed setting is not seen until it is read again.
    values.SetInt(HKEY_LOCAL_MACHINE, kUserSetupKey, "Grief", 20);
    recorder.Clear();
    DeleteObject(DrawCreateFontByFace(nullptr, "Arial", 10, 0, FALSE));
    // 10 points are still raised to 12 and not to the newly stored 20.
    EXPECT_EQ(recorder.Requests()[0].lfHeight, PixelsOf(12));
}

TEST_F(StockFonts, FontMakerSetsStylesAndTurnsVerticalText) {
    TesFontRecorder recorder;
    HFONT font = DrawCreateFontByFace(nullptr, "Arial", 10,
                                      DRAW_FONT_BOLD | DRAW_FONT_ITALIC | DRAW_FONT_UNDERLINE | DRAW_FONT_STRIKEOUT,
                                      TRUE);
    ASSERT_NE(font, nullptr);
    DeleteObject(font);
    const LOGFONTA& asked = recorder.Requests().at(0);
    EXPECT_EQ(asked.lfWeight, FW_BOLD);
    EXPECT_TRUE(asked.lfItalic && asked.lfUnderline && asked.lfStrikeOut);
    // Angles are in tenths of a degree, so vertical text is turned by 90 degrees. Escapement and
    // orientation are set alike so that the characters turn together with their line.
    EXPECT_EQ(asked.lfEscapement, 900);
    EXPECT_EQ(asked.lfOrientation, 900);
    // A width of 0 lets Windows choose the width that suits the height.
    EXPECT_EQ(asked.lfWidth, 0);
}

// The font maker's fonts carry the quality the system's smoothing setting gives a font
// that leaves it open, and draw the same pixels as one made leaving it open.
TEST_F(StockFonts, AFontLeavingItsQualityOpenIsMadeWithTheSystemsSmoothingAndDrawsTheSame) {
    BOOL smoothing = FALSE;
    UINT type = 0;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &smoothing, 0));
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0));
    // The expected quality follows the machine's settings: none without smoothing, plain
    // antialiasing for the standard type, and the default for another type such as ClearType.
    const BYTE expected = !smoothing ? NONANTIALIASED_QUALITY
                                     : type == FE_FONTSMOOTHINGSTANDARD ? ANTIALIASED_QUALITY : DEFAULT_QUALITY;
    struct Case {
        const char* face;
        int points;
        int style;
    };
    const Case kCases[] = {{"Arial", 10, 0}, {"Arial", 6, 0}, {"MS Sans Serif", 8, DRAW_FONT_BOLD}};
    for (const Case& c : kCases) {
        HFONT made = DrawCreateFontByFace(nullptr, c.face, c.points, c.style, FALSE);
        ASSERT_TRUE(made) << c.face;
        LOGFONTA request = {};
        GetObjectA(made, sizeof request, &request);
        // The second font repeats the first one's request in everything but the quality, so a
        // difference in the pixels could come only from that field.
        request.lfQuality = DEFAULT_QUALITY;
        HFONT open = CreateFontIndirectA(&request);
        ASSERT_TRUE(open) << c.face;
        LOGFONTA got = {};
        // The font is asked again because the quality in the first copy has been overwritten.
        GetObjectA(made, sizeof got, &got);
        EXPECT_EQ(got.lfQuality, expected) << c.face;
        // Both draw the same text into their own 32-bit bitmaps.
        std::string pixels[2];
        HFONT fonts[2] = {made, open};
        for (int i = 0; i < 2; ++i) {
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = 240;
            info.bmiHeader.biHeight = 32;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            // The drawing below writes through all three, so the test stops if one is missing.
            ASSERT_TRUE(dc && bitmap && bits);
            HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
            HGDIOBJ oldFont = SelectObject(dc, fonts[i]);
            // A new bitmap is black; it is painted white so that the text, drawn in the default
            // black, can be seen.
            PatBlt(dc, 0, 0, 240, 32, WHITENESS);
            TextOutA(dc, 2, 2, "Quarterly review 10:30 gjq", 26);
            // GDI may hold drawing calls back in a batch. They have to be finished before the
            // bitmap's memory is read directly.
            GdiFlush();
            // The memory belongs to the bitmap, so its 240 * 32 * 4 = 30720 bytes are copied
            // before the bitmap is deleted. At 32 bits a pixel, the rows carry no padding.
            pixels[i].assign((const char*)bits, 240 * 32 * 4);
            // Font and bitmap are taken out of the device context first, because an object still
            // selected there cannot be properly deleted.
            SelectObject(dc, oldFont);
            SelectObject(dc, oldBitmap);
            DeleteObject(bitmap);
            DeleteDC(dc);
        }
        // Two blank bitmaps would also be equal, so the comparison below means something only if
        // text was drawn.
        EXPECT_NE(pixels[0], std::string(240 * 32 * 4, '\xff')) << c.face << ": the text is drawn";
        EXPECT_TRUE(pixels[0] == pixels[1]) << c.face << ": the same pixels as the font leaving it open";
        DeleteObject(made);
        DeleteObject(open);
    }
}

TEST(StockFontRequest, CharacterSetFollowsTheFace) {
    // The three spellings show that the face is compared without regard to case.
    for (const char* face : {"WingDings", "Wingdings", "WINGDINGS"}) {
        // Filling and reading work on one shared LOGFONT: the getter gives access to what the last
        // fill left there, so it has to be read before the next fill.
        BookFillLogFont(face);
        EXPECT_EQ(BookGetLogFont()->lfCharSet, SYMBOL_CHARSET) << face;
    }
    BookFillLogFont("Arial");
    EXPECT_STREQ(BookGetLogFont()->lfFaceName, "Arial");
    const struct {
        UINT codePage;
        BYTE charset;
    } charsets[] = {{1250, EASTEUROPE_CHARSET}, {1251, RUSSIAN_CHARSET}, {1253, GREEK_CHARSET},
                    {1254, TURKISH_CHARSET},    {1255, HEBREW_CHARSET},  {1256, ARABIC_CHARSET},
                    {1257, BALTIC_CHARSET}};
    // The expected set follows the code page in use: 1251 asks for the Russian set, while a code
    // page not listed, such as 1252, keeps the ANSI set.
    BYTE expected = ANSI_CHARSET;
    for (const auto& c : charsets)
        if (c.codePage == UtilGetCodePage()) expected = c.charset;
    EXPECT_EQ(BookGetLogFont()->lfCharSet, expected);
    // The fill leaves the height at 0, so the caller has to set a size afterwards.
    EXPECT_EQ(BookGetLogFont()->lfHeight, 0);
}

TEST(StockCache, EachIndexIsMadeOnceAndKeptInTheDataBlock) {
    TesRenderWindow book;
    TesFontRecorder recorder;
    // The list mixes system objects, brushes, fonts and bitmaps, so the same caching rule is
    // checked for different ways of making an object.
    const int indices[] = {0, 4, 17, 30, 33, 48, 59, 81, 173, 228};
    for (int index : indices) {
        HGDIOBJ first = BookGetStockObject(book.Hwnd(), index, 0);
        ASSERT_NE(first, nullptr) << index;
        EXPECT_EQ(BookGetStockObject(book.Hwnd(), index, 0), first) << index;
        EXPECT_EQ(book.Data()->StockObjects[index], first) << index;
    }
    EXPECT_EQ(recorder.Requests().size(), 2u);  // fonts 48 and 59, once each
    // Index 4 is the system's own black brush, not a copy, so the handles are equal.
    EXPECT_EQ(BookGetStockObject(book.Hwnd(), 4, 0), GetStockObject(BLACK_BRUSH));
    LOGBRUSH brush;
    ASSERT_TRUE(GetObjectA(BookGetStockObject(book.Hwnd(), 18, 0), sizeof brush, &brush));
    EXPECT_EQ(brush.lbStyle, (UINT)BS_SOLID);
    // The colour may carry a palette flag in its high byte; the mask leaves red, green and blue
    // for the comparison.
    EXPECT_EQ(brush.lbColor & 0xFFFFFF, RGB(0, 194, 0));
    ASSERT_TRUE(GetObjectA(BookGetStockObject(book.Hwnd(), 33, 0), sizeof brush, &brush));
    EXPECT_EQ(brush.lbStyle, (UINT)BS_PATTERN);
}

TEST(StockCache, UndefinedIndicesRaiseUnexpectedCaseAndCacheNothing) {
    TesRenderWindow book;
    const int undefined[] = {29, 34, 47, 69, 78, 146, 160, 184, 194, 239, 244};
    for (int index : undefined) {
        // Each index gets its own trap, so every one has to raise exactly one error. The error is
        // cleared before the next index is tried.
        UtilTrap trap(1);
        EXPECT_EQ(BookGetStockObject(book.Hwnd(), index, 0), nullptr) << index;
        EXPECT_EQ(trap.Hits(), 1) << index;
        UtilClearError();
        EXPECT_EQ(book.Data()->StockObjects[index], nullptr) << index;
    }
}

TEST(StockCache, FontThatCannotBeMadeFallsBackToTheSystemFont) {
    TesRenderWindow book;
    // This recorder makes font creation fail, which forces the fallback.
    TesFontRecorder refusing(true);
    HGDIOBJ font = BookGetStockObject(book.Hwnd(), 48, 0);
    EXPECT_EQ(font, GetStockObject(SYSTEM_FONT));
    // The fallback is cached like an ordinary font, so later requests return it without trying
    // again. The failure leaves no error pending.
    EXPECT_EQ(book.Data()->StockObjects[48], font);
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(BookGetStockObject(book.Hwnd(), 59, 0), GetStockObject(SYSTEM_FONT));
}

TEST(StockCache, FontWithoutFallbackRaisesAndStaysEmpty) {
    TesRenderWindow book;
    TesFontRecorder refusing(true);
    // Unlike 48 and 59, index 61 has no fallback: the request yields null and raises an error, and
    // the entry stays empty so that a later request can try again.
    UtilTrap trap(6);
    EXPECT_EQ(BookGetStockObject(book.Hwnd(), 61, 0), nullptr);
    EXPECT_EQ(trap.Hits(), 1);
    EXPECT_EQ(book.Data()->StockObjects[61], nullptr);
    UtilClearError();
}

TEST(StockCache, BitmapsComeFromTheResourceLibrary) {
    TesRenderWindow book;
    // Each row gives the pixel size read back from the bitmap, so a wrong resource behind an index
    // shows up wherever its size differs.
    const struct {
        int index;
        int width, height;
    } cases[] = {{81, 32, 32}, {173, 24, 12}, {174, 12, 12}, {165, 32, 32}, {172, 32, 32}, {202, 48, 32},
                 {79, 32, 32}, {87, 16, 16},  {88, 32, 32},  {193, 32, 32}, {228, 8, 8},   {120, 96, 132},
                 {82, 384, 32}};
    for (const auto& c : cases) {
        HGDIOBJ bitmap = BookGetStockObject(book.Hwnd(), c.index, 0);
        ASSERT_NE(bitmap, nullptr) << c.index;
        BITMAP info = {};
        ASSERT_TRUE(GetObjectA(bitmap, sizeof info, &info)) << c.index;
        EXPECT_EQ(info.bmWidth, c.width) << c.index;
        EXPECT_EQ(info.bmHeight, c.height) << c.index;
    }
}

// Cells of a strip copied side by side: each copied pixel is the strip's pixel of its cell.
TEST(StockCache, AStripBitmapCopiesTheChosenCellsInOrder) {
    HMODULE module = UtilGetResourceModule();
    HBITMAP strip = UtilLoadBitmap(module, 53, 0);
    ASSERT_NE(strip, nullptr);
    // The strip is treated as 12 columns in 1 row, of which cells 2 to 4 are copied, the last one
    // included. At 32 pixels a cell, that makes three cells and a width of 96.
    HBITMAP part = UtilCreateResourceBitmap(nullptr, module, 53, 12, 1, 2, 4, 0);
    ASSERT_NE(part, nullptr);
    BITMAP info = {};
    ASSERT_TRUE(GetObjectA(part, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 96);
    EXPECT_EQ(info.bmHeight, 32);
    // A bitmap can be selected into one device context at a time, so strip and copy each need
    // their own.
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ oldA = SelectObject(a, strip), oldB = SelectObject(b, part);
    int differing = 0;
    // Every third pixel in both directions is compared, 32 * 11 = 352 in all. The copy's left edge
    // matches x = 64 in the strip, the start of cell 2.
    for (int x = 0; x < 96; x += 3)
        for (int y = 0; y < 32; y += 3) differing += GetPixel(b, x, y) != GetPixel(a, 64 + x, y);
    EXPECT_EQ(differing, 0);
    SelectObject(a, oldA);
    SelectObject(b, oldB);
    DeleteDC(a);
    DeleteDC(b);
    DeleteObject(part);
    DeleteObject(strip);
    // Cells count from 0, so 12 columns end at 11. A last cell before the first, a last cell of 12
    // and a first cell below 0 all yield null instead of a shortened bitmap.
    const struct {
        int first, last;
    } outside[] = {{5, 4}, {0, 12}, {-1, 3}};
    for (const auto& r : outside)
        EXPECT_EQ(UtilCreateResourceBitmap(nullptr, module, 53, 12, 1, r.first, r.last, 0), nullptr) << r.first;
    EXPECT_EQ(UtilCreateResourceBitmap(nullptr, module, 9999, 12, 1, 0, 11, 0), nullptr) << "no such bitmap";
}

TEST(StockCache, CheckerboardAlternatesPixels) {
    TesRenderWindow book;
    HBITMAP board = (HBITMAP)BookGetStockObject(book.Hwnd(), 228, 0);
    BITMAP info = {};
    GetObjectA(board, sizeof info, &info);
    // The board is monochrome; in a fresh memory device context its two values read back as black
    // and white.
    EXPECT_EQ(info.bmBitsPixel, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, board);
    // The top left pixel is black, as is each pixel whose coordinates add up to an even number.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(GetPixel(dc, x, y) == RGB(0, 0, 0), ((x + y) % 2) == 0) << x << "," << y;
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST(StockCache, CallerNamedBitmapIsDecidedByTheFirstRequest) {
    TesRenderWindow book;
    // The last argument names the bitmap for this index. It counts just when the entry is empty,
    // so the later request for bitmap 58 still gets 118, which is 16 pixels wide.
    HGDIOBJ first = BookGetStockObject(book.Hwnd(), 218, 118);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(BookGetStockObject(book.Hwnd(), 218, 58), first);
    BITMAP info = {};
    GetObjectA(first, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 16);
    // Index 219 has its own entry, so it takes bitmap 58, which is 12 pixels wide, whatever 218
    // holds.
    HGDIOBJ other = BookGetStockObject(book.Hwnd(), 219, 58);
    GetObjectA(other, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 12);
    UtilTrap trap(6);
    EXPECT_EQ(BookGetStockObject(book.Hwnd(), 220, 9999), nullptr);  // no such bitmap
    EXPECT_EQ(trap.Hits(), 1);
    // A failed load leaves the entry empty and does not store a null result as final.
    EXPECT_EQ(book.Data()->StockObjects[220], nullptr);
    UtilClearError();
}

TEST(StockRegions, FrameRegionsFollowTheirObjectAndAreAbsentWithoutIt) {
    TesRenderWindow book;
    // Without its object the region is simply absent: null, no error and nothing cached. That is
    // why the same index can succeed once the object has been added.
    EXPECT_EQ(BookGetStockObject(book.Hwnd(), 235, 0), nullptr);
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(book.Data()->StockObjects[235], nullptr);

    struct PumpObjectAttributes frame = {};
    frame.id = 0x800002C0;
    // The object is 100 wide and 200 high. The region starts at 0,0 and not at 10,20, so it is
    // measured from the object's own corner.
    frame.rect = {10, 20, 110, 220};
    ASSERT_NE(PumpAppendChildObject(book.Hwnd(), nullptr, &frame, nullptr, nullptr), nullptr);
    HRGN region = (HRGN)BookGetStockObject(book.Hwnd(), 235, 0);
    ASSERT_NE(region, nullptr);
    RECT box;
    GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    // One pixel is allowed for, because the right and bottom edges of a rounded region may fall
    // just inside the rectangle.
    EXPECT_NEAR(box.right, 100, 1);
    EXPECT_NEAR(box.bottom, 200, 1);
    // Rounded: the corner is outside, the middle inside.
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_TRUE(PtInRegion(region, 50, 100));
}

TEST(StockRegions, SecondFrameRegionHasCornersThreeTimesAsLarge) {
    TesRenderWindow book;
    // Both objects get the same rectangle, so the two regions can differ only in their rounding.
    for (UINT id : {0x800002C0u, 0x800002C1u}) {
        struct PumpObjectAttributes frame = {};
        frame.id = id;
        frame.rect = {200, 100, 300, 200};
        ASSERT_NE(PumpAppendChildObject(book.Hwnd(), nullptr, &frame, nullptr, nullptr), nullptr);
    }
    HRGN plain = (HRGN)BookGetStockObject(book.Hwnd(), 235, 0);
    HRGN wide = (HRGN)BookGetStockObject(book.Hwnd(), 238, 0);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(wide, nullptr);
    // Near the corner: inside the small rounding, outside the large one.
    int v = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
    // The probe point follows the scroll bar sizes: with both at 17, x and y are 5 and the point
    // tested is 6,6.
    int x = v / 4 + 1, y = h / 4 + 1;
    EXPECT_TRUE(PtInRegion(plain, x + 1, y + 1));
    EXPECT_FALSE(PtInRegion(wide, x + 1, y + 1));
    // The centre has to lie inside, or an empty region would have passed the check before it.
    EXPECT_TRUE(PtInRegion(wide, 50, 50));
}

TEST(StockRegions, HoleAndRingRegionsComeFromTheirBitmaps) {
    TesRenderWindow book;
    const struct {
        int index;
        int width, height;
    } cases[] = {{236, 12, 12}, {237, 24, 12}};
    for (const auto& c : cases) {
        HRGN region = (HRGN)BookGetStockObject(book.Hwnd(), c.index, 0);
        ASSERT_NE(region, nullptr) << c.index;
        RECT box;
        ASSERT_NE(GetRgnBox(region, &box), 0);
        // The key-coloured border is cut away.
        EXPECT_EQ(box.left, 1) << c.index;
        EXPECT_EQ(box.right, c.width - 1) << c.index;
        EXPECT_EQ(box.bottom, c.height - 1) << c.index;
    }
}

TEST(StockDeletion, FontGroupKeepsTheFixedSizeFontsAndClearsMetrics) {
    TesRenderWindow book;
    HWND w = book.Hwnd();
    const int fonts[] = {48, 52, 59, 60, 61, 63, 65};
    for (int index : fonts) ASSERT_NE(BookGetStockObject(w, index, 0), nullptr);
    // The handle is saved because the deletion empties the entry, and the last check needs it to
    // show that the font itself was freed.
    HGDIOBJ scaled = book.Data()->StockObjects[48];
    // Two sets of metrics are filled first, for a font that will go and for one that will stay, so
    // the check for zero heights has something to find.
    ASSERT_NE(BookGetFontMetrics(w, 48), nullptr);
    ASSERT_NE(BookGetFontMetrics(w, 59), nullptr);
    EXPECT_GT(book.Data()->FontMetrics[0].tmHeight, 0);

    BookDeleteStockFonts(w);
    // Fonts that follow the text size have to go so that the next request makes them anew; 59, 60,
    // 61 and 63 survive the group deletion.
    for (int index : {48, 52, 65}) EXPECT_EQ(book.Data()->StockObjects[index], nullptr) << index;
    for (int index : {59, 60, 61, 63}) EXPECT_NE(book.Data()->StockObjects[index], nullptr) << index;
    // The metrics of all fonts are cleared, including those of fonts that were kept, so they must
    // be asked for again.
    for (const TEXTMETRICA& m : book.Data()->FontMetrics) EXPECT_EQ(m.tmHeight, 0);
    // GetObjectType returns 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectType(scaled), 0u);  // freed
}

TEST(StockDeletion, ObjectGroupSparesSystemObjectsAndFixedFontsUnlessAll) {
    TesRenderWindow book;
    HWND w = book.Hwnd();
    for (int index : {0, 16, 17, 33, 48, 59, 61, 81, 228}) ASSERT_NE(BookGetStockObject(w, index, 0), nullptr);
    HGDIOBJ brush = book.Data()->StockObjects[17];
    HGDIOBJ bitmap = book.Data()->StockObjects[81];
    // The shared memory device context is created here so that the deletion below has one to
    // release.
    ASSERT_NE(BookGetMemoryDC(w), nullptr);
    EXPECT_EQ(BookGetMemoryDC(w), book.Data()->MemoryDC);

    // With FALSE, the brushes, bitmaps and scaled font go along with the memory device context.
    // The system objects at 0 and 16 and the fixed fonts at 59 and 61 stay.
    BookDeleteStockObjects(w, FALSE);
    for (int index : {17, 33, 48, 81, 228}) EXPECT_EQ(book.Data()->StockObjects[index], nullptr) << index;
    for (int index : {0, 16, 59, 61}) EXPECT_NE(book.Data()->StockObjects[index], nullptr) << index;
    EXPECT_EQ(book.Data()->MemoryDC, nullptr);
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(GetObjectType(bitmap), 0u);

    HGDIOBJ fixed = book.Data()->StockObjects[59];
    // TRUE adds the fixed fonts to what is freed. The system object at index 0 is kept even then.
    BookDeleteStockObjects(w, TRUE);
    for (int index : {59, 61}) EXPECT_EQ(book.Data()->StockObjects[index], nullptr) << index;
    EXPECT_EQ(GetObjectType(fixed), 0u);
    EXPECT_NE(book.Data()->StockObjects[0], nullptr);
    // Made again on the next request.
    EXPECT_NE(BookGetStockObject(w, 17, 0), nullptr);
}

TEST(StockDeletion, SingleDeleteLeavesAnEmptyEntryAlone) {
    TesRenderWindow book;
    // The first call finds nothing at the index and has to leave it empty without harm; the second
    // has a brush to free.
    BookDeleteStockObject(book.Hwnd(), 17);
    EXPECT_EQ(book.Data()->StockObjects[17], nullptr);
    HGDIOBJ brush = BookGetStockObject(book.Hwnd(), 17, 0);
    BookDeleteStockObject(book.Hwnd(), 17);
    EXPECT_EQ(book.Data()->StockObjects[17], nullptr);
    EXPECT_EQ(GetObjectType(brush), 0u);
}

TEST(StockFontsExtra, StrikeOutCopyIsANewFont) {
    TesRenderWindow book;
    HFONT font = (HFONT)BookGetStockObject(book.Hwnd(), 48, 0);
    // The copy differs from the cached font in its strike-out flag and keeps its height. It is a
    // separate object that the caller has to delete, as the last line does.
    HFONT strike = BookGetStrikeFont(book.Hwnd(), 48);
    ASSERT_NE(strike, nullptr);
    EXPECT_NE(strike, font);
    LOGFONTA a, b;
    GetObjectA(font, sizeof a, &a);
    GetObjectA(strike, sizeof b, &b);
    EXPECT_FALSE(a.lfStrikeOut);
    EXPECT_TRUE(b.lfStrikeOut);
    EXPECT_EQ(a.lfHeight, b.lfHeight);
    DeleteObject(strike);
}

TEST(StockFontsExtra, MetricsAreReadOncePerFont) {
    TesRenderWindow book;
    const TEXTMETRICA* metrics = BookGetFontMetrics(book.Hwnd(), 60);
    ASSERT_NE(metrics, nullptr);
    // The metrics array starts at font index 48, so font 60 uses entry 12. The caller gets a
    // pointer into the book's data, not a copy, so it must not be freed.
    EXPECT_EQ(metrics, &book.Data()->FontMetrics[60 - 48]);
    EXPECT_EQ(metrics->tmWeight, FW_BOLD);
    // The recorder starts after the first call, so an empty list shows that the second call asked
    // for no font.
    TesFontRecorder recorder;
    EXPECT_EQ(BookGetFontMetrics(book.Hwnd(), 60), metrics);
    EXPECT_TRUE(recorder.Requests().empty());
}

// ---- Colours ----

LRESULT CALLBACK TrackerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 4) {
        // The window's user data holds the address of the test's array and has to be set before
        // this message arrives.
        auto* got = (COLORREF*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
        // The four colours are copied while the message is being handled, as the sender's array
        // need not exist afterwards.
        memcpy(got, (const COLORREF*)lParam, 4 * sizeof(COLORREF));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(BookColours, DefaultsWithoutABookAndTheDateTrackerIsTold) {
    TesRenderWindow book;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TrackerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RenderTestTracker";
    RegisterClassA(&wc);
    COLORREF told[4] = {};
    HWND tracker = CreateWindowA("RenderTestTracker", "", WS_CHILD, 0, 0, 10, 10, book.Hwnd(), nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    // Messages sent during creation go to the default procedure, so it is early enough to set the
    // array here, before the colours are initialised.
    SetWindowLongPtrA(tracker, GWLP_USERDATA, (LONG_PTR)told);
    book.Data()->DateTrackerWindow = tracker;
    // Colour 22 is given a value beforehand; the table below expects it unchanged, so the
    // initialisation must not reset it.
    book.Data()->BookColours[22] = PALETTERGB(1, 2, 3);
    // This brush is made from the old colours. The initialisation has to free it and empty its
    // entry, or the book would go on painting with it.
    HGDIOBJ oldBrush = BookGetStockObject(book.Hwnd(), 30, 0);

    EXPECT_EQ(AppInitWindowColours(book.Hwnd()), 1);
    // Besides the defaults, the table checks that 32 and 0xFFFFFFFF give black, so neither number
    // may be used to read past the colours.
    const struct {
        UINT n;
        COLORREF colour;
    } expected[] = {{0, PALETTERGB(0, 0, 0)},      {1, PALETTERGB(255, 255, 255)}, {5, PALETTERGB(0, 194, 0)},
                    {13, PALETTERGB(0, 128, 128)}, {16, PALETTERGB(255, 255, 208)}, {17, PALETTERGB(0, 0, 0)},
                    {18, PALETTERGB(255, 0, 0)},   {19, PALETTERGB(128, 128, 128)}, {20, PALETTERGB(128, 128, 128)},
                    {21, PALETTERGB(192, 192, 192)}, {22, PALETTERGB(1, 2, 3)},     {32, PALETTERGB(0, 0, 0)},
                    {0xFFFFFFFFu, PALETTERGB(0, 0, 0)}};
    for (const auto& e : expected) EXPECT_EQ(BookGetSectionColour(book.Hwnd(), e.n), e.colour) << e.n;
    EXPECT_EQ(book.Data()->StockObjects[30], nullptr);
    EXPECT_EQ(GetObjectType(oldBrush), 0u);
    // The tracker expects its four colours in this order; they equal the book's colours 21, 17, 18
    // and 19.
    const COLORREF told4[4] = {PALETTERGB(192, 192, 192), PALETTERGB(0, 0, 0), PALETTERGB(255, 0, 0),
                               PALETTERGB(128, 128, 128)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(told[i], told4[i]) << i;
    // The brush of colour 18 is made again from the new colour.
    LOGBRUSH brush;
    GetObjectA(BookGetStockObject(book.Hwnd(), 31, 0), sizeof brush, &brush);
    EXPECT_EQ(brush.lbColor & 0xFFFFFF, RGB(255, 0, 0));
    DestroyWindow(tracker);
}

TEST(BookColours, SectionTypeColoursDarkAndLight) {
    // Types 1280 and 0 have no colours and give black for both kinds. 1280 is just 16 below 1296,
    // which has a pair of its own, so the low bits of a type matter here.
    const struct {
        UINT type;
        COLORREF dark, light;
    } table[] = {
        {256, PALETTERGB(16, 65, 96), PALETTERGB(161, 226, 255)},
        {512, PALETTERGB(161, 98, 82), PALETTERGB(255, 225, 176)},
        {768, PALETTERGB(0, 96, 98), PALETTERGB(193, 255, 255)},
        {1024, PALETTERGB(0, 96, 60), PALETTERGB(193, 255, 213)},
        {1296, PALETTERGB(129, 63, 98), PALETTERGB(255, 192, 206)},
        {1536, PALETTERGB(96, 49, 129), PALETTERGB(225, 191, 255)},
        {1792, PALETTERGB(130, 130, 63), PALETTERGB(241, 241, 180)},
        {2304, PALETTERGB(128, 98, 16), PALETTERGB(255, 255, 194)},
        {1280, PALETTERGB(0, 0, 0), PALETTERGB(0, 0, 0)},
        {0, PALETTERGB(0, 0, 0), PALETTERGB(0, 0, 0)},
    };
    for (const auto& row : table) {
        // The window may be null for these colours. FALSE asks for the dark one of the pair and
        // TRUE for the light one.
        EXPECT_EQ(BookGetSectionColourSet(nullptr, row.type, FALSE), row.dark) << row.type;
        EXPECT_EQ(BookGetSectionColourSet(nullptr, row.type, TRUE), row.light) << row.type;
    }
}

}  // namespace
