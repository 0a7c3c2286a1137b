// What an appointment box looks like: the border's colours, the marks of entries running
// past midnight, the cut-off mark, the marker bar's bitmap, and the selection marks.
#include "grid_paint_fixture.h"
#include "paint_colours.h"
#include "render/elements.h"
#include "render/stock.h"

namespace {

// Paints parts of an appointment box onto 32-bit canvases and compares pixels with fixed colours
// or with a reference picture made here. Painters are called directly, or through
// PumpPaintObjectDC for a whole box. A marker bar without a size needs two calls, first with
// ELEM_ATTR_MEASURE set to size its rectangle, then with the flag cleared to paint it. The
// selection marks are checked as a sequence, because each call must take off what the previous one
// left.
const RECT kItemPaintGridRect = {0, 0, 300, 500};

// The two border rows at the top and the two at the bottom, outer meaning nearer the box's edge:
// for a box from y = 100 to 180 they are rows 100, 101, 178 and 179.
struct BorderColumn {
    COLORREF topOuter, topInner, bottomInner, bottomOuter;
};

}  // namespace

class TesItemLook : public TesGridPaint {
protected:
    // The four rows of the border down the box's middle, painted on a white canvas.
    BorderColumn Border(BackRecord entry, const RECT& r) {
        TesSurface canvas(kItemPaintGridRect, 32);
        EXPECT_TRUE(CalPaintItemBorder(Hwnd(), canvas.Dc(), nullptr, m_state, entry, &r)) << UtilGetErrorCode();
        int x = (r.left + r.right) / 2;
        m_sides[0] = canvas.At(r.left, (r.top + r.bottom) / 2);
        m_sides[1] = canvas.At(r.right - 1, (r.top + r.bottom) / 2);
        m_sides[2] = canvas.At(r.left, r.top + 1);  // the inner rows leave the side lines whole
        m_sides[3] = canvas.At(r.right - 1, r.bottom - 2);
        m_inside = canvas.At(x, r.top + 2);
        return {canvas.At(x, r.top), canvas.At(x, r.top + 1), canvas.At(x, r.bottom - 2), canvas.At(x, r.bottom - 1)};
    }
    // Filled by each Border call and overwritten by the next, so a test reads them before it
    // paints another box.
    COLORREF m_sides[4] = {};
    COLORREF m_inside = 0;
};

TEST_F(TesItemLook, BordersShowWhereAnEntryBeginsAndEnds) {
    MakeGrid(kItemPaintGridRect, 30, 20);
    const RECT box = {80, 100, 200, 180};
    struct Case {
        const char* what;
        TesDateTime start, end, shownDay;
        BorderColumn expected;
    } cases[] = {
        {"one day", TesAt(2026, 12, 15, 9, 0), TesAt(2026, 12, 15, 10, 0), TesDay(2026, 12, 15),
         {kTopOuter, kTopInner, kBottomInner, kBottomOuter}},
        {"two days, on its first", TesAt(2026, 12, 15, 22, 0), TesAt(2026, 12, 16, 2, 0), TesDay(2026, 12, 15),
         {kTopOuter, kTopInner, kSilver, kSilver}},
        {"two days, on its second", TesAt(2026, 12, 15, 22, 0), TesAt(2026, 12, 16, 2, 0), TesDay(2026, 12, 16),
         {kSilver, kSilver, kBottomInner, kBottomOuter}},
        {"ending at the next midnight is one day", TesAt(2026, 12, 15, 22, 0), TesAt(2026, 12, 16, 0, 0),
         TesDay(2026, 12, 15), {kTopOuter, kTopInner, kBottomInner, kBottomOuter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The border depends on the day on show: the entry from 22:00 to 02:00 has a silver bottom
        // on the 15th, where it runs on, and a silver top on the 16th, where it comes from the day
        // before.
        m_state->topTime = c.shownDay;
        BackRecord entry = Appointment(c.start, c.end);
        BorderColumn got = Border(entry, box);
        EXPECT_EQ(got.topOuter, c.expected.topOuter);
        EXPECT_EQ(got.topInner, c.expected.topInner);
        EXPECT_EQ(got.bottomInner, c.expected.bottomInner);
        EXPECT_EQ(got.bottomOuter, c.expected.bottomOuter);
        for (COLORREF side : m_sides) EXPECT_EQ(side, kGrey);
        EXPECT_EQ(m_inside, kWhite) << "the border paints only the edges";
    }
}

TEST_F(TesItemLook, ACutOffBoxIsMarkedAtItsBottomAndAnEnlargedOneShowsItsRealSpan) {
    MakeGrid(kItemPaintGridRect, 30, 20);
    m_gridLayer->Fill(RGB(255, 255, 208));
    BackRecord entry = Appointment(TesAt(2026, 12, 15, 4, 30), TesAt(2026, 12, 15, 5, 30));
    // Both boxes hold the same entry at the same size; only CAL_ITEM_TEXT_TALL differs, so a
    // difference at the bottom comes from that flag.
    PumpObject* cut = AddItem(entry, {40, 160, 140, 240}, CAL_ITEM_TEXT_TALL);
    PumpObject* whole = AddItem(entry, {160, 160, 260, 240}, 0);
    TesSurface canvas(kItemPaintGridRect, 32);
    ASSERT_TRUE(PumpPaintObjectDC(Hwnd(), canvas.Dc(), cut));
    ASSERT_TRUE(PumpPaintObjectDC(Hwnd(), canvas.Dc(), whole));
    // The frame is drawn one pixel inside the box; the mark covers its last four rows, two
    // of them above the border's bottom lines.
    RECT cutBand = {42, 240 - 5, 138, 240 - 3}, wholeBand = {162, 240 - 5, 258, 240 - 3};
    // The bands are rows 235 and 236 of boxes ending at 240. Rows 237 and 238 carry border lines
    // in both boxes and could not tell them apart; the bands also stop short of the side lines.
    EXPECT_GT(TesCountOther(canvas, cutBand, kWhite), 0);
    EXPECT_EQ(TesCountOther(canvas, wholeBand, kWhite), 0);

    // Enlarged, the box has a plain frame and side lines from 04:30 to 05:30 only.
    cut->attributes->flags |= CAL_ITEM_ENLARGED;
    // Without this fill the coloured border of the first painting could still show around the
    // plain frame.
    canvas.Fill(kWhite);
    ASSERT_TRUE(PumpPaintObjectDC(Hwnd(), canvas.Dc(), cut));
    // Slots of 30 minutes are 20 pixels high and counted from midnight, so 04:30 lies nine slots
    // down at y = 180 and 05:30 eleven slots down at y = 220.
    const int startY = kItemPaintGridRect.top + 9 * 20, endY = kItemPaintGridRect.top + 11 * 20;
    // The box must reach beyond the real span at both ends, or the probe at startY - 4 would not
    // fall inside it.
    ASSERT_GT(startY, 160);
    ASSERT_LT(endY, 240);
    EXPECT_EQ(canvas.At(41, (startY + endY) / 2), kGrey);
    EXPECT_NE(canvas.At(41, startY - 4), kGrey) << "no line above the entry's start";
    EXPECT_EQ(canvas.At(41 + 5, startY), kGrey) << "tick inwards at the start";
    EXPECT_NE(canvas.At(90, 162), kTopOuter) << "no coloured border while enlarged";
}

TEST_F(TesItemLook, TheMarkerBarShowsTheMeetingBitmapForKindThree) {
    MakeGrid(kItemPaintGridRect, 30, 20);
    HBITMAP plain = (HBITMAP)BookGetStockObject(Hwnd(), 216, 0);
    HBITMAP meeting = (HBITMAP)BookGetStockObject(Hwnd(), 217, 0);
    ASSERT_TRUE(plain && meeting);
    BITMAP bm = {};
    GetObjectA(plain, sizeof bm, &bm);

    ElementTemplate row = {};
    row.fieldId = 5;
    row.kind = ELEM_KIND_PAINT;
    row.sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
    // The plain bitmap was fetched under this same number above; an entry of kind 3 must show the
    // one under 217 although the row still says 216.
    row.font = 216;
    row.paint = CalPaintItemMarker;
    row.colourFlags = 2;
    row.backColour = PALETTERGB(210, 176, 106);

    struct Case {
        const char* kind;
        HBITMAP expected;
    } cases[] = {{"3", meeting}, {"1", plain}, {nullptr, plain}};
    // The pieces each bitmap gives, tiled as the painter tiles it.
    auto reference = [&](HBITMAP bitmap, const RECT& piece) {
        // The caller owns the surface and deletes it. The background colour is set before the fill
        // because GDI draws a monochrome pattern in the device's text and background colours.
        auto* s = new TesSurface(kItemPaintGridRect, 32);
        SetBkColor(s->Dc(), RGB(210, 176, 106));
        UtilFillRectPattern(s->Dc(), &piece, bitmap);
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind ? c.kind : "none");
        BackRecord entry = Appointment(TesAt(2026, 12, 15, 9, 0), TesAt(2026, 12, 15, 11, 0), c.kind);
        PumpObject* item = AddItem(entry, {40, 100, 200, 160}, 0);
        struct PumpObjectAttributes tpl = {};
        tpl.type = ELEM_TYPE_ELEMENT;
        tpl.entry = (uintptr_t)entry;
        tpl.kindWord = (uintptr_t)&row;
        tpl.flags = ELEM_ATTR_MEASURE;
        // An empty rectangle with only its corner placed, so the width and height read later come
        // from the measuring call.
        tpl.rect = {42, 102, 42, 102};
        PumpObject* marker = PumpAppendChildObject(Hwnd(), item, &tpl, CalPaintItemMarker, nullptr);
        ASSERT_TRUE(marker);
        TesSurface canvas(kItemPaintGridRect, 32);
        ASSERT_TRUE(CalPaintItemMarker(Hwnd(), canvas.Dc(), marker, marker->attributes));
        RECT& r = marker->attributes->rect;
        EXPECT_EQ(r.right - r.left, bm.bmWidth + 1) << "the bitmap and a line wide";
        EXPECT_EQ(r.bottom - r.top, 60 - 4) << "the appointment's height less two pixels each end";

        marker->attributes->flags &= ~ELEM_ATTR_MEASURE;
        ASSERT_TRUE(CalPaintItemMarker(Hwnd(), canvas.Dc(), marker, marker->attributes));
        RECT piece = {r.left, r.top + 2, r.right, r.top + 2 + bm.bmHeight};
        TesSurface* want = reference(c.expected, piece);
        TesSurface* other = reference(c.expected == plain ? meeting : plain, piece);
        int unlike = 0;
        for (int y = piece.top; y < piece.bottom; ++y)
            for (int x = piece.left; x < piece.right; ++x) unlike += want->At(x, y) != other->At(x, y);
        // If both bitmaps gave the same pixels, finding no differences below could not show which
        // one was painted.
        ASSERT_GT(unlike, 0) << "the two bitmaps look different";
        int differences = 0;
        for (int y = piece.top; y < piece.bottom; ++y)
            for (int x = piece.left; x < piece.right; ++x) differences += canvas.At(x, y) != want->At(x, y);
        EXPECT_EQ(differences, 0);
        // A run-on piece ends two pixels above the bar's foot, so this would be its last row;
        // plain fill means that an entry within one day has none there.
        EXPECT_EQ(canvas.At(r.left + 1, r.bottom - 3), RGB(210, 176, 106)) << "the bar's fill below the bitmap";
        delete want;
        delete other;
    }
}

TEST_F(TesItemLook, AFocusedSelectedSlotShowsOnlyTheDottedFrameAndTheMarksUndoThemselves) {
    MakeGrid(kItemPaintGridRect, 30, 20);
    // One canvas serves all three steps and is not wiped between them, so leftovers of an earlier
    // mark would show.
    TesSurface canvas(kItemPaintGridRect, 32);
    struct PumpObjectAttributes attr = {};
    attr.type = CAL_CLASS_TIME_SLOT;
    attr.rect = {20, 40, 120, 60};
    attr.keyData = (uintptr_t)m_state;
    PumpObject* slot = PumpAppendChildObject(Hwnd(), m_grid, &attr, nullptr, CalPaintSelectionMark);
    ASSERT_TRUE(slot);
    struct PumpObjectAttributes* a = slot->attributes;

    a->flags = PUMP_ATTR_SELECTED | PUMP_ATTR_FOCUSED;
    // In these three calls the last argument names the mark standing on the canvas: none, then the
    // dotted frame, then the inversion.
    ASSERT_TRUE(CalPaintSelectionMark(Hwnd(), canvas.Dc(), slot, a, 0));
    EXPECT_EQ(canvas.At(70, 50), kWhite) << "not inverted inside";
    RECT frameRow = {22, 41, 118, 42};
    EXPECT_GT(TesCountOther(canvas, frameRow, kWhite), 0) << "dotted frame";

    // Focus goes: the frame goes and the selection shows inverted.
    a->flags = PUMP_ATTR_SELECTED;
    ASSERT_TRUE(CalPaintSelectionMark(Hwnd(), canvas.Dc(), slot, a, PUMP_ATTR_FOCUSED));
    EXPECT_EQ(canvas.At(70, 50), RGB(0, 0, 0));
    // The slot less one pixel on each side. It takes in row 41, where the frame ran, so a dot left
    // behind would count as not black.
    RECT inner = {21, 41, 119, 59};
    EXPECT_EQ(TesCountOther(canvas, inner, RGB(0, 0, 0)), 0) << "the whole inner rectangle, frame gone";
    // Deselected: back to the untouched picture.
    a->flags = 0;
    ASSERT_TRUE(CalPaintSelectionMark(Hwnd(), canvas.Dc(), slot, a, PUMP_ATTR_SELECTED));
    EXPECT_EQ(TesCountOther(canvas, kItemPaintGridRect, kWhite), 0);
}

TEST_F(TesItemLook, AMarkerBarOfAnEntryRunningPastMidnightShowsTheRunOnPieces) {
    MakeGrid(kItemPaintGridRect, 30, 20);
    HBITMAP plain = (HBITMAP)BookGetStockObject(Hwnd(), 216, 0);
    HBITMAP runsOn = (HBITMAP)BookGetStockObject(Hwnd(), 226, 0);
    ASSERT_TRUE(plain && runsOn);
    BITMAP bm = {}, rb = {};
    GetObjectA(plain, sizeof bm, &bm);
    GetObjectA(runsOn, sizeof rb, &rb);

    ElementTemplate row = {};
    row.fieldId = 5;
    row.kind = ELEM_KIND_PAINT;
    row.font = 216;
    row.paint = CalPaintItemMarker;
    row.colourFlags = 2;
    row.backColour = PALETTERGB(210, 176, 106);
    // The size is given here instead of measured, by the same sums as in the measuring test: one
    // pixel more than the bitmap's width, and 158 - 102 = 56 high.
    const RECT bar = {42, 102, 42 + bm.bmWidth + 1, 158};
    // The run-on pieces: one below the first bitmap, one ending 2 pixels above the bar's foot.
    RECT below = {bar.left, bar.top + 2 + bm.bmHeight, bar.right, bar.top + 2 + bm.bmHeight + rb.bmHeight};
    RECT foot = {bar.left, bar.bottom - 2 - rb.bmHeight, bar.right, bar.bottom - 2};
    TesSurface reference(kItemPaintGridRect, 32);
    SetBkColor(reference.Dc(), RGB(210, 176, 106));
    UtilFillRectPattern(reference.Dc(), &below, runsOn);
    UtilFillRectPattern(reference.Dc(), &foot, runsOn);
    // Were the piece all fill colour, the two-day case would pass with nothing painted and the
    // one-day case would prove nothing.
    ASSERT_GT(TesCountOther(reference, below, RGB(210, 176, 106)), 0) << "the run-on bitmap shows against the fill";

    struct Case {
        const char* what;
        TesDateTime start, end;
        bool runsOnPieces;
    } cases[] = {
        {"two days", TesAt(2026, 12, 15, 22, 0), TesAt(2026, 12, 16, 2, 0), true},
        {"one day", TesAt(2026, 12, 15, 9, 0), TesAt(2026, 12, 15, 11, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackRecord entry = Appointment(c.start, c.end);
        struct PumpObjectAttributes attr = {};
        attr.type = ELEM_TYPE_ELEMENT;
        attr.entry = (uintptr_t)entry;
        attr.kindWord = (uintptr_t)&row;
        attr.rect = bar;
        TesSurface canvas(kItemPaintGridRect, 32);
        // The painter gets no object here; entry, template row and rectangle reach it through the
        // attributes alone.
        ASSERT_TRUE(CalPaintItemMarker(Hwnd(), canvas.Dc(), nullptr, &attr));
        int differences = 0;
        for (const RECT& piece : {below, foot})
            for (int y = piece.top; y < piece.bottom; ++y)
                for (int x = piece.left; x < piece.right; ++x) differences += canvas.At(x, y) != reference.At(x, y);
        if (c.runsOnPieces) {
            EXPECT_EQ(differences, 0);
        } else {
            EXPECT_EQ(TesCountOther(canvas, below, RGB(210, 176, 106)), 0) << "only the bar's fill";
        }
    }
}
