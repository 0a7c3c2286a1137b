// The keys moving the focus between the cards of a spread built from a real book: to the
// first or last object, across the spine (higher in the one-card view), to the object before
// or after, round into the next card when asked; and within a card's list of items.
#include <gtest/gtest.h>

#include <vector>

#include "app_data.h"
#include "card_fixture.h"
#include "tsutil.h"

namespace {

const DWORD kFocusable = PUMP_ATTR_FOCUSABLE;

class CardFocus : public testing::Test {
protected:
    CardFocus() : book(2, 800, 400) {}
    void SetUp() override {
        book.MakeSpread();
        AddrViewState& view = book.View();
        view.options.tabPageMode = 0;
        view.pageSize = 2;
        view.cardHeight = 60;
        for (const char* last : {"Adams", "Baker", "Cole", "Dunn"}) {
            TesContact c;
            c.last = last;
            contacts.push_back(book.Add(c));
        }
        ASSERT_TRUE(AddrBuildCardPage(book.Hwnd(), Page(0), view.owner, 0, 0)) << UtilGetErrorCode();
        ASSERT_TRUE(AddrBuildCardPage(book.Hwnd(), Page(1), view.owner, 1, 1)) << UtilGetErrorCode();
        left = book.OfType(Page(0), ADDR_TYPE_CARD);
        right = book.OfType(Page(1), ADDR_TYPE_CARD);
        ASSERT_EQ(left.size(), 2u);
        ASSERT_EQ(right.size(), 2u);
        // The section is on show on both pages.
        AppData* app = AppGetData(book.Hwnd());
        ASSERT_TRUE(app);
        app->LeftSection = app->RightSection = view.owner;
        app->PageMode = 0;
    }
    void TearDown() override {
        if (AppData* app = AppGetData(book.Hwnd())) app->LeftSection = app->RightSection = nullptr;
        for (BackRecord r : contacts) BackRecClose(r, 0);
    }
    PumpObject* Page(int side) {
        return PumpGetObjectFromID(book.Hwnd(), side ? ADDR_ID_RIGHT_PAGE : ADDR_ID_LEFT_PAGE);
    }
    // Raises the move on the object as the keys do; the object answered.
    PumpObject* Move(PumpObject* from, int kind, int* ok = nullptr) {
        PumpMsg msg = PumpMsg();
        const int r = PumpEventCountedRaise(book.Hwnd(), PUMP_MSG_NAVIGATE, (WPARAM)kind, 0, from, &msg);
        if (ok) *ok = r;
        return (PumpObject*)msg.result;
    }
    PumpObject* AddChild(PumpObject* parent, UINT type, RECT rect, DWORD flags) {
        struct PumpObjectAttributes a = {};
        a.type = type;
        a.flags = flags;
        a.rect = rect;
        PumpObject* o = PumpAppendChildObject(book.Hwnd(), parent, &a, nullptr, nullptr);
        EXPECT_TRUE(o);
        return o;
    }

    TesCardBook book;
    std::vector<BackRecord> contacts;
    std::vector<PumpObject*> left, right;
};

TEST_F(CardFocus, TheKeysMoveBetweenTheCardsOfTheSpreadAndStayAtItsEnds) {
    // The cards themselves take the focus; the walk tests a card before what it holds.
    struct Row {
        int kind;
        PumpObject* from;
        PumpObject* expected;
    };
    const Row rows[] = {
        {0, right[1], left[0]},   {8, right[1], left[0]},  {1, left[0], right[1]},  {9, left[0], right[1]},
        {5, left[0], left[1]},    {6, left[0], left[1]},   {4, left[1], left[0]},   {7, left[1], left[0]},
        {5, left[1], left[1]},    {4, left[0], left[0]},   {11, left[1], right[0]}, {10, right[0], left[1]},
        {11, right[1], right[1]}, {10, left[0], left[0]},  {2, left[0], left[0]},   {3, right[0], right[0]},
        {12, left[0], nullptr},   {13, left[0], nullptr},  {14, left[0], nullptr},
    };
    for (const Row& row : rows) {
        int ok = 0;
        EXPECT_EQ(Move(row.from, row.kind, &ok), row.expected) << "kind " << row.kind;
        EXPECT_NE(ok, 0);
    }
    // Past kind 14 the card raises error 1.
    int ok = 1;
    Move(left[0], 15, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
}

TEST_F(CardFocus, AcrossTheSpineTheOneCardViewAimsTwentyUnitsHigher) {
    // Two small objects on the right page: one level with the card's middle, one 20 higher.
    const RECT card = left[0]->attributes->rect;
    const int y = card.top + (card.bottom - card.top) / 2;
    const RECT page = Page(1)->attributes->rect;
    PumpObject* level = AddChild(Page(1), 0, {page.left + 10, y - 4, page.left + 60, y + 4}, kFocusable);
    PumpObject* higher = AddChild(Page(1), 0, {page.left + 10, y - 24, page.left + 60, y - 16}, kFocusable);
    // Without the cards of the right page in the way.
    for (PumpObject* c : right) PumpRemoveObject(book.Hwnd(), c);
    book.View().options.viewMode = 1;
    EXPECT_EQ(Move(left[0], 3), level);
    book.View().options.viewMode = 0;
    EXPECT_EQ(Move(left[0], 3), higher);
}

TEST_F(CardFocus, ListItemsMoveWithinTheirGroupAndLeaveOtherMovesToTheCard) {
    const RECT r = left[0]->attributes->rect;
    PumpObject* group = AddChild(left[0], ADDR_TYPE_LIST_GROUP, {r.left, r.top, r.right, r.top + 60}, 0);
    std::vector<PumpObject*> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(AddChild(group, ADDR_TYPE_LIST_ITEM, {r.left, r.top + 20 * i, r.right, r.top + 20 * i + 18},
                                 kFocusable));
    struct Row {
        int kind;
        PumpObject* from;
        PumpObject* expected;
    };
    const Row rows[] = {
        {3, items[1], items[1]}, {4, items[1], items[0]}, {7, items[1], items[0]}, {10, items[1], items[0]},
        {5, items[1], items[2]}, {6, items[1], items[2]}, {11, items[1], items[2]}, {4, items[0], items[0]},
        {5, items[2], items[2]}, {0, items[1], nullptr},  {12, items[1], nullptr},
    };
    for (const Row& row : rows) EXPECT_EQ(Move(row.from, row.kind), row.expected) << "kind " << row.kind;
    int ok = 1;
    Move(items[0], 15, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(UtilGetErrorCode(), 86);
    UtilClearError();
    // A click gives the item the focus.
    PumpMsg click = PumpMsg();
    EXPECT_NE(PumpEventCountedRaise(book.Hwnd(), PUMP_MSG_BUTTON_CLICK, 0, 0, items[2], &click), 0) << UtilGetErrorCode();
    EXPECT_EQ(PumpGetFocusState(book.Hwnd())->focused, items[2]);
}

}  // namespace
