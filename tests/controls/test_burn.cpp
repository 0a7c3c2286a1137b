// The burn effect on a memory DC: the last cell played stays drawn where the strip is not
// the key colour and the background shows through where it is; with restore the whole
// background comes back; arguments outside the strip draw nothing.
#include <gtest/gtest.h>

#include "pixels.h"
#include "tsutil.h"

namespace {

const COLORREF kKey = 0x02808000;  // (0, 128, 128), palette-relative

TEST(BurnEffect, LastCellStaysWithTheKeyColourTransparent) {
    HMODULE module = UtilGetResourceModule();
    HBITMAP strip = UtilLoadBitmap(module, 53, 0);
    ASSERT_NE(strip, nullptr);
    BITMAP info = {};
    ASSERT_TRUE(GetObjectA(strip, sizeof info, &info));
    // The strip holds 12 cells side by side, so one cell is a twelfth of the bitmap's width and
    // has its full height.
    int w = info.bmWidth / 12, h = info.bmHeight;
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, strip);

    TesCanvas canvas(200, 120, RGB(255, 255, 255));
    HBRUSH back = CreateSolidBrush(RGB(250, 10, 10));
    RECT all = {0, 0, 200, 120};
    FillRect(canvas.Dc(), &all, back);
    DeleteObject(back);
    POINT at = {100, 60};
    // Cells 2 up to but not including 12 are played, so the one left standing is cell 11, which
    // the loop below reads at 11 * w.
    ASSERT_TRUE(UtilDrawResourceText(canvas.Dc(), at, module, 53, 12, 1, 2, 12, 1, kKey, 0, 0, 0));
    // The point given is the centre of the drawn cell, so its left edge is 100 - w / 2.
    int x0 = at.x - w / 2, y0 = at.y - h / 2;
    int drawn = 0, kept = 0, wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mask leaves plain RGB, without the palette-relative byte that kKey carries.
            COLORREF cell = GetPixel(src, 11 * w + x, y) & 0xFFFFFF;
            COLORREF got = canvas.Pixel(x0 + x, y0 + y);
            if (cell == RGB(0, 128, 128)) {
                kept += got == RGB(250, 10, 10);
                wrong += got != RGB(250, 10, 10);
            } else {
                drawn += got == cell;
                wrong += got != cell;
            }
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(drawn, 0) << "the cell shows";
    EXPECT_GT(canvas.CountColour(RGB(250, 10, 10), RECT{0, 0, x0, 120}), 0) << "outside untouched";
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(strip);
}

TEST(BurnEffect, RestoreGivesTheBackgroundBackAndBadArgumentsDrawNothing) {
    HMODULE module = UtilGetResourceModule();
    // Both canvases get the same scattered dots, so a restore that just filled in the flat colour
    // would show up as a difference wherever it covered a dot.
    TesCanvas before(160, 100, RGB(20, 200, 20)), canvas(160, 100, RGB(20, 200, 20));
    for (int i = 0; i < 160; i += 7) {
        SetPixel(before.Dc(), i, i % 100, RGB(1, 2, 3));
        SetPixel(canvas.Dc(), i, i % 100, RGB(1, 2, 3));
    }
    DWORD started = GetTickCount();
    ASSERT_TRUE(UtilDrawResourceText(canvas.Dc(), POINT{80, 50}, module, 53, 12, 1, 2, 12, 55, kKey, 0, 0, 1));
    // Cells 2 to 11 at 55 ms make 550 ms; the bound of 500 leaves room for the coarse steps of
    // GetTickCount.
    EXPECT_GE(GetTickCount() - started, 10u * 50) << "ten cells of 55 ms";
    EXPECT_EQ(canvas.CountDifferences(before), 0);

    struct Row {
        UINT id;
        int columns, first, end;
    };
    // In order: an end past the last column, an empty range, no columns, a negative first cell,
    // and an id expected to have no bitmap.
    const Row bad[] = {{53, 12, 2, 13}, {53, 12, 5, 5}, {53, 0, 0, 1}, {53, 12, -1, 3}, {9999, 12, 2, 12}};
    for (const Row& r : bad) {
        EXPECT_FALSE(UtilDrawResourceText(canvas.Dc(), POINT{80, 50}, module, r.id, r.columns, 1, r.first, r.end, 0,
                                          kKey, 0, 0, 0))
            << r.id << " " << r.first << ".." << r.end;
    }
    // This comparison still holds against the untouched copy because the run with restore above
    // left no trace.
    EXPECT_EQ(canvas.CountDifferences(before), 0);
}

}  // namespace
