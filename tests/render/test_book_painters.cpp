// The book's furniture painted on a memory canvas from the window's real stock objects:
// section shades, rings on dark and light pages, shape regions, the desk with and without
// a usable book, page boxes and the clipboard tool's choice of overlay and cursor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "render_window.h"
#include "framework/section_instance.h"
#include "pixels.h"
#include "render/render.h"
#include "render/render_handlers.h"
#include "render/settings.h"
#include "render/stock.h"
#include "rovuvo.h"
#include "temp_dir.h"
#include "tsutil.h"
#include "util_dib.h"

namespace {

// The canvases that start out white rely on this: a pixel nobody painted reads back as exactly
// this colour.
const COLORREF kWhite = RGB(255, 255, 255);

// Copies a bitmap out as COLORREFs, top row first, so the pixel at x, y is element y * width + x.
// For a handle GetObjectA cannot read, info stays zeroed and the result is empty with width and
// height 0, which is why some callers assert a positive width. The bitmap must not be selected
// into a device context at the time, as GetDIBits requires.
std::vector<COLORREF> BitmapPixels(HBITMAP bitmap, int* width, int* height) {
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    *width = info.bmWidth;
    *height = info.bmHeight;
    BITMAPINFO bi = UtilTopDownDib32(info.bmWidth, info.bmHeight);
    std::vector<DWORD> raw((size_t)info.bmWidth * (size_t)info.bmHeight);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, (UINT)info.bmHeight, raw.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    std::vector<COLORREF> out;
    // A 32-bit DIB pixel is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so red and blue have to
    // change places. For example 0x00C86432 becomes RGB(200, 100, 50).
    for (DWORD v : raw) out.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    return out;
}

// Adds an object of type 10 with nothing set but its id and rectangle. The result is passed on
// unchecked, so a test that goes on to use the object asserts that it is not null.
PumpObject* AddObject(HWND window, PumpObject* parent, UINT id, RECT rect) {
    // The word struct is needed: PumpObjectAttributes is also called as an accessor in these
    // tests, and in C++ such a function hides the type of the same name.
    struct PumpObjectAttributes attr = {};
    attr.type = 10;
    attr.id = id;
    attr.rect = rect;
    return PumpAppendChildObject(window, parent, &attr, nullptr, nullptr);
}

TEST(SectionShades, LightAddsAndDarkSubtracts96HeldWithinTheChannel) {
    // The numbers are picked around the limits. 200 + 96 is 296 and is held at 255, and 50 - 96 is
    // held at 0. 159 + 96 lands exactly on 255 while 160 + 96 is one over; likewise 96 - 96 is
    // exactly 0, 95 - 96 would fall below it, and 97 - 96 leaves 1.
    const struct {
        COLORREF colour, light, dark;
    } cases[] = {
        {RGB(200, 100, 50), RGB(255, 196, 146), RGB(104, 4, 0)},
        {RGB(0, 0, 0), RGB(96, 96, 96), RGB(0, 0, 0)},
        {RGB(255, 255, 255), RGB(255, 255, 255), RGB(159, 159, 159)},
        {RGB(159, 160, 96), RGB(255, 255, 192), RGB(63, 64, 0)},
        {RGB(95, 97, 128), RGB(191, 193, 224), RGB(0, 1, 32)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenderShadeColour(c.colour, TRUE), c.light) << std::hex << c.colour;
        EXPECT_EQ(RenderShadeColour(c.colour, FALSE), c.dark) << std::hex << c.colour;
    }
    // Palette-relative colours stay palette-relative.
    EXPECT_EQ(RenderShadeColour(PALETTERGB(200, 100, 50), TRUE), PALETTERGB(255, 196, 146));
}

TEST(RingPainter, TakesADarkPageColourWhereItsBitmapIsLightGreyAndStaysGreyOnALightPage) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    int w = 0, h = 0;
    std::vector<COLORREF> ring = BitmapPixels((HBITMAP)BookGetStockObject(window, 173, 0), &w, &h);
    ASSERT_GT(w, 0);
    // Two colours of the ring picture get special treatment: key pixels leave the canvas as it
    // was, and light grey ones may take the page's colour. Other pixels are expected unchanged.
    const COLORREF key = RGB(0, 128, 128), grey = RGB(192, 192, 192);
    // The pages stand on both sides of the limit between dark and light. With no channel above 128
    // the page is dark and its colour replaces the grey; a single channel at 129, as in RGB(0, 0,
    // 129), is enough to make it light and keep the grey.
    const struct {
        COLORREF page;
        COLORREF greyBecomes;
    } pages[] = {{RGB(0, 0, 128), RGB(0, 0, 128)}, {RGB(200, 200, 200), grey}, {RGB(128, 128, 128), RGB(128, 128, 128)},
                 {RGB(0, 0, 129), grey}};
    for (const auto& p : pages) {
        // A fresh page is made for each colour, and its first kind word carries that colour to the
        // ring painter.
        PumpObject* page = AddObject(window, nullptr, 0x80000220u, {0, 0, 100, 100});
        ASSERT_NE(page, nullptr);
        PumpObjectAttributes(page)->kindWords[0] = p.page;
        // Rings stand in their own column; the page they lie on gives the colour.
        PumpObject* column = AddObject(window, nullptr, 0x80000300u, {0, 0, 100, 100});
        book.Data()->RightPageObject = page;
        // The ring has its picture's own size, so canvas pixel 10 + x, 10 + y matches picture
        // pixel x, y. On the 60 by 40 canvas that leaves room for a picture of up to 50 by 30.
        PumpObject* object = AddObject(window, column, 0x80000301u, {10, 10, 10 + w, 10 + h});
        TesCanvas canvas(60, 40, kWhite);
        ASSERT_TRUE(RenderPaintRing(window, canvas.Dc(), object, PumpObjectAttributes(object)));
        // Counted so that the comparison cannot pass for want of grey pixels: without them the
        // page colour would never be put to the test.
        int greyPixels = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                COLORREF source = ring[(size_t)(y * w + x)];
                COLORREF want = source == key ? kWhite : source == grey ? p.greyBecomes : source;
                if (source == grey) ++greyPixels;
                ASSERT_EQ(canvas.Pixel(10 + x, 10 + y), want) << "page " << std::hex << p.page << " at " << x << "," << y;
            }
        EXPECT_GT(greyPixels, 0) << "the ring picture must have a light grey band";
        // The window's pointer is cleared before the page it points to is removed, so that it
        // never refers to an object that is gone.
        book.Data()->RightPageObject = nullptr;
        PumpRemoveObject(window, column);
        PumpRemoveObject(window, page);
    }
}

TEST(RingAndHoleShapes, EachRegionIsCutFromTheBitmapItIsPaintedWith) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    const struct {
        int stock;
        INT_PTR (*region)(HWND, HDC, PumpObject*, struct PumpObjectAttributes*, DWORD);
    } shapes[] = {{173, RenderRingRegion}, {174, RenderHoleRegion}};
    for (const auto& s : shapes) {
        int w = 0, h = 0;
        std::vector<COLORREF> pixels = BitmapPixels((HBITMAP)BookGetStockObject(window, s.stock, 0), &w, &h);
        // The region comes back as an INT_PTR and is cast to its handle. The device context,
        // object and attributes are null, so the shape has to come from the window's stock bitmap
        // alone.
        auto region = (HRGN)s.region(window, nullptr, nullptr, nullptr, 0);
        ASSERT_NE(region, nullptr) << s.stock;
        // The top left pixel serves as the transparent colour. A point must lie in the region
        // exactly when its pixel differs from this one, so a picture whose corner is part of the
        // shape would turn the test round.
        COLORREF key = pixels[0];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(PtInRegion(region, x, y) != 0, pixels[(size_t)(y * w + x)] != key)
                    << "stock " << s.stock << " at " << x << "," << y;
        // The loop above asks only about points inside the picture. The bounding box shows that
        // the region does not reach past its right or bottom edge either.
        RECT box = {};
        GetRgnBox(region, &box);
        EXPECT_LE(box.right, w) << s.stock;
        EXPECT_LE(box.bottom, h) << s.stock;
    }
}

TEST(DeskBackground, TheRootIsFilledWithStockBrush21) {
    TesRenderWindow book;
    struct PumpObjectAttributes attr = {};
    // The rectangle is inset by 5 so that both halves can be seen: 30 * 20 = 600 pixels take the
    // brush's colour, while pixel 2, 2 outside it keeps the canvas's white.
    attr.rect = {5, 5, 35, 25};
    TesCanvas canvas(40, 30, kWhite);
    ASSERT_TRUE(RenderFillBackground(book.Hwnd(), canvas.Dc(), nullptr, &attr));
    EXPECT_EQ(canvas.CountColour(RGB(0, 128, 128), attr.rect), 30 * 20);
    EXPECT_EQ(canvas.Pixel(2, 2), kWhite);
}

// A book file whose "__BOOK" table defines the fields a test names.
class DeskBook {
public:
    // Creates the file, opens it, then makes the table, its fields and one row. A failed open
    // returns early and leaves the later handles at 0, so a test has to assert Row() > 0 before it
    // uses the book.
    explicit DeskBook(const std::vector<BackFieldRow>& fields, const char* table = "__BOOK") {
        BackInit();
        std::string path = m_dir.File("Desk.TS6");
        VIRTUALFILE vf = {};
        PlatformFileToVF(&vf, nullptr, path.c_str());
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1);
        m_file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
        // The VIRTUALFILE may hold a global block for the path. It is needed by both the create
        // and the open call, so it is freed only after them, and before the early return so that a
        // failed open frees it too.
        if (vf.block) GlobalFree(vf.block);
        if (m_file <= 0) return;
        BackTableCreate(m_file, table, 0xfefffffe);
        m_table = BackTableOpen(m_file, table);
        if (m_table <= 0) return;
        // The fields are defined before the row is created, since the tests set values in that row
        // by field id straight away. An empty list skips the call.
        if (!fields.empty()) BackDefineFields(m_table, fields.data(), (int)fields.size());
        m_row = BackRecCreate(m_table);
    }
    // Closes in the reverse order of opening: row, table, file, then the library. The checks skip
    // handles that were not opened, while BackTerm runs regardless because BackInit did.
    ~DeskBook() {
        if (m_row > 0) BackRecClose(m_row, 0);
        if (m_table > 0) BackTableClose(m_table, 0);
        if (m_file > 0) BackFileClose(m_file);
        BackTerm();
    }
    BackFile File() const { return m_file; }
    BackRecord Row() const { return m_row; }

private:
    // Members are destroyed after the destructor's body has run, so the book file is already
    // closed when the temporary directory goes.
    TesTempDir m_dir;
    BackFile m_file = 0;
    BackTable m_table = 0;
    BackRecord m_row = 0;
};

// The first number in each row is the id that BackFieldSet is given: 3 for the colour, 4 for the
// picture and 13 for the choice between them. The two I16 fields are set from WORD variables,
// which have the matching size.
const BackFieldRow kDeskFields[] = {
    {3, "Desk Color", BACK_KIND_COLOUR, 1},
    {4, "Desk Bitmap", BACK_KIND_I16, 1},
    {13, "Use Desk Color", BACK_KIND_I16, 1},
};

TEST(BookArea, WithoutABookOrWithoutUsableDeskFieldsTheDeskFaceIsStockBrush24) {
    const COLORREF noBook = RGB(79, 79, 79);
    const RECT face = {60, 50, 140, 100}; // well inside the corners and edges
    {
        TesRenderWindow book;
        // A bare attributes structure on the stack stands for the object. The painter is given a
        // null object here, so whatever it keeps for the object ends up in this structure, where
        // the test can look at it.
        struct PumpObjectAttributes attr = {};
        attr.rect = {0, 0, 200, 150};
        TesCanvas canvas(200, 150, kWhite);
        ASSERT_TRUE(RenderPaintBookArea(book.Hwnd(), canvas.Dc(), nullptr, &attr));
        EXPECT_EQ(canvas.CountColour(noBook, face), 80 * 50) << "no book";
        // For the book area the field called cursor holds the handle of the loaded desk bitmap,
        // and 0 means that none has been loaded.
        EXPECT_EQ(attr.cursor, 0u) << "no desk picture is loaded without a book";
    }
    {
        // A book whose settings row has no desk fields is painted as the desk without a book.
        DeskBook file({{9, "Colour 21", BACK_KIND_COLOUR, 1}});
        // The row itself is valid here and lacks only the desk fields, so this is a different path
        // from the one above, where the window has no row at all.
        ASSERT_GT(file.Row(), 0);
        TesRenderWindow book;
        book.Data()->BookFile = file.File();
        book.Data()->BookSettingsRow = file.Row();
        struct PumpObjectAttributes attr = {};
        attr.rect = {0, 0, 200, 150};
        TesCanvas canvas(200, 150, kWhite);
        EXPECT_TRUE(RenderPaintBookArea(book.Hwnd(), canvas.Dc(), nullptr, &attr));
        EXPECT_EQ(canvas.CountColour(noBook, face), 80 * 50) << "row without desk fields";
        // The handles belong to DeskBook, which closes them itself. The window gives them up
        // before it is torn down.
        book.Data()->BookFile = 0;
        book.Data()->BookSettingsRow = 0;
    }
}

TEST(BookArea, TheDeskColourWhenTheBookAsksForItElseWhite) {
    DeskBook file({std::begin(kDeskFields), std::end(kDeskFields)});
    ASSERT_GT(file.Row(), 0);
    const RECT face = {60, 50, 140, 100};
    // Both cases store the same colour and picture 0; only field 13 changes. With 1 the stored
    // colour fills the face, with 0 it is ignored and the face turns white.
    const struct {
        WORD useColour;
        COLORREF expected;
    } cases[] = {{1, RGB(10, 120, 30)}, {0, kWhite}};
    for (const auto& c : cases) {
        // Stored as a palette-relative colour, which carries a flag in its high byte. The canvas
        // gives back the plain RGB(10, 120, 30), so the expected value is written without the
        // flag.
        COLORREF colour = PALETTERGB(10, 120, 30);
        WORD picture = 0;
        ASSERT_TRUE(BackFieldSet(file.Row(), 3, &colour, 1));
        ASSERT_TRUE(BackFieldSet(file.Row(), 4, &picture, 1));
        ASSERT_TRUE(BackFieldSet(file.Row(), 13, &c.useColour, 1));
        TesRenderWindow book;
        book.Data()->BookFile = file.File();
        book.Data()->BookSettingsRow = file.Row();
        struct PumpObjectAttributes attr = {};
        attr.rect = {0, 0, 200, 150};
        // The canvas starts in a colour that is neither expected result. On a white canvas the
        // second case would pass even if nothing were painted.
        TesCanvas canvas(200, 150, RGB(1, 2, 3));
        EXPECT_TRUE(RenderPaintBookArea(book.Hwnd(), canvas.Dc(), nullptr, &attr));
        EXPECT_EQ(canvas.CountColour(c.expected, face), 80 * 50) << "field 13 = " << c.useColour;
        book.Data()->BookFile = 0;
        book.Data()->BookSettingsRow = 0;
    }
}

TEST(BookArea, ADeskPictureIsLoadedOnceAndTiledOverTheFace) {
    DeskBook file({std::begin(kDeskFields), std::end(kDeskFields)});
    ASSERT_GT(file.Row(), 0);
    // A picture number other than 0 together with field 13 at 0 selects the picture. The colour is
    // stored as well, so the test would notice if it were painted instead.
    WORD picture = 3, useColour = 0;
    COLORREF colour = PALETTERGB(10, 120, 30);
    ASSERT_TRUE(BackFieldSet(file.Row(), 3, &colour, 1));
    ASSERT_TRUE(BackFieldSet(file.Row(), 4, &picture, 1));
    ASSERT_TRUE(BackFieldSet(file.Row(), 13, &useColour, 1));
    TesRenderWindow book;
    book.Data()->BookFile = file.File();
    book.Data()->BookSettingsRow = file.Row();
    struct PumpObjectAttributes attr = {};
    attr.rect = {0, 0, 200, 150};
    TesCanvas canvas(200, 150, RGB(1, 2, 3));
    ASSERT_TRUE(RenderPaintBookArea(book.Hwnd(), canvas.Dc(), nullptr, &attr));
    ASSERT_NE(attr.cursor, 0u);
    // The handle is remembered so that the second paint with the same attributes can be seen to
    // reuse it; a second load would put another handle here.
    uintptr_t loaded = attr.cursor;
    // The face shows the picture's pixels: the tile's corner sits at the face's corner.
    int w = 0, h = 0;
    std::vector<COLORREF> tile = BitmapPixels((HBITMAP)attr.cursor, &w, &h);
    int cornerW = 0, cornerH = 0;
    BitmapPixels((HBITMAP)BookGetStockObject(book.Hwnd(), 88, 0), &cornerW, &cornerH);
    // The face begins just inside the middle of the corner picture. A corner 40 by 40 pixels, for
    // example, would put the first tile's origin at 19, 19.
    int fx = cornerW / 2 - 1, fy = cornerH / 2 - 1;
    // Every fifth pixel both ways is enough to catch a shifted or scaled tile. Only the first tile
    // is compared, so the picture has to fit between this origin and the far edges of the face.
    for (int y = 0; y < h; y += 5)
        for (int x = 0; x < w; x += 5)
            ASSERT_EQ(canvas.Pixel(fx + x, fy + y), tile[(size_t)(y * w + x)]) << x << "," << y;
    ASSERT_TRUE(RenderPaintBookArea(book.Hwnd(), canvas.Dc(), nullptr, &attr));
    EXPECT_EQ(attr.cursor, loaded) << "loaded once per object";
    // The attributes are a local variable and not part of an object in the window, so the test has
    // to delete the loaded bitmap itself.
    DeleteObject((HGDIOBJ)attr.cursor);
    book.Data()->BookFile = 0;
    book.Data()->BookSettingsRow = 0;
}

TEST(PageSides, AnEmptySideIsWhiteWithBlackEdgesAndItsColourWordBecomesWhite) {
    TesRenderWindow book;
    struct PumpObjectAttributes attr = {};
    attr.rect = {10, 10, 110, 90};
    attr.kindWords[0] = RGB(1, 2, 3);
    TesCanvas canvas(120, 100, RGB(9, 9, 9));
    ASSERT_TRUE(RenderPaintPageSideLeft(book.Hwnd(), canvas.Dc(), nullptr, &attr));
    // Masked to the three colour channels, because a stored colour may also carry a palette flag
    // in its high byte.
    EXPECT_EQ(attr.kindWords[0] & 0xFFFFFF, kWhite);
    EXPECT_EQ(canvas.Pixel(60, 50), kWhite);
    // Below the frame of the binder pattern the box's own edges show.
    int below = 90 - AppGetSystemValue(28) / 2;
    // The rectangle's right and bottom are exclusive: with 10 to 110 the edge columns are 10 and
    // 109, and with a bottom of 90 the last row is 89.
    EXPECT_EQ(canvas.Pixel(10, below), RGB(0, 0, 0)) << "light edge of an empty side is black";
    EXPECT_EQ(canvas.Pixel(109, below), RGB(0, 0, 0)) << "dark edge of an empty side is black";
    EXPECT_EQ(canvas.Pixel(60, 89), RGB(0, 0, 0)) << "bottom edge";
}

TEST(SpineMiddle, BlackRimsWhiteBandsAndALightGreyPatternBetween) {
    TesRenderWindow book;
    struct PumpObjectAttributes attr = {};
    attr.rect = {0, 0, 20, 30};
    TesCanvas canvas(20, 30, RGB(9, 9, 9));
    ASSERT_TRUE(RenderPaintSpineMiddle(book.Hwnd(), canvas.Dc(), nullptr, &attr));
    // The 20 columns mirror each other about the middle: 0 and 19 are the black rims, 1 to 2 and
    // 17 to 18 the white bands, which leaves 3 to 16 for the pattern.
    const struct {
        int x;
        COLORREF colour;
    } columns[] = {{0, RGB(0, 0, 0)}, {1, kWhite}, {2, kWhite}, {17, kWhite}, {18, kWhite}, {19, RGB(0, 0, 0)}};
    for (const auto& c : columns)
        for (int y = 0; y < 30; y += 7) EXPECT_EQ(canvas.Pixel(c.x, y), c.colour) << c.x << "," << y;
    // For the pattern the test asks only that none of the canvas's starting colour is left. It
    // does not pin down the pattern's own pixels.
    EXPECT_EQ(canvas.CountColour(RGB(9, 9, 9), {3, 0, 17, 30}), 0) << "the middle is painted";
}

TEST(BookFrame, TwoColumnsAroundTheSpineFramedOnlyWhereNoPageStandsAgainstThem) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    int w = 0, h = 0;
    std::vector<COLORREF> top = BitmapPixels((HBITMAP)BookGetStockObject(window, 169, 0), &w, &h);
    ASSERT_GT(w, 0);
    const COLORREF back = RGB(1, 2, 3);
    // The only page stands on the left and spans rows 60 to 139. Rows 55, 100 and 150 below are
    // chosen to fall above, beside and beneath it.
    PumpObject* leftPage = AddObject(window, nullptr, 0x80000210u, {0, 60, 40, 140});
    book.Data()->LeftPageObject = leftPage;
    struct PumpObjectAttributes attr = {};
    attr.rect = {0, 0, 120, 200};
    TesCanvas canvas(120, 200, back);
    ASSERT_TRUE(RenderPaintBookFrame(window, canvas.Dc(), nullptr, &attr));
    // Row 0 holds the two columns' tops: runs of the top bitmap's width, even-aligned, around the middle.
    std::vector<int> starts;
    // A column begins where the top picture's first colour follows bare background. This works as
    // long as the background colour does not occur within the top picture's first row.
    for (int x = 0; x < 120; ++x)
        if (canvas.Pixel(x, 0) == top[0] && (x == 0 || canvas.Pixel(x - 1, 0) == back)) starts.push_back(x);
    ASSERT_EQ(starts.size(), 2u);
    // starts[1] is the left edge of the right column, so adding the picture's width gives the
    // exclusive right end of the pair.
    int left = starts[0], right = starts[1] + w;
    EXPECT_EQ(left % 2, 0);
    EXPECT_EQ(right % 2, 0);
    EXPECT_LE(left, 60);
    EXPECT_GE(right, 60);
    // Rounding to even positions can move the pair off the exact middle. For example, left 44 and
    // right 74 have their middle at 59, one away from 60, and that is still accepted.
    EXPECT_LE(std::abs((left + right) / 2 - 60), 1) << "centred on the object";
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(canvas.Pixel(left + x, 0), top[(size_t)x]) << x;
        EXPECT_EQ(canvas.Pixel(starts[1] + x, 0), top[(size_t)x]) << x;
    }
    // Beside the left page the left column stays open; the right column is framed all along.
    EXPECT_EQ(canvas.Pixel(left, 100), back);
    // No right page is set, so the same row 100 that is open on the left must be framed here.
    EXPECT_NE(canvas.Pixel(starts[1], 100), back);
    EXPECT_NE(canvas.Pixel(left, 55), back) << "framed above the page";
    EXPECT_NE(canvas.Pixel(left, 150), back) << "framed below the page";
    book.Data()->LeftPageObject = nullptr;
}

TEST(PageHeading, TheSectionNameCentredOverABlackRule) {
    DeskBook file({{3, "Table Name", BACK_KIND_TEXT, 64}}, "__SECTIONS");
    ASSERT_GT(file.Row(), 0);
    // The length -1 stands for a string that ends at its terminating zero.
    ASSERT_TRUE(BackFieldSet(file.Row(), 3, "Diary", -1));
    // The name sits on the divider leaf, whose record is the row just written. The shown section
    // has no record of its own and only points back to the leaf through prev, so the painter has
    // to follow that link to find "Diary".
    SectionInstance leaf = {};
    leaf.type = SECTION_TYPE_DIVIDER_LEAF;
    leaf.leafWord = TRUE;
    leaf.sectionRecord = file.Row();
    SectionInstance section = {};
    section.type = 256;
    section.prev = &leaf;
    TesRenderWindow book;
    book.Data()->LeftSection = &section;
    struct PumpObjectAttributes attr = {};
    attr.id = 0x80000226u;
    attr.rect = {0, 0, 200, 24};
    TesCanvas shown(200, 24);
    ASSERT_TRUE(RenderPaintSectionTab(book.Hwnd(), shown.Dc(), nullptr, &attr));
    EXPECT_EQ(shown.CountColour(RGB(0, 0, 0), {0, 23, 200, 24}), 200) << "the rule along the bottom";
    // The expected picture is drawn by hand with the same stock font, the same DrawText flags and
    // a black bottom row. Comparing whole canvases checks font, place and colour together without
    // relying on how a given system shapes its letters.
    TesCanvas expected(200, 24);
    HGDIOBJ old = SelectObject(expected.Dc(), BookGetStockObject(book.Hwnd(), 56, 0));
    SetBkMode(expected.Dc(), TRANSPARENT);
    RECT r = attr.rect;
    DrawTextA(expected.Dc(), "Diary", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    // The old font is selected back, so that the stock font is no longer in use by this canvas
    // when the canvas goes away.
    SelectObject(expected.Dc(), old);
    RECT line = {0, 23, 200, 24};
    FillRect(expected.Dc(), &line, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(shown.CountDifferences(expected), 0);
    // Two canvases that both lack the name would also be equal. This makes sure that there are
    // black pixels above the rule.
    EXPECT_GT(shown.CountColour(RGB(0, 0, 0), {0, 0, 200, 23}), 0) << "the name is drawn";
    book.Data()->LeftSection = nullptr;
}

// An edge pattern of white over light grey over grey, 2 x 10 wide and 40 high, with its mask.
struct EdgePattern {
    // Paints rows 0 to 19 white, 20 to 29 light grey and 30 to 39 grey across the full width. A
    // tab pixel's colour then tells which band of the pattern it was taken from.
    EdgePattern() {
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, 20, 40);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const struct {
            RECT r;
            COLORREF c;
        } bands[] = {{{0, 0, 20, 20}, RGB(255, 255, 255)}, {{0, 20, 20, 30}, RGB(192, 192, 192)},
                     {{0, 30, 20, 40}, RGB(128, 128, 128)}};
        for (const auto& b : bands) {
            HBRUSH brush = CreateSolidBrush(b.c);
            FillRect(dc, &b.r, brush);
            DeleteObject(brush);
        }
        // The bitmap has to leave this device context before the mask is made from it, since a
        // bitmap can be selected into only one context at a time.
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        // The key colour is the one the stock pictures use for transparent pixels. None of the
        // three bands has it.
        mask = UtilCreateColoredBitmap(bitmap, RGB(0, 128, 128));
    }
    // There is no destructor on purpose of ownership: the test hands both handles to the window's
    // data, and RenderFreePageBitmaps disposes of them there.
    HBITMAP bitmap, mask;
};

TEST(SectionTabs, TheTabWearsItsSectionsColourAndShadesAndAnUnshownTabLosesItsInnerPixel) {
    DeskBook file({{3, "Table Name", BACK_KIND_TEXT, 64}, {4, "Page Color", BACK_KIND_COLOUR, 1},
                   {22, "Text Color", BACK_KIND_COLOUR, 1}},
                  "__SECTIONS");
    ASSERT_GT(file.Row(), 0);
    COLORREF colour = PALETTERGB(200, 100, 50);
    ASSERT_TRUE(BackFieldSet(file.Row(), 4, &colour, 1));
    ASSERT_TRUE(BackFieldSet(file.Row(), 3, "", -1));
    SectionInstance leaf = {};
    leaf.type = SECTION_TYPE_DIVIDER_LEAF;
    leaf.leafWord = TRUE;
    leaf.sectionRecord = file.Row();
    // A second section for the right side. The tabs below all belong to leaf, which is the left
    // section, so leaf's tab counts as shown on the left and as unshown on the right.
    SectionInstance other = {};
    TesRenderWindow book;
    HWND window = book.Hwnd();
    EdgePattern edge;
    book.Data()->EdgeBitmap = edge.bitmap;
    book.Data()->EdgeBitmapMask = edge.mask;
    book.Data()->EdgePatternHeight = 8;
    book.Data()->LeftSection = &leaf;
    book.Data()->RightSection = &other;
    // The shades follow the rule of 96 for RGB(200, 100, 50). The background colour is in none of
    // the bands or shades, so a pixel that was left out can be told from a painted one.
    const COLORREF base = RGB(200, 100, 50), light = RGB(255, 196, 146), dark = RGB(104, 4, 0), back = RGB(1, 2, 3);
    // In the tab 30 high, y 28 must be dark although row 28 of the pattern is light grey: the
    // pattern's grey foot, rows 30 to 39, moves up to the tab's lower end. At y 22 the light grey
    // band still shows. The right tab starts at x 20, so its lost column is 20 and 21 is the first
    // one painted.
    const struct {
        const char* what;
        BOOL left;
        RECT tab;
        POINT at;
        COLORREF expected;
    } cases[] = {
        {"white becomes the section colour", TRUE, {0, 0, 10, 40}, {5, 5}, base},
        {"light grey becomes the light shade", TRUE, {0, 0, 10, 40}, {5, 25}, light},
        {"grey becomes the dark shade", TRUE, {0, 0, 10, 40}, {5, 35}, dark},
        {"a shown left tab keeps its right column", TRUE, {0, 0, 10, 40}, {9, 5}, base},
        {"a shorter tab ends with the pattern's last rows", TRUE, {0, 0, 10, 30}, {5, 28}, dark},
        {"a shorter tab shows its top rows above", TRUE, {0, 0, 10, 30}, {5, 22}, light},
        {"an unshown right tab loses its left column", FALSE, {20, 0, 30, 40}, {20, 5}, back},
        {"an unshown right tab still shows the rest", FALSE, {20, 0, 30, 40}, {21, 5}, base},
    };
    for (const auto& c : cases) {
        struct PumpObjectAttributes attr = {};
        attr.type = 11;
        attr.rect = c.tab;
        // The tab finds its section through this pointer, and through the section's record the
        // colour in field 4.
        attr.kindWord = (uintptr_t)&leaf;
        TesCanvas canvas(40, 50, back);
        BOOL painted = c.left ? RenderPaintSectionTabLeft(window, canvas.Dc(), nullptr, &attr)
                              : RenderPaintSectionTabRight(window, canvas.Dc(), nullptr, &attr);
        ASSERT_TRUE(painted) << c.what;
        EXPECT_EQ(canvas.Pixel(c.at.x, c.at.y), c.expected) << c.what;
    }
    // Painted again in another colour and back: each paint wears the section's colour of the moment.
    for (COLORREF now : {RGB(20, 120, 220), RGB(200, 100, 50), RGB(20, 120, 220)}) {
        // The new colour goes only into the book's row. Neither the section nor the window is
        // told, so a colour kept from an earlier paint would show up as a wrong pixel.
        COLORREF stored = PALETTERGB(GetRValue(now), GetGValue(now), GetBValue(now));
        ASSERT_TRUE(BackFieldSet(file.Row(), 4, &stored, 1));
        struct PumpObjectAttributes attr = {};
        attr.type = 11;
        attr.rect = {0, 0, 10, 40};
        attr.kindWord = (uintptr_t)&leaf;
        TesCanvas canvas(40, 50, back);
        ASSERT_TRUE(RenderPaintSectionTabLeft(window, canvas.Dc(), nullptr, &attr));
        EXPECT_EQ(canvas.Pixel(5, 5), now) << std::hex << now;
    }
    // Destroying a tab lets the edge pattern go, to be made again for the next tabs.
    PumpMsg msg = {};
    msg.window = window;
    RenderFreePageBitmaps(&msg, nullptr, nullptr);
    EXPECT_EQ(book.Data()->EdgeBitmap, nullptr);
    EXPECT_EQ(book.Data()->EdgeBitmapMask, nullptr);
    book.Data()->LeftSection = book.Data()->RightSection = nullptr;
}

TEST(PageNumberButton, ShowsThePageOfItsSideAndTheCountWhenKnown) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    // Each button hangs under the footer of its own side, and the text must come from that side's
    // page and section.
    PumpObject* leftFooter = AddObject(window, nullptr, 0x80000229u, {0, 0, 10, 10});
    PumpObject* rightFooter = AddObject(window, nullptr, 0x8000022au, {0, 0, 10, 10});
    PumpObject* leftButton = AddObject(window, leftFooter, 1, {0, 0, 5, 5});
    PumpObject* rightButton = AddObject(window, rightFooter, 2, {0, 0, 5, 5});
    // A count of -1 means that the number of pages is not known, and the " of n" part is then left
    // out.
    SectionInstance known = {}, unknown = {};
    known.pageCount = 5;
    unknown.pageCount = -1;
    const struct {
        PumpObject* button;
        SectionInstance* left;
        SectionInstance* right;
        const char* text;
    } cases[] = {
        {leftButton, &known, &unknown, "Page 2 of 5"},
        {rightButton, &known, &unknown, "Page 7"},
        {rightButton, &known, nullptr, ""},
    };
    // Pages are stored counting from 0 and shown counting from 1: 1 on the left reads "Page 2" and
    // 6 on the right reads "Page 7".
    book.Data()->LeftPage = 1;
    book.Data()->RightPage = 6;
    for (const auto& c : cases) {
        book.Data()->LeftSection = c.left;
        book.Data()->RightSection = c.right;
        // Filled beforehand so that the case without a section proves something: the call must
        // empty the buffer and still return 1, not leave the old text standing.
        char buffer[255] = "stale";
        EXPECT_EQ(RenderPageNumberText(window, c.button, buffer, sizeof buffer), 1) << c.text;
        EXPECT_STREQ(buffer, c.text);
    }
    // With a section of known count the full text is longer than this buffer. Five bytes leave
    // room for four characters and the terminating zero.
    char tiny[5] = "";
    book.Data()->RightSection = &known;
    EXPECT_EQ(RenderPageNumberText(window, rightButton, tiny, sizeof tiny), 1);
    EXPECT_EQ(strlen(tiny), 4u) << "the text is cut to the buffer";
    // Both sections are locals declared after the window and so destroyed before it. The window's
    // pointers are cleared first.
    book.Data()->LeftSection = book.Data()->RightSection = nullptr;
}

// Puts data of a registered format on the clipboard, owned by the window.
bool PutOnClipboard(HWND window, UINT format, const void* data, SIZE_T size) {
    // Fails while another program holds the clipboard open, and the tests then stop at their
    // assertion.
    if (!OpenClipboard(window)) return false;
    // Emptying the clipboard makes the window its owner, so it has to come before the data is set.
    EmptyClipboard();
    // SetClipboardData wants a movable block. Once it succeeds the system owns that block, so it
    // is neither freed nor touched here afterwards.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    CopyMemory(GlobalLock(block), data, size);
    GlobalUnlock(block);
    bool put = SetClipboardData(format, block) != nullptr;
    CloseClipboard();
    return put;
}

TEST(ClipboardTool, WhatTheClipboardHoldsChoosesTheDragCursorWhenItChanges) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    PumpObject* tool = AddObject(window, nullptr, 0x80000121u, {0, 0, 60, 40});
    ASSERT_NE(tool, nullptr);
    UINT own = RegisterClipboardFormatA("Kelva Tessarine 6.0");
    // The last two words are the type 256 and the kind 3, which together choose cursor 180.
    const DWORD entryOfKind3[] = {1, 256, 3};
    const DWORD shortBlock[] = {1};
    const char text[] = "some text";
    const struct {
        const char* what;
        UINT format;
        const void* data;
        SIZE_T size;
        uintptr_t cursor;
    } cases[] = {
        {"plain text", CF_TEXT, text, sizeof text, 192},
        {"own entries of kind 3", own, entryOfKind3, sizeof entryOfKind3, 180},
        // A block too short for its header is not read: the last choice stays.
        {"own format, too short", own, shortBlock, sizeof shortBlock, 180},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(PutOnClipboard(window, c.format, c.data, c.size)) << c.what;
        EXPECT_EQ(RenderUpdateClipboardTool(window), 1) << c.what;
        // The chosen cursor's number is kept in the tool's keyData.
        EXPECT_EQ(PumpObjectAttributes(tool)->keyData, c.cursor) << c.what;
    }
    if (OpenClipboard(window)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

TEST(ClipboardTool, TheToolShowsTheOverlayOverItsPieceOfDeskAndDropsItWhenTheDeskChanges) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    // The book area is added as an object because the tool takes the desk beneath it from there.
    // The tool's rectangle lies wholly inside it.
    ASSERT_NE(AddObject(window, nullptr, 0x80000200u, {0, 0, 200, 150}), nullptr);
    PumpObject* tool = AddObject(window, nullptr, 0x80000121u, {20, 20, 80, 60});
    ASSERT_NE(tool, nullptr);
    const char text[] = "text";
    ASSERT_TRUE(PutOnClipboard(window, CF_TEXT, text, sizeof text));
    ASSERT_EQ(RenderUpdateClipboardTool(window), 1);
    struct PumpObjectAttributes* attr = PumpObjectAttributes(tool);
    TesCanvas canvas(100, 80, RGB(1, 2, 3));
    ASSERT_TRUE(RenderPaintClipboardTool(window, canvas.Dc(), tool, attr));
    ASSERT_NE(attr->cursor, 0u) << "the piece of desk under the tool is kept";
    // The text overlay sits 6, 4 from the frame's left edge; its own mark is inside its frame.
    int w = 0, h = 0;
    std::vector<COLORREF> strip = BitmapPixels((HBITMAP)BookGetStockObject(window, 89, 0), &w, &h);
    HBITMAP overlay = UtilLoadBitmap(UtilGetResourceModule(), 517, 0);
    ASSERT_NE(overlay, nullptr);
    int ow = 0, oh = 0;
    std::vector<COLORREF> icon = BitmapPixels(overlay, &ow, &oh);
    DeleteObject(overlay);
    // The strip holds three frames side by side, so one frame is w / 3 wide and is centred in the
    // 60 pixel tool. A strip 96 wide, for example, gives a frame of 32 starting at 20 + 14 = 34.
    int frameLeft = 20 + (60 - w / 3) / 2;
    // Compares the overlay pixel one in from its lower right corner, at 6, 4 from the frame's
    // origin and 20 down for the tool's top.
    EXPECT_EQ(canvas.Pixel(frameLeft + 6 + ow - 2, 20 + 4 + oh - 2), icon[(size_t)((oh - 2) * ow + ow - 2)]);
    EXPECT_EQ(canvas.CountColour(RGB(1, 2, 3), {20, 20, 80, 60}), 0) << "the whole tool is painted";

    // The note and the next paint of the book area work together: after both, the tool's kept
    // piece of desk must be gone. The tool itself is not painted again in between, so the 0 comes
    // from these two calls.
    RenderNoteDeskChanged();
    struct PumpObjectAttributes area = {};
    area.rect = {0, 0, 200, 150};
    TesCanvas desk(200, 150);
    ASSERT_TRUE(RenderPaintBookArea(window, desk.Dc(), nullptr, &area));
    EXPECT_EQ(attr->cursor, 0u) << "the tool builds its face again over the new desk";
    if (OpenClipboard(window)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

TEST(ClipboardTool, OwnEntriesOfKindZeroRaise86AndKindMinusOneDrawNothing) {
    TesRenderWindow book;
    RenderClipboardHolds holds = {};
    holds.own = TRUE;
    holds.type = 256;
    // Left unset on purpose of the calls that follow: it is read only after a call that has
    // returned 1.
    RenderClipboardChoice choice;
    holds.kind = 0;
    // The error may surface as a return of 0 or as a thrown exception, and both are accepted. What
    // counts is the code 86, read after either way out.
    try {
        EXPECT_EQ(RenderChooseClipboardOverlay(book.Hwnd(), &holds, &choice), 0);
    } catch (CTesException*) {
    }
    EXPECT_EQ(UtilGetErrorCode(), 86);
    // Cleared so that the error just raised does not carry over into the calls below, which must
    // succeed.
    UtilClearError();
    holds.kind = -1;
    ASSERT_EQ(RenderChooseClipboardOverlay(book.Hwnd(), &holds, &choice), 1);
    EXPECT_FALSE(choice.draw);
    // Resets own, type and kind together. Left over from above, they would still describe the
    // tool's own entries and hide the choice among the ordinary formats.
    holds = {};
    holds.bitmap = holds.text = TRUE;
    ASSERT_EQ(RenderChooseClipboardOverlay(book.Hwnd(), &holds, &choice), 1);
    EXPECT_EQ(choice.icon, 515u) << "formats are tried in order: a bitmap before text";
    EXPECT_EQ(choice.cursor, 190u);
}

} // namespace

namespace {

// A bitmap of one colour, as the piece of desk a tool keeps under itself.
HBITMAP PlainDesk(HWND window, int width, int height, COLORREF colour) {
    HDC screen = GetDC(window);
    // Made compatible with the screen and not with the memory context, which starts out with a
    // one-pixel monochrome bitmap and would yield a monochrome result.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all = {0, 0, width, height};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return bitmap;
}

// The weights add up to 100, so the result stays within 0 to 255. The tan RGB(205, 167, 115) gives
// 17268 / 100 = 172 and the pocket text RGB(127, 194, 188) gives 173, which is why that text
// cannot be read on that brick.
int Luminance(COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; }

}  // namespace

// The tool's name stands out from the desk under it: black over a light desk, white over a
// dark one such as a dark brick; and the resting label's own colour (the book's pocket text)
// gives way to black or white where the desk is as light as it, as the tan brick is.
TEST(ToolFaces, TheToolsLabelStandsOutFromTheDeskUnderIt) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    AppData* app = AppGetData(window);
    ASSERT_TRUE(app);
    const COLORREF pocketText = RGB(127, 194, 188);
    app->BookColours[22] = PALETTERGB(127, 194, 188);
    // The desks have luminances of about 224, 59, 228 and 172. The letters must therefore be below
    // 144 on the light desk, above 139 on the dark brick and below 92 on the tan one, while over
    // the pale blue they must match the pocket text exactly.
    const struct {
        const char* what;
        COLORREF desk;
        bool resting;  // drawn in the pocket text colour
        int lighterBy; // how the letters stand from the desk: +80 lighter, -80 darker, 0 as chosen
    } cases[] = {
        {"light desk", RGB(230, 225, 210), false, -80},
        {"dark brick", RGB(110, 40, 30), false, 80},
        {"resting over the pale blue desk", RGB(221, 230, 240), true, 0},
        {"resting over the tan brick", RGB(205, 167, 115), true, -80},
    };
    int w = 0, h = 0;
    BitmapPixels((HBITMAP)BookGetStockObject(window, 89, 0), &w, &h);
    const int frame = w / 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PumpObject* tool = AddObject(window, nullptr, 0x80000121u, {0, 0, 140, 40});
        ASSERT_NE(tool, nullptr);
        struct PumpObjectAttributes* attr = PumpObjectAttributes(tool);
        // This flag puts the tool in its resting state, in which the label would take the colour
        // from BookColours[22].
        if (c.resting) attr->flags |= 0x400;
        // The piece of desk is supplied ready-made, so the label is judged against a single known
        // colour without a book area being there.
        attr->cursor = (uintptr_t)PlainDesk(window, 140, 40, c.desk);
        TesCanvas canvas(140, 40, RGB(1, 2, 3));
        ASSERT_TRUE(RenderPaintClipboardTool(window, canvas.Dc(), tool, attr));
        // The label's letters: pixels right of the picture that differ from the desk.
        int letters = 0, standing = 0;
        // The rows and columns cover the space right of the centred frame. With a frame of 32 that
        // starts at (140 - 32) / 2 + 32 = 86.
        for (int y = 7; y < 22; ++y)
            for (int x = (140 - frame) / 2 + frame; x < 140; ++x) {
                const COLORREF p = canvas.Pixel(x, y);
                if (p == c.desk) continue;
                ++letters;
                if (c.lighterBy > 0 ? Luminance(p) > Luminance(c.desk) + c.lighterBy
                    : c.lighterBy < 0 ? Luminance(p) < Luminance(c.desk) + c.lighterBy
                                      : p == pocketText)
                    ++standing;
            }
        EXPECT_GT(letters, 20) << "the label is drawn";
        // Smoothed letters have edge pixels blended with the desk, and those miss the limit. A
        // third of the letter pixels is enough to show the ink's real colour.
        EXPECT_GT(standing, letters / 3) << standing << " of " << letters;
        PumpRemoveObject(window, tool);
    }
}


namespace {

// A desk picture of two bands: the tan of the brick over a dark brown.
HBITMAP TwoBandPicture(HWND window, COLORREF top, COLORREF bottom) {
    HBITMAP picture = PlainDesk(window, 64, 64, top);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, picture);
    HBRUSH brush = CreateSolidBrush(bottom);
    RECT lower = {0, 32, 64, 64};
    FillRect(memory, &lower, brush);
    DeleteObject(brush);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return picture;
}

// The colour most of a label's letters wear: the commonest pixel right of the picture that
// is not the desk's.
COLORREF LabelInk(const TesCanvas& canvas, int from, COLORREF desk) {
    std::map<COLORREF, int> seen;
    for (int y = 7; y < 22; ++y)
        for (int x = from; x < 140; ++x)
            if (canvas.Pixel(x, y) != desk) ++seen[canvas.Pixel(x, y)];
    COLORREF best = CLR_INVALID;
    int most = 0;
    for (const auto& [colour, n] : seen)
        if (n > most) best = colour, most = n;
    return best;
}

}  // namespace

// On a desk picture whose light and dark parts fall under different tools, the tools' names
// still wear one colour: the desk is judged as a whole, not by the spot under each name.
TEST(ToolFaces, EveryToolsNameOnOneDeskPictureWearsOneColour) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    AppData* app = AppGetData(window);
    ASSERT_TRUE(app);
    app->BookColours[22] = PALETTERGB(127, 194, 188);
    const COLORREF tan = RGB(205, 167, 115), brown = RGB(60, 40, 30);
    PumpObject* area = AddObject(window, nullptr, 0x80000200u, {0, 0, 400, 300});
    ASSERT_NE(area, nullptr);
    // The book area carries the whole picture, while each tool below gets one flat colour as its
    // own piece. The two sources disagree, so the test shows which of them decides the label's
    // colour.
    PumpObjectAttributes(area)->cursor = (uintptr_t)TwoBandPicture(window, tan, brown);
    int w = 0, h = 0;
    BitmapPixels((HBITMAP)BookGetStockObject(window, 89, 0), &w, &h);
    const int from = (140 - w / 3) / 2 + w / 3;
    std::vector<COLORREF> inks;
    // The tan is about as light as the pocket text (172 against 173) and the brown is far darker
    // (44). Judged by the spot under each tool, the two names could come out in different colours.
    for (COLORREF under : {tan, brown}) {
        PumpObject* tool = AddObject(window, nullptr, 0x80000121u, {0, 0, 140, 40});
        ASSERT_NE(tool, nullptr);
        struct PumpObjectAttributes* attr = PumpObjectAttributes(tool);
        attr->flags |= 0x400;
        attr->cursor = (uintptr_t)PlainDesk(window, 140, 40, under);
        TesCanvas canvas(140, 40, RGB(1, 2, 3));
        ASSERT_TRUE(RenderPaintClipboardTool(window, canvas.Dc(), tool, attr));
        inks.push_back(LabelInk(canvas, from, under));
        // Without this, two labels that were both missing would give CLR_INVALID twice and pass as
        // equal.
        EXPECT_NE(inks.back(), CLR_INVALID) << "the name is drawn";
        PumpRemoveObject(window, tool);
    }
    EXPECT_EQ(inks[0], inks[1]) << std::hex << inks[0] << " over the tan, " << inks[1] << " over the brown";
    // The test made the picture, so it deletes it, and sets the field to 0 before the area is
    // removed so that no stale handle is left in the object.
    DeleteObject((HGDIOBJ)PumpObjectAttributes(area)->cursor);
    PumpObjectAttributes(area)->cursor = 0;
    PumpRemoveObject(window, area);
}
