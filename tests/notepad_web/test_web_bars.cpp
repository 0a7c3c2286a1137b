// A web page's two bars painted on a memory bitmap: the bar colour, the last-update text of
// string 3829 with the capture's date and the address in dark pixels, the rule below; a
// missing date fails the painter and an empty address paints no text.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "note_fixture.h"
#include "render/element_template.h"
#include "render/elements.h"
#include "tsutil.h"
#include "sections/notepad/note_web.h"

namespace {

// A white 400 by 60 memory bitmap to paint on. The bitmap is made compatible with the screen,
// since a fresh memory DC holds a one-pixel monochrome bitmap and would yield a monochrome one.
struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ old;
    Canvas() {
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, 400, 60);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        RECT all = {0, 0, 400, 60};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
    ~Canvas() {
        // The old bitmap goes back first, because a bitmap still selected into a DC can't be
        // deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    int Dark(RECT r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                // The channels are summed: black gives 0 and counts, the bar's grey gives 3 * 192
                // = 576 and doesn't.
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 250) ++n;
            }
        return n;
    }
};

// Leaves the date field unset when updated is null. The record comes back open and the caller
// closes it.
BackRecord WebPage(TesNoteBook& book, SectionInstance* section, const char* url, const TesDateTime* updated) {
    BackRecord page = book.Add(section, "web", 0);
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_URL, url, -1));
    if (updated) {
        EXPECT_TRUE(BackFieldSet(page, NOTE_F_URL_UPDATED, updated, 1));
    }
    return page;
}

} // namespace

TEST(NoteWebBars, BarsShowTheCaptureDateAndTheAddress) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_NE(section, nullptr);
    const TesDateTime when = {2024, 3, 9, 14, 25, 0, 0};
    BackRecord page = WebPage(book, section, "http://tes.example/a.htm", &when);

    char text[256] = "";
    ASSERT_TRUE(NoteUrlBarText(page, NOTE_F_URL_UPDATED, text, sizeof text));
    char date[64] = "", time[64] = "", format[256] = "", expected[256] = "";
    UtilFormatDate(&when, nullptr, date, UTIL_DATE_SHORT, sizeof date);
    UtilFormatDate(&when, nullptr, time, UTIL_TIME_SHORT, sizeof time);
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), 3829, format, sizeof format), 0);
    // One byte less than the buffer, which starts zeroed, keeps a closing zero even when the text
    // is cut.
    _snprintf(expected, sizeof expected - 1, format, date, time);
    EXPECT_STREQ(text, expected);
    EXPECT_NE(std::string(text).find(date), std::string::npos);
    ASSERT_TRUE(NoteUrlBarText(page, NOTE_F_URL, text, sizeof text));
    EXPECT_STREQ(text, "http://tes.example/a.htm");

    for (int row = 0; row < 2; ++row) {
        Canvas canvas;
        struct PumpObjectAttributes attr = {};
        attr.entry = (uintptr_t)page;
        attr.kindWord = (uintptr_t)&NoteWebTemplate[row];
        attr.rect = {0, 0, 400, 0};
        // The first call measures: the rect comes in with bottom 0 and the painter leaves the
        // bar's height there. The second, with flags 0, paints into that rect.
        attr.flags = ELEM_ATTR_MEASURE;
        ASSERT_TRUE(NotePaintUrlBar(book.Hwnd(), canvas.dc, nullptr, &attr));
        const int height = attr.rect.bottom;
        ASSERT_GT(height, 8) << "a line of the bar's font";
        // Under 50, the row height + 1 read below still lies on the 60-row canvas.
        ASSERT_LT(height, 50);
        attr.flags = 0;
        ASSERT_TRUE(NotePaintUrlBar(book.Hwnd(), canvas.dc, nullptr, &attr)) << row;
        EXPECT_EQ(GetPixel(canvas.dc, 398, height / 2), RGB(0xc0, 0xc0, 0xc0)) << "the bar colour at its right end";
        // Rows 1 to height - 2 leave out the rule, so the dark pixels counted are the text's.
        EXPECT_GT(canvas.Dark({0, 1, 300, height - 1}), 20) << row << ": the bar's text";
        EXPECT_EQ(GetPixel(canvas.dc, 200, height + 1), RGB(0, 0, 0)) << "the rule below the bar";
    }
    BackRecClose(page, 0);
}

TEST(NoteWebBars, AMissingDateFailsAndAnEmptyAddressDrawsNoText) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_NE(section, nullptr);
    BackRecord page = WebPage(book, section, "", nullptr);
    char text[64] = "x";
    EXPECT_FALSE(NoteUrlBarText(page, NOTE_F_URL_UPDATED, text, sizeof text));
    Canvas canvas;
    struct PumpObjectAttributes attr = {};
    attr.entry = (uintptr_t)page;
    // The rect is given a height of 20 here, so no measuring call comes before the painting.
    attr.rect = {0, 0, 400, 20};
    attr.kindWord = (uintptr_t)&NoteWebTemplate[0];
    // The failure below is about the date only if row 0 is the date's row, so this is checked
    // first.
    ASSERT_EQ(NoteWebTemplate[0].fieldId, NOTE_F_URL_UPDATED);
    EXPECT_FALSE(NotePaintUrlBar(book.Hwnd(), canvas.dc, nullptr, &attr));
    EXPECT_EQ(GetPixel(canvas.dc, 200, 10), RGB(0xc0, 0xc0, 0xc0)) << "the bar is filled before its date is missed";
    // The same canvas and rect serve the address row, so its fill lies over the first bar.
    attr.kindWord = (uintptr_t)&NoteWebTemplate[1];
    EXPECT_TRUE(NotePaintUrlBar(book.Hwnd(), canvas.dc, nullptr, &attr));
    EXPECT_EQ(canvas.Dark({1, 1, 399, 19}), 0) << "no text in the bar";
    EXPECT_EQ(GetPixel(canvas.dc, 200, 10), RGB(0xc0, 0xc0, 0xc0));
    BackRecClose(page, 0);
}
