// The status icon and date element painters on real calendar entries of a fresh book,
// painted into a memory canvas and compared with the window's own stock bitmaps.
#include <gtest/gtest.h>

#include <string>

#include "book/book.h"
#include "render_window.h"
#include "clock.h"
#include "pixels.h"
#include "render/elements.h"
#include "render/stock.h"
#include "rovuvo.h"
#include "schema.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

// info starts at zero, so a handle that GetObjectA cannot describe gives 0 by 0 instead of stray
// stack values. The test that stacks two icons asserts positive heights before it computes with
// them.
SIZE SizeOf(HGDIOBJ bitmap) {
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

TesDateTime At(int year, int month, int day, int hour, int minute, int second = 0) {
    TesDateTime d = {};
    UtilSetDateTime(&d, year, month, day, hour, minute, second, 0);
    return d;
}

// Gives each test a new book file in a temporary directory with an open table of calendar entries.
// Tests store records through Entry, describe an element with IconRow or a row of their own, and
// join the two with Element into the attributes that the painters take.
class ElementPainterTest : public testing::Test {
protected:
    // The steps build on one another: the file must exist before it is opened, the table before
    // its fields are defined, and the fields before Entry can store values. A failed ASSERT here
    // skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(BackInit());
        UtilClearError();
        std::string path = m_dir.File("Book.TS6");
        VIRTUALFILE vf{};
        ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
        ASSERT_TRUE(BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        m_file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
        GlobalFree(vf.block);
        ASSERT_GT(m_file, 0);
        ASSERT_TRUE(BackTableCreate(m_file, "Work", 256));
        m_table = BackTableOpen(m_file, "Work");
        ASSERT_GT(m_table, 0);
        ASSERT_TRUE(ConvDefineEntryCommonFields(m_table));
        ASSERT_TRUE(ConvDefineCalendarFields(m_table));
        // The status text that layouts with a status icon show.
        static const BackFieldRow kStatus[] = {{5, "Status", 0x0006, 10}};
        // MakeEntry writes the status to field 5, so this definition has to be in place before the
        // first entry is stored.
        ASSERT_TRUE(BackDefineFields(m_table, kStatus, 1));
    }
    // Closes from the inside out: records, their table, the file, then the library. The table and
    // file handles start at 0 and are tested first, because SetUp may have stopped half way.
    void TearDown() override {
        for (BackRecord r : m_records) BackRecClose(r, 0);
        if (m_table > 0) BackTableClose(m_table, 0);
        if (m_file > 0) BackFileClose(m_file);
        BackTerm();
        UtilClearError();
    }

    // A stored calendar entry from 7 to 8 with status text; the fixture releases it.
    BackRecord Entry(const TesDateTime& start, const TesDateTime& end, const char* status = "0") {
        // Errors thrown as a CTesException pointer become a failure of the running test, with
        // their code and text. The caller then goes on with record 0 instead of ending in an
        // unhandled exception.
        try {
            return MakeEntry(start, end, status);
        } catch (CTesException* e) {
            ADD_FAILURE() << "store: " << e->m_code << " " << e->m_text;
            UtilClearError();
            return 0;
        }
    }
    BackRecord MakeEntry(const TesDateTime& start, const TesDateTime& end, const char* status) {
        BackRecord r = BackRecCreate(m_table);
        EXPECT_GT(r, 0);
        EXPECT_TRUE(BackFieldSet(r, 7, &start, 1));
        EXPECT_TRUE(BackFieldSet(r, 8, &end, 1));
        EXPECT_TRUE(BackFieldSet(r, 5, status, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        // TearDown closes the records listed here, so a test must not close the one it gets back.
        m_records.push_back(r);
        return r;
    }

    // An icon element reuses two general template members: lines carries the icon id and format
    // carries the draw mode. Icon 2760 in mode 1 is therefore lines = 2760 and format = 1.
    static ElementTemplate IconRow(int field, int icon, uintptr_t mode) {
        ElementTemplate row = {};
        row.fieldId = field;
        row.font = 48;
        row.lines = icon;
        row.format = mode;
        return row;
    }

    // attr holds the address of row, not a copy. The row must outlive the returned attributes, and
    // a change made to it before the painter runs still counts.
    static struct PumpObjectAttributes Element(const ElementTemplate& row, BackRecord entry, RECT rect,
                                               DWORD flags = 0) {
        struct PumpObjectAttributes attr = {};
        attr.type = ELEM_TYPE_ELEMENT;
        attr.entry = (uintptr_t)entry;
        attr.rect = rect;
        attr.flags = flags;
        attr.kindWord = (uintptr_t)&row;
        return attr;
    }

    TesTempDir m_dir;
    BackFile m_file = 0;
    BackTable m_table = 0;
    std::vector<BackRecord> m_records;
};

// Text size 2 takes the large column, while 0 and 1 share the other one. Icons 2764 and 2767 have
// one bitmap for every size tested, and 2759, just below the range, gives 0.
TEST_F(ElementPainterTest, IconIdsMapToTheirStockBitmapsByTextSize) {
    const struct {
        int icon, large, other;
    } cases[] = {{2760, 104, 216}, {2761, 198, 217}, {2762, 103, 215}, {2763, 99, 212},
                 {2764, 100, 100}, {2765, 102, 214}, {2766, 101, 213}, {2767, 98, 98}, {2759, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(BookIconStockIndex(c.icon, 2), c.large) << c.icon;
        EXPECT_EQ(BookIconStockIndex(c.icon, 0), c.other) << c.icon;
        EXPECT_EQ(BookIconStockIndex(c.icon, 1), c.other) << c.icon;
    }
}

// Different start and end moments are not enough: from midnight on the 13th to midnight on the
// 14th the entry covers whole days and the answer is FALSE. Five seconds past midnight already
// make it TRUE. Record 0 is accepted and answers FALSE.
TEST_F(ElementPainterTest, TimeOfDayNeedsDifferentDatesAndATimeThatIsNotMidnight) {
    const struct {
        TesDateTime start, end;
        BOOL expected;
        const char* name;
    } cases[] = {
        {At(2026, 12, 14, 0, 0), At(2026, 12, 14, 0, 0), FALSE, "midnight exactly"},
        {At(2026, 12, 14, 9, 0), At(2026, 12, 14, 10, 30), TRUE, "nine to half past ten"},
        {At(2026, 12, 14, 9, 0), At(2026, 12, 14, 9, 0), FALSE, "same moment"},
        {At(2026, 12, 13, 0, 0), At(2026, 12, 14, 0, 0), FALSE, "whole days end at midnight"},
        {At(2026, 12, 14, 0, 0), At(2026, 12, 14, 0, 0, 5), TRUE, "seconds count"},
    };
    for (const auto& c : cases) EXPECT_EQ(BookEntryHasTimeOfDay(Entry(c.start, c.end)), c.expected) << c.name;
    EXPECT_FALSE(BookEntryHasTimeOfDay(0));
}

TEST_F(ElementPainterTest, IconTwoSevenSixtyIsStock104AtLargeTextElse216) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    BackRecord entry = Entry(At(2026, 12, 14, 0, 0), At(2026, 12, 14, 0, 0));
    // Field 9 keeps the entry's status and time out of the result; with field 5 they could change
    // the icon or add a clock.
    ElementTemplate row = IconRow(9, 2760, 2);
    const struct {
        int textSize, stock;
    } cases[] = {{2, 104}, {0, 216}, {1, 216}};
    for (const auto& c : cases) {
        // The text size is read from the window's data when the element is painted, so one window
        // can serve all three cases.
        book.Data()->TextSize = c.textSize;
        HBITMAP want = (HBITMAP)BookGetStockObject(window, c.stock, 0);
        ASSERT_NE(want, nullptr);
        SIZE s = SizeOf(want);
        // The rectangle has exactly the bitmap's size, which makes the reference fill below cover
        // the same pixels as the painter.
        RECT r = {4, 4, 4 + s.cx, 4 + s.cy};
        struct PumpObjectAttributes attr = Element(row, entry, r);
        TesCanvas got(40, 40), expected(40, 40);
        EXPECT_TRUE(BookPaintTextElement(window, got.Dc(), nullptr, &attr));
        UtilFillRectPattern(expected.Dc(), &r, want);
        EXPECT_EQ(got.CountDifferences(expected), 0) << "text size " << c.textSize;
        // Without the measure flag the painter must leave the element's rectangle as it was.
        EXPECT_TRUE(EqualRect(&attr.rect, &r));
    }
    // Text sizes 2 and 0 really draw different pictures, or the check above proves nothing.
    TesCanvas large(40, 40), small(40, 40);
    RECT all = {0, 0, 40, 40};
    UtilFillRectPattern(large.Dc(), &all, (HBITMAP)BookGetStockObject(window, 104, 0));
    UtilFillRectPattern(small.Dc(), &all, (HBITMAP)BookGetStockObject(window, 216, 0));
    EXPECT_GT(large.CountDifferences(small), 0);
}

TEST_F(ElementPainterTest, StatusThreeShowsIcon2761AndATimedEntryGetsTheClockUnderItCentred) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    // Stock 217 belongs to icon 2761 and 216 to 2760 at the smaller text sizes. Each row below
    // asks for 2760, so seeing 217 proves that status 3 replaced the icon.
    HBITMAP done = (HBITMAP)BookGetStockObject(window, 217, 0);
    HBITMAP plain = (HBITMAP)BookGetStockObject(window, 216, 0);
    HBITMAP clock = (HBITMAP)BookGetStockObject(window, 226, 0);
    SIZE s1 = SizeOf(plain), s2 = SizeOf(clock);
    ASSERT_GT(s1.cy, 0);
    ASSERT_GT(s2.cy, 0);
    const int height = s1.cy + s2.cy + 7; // odd slack: the pair sits at top + 3
    RECT r = {2, 2, 2 + s1.cx + 4, 2 + height};
    const struct {
        const char* name;
        TesDateTime start, end;
        const char* status;
        int field;
        HBITMAP icon;
        // Status and time act independently: status 3 swaps the icon, a time of day adds the
        // clock, and both can apply at once. The last case repeats the timed entry with status 3
        // under field 9, where neither has an effect.
        bool clockToo;
    } cases[] = {
        {"midnight entry: one icon", At(2026, 12, 14, 0, 0), At(2026, 12, 14, 0, 0), "0", 5, plain, false},
        {"status 3 at midnight", At(2026, 12, 14, 0, 0), At(2026, 12, 14, 0, 0), "3", 5, done, false},
        {"timed entry", At(2026, 12, 14, 9, 0), At(2026, 12, 14, 10, 0), "0", 5, plain, true},
        {"timed, status 3", At(2026, 12, 14, 9, 0), At(2026, 12, 14, 10, 0), "3", 5, done, true},
        {"another field ignores status and time", At(2026, 12, 14, 9, 0), At(2026, 12, 14, 10, 0), "3", 9, plain,
         false},
    };
    for (const auto& c : cases) {
        BackRecord entry = Entry(c.start, c.end, c.status);
        ElementTemplate row = IconRow(c.field, 2760, 1);
        struct PumpObjectAttributes attr = Element(row, entry, r);
        TesCanvas got(60, 80), expected(60, 80);
        EXPECT_TRUE(BookPaintTextElement(window, got.Dc(), nullptr, &attr)) << c.name;
        if (c.clockToo) {
            // The slack of 7 is halved as an integer: 7 / 2 = 3, so with r.top = 2 the icon starts
            // at 5 and the clock directly below it, at 5 + s1.cy.
            int top = r.top + (height - (s1.cy + s2.cy)) / 2;
            // The clock is drawn one pixel further right than the icon, while both end at the same
            // right edge.
            RECT second = {r.left + 1, top + s1.cy, r.right, top + s1.cy + s2.cy};
            RECT first = {r.left, top, r.right, top + s1.cy};
            UtilFillRectPattern(expected.Dc(), &second, clock);
            UtilFillRectPattern(expected.Dc(), &first, c.icon);
        } else {
            // A single icon is given the full rectangle, slack included, and not a box of its own
            // height.
            UtilFillRectPattern(expected.Dc(), &r, c.icon);
        }
        EXPECT_EQ(got.CountDifferences(expected), 0) << c.name;
    }
}

TEST_F(ElementPainterTest, IconMeasurePassSizesOnlyInDrawModeOne) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    SIZE s1 = SizeOf(BookGetStockObject(window, 216, 0)), s2 = SizeOf(BookGetStockObject(window, 226, 0));
    BackRecord entry = Entry(At(2026, 12, 14, 0, 0), At(2026, 12, 14, 0, 0));
    const struct {
        int field;
        uintptr_t mode;
        // Field 5 reserves room for icon and clock, the wider width and the summed height, even
        // though this entry is at midnight and would show one icon. Field 9 needs room for its
        // icon alone. Modes 2 and 0 do not size the element.
        LONG width, height; // 0: left as it was
    } cases[] = {
        {5, 1, s1.cx > s2.cx ? s1.cx : s2.cx, s1.cy + s2.cy},
        {9, 1, s1.cx, s1.cy},
        {5, 2, 0, 0},
        {5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        ElementTemplate row = IconRow(c.field, 2760, c.mode);
        // A box of one pixel away from the origin shows both effects: the left and top edges must
        // stay at 10 and 20, and a changed size cannot be mistaken for the old one.
        RECT start = {10, 20, 11, 21};
        struct PumpObjectAttributes attr = Element(row, entry, start, ELEM_ATTR_MEASURE);
        TesCanvas canvas(40, 40), blank(40, 40);
        EXPECT_TRUE(BookPaintTextElement(window, canvas.Dc(), nullptr, &attr));
        EXPECT_EQ(canvas.CountDifferences(blank), 0) << "measuring draws nothing";
        EXPECT_EQ(attr.rect.left, 10);
        EXPECT_EQ(attr.rect.top, 20);
        if (c.width) {
            SIZE space = {};
            HDC dc = canvas.Dc();
            // The height of a space in the row's font 48 is the lower limit for the measured
            // height, so it is taken here with the same font. The old font goes back into the DC
            // afterwards.
            HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, 48, 0));
            GetTextExtentPoint32A(dc, " ", 1, &space);
            SelectObject(dc, old);
            EXPECT_EQ(attr.rect.right - attr.rect.left, c.width) << c.field << "/" << c.mode;
            EXPECT_EQ(attr.rect.bottom - attr.rect.top, c.height > space.cy ? c.height : space.cy);
        } else {
            EXPECT_TRUE(EqualRect(&attr.rect, &start)) << c.field << "/" << c.mode;
        }
    }
}

// With entry 0 there is no stored date to show, so the painter measures a sample. The clock is
// fixed at 8:05:01 and the expected text has 22:22:22, which shows that the day comes from the
// clock and the time does not.
TEST_F(ElementPainterTest, ASampleDateElementIsTodayAt222222WidePlusTwo) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    TesFixedClock clock(At(2026, 12, 14, 8, 5, 1));
    const int styles[] = {UTIL_TIME_SECONDS, UTIL_DATE_LONG | UTIL_TIME_SHORT, UTIL_DATE_SHORT};
    for (int style : styles) {
        ElementTemplate row = {};
        row.fieldId = 7;
        row.font = 48;
        row.lines = style;
        row.format = 1;
        row.textFormat = DT_SINGLELINE;
        row.sizeFlags = ELEM_SIZE_WIDTH_CONTENT;
        // The box starts one pixel wide, so the width checked below can only come from measuring
        // the content.
        struct PumpObjectAttributes attr = Element(row, 0, {5, 5, 6, 6}, ELEM_ATTR_MEASURE);
        TesCanvas canvas(10, 10);
        EXPECT_TRUE(BookPaintStruckText(window, canvas.Dc(), nullptr, &attr));

        TesDateTime sample = At(2026, 12, 14, 22, 22, 22);
        char text[128] = "";
        UtilFormatDate(&sample, nullptr, text, style, sizeof text);
        // An empty text would reduce the check to a width of 2 and hide a formatting failure.
        ASSERT_NE(text[0], 0);
        HDC dc = canvas.Dc();
        HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, 48, 0));
        SIZE extent = {};
        GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent);
        SelectObject(dc, old);
        // The measured width is the text's extent plus two pixels, and the box grows to the right
        // from its fixed left edge of 5.
        EXPECT_EQ(attr.rect.right - attr.rect.left, extent.cx + 2) << text;
        EXPECT_EQ(attr.rect.left, 5);
    }
}

TEST_F(ElementPainterTest, ASingleLineDateMeasuresOneLineOfItsFontAndPaintsTheFieldOnlyWithADrawMode) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    BackRecord entry = Entry(At(2026, 12, 14, 9, 30), At(2026, 12, 14, 10, 0));
    ElementTemplate row = {};
    row.fieldId = 7;
    row.font = 48;
    row.lines = UTIL_TIME_SHORT;
    row.format = 1;
    row.textFormat = DT_SINGLELINE | DT_LEFT | DT_TOP;
    // The height starts at 1 and has to become one line of font 48, its tmHeight plus
    // tmExternalLeading.
    struct PumpObjectAttributes measured = Element(row, entry, {0, 0, 80, 1}, ELEM_ATTR_MEASURE);
    TesCanvas canvas(100, 40);
    EXPECT_TRUE(BookPaintStruckText(window, canvas.Dc(), nullptr, &measured));
    const TEXTMETRICA* tm = BookGetFontMetrics(window, 48);
    ASSERT_NE(tm, nullptr);
    EXPECT_EQ(measured.rect.bottom, tm->tmHeight + tm->tmExternalLeading);

    RECT r = {0, 0, 100, 40};
    const COLORREF black = RGB(0, 0, 0);
    // Uses the canvas that was measured on before. Its black pixels are the reference for the
    // struck text at the end, so nothing else may be drawn on it in between.
    struct PumpObjectAttributes painted = Element(row, entry, r);
    EXPECT_TRUE(BookPaintStruckText(window, canvas.Dc(), nullptr, &painted));
    EXPECT_GT(canvas.CountColour(black, r), 0);

    // Draw mode 0 still returns TRUE but leaves the canvas blank. The row is changed before
    // Element is called again, and the painter sees the new value through the stored address.
    row.format = 0;
    TesCanvas none(100, 40), blank(100, 40);
    struct PumpObjectAttributes silent = Element(row, entry, r);
    EXPECT_TRUE(BookPaintStruckText(window, none.Dc(), nullptr, &silent));
    EXPECT_EQ(none.CountDifferences(blank), 0);

    // The struck-through copy draws the same text with a line through it: more ink.
    row.format = 1;
    TesCanvas struck(100, 40);
    // Colour flag 8 selects the struck-through drawing. Both canvases have the same size and text,
    // so the extra black pixels can only come from the line.
    row.colourFlags = 8;
    struct PumpObjectAttributes strike = Element(row, entry, r);
    EXPECT_TRUE(BookPaintStruckText(window, struck.Dc(), nullptr, &strike));
    EXPECT_GT(struck.CountColour(black, r), canvas.CountColour(black, r));
}

}  // namespace

namespace {

// The two cases differ in the DC's starting font alone; the row, the entry and the sizes stay the
// same so that the results can be compared directly.
struct FontCase {
    const char* what;
    bool fontChosen;  // the row's font is in the DC before the element is measured and painted
};

}  // namespace

// A page measures hundreds of texts in one font: an element whose font is already in the DC
// measures and paints as it does in any other DC, and leaves the DC's font as it found it.
TEST_F(ElementPainterTest, AFieldTextMeasuresAndPaintsTheSameWhetherItsFontIsAlreadyInTheDc) {
    TesRenderWindow book;
    HWND window = book.Hwnd();
    BackRecord entry = Entry(At(2026, 12, 14, 9, 30), At(2026, 12, 14, 10, 0), "several words that wrap here");
    // Word wrapping makes the height depend on the font in use. Measuring with whatever font the
    // DC happened to hold could therefore show up as a different number of lines.
    ElementTemplate row = {};
    row.fieldId = 5;
    row.subKind = 6;
    row.font = 48;
    row.textFormat = DT_WORDBREAK | DT_NOPREFIX;
    const FontCase cases[] = {{"another font in the DC", false}, {"the row's font already in the DC", true}};
    RECT measuredRects[2] = {};
    TesCanvas painted[2] = {TesCanvas(60, 80), TesCanvas(60, 80)};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].what);
        TesCanvas scratch(60, 80);
        HGDIOBJ before = GetCurrentObject(scratch.Dc(), OBJ_FONT);
        if (cases[i].fontChosen) SelectObject(scratch.Dc(), BookGetStockObject(window, 48, 0));
        // Read again after the optional SelectObject, because the font to be found afterwards is
        // the one in the DC at the time of the call.
        HGDIOBJ chosen = GetCurrentObject(scratch.Dc(), OBJ_FONT);
        // Width 60 is the limit for wrapping, and the height of 0 has to grow to fit the lines.
        struct PumpObjectAttributes measured = Element(row, entry, {0, 0, 60, 0}, ELEM_ATTR_MEASURE);
        EXPECT_TRUE(RenderFieldText(window, scratch.Dc(), nullptr, &measured));
        EXPECT_EQ(GetCurrentObject(scratch.Dc(), OBJ_FONT), chosen) << "measuring leaves the DC's font";
        measuredRects[i] = measured.rect;
        if (cases[i].fontChosen) SelectObject(painted[i].Dc(), BookGetStockObject(window, 48, 0));
        chosen = GetCurrentObject(painted[i].Dc(), OBJ_FONT);
        struct PumpObjectAttributes shown = Element(row, entry, {0, 0, 60, 80});
        EXPECT_TRUE(RenderFieldText(window, painted[i].Dc(), nullptr, &shown));
        EXPECT_EQ(GetCurrentObject(painted[i].Dc(), OBJ_FONT), chosen) << "painting leaves the DC's font";
        SelectObject(scratch.Dc(), before);
    }
    const TEXTMETRICA* tm = BookGetFontMetrics(window, 48);
    ASSERT_NE(tm, nullptr);
    // More than one line height proves that wrapping took place; a text on one line would make the
    // comparison of the two heights much weaker.
    EXPECT_GT(measuredRects[0].bottom, tm->tmHeight) << "the text wraps";
    EXPECT_EQ(measuredRects[1].bottom, measuredRects[0].bottom);
    EXPECT_EQ(measuredRects[1].right, measuredRects[0].right);
    // Two blank canvases would also be equal, so some ink is required before the pixels are
    // compared.
    EXPECT_GT(painted[0].CountColour(RGB(0, 0, 0), {0, 0, 60, 80}), 0);
    EXPECT_EQ(painted[1].CountDifferences(painted[0]), 0) << "the same pixels";
}
