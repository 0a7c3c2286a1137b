// A contact with links carries the link marker at the right of its card's header in the card
// views and the list, drawn where a person sees it, also once a card header has been painted
// (which gives its text rows the header's font); the one-card view shows its links in the pane
// beside the card instead.
#include <gtest/gtest.h>

#include <functional>

#include "card_fixture.h"
#include "pixels.h"
#include "render/elements.h"
#include "rovuvo.h"

namespace {

const UINT kLinkMarkerId = 0x80000180u;

PumpObject* Find(PumpObject* root, const std::function<bool(PumpObject*)>& is) {
    for (PumpObject* c = root->firstChild; c; c = c->next) {
        if (is(c)) return c;
        if (PumpObject* found = Find(c, is)) return found;
    }
    return nullptr;
}

PumpObject* MarkerOf(PumpObject* card) {
    return Find(card, [](PumpObject* o) { return o->attributes->id == kLinkMarkerId; });
}

// The card painted as the window's paint walk does: each object, then its children in order.
void PaintTree(HWND window, HDC dc, PumpObject* o) {
    if (o->paint) o->paint(window, dc, o, o->attributes);
    for (PumpObject* c = o->firstChild; c; c = c->next) PaintTree(window, dc, c);
}

// Pixels inside r that differ between the two shots.
int Differences(const TesCanvas& a, const TesCanvas& b, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
}

TEST(CardLinkMarker, ALinkedContactShowsTheMarkerAtTheRightOfItsHeaderInEveryViewButOneCard) {
    struct Row {
        int mode;
        bool shown;
    } rows[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "view mode " << row.mode);
        TesCardBook book(row.mode, 600, 400);
        ASSERT_TRUE(PumpSetObjectTypeBase(book.Hwnd(), ELEM_TYPE_ELEMENT, 19));
        TesContact c;
        c.last = "Abercrombie-Fitzwilliam";
        c.first = "Alexandra";
        BackRecord contact = book.Add(c);
        TesContact o;
        o.last = "Other";
        BackRecord other = book.Add(o);

        // The same card without and then with a link, each shot as the window shows it.
        PumpObject* plain = book.Card(contact);
        ASSERT_TRUE(plain);
        TesCanvas before(600, 400);
        PaintTree(book.Hwnd(), before.Dc(), plain);
        PumpRemoveObject(book.Hwnd(), plain);

        ASSERT_TRUE(BackLinkCreate(contact, other, 1, 1));
        PumpObject* card = book.Card(contact);
        ASSERT_TRUE(card);
        TesCanvas after(600, 400);
        PaintTree(book.Hwnd(), after.Dc(), card);
        PumpObject* marker = MarkerOf(card);
        if (!row.shown) {
            EXPECT_FALSE(marker && !IsRectEmpty(&marker->attributes->rect)) << "the link pane shows the links";
        } else {
            ASSERT_TRUE(marker) << "the card has the marker";
            const RECT box = marker->attributes->rect;
            const RECT cardBox = card->attributes->rect;
            EXPECT_FALSE(IsRectEmpty(&box)) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
            EXPECT_GT(box.left, (cardBox.left + cardBox.right) / 2) << "at the right";
            EXPECT_LE(box.right, cardBox.right) << "inside the card";
            EXPECT_LT(box.top, cardBox.top + 40) << "on the header line";
            const int area = (box.right - box.left) * (box.bottom - box.top);
            EXPECT_GT(Differences(before, after, box), area / 8) << "the marker is seen where it stands";
        }
        PumpRemoveObject(book.Hwnd(), card);
        BackRecClose(contact, 0);
        BackRecClose(other, 0);
    }
}

}  // namespace
