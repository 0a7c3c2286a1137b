// Keyboard navigation off the edge of a page: the page object turns the book and asks the
// new pages which object takes the focus, in the order each navigation code calls for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_handlers.h"
#include "spread_fixture.h"

namespace {

// Stands in for the sections' objects: 13679 answers the default focus object, 13678
// records the codes asked and answers the object it was given for them.
struct Answers {
    PumpObject* defaultFocus = nullptr;
    PumpObject* answer = nullptr;
    std::vector<int> codes;
    static int FirstFocus(PumpMsg* msg, uintptr_t* data) {
        Answers* self = (Answers*)data[0];
        if (!msg->result) msg->result = (LRESULT)self->defaultFocus;
        return PUMP_CONTINUE;
    }
    static int Navigate(PumpMsg* msg, uintptr_t* data) {
        Answers* self = (Answers*)data[0];
        self->codes.push_back((int)msg->wParam);
        if (!msg->result) msg->result = (LRESULT)self->answer;
        return PUMP_CONTINUE;
    }
    // Asked of one object, 13678 reaches only that object's own handlers.
    static Answers* asked;
    static int NavigateObject(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
        return Navigate(msg, (uintptr_t*)&asked);
    }
    void Install(HWND window) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
        PumpAddEventEvent(window, PUMP_MSG_FIRST_FOCUS, PUMP_FRONT, words, FirstFocus, nullptr);
        PumpAddEventEvent(window, PUMP_MSG_NAVIGATE, PUMP_FRONT, words, Navigate, nullptr);
        asked = this;
        PumpAddObjectEvent(window, defaultFocus, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_NAVIGATE, NavigateObject);
    }
};
Answers* Answers::asked = nullptr;

// An object of the book area that outlives the turns, for the default focus.
PumpObject* LastingObject(HWND window) {
    struct PumpObjectAttributes tpl = {};
    tpl.rect = {10, 10, 20, 20};
    return PumpAppendChildObject(window, PumpGetObjectFromID(window, 0x80000200), &tpl, nullptr, nullptr);
}

int Navigate(HWND window, PumpObject* page, int code, LRESULT* result) {
    PumpMsg msg = PumpMsg();
    msg.window = window;
    msg.message = PUMP_MSG_NAVIGATE;
    msg.wParam = (WPARAM)code;
    int answer = BookNavigatePages(&msg, page, PumpObjectAttributes(page));
    *result = msg.result;
    return answer;
}

TEST(PageNavigation, EachCodeTurnsAndAsksTheNewPagesInItsOrder) {
    struct Row {
        int code;
        const char* before;       // the spread the code starts from
        const char* after;
        std::vector<int> asked;   // 13678 codes raised on the new pages
    };
    const Row rows[] = {
        {6, "A 1 | A 2", "A 3 | leaf:B 0", {0}},
        {7, "A 1 | A 2", "leaf:A 1 | A 0", {1}},
        {7, "leaf:A 1 | A 0", "leaf:A 1 | A 0", {}},        // the right page starts its section
        {10, "A 1 | A 2", "leaf:A 1 | A 0", {9}},
        {11, "A 1 | A 2", "A 3 | leaf:B 0", {8}},
        {11, "A 3 | leaf:B 0", "A 3 | leaf:B 0", {}},       // a divider's first page ends Tab
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " from " + row.before);
        TesSpreadBook book({{"A", 4}, {"B", 2}});
        book.LayOut();
        book.Close();
        HWND window = book.Hwnd();
        AppData* d = book.Data();
        for (int i = 0; i < 12 && book.Spread() != row.before; ++i) BookTurnTo(window, 0x1000, nullptr, 0, 1);
        ASSERT_EQ(book.Spread(), row.before);
        Answers answers;
        answers.defaultFocus = LastingObject(window);
        ASSERT_NE(answers.defaultFocus, nullptr);
        answers.answer = d->RightPageObject;
        answers.Install(window);
        LRESULT result = 0;
        EXPECT_NE(Navigate(window, d->RightPageObject, row.code, &result), PUMP_FAIL);
        EXPECT_EQ(book.Spread(), row.after);
        EXPECT_EQ(answers.codes, row.asked);
        EXPECT_EQ(result, row.asked.empty() ? 0 : (LRESULT)d->RightPageObject);
    }
}

TEST(PageNavigation, AnEventAlreadyAnsweredTurnsNothing) {
    TesSpreadBook book({{"A", 4}});
    book.LayOut();
    HWND window = book.Hwnd();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);
    PumpMsg msg = PumpMsg();
    msg.window = window;
    msg.message = PUMP_MSG_NAVIGATE;
    msg.wParam = 6;
    msg.result = (LRESULT)book.Data()->LeftPageObject;
    BookNavigatePages(&msg, book.Data()->RightPageObject, nullptr);
    EXPECT_EQ(book.Spread(), "A 1 | A 2");
}

TEST(PageNavigation, SectionStartPagesOnQuietlyUntilAPageOffersAnObject) {
    TesSpreadBook book({{"A", 6}, {"B", 2}});
    book.LayOut();
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 4, 1), 1);
    // Only the spread after the first offers a default focus.
    struct Offer {
        AppData* d;
        SectionInstance* a;
        std::vector<std::string> spreads;
        TesSpreadBook* book;
        static int FirstFocus(PumpMsg* msg, uintptr_t* data) {
            Offer* self = (Offer*)data[0];
            // The turn asks as well before focusing: count each spread once.
            if (self->spreads.empty() || self->spreads.back() != self->book->Spread())
                self->spreads.push_back(self->book->Spread());
            if (self->d->RightSection == self->a && self->d->RightPage == 2) msg->result = (LRESULT)self->d->RightPageObject;
            return PUMP_CONTINUE;
        }
    } offer{d, book.Pages(0), {}, &book};
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&offer};
    PumpAddEventEvent(window, PUMP_MSG_FIRST_FOCUS, PUMP_FRONT, words, Offer::FirstFocus, nullptr);
    LRESULT result = 0;
    EXPECT_NE(Navigate(window, d->RightPageObject, 13, &result), PUMP_FAIL);
    std::vector<std::string> expected = {"leaf:A 1 | A 0", "A 1 | A 2"};
    EXPECT_EQ(offer.spreads, expected);
    EXPECT_EQ(book.Spread(), "A 1 | A 2");
}

} // namespace
