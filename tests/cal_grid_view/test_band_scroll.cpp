// A show-through band of five rows, three of which fit, scrolled by its arrows on a real
// window: which row is on top (painted pixels), the arrows' enabled states, a disabled
// arrow doing nothing, and a row taking the focus below the band bringing it round.
#include <gtest/gtest.h>

#include <memory>

#include "calendar_fixture.h"
#include "sections/calendar/grid/cal_grid.h"
#include "sections/calendar/grid/grid_band_scroll.h"

namespace {

const int kRows = 5;
const int kRowHeight = 16;
const COLORREF kRowColours[kRows] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(160, 160, 0),
                                     RGB(0, 160, 160)};

// Each row paints itself in its own colour, so the pixels say which row stands where.
BOOL PaintRow(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    HBRUSH brush = CreateSolidBrush((COLORREF)attr->kindData[0]);
    FillRect(dc, &attr->rect, brush);
    DeleteObject(brush);
    return TRUE;
}

class BandScroll : public testing::Test {
protected:
    void SetUp() override {
        HWND w = m_book.Hwnd();
        state = std::make_unique<CalDayViewState>();
        band = Append(nullptr, CAL_CLASS_SHOWTHRU_BAND, RECT{10, 10, 230, 10 + 3 + 3 * kRowHeight + 3}, nullptr);
        list = Append(band, 0x101, RECT{14, 13, 200, 13 + 3 * kRowHeight}, nullptr);
        for (int i = 0; i < kRows; ++i) {
            PumpObject* row = Append(list, 0x102, RECT{14, 13 + i * kRowHeight, 200, 13 + (i + 1) * kRowHeight}, PaintRow);
            row->attributes->kindData[0] = kRowColours[i];
            row->attributes->flags |= PUMP_ATTR_FOCUSABLE;
            ASSERT_TRUE(PumpAddObjectEvent(w, row, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_FOCUS_GAINED,
                                           CalBandRowFocused));
            state->bandItems[0][i] = row;
        }
        state->bandItemCount[0] = kRows;
        state->bandObjects[0] = band;
        state->bandListObjects[0] = list;
        // The arrows as the band makes them: the up arrow disabled at first.
        up = Append(band, CAL_CLASS_BITMAP_BUTTON, RECT{212, 10, 228, 26}, nullptr);
        down = Append(band, CAL_CLASS_BITMAP_BUTTON, RECT{212, 48, 228, 64}, nullptr);
        up->attributes->flags |= 0x1C00;
        down->attributes->flags |= 0x1800;
        ASSERT_TRUE(PumpAddObjectEvent(w, up, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_BUTTON_CLICK, CalBandScrollUp));
        ASSERT_TRUE(PumpAddObjectEvent(w, down, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_BUTTON_CLICK, CalBandScrollDown));
        state->bandUpButtons[0] = up;
        state->bandDownButtons[0] = down;
    }
    void TearDown() override {
        if (band) PumpRemoveObject(m_book.Hwnd(), band);
    }
    PumpObject* Append(PumpObject* parent, UINT type, RECT r, PumpPaintProc paint) {
        struct PumpObjectAttributes a = {};
        a.type = type;
        a.rect = r;
        a.keyData = (uintptr_t)state.get();
        PumpObject* o = PumpAppendChildObject(m_book.Hwnd(), parent, &a, paint, nullptr);
        EXPECT_TRUE(o) << UtilGetErrorCode();
        return o;
    }
    int Click(PumpObject* button) {
        PumpMsg msg = PumpMsg();
        return PumpEventCountedRaise(m_book.Hwnd(), PUMP_MSG_BUTTON_CLICK, 0, 0, button, &msg);
    }
    bool Enabled(PumpObject* button) const { return !(button->attributes->flags & 0x400); }
    // The colour at the top of the band's list as the band paints it.
    COLORREF TopColour() {
        const RECT& r = list->attributes->rect;
        HDC screen = GetDC(m_book.Hwnd());
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 200);
        HGDIOBJ old = SelectObject(dc, bitmap);
        EXPECT_TRUE(CalPaintBandItems(m_book.Hwnd(), dc, state.get(), &r, 0));
        const COLORREF top = GetPixel(dc, r.left + 5, r.top + 2);
        const COLORREF bottom = GetPixel(dc, r.left + 5, r.bottom - 2);
        const int third = state->bandFirstVisible[0] + 2;
        EXPECT_EQ(bottom, third < kRows ? kRowColours[third] : RGB(255, 255, 255)) << "three rows fit, then white";
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(m_book.Hwnd(), screen);
        return top;
    }

    TesCalendarBook m_book;
    std::unique_ptr<CalDayViewState> state;
    PumpObject *band = nullptr, *list = nullptr, *up = nullptr, *down = nullptr;
};

// Down scrolls a row at a time until the last row is on top, then is disabled; up comes back
// to the first row and is disabled there; a disabled arrow's click changes nothing.
TEST_F(BandScroll, TheArrowsScrollARowAtATimeWithinTheRows) {
    EXPECT_EQ(TopColour(), kRowColours[0]);
    EXPECT_EQ(Click(up), PUMP_CONTINUE) << "disabled: nothing";
    EXPECT_EQ(state->bandFirstVisible[0], 0);
    for (int first = 1; first < kRows; ++first) {
        SCOPED_TRACE(first);
        EXPECT_EQ(Click(down), PUMP_HANDLED) << UtilGetErrorCode();
        EXPECT_EQ(state->bandFirstVisible[0], first);
        EXPECT_EQ(state->bandItems[0][first]->attributes->rect.top, list->attributes->rect.top) << "moved up a row";
        EXPECT_EQ(TopColour(), kRowColours[first]);
        EXPECT_TRUE(Enabled(up));
        EXPECT_EQ(Enabled(down), first != kRows - 1) << "disabled once the last row is on top";
    }
    EXPECT_EQ(Click(down), PUMP_CONTINUE);
    EXPECT_EQ(state->bandFirstVisible[0], kRows - 1) << "a disabled arrow changes nothing";
    for (int first = kRows - 2; first >= 0; --first) EXPECT_EQ(Click(up), PUMP_HANDLED);
    EXPECT_EQ(state->bandFirstVisible[0], 0);
    EXPECT_EQ(TopColour(), kRowColours[0]);
    EXPECT_FALSE(Enabled(up));
    EXPECT_TRUE(Enabled(down));
}

// A row hidden below the band that takes the focus scrolls the band until it overlaps it.
TEST_F(BandScroll, AFocusedRowBelowTheBandIsScrolledIn) {
    ASSERT_TRUE(PumpSetFocusObject(m_book.Hwnd(), state->bandItems[0][3]));
    EXPECT_EQ(state->bandFirstVisible[0], 1) << "one row per focus change";
    ASSERT_TRUE(PumpSetFocusObject(m_book.Hwnd(), state->bandItems[0][4]));
    EXPECT_EQ(state->bandFirstVisible[0], 2);
    EXPECT_LT(state->bandItems[0][4]->attributes->rect.top, list->attributes->rect.bottom) << "in sight";
    ASSERT_TRUE(PumpSetFocusObject(m_book.Hwnd(), state->bandItems[0][3]));
    EXPECT_EQ(state->bandFirstVisible[0], 2) << "a row in sight changes nothing";
    ASSERT_TRUE(PumpSetFocusObject(m_book.Hwnd(), state->bandItems[0][0]));
    EXPECT_EQ(state->bandFirstVisible[0], 1) << "a row above scrolls the band back a row";
}

}  // namespace
