// Undo and Redo of a changed card through the Address section's own save path: each brings
// the other contents back into the book, again and again.
#include "address_fixture.h"

#include "app_data.h"
#include "section_class.h"

namespace {

const UINT kUndo = 2001, kRedo = 2016;

class AddressUndo : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(AddrRegisterSection(m_window.Hwnd(), &m_class));
        m_contacts = AddSection("Contacts");
        ASSERT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)m_contacts), 0);
        ASSERT_NE(Raise(PUMP_MSG_SECTIONS_START, (LPARAM)m_contacts), 0);
        AppData* app = m_window.Data();
        app->SectionInstances = m_contacts;
        app->UndoGroupEmpty = TRUE;
        app->RedoGroupEmpty = TRUE;
    }
    void TearDown() override {
        m_window.Data()->SectionInstances = nullptr;
        AddressBookTest::TearDown();
    }
    // The last name the book holds for the card.
    static std::string StoredLastName(BackRecord r) {
        BackRecord stored = BackRecOpenAttached(r);
        if (stored <= 0) return "(gone)";
        std::string name = Text(stored, ADDR_F_LAST_NAME);
        BackRecClose(stored, 0);
        return name;
    }
    SectionClass m_class{};
    SectionInstance* m_contacts = nullptr;
};

}  // namespace

TEST_F(AddressUndo, UndoThenRedoOfAChangedCardBringsTheChangeBack) {
    BackRecord r = AddContact(m_contacts, {.last = "Stone"});
    ASSERT_EQ(BackRecLock(r), 1);
    ASSERT_TRUE(BackFieldSet(r, ADDR_F_LAST_NAME, "Stonebridge", -1));
    // Stored as the card's dialog stores it, with Undo.
    EntryCommitRequest request{r, {0, 0, 1}, 0};
    ASSERT_NE(Raise(PUMP_MSG_STORE_ENTRY, (LPARAM)&request), 0);
    ASSERT_EQ(StoredLastName(r), "Stonebridge");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SendMessageA(m_window.Hwnd(), WM_COMMAND, kUndo, 0);
        EXPECT_EQ(StoredLastName(r), "Stone") << "Undo";
        SendMessageA(m_window.Hwnd(), WM_COMMAND, kRedo, 0);
        EXPECT_EQ(StoredLastName(r), "Stonebridge") << "Redo brings the change back";
    }
    BackRecClose(r, 0);
}
