// A filter applied in the running program: the Address spread shows only the contacts that
// match it, and clearing the filter (command 3004, which then ends) shows them all again.
#include "program_book.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bookfile/filters.h"
#include "bookfile/filters_res.h"
#include "pixels.h"
#include "sections/address/address.h"
#include "tsutil.h"

namespace filter_card_tests {

// The window's client area as the screen shows it, reduced to its dark ink (the cards' text
// and lines), after a full repaint.
struct Ink {
    int width = 0, height = 0;
    std::vector<char> dark;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && dark[y * width + x]; }
};

Ink ScreenInk(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    Ink ink{canvas.Width(), canvas.Height(), std::vector<char>((size_t)canvas.Width() * canvas.Height())};
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x) {
            COLORREF c = canvas.Pixel(x, y);
            ink.dark[(size_t)y * ink.width + x] = GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
        }
    return ink;
}

// The ink of one card that another card lacks at the same place in it: what tells the first
// card from the second on the screen, as points from the card's corner. The frame is left
// out: cards of the two pages may differ in width by a pixel.
std::vector<POINT> OwnInk(const Ink& screen, const RECT& card, const Ink& otherScreen, const RECT& other) {
    std::vector<POINT> points;
    const int frame = 3;
    int w = std::min(card.right - card.left, other.right - other.left) - frame;
    int h = std::min(card.bottom - card.top, other.bottom - other.top) - frame;
    for (int y = frame; y < h; ++y)
        for (int x = frame; x < w; ++x)
            if (screen.At(card.left + x, card.top + y) && !otherScreen.At(other.left + x, other.top + y))
                points.push_back(POINT{x, y});
    return points;
}

// The places on the screen where a card's own ink is drawn (all but a twentieth of it).
int PlacesShowing(const Ink& screen, const std::vector<POINT>& ink) {
    int places = 0;
    size_t allowed = ink.size() / 20;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            size_t missing = 0;
            for (const POINT& p : ink)
                if (!screen.At(x + p.x, y + p.y) && ++missing > allowed) break;
            places += missing <= allowed;
        }
    return places;
}

std::string Load(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

std::string List(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) list += item + '\0';
    return list + '\0';
}

// A one-line filter on the Address section's head, stored as the definition dialog stores it.
BackRecord WriteCityFilter(AppData* app, SectionInstance* addresses, const char* city) {
    SectionInstance* head = nullptr;
    for (SectionInstance* s = app->SectionInstances; s && !head; s = s->next)
        if (s->leafWord && s->ownerData && ((SectionLeafData*)s->ownerData)->section == addresses) head = s;
    if (!head) return 0;
    BackRecord record = BackRecCreate(app->FilterTable);
    if (record <= 0) return 0;
    const std::string fields = List({std::to_string(ADDR_F_CITY)}), tests = List({Load(26046)}),
                      values = List({city}), ops = List({""});
    int16_t lines = 1;
    BOOL show = TRUE;
    bool ok = BackFieldSet(record, FILTER_FIELD_NAME, "City", -1) &&
              BackFieldSet(record, FILTER_FIELD_SECTION, head->storedId, 8) &&
              BackFieldSet(record, FILTER_FIELD_FIELD, fields.data(), (int)fields.size()) &&
              BackFieldSet(record, FILTER_FIELD_TEST, tests.data(), (int)tests.size()) &&
              BackFieldSet(record, FILTER_FIELD_VALUE, values.data(), (int)values.size()) &&
              BackFieldSet(record, FILTER_FIELD_OP, ops.data(), (int)ops.size()) &&
              BackFieldSet(record, FILTER_FIELD_NUM_LINES, &lines, 1) &&
              BackFieldSet(record, FILTER_FIELD_SHOW, &show, 1) && BackRecWrite(record, 1);
    if (!ok) {
        BackRecClose(record, 0);
        return 0;
    }
    return record;
}

TEST_F(AddressProgramTest, AnAddressFilterLeavesOnlyTheMatchingCardsOnTheSpread) {
    StartWithNewBook();
    // One letter's contacts, two cards to a spread at this size.
    ASSERT_TRUE(AddContacts({{"Sand", "Ann", "1 Quay", "Oslo"},
                             {"Scott", "Ben", "2 Road", "Bergen"},
                             {"Shaw", "Cid", "3 Lane", "oslo"},
                             {"Stone", "Dee", "4 Way", "Bergen"}}));
    ASSERT_TRUE(TurnToEntry("Sand"));
    const std::vector<std::string> unfiltered = {"Sand", "Scott"};
    ASSERT_EQ(SpreadNames(), unfiltered);

    // What tells Scott's card (to be filtered out) from Shaw's (to match) on the screen,
    // read from the spreads that show them unfiltered.
    std::vector<PumpObject*> cards = Cards(0), right = Cards(1);
    cards.insert(cards.end(), right.begin(), right.end());
    ASSERT_EQ(cards.size(), 2u);
    const RECT sandCard = cards[0]->attributes->rect, scottCard = cards[1]->attributes->rect;
    const Ink first = ScreenInk(m_window);
    ASSERT_TRUE(TurnToEntry("Shaw"));
    ASSERT_EQ(SpreadNames(), (std::vector<std::string>{"Shaw", "Stone"}));
    std::vector<PumpObject*> shawSpread = Cards(0);
    ASSERT_FALSE(shawSpread.empty());
    const RECT shawCard = shawSpread[0]->attributes->rect;
    const Ink second = ScreenInk(m_window);
    const std::vector<POINT> scottInk = OwnInk(first, scottCard, second, shawCard);
    const std::vector<POINT> shawInk = OwnInk(second, shawCard, first, scottCard);
    const std::vector<POINT> sandInk = OwnInk(first, sandCard, first, scottCard);
    ASSERT_GT(scottInk.size(), 30u);
    ASSERT_GT(shawInk.size(), 30u);
    ASSERT_GT(sandInk.size(), 30u);
    EXPECT_EQ(PlacesShowing(first, scottInk), 1) << "unfiltered, Scott's card is drawn once";
    EXPECT_EQ(PlacesShowing(first, shawInk), 0) << "Shaw's card is on the next spread";
    ASSERT_TRUE(TurnToEntry("Sand"));

    BackRecord filter = WriteCityFilter(m_app, Addresses(), "Oslo");
    ASSERT_NE(filter, 0);
    ASSERT_EQ(FilterApplyRecord(m_window, filter), 1) << UtilGetErrorCode();
    BackRecClose(filter, 0);
    PumpPending();
    // The city compares ignoring case: "oslo" matches too, and moves up beside "Sand".
    EXPECT_EQ(SpreadNames(), (std::vector<std::string>{"Sand", "Shaw"}));
    // On the screen: Scott's card is drawn nowhere, Shaw's and Sand's once each.
    const Ink filtered = ScreenInk(m_window);
    EXPECT_EQ(PlacesShowing(filtered, scottInk), 0) << "the card the filter hides is not drawn";
    EXPECT_EQ(PlacesShowing(filtered, shawInk), 1) << "the matching card is drawn";
    EXPECT_EQ(PlacesShowing(filtered, sandInk), 1);
    EXPECT_FALSE(TurnToEntry("Scott")) << "a contact the filter hides is not found";
    EXPECT_TRUE(BackTableIsFiltered(Addresses()->sectionTable));
    ASSERT_TRUE(PumpIsCommandRegistered(m_window, FILTER_CMD_CLEAR));
    EXPECT_EQ(GetMenuState(GetMenu(m_window), FILTER_CMD_CLEAR, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // Clearing shows everyone again, and the clear command ends with its own run.
    ASSERT_NE(PumpRaiseEventEvent(m_window, WM_COMMAND, FILTER_CMD_CLEAR, 0, nullptr, nullptr), PUMP_FAIL);
    PumpPending();
    EXPECT_FALSE(PumpIsCommandRegistered(m_window, FILTER_CMD_CLEAR));
    EXPECT_FALSE(BackTableIsFiltered(Addresses()->sectionTable));
    ASSERT_TRUE(TurnToEntry("Sand"));
    EXPECT_EQ(SpreadNames(), unfiltered);
    EXPECT_EQ(PlacesShowing(ScreenInk(m_window), scottInk), 1) << "cleared, Scott's card is drawn again";
}

}  // namespace filter_card_tests
