// Screen renderers on a memory DC: how high text measures, which renderer a row
// gets, rules lined up with their pattern, and the category icon strip's cells.
#include <gtest/gtest.h>

#include <string>

#include "render_window.h"
#include "pixels.h"
#include "render/elements.h"
#include "render/render_private.h"
#include "render/stock.h"
#include "test_book.h"
#include "tsutil.h"

namespace {

// An element object of one row, not in any tree.
struct Element {
    PumpObject object{};
    ElementTemplate row{};
    // The defaults describe a text row: kind 0 with sub-kind 6 is the pair the renderer table maps
    // to RenderFieldText. Keep an Element where it was built: attributes and kindWord point into
    // the same object, so a copy would still refer to the original's block and row.
    Element() {
        row.kind = 0;
        row.subKind = 6;
        row.fieldId = TesTestBook::FIELD_NAME;
        row.font = 48;
        row.textFormat = DT_WORDBREAK;
        object.attributes = &object.block;
        object.block.kindWord = (uintptr_t)&row;
    }
    struct PumpObjectAttributes* Attr() { return &object.block; }
    RECT& Rect() { return object.block.rect; }
};

class Renderers : public testing::Test {
protected:
    // Font 48 must stay the one Element puts in its row, since expected heights are multiples of
    // this value. External leading is counted for each line, including the last.
    int Line() {
        const TEXTMETRICA* tm = BookGetFontMetrics(book.Hwnd(), 48);
        return tm->tmHeight + tm->tmExternalLeading;
    }
    // The height a text row measures to in a 200-pixel-wide element.
    int Measure(Element& e, BackRecord entry, DWORD flags = 0) {
        // Sets entry, flags and rectangle afresh on each call, so one Element can be measured
        // repeatedly. The caller keeps the record and closes it.
        e.object.block.entry = (uintptr_t)entry;
        e.object.block.flags = ELEM_ATTR_MEASURE | flags;
        // Top and bottom start equal, so any height found afterwards was put there by the
        // renderer.
        e.Rect() = { 10, 20, 210, 20 };
        // EXPECT rather than ASSERT, because the fatal form returns without a value and can't be
        // used in a function that returns int.
        EXPECT_TRUE(RenderFieldText(book.Hwnd(), canvas.Dc(), &e.object, e.Attr()));
        return e.Rect().bottom - e.Rect().top;
    }

    TesRenderWindow book;
    TesCanvas canvas{ 300, 200 };
    TesTestBook rows;
};

TEST_F(Renderers, TextRowsMeasureByTheirLineCount) {
    ASSERT_TRUE(rows.Ok());
    std::string tenLines;
    // The last line gets no break. With one, the text would end in an eleventh, empty line and the
    // whole-text case would no longer be ten.
    for (int i = 1; i <= 10; ++i) tenLines += std::to_string(i) + (i < 10 ? "\r\n" : "");
    const struct {
        const char* what;
        const char* text; // null: no entry row at all
        int lines;
        uintptr_t format;
        // Counted in lines and multiplied by Line() in the loop, so the table holds for whatever
        // size the font has on the machine.
        int expectedLines;
    } cases[] = {
        { "lines -3 is three lines and the field is never read", nullptr, -3, 0, 3 },
        { "lines 4 cuts a ten-line text to four", tenLines.c_str(), 4, 0, 4 },
        { "lines 4 leaves one line of text one line high", "one line", 4, 0, 1 },
        { "lines 4 with format bit 0 makes one line four high", "one line", 4, 1, 4 },
        { "lines 1 is one line without reading", nullptr, 1, 0, 1 },
        { "lines 0 measures the whole text", tenLines.c_str(), 0, 0, 10 },
    };
    for (const auto& c : cases) {
        Element e;
        e.row.lines = c.lines;
        e.row.format = c.format;
        // Field 99 can't be read: AMissingFieldFailsWithoutDrawing shows the renderer returning
        // FALSE for it. Measure expects TRUE, so these cases pass only if the height comes from
        // the row alone.
        if (!c.text) e.row.fieldId = 99;
        BackRecord entry = c.text ? rows.Add(c.text) : 0;
        EXPECT_EQ(Measure(e, entry), c.expectedLines * Line()) << c.what;
        if (entry) BackRecClose(entry, 0);
    }
}

TEST_F(Renderers, AnEmptyTextIsOneSpaceHighOnlyWithTheBlankLineFlag) {
    ASSERT_TRUE(rows.Ok());
    BackRecord entry = rows.Add("");
    // The space has to be measured in the row's own font. The earlier font goes back in before
    // rendering, so the renderer isn't helped by a font the test left selected.
    HGDIOBJ old = SelectObject(canvas.Dc(), BookGetStockObject(book.Hwnd(), 48, 0));
    SIZE space{};
    GetTextExtentPoint32A(canvas.Dc(), " ", 1, &space);
    SelectObject(canvas.Dc(), old);
    Element e;
    // The expected height is the bare extent of the space, without the external leading that
    // Line() adds.
    EXPECT_EQ(Measure(e, entry, ELEM_ATTR_BLANK_LINE), space.cy);
    EXPECT_EQ(Measure(e, entry), 0);
    BackRecClose(entry, 0);
}

TEST_F(Renderers, AMissingFieldFailsWithoutDrawing) {
    Element e;
    e.row.fieldId = 99;
    ASSERT_TRUE(rows.Ok());
    BackRecord entry = rows.Add("x");
    // The flags stay zero, so this is a drawing call and not a measuring one.
    e.object.block.entry = (uintptr_t)entry;
    e.Rect() = { 0, 0, 100, 50 };
    // An untouched canvas of the fixture's size serves as the reference: zero differences means
    // not one pixel was drawn.
    TesCanvas blank(300, 200);
    EXPECT_FALSE(RenderFieldText(book.Hwnd(), canvas.Dc(), &e.object, e.Attr()));
    EXPECT_EQ(canvas.CountDifferences(blank), 0);
    BackRecClose(entry, 0);
}

TEST_F(Renderers, ATextIsDrawnInItsColourInsideItsRectangle) {
    ASSERT_TRUE(rows.Ok());
    BackRecord entry = rows.Add("WWWW");
    Element e;
    e.row.colourFlags = 1 | 4;
    e.row.textColour = RGB(255, 0, 0);
    e.row.backMode = TRANSPARENT;
    e.object.block.entry = (uintptr_t)entry;
    e.Rect() = { 10, 10, 110, 40 };
    EXPECT_TRUE(RenderFieldText(book.Hwnd(), canvas.Dc(), &e.object, e.Attr()));
    // Only the presence of red is asked for, because the number of pixels depends on the font.
    EXPECT_GT(canvas.CountColour(RGB(255, 0, 0), RECT{ 10, 10, 110, 40 }), 0);
    // This looks at the area below the rectangle only; spill to the left, right or above would not
    // be noticed here.
    EXPECT_EQ(canvas.CountColour(RGB(255, 0, 0), RECT{ 0, 40, 300, 200 }), 0);
    // Black is the text colour a new device context starts with, so finding it again shows that
    // red was only set for the drawing.
    EXPECT_EQ(GetTextColor(canvas.Dc()), RGB(0, 0, 0)) << "the colour is put back";
    BackRecClose(entry, 0);
}

TEST_F(Renderers, StaticTextWithoutTextDrawsNothing) {
    Element e;
    e.row.kind = 7;
    // For static text the format word carries the pointer to the text itself, and zero means there
    // is none.
    e.row.format = 0;
    e.Rect() = { 0, 0, 100, 50 };
    TesCanvas blank(300, 200);
    EXPECT_TRUE(RenderStaticText(book.Hwnd(), canvas.Dc(), &e.object, e.Attr()));
    EXPECT_EQ(canvas.CountDifferences(blank), 0);
    // A string literal lives as long as the program, so the pointer kept in the row stays valid.
    // The canvas was still blank after the first call, so differences found now come from this
    // one.
    e.row.format = (uintptr_t) "Static";
    EXPECT_TRUE(RenderStaticText(book.Hwnd(), canvas.Dc(), &e.object, e.Attr()));
    EXPECT_GT(canvas.CountDifferences(blank), 0);
}

TEST(MeasuredText, LineBreaksOnlyMeasureOneLineMoreThanTheirReturns) {
    TesCanvas canvas(100, 100);
    TEXTMETRICA tm{};
    GetTextMetricsA(canvas.Dc(), &tm);
    const struct {
        const char* text;
        UINT format;
        // Each break opens one more line: two CR LF pairs give 3 lines and a lone CR gives 2. With
        // DT_EXTERNALLEADING the leading is added to every line, the last included.
        int height;
    } cases[] = {
        { "\r\n\r\n", DT_WORDBREAK, 3 * tm.tmHeight },
        { "\r", DT_WORDBREAK, 2 * tm.tmHeight },
        { "\r\n\r\n", DT_WORDBREAK | DT_EXTERNALLEADING, 3 * (tm.tmHeight + tm.tmExternalLeading) },
    };
    for (const auto& c : cases) {
        // The top is 5 and not 0, so a bottom set to the height alone, instead of top plus height,
        // would fail the second check.
        RECT r = { 0, 5, 80, 5 };
        EXPECT_EQ(DrawTextMeasured(canvas.Dc(), c.text, -1, &r, c.format | DT_CALCRECT, FALSE), c.height);
        EXPECT_EQ(r.bottom - r.top, c.height);
    }
}

TEST(MeasuredText, MultiLineTextKeepsItsWidthAndDrawsNothing) {
    TesCanvas canvas(200, 200);
    TesCanvas blank(200, 200);
    // 40 pixels is too narrow for the words on one line, which forces wrapping. The top is 0, so
    // the bottom can be compared directly with the returned height.
    RECT r = { 0, 0, 40, 0 };
    int height = DrawTextMeasured(canvas.Dc(), "many words that wrap", -1, &r, DT_WORDBREAK | DT_CALCRECT, FALSE);
    TEXTMETRICA tm{};
    GetTextMetricsA(canvas.Dc(), &tm);
    EXPECT_GT(height, tm.tmHeight);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, height);
    EXPECT_EQ(canvas.CountDifferences(blank), 0);
}

TEST(ScreenRendererTable, EachKindAndSubKindGetsItsRenderer) {
    // RenderCategoryIcons is expected in no row without an own renderer, so getting it back proves
    // that it came from the row's paint member.
    BOOL (*custom)(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) = RenderCategoryIcons;
    const struct {
        UINT kind;
        int subKind;
        int fieldId;
        PumpPaintProc own;
        // The table is about precedence. For sub-kind 6, field 5 gives the flag bitmap while field
        // 3 gives text; bit 0x400 gives the string list, or the list item when 0x4000 is set too;
        // 0x4000 alone stays text. An own renderer wins for kinds 0 and 8 here but is ignored for
        // kind 9. nullptr means that the row gets no renderer.
        PumpPaintProc expected;
    } cases[] = {
        { 0, 1, 3, nullptr, RenderFieldByte },
        { 0, 2, 3, nullptr, RenderFieldShort },
        { 0, 3, 3, nullptr, RenderFieldLong },
        { 0, 5, 3, nullptr, RenderFieldFlagBitmap },
        { 0, 6, 5, nullptr, RenderFieldFlagBitmap },
        { 0, 0x4406, 3, nullptr, RenderFieldListItem },
        { 0, 0x406, 3, nullptr, RenderFieldStringList },
        { 0, 0x4006, 3, nullptr, RenderFieldText },
        { 0, 6, 3, nullptr, RenderFieldText },
        { 0, 6, 3, custom, custom },
        { 0, 8, 3, nullptr, RenderFieldDate },
        { 0, 9, 3, nullptr, RenderFieldPicture },
        { 0, 4, 3, nullptr, nullptr },
        { 2, 0, 0, nullptr, RenderBitmapElement },
        { 3, 0, 0, nullptr, RenderBarElement },
        { 4, 0, 0, nullptr, RenderRecordNumber },
        { 5, 0, 0, nullptr, RenderDashElement },
        { 7, 0, 0, nullptr, RenderStaticText },
        { 8, 0, 0, custom, custom },
        { 8, 0, 0, nullptr, nullptr },
        { 9, 0, 0, custom, RenderLinkMarker },
        { 19, 0, 0, nullptr, RenderLinkMarker },
        { 10, 0, 0, nullptr, RenderObjectBitmap },
        { 12, 0, 0, nullptr, RenderHorizontalRule },
        { 13, 0, 0, nullptr, RenderVerticalRule },
        { 14, 0, 0, nullptr, RenderIconText },
        { 15, 0, 0, nullptr, RenderIconDate },
        { 18, 0, 0, nullptr, RenderFieldTime },
        { 11, 0, 0, nullptr, nullptr },
        { 6, 0, 0, nullptr, nullptr },
    };
    for (const auto& c : cases) {
        ElementTemplate row{};
        row.kind = c.kind;
        row.subKind = c.subKind;
        row.fieldId = c.fieldId;
        row.paint = c.own;
        // The renderer is only looked up, never called, so these rows need no window, record or
        // rectangle.
        EXPECT_EQ(RenderGetScreenRenderer(&row).paint, c.expected) << "kind " << c.kind << " sub-kind " << c.subKind;
    }
}

TEST_F(Renderers, ADottedRuleStartsItsPatternAtItsOwnLeftEdge) {
    const struct {
        RECT rect;
        // Each coordinate is the rectangle's left or top modulo 8, the size of the repeating
        // pattern: left 13 gives 5, top 9 gives 1, and 16, 23 gives 0, 7.
        POINT origin;
    } origins[] = {
        { { 13, 0, 50, 1 }, { 5, 0 } }, { { 0, 9, 50, 10 }, { 0, 1 } }, { { 16, 23, 50, 24 }, { 0, 7 } },
    };
    for (const auto& c : origins) {
        POINT o = RenderDottedRuleOrigin(&c.rect);
        EXPECT_EQ(o.x, c.origin.x);
        EXPECT_EQ(o.y, c.origin.y);
    }
    // The same rule drawn at x = 0 and at x = 13 shows the same pixels from its left edge.
    Element at0, at13;
    for (Element* e : { &at0, &at13 }) {
        e->row.kind = 12;
        // For a horizontal rule the lines member selects the style: 2 is dotted, 0 is solid, and 1
        // raises an error in the next test.
        e->row.lines = 2;
        e->row.colourFlags = 1;
        e->row.textColour = RGB(0, 0, 255);
    }
    at0.Rect() = { 0, 4, 40, 6 };
    // 13 is not a multiple of 8, so a pattern anchored to the canvas instead of the rule would be
    // out of step with the one at x = 0. Both rules are 40 pixels wide.
    at13.Rect() = { 13, 4, 53, 6 };
    TesCanvas other(300, 200);
    // Only this canvas gets an odd brush origin. Equal pixels therefore also show that the
    // renderer doesn't depend on the origin it finds, and a value other than the default 0 makes
    // the restoring visible below.
    SetBrushOrgEx(canvas.Dc(), 3, 3, nullptr);
    EXPECT_TRUE(RenderHorizontalRule(book.Hwnd(), canvas.Dc(), &at0.object, at0.Attr()));
    EXPECT_TRUE(RenderHorizontalRule(book.Hwnd(), other.Dc(), &at13.object, at13.Attr()));
    int blue = 0;
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(canvas.Pixel(x, 4), other.Pixel(x + 13, 4)) << "x " << x;
        // Counts the blue pixels among 40. Between 11 and 29 rules out both a missing rule and a
        // solid one.
        blue += canvas.Pixel(x, 4) == RGB(0, 0, 255);
    }
    EXPECT_GT(blue, 10);
    EXPECT_LT(blue, 30) << "dotted, not solid";
    // Row 5 is still inside the rectangle, which runs from 4 up to 6, so its height must not
    // thicken the rule.
    EXPECT_EQ(canvas.Pixel(5, 5), RGB(255, 255, 255)) << "one pixel high";
    POINT kept{};
    GetBrushOrgEx(canvas.Dc(), &kept);
    EXPECT_EQ(kept.x, 3) << "the brush origin is put back";
}

TEST_F(Renderers, ASolidRuleIsOnePixelAlongTheTopAndAnUnknownStyleFails) {
    Element e;
    e.row.kind = 12;
    e.row.lines = 0;
    e.Rect() = { 10, 10, 60, 20 };
    EXPECT_TRUE(RenderHorizontalRule(book.Hwnd(), canvas.Dc(), &e.object, e.Attr()));
    // 60 - 10 = 50 pixels in the single row y = 10; the next check finds no black from y = 11
    // down, though the rectangle reaches to 20.
    EXPECT_EQ(canvas.CountColour(RGB(0, 0, 0), RECT{ 10, 10, 60, 11 }), 50);
    EXPECT_EQ(canvas.CountColour(RGB(0, 0, 0), RECT{ 0, 11, 300, 200 }), 0);
    e.row.lines = 1;
    bool raised = false;
    try {
        // If nothing is thrown, raised stays false and the test fails. An exception of another
        // type isn't caught here and is reported by the test framework.
        RenderHorizontalRule(book.Hwnd(), canvas.Dc(), &e.object, e.Attr());
    } catch (CTesException* error) {
        raised = error->m_code == 86;
    }
    EXPECT_TRUE(raised);
    UtilClearError();
}

TEST_F(Renderers, CategoriesShowTheirCellsOfTheIconSheetWithAGapForNone) {
    // X has icon 9 (column 0, row 1), Y none, Z icon 1 (column 0, row 0).
    EXPECT_EQ(RenderCategoryIconCell(9).x, 0);
    // Icons count from 1 and run along rows of eight: 9 gives (9 - 1) % 8 = 0 and (9 - 1) / 8 = 1.
    // 88 gives column 7, row 10, the last cell of the sheet.
    EXPECT_EQ(RenderCategoryIconCell(9).y, 1);
    EXPECT_EQ(RenderCategoryIconCell(1).y, 0);
    EXPECT_EQ(RenderCategoryIconCell(88).x, 7);
    EXPECT_EQ(RenderCategoryIconCell(88).y, 10);

    HBITMAP sheet = (HBITMAP)BookGetStockObject(book.Hwnd(), 120, 0);
    ASSERT_NE(sheet, nullptr);
    BITMAP info{};
    GetObjectA(sheet, sizeof info, &info);
    // The sheet is 8 cells wide and 11 high, matching the 88 icons of the cell numbering.
    SIZE cell = { info.bmWidth / 8, info.bmHeight / 11 };
    HDC sheetDC = CreateCompatibleDC(canvas.Dc());
    HGDIOBJ old = SelectObject(sheetDC, sheet);

    // The middle entry has no icon but still takes up a place, so the third icon lands two cell
    // widths from the start.
    const WORD icons[] = { 9, CAT_ICON_NONE, 1 };
    EXPECT_TRUE(RenderDrawCategoryStrip(canvas.Dc(), sheetDC, cell, 20, 30, icons, 3));

    // Expected: the cells copied by hand, leaving out each cell's key colour.
    TesCanvas want(300, 200);
    const struct {
        int x, column, row;
    } cells[] = { { 20, 0, 1 }, { 20 + 2 * cell.cx, 0, 0 } };
    for (const auto& c : cells) {
        // The key is the top left pixel of each cell, read per cell, so two cells may have
        // different backgrounds.
        COLORREF key = GetPixel(sheetDC, c.column * cell.cx, c.row * cell.cy);
        for (int y = 0; y < cell.cy; ++y)
            for (int x = 0; x < cell.cx; ++x) {
                COLORREF p = GetPixel(sheetDC, c.column * cell.cx + x, c.row * cell.cy + y);
                // Pixels in the key colour are skipped, which leaves the white ground of the new
                // canvas showing, as a transparent copy would.
                if (p != key) SetPixel(want.Dc(), c.x + x, 30 + y, p);
            }
    }
    // The sheet must stay selected until the expected pixels have been read through sheetDC. It
    // then comes out before the context is deleted, because a bitmap can be in only one context at
    // a time.
    SelectObject(sheetDC, old);
    DeleteDC(sheetDC);
    EXPECT_EQ(canvas.CountDifferences(want), 0);
    TesCanvas blank(300, 200);
    // Without this, two empty canvases would compare equal and the test would prove nothing.
    EXPECT_GT(want.CountDifferences(blank), 0) << "the cells have pixels of their own";
    EXPECT_EQ(canvas.CountColour(RGB(255, 255, 255), RECT{ 20 + cell.cx, 30, 20 + 2 * cell.cx, 30 + cell.cy }),
              cell.cx * cell.cy)
        << "the middle cell is a gap";
}

}  // namespace

namespace {

TEST(ListJoin, ItemsAreJoinedBySeparatorWithoutATrailingOneAndTheCurrentItemLeftOut) {
    // The items are null-terminated one after another. The literal's own terminator follows the
    // last \0 and forms the empty item that ends the list.
    const char list[] = "A\0B\0C\0";
    const struct {
        const char* leaveOut;
        // Text put after each separator, so ';' with a space gives "A; B; C". It never follows the
        // last item, even when the item left out was the last one.
        const char* after;
        const char* joined;
    } cases[] = {
        { nullptr, "", "A;B;C" },
        { "B", "", "A;C" },
        { "C", "", "A;B" },
        { "A", " ", "B; C" },
        { "D", " ", "A; B; C" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenderJoinList(list, c.leaveOut, ';', c.after), c.joined) << (c.leaveOut ? c.leaveOut : "-");
    // A list whose first item is empty has no items, and joins to an empty string.
    EXPECT_EQ(RenderJoinList("\0", nullptr, ';', ""), "");
    EXPECT_EQ(RenderJoinList("A\0A\0", "A", ';', ""), "A") << "only the first equal item is left out";
}

TEST_F(Renderers, AnEmptyCategoryListMeasuresOneCell) {
    ASSERT_TRUE(rows.Ok());
    BackRecord entry = rows.Add("");
    HBITMAP sheet = (HBITMAP)BookGetStockObject(book.Hwnd(), 120, 0);
    BITMAP info{};
    GetObjectA(sheet, sizeof info, &info);
    Element e;
    e.row.kind = 8;
    e.object.block.entry = (uintptr_t)entry;
    e.object.block.flags = ELEM_ATTR_MEASURE;
    // The rectangle starts with no width or height, so both sides of the resulting cell have to
    // come from the renderer.
    e.Rect() = { 10, 20, 10, 20 };
    EXPECT_TRUE(RenderCategoryIcons(book.Hwnd(), canvas.Dc(), &e.object, e.Attr()));
    RECT cell = { 10, 20, 10 + info.bmWidth / 8, 20 + info.bmHeight / 11 };
    EXPECT_TRUE(EqualRect(&e.Rect(), &cell));
    BackRecClose(entry, 0);
}

TEST_F(Renderers, BarsFillWithTheirBrushAndMeasureOnePixelHigh) {
    Element e;
    e.row.kind = 3;
    e.object.block.flags = ELEM_ATTR_MEASURE;
    e.Rect() = { 10, 10, 60, 40 };
    EXPECT_TRUE(RenderBarElement(book.Hwnd(), canvas.Dc(), &e.object, e.Attr()));
    // The given height of 30 is replaced by one pixel: top 10 gives bottom 11.
    EXPECT_EQ(e.Rect().bottom, 11);
    // With the measuring flag still set, the next call would ask for a size again instead of a
    // filled bar.
    e.object.block.flags = 0;
    e.row.font = 17; // the red stock brush
    e.Rect() = { 10, 10, 60, 12 };
    EXPECT_TRUE(RenderBarElement(book.Hwnd(), canvas.Dc(), &e.object, e.Attr()));
    // 50 wide by 2 high is 100 pixels. Counting over the whole canvas also catches red outside the
    // bar.
    EXPECT_EQ(canvas.CountColour(RGB(255, 0, 0), RECT{ 0, 0, 300, 200 }), 100);
}

}  // namespace

namespace {

// A link marker shows the stock bitmap with its cyan background left out, whether its row
// gives the key colour in its string word (the card rows) or in its colour word (the page
// rows of the sections).
TEST_F(Renderers, ALinkMarkerLeavesOutItsKeyColourFromEitherWordOfItsRow) {
    const COLORREF kCyan = RGB(0, 255, 255);
    const int kMarkerStock = 178;  // a link marker's picture on a cyan ground
    HBITMAP marker = (HBITMAP)BookGetStockObject(book.Hwnd(), kMarkerStock, 0);
    ASSERT_NE(marker, nullptr);
    BITMAP info{};
    GetObjectA(marker, sizeof info, &info);
    {
        // Copies the picture without a key colour to show that it does contain cyan. Otherwise
        // finding no cyan later could pass for a picture that never had it.
        TesCanvas plain(info.bmWidth, info.bmHeight);
        HDC source = CreateCompatibleDC(plain.Dc());
        HGDIOBJ old = SelectObject(source, marker);
        BitBlt(plain.Dc(), 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        // Takes the bitmap out of this context again, so that it is free to be selected elsewhere
        // when the marker is rendered.
        SelectObject(source, old);
        DeleteDC(source);
        ASSERT_GT(plain.CountColour(kCyan, RECT{0, 0, info.bmWidth, info.bmHeight}), 0)
            << "the marker's picture has a cyan background to leave out";
    }
    BackRecord entry = rows.Add("linked");
    ASSERT_GT(entry, 0);
    RenderLinkAnswer answer;
    answer.record = entry;
    answer.has = 1;
    // The scope is given the address of answer and is declared after it, so it ends first. It
    // lasts until the end of the test and covers both cases.
    RenderLinkAnswerScope scope(&answer);
    const struct {
        const char* rowKind;
        uintptr_t stringWord;
        // The low three bytes of 0x02FFFF00 are cyan in COLORREF order: red 00, green FF, blue FF.
        // The 02 in the top byte is the palette-relative mark of a COLORREF, not part of the
        // colour.
        COLORREF colourWord;
    } kCases[] = {
        {"card row: key in the string word", RGB(0, 255, 255), 0},
        {"page row: key in the colour word", 0, 0x02FFFF00},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.rowKind);
        // Hides the fixture's canvas with a new one for each case, so pixels from the first marker
        // can't satisfy the checks of the second.
        TesCanvas canvas(100, 60);
        Element e;
        e.row.kind = 9;
        e.row.subKind = 0;
        e.row.fieldId = 0;
        e.row.font = kMarkerStock;
        e.row.textFormat = 0;
        e.row.format = c.stringWord;
        e.row.textColour = c.colourWord;
        e.object.block.id = 0x80000180;
        e.object.block.type = 19;
        e.object.block.entry = (uintptr_t)entry;
        e.Rect() = {10, 10, 10 + info.bmWidth, 10 + info.bmHeight};
        ASSERT_TRUE(RenderLinkMarker(book.Hwnd(), canvas.Dc(), &e.object, e.Attr()));
        const RECT drawn = {10, 10, 10 + info.bmWidth, 10 + info.bmHeight};
        EXPECT_EQ(canvas.CountColour(kCyan, drawn), 0) << "no cyan block behind the marker";
        // The canvas starts white, so fewer white pixels than the area means that something was
        // drawn. Together with the cyan count, this rules out a renderer that passes by drawing
        // nothing.
        EXPECT_LT(canvas.CountColour(RGB(255, 255, 255), drawn), info.bmWidth * info.bmHeight)
            << "the marker itself is drawn";
    }
    BackRecClose(entry, 0);
}

}  // namespace
