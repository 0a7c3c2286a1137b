// Choosing a letter tab of the Address section in the running program turns to the spread
// that holds that letter's cards, whether the tab lists were built by the page count or
// built again after an import.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "program_book.h"
#include "sections/address/address.h"
#include "sections/address/address_handlers.h"
#include "tsutil.h"

namespace {

// Fills a book with 49 contacts, seven for each of seven surnames, reopens it, and sends the
// window a tab click for "M", then reads the card names of both pages. The two cases share one
// window and run in order, so the second starts from the state the first left.
std::vector<ProgramContact> LettersBook() {
    static const char* const kNames[] = {"Adams", "Baker", "Clark", "Evans", "Miller", "Nelson", "Parker"};
    // The strings are static because the contacts are built from their c_str() pointers, which
    // must outlive this function. All of them are stored before a pointer is taken, as growing the
    // vector can move them.
    static std::vector<std::string> texts;
    texts.clear();
    for (const char* name : kNames)
        for (int i = 0; i < 7; ++i) texts.push_back(std::string(name) + char('a' + i));
    std::vector<ProgramContact> contacts;
    for (const std::string& t : texts) contacts.push_back({t.c_str(), "Jo"});
    return contacts;
}

}  // namespace

TEST_F(AddressProgramTest, ChoosingATabShowsTheSpreadOfThatLettersCards) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts(LettersBook()));
    ASSERT_TRUE(CloseBook());
    ASSERT_TRUE(OpenFromCommandLine());
    // Fetched after the reopen, since a pointer from before CloseBook would belong to the closed
    // book.
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1)) << UtilGetErrorCode();
    PumpPending();

    uintptr_t importWords[4] = {(uintptr_t)section, 0, 0, 0};
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"lists the page count built", [] {}},
        {"lists built again after an import",
         [&] {
             ASSERT_NE(PumpRaiseEventEvent(m_window, 5504, 0, (LPARAM)importWords, nullptr, nullptr), PUMP_FAIL);
             ASSERT_NE(PumpRaiseEventEvent(m_window, 5505, 0, (LPARAM)importWords, nullptr, nullptr), PUMP_FAIL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Away from the letter first: its first page.
        ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1));
        PumpPending();
        c.prepare();
        char letter[] = "M";
        EdgeTabNode node = {};
        node.text = letter;
        node.section = section;
        ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_TAB_CLICKED, 0, (LPARAM)&node, nullptr, nullptr),
                  PUMP_HANDLED)
            << UtilGetErrorCode();
        PumpPending();
        std::vector<std::string> shown = CardNames(0), right = CardNames(1);
        shown.insert(shown.end(), right.begin(), right.end());
        // With no names the loop below would compare nothing and pass.
        ASSERT_FALSE(shown.empty()) << "the spread holds cards";
        for (const std::string& name : shown) EXPECT_EQ(name[0], 'M') << name;
        // A later spread of the same letter would also pass the loop; finding "Millera" ties the
        // result to the letter's start.
        EXPECT_TRUE(std::find(shown.begin(), shown.end(), "Millera") != shown.end()) << "the letter's first card";
    }
}
