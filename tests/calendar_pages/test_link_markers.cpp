// Link markers on a Calendar page in the running program: linking two appointments of one day
// shows a marker on both rows at once, with no cyan block behind it on the window's pixels,
// and breaking the link takes both away again, without the page being turned.
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "pages_fixture.h"
#include "pixels.h"

namespace {

const UINT kSecondMarker = 0x80000180;

// The markers of a row that show: the objects of the marker's id with room on the page.
int ShownMarkers(PumpObject* under) {
    int shown = 0;
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        const RECT& r = c->attributes->rect;
        if (c->attributes->type == 19 && c->attributes->id == kSecondMarker && r.right > r.left && r.bottom > r.top)
            ++shown;
        shown += ShownMarkers(c);
    }
    return shown;
}

PumpObject* FirstMarker(PumpObject* under) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        if (c->attributes->type == 19 && c->attributes->id == kSecondMarker) return c;
        if (PumpObject* found = FirstMarker(c)) return found;
    }
    return nullptr;
}

TEST_F(CalendarOnScreen, LinkingTwoAppointmentsOfOnePageMarksBothAndBreakingTheLinkClearsThem) {
    BackRecord a = Add(TesAt(2025, 6, 16, 9), TesAt(2025, 6, 16, 10), "standup");
    BackRecord b = Add(TesAt(2025, 6, 16, 14), TesAt(2025, 6, 16, 15), "review");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    Show(3, TesAt(2025, 6, 16));
    PumpObject* monday = DayOf(0, CAL_ID_DAY);
    ASSERT_TRUE(monday);
    ASSERT_EQ(Rows(monday).size(), 2u);
    for (PumpObject* row : Rows(monday)) EXPECT_EQ(ShownMarkers(row), 0) << Subject(row);

    ASSERT_TRUE(LinkEntries(m_window, a, b)) << UtilGetErrorCode();
    PumpPending();
    monday = DayOf(0, CAL_ID_DAY);
    ASSERT_TRUE(monday);
    std::vector<PumpObject*> rows = Rows(monday);
    ASSERT_EQ(rows.size(), 2u);
    for (PumpObject* row : rows) EXPECT_EQ(ShownMarkers(row), 1) << Subject(row) << " shows its link";

    // What a person sees: the marker's picture, without the cyan of its background.
    RECT client = {};
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom);
    ASSERT_TRUE(PumpPaintWindow(m_window, canvas.Dc(), nullptr, nullptr));
    for (PumpObject* row : rows) {
        PumpObject* marker = FirstMarker(row);
        ASSERT_TRUE(marker);
        const RECT& m = marker->attributes->rect;
        EXPECT_EQ(canvas.CountColour(RGB(0, 255, 255), m), 0) << Subject(row) << ": no cyan block";
        EXPECT_GT((m.right - m.left) * (m.bottom - m.top) - canvas.CountColour(RGB(255, 255, 255), m), 0)
            << Subject(row) << ": the marker is drawn";
    }

    ASSERT_TRUE(LinkBreak(m_window, a, b, 1)) << UtilGetErrorCode();
    PumpPending();
    monday = DayOf(0, CAL_ID_DAY);
    ASSERT_TRUE(monday);
    rows = Rows(monday);
    ASSERT_EQ(rows.size(), 2u);
    for (PumpObject* row : rows) EXPECT_EQ(ShownMarkers(row), 0) << Subject(row) << " has no link left";
}

}  // namespace
