// The binder-edge picture: its length from the longest shown section name, its bands and
// its mask, on real GDI bitmaps.
#include <gtest/gtest.h>

#include "book_handlers.h"
#include "font_line_height.h"
#include "spread_fixture.h"
#include "stock.h"

namespace {

int TextWidth(HWND window, const char* text) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, 54, 0));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

TEST(BookEdgeBitmap, RunsAsLongAsThePatternAndTheLongestShownName) {
    TesSpreadBook book({{"A", 1}, {"A longer name", 1}, {"A hidden name far longer than the others", 1, 0x4}});
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    ASSERT_TRUE(BookBuildEdgeBitmap(window));
    ASSERT_NE(d->EdgeBitmap, nullptr);
    ASSERT_NE(d->EdgeBitmapMask, nullptr);
    BITMAP pattern = {};
    GetObjectA(BookGetStockObject(window, 95, 0), sizeof pattern, &pattern);
    EXPECT_EQ(d->EdgePatternHeight, pattern.bmHeight);
    EXPECT_EQ(d->EdgeBitmapHeight, pattern.bmHeight + TextWidth(window, "A longer name"));
    BITMAP made = {};
    GetObjectA(d->EdgeBitmap, sizeof made, &made);
    int W = TesLineHeight(window, 58) * 4 / 3 + 1;
    EXPECT_EQ(made.bmWidth, 2 * W);
    EXPECT_EQ(made.bmHeight, d->EdgeBitmapHeight);

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, d->EdgeBitmap);
    int h = made.bmHeight;
    int middle = pattern.bmHeight / 2 + 2; // below the pattern's upper half, above the lower
    struct Row {
        int x, y;
        COLORREF colour;
    } rows[] = {
        {0, middle, RGB(255, 255, 255)},   // the white field
        {W - 1, middle, RGB(128, 128, 128)}, // the grey spine of the edge
        {W - 2, middle, RGB(192, 192, 192)}, // light grey beside it
        {W + 1, middle, RGB(192, 192, 192)},
        {5, h - 1, RGB(0, 0, 0)},          // the black last row
        {5, h - 2, RGB(128, 128, 128)},
        {0, h - 1, RGB(255, 255, 255)},    // rows start at x 1
    };
    for (const Row& row : rows)
        EXPECT_EQ(GetPixel(dc, row.x, row.y), row.colour) << row.x << "," << row.y;
    SelectObject(dc, old);
    DeleteDC(dc);

    HBITMAP kept = d->EdgeBitmap;
    EXPECT_TRUE(BookBuildEdgeBitmap(window));
    EXPECT_EQ(d->EdgeBitmap, kept) << "built once, kept until deleted";
}

TEST(BookEdgeBitmap, ABookWithoutShownSectionsBuildsNothing) {
    TesSpreadBook book({{"Hidden", 1, 0x4}});
    EXPECT_TRUE(BookBuildEdgeBitmap(book.Hwnd()));
    EXPECT_EQ(book.Data()->EdgeBitmap, nullptr);
}

} // namespace
