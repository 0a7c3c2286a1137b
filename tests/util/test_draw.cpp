// Drawing helpers checked pixel by pixel on memory DCs: transparent and masked blits,
// recoloured copies, aligned pattern fills, 3-D edges, regions cut from bitmaps,
// DIB round trips and metafile pictures.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "tsutil.h"

namespace {

// The key is told apart from drawn colours by its blue of 128: FillDistinct writes blue 200 and
// SpritePixel blue 40, so an ordinary pixel cannot be mistaken for a transparent one. Keep that
// gap when changing either pattern.
const COLORREF kTransparentKey = RGB(0, 128, 128);

// A screen-compatible bitmap selected into a memory DC for one test.
class Canvas {
public:
    Canvas(int w, int h) : m_w(w), m_h(h) {
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        // The bitmap is made compatible with the screen, not with m_dc: a new memory DC holds a
        // 1×1 monochrome bitmap, and a bitmap compatible with that would have no colours.
        m_bmp = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        // The bitmap selected before is kept because the destructor must put it back.
        m_old = SelectObject(m_dc, m_bmp);
    }
    ~Canvas() {
        // The order matters: GDI does not delete a bitmap while it is selected into a DC, so the
        // old one goes back first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bmp);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    // GetPixel gives CLR_INVALID for a point off the bitmap, so a wrong coordinate shows up as a
    // mismatch and not as some real colour.
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
    // A pattern with a different colour at every pixel, none of them the key.
    void FillDistinct(int seed) {
        // Red steps by 7 a column and green by 11 a row. Both steps are odd, so modulo 256 neither
        // repeats within 256 columns or rows, and a pixel copied from the wrong place is noticed.
        // The seed shifts the whole pattern, so two canvases can be given different backgrounds.
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) SetPixel(m_dc, x, y, RGB((x * 7 + seed) & 0xFF, (y * 11 + seed) & 0xFF, 200));
    }
    // The snapshot runs row by row from the top, so pixel (x, y) is at y * width + x. The tests
    // index it with their own canvas width, which must equal the one given to the constructor.
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> px;
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) px.push_back(At(x, y));
        return px;
    }

private:
    int m_w, m_h;
    HDC m_dc;
    HBITMAP m_bmp;
    HGDIOBJ m_old;
};

// A bitmap holding pixels computed by f(x, y).
template <class F>
HBITMAP MakeBitmap(int w, int h, F f) {
    // The caller owns the returned bitmap and deletes it with DeleteObject. The callable f often
    // serves twice, once to paint here and once to compute the expected pixels.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(dc, x, y, f(x, y));
    // Deselecting before the return is what makes the bitmap usable: GDI lets a bitmap be selected
    // into only one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bmp;
}

// Reads a bitmap through a DC of its own, in the same row order as Canvas::Pixels. The bitmap must
// not be selected into another DC at the time, and w and h must fit it, or the pixels come back as
// CLR_INVALID.
std::vector<COLORREF> PixelsOf(HBITMAP bmp, int w, int h) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    std::vector<COLORREF> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return px;
}

// The source of the transparency tests: a key-coloured checkerboard of 3×3 cells over colours.
COLORREF SpritePixel(int x, int y) {
    // Cell (0, 0) has an even sum and is the key, which the top-left key tests rely on. Pixel (3,
    // 0) lies in cell (1, 0), an odd sum, and is RGB(235, 20, 40). Past x = 50 the red term goes
    // negative and RGB keeps its low byte, so wide sprites still have defined colours: x = 60
    // gives -50, stored as 206.
    if (((x / 3) + (y / 3)) % 2 == 0) return kTransparentKey;
    return RGB(250 - x * 5, 20 + y * 9, 40);
}
// Neither side is a multiple of the 3-pixel cell, so the last column and row of cells are cut: 17
// is five cells and two pixels, 13 is four cells and one.
const int kSpriteW = 17, kSpriteH = 13;

// Checks that the destination kept its pixels where the sprite has the key colour and
// shows the sprite elsewhere, for a sprite drawn at (ox, oy).
void ExpectKeyPixelsUntouched(const Canvas& canvas, const std::vector<COLORREF>& before, int canvasW, int ox, int oy,
                              const char* what) {
    // Only the sprite's rectangle is looked at here; a caller that cares about the rest of the
    // canvas has to compare it separately.
    int wrong = 0;
    for (int y = 0; y < kSpriteH; ++y)
        for (int x = 0; x < kSpriteW; ++x) {
            COLORREF src = SpritePixel(x, y);
            COLORREF now = canvas.At(ox + x, oy + y);
            // For a sprite at (6, 9) on a canvas 40 wide, sprite pixel (0, 0) is the key, so
            // before[9 * 40 + 6], entry 366, must still be there.
            COLORREF expected = src == kTransparentKey ? before[(size_t)(oy + y) * canvasW + ox + x] : src;
            // The counter moves only on a mismatch, since && stops at the first false operand. The
            // first three are printed in detail and the rest only counted, which keeps a wholly
            // wrong blit from flooding the log.
            if (now != expected && wrong++ < 3)
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << now << " not " << expected;
        }
    EXPECT_EQ(wrong, 0) << what;
}

// Blits w by h of the sprite in src through its key onto a canvas of cw by ch filled with
// distinct colours, at (ox, oy); the pixels of the canvas that are not the sprite's where it
// has its own colour, or not the canvas's own elsewhere.
int WrongPixelsAfterTransparentBlit(HDC src, int w, int h, int cw, int ch, int ox, int oy) {
    Canvas canvas(cw, ch);
    // The seed depends on the size, so successive blits of the tests run over different
    // backgrounds (5×4 gives 39, 17×13 gives 132). Pixels left over from an earlier canvas would
    // therefore not match this one.
    canvas.FillDistinct(w * 7 + h);
    std::vector<COLORREF> before = canvas.Pixels();
    EXPECT_TRUE(UtilTransparentBlt(canvas.dc(), ox, oy, w, h, src, 0, 0, kTransparentKey));
    int wrong = 0;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            const bool in = x >= ox && x < ox + w && y >= oy && y < oy + h;
            // A pixel outside the blitted rectangle is treated as if it were the key, so the next
            // line expects the old canvas there. One loop thus checks the sprite, its holes and
            // the surroundings.
            COLORREF own = in ? SpritePixel(x - ox, y - oy) : kTransparentKey;
            COLORREF expected = own == kTransparentKey ? before[(size_t)y * cw + x] : own;
            // The comparison yields 0 or 1, so the sum is the number of wrong pixels.
            wrong += canvas.At(x, y) != expected;
        }
    return wrong;
}

TEST(Draw, TransparentBlitsOfGrowingAndShrinkingSizesEachDrawOnlyTheirOwnSprite) {
    // The blits share scratch bitmaps from one to the next: a blit larger than the last, or
    // smaller after a larger one, must see nothing of the blits before it.
    HBITMAP sprite = MakeBitmap(kSpriteW, kSpriteH, SpritePixel);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, sprite);
    // The order is the test: the size grows, shrinks on both sides, then takes the full width with
    // little height and the full height with little width. Sorting the list would lose the cases
    // where a smaller blit follows a larger one.
    const struct {
        int w, h;
    } sizes[] = {{5, 4}, {kSpriteW, kSpriteH}, {9, 7}, {kSpriteW, 2}, {3, kSpriteH}};
    for (const auto& size : sizes)
        EXPECT_EQ(WrongPixelsAfterTransparentBlit(src, size.w, size.h, 40, 30, 4, 5), 0) << size.w << "x" << size.h;
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(sprite);
}

TEST(Draw, TransparentBlitsTooLongOnASideForTheSharedScratchDrawTheirOwnSpriteAndLeaveItWhole) {
    // A frame's side a pixel across and a page long gets a scratch of its own; the small
    // blits on either side of it still share theirs.
    const int sw = 300, sh = 300;
    // SpritePixel works for any size, so the same function describes this larger sprite and the
    // expected result.
    HBITMAP sprite = MakeBitmap(sw, sh, SpritePixel);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, sprite);
    // Small and long sizes alternate so that each long blit has a small one before and after it.
    // The canvas is 8 larger than the sprite, which leaves room for the offset (3, 2) even at the
    // full 300.
    const struct {
        int w, h;
    } sizes[] = {{5, 4}, {1, sh}, {9, 7}, {sw, 1}, {260, 20}, {2, 257}, {kSpriteW, kSpriteH}};
    for (const auto& size : sizes)
        EXPECT_EQ(WrongPixelsAfterTransparentBlit(src, size.w, size.h, sw + 8, sh + 8, 3, 2), 0)
            << size.w << "x" << size.h;
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(sprite);
}

TEST(Draw, TransparentDrawingLeavesKeyPixelsOfTheDestinationUntouched) {
    HBITMAP sprite = MakeBitmap(kSpriteW, kSpriteH, SpritePixel);
    struct Row {
        const char* what;
        COLORREF key;
        int way;  // 0 blit from a DC, 1 draw the bitmap, 2 draw through a glyph mask
    };
    // Each row must give the same picture. The high byte 0x02 marks a palette-relative COLORREF
    // with the same red, green and blue, and UTIL_KEY_TOPLEFT comes to the same key because
    // SpritePixel(0, 0) is key-coloured.
    const Row rows[] = {
        {"TransparentBlt", kTransparentKey, 0},
        {"TransparentBlt, palette-relative key", 0x02000000 | kTransparentKey, 0},
        {"DrawTransparentBitmap", kTransparentKey, 1},
        {"DrawTransparentBitmap, top-left key", UTIL_KEY_TOPLEFT, 1},
        {"glyph mask", kTransparentKey, 2},
    };
    for (const Row& row : rows) {
        const int cw = 40, ch = 30, ox = 6, oy = 9;
        Canvas canvas(cw, ch);
        // The background differs between the three ways of drawing: seeds 0, 31 and 62.
        canvas.FillDistinct(row.way * 31);
        std::vector<COLORREF> before = canvas.Pixels();
        // Right and bottom are exclusive, so the rectangle has exactly the sprite's size.
        RECT at = {ox, oy, ox + kSpriteW, oy + kSpriteH};
        if (row.way == 0) {
            HDC src = CreateCompatibleDC(canvas.dc());
            HGDIOBJ old = SelectObject(src, sprite);
            EXPECT_TRUE(UtilTransparentBlt(canvas.dc(), ox, oy, kSpriteW, kSpriteH, src, 0, 0, row.key)) << row.what;
            SelectObject(src, old);
            DeleteDC(src);
        } else if (row.way == 1) {
            EXPECT_TRUE(UtilDrawTransparentBitmap(canvas.dc(), &at, sprite, 0, row.key)) << row.what;
        } else {
            // The mask is made from the sprite and the key beforehand, so the drawing call itself
            // takes no key. The test owns the mask and deletes it.
            HBITMAP mask = UtilCreateGlyph(sprite, row.key);
            ASSERT_NE(mask, nullptr);
            EXPECT_TRUE(UtilDrawBitmapMasked(canvas.dc(), &at, sprite, mask, 0)) << row.what;
            DeleteObject(mask);
        }
        ExpectKeyPixelsUntouched(canvas, before, cw, ox, oy, row.what);
        // Nothing outside the sprite's rectangle moved.
        std::vector<COLORREF> after = canvas.Pixels();
        // The check above covers the sprite's rectangle only, so this loop counts changes in the
        // rest of the canvas.
        int outside = 0;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                if ((x < ox || x >= ox + kSpriteW || y < oy || y >= oy + kSpriteH) &&
                    after[(size_t)y * cw + x] != before[(size_t)y * cw + x])
                    ++outside;
        EXPECT_EQ(outside, 0) << row.what;
    }
    DeleteObject(sprite);
}

TEST(Draw, MaskedBlitCopiesAPartOfTheBitmap) {
    HBITMAP sprite = MakeBitmap(kSpriteW, kSpriteH, SpritePixel);
    // The mask is a separate bitmap as large as the sprite, so the blit can use one source offset
    // for both.
    HBITMAP mask = UtilCreateColoredBitmap(sprite, kTransparentKey);
    BITMAP bm;
    GetObjectA(mask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1) << "the mask is monochrome";
    Canvas canvas(20, 20);
    canvas.FillDistinct(5);
    std::vector<COLORREF> before = canvas.Pixels();
    // Source cells from (3, 3): the first 3×3 cell there is not key-coloured.
    ASSERT_TRUE(UtilBltBitmap(canvas.dc(), 2, 2, 6, 6, sprite, mask, 3, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            COLORREF src = SpritePixel(3 + x, y);
            COLORREF expected = src == kTransparentKey ? before[(size_t)(2 + y) * 20 + 2 + x] : src;
            EXPECT_EQ(canvas.At(2 + x, 2 + y), expected) << x << "," << y;
        }
    DeleteObject(mask);
    DeleteObject(sprite);
}

TEST(Draw, RecolouringMakesACopyWithOnlyTheGivenColoursReplaced) {
    // The five colours run along diagonals, and in a 10×6 bitmap each occurs 12 times. RGB(1, 2,
    // 3) is there as a colour that neither recolouring may touch.
    auto grey = [](int x, int y) -> COLORREF {
        const COLORREF c[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 255), RGB(1, 2, 3)};
        return c[(x + y) % 5];
    };
    HBITMAP source = MakeBitmap(10, 6, grey);
    // The colour to replace is given in palette-relative form and must still match the plain
    // RGB(255, 0, 255) in the bitmap.
    HBITMAP magenta = UtilRecolorBitmap(source, 0x02FF00FF, RGB(10, 20, 30));
    // The three colours stand in for white, light grey (192) and mid grey (128), in that order.
    // Magenta and RGB(1, 2, 3) have to pass through unchanged.
    HBITMAP shaded = UtilCreateShadeBitmap(source, RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3));
    ASSERT_NE(magenta, nullptr);
    ASSERT_NE(shaded, nullptr);
    EXPECT_NE(magenta, source);
    std::vector<COLORREF> orig = PixelsOf(source, 10, 6), m = PixelsOf(magenta, 10, 6), s = PixelsOf(shaded, 10, 6);
    for (size_t i = 0; i < orig.size(); ++i) {
        EXPECT_EQ(m[i], orig[i] == RGB(255, 0, 255) ? RGB(10, 20, 30) : orig[i]) << i;
        COLORREF shade = orig[i] == RGB(255, 255, 255)   ? RGB(1, 1, 1)
                         : orig[i] == RGB(192, 192, 192) ? RGB(2, 2, 2)
                         : orig[i] == RGB(128, 128, 128) ? RGB(3, 3, 3)
                                                         : orig[i];
        EXPECT_EQ(s[i], shade) << i;
    }
    // Read again after both copies were made, so a helper that painted into its source would be
    // caught.
    EXPECT_EQ(PixelsOf(source, 10, 6), orig) << "the source stays as it was";
    DeleteObject(magenta);
    DeleteObject(shaded);
    DeleteObject(source);
}

TEST(Draw, PatternFillStartsAtTheRectanglesCorner) {
    // One red pixel per tile makes the phase visible: a shift by a single pixel in either
    // direction moves it.
    HBITMAP pattern = MakeBitmap(8, 8, [](int x, int y) { return x == 0 && y == 0 ? RGB(255, 0, 0) : RGB(255, 255, 255); });
    Canvas canvas(40, 40);
    // The corner is deliberately not a multiple of 8. Tiles counted from (3, 5) put red at x = 3,
    // 11 and 19, while tiles counted from the DC's origin would put it at 8, 16 and 24.
    RECT r = {3, 5, 27, 29};
    ASSERT_TRUE(UtilFillRectPattern(canvas.dc(), &r, pattern));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            bool corner = (x - r.left) % 8 == 0 && (y - r.top) % 8 == 0;
            EXPECT_EQ(canvas.At(x, y), corner ? RGB(255, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
        }
    HBRUSH brush = CreatePatternBrush(pattern);
    // A second corner with another remainder modulo 8, so a brush origin kept from the fill before
    // would show here.
    RECT r2 = {1, 2, 9, 10};
    ASSERT_TRUE(UtilFillRectBrush(canvas.dc(), &r2, brush));
    EXPECT_EQ(canvas.At(1, 2), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 255));
    DeleteObject(brush);
    DeleteObject(pattern);
}

TEST(Draw, EdgesAppearOnTheChosenSidesOnly) {
    struct Row {
        UINT sides;
    };
    // The sides are bits: 1 left, 2 top, 4 right, 8 bottom. So 15 is all four, 5 is left and
    // right, 7 leaves out the bottom, 13 leaves out the top and 2 is the top alone.
    const Row rows[] = {{15}, {5}, {7}, {13}, {2}};
    const COLORREF light = RGB(250, 250, 250), dark = RGB(60, 60, 60), back = RGB(0, 0, 200);
    for (const Row& row : rows) {
        Canvas canvas(20, 20);
        RECT all = {0, 0, 20, 20};
        HBRUSH b = CreateSolidBrush(back);
        FillRect(canvas.dc(), &all, b);
        DeleteObject(b);
        RECT r = {2, 3, 15, 17};
        ASSERT_TRUE(UtilDraw3DEdges(canvas.dc(), &r, light, dark, row.sides));
        // Each side is sampled near its middle, so the test does not fix which colour wins in a
        // corner. The right and bottom edges are read at 14 and 16, one less than the rectangle's
        // exclusive 15 and 17.
        EXPECT_EQ(canvas.At(2, 10), row.sides & 1 ? light : back) << row.sides;
        EXPECT_EQ(canvas.At(8, 3), row.sides & 2 ? light : back) << row.sides;
        EXPECT_EQ(canvas.At(14, 10), row.sides & 4 ? dark : back) << row.sides;
        EXPECT_EQ(canvas.At(8, 16), row.sides & 8 ? dark : back) << row.sides;
        EXPECT_EQ(canvas.At(8, 10), back) << "the inside is left alone";
    }
    Canvas box(10, 10);
    HBRUSH face = CreateSolidBrush(RGB(192, 192, 192)), hi = CreateSolidBrush(RGB(255, 255, 255)),
           lo = CreateSolidBrush(RGB(128, 128, 128));
    RECT br = {1, 1, 9, 9};
    // The brushes are, in order, the face for the inside, the highlight for left and top, and the
    // shadow for right and bottom. They stay the test's own and are deleted below.
    ASSERT_TRUE(UtilDraw3DBox(box.dc(), &br, face, hi, lo));
    EXPECT_EQ(box.At(1, 4), RGB(255, 255, 255));
    EXPECT_EQ(box.At(4, 1), RGB(255, 255, 255));
    EXPECT_EQ(box.At(8, 4), RGB(128, 128, 128));
    EXPECT_EQ(box.At(4, 8), RGB(128, 128, 128));
    EXPECT_EQ(box.At(4, 4), RGB(192, 192, 192));
    DeleteObject(face);
    DeleteObject(hi);
    DeleteObject(lo);
}

TEST(Draw, RingBitmapRegionHasTheRingsBoundingBoxAndItsHole) {
    // A ring around (20, 15) with radii 6 to 10 on a key-coloured ground.
    auto ring = [](int x, int y) -> COLORREF {
        // Squared distances avoid roots: 36 and 100 are the radii 6 and 10. The centre gives 0 and
        // is ground, while (28, 15) gives 64 and lies in the ring.
        int dx = x - 20, dy = y - 15, d2 = dx * dx + dy * dy;
        return d2 >= 36 && d2 <= 100 ? RGB(192, 192, 192) : kTransparentKey;
    };
    HBITMAP bmp = MakeBitmap(44, 32, ring);
    // Pixel (0, 0) is far outside the ring (20² + 15² = 625), so it has the ground colour and both
    // keys must give the same region.
    for (COLORREF key : {kTransparentKey, (COLORREF)UTIL_KEY_TOPLEFT}) {
        HRGN rgn = UtilCreateBitmapRegion(bmp, key);
        ASSERT_NE(rgn, nullptr);
        RECT box;
        GetRgnBox(rgn, &box);
        // The ring reaches 10 pixels either way from (20, 15), so it covers columns 10 to 30 and
        // rows 5 to 25. The box's right and bottom are exclusive, hence 31 and 26.
        EXPECT_EQ(box.left, 10);
        EXPECT_EQ(box.top, 5);
        EXPECT_EQ(box.right, 31);
        EXPECT_EQ(box.bottom, 26);
        EXPECT_FALSE(PtInRegion(rgn, 20, 15)) << "the hole is not part of the ring";
        EXPECT_TRUE(PtInRegion(rgn, 28, 15));
        EXPECT_FALSE(PtInRegion(rgn, 0, 0));
        DeleteObject(rgn);
    }
    DeleteObject(bmp);
    RECT r = {4, 6, 40, 30};
    HRGN round = UtilCreateRoundRegion(&r, 12, 12);
    ASSERT_NE(round, nullptr);
    EXPECT_FALSE(PtInRegion(round, 4, 6)) << "corners are rounded off";
    EXPECT_TRUE(PtInRegion(round, 20, 18));
    DeleteObject(round);
}

// ---- DIBs and pictures ----

COLORREF Varied(int x, int y) { return RGB((x * 37 + y * 3) & 0xFF, (y * 53 + x) & 0xFF, (x * y * 7) & 0xFF); }

TEST(Dib, BitmapToDibToBitmapKeepsEveryPixel) {
    const int w = 37, h = 23;  // odd width: rows are padded
    HBITMAP bmp = MakeBitmap(w, h, Varied);
    // The DIB is a global memory handle, not a GDI object: it is released with UtilFreeDib,
    // whereas the bitmaps here go to DeleteObject.
    HGLOBAL dib = UtilBitmapToDib(bmp);
    ASSERT_NE(dib, nullptr);
    int dw = 0, dh = 0;
    EXPECT_TRUE(UtilGetDibInfo(dib, &dw, &dh));
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    HBITMAP back = UtilDibToBitmap(dib);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(PixelsOf(back, w, h), PixelsOf(bmp, w, h));

    // The stored form goes back through the copy used for records and the clipboard.
    DWORD size = UtilStoredPictureSize(dib);
    // The size must exceed the bare header, or there would be no pixels to store. It is fatal
    // because the buffer below is sized by it.
    ASSERT_GT(size, (DWORD)sizeof(BITMAPINFOHEADER));
    std::vector<BYTE> stored(size);
    ASSERT_TRUE(UtilWriteStoredPicture(dib, stored.data()));
    HGLOBAL copy = UtilCopyStoredDib(stored.data(), size);
    ASSERT_NE(copy, nullptr);
    HBITMAP again = UtilDibToBitmap(copy);
    EXPECT_EQ(PixelsOf(again, w, h), PixelsOf(bmp, w, h));
    // One missing byte is enough for a null result, so the size passed in has to be checked
    // against what the header calls for.
    EXPECT_EQ(UtilCopyStoredDib(stored.data(), size - 1), nullptr) << "a short record is refused";

    // Drawing a part of the DIB: rows count from the top.
    Canvas canvas(10, 10);
    // Canvas pixel (1, 1) must show DIB pixel (3, 2), which Varied makes RGB(117, 109, 42).
    // Counting source rows from the bottom would pick other rows and fail.
    ASSERT_TRUE(UtilDrawDib(canvas.dc(), 1, 1, 5, 4, dib, 3, 2, SRCCOPY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.At(1 + x, 1 + y), Varied(3 + x, 2 + y)) << x << "," << y;
    EXPECT_EQ(UtilCreateDibPalette(dib), nullptr) << "a true-colour DIB has no palette";

    UtilFreeDib(copy);
    UtilFreeDib(dib);
    DeleteObject(again);
    DeleteObject(back);
    DeleteObject(bmp);
}

// Binary mode keeps the C runtime from expanding newline bytes in the data. The ASSERT needs a
// void function and leaves only this helper, so after a failed open the calling test runs on.
void WriteBytesToFile(const std::string& path, const void* data, size_t n) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(data, 1, n, f);
    fclose(f);
}

TEST(Dib, BmpFileLoadsAndDamagedFilesAreRefused) {
    const int w = 9, h = 5;
    HBITMAP bmp = MakeBitmap(w, h, Varied);
    HGLOBAL dib = UtilBitmapToDib(bmp);
    DWORD size = UtilStoredPictureSize(dib);
    // A BMP file is the file header followed by the DIB in its stored form, so the stored form can
    // be written straight behind the header.
    std::vector<BYTE> file(sizeof(BITMAPFILEHEADER) + size);
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfSize = (DWORD)file.size();
    // The pixels are taken to begin right after the two headers, at 14 + 40 = 54. That holds only
    // for a DIB without a colour table or masks in between.
    fh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    memcpy(file.data(), &fh, sizeof fh);
    UtilWriteStoredPicture(dib, file.data() + sizeof fh);
    TesTempDir dir;
    WriteBytesToFile(dir.File("good.bmp"), file.data(), file.size());
    HGLOBAL loaded = UtilLoadDibFile(dir.File("good.bmp").c_str());
    ASSERT_NE(loaded, nullptr);
    HBITMAP back = UtilDibToBitmap(loaded);
    EXPECT_EQ(PixelsOf(back, w, h), PixelsOf(bmp, w, h));

    struct Damage {
        const char* name;
        size_t keep;      // bytes kept of the file
        size_t at;        // offset patched
        DWORD value;      // patched value (4 bytes), when at != 0
    };
    // The patched offsets are header fields: 4 bytes into the info header is biWidth, its first 4
    // bytes are biSize, and byte 10 of the file is bfOffBits. The patched cases keep the whole
    // file, so the 4-byte write stays inside the buffer.
    const Damage cases[] = {
        {"truncated bits", file.size() - 3, 0, 0},
        {"header only", sizeof(BITMAPFILEHEADER) + 20, 0, 0},
        {"huge width", file.size(), sizeof(BITMAPFILEHEADER) + 4, 0x7FFFFFFF},
        {"bits offset past the end", file.size(), 10, 0x7FFFFFF0},
        {"header size past the end", file.size(), sizeof(BITMAPFILEHEADER), 0x10000},
    };
    for (const Damage& d : cases) {
        std::vector<BYTE> bad(file.begin(), file.begin() + d.keep);
        // Offset 0 means no patch, so the first four bytes of the file cannot be damaged through
        // this table.
        if (d.at) memcpy(bad.data() + d.at, &d.value, 4);
        WriteBytesToFile(dir.File("bad.bmp"), bad.data(), bad.size());
        EXPECT_EQ(UtilLoadDibFile(dir.File("bad.bmp").c_str()), nullptr) << d.name;
    }
    EXPECT_EQ(UtilLoadDibFile(dir.File("missing.bmp").c_str()), nullptr);
    EXPECT_EQ(UtilLoadMetafileFile(dir.File("good.bmp").c_str()), nullptr) << "a bitmap is no metafile";
    UtilFreeDib(loaded);
    UtilFreeDib(dib);
    DeleteObject(back);
    DeleteObject(bmp);
}

TEST(Picture, StoredMetafileRoundTripsAndDrawsIntoTheRectangle) {
    // A picture of 100×50 logical units, its left half red.
    HDC rec = CreateMetaFileA(nullptr);
    SetWindowOrgEx(rec, 0, 0, nullptr);
    // Only the window is recorded, not a viewport, so whoever plays the picture decides how large
    // its 100×50 units become.
    SetWindowExtEx(rec, 100, 50, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(rec, red);
    SelectObject(rec, GetStockObject(NULL_PEN));
    // With a null pen GDI draws a rectangle one unit smaller, so 51 fills up to 50, half of the
    // 100 units across.
    Rectangle(rec, 0, 0, 51, 51);
    SelectObject(rec, oldBrush);
    HMETAFILE mf = CloseMetaFile(rec);
    DeleteObject(red);
    ASSERT_NE(mf, nullptr);
    // The first call, without a buffer, returns the size; the second one below copies the bits.
    UINT bits = GetMetaFileBitsEx(mf, 0, nullptr);
    // The stored form is three 32-bit integers (mapping mode, width, height), 12 bytes in all,
    // followed by the metafile bits.
    std::vector<BYTE> stored(12 + bits);
    int32_t head[3] = {MM_ANISOTROPIC, 2000, 1000};
    memcpy(stored.data(), head, 12);
    GetMetaFileBitsEx(mf, bits, stored.data() + 12);
    DeleteMetaFile(mf);

    HGLOBAL pic = UtilCopyStoredMetafile(stored.data(), (DWORD)stored.size());
    ASSERT_NE(pic, nullptr);
    int pw = 0, ph = 0;
    EXPECT_TRUE(UtilGetPictureInfo(pic, &pw, &ph));
    EXPECT_EQ(pw, 2000);
    EXPECT_EQ(ph, 1000);
    EXPECT_FALSE(UtilGetDibInfo(pic, &pw, &ph)) << "a picture is not a DIB";
    ASSERT_EQ(UtilStoredPictureSize(pic), (DWORD)stored.size());
    std::vector<BYTE> again(stored.size());
    ASSERT_TRUE(UtilWriteStoredPicture(pic, again.data()));
    EXPECT_EQ(again, stored);

    Canvas canvas(60, 40);
    RECT all = {0, 0, 60, 40};
    FillRect(canvas.dc(), &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    // The rectangle is 40×20, so the red half covers x from 10 to 29: 15 lies inside it, 45 in the
    // white half and 5 outside the picture.
    RECT r = {10, 10, 50, 30};
    ASSERT_TRUE(UtilDrawPicture(canvas.dc(), &r, pic));
    EXPECT_EQ(canvas.At(15, 20), RGB(255, 0, 0)) << "left half of the rectangle";
    EXPECT_EQ(canvas.At(45, 20), RGB(255, 255, 255)) << "right half stays white";
    EXPECT_EQ(canvas.At(5, 20), RGB(255, 255, 255)) << "nothing outside the rectangle";
    UtilFreeMetafile(pic);

    // Twenty bytes hold the 12-byte head and only 8 bytes of metafile, less than a metafile's own
    // 18-byte header.
    EXPECT_EQ(UtilCopyStoredMetafile(stored.data(), 20), nullptr) << "a cut record is refused";
    std::vector<BYTE> wrongMode = stored;
    // GDI's mapping modes run from 1 to 8, so a record with mode 77 must be refused although its
    // bits are intact.
    int32_t bad = 77;
    memcpy(wrongMode.data(), &bad, 4);
    EXPECT_EQ(UtilCopyStoredMetafile(wrongMode.data(), (DWORD)wrongMode.size()), nullptr);
}

TEST(Picture, PlaceableMetafileFileKeepsItsSizeInHundredthsOfAMillimetre) {
    HDC rec = CreateMetaFileA(nullptr);
    Rectangle(rec, 0, 0, 10, 10);
    HMETAFILE mf = CloseMetaFile(rec);
    UINT bits = GetMetaFileBitsEx(mf, 0, nullptr);
    std::vector<BYTE> file(22 + bits);
    // The placeable header: key, handle, box 0,0 – 1440,720 at 1440 units per inch, reserved, checksum.
    const WORD head[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 1440, 720, 1440, 0, 0, 0};
    // The header is 11 words, 22 bytes, and the metafile follows directly. The checksum word stays
    // 0, so this test needs a loader that accepts a checksum which does not match the other words.
    memcpy(file.data(), head, 22);
    GetMetaFileBitsEx(mf, bits, file.data() + 22);
    DeleteMetaFile(mf);
    TesTempDir dir;
    WriteBytesToFile(dir.File("pic.wmf"), file.data(), file.size());
    HGLOBAL pic = UtilLoadMetafileFile(dir.File("pic.wmf").c_str());
    ASSERT_NE(pic, nullptr);
    int w = 0, h = 0;
    EXPECT_TRUE(UtilGetPictureInfo(pic, &w, &h));
    // 1440 units at 1440 per inch are one inch, 25.4 mm or 2540 hundredths; 720 units are half of
    // that, 1270.
    EXPECT_EQ(w, 2540);
    EXPECT_EQ(h, 1270);
    UtilFreeMetafile(pic);
    // Without the placeable header the same metafile loads with no size of its own.
    WriteBytesToFile(dir.File("plain.wmf"), file.data() + 22, file.size() - 22);
    pic = UtilLoadMetafileFile(dir.File("plain.wmf").c_str());
    ASSERT_NE(pic, nullptr);
    UtilFreeMetafile(pic);
    WriteBytesToFile(dir.File("cut.wmf"), file.data(), file.size() - 4);
    EXPECT_EQ(UtilLoadMetafileFile(dir.File("cut.wmf").c_str()), nullptr) << "a cut file is refused";
    EXPECT_EQ(UtilLoadDibFile(dir.File("plain.wmf").c_str()), nullptr) << "a metafile is no bitmap";
}

TEST(Dib, ResourceDibIsCopiedByItsOwnHeader) {
    HBITMAP bmp = MakeBitmap(6, 4, Varied);
    HGLOBAL dib = UtilBitmapToDib(bmp);
    const void* locked = GlobalLock(dib);
    // The helper gets a bare pointer and no length, so it must work out the size from the header.
    // The handle stays locked until the copy is made, because the pointer is valid only that long.
    HGLOBAL copy = UtilCopyResourceDib(locked);
    GlobalUnlock(dib);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(UtilStoredPictureSize(copy), UtilStoredPictureSize(dib));
    HBITMAP back = UtilDibToBitmap(copy);
    EXPECT_EQ(PixelsOf(back, 6, 4), PixelsOf(bmp, 6, 4));
    DeleteObject(back);
    UtilFreeDib(copy);
    UtilFreeDib(dib);
    DeleteObject(bmp);
}

TEST(Draw, MemoryDcIsCompatibleAndFrameDrawsThePatternRing) {
    HDC dc = UtilCreateMemoryDC(nullptr);
    ASSERT_NE(dc, nullptr);
    DeleteDC(dc);
    // Even columns are black and odd ones the key, so neighbouring pixels of the top side tell a
    // drawn pixel from a skipped one: x = 2 is tile column 0, x = 3 is column 1.
    HBITMAP pattern = MakeBitmap(8, 8, [](int x, int) { return x % 2 ? kTransparentKey : RGB(0, 0, 0); });
    Canvas canvas(20, 20);
    RECT all = {0, 0, 20, 20};
    FillRect(canvas.dc(), &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    RECT r = {2, 2, 18, 18};
    ASSERT_TRUE(UtilFrameRect(canvas.dc(), &r, pattern, kTransparentKey));
    EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(3, 2), RGB(255, 255, 255)) << "key pixels of the pattern are not drawn";
    EXPECT_EQ(canvas.At(2, 17), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(8, 8), RGB(255, 255, 255)) << "the inside is left alone";
    DeleteObject(pattern);
}

// Every side of the ring carries the pattern as tiled from the rectangle's corner, whatever
// the rectangle's size against the pattern's, and the clip keeps what lies outside it.
TEST(Draw, FrameSidesKeepThePatternPhaseAndTheClip) {
    // Each colour encodes its position in the tile, so a side drawn with the wrong phase differs
    // in red or green. Blue 90 keeps it apart from the key and from the white ground.
    auto patternPixel = [](int x, int y) {
        return (x + y) % 4 == 3 ? kTransparentKey : RGB(10 * x + 5, 20 * y + 5, 90);
    };
    HBITMAP pattern = MakeBitmap(8, 8, patternPixel);
    struct Row {
        RECT frame;
        RECT clip;  // empty: no clip
    };
    const Row rows[] = {
        {{2, 2, 18, 18}, {}},
        {{1, 3, 14, 15}, {}},           // neither side a multiple of the pattern
        {{5, 4, 36, 27}, {}},           // wider and taller than the pattern, odd sizes
        {{3, 2, 4, 20}, {}},            // one pixel wide
        {{1, 1, 30, 25}, {0, 0, 40, 6}},  // only the top side in the clip
        {{1, 1, 30, 25}, {0, 20, 40, 40}},  // only the bottom side
    };
    for (const Row& row : rows) {
        Canvas canvas(40, 40);
        RECT all = {0, 0, 40, 40};
        FillRect(canvas.dc(), &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        const RECT& r = row.frame;
        bool clipped = row.clip.right > row.clip.left;
        if (clipped) IntersectClipRect(canvas.dc(), row.clip.left, row.clip.top, row.clip.right, row.clip.bottom);
        ASSERT_TRUE(UtilFrameRect(canvas.dc(), &r, pattern, kTransparentKey));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                // The ring is one pixel thick. In the frame one pixel wide, left and right - 1 are
                // the same column, so the whole frame is ring.
                bool ring = inside && (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
                bool shown = !clipped || (x >= row.clip.left && x < row.clip.right && y >= row.clip.top &&
                                          y < row.clip.bottom);
                COLORREF want = RGB(255, 255, 255);
                // The phase counts from the frame's corner on each side. For the frame from (5, 4)
                // to (36, 27), the right side is x = 35, tile column 30 % 8 = 6, so its top pixel
                // is RGB(65, 5, 90).
                COLORREF tile = patternPixel((x - r.left) % 8, (y - r.top) % 8);
                if (ring && shown && tile != kTransparentKey) want = tile;
                ASSERT_EQ(canvas.At(x, y), want) << "frame " << r.left << "," << r.top << "-" << r.right << ","
                                                 << r.bottom << " at " << x << "," << y;
            }
    }
    DeleteObject(pattern);
}

// Frames round a page are longer than a picture on both sides: their sides go through
// scratches kept for strips, which keep the last frame's pixels. Each frame shows its own
// pattern alone, one after the other, and sides longer than any kept scratch too.
TEST(Draw, LongFramesOneAfterAnotherShowEachTheirOwnPattern) {
    // The two patterns have different colours and different key positions, so pixels kept from the
    // frame before would show as a wrong colour or as a filled gap.
    auto first = [](int x, int y) { return (x + 2 * y) % 5 == 0 ? kTransparentKey : RGB(200, 10 * x, 10 * y); };
    auto second = [](int x, int y) { return (2 * x + y) % 3 == 0 ? kTransparentKey : RGB(10 * y, 150, 10 * x); };
    HBITMAP patterns[] = {MakeBitmap(8, 8, first), MakeBitmap(8, 8, second)};
    struct Row {
        int pattern;
        RECT frame;
    };
    // The order matters, since each frame is meant to follow what the one before left in the
    // scratches; reordering the rows changes what is tested.
    const Row rows[] = {
        {0, {1, 1, 311, 291}},   // sides 310 across and 290 down: strips
        {1, {3, 5, 305, 280}},   // the same strips' scratches, another pattern
        {0, {2, 2, 30, 20}},     // a small frame between
        {1, {0, 0, 640, 299}},   // longer strips: their scratches grow
        {1, {0, 1, 4700, 9}},    // a side longer than a kept strip
    };
    for (const Row& row : rows) {
        Canvas canvas(4800, 300);
        RECT all = {0, 0, 4800, 300};
        FillRect(canvas.dc(), &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        const RECT& r = row.frame;
        ASSERT_TRUE(UtilFrameRect(canvas.dc(), &r, patterns[row.pattern], kTransparentKey));
        // The check computes the expected colour for ring and inside alike, so the loops below can
        // pass any point of the frame. Its ASSERT leaves only the lambda, so the loops go on after
        // a mismatch.
        auto check = [&](int x, int y) {
            bool ring = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
            COLORREF tile = row.pattern == 0 ? first((x - r.left) % 8, (y - r.top) % 8)
                                             : second((x - r.left) % 8, (y - r.top) % 8);
            COLORREF want = ring && tile != kTransparentKey ? tile : RGB(255, 255, 255);
            ASSERT_EQ(canvas.At(x, y), want) << "frame " << r.left << "," << r.top << "-" << r.right << ","
                                             << r.bottom << " at " << x << "," << y;
        };
        // Only the four sides and the row beneath the top are read. Reading each pixel of a
        // 4800×300 canvas would take 1,440,000 GetPixel calls a frame.
        for (int x = r.left; x < r.right; ++x) {
            check(x, r.top);
            check(x, r.bottom - 1);
            if (r.bottom - r.top > 2) check(x, r.top + 1);  // inside: left alone
        }
        for (int y = r.top; y < r.bottom; ++y) {
            check(r.left, y);
            check(r.right - 1, y);
        }
    }
    for (HBITMAP p : patterns) DeleteObject(p);
}

}  // namespace
