// Faces of covers and dividers: how a stored picture is sized and placed by the details
// word, which face a cover shows on which page, and pictures painted from a real book.
#include <gtest/gtest.h>

#include <vector>

#include "book/book.h"
#include "cover_fixture.h"
#include "pixels.h"
#include "render/element_template.h"
#include "render/settings.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

TEST(FaceSize, TheDetailsWordFitsStretchesScalesOrKeepsThePicture) {
    // Fitting uses the tighter side: 400 by 200 into 100 by 100 is limited by width, 100/400,
    // giving 100 by 50, while 100 by 400 into 200 by 100 is limited by height and gives 25 by 100.
    // With 0x0008 the upper 16 bits are a percentage, so 50 turns 400 by 200 into 200 by 100.
    const struct {
        DWORD details;
        int bw, bh, pw, ph;
        BOOL shows;
        LONG w, h;
    } cases[] = {
        {0x0004, 100, 100, 400, 200, TRUE, 100, 50},             // fit keeping proportions
        {0x0004 | 0x0040, 100, 100, 400, 200, TRUE, 100, 100},   // stretch to the box
        {0x0008 | (50u << 16), 100, 100, 400, 200, TRUE, 200, 100}, // 50 %
        {0x0000, 100, 100, 400, 200, TRUE, 400, 200},            // natural size
        {0x0004, 200, 100, 100, 400, TRUE, 25, 100},             // fit by height
        {0x0004, 0, 100, 400, 200, FALSE, 0, 0},                 // a box without width
        {0x0004 | 0x0040, 100, 0, 400, 200, FALSE, 0, 0},        // a box without height
        {0x0000, 100, 100, 0, 200, FALSE, 0, 0},                 // a picture without width
        {0x0004, 5000, 5000, 1, 1, FALSE, 0, 0},                 // no usable ratio: never divides by 0
        {0x0008, 100, 100, 400, 200, FALSE, 0, 0},               // 0 % shows nothing
    };
    for (const auto& c : cases) {
        // The size is checked just for pictures that show. After a FALSE answer its content is
        // left open, so callers must test the return value before using it.
        SIZE size = {-1, -1};
        EXPECT_EQ(BookFaceDisplaySize(c.details, c.bw, c.bh, c.pw, c.ph, &size), c.shows)
            << std::hex << c.details << std::dec << " box " << c.bw << "x" << c.bh;
        if (c.shows) {
            EXPECT_EQ(size.cx, c.w) << std::hex << c.details;
            EXPECT_EQ(size.cy, c.h) << std::hex << c.details;
        }
    }
}

TEST(FacePlace, AlignmentBitsPutThePictureInItsBox) {
    const RECT box = {10, 20, 110, 220};
    const SIZE size = {40, 50};
    // The box is 100 by 200 and the picture 40 by 50. Centring gives 10 + (100 - 40) / 2 = 40 and
    // 20 + (200 - 50) / 2 = 95; right gives 110 - 40 = 70 and bottom 220 - 50 = 170. With no bits
    // set the picture stays at the box's top left corner.
    const struct {
        DWORD details;
        RECT placed;
    } cases[] = {
        {0x0000, {10, 20, 50, 70}},              // top left
        {0x0100 | 0x0400, {40, 95, 80, 145}},    // centred both ways
        {0x0080 | 0x0200, {70, 170, 110, 220}},  // bottom right
        {0x0080 | 0x0100, {70, 20, 110, 70}},    // right wins over centre
        {0x0200 | 0x0400, {10, 170, 50, 220}},   // bottom wins over centre
    };
    for (const auto& c : cases) {
        RECT r = BookFacePlace(c.details, box, size);
        EXPECT_TRUE(EqualRect(&r, &c.placed)) << std::hex << c.details << ": " << std::dec << r.left << ","
                                              << r.top << "," << r.right << "," << r.bottom;
    }
}

// The texture's pixels tile the object's rectangle from its corner.
void ExpectTexture(HWND window, PumpObject* face, int stock) {
    struct PumpObjectAttributes* attr = PumpObjectAttributes(face);
    // A failed ASSERT returns from this helper and not from the test that called it, which then
    // goes on with its next case.
    ASSERT_NE(face->paint, nullptr);
    // The background is a colour unlikely to occur in a texture, so an unpainted pixel stands out.
    // The canvas covers both pages because the face paints at its window coordinates and not from
    // 0,0.
    TesCanvas canvas(440, 340, RGB(1, 2, 3));
    ASSERT_TRUE(face->paint(window, canvas.Dc(), face, attr));
    // The texture belongs to the window's stock, so it is selected and copied here but not
    // deleted.
    HBITMAP texture = (HBITMAP)BookGetStockObject(window, stock, 0);
    BITMAP info = {};
    GetObjectA(texture, sizeof info, &info);
    TesCanvas tile(info.bmWidth, info.bmHeight);
    HDC source = CreateCompatibleDC(tile.Dc());
    HGDIOBJ old = SelectObject(source, texture);
    BitBlt(tile.Dc(), 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    const RECT& r = attr->rect;
    // Every seventh pixel is sampled in both directions. The modulo restarts the tile at the
    // face's own corner: with a tile 16 wide, a pixel 20 to the right of the edge must equal tile
    // column 4.
    for (int y = r.top; y < r.bottom; y += 7)
        for (int x = r.left; x < r.right; x += 7)
            ASSERT_EQ(canvas.Pixel(x, y), tile.Pixel((x - r.left) % info.bmWidth, (y - r.top) % info.bmHeight))
                << "stock " << stock << " at " << x << "," << y;
    // A rectangle's bottom edge is exclusive, so this is the first row outside the face and must
    // keep the background colour.
    EXPECT_EQ(canvas.Pixel(r.left, r.bottom), RGB(1, 2, 3)) << "nothing below the face";
}

TEST(CoverFaces, DetailsWithNoPictureShowTheTextureOnTheOutsideOnlyFront143Back227) {
    CoverBook book;
    ASSERT_TRUE(book.Ok());
    BackRecord row = book.AddRow(SECTION_TYPE_FRONT_COVER, 0x0800 | 0x0010, 0x0800 | 0x0010);
    ASSERT_GT(row, 0);
    SectionInstance cover = CoverInstance(SECTION_TYPE_FRONT_COVER, row, book.File());
    // A texture appears where side equals facePage, the outside; side 0 is the left page and 1 the
    // right. The same front cover row serves all four cases, so the template passed in, not the
    // row's type, decides which texture is drawn.
    const struct {
        const char* what;
        int side, facePage;
        const ElementTemplate* face;
        UINT page;   // where a face is expected, 0 none
        int stock;
    } cases[] = {
        {"front cover, outside", 1, 1, BookFrontCoverFace, COVER_RIGHT_PAGE, 143},
        {"front cover, inside", 0, 1, nullptr, 0, 0},
        {"back cover, outside", 0, 0, BookBackCoverFace, COVER_LEFT_PAGE, 227},
        {"back cover, inside", 1, 0, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case gets a new window, so a face left by the case before cannot be taken for one
        // built now.
        CoverWindow window;
        // The build reports success for the inside pages too: having nothing to show is not an
        // error.
        ASSERT_TRUE(BookBuildDividerPage(window.Hwnd(), &cover, c.side, c.facePage, c.face)) << c.what;
        PumpObject* onLeft = window.Face(COVER_LEFT_PAGE);
        PumpObject* onRight = window.Face(COVER_RIGHT_PAGE);
        if (!c.page) {
            EXPECT_EQ(onLeft, nullptr) << c.what;
            EXPECT_EQ(onRight, nullptr) << c.what;
            // The two lookups above cover the pages themselves. This one searches the whole
            // window, so a face hung on a page body by mistake is found as well.
            EXPECT_EQ(PumpGetObjectFromID(window.Hwnd(), COVER_FACE), nullptr) << c.what;
            continue;
        }
        PumpObject* face = c.page == COVER_LEFT_PAGE ? onLeft : onRight;
        ASSERT_NE(face, nullptr) << c.what;
        struct PumpObjectAttributes* attr = PumpObjectAttributes(face);
        EXPECT_EQ(attr->type, 13u);
        EXPECT_EQ(attr->flags, 0x02001000u);
        EXPECT_EQ(attr->entry, (uintptr_t)row);
        EXPECT_EQ(attr->kindWord, (uintptr_t)c.face);
        ExpectTexture(window.Hwnd(), face, c.stock);
    }
    BackRecClose(row, 0);
}

TEST(CoverFaces, AnEmptyStoredBitmapMakesNoFaceAtAll) {
    CoverBook book;
    ASSERT_TRUE(book.Ok());
    BackRecord row = book.AddRow(SECTION_TYPE_FRONT_COVER, 0x0010, 0x0010);
    ASSERT_GT(row, 0);
    SectionInstance cover = CoverInstance(SECTION_TYPE_FRONT_COVER, row, book.File());
    CoverWindow window;
    // The details ask for a picture with 0x0010, but none is stored, and 0x0800, which gave the
    // texture in the test above, is absent. The build still succeeds and creates no empty object.
    EXPECT_TRUE(BookBuildDividerPage(window.Hwnd(), &cover, 1, 1, BookFrontCoverFace));
    EXPECT_EQ(PumpGetObjectFromID(window.Hwnd(), COVER_FACE), nullptr) << "neither picture nor texture";
    BackRecClose(row, 0);
}

TEST(CoverFaces, AStoredBitmapIsPaintedAtItsPlaceAndTheFaceOwnsItsCopy) {
    CoverBook book;
    ASSERT_TRUE(book.Ok());
    const COLORREF red = RGB(220, 20, 20);
    // The picture is one solid colour, so counting red pixels measures exactly how much of it was
    // painted.
    std::string stored = StoredDib(40, 20, red);
    ASSERT_FALSE(stored.empty());
    // Front: centred in the upper half of the body. Back: scaled to 50 % in the bottom right of the page.
    BackRecord row = book.AddRow(SECTION_TYPE_FRONT_COVER, 0x0010 | 0x0100 | 0x0400,
                                 0x0002 | 0x0010 | 0x0008 | 0x0080 | 0x0200 | (50u << 16));
    ASSERT_GT(row, 0);
    // Both picture fields get the same bitmap, so the different size and place of the two faces
    // come from the details words alone.
    ASSERT_TRUE(BackFieldSet(row, 13, stored.data(), (int)stored.size()));
    ASSERT_TRUE(BackFieldSet(row, 14, stored.data(), (int)stored.size()));
    SectionInstance cover = CoverInstance(SECTION_TYPE_FRONT_COVER, row, book.File());
    CoverWindow window;
    HWND hwnd = window.Hwnd();
    // The strip's height is a system value, so the expected rectangle is worked out at run time
    // and not fixed in the table.
    int bottomGap = AppGetSystemValue(28);
    // Right side: 230 + (180 - 40) / 2 = 300 and 50 + (110 - 20) / 2 = 95. Left side: 50 % of 40
    // by 20 is 20 by 10, set against the right edge at 220 and above the strip. The second details
    // word has 0x0002 and its face hangs on the page; the first lacks it and its face hangs on the
    // body.
    const struct {
        int side;
        UINT parent;
        RECT picture;
    } cases[] = {
        // right body 230,40,410,300: box 230,50,410,160 -> 40 x 20 centred
        {1, COVER_RIGHT_BODY, {300, 95, 340, 115}},
        // left page 20,20,220,320 less the binder strip at its bottom: 20 x 10 in the corner
        {0, COVER_LEFT_PAGE, {200, 320 - bottomGap - 10, 220, 320 - bottomGap}},
    };
    for (const auto& c : cases) {
        // facePage is 1 for both sides, so side 0 is the inside. It gets a face all the same: only
        // the texture is confined to the outside, not a stored picture.
        ASSERT_TRUE(BookBuildDividerPage(hwnd, &cover, c.side, 1, BookFrontCoverFace)) << c.side;
        PumpObject* face = PumpGetChildObjectFromID(hwnd, window.Object(c.parent), COVER_FACE);
        ASSERT_NE(face, nullptr) << c.side;
        struct PumpObjectAttributes* attr = PumpObjectAttributes(face);
        ASSERT_NE(attr->cursor, 0u) << "the face holds its own picture";
        TesCanvas canvas(440, 340, RGB(255, 255, 255));
        ASSERT_TRUE(face->paint(hwnd, canvas.Dc(), face, attr)) << c.side;
        RECT all = {0, 0, 440, 340};
        int area = (c.picture.right - c.picture.left) * (c.picture.bottom - c.picture.top);
        // The two counts work together. The first shows the expected rectangle is completely
        // filled, the second that no red lies outside it, so a picture that is shifted or too
        // large fails.
        EXPECT_EQ(canvas.CountColour(red, c.picture), area) << c.side;
        EXPECT_EQ(canvas.CountColour(red, all), area) << c.side;
        // The face is removed so that the other side is built in a window without one.
        PumpRemoveObject(hwnd, face);
    }
    BackRecClose(row, 0);
}

TEST(CoverFaces, AMissingPageOrUnreadableDetailsFailTheBuild) {
    CoverBook book;
    ASSERT_TRUE(book.Ok());
    BackRecord row = book.AddRow(SECTION_TYPE_FRONT_COVER, 0x0800, 0x0800);
    ASSERT_GT(row, 0);
    SectionInstance cover = CoverInstance(SECTION_TYPE_FRONT_COVER, row, book.File());
    TesBookWindow bare; // no pages at all
    // Starting from TRUE means the check passes only if the build returned FALSE or threw. Either
    // way of failing is accepted, but the error code must be 1 in both.
    BOOL built = TRUE;
    try {
        built = BookBuildDividerPage(bare.Hwnd(), &cover, 1, 1, BookFrontCoverFace);
    } catch (CTesException*) {
        built = FALSE;
    }
    EXPECT_FALSE(built);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
    BackRecClose(row, 0);
}

} // namespace
