// The strips and date tabs painted on real pixels: the strip in the colour of the section a
// click would open (hidden sections passed over), its shades, and the tabs in the colour of
// the section beside them, their click margin left unpainted.
#include <gtest/gtest.h>

#include "edge_tab_fixture.h"
#include "pixels.h"
#include "render/settings.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

struct PaintBook {
    TesEdgeTabBook book;
    SectionInstance* a = nullptr;
    SectionInstance* b = nullptr;
    SectionInstance* leafA = nullptr;
    SectionInstance* leafB = nullptr;
    PaintBook(DWORD flagsB) {
        book.Add(SECTION_TYPE_FRONT_COVER, RGB(0, 0, 128));
        leafA = book.AddSection(RGB(200, 100, 50), &a);
        leafB = book.AddSection(RGB(50, 100, 200), &b, flagsB);
        book.Add(SECTION_TYPE_BACK_COVER, RGB(0, 128, 0));
        book.Show(a, 0, a, 1);
        book.answer.kind = EDGE_TABS_OWN;
        book.answer.own = {"a", "b", "c"};
        const TesDateTime date = TesDate(2001);
        for (int side : {0, 1}) EXPECT_TRUE(BookBuildDateTabs(book.Hwnd(), side, &date)) << side;
    }
    void Paint(const TesCanvas& canvas, PumpObject* object, PumpPaintProc paint) {
        EXPECT_TRUE(paint(book.Hwnd(), canvas.Dc(), object, PumpObjectAttributes(object)));
    }
};

TEST(EdgeTabPaint, TheStripShowsTheNextVisibleSectionsColourInItsShades) {
    struct Row {
        DWORD flagsB;
        COLORREF rightFace; // the section a click on the right strip opens
    } rows[] = {{0, RGB(50, 100, 200)}, {SECTION_FLAG_HIDDEN, RGB(0, 128, 0)}};
    for (const Row& row : rows) {
        PaintBook p(row.flagsB);
        TesCanvas canvas(400, 300);
        p.Paint(canvas, p.book.Strip(0), BookPaintTabSet);
        p.Paint(canvas, p.book.Strip(1), BookPaintTabSet);
        const RECT left = p.book.Rect(EDGE_LEFT_TAB_SET_ID), right = p.book.Rect(EDGE_RIGHT_TAB_SET_ID);
        const int y = (left.top + left.bottom) / 2;
        // Outside the binder band: the face, a light top line and a dark bottom line.
        EXPECT_EQ(canvas.Pixel(left.left + 2, y), RGB(200, 100, 50));
        EXPECT_EQ(canvas.Pixel(left.left + 3, left.top), RGB(255, 196, 146));
        EXPECT_EQ(canvas.Pixel(left.left + 3, left.bottom - 1), RGB(104, 4, 0));
        EXPECT_EQ(canvas.Pixel(right.right - 3, y), row.rightFace) << row.flagsB;
        auto* data = (EdgeTabSetData*)PumpObjectAttributes(p.book.Strip(1))->kindWord;
        ASSERT_TRUE(data->valid);
        EXPECT_EQ(data->shownSection, row.flagsB ? p.book.Data()->BackCover : p.leafB);
        // Dropping the brushes forgets the shown section until the next paint.
        ASSERT_TRUE(BookRedrawEdgeTabs(p.book.Hwnd(), 0));
        EXPECT_FALSE(data->valid);
        EXPECT_EQ(data->shownSection, nullptr);
    }
}

TEST(EdgeTabPaint, ADateTabIsFilledInItsPagesColourOutsideItsMargin) {
    PaintBook p(0);
    TesCanvas canvas(400, 300);
    p.Paint(canvas, p.book.Strip(1), BookPaintTabSet);
    std::vector<PumpObject*> tabs = p.book.Tabs(1);
    ASSERT_EQ(tabs.size(), 3u);
    struct PumpObjectAttributes* a = PumpObjectAttributes(tabs[0]);
    a->flags |= 1; // the selected one has its margin on the outer side
    TesCanvas tabs0(400, 300, kWhite);
    for (PumpObject* tab : tabs) p.Paint(tabs0, tab, BookPaintDateTab);
    const RECT selected = a->rect, plain = PumpObjectAttributes(tabs[1])->rect;
    const int ys = selected.top + 4, yp = plain.top + 4;
    // Selected tab on the right strip: the outer (right) 9 pixels stay unpainted.
    EXPECT_EQ(tabs0.Pixel(selected.right - 2, ys), kWhite);
    EXPECT_EQ(tabs0.Pixel(selected.left + 1, ys), RGB(200, 100, 50));
    // Unselected: the page side (left) 9 pixels stay unpainted.
    EXPECT_EQ(tabs0.Pixel(plain.left + 2, yp), kWhite);
    EXPECT_EQ(tabs0.Pixel(plain.right - 6, yp), RGB(200, 100, 50));
    // The outer side line is black; the corner is cut in the strip's colour.
    EXPECT_EQ(tabs0.Pixel(plain.right - 1, yp), RGB(0, 0, 0));
    EXPECT_EQ(tabs0.Pixel(plain.right - 1, plain.top), RGB(50, 100, 200));
}

} // namespace
