// The grid layer: slot lines, the end of the day, hour labels with their AM/PM texts, and
// the off-hours shading of the time column.
#include <string>

#include "grid_paint_fixture.h"
#include "paint_colours.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

// At 30 minutes and 10 pixels a slot, a day takes 48 * 10 = 480 pixels, from y 20 to 500. The 60
// rows left below it let a test look past the end of the day.
const RECT kGridLayerRect = {10, 20, 410, 560};

// The user's clock for one test: iTime of the prefix's international settings, written
// through the locale so that its cache sees it too, and read again by the library.
class TesClockSetting {
public:
    explicit TesClockSetting(const char* iTime) {
        // The old value is put back later only if it could be read here; otherwise m_old is no
        // usable setting.
        m_had = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ITIME, m_old, sizeof m_old) > 0;
        SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ITIME, iTime);
        UtilApplyPreferences();
    }
    // The locale value is a user setting that outlives the process. Restoring it in a destructor
    // also covers an ASSERT that returns from the test early.
    ~TesClockSetting() {
        if (m_had) SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ITIME, m_old);
        UtilApplyPreferences();
    }

private:
    char m_old[16] = {};
    bool m_had = false;
};

}  // namespace

// The coordinate helpers read column widths and slot height from m_state, so MakeGrid, or
// PaintLines which calls it, has to come before them.
class TesGridLines : public TesGridPaint {
protected:
    // Paints the lines and labels of the whole grid onto a white layer.
    void PaintLines(int scale, int slotHeight) {
        MakeGrid(kGridLayerRect, scale, slotHeight);
        // An ASSERT in a helper ends just the helper; the calling test goes on after the failure.
        ASSERT_TRUE(CalPaintGridLines(Hwnd(), m_grid, m_state, nullptr)) << UtilGetErrorCode();
    }
    int Top() const { return kGridLayerRect.top; }
    int Left() const { return kGridLayerRect.left; }
    int TimeRight() const { return kGridLayerRect.left + m_state->timeColumnWidth; }
    // This is the x of the day area's right line itself. Half a marker's width stays free to its
    // right.
    int DayRight() const { return kGridLayerRect.right - m_state->markerWidth / 2 - 1; }
    // The y of a time of the shown day: minutes * slot height / scale below the top.
    int YOf(int hour, int minute, int scale) const {
        // Multiplying before dividing keeps times inside a slot: 15 minutes at scale 30 and height
        // 10 give 150 / 30 = 5 pixels, where 15 / 30 first would give 0.
        return Top() + (hour * 60 + minute) * m_state->slotHeight / scale;
    }
};

TEST_F(TesGridLines, HoursAreBlackHalfHoursTickedAndSlotLinesSilver) {
    PaintLines(30, 10);
    // With these settings 1:00 falls on y 40 and 1:30 on y 50. Rows at y130 + 3 therefore lie
    // between two slot lines and show just the vertical lines.
    const int y1 = YOf(1, 0, 30), y130 = YOf(1, 30, 30), mid = (TimeRight() + DayRight()) / 2;
    struct Row {
        const char* what;
        int x, y;
        COLORREF expected;
    } rows[] = {
        {"full hour at the grid's left", Left(), y1, kBlack},
        {"full hour across the time column", Left() + 5, y1, kBlack},
        {"full hour across the day area", mid, y1, kBlack},
        {"full hour up to the day area's right", DayRight() - 1, y1, kBlack},
        {"half-hour tick starts at the left", Left(), y130, kGrey},
        {"half-hour tick, fifth pixel", Left() + 5, y130, kGrey},
        {"half-hour tick is 6 pixels long", Left() + 6, y130, kWhite},
        {"time column line crosses the slot line", TimeRight(), y130, kGrey},
        {"slot line starts right of the time column", TimeRight() + 1, y130, kSilver},
        {"slot line across the day area", mid, y130, kSilver},
        {"slot line ends at the day area's right line", DayRight() - 1, y130, kSilver},
        {"day area's right line", DayRight(), y130, kGrey},
        {"grid's left line between slots", Left(), y130 + 3, kGrey},
        {"time column line between slots", TimeRight(), y130 + 3, kGrey},
        {"no slot line inside a slot", mid, y130 + 3, kWhite},
        {"the time column is not lined at half hours", Left() + 10, y130, kWhite},
    };
    // EXPECT lets the loop go on, so one run reports every wrong pixel by its description.
    for (const Row& r : rows) EXPECT_EQ(m_gridLayer->At(r.x, r.y), r.expected) << r.what;
}

TEST_F(TesGridLines, QuarterHoursGetFourPixelTicks) {
    PaintLines(15, 10);
    // 2:15 is 135 * 10 / 15 = 90 pixels below the top, y 110. The tick covers Left() to Left() +
    // 3, so the next pixel is still white.
    const int y = YOf(2, 15, 15);
    EXPECT_EQ(m_gridLayer->At(Left() + 3, y), kGrey);
    EXPECT_EQ(m_gridLayer->At(Left() + 4, y), kWhite);
    EXPECT_EQ(m_gridLayer->At(TimeRight() + 20, y), kSilver);
    const int half = YOf(2, 30, 15);
    // Half hours keep their 6 pixel tick at this scale too; its last pixel is Left() + 5.
    EXPECT_EQ(m_gridLayer->At(Left() + 5, half), kGrey);
}

TEST_F(TesGridLines, TheDayEndsOnAGreyLineWithNothingBelowIt) {
    PaintLines(30, 10);
    const int end = YOf(24, 0, 30);
    // A precondition for the checks below: the day ends at y 500 and the layer must have rows
    // under it, or they would prove nothing.
    ASSERT_LT(end + 20, kGridLayerRect.bottom) << "the grid is taller than the day";
    EXPECT_EQ(m_gridLayer->At(Left(), end), kGrey);
    EXPECT_EQ(m_gridLayer->At(Left() + 5, end), kGrey) << "a line, not a half-hour tick";
    // 24:00 is a full hour and would be black by the rule for hours, so this pins the exception.
    EXPECT_EQ(m_gridLayer->At((TimeRight() + DayRight()) / 2, end), kGrey) << "not black: 24:00 ends the day";
    EXPECT_EQ(m_gridLayer->At(DayRight() - 1, end), kGrey);
    // Below the end only the vertical lines run on: no label, tick or slot line.
    RECT timeColumn = {Left() + 1, end + 1, TimeRight(), kGridLayerRect.bottom};
    EXPECT_EQ(TesCountOther(*m_gridLayer, timeColumn, kWhite), 0);
    // Both areas start right of one vertical line and stop short of the next, because those lines
    // run on to the grid's bottom.
    RECT dayArea = {TimeRight() + 1, end + 1, DayRight(), kGridLayerRect.bottom};
    EXPECT_EQ(TesCountOther(*m_gridLayer, dayArea, kWhite), 0);
    // The last slot before the end still has its labels and line.
    EXPECT_EQ(m_gridLayer->At(Left() + 3, end - 10), kGrey);
}

TEST_F(TesGridLines, TwelveHourClockShowsAmPmAtMidnightAndNoonOnlyAtHalfHours) {
    // Declared ahead of the loop so that the setting holds through each rebuild of the fixture and
    // is restored when the test returns.
    TesClockSetting clock("0");
    // Starts with the opposite of the expected answer, so the check passes only if the call really
    // writes it.
    BOOL is24 = TRUE;
    ASSERT_TRUE(UtilGetIntlSettings(&is24, nullptr));
    ASSERT_FALSE(is24);
    struct Case {
        int scale, slotHeight;
        // With 30 minute slots the text belongs to midnight and noon alone; with 10 minute slots
        // each hour tried must have it.
        std::vector<int> withText, without;
    } cases[] = {
        {30, 20, {0, 12}, {1, 2, 9, 11, 13, 15, 23}},
        {10, 10, {0, 1, 2, 9, 11, 12, 13, 23}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // Each case gets a fresh fixture. The first pass drops the one gtest set up, and gtest's
        // own TearDown later takes down the last, so the calls stay paired.
        TearDown();
        SetUp();
        Calendar()->options.displayMode = 1;
        // Tall enough for the full day plus 40 spare rows: 48 * 20 + 40 = 1000 at scale 30 and 144
        // * 10 + 40 = 1480 at scale 10.
        RECT tall = {kGridLayerRect.left, 0, kGridLayerRect.right, 24 * 60 / c.scale * c.slotHeight + 40};
        MakeGrid(tall, c.scale, c.slotHeight);
        ASSERT_TRUE(CalPaintGridLines(Hwnd(), m_grid, m_state, nullptr)) << UtilGetErrorCode();
        const TEXTMETRICA* hourFont = BookGetFontMetrics(Hwnd(), 49);
        const TEXTMETRICA* smallFont = BookGetFontMetrics(Hwnd(), 57);
        ASSERT_TRUE(hourFont && smallFont);
        // The AM/PM text lies under the hour label, right-aligned with it, in the label column.
        auto amPmInk = [&](int hour) {
            // Noon at scale 30 is slot 24, 480 pixels down. The division is exact for both scales,
            // and adding the hour font's height moves the probe below the label.
            int y = tall.top + hour * 60 / c.scale * c.slotHeight + hourFont->tmHeight;
            // Starting 7 pixels in keeps the probe clear of the half-hour ticks, which end at the
            // sixth pixel.
            RECT below = {tall.left + 7, y, tall.left + 8 + m_state->hourLabelWidth, y + smallFont->tmHeight};
            return TesCountOther(*m_gridLayer, below, kWhite);
        };
        for (int h : c.withText) EXPECT_GT(amPmInk(h), 0) << "hour " << h;
        for (int h : c.without) EXPECT_EQ(amPmInk(h), 0) << "hour " << h;
    }
}

TEST_F(TesGridLines, TwentyFourHourClockShowsNoAmPm) {
    TesClockSetting clock("1");
    BOOL is24 = FALSE;
    ASSERT_TRUE(UtilGetIntlSettings(&is24, nullptr));
    ASSERT_TRUE(is24) << "the prefix's iTime is read";
    // Six slots of 10 pixels make an hour 60 pixels high, which is why h * 60 below is already a
    // distance in pixels.
    RECT tall = {kGridLayerRect.left, 0, kGridLayerRect.right, 24 * 6 * 10 + 40};
    MakeGrid(tall, 10, 10);
    ASSERT_TRUE(CalPaintGridLines(Hwnd(), m_grid, m_state, nullptr));
    const TEXTMETRICA* hourFont = BookGetFontMetrics(Hwnd(), 49);
    ASSERT_TRUE(hourFont);
    for (int h : {0, 12, 13}) {
        int y = tall.top + h * 60;
        RECT below = {tall.left + 7, y + hourFont->tmHeight, tall.left + 8 + m_state->hourLabelWidth, y + 2 * hourFont->tmHeight};
        EXPECT_EQ(TesCountOther(*m_gridLayer, below, kWhite), 0) << "hour " << h;
        // Skips the black hour line at y, which would count as ink. Finding the label here shows
        // that the empty area beneath it is not just an unpainted layer.
        RECT label = {tall.left + 7, y + 1, tall.left + 8 + m_state->hourLabelWidth, y + hourFont->tmHeight};
        EXPECT_GT(TesCountOther(*m_gridLayer, label, kWhite), 0) << "the hour label itself, hour " << h;
    }
}

TEST_F(TesGridLines, OffHoursShadeOnlyTheTimeColumnOutsideWorkingHours) {
    MakeGrid(kGridLayerRect, 30, 10);
    // The working hours are set by hand after MakeGrid: 8:00 is y 180 and 17:00 is y 360.
    m_state->workHoursRect.top = YOf(8, 0, 30);
    m_state->workHoursRect.bottom = YOf(17, 0, 30);
    // The background is painted without the lines and labels, so any pixel that is not white in
    // the time column comes from the shading.
    ASSERT_TRUE(CalPaintGridBackground(m_grid, m_state, nullptr));
    const int timeMid = Left() + 20;
    RECT working = {Left(), YOf(8, 0, 30), TimeRight(), YOf(17, 0, 30)};
    EXPECT_EQ(TesCountOther(*m_gridLayer, working, kWhite), 0) << "working hours stay white";
    RECT early = {Left(), Top(), TimeRight(), YOf(8, 0, 30)};
    // Some shaded pixels are enough; the test does not require the shading to cover each pixel.
    EXPECT_GT(TesCountOther(*m_gridLayer, early, kWhite), 0) << "before work is shaded";
    RECT late = {Left(), YOf(17, 0, 30), TimeRight(), YOf(24, 0, 30)};
    EXPECT_GT(TesCountOther(*m_gridLayer, late, kWhite), 0) << "after work is shaded";
    // Starts one row below the day's end at y 500, so that boundary row itself is not judged.
    RECT afterDay = {Left(), YOf(24, 0, 30) + 1, TimeRight(), kGridLayerRect.bottom};
    EXPECT_EQ(TesCountOther(*m_gridLayer, afterDay, kWhite), 0) << "nothing below the day's end";
    RECT dayArea = {TimeRight(), Top(), kGridLayerRect.right, kGridLayerRect.bottom};
    EXPECT_EQ(TesCountOther(*m_gridLayer, dayArea, RGB(255, 255, 208)), 0) << "the day area shows the key colour";
    (void)timeMid;
}
