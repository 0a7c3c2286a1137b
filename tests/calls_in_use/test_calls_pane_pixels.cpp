// A call's row in the Calendar's day pane painted on real pixels: its number and name are a
// whole line high and the number shows every pixel of its text.
#include <gtest/gtest.h>

#include "calls_book.h"
#include "pixels.h"
#include "render/element_template.h"
#include "render/elements.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"

namespace {

// The background that counts as no ink. Both canvases are filled with it, so a pixel that text has
// touched, even a smoothed edge pixel of another colour, tells apart from it.
const COLORREF kFill = RGB(255, 0, 255);

// Depth first: a child is tested before its own children, and those before its next sibling. Gives
// null for a null parent or no match. An object whose template row has the field but no paint is
// passed over, though its children are still searched.
PumpObject* ChildOfField(PumpObject* under, int field) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        const ElementTemplate* row = RenderGetObjectRow(c->attributes);
        if (row && row->fieldId == field && row->paint) return c;
        if (PumpObject* found = ChildOfField(c, field)) return found;
    }
    return nullptr;
}

// Counts by subtraction: a rectangle of 300 by 60 has 18000 pixels, and if 17600 still have the
// fill colour the ink is 400.
int Ink(const TesCanvas& canvas, const RECT& r) {
    const int all = (r.right - r.left) * (r.bottom - r.top);
    return all - canvas.CountColour(kFill, r);
}

}  // namespace

TEST_F(CallsInUse, ADayPaneShowsACallsNumberWholeOnALineOfItsFont) {
    AddCall(TesAt(2025, 6, 18, 9, 0), "Pane number");
    Show(CAL_VIEW_DAY_SPREAD, TesAt(2025, 6, 18));
    std::vector<PumpObject*> rows = ShownCallRows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0]->attributes->kindWord, (uintptr_t)CallShowThruTemplate(1, FALSE, FALSE)) << "pane rows";
    PumpObject* number = ChildOfField(rows[0], CALL_FIELD_NUMBER);
    PumpObject* name = ChildOfField(rows[0], CALL_FIELD_FIRST_NAME);
    ASSERT_TRUE(number && name);
    const ElementTemplate* row = RenderGetObjectRow(number->attributes);
    auto font = (HFONT)BookGetStockObject(m_window, row->font, 0);
    ASSERT_TRUE(font);

    // The text drawn alone with room all round: the ink the number must show.
    TesCanvas alone(300, 60, kFill);
    HGDIOBJ old = SelectObject(alone.Dc(), font);
    SetBkMode(alone.Dc(), TRANSPARENT);
    TEXTMETRICA tm = {};
    ASSERT_TRUE(GetTextMetricsA(alone.Dc(), &tm));
    // Margins of 20 and 10 pixels keep glyphs that overhang the rectangle on the canvas, where the
    // count over 300 by 60 still finds them.
    RECT room = {20, 10, 280, 50};
    DrawTextA(alone.Dc(), "555-0100", -1, &room, DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_NOPREFIX);
    SelectObject(alone.Dc(), old);
    const int expected = Ink(alone, RECT{0, 0, 300, 60});
    ASSERT_GT(expected, 0);

    for (PumpObject* part : {number, name}) {
        const RECT r = part->attributes->rect;
        EXPECT_GE(r.bottom - r.top, tm.tmHeight) << "a whole line high";
    }
    RECT client = {};
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom, kFill);
    ASSERT_TRUE(PumpPaintObjectDC(m_window, canvas.Dc(), number));
    // A copy, so widening it leaves the object's own rectangle alone. The 4 extra pixels on each
    // side take in ink that spills over the edge.
    RECT r = number->attributes->rect;
    InflateRect(&r, 4, 4);
    EXPECT_EQ(Ink(canvas, r), expected) << "the painted number shows all of its text";
}
