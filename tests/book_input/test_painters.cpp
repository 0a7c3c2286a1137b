// Painters of the generic objects on memory canvases: the image strip cell each
// state shows, the tinted box's shades and edges, and the self-inverse focus frame.
#include "input_test.h"

#include "pixels.h"

namespace {

using Attr = struct PumpObjectAttributes;

// Each channel is moved and clamped by itself. For 200, 100, 50 the light shade would be 296, 196,
// 146 and becomes 255, 196, 146; the dark one would be 104, 4, -46 and becomes 104, 4, 0.
TEST(ButtonShades, LightAndDarkMove96PerChannelWithinRange) {
    const struct {
        COLORREF colour, light, dark;
    } rows[] = {
        { RGB(200, 100, 50), RGB(255, 196, 146), RGB(104, 4, 0) },
        { RGB(0, 0, 0), RGB(96, 96, 96), RGB(0, 0, 0) },
        { RGB(255, 255, 255), RGB(255, 255, 255), RGB(159, 159, 159) },
        { RGB(160, 159, 96), RGB(255, 255, 192), RGB(64, 63, 0) },
        { PALETTERGB(10, 20, 30), RGB(106, 116, 126), RGB(0, 0, 0) },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.colour);
        // The high byte 0x02 is the mark of a PALETTERGB colour. Both shades carry it whether or
        // not the given colour did, as the last row shows.
        EXPECT_EQ(BookTintLight(r.colour), r.light | 0x02000000);
        EXPECT_EQ(BookTintDark(r.colour), r.dark | 0x02000000);
    }
}

// The column is 0 at rest, 1 when pressed and 2 when disabled, and disabled wins over pressed.
// Only the two-state and radio types have a second row for checked: a pressed and checked radio
// button takes column 1, row 1 of 2, while a checked plain button stays in row 0. Type 24 ignores
// its flags.
TEST(ButtonCells, EachStateShowsItsCellOfTheStrip) {
    const struct {
        UINT type;
        DWORD flags;
        int column, row, rows;
    } rows[] = {
        { BOOK_CLASS_BUTTON, 0, 0, 0, 1 },
        { BOOK_CLASS_BUTTON, BOOK_OBJ_PRESSED, 1, 0, 1 },
        { BOOK_CLASS_BUTTON, BOOK_OBJ_PRESSED | BOOK_OBJ_DISABLED, 2, 0, 1 },
        { BOOK_CLASS_BUTTON, BOOK_OBJ_CHECKED, 0, 0, 1 },
        { BOOK_CLASS_TWO_STATE, BOOK_OBJ_CHECKED, 0, 1, 2 },
        { BOOK_CLASS_RADIO, BOOK_OBJ_CHECKED | BOOK_OBJ_PRESSED, 1, 1, 2 },
        { BOOK_CLASS_RADIO, 0, 0, 0, 2 },
        { 24, BOOK_OBJ_PRESSED | BOOK_OBJ_CHECKED, 0, 0, 1 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " flags " << r.flags);
        BookBitmapCell cell = BookBitmapCellOf(r.type, r.flags);
        EXPECT_EQ(cell.column, r.column);
        EXPECT_EQ(cell.row, r.row);
        EXPECT_EQ(cell.rows, r.rows);
    }
}

// A strip of 3 x 2 cells of 10 x 10 pixels, each a colour of its own; the
// top-left 3 x 3 pixels of every cell hold the key colour.
const COLORREF kKey = RGB(255, 0, 255);
// Gives six different colours, from 40, 30, 90 to 160, 130, 90, none of them equal to the key, so
// a centre pixel names its cell beyond doubt.
COLORREF CellColour(int column, int row) { return RGB(40 + 60 * column, 30 + 100 * row, 90); }

// The caller owns the returned bitmap and has to delete it.
HBITMAP MakeStrip() {
    HDC screen = GetDC(nullptr);
    // Made from the screen's device context, because a new memory one holds a monochrome bitmap
    // and would give a strip without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 30, 20);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            RECT cell = { column * 10, row * 10, column * 10 + 10, row * 10 + 10 };
            HBRUSH b = CreateSolidBrush(CellColour(column, row));
            FillRect(dc, &cell, b);
            DeleteObject(b);
            RECT corner = { cell.left, cell.top, cell.left + 3, cell.top + 3 };
            HBRUSH k = CreateSolidBrush(kKey);
            FillRect(dc, &corner, k);
            DeleteObject(k);
        }
    // The strip has to leave this device context before it can be selected into another one.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// A key of 0 turns keying off, so the corner pixel is copied in the key colour itself. With a key
// given, the corner keeps the white of the canvas. The pressed button reads the cell that starts
// at x 10 although its sourceX is 0, since for button types the state picks the cell.
TEST(BitmapButtons, TheStateCellIsCopiedAndTheKeyColourLeftOut) {
    HBITMAP strip = MakeStrip();
    const struct {
        UINT type;
        DWORD flags;
        uintptr_t sourceX, key;
        COLORREF centre;
        bool keyShows; // the key corner shows the canvas behind
    } rows[] = {
        { BOOK_CLASS_BUTTON, 0, 0, 0, CellColour(0, 0), false },
        { BOOK_CLASS_BUTTON, BOOK_OBJ_PRESSED, 0, kKey, CellColour(1, 0), true },
        { BOOK_CLASS_RADIO, BOOK_OBJ_CHECKED, 0, 0, CellColour(0, 1), false },
        { BOOK_CLASS_TWO_STATE, BOOK_OBJ_CHECKED | BOOK_OBJ_DISABLED | BOOK_OBJ_PRESSED, 0, kKey, CellColour(2, 1), true },
        // Objects of other types copy from their own source point, whatever their flags.
        { 24, BOOK_OBJ_PRESSED, 20, 0, CellColour(2, 0), false },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " flags " << r.flags);
        TesCanvas canvas(40, 40, RGB(255, 255, 255));
        Attr a = {};
        a.type = r.type;
        a.flags = r.flags;
        a.rect = { 15, 15, 25, 25 };
        // For this painter the cursor field carries the bitmap handle, kindData[0] the source x
        // and kindWords[0] the key colour.
        a.cursor = (uintptr_t)strip;
        a.kindData[0] = r.sourceX;
        a.kindWords[0] = r.key;
        ASSERT_TRUE(BookPaintBitmapElement(nullptr, canvas.Dc(), nullptr, &a));
        // The rectangle starts at 15, 15, so 20, 20 is the pixel 5, 5 of the cell, outside its key
        // corner, and 15, 15 is the first pixel of that corner.
        EXPECT_EQ(canvas.Pixel(20, 20), r.centre);
        EXPECT_EQ(canvas.Pixel(15, 15), r.keyShows ? RGB(255, 255, 255) : kKey);
        EXPECT_EQ(canvas.Pixel(14, 20), RGB(255, 255, 255)) << "nothing outside the rectangle";
    }
    DeleteObject(strip);
}

// Keyed buttons of growing and shrinking sizes, one after another, show just what the
// shared keyed blit shows: what one blit leaves on the kept surfaces never shows in the next.
TEST(BitmapButtons, KeyedBlitsOfChangingSizesShowWhatTheSharedKeyedBlitShows) {
    HBITMAP strip = MakeStrip();
    HDC source = CreateCompatibleDC(nullptr);
    // The sizes go 10 by 10, 30 by 20, 8 by 8 and 25 by 17, so a small blit follows a large one
    // and a larger one follows that. Each source area stays within the 30 by 20 strip.
    const struct {
        RECT rect;
        uintptr_t sourceX, sourceY;
    } rows[] = {
        { { 5, 5, 15, 15 }, 10, 0 },
        { { 2, 3, 32, 23 }, 0, 0 },
        { { 7, 4, 15, 12 }, 20, 10 },
        { { 1, 1, 26, 18 }, 3, 1 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.rect.left << "," << r.rect.top << " from " << r.sourceX);
        // Both canvases start in the same green, which occurs nowhere in the strip, so they can
        // differ only by what the two blits did.
        TesCanvas painted(40, 30, RGB(20, 200, 60)), expected(40, 30, RGB(20, 200, 60));
        Attr a = {};
        a.type = 24;
        a.rect = r.rect;
        a.cursor = (uintptr_t)strip;
        a.kindData[0] = r.sourceX;
        a.kindData[1] = r.sourceY;
        a.kindWords[0] = kKey;
        ASSERT_TRUE(BookPaintBitmapElement(nullptr, painted.Dc(), nullptr, &a));
        // A bitmap is in one DC at a time: the painter's is let go before the reference's.
        int w = r.rect.right - r.rect.left, h = r.rect.bottom - r.rect.top;
        HGDIOBJ old = SelectObject(source, strip);
        // SelectObject returns null for a bitmap that is still selected elsewhere, so this also
        // checks that the painter has let go of the strip.
        ASSERT_TRUE(old);
        EXPECT_TRUE(UtilTransparentBlt(expected.Dc(), r.rect.left, r.rect.top, w, h, source, (int)r.sourceX,
                                       (int)r.sourceY, kKey));
        SelectObject(source, old);
        EXPECT_EQ(painted.CountDifferences(expected), 0);
        EXPECT_EQ(painted.Pixel(r.rect.left + 5, r.rect.top + 5), expected.Pixel(r.rect.left + 5, r.rect.top + 5));
    }
    DeleteDC(source);
    DeleteObject(strip);
}

TEST(BitmapButtons, AMissingBitmapFailsWithError6) {
    TesCanvas canvas(10, 10);
    // The zeroed attributes leave the bitmap handle null, which is the missing bitmap of this
    // test.
    Attr a = {};
    a.type = BOOK_CLASS_BUTTON;
    a.rect = { 0, 0, 5, 5 };
    UtilTrap trap(6);
    EXPECT_FALSE(BookPaintBitmapElement(nullptr, canvas.Dc(), nullptr, &a));
    EXPECT_EQ(UtilGetErrorCode(), 6);
    UtilClearError();
}

int CountInside(const TesCanvas& c, COLORREF colour) {
    // Stays 3 pixels away from every side of the 60 by 24 box, so the edge lines, which use the
    // same black and dark colours as the text, are not counted.
    RECT inner = { 3, 3, 57, 21 };
    return c.CountColour(colour, inner);
}

// Pressing swaps the outer edges, light for black, and darkens the inner top left one, while the
// face keeps its colour. Disabling changes only the text, from black to the dark shade.
TEST(TextButtons, TheTintedBoxShowsItsEdgesFaceAndTextByState) {
    const COLORREF c = RGB(200, 100, 50);
    const COLORREF light = RGB(255, 196, 146), dark = RGB(104, 4, 0), black = RGB(0, 0, 0);
    static char text[] = "Wm";
    const struct {
        DWORD flags;
        COLORREF outerTopLeft, outerBottomRight, innerTopLeft;
        bool darkText;
    } rows[] = {
        { 0, light, black, c, false },
        { BOOK_OBJ_PRESSED, black, light, dark, false },
        { BOOK_OBJ_DISABLED, light, black, c, true },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.flags);
        TesCanvas canvas(60, 24, RGB(255, 255, 255));
        Attr a = {};
        a.type = BOOK_CLASS_TEXT_BUTTON;
        a.flags = r.flags | BOOK_OBJ_SHARED;
        a.rect = { 0, 0, 60, 24 };
        a.kindWords[0] = PALETTERGB(200, 100, 50);
        a.kindData[0] = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        // The text travels as a pointer in an integer slot, so the array has to live until the
        // paint is done.
        a.kindData[2] = (uintptr_t)text;
        ASSERT_TRUE(BookPaintTintedBox(nullptr, canvas.Dc(), nullptr, &a));
        EXPECT_EQ(canvas.Pixel(0, 0), r.outerTopLeft);
        EXPECT_EQ(canvas.Pixel(59, 23), r.outerBottomRight);
        EXPECT_EQ(canvas.Pixel(1, 1), r.innerTopLeft);
        EXPECT_EQ(canvas.Pixel(4, 4), c) << "the face";
        // In each row just one of the two colours may appear inside, so text drawn in both would
        // fail as well.
        EXPECT_EQ(CountInside(canvas, dark) > 0, r.darkText);
        EXPECT_EQ(CountInside(canvas, black) > 0, !r.darkText);
    }
}

// With changed at 0 the whole state is drawn; otherwise only the difference that the named
// attribute makes. A selected object is inverted without the focus and only framed with it, so
// moving the focus onto it has to flip both the inside and the frame. Changing the selection under
// the focus alters nothing visible and draws nothing.
TEST(FocusFrames, EachDrawingUndoesItselfAndSelectionInvertsOnlyWithoutFocus) {
    const RECT r = { 5, 5, 35, 25 };
    TesCanvas blank(40, 30, RGB(255, 255, 255));
    const struct {
        const char* name;
        DWORD flags;
        DWORD changed;
        bool inverted; // the inside turns black
        bool drawsSomething;
    } rows[] = {
        { "selected", PUMP_ATTR_SELECTED, 0, true, true },
        { "focused", PUMP_ATTR_FOCUSED, 0, false, true },
        { "focused and selected", PUMP_ATTR_FOCUSED | PUMP_ATTR_SELECTED, 0, false, true },
        { "focus moves onto a selected object", PUMP_ATTR_FOCUSED | PUMP_ATTR_SELECTED, PUMP_ATTR_FOCUSED, true, true },
        { "selection change under the focus", PUMP_ATTR_FOCUSED | PUMP_ATTR_SELECTED, PUMP_ATTR_SELECTED, false, false },
        { "plain", 0, 0, false, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TesCanvas canvas(40, 30, RGB(255, 255, 255));
        Attr a = {};
        a.flags = row.flags;
        a.rect = r;
        BookPaintFocusFrame(nullptr, canvas.Dc(), nullptr, &a, row.changed);
        EXPECT_EQ(canvas.Pixel(20, 15) == RGB(0, 0, 0), row.inverted);
        EXPECT_EQ(canvas.CountDifferences(blank) > 0, row.drawsSomething);
        // The second call gets the same arguments, since the painter itself is used to wipe out
        // what it drew. A single pixel left over would stay on screen as a trace of the old focus.
        BookPaintFocusFrame(nullptr, canvas.Dc(), nullptr, &a, row.changed);
        EXPECT_EQ(canvas.CountDifferences(blank), 0) << "drawn twice, nothing is left";
    }
}

// The border takes 1 pixel from the left, right and bottom and 4 from the top, so 10, 20, 110, 70
// becomes 11, 24, 109, 69.
TEST(InnerRects, TheInnerRectangleLeavesTheTopBorderThicker) {
    PumpObject o = {};
    o.block.rect = { 10, 20, 110, 70 };
    RECT inner;
    EXPECT_EQ(BookInnerRect(&o, &inner), 1);
    RECT expected = { 11, 24, 109, 69 };
    EXPECT_TRUE(EqualRect(&inner, &expected));
}

}  // namespace
