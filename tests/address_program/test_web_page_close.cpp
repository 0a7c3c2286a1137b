// Saving a contact while a web page was shown in the running program: the pane closes, the
// show-web-page choice goes, and the book turns back to the page shown before the web page's
// spread.
#include <gtest/gtest.h>

#include "book/book_handlers.h"
#include "entry/entry_handlers.h"
#include "program_book.h"
#include "sections/address/address.h"
#include "sections/address/address_cards.h"
#include "tsutil.h"

namespace {

std::vector<ProgramContact> ManyContacts() {
    static std::vector<std::string> names;
    names.clear();
    for (char c = 'A'; c <= 'Z'; ++c)
        for (int i = 0; i < 3; ++i) names.push_back(std::string(1, c) + "ster" + char('a' + i));
    std::vector<ProgramContact> contacts;
    for (const std::string& n : names) contacts.push_back({n.c_str(), "Jo"});
    return contacts;
}

}  // namespace

TEST_F(AddressProgramTest, SavingAnEntryWhileItsWebPageIsShownClosesThePaneAndTurnsBack) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts(ManyContacts()));
    SectionInstance* section = Addresses();
    ASSERT_TRUE(section);
    AddrViewState* view = AddrGetViewState(section);
    ASSERT_TRUE(view);
    ASSERT_TRUE(BookTurnTo(m_window, 8, section, 0, 1)) << UtilGetErrorCode();
    PumpPending();
    const int count = BookGetPageCount(m_window, section, -1);
    ASSERT_GE(count, 6) << "enough cards for several spreads";
    // The book is on a later spread than the one the web page's spread was inserted after.
    ASSERT_TRUE(BookTurnTo(m_window, 4104, section, 5, 0)) << UtilGetErrorCode();
    PumpPending();
    ASSERT_EQ(m_app->LeftPage, 5);
    std::vector<PumpObject*> cards = Cards(0);
    ASSERT_FALSE(cards.empty());
    // The entry dialog's own handle on the entry: the cards go with the turn.
    auto entry = (BackRecord)cards.front()->attributes->entry;
    BackRecAddRef(entry);
    view->showWebPage = TRUE;
    view->spreadPage = 3;

    ASSERT_EQ(BackRecLock(entry), 1) << "the entry dialog holds its entry's lock while it saves";
    EntryCommitRequest request{entry, {1, 0, 1}, 0};
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL)
        << UtilGetErrorCode();
    PumpPending();
    if (BackRecIsLocked(entry)) BackRecUnlock(entry);
    BackRecClose(entry, 0);
    EXPECT_FALSE(view->showWebPage);
    EXPECT_EQ(view->spreadPage, 0);
    EXPECT_EQ(m_app->LeftSection, section);
    EXPECT_EQ(m_app->LeftPage, 3) << "turned back to the page before the spread";
}
