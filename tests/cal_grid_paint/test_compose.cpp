// Repainting the grid onto the window from its layers, the working-hours markers, the
// tracking outline, and the bars and show-through bands around the grid.
#include "grid_paint_fixture.h"
#include "paint_colours.h"

namespace {

// The grid is 400 by 400 pixels and leaves a margin on each side of the 500 by 520 screen, so
// paint that spills over any edge lands on pixels the tests can count.
const RECT kComposeGridRect = {20, 40, 420, 440};
const RECT kComposeScreen = {0, 0, 500, 520};
const COLORREF kMarker = RGB(250, 0, 0);

}  // namespace

// SetUp prepares what a composition reads: the filled grid layer, the items layer, the mask built
// after it, and the marker surface. Each test then paints onto m_screen and reads pixels back. No
// appointment exists yet when the items layer is painted, so away from the markers a composed
// pixel is expected to be kGridColour.
class TesCompose : public TesGridPaint {
protected:
    void SetUp() override {
        TesGridPaint::SetUp();
        MakeGrid(kComposeGridRect, 30, 20);
        m_gridLayer->Fill(kGridColour);
        ASSERT_TRUE(CalPaintItemsLayer(Hwnd(), nullptr, m_grid, m_state, &kComposeGridRect, nullptr));
        ASSERT_TRUE(CalBuildItemsMask(m_state, &kComposeGridRect));
        // The working-hours marker: a red square.
        m_marker = new TesSurface({0, 0, 8, 8}, 32);
        m_marker->Fill(kMarker);
        // The state is handed just the DC; the surface stays with the fixture and has to live as
        // long as anything paints through markerDC.
        m_state->markerDC = m_marker->Dc();
        // The tests use the top and bottom of this rectangle as the start and end lines of the
        // working hours, y 200 and y 300.
        m_state->workHoursRect = {kComposeGridRect.left, 200, kComposeGridRect.right, 300};
        m_screen = new TesSurface(kComposeScreen, 32);
        // No layer holds this colour, so a pixel that still has it was not painted.
        m_screen->Fill(kUntouched);
    }
    void TearDown() override {
        delete m_screen;
        delete m_marker;
        TesGridPaint::TearDown();
    }
    // Null until SetUp gets to the allocations. An ASSERT failing earlier ends SetUp but gtest
    // still calls TearDown, where deleting a null pointer does nothing.
    TesSurface* m_screen = nullptr;
    TesSurface* m_marker = nullptr;
};

// Each case damages one rectangle and expects paint on its intersection with the grid and nowhere
// else. The painted rectangles all end above y 196, where the first marker starts, so they hold
// plain grid colour.
TEST_F(TesCompose, OnlyTheDamagedPartOfTheGridIsRepainted) {
    struct Case {
        const char* what;
        RECT rect;
        RECT painted;  // empty: nothing
    } cases[] = {
        {"wholly above the grid", {20, 0, 420, 40}, {}},
        {"wholly below the grid", {20, 440, 420, 500}, {}},
        {"empty", {100, 100, 100, 200}, {}},
        {"over the grid's top edge", {100, 10, 200, 60}, {100, 40, 200, 60}},
        {"inside", {50, 100, 150, 150}, {50, 100, 150, 150}},
        {"wider than the grid: its layers end at its sides", {0, 100, 500, 120}, {20, 100, 420, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_screen->Fill(kUntouched);
        // The call has to succeed even where nothing is to be painted, as in the first three
        // cases.
        ASSERT_TRUE(CalRepaintGridRect(Hwnd(), m_screen->Dc(), m_grid, m_state, &c.rect, FALSE));
        RECT rest = kComposeScreen;
        // For the top edge case the damage from y 10 to 60 is cut to 40 to 60, giving 100 * 20 =
        // 2000 pixels. An empty rectangle gives 0.
        int expectedPainted = (c.painted.right - c.painted.left) * (c.painted.bottom - c.painted.top);
        // The count runs over the whole screen. Together with the colour check below it pins the
        // exact area: the right number of changed pixels, with every pixel of the expected
        // rectangle among them.
        EXPECT_EQ(TesCountOther(*m_screen, rest, kUntouched), expectedPainted);
        if (expectedPainted) {
            EXPECT_EQ(TesCountOther(*m_screen, c.painted, kGridColour), 0);
        }
    }
}

// The 8 pixel marker is centred on its line: for y 200 it covers rows 196 to 203 and columns left
// to left + 7. The probes take its outermost pixels and the first ones beyond them.
TEST_F(TesCompose, TheWorkingHoursMarkersSitOnTheirLines) {
    ASSERT_TRUE(CalRepaintGridRect(Hwnd(), m_screen->Dc(), m_grid, m_state, &kComposeGridRect, FALSE));
    const int left = kComposeGridRect.left;
    EXPECT_EQ(m_screen->At(left, 200 - 4), kMarker) << "half the marker above the start line";
    EXPECT_EQ(m_screen->At(left + 7, 200 + 3), kMarker);
    EXPECT_EQ(m_screen->At(left + 8, 200), kGridColour);
    EXPECT_EQ(m_screen->At(left, 200 - 5), kGridColour);
    EXPECT_EQ(m_screen->At(left + 3, 300), kMarker) << "and one on the end line";
    // A repaint that only meets part of a marker paints that part.
    m_screen->Fill(kUntouched);
    // This damage starts on the line itself, so it meets the marker's lower half, rows 200 to 203,
    // and its first four columns.
    RECT part = {left, 200, left + 4, 210};
    ASSERT_TRUE(CalRepaintGridRect(Hwnd(), m_screen->Dc(), m_grid, m_state, &part, FALSE));
    EXPECT_EQ(m_screen->At(left + 3, 200), kMarker);
    // Row 199 belongs to the marker but lies outside the damage, so it must keep the fill.
    EXPECT_EQ(m_screen->At(left + 3, 199), kUntouched);
}

TEST_F(TesCompose, TheTrackingOutlineIsADottedFrameOverAFreshComposition) {
    const RECT track = {100, 100, 200, 160};
    // With the screen cleared, grid colour found inside the outline proves that the call copied
    // the composition and did not just draw a frame on what was there.
    m_screen->Fill(kUntouched);
    ASSERT_TRUE(CalDrawTrackingOutline(Hwnd(), m_screen->Dc(), m_state, &track, 1, nullptr, TRUE));
    // A dotted side leaves gaps, so the test asks for some differing pixels in a 3 pixel strip,
    // not for a solid line.
    RECT band = {track.left, track.top, track.left + 3, track.bottom};
    EXPECT_GT(TesCountOther(*m_screen, band, kGridColour), 0) << "dots down the left side";
    RECT inside = {track.left + 3, track.top + 3, track.right - 3, track.bottom - 3};
    EXPECT_EQ(TesCountOther(*m_screen, inside, kGridColour), 0) << "the grid shows inside";
    RECT outside = {0, 0, 500, track.top};
    EXPECT_EQ(TesCountOther(*m_screen, outside, kUntouched), 0) << "only the bounds are copied";

    // Without the frame the same call wipes the outline again.
    ASSERT_TRUE(CalDrawTrackingOutline(Hwnd(), m_screen->Dc(), m_state, &track, 1, nullptr, FALSE));
    // The whole rectangle is grid colour again because a fresh composition is copied over the
    // dots; nothing has to remember the pixels under them.
    EXPECT_EQ(TesCountOther(*m_screen, track, kGridColour), 0);
}

TEST_F(TesCompose, BarsCarryTheGripOnTheSideOfTheBands) {
    PumpObject* band = nullptr;
    struct PumpObjectAttributes tpl = {};
    // The state and the section are set once and shared by all three objects; just type and rect
    // change between the calls.
    tpl.keyData = (uintptr_t)m_state;
    tpl.selectionValue = (uintptr_t)m_section;
    tpl.type = CAL_CLASS_TOP_BAR;
    tpl.rect = {20, 20, 420, 40};
    PumpObject* top = PumpAppendChildObject(Hwnd(), m_grid, &tpl, CalTopBarPaint, nullptr);
    tpl.type = CAL_CLASS_BOTTOM_BAR;
    tpl.rect = {20, 440, 420, 460};
    PumpObject* bottom = PumpAppendChildObject(Hwnd(), m_grid, &tpl, CalBottomBarPaint, nullptr);
    tpl.type = CAL_CLASS_SHOWTHRU_BAND;
    tpl.rect = {82, 0, 416, 20};
    band = PumpAppendChildObject(Hwnd(), m_grid, &tpl, CalBandPaint, nullptr);
    ASSERT_TRUE(top && bottom && band);
    // The bars look for a band in the first column before they draw a grip; the end of the test
    // clears this entry to show it.
    m_state->bandObjects[0] = band;
    // The grip is recognised by kMarker, the colour of the surface behind markerDC. The probe is 4
    // pixels in from the bars' right edge, at x 416.
    const int gripX = 420 - 4, timeX = 20 + m_state->timeColumnWidth;

    struct Case {
        int before;
        bool gripOnTop;
    } cases[] = {{1, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // A nonzero value puts the band above the grid, so the grip belongs on the top bar; zero
        // moves it to the bottom bar.
        Calendar()->options.showThru[0] = (int16_t)c.before;
        m_screen->Fill(RGB(255, 255, 255));
        ASSERT_TRUE(CalTopBarPaint(Hwnd(), m_screen->Dc(), top, top->attributes));
        ASSERT_TRUE(CalBottomBarPaint(Hwnd(), m_screen->Dc(), bottom, bottom->attributes));
        ASSERT_TRUE(CalBandPaint(Hwnd(), m_screen->Dc(), band, band->attributes));
        EXPECT_EQ(m_screen->At(20, 30), kGrey) << "bar frame";
        EXPECT_EQ(m_screen->At(timeX, 30), kGrey) << "time column line";
        EXPECT_EQ(m_screen->At(timeX + 5, 30), kBarFill);
        EXPECT_EQ(m_screen->At(timeX - 5, 30), RGB(255, 255, 255)) << "the time column part is not filled";
        // Comparing the two truth values checks both directions: the grip is there in one case and
        // absent in the other.
        EXPECT_EQ(m_screen->At(gripX, 20 + 6) == kMarker, c.gripOnTop);
        EXPECT_EQ(m_screen->At(gripX, 440 + 7) == kMarker, !c.gripOnTop);
        EXPECT_EQ(m_screen->At(82, 10), kGrey) << "band's left edge";
        EXPECT_EQ(m_screen->At(415, 10), kGrey) << "band's right edge";
        EXPECT_EQ(m_screen->At(200, 0) == kGrey, c.before != 0) << "outer edge at the top when above the grid";
        // The band covers rows 0 to 19, since rect.bottom is exclusive. Its outer edge is the row
        // away from the grid: row 0 above it, row 19 below it.
        EXPECT_EQ(m_screen->At(200, 19) == kGrey, c.before == 0);
    }
    // No band in the first column: no grip at all.
    m_state->bandObjects[0] = nullptr;
    m_screen->Fill(RGB(255, 255, 255));
    ASSERT_TRUE(CalTopBarPaint(Hwnd(), m_screen->Dc(), top, top->attributes));
    ASSERT_TRUE(CalBottomBarPaint(Hwnd(), m_screen->Dc(), bottom, bottom->attributes));
    RECT area = {0, 0, 500, 520};
    // TesCountOther counts the pixels that differ from the colour, so a count equal to the full
    // area means that none matches.
    EXPECT_EQ(TesCountOther(*m_screen, area, kMarker), 500 * 520) << "no marker pixel anywhere";
}

// The ghost mask is drawn by hand, white with the appointment's box in black, and the black part
// must come out silver. The items layer was painted in SetUp before this appointment existed, so
// the silver cannot come from there.
TEST_F(TesCompose, GhostsShowTheAppointmentsInSilverWhileASlotLineIsDragged) {
    BackRecord entry = Appointment(TesAt(2026, 12, 15, 3, 0), TesAt(2026, 12, 15, 5, 0));
    const RECT box = {100, 100, 180, 160};
    AddItem(entry, box, 0);
    TesSurface ghosts(kComposeGridRect, 1);
    ghosts.Fill(RGB(255, 255, 255));
    PatBlt(ghosts.Dc(), box.left, box.top, box.right - box.left, box.bottom - box.top, BLACKNESS);
    m_state->ghostMaskDC = ghosts.Dc();
    ASSERT_TRUE(CalComposeLayers(m_screen->Dc(), m_grid, m_state, &kComposeGridRect, TRUE, FALSE));
    EXPECT_EQ(TesCountOther(*m_screen, box, RGB(192, 192, 192)), 0);
    EXPECT_EQ(m_screen->At(box.left - 1, box.top), kGridColour);
    // The box's right is exclusive: x 180 is the first column past the ghost and must still show
    // the grid.
    EXPECT_EQ(m_screen->At(box.right, box.bottom - 1), kGridColour);
    // The mask is a local that is destroyed before TearDown runs, so the state must not keep its
    // DC.
    m_state->ghostMaskDC = nullptr;
}
