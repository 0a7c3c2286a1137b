// What an address card shows in the running program's window, read back from the screen:
// its page tabs whole above the card, and its street in the address block.
#include <gtest/gtest.h>

#include <functional>

#include "book/book_handlers.h"
#include "pixels.h"
#include "program_book.h"
#include "render/elements.h"
#include "sections/address/address.h"
#include "sections/address/address_cards.h"
#include "tsutil.h"

namespace {

void ShowOnScreen(HWND window, TesCanvas& canvas) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
}

PumpObject* Find(PumpObject* under, const std::function<bool(PumpObject*)>& match) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (match(c)) return c;
        if (PumpObject* found = Find(c, match)) return found;
    }
    return nullptr;
}

int Dark(const TesCanvas& canvas, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = canvas.Pixel(x, y);
            n += GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
        }
    return n;
}

}  // namespace

TEST_F(AddressProgramTest, ACardShowsItsWholePageTabsAndItsStreet) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann", "12 Main Street", "Springfield", "+1 555 0100"}}));
    SectionInstance* section = Addresses();
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1)) << UtilGetErrorCode();
    PumpPending();
    std::vector<PumpObject*> cards = Cards(0);
    std::vector<PumpObject*> right = Cards(1);
    cards.insert(cards.end(), right.begin(), right.end());
    ASSERT_EQ(cards.size(), 1u);
    PumpObject* card = cards[0];
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    ShowOnScreen(m_window, canvas);

    // The page tabs: the shown one opens into the card with its light grey bottom line, the
    // others carry the pale band at their top; a strip clipped to its top line shows neither.
    PumpObject* shown = PumpGetChildObjectFromID(m_window, card, ADDR_ID_PAGE_TAB + 0);
    PumpObject* home = PumpGetChildObjectFromID(m_window, card, ADDR_ID_PAGE_TAB + 1);
    ASSERT_TRUE(shown && home);
    RECT s = shown->attributes->rect, h = home->attributes->rect;
    ASSERT_GE(s.bottom - s.top, 10) << "a page tab is as high as its label";
    int line = 0, band = 0;
    for (int x = s.left + 2; x < s.right - 3; ++x) line += canvas.Pixel(x, s.bottom - 1) == RGB(192, 192, 192);
    for (int x = h.left + 2; x < h.right - 3; ++x) band += canvas.Pixel(x, h.top) == RGB(255, 255, 208);
    EXPECT_GT(line, (s.right - s.left) / 2) << "the shown tab's bottom line";
    EXPECT_GT(band, (h.right - h.left) / 2) << "the other tab's band";
    EXPECT_GT(Dark(canvas, s), 10) << "the shown tab's label";

    // The street: the address block's field row has the width of the card and ink in it.
    PumpObject* street = Find(card, [](PumpObject* o) {
        const ElementTemplate* row = RenderGetObjectRow(o->attributes);
        return row && row->fieldId == ADDR_F_ADDRESS && o->parent && o->parent->parent &&
               o->parent->parent->attributes->type == ADDR_TYPE_ADDRESS_BLOCK;
    });
    ASSERT_TRUE(street) << "the address block has a street row";
    RECT r = street->attributes->rect;
    EXPECT_GT(r.right - r.left, (card->attributes->rect.right - card->attributes->rect.left) / 2);
    EXPECT_GT(Dark(canvas, r), 20) << "the street is drawn";
}
