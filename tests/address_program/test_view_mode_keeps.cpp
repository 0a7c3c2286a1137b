// A change of the Address view mode in the running program keeps a contact in view: the one
// selected, or without a selection the first one of the left page.
#include <algorithm>
#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "pump.h"
#include "program_book.h"
#include "sections/address/address.h"

namespace {

std::vector<std::string> g_sixtyNames;

std::vector<ProgramContact> SixtyContacts() {
    std::vector<ProgramContact> contacts;
    g_sixtyNames.clear();
    for (int i = 0; i < 60; ++i) {
        char name[16];
        wsprintfA(name, "Name%02d", i);
        g_sixtyNames.push_back(name);
    }
    for (const std::string& n : g_sixtyNames) contacts.push_back({n.c_str(), "Ann", "12 Main Street", "Springfield"});
    return contacts;
}

bool ShowsName(const std::vector<std::string>& spread, const std::string& name) {
    return std::find(spread.begin(), spread.end(), name) != spread.end();
}

}  // namespace

class AddressViewModes : public AddressProgramTest {
protected:
    // The spread of the contact, its pages counted from the first on.
    void TurnToName41() {
        ASSERT_TRUE(BookTurnTo(m_window, 8, m_section, 0, 1)) << UtilGetErrorCode();
        PumpPending();
        ASSERT_GE(BookGetPageCount(m_window, m_section, -1), 4);
        ASSERT_TRUE(TurnToEntry("Name41")) << UtilGetErrorCode();
    }
    void ViewBy(int mode) {
        SendMessageA(m_window, WM_COMMAND, ADDR_CMD_VIEW_FIRST + (UINT)mode, 0);
        PumpPending();
        ASSERT_EQ(AddrGetViewState(m_section)->options.viewMode, mode);
    }
    SectionInstance* m_section = nullptr;
};

// The card views (the list view shows no cards), each after another: the contact stays on
// the spread whatever its pages in the new view.
const int kCardModes[] = {1, 3, 0, 2};

TEST_F(AddressViewModes, WithNothingSelectedTheLeftPagesFirstContactStaysInView) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts(SixtyContacts()));
    m_section = Addresses();
    ASSERT_TRUE(m_section);
    for (int mode : kCardModes) {
        SCOPED_TRACE(mode);
        ASSERT_NO_FATAL_FAILURE(TurnToName41());
        // The contact kept by the last change stays selected: let go of it.
        SelClear(m_window, nullptr);
        for (int i = 0; i < 10 && SelCountEntries(m_window) > 0; ++i) {
            SelectionNode* node = nullptr;
            SelGetFirstEntry(m_window, nullptr, &node);
            if (!node || !SelDeselectEntry(m_window, node->entry)) break;
        }
        PumpPending();
        ASSERT_EQ(SelCountEntries(m_window), 0);
        const std::vector<std::string> left = CardNames(0);
        ASSERT_FALSE(left.empty());
        ASSERT_NO_FATAL_FAILURE(ViewBy(mode));
        EXPECT_TRUE(ShowsName(SpreadNames(), left.front())) << left.front() << " was first on the left";
    }
}

TEST_F(AddressViewModes, TheSelectedContactStaysInView) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts(SixtyContacts()));
    m_section = Addresses();
    ASSERT_TRUE(m_section);
    for (int mode : kCardModes) {
        SCOPED_TRACE(mode);
        ASSERT_NO_FATAL_FAILURE(TurnToName41());
        // The right page's last card: far from the left page's first.
        std::vector<PumpObject*> cards = Cards(1);
        if (cards.empty()) cards = Cards(0);
        ASSERT_FALSE(cards.empty());
        PumpObject* card = cards.back();
        const char* last = (const char*)BackFieldGet((BackRecord)card->attributes->entry, ADDR_F_LAST_NAME, nullptr);
        ASSERT_TRUE(last);
        const std::string selected = last;
        ClickOn(card);
        ASSERT_NO_FATAL_FAILURE(ViewBy(mode));
        EXPECT_TRUE(ShowsName(SpreadNames(), selected)) << selected << " was selected";
    }
}
