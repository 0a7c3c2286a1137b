// The appointment layer over its key colour, its mask and the composition onto the grid
// layer, with an exact key colour and with a device that cannot show it.
#include "grid_paint_fixture.h"
#include "paint_colours.h"

namespace {

// Paints appointment boxes into an items layer and checks single pixels of the result. The first
// test follows the whole path: the layer is painted over its key colour, the mask is built from
// it, and the layers are composed onto a separate surface, so the three calls must run in this
// order. The second test repeats only the painting and reads one pixel shared by two boxes to
// learn which lies on top.
const RECT kItemLayerGridRect = {0, 0, 300, 400};

}  // namespace

TEST_F(TesGridPaint, AppointmentsComposeOverTheGridWithoutAKeyColourHalo) {
    struct Case {
        const char* what;
        int itemsBits;
        COLORREF layerFill;
    } cases[] = {
        {"exact key colour", 32, RGB(255, 255, 208)},
        {"inexact key colour: entry 50 instead", 16, RGB(255, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest runs SetUp once per test, so the loop renews the fixture itself for each bit
        // depth; the framework's own TearDown ends the last case.
        TearDown();
        SetUp();
        MakeGrid(kItemLayerGridRect, 30, 20, c.itemsBits);
        COLORREF nearest = GetNearestColor(m_state->itemsDC, RGB(255, 255, 208)) & 0xFFFFFF;
        // A 32-bit layer keeps eight bits per channel and gives the colour back unchanged. The
        // check stops a 16-bit case that could show the key colour after all, since the fallback
        // fill would then go untested.
        ASSERT_EQ(nearest == RGB(255, 255, 208), c.itemsBits == 32) << "the layer's device decides";
        const RECT box = {100, 60, 180, 140};
        BackRecord entry = Appointment(TesAt(2026, 12, 15, 3, 0), TesAt(2026, 12, 15, 7, 0));
        AddItem(entry, box, 0);
        m_gridLayer->Fill(kGridColour);

        ASSERT_TRUE(CalPaintItemsLayer(Hwnd(), nullptr, m_grid, m_state, &kItemLayerGridRect, nullptr)) << UtilGetErrorCode();
        EXPECT_EQ(m_items->At(10, 10), c.layerFill);
        EXPECT_EQ(m_items->At(box.left + 2, box.top + 5), RGB(255, 255, 255)) << "the appointment's own paint";
        ASSERT_TRUE(CalBuildItemsMask(m_state, &kItemLayerGridRect));
        EXPECT_EQ(m_mask->At(10, 10), RGB(255, 255, 255)) << "key colour is white in the mask";
        EXPECT_EQ(m_mask->At(box.left + 2, box.top + 5), RGB(0, 0, 0));

        TesSurface target(kItemLayerGridRect, 32);
        ASSERT_TRUE(CalComposeLayers(target.Dc(), m_grid, m_state, &kItemLayerGridRect, FALSE, TRUE));
        // Around the box the grid shows as it is, right up to the box's edge.
        RECT ring = box;
        InflateRect(&ring, 3, 3);
        int halo = 0;
        for (int y = ring.top; y < ring.bottom; ++y)
            for (int x = ring.left; x < ring.right; ++x) {
                POINT p = {x, y};
                // The ring runs from (97, 57) up to but not including (183, 143). PtInRect leaves
                // out right and bottom too, so x = 179 belongs to the box and x = 180 must already
                // show the grid.
                if (!PtInRect(&box, p) && target.At(x, y) != kGridColour) ++halo;
            }
        EXPECT_EQ(halo, 0);
        EXPECT_EQ(target.At(box.left, box.top), RGB(255, 255, 255));
        EXPECT_EQ(target.At(box.right - 1, box.bottom - 1), RGB(255, 255, 255));
        EXPECT_EQ(target.At(5, 300), kGridColour);
    }
}

TEST_F(TesGridPaint, TheFocusedAndTheExcludedAppointmentsLieOnTop) {
    MakeGrid(kItemLayerGridRect, 30, 20);
    BackRecord a = Appointment(TesAt(2026, 12, 15, 3, 0), TesAt(2026, 12, 15, 5, 0));
    BackRecord b = Appointment(TesAt(2026, 12, 15, 4, 0), TesAt(2026, 12, 15, 6, 0));
    PumpObject* first = AddItem(a, {80, 60, 200, 140}, PUMP_ATTR_FOCUSABLE);
    PumpObject* second = AddItem(b, {100, 100, 220, 180}, PUMP_ATTR_FOCUSABLE);
    // Where the boxes overlap, the second's green top row shows only when it lies on top.
    const int x = 150, secondTop = 101;
    // Row 101 is one below the second box's top but deep in the first box's white area, so white
    // means the first is on top.
    ASSERT_TRUE(CalPaintItemsLayer(Hwnd(), nullptr, m_grid, m_state, &kItemLayerGridRect, nullptr));
    EXPECT_EQ(m_items->At(x, secondTop), RGB(0, 130, 80)) << "in column order the later one is on top";
    ASSERT_TRUE(CalPaintItemsLayer(Hwnd(), nullptr, m_grid, m_state, &kItemLayerGridRect, first));
    EXPECT_EQ(m_items->At(x, secondTop), RGB(255, 255, 255)) << "the excluded one over all";
    ASSERT_TRUE(PumpSetFocusObject(Hwnd(), first));
    ASSERT_EQ(PumpGetFocusState(Hwnd())->focused, first);
    ASSERT_TRUE(CalPaintItemsLayer(Hwnd(), nullptr, m_grid, m_state, &kItemLayerGridRect, nullptr));
    EXPECT_EQ(m_items->At(x, secondTop), RGB(255, 255, 255)) << "the focused one over its neighbours";
    // The focus still lies on the first box, so here the two rules compete.
    ASSERT_TRUE(CalPaintItemsLayer(Hwnd(), nullptr, m_grid, m_state, &kItemLayerGridRect, second));
    EXPECT_EQ(m_items->At(x, secondTop), RGB(0, 130, 80)) << "the excluded one over the focused one";
}
