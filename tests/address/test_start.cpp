// Starting Address sections on a real book window: the kind's registration, the view state
// made and freed with the instance, tab records repaired at start, a Czech book on another
// code page, and the order in which the sections answer the contact picker.
#include "address_fixture.h"

#include "framework_window.h"
#include "message_boxes.h"
#include "section_class.h"

namespace {

// Registers the kind but starts no section, so each test chooses the sections, the registry
// setting and the code page before it raises the start events.
class AddressStart : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(AddrRegisterSection(m_window.Hwnd(), &m_class));
    }
    void TearDown() override {
        // Removes the value that the picker test writes for the current user, so that it cannot
        // affect the order of sections in later tests. The key is opened and not created, and when
        // it does not exist there is nothing to remove.
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kelva\\Tessarine\\99.1\\Calls", 0, KEY_WRITE, &key) ==
            ERROR_SUCCESS) {
            RegDeleteValueA(key, "Address");
            RegCloseKey(key);
        }
        AddressBookTest::TearDown();
    }
    // What the book raises for a new instance.
    int Start(SectionInstance* s) {
        // The second event is raised only if the first succeeded, so a section that could not be
        // given a view is not started further.
        if (!Raise(PUMP_MSG_INSTANCE_START, (LPARAM)s)) return 0;
        return Raise(PUMP_MSG_SECTIONS_START, (LPARAM)s);
    }
    SectionClass m_class{};
};

// Fixed code page sources for AddrSetCodePageSource: 1250 is the Windows Central European code
// page and 1252 the Western European one.
UINT CentralEuropean() { return 1250; }
UINT WesternEuropean() { return 1252; }

TEST_F(AddressStart, TheKindFillsItsDescriptor) {
    EXPECT_EQ(m_class.type, (DWORD)ADDR_TABLE_TYPE);
    EXPECT_EQ(m_class.nameStringId, 112u);
    EXPECT_EQ(m_class.resourceModule, UtilGetResourceModule());
}

// The section goes in two steps. The removed event takes its handlers off the window, and the gone
// event then frees the view and clears `sectionData`. The alphabet has 27 tabs, "#" and the 26
// letters, a number used again in the tab record counts.
TEST_F(AddressStart, AStartedSectionHasItsViewUntilTheInstanceGoes) {
    SectionInstance* s = AddSection("Contacts");
    ASSERT_NE(Start(s), 0);
    AddrViewState* view = AddrGetViewState(s);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->owner, s);
    EXPECT_STREQ(view->alphabet, "#ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_FALSE(TesChainWords(m_window.Hwnd(), TES_TABLE_MESSAGE, PUMP_MSG_STORE_ENTRY).empty());
    Raise(PUMP_MSG_SECTION_REMOVED, (LPARAM)s);
    EXPECT_TRUE(TesChainWords(m_window.Hwnd(), TES_TABLE_MESSAGE, PUMP_MSG_STORE_ENTRY).empty());
    Raise(PUMP_MSG_SECTION_GONE, (LPARAM)s);
    EXPECT_EQ(s->sectionData, nullptr);
}

TEST_F(AddressStart, ContactsWithoutTabRecordsGetThemAtTheNextStart) {
    SectionInstance* s = AddSection("Contacts", false);
    // The contact is written directly with its index keys set by hand, so the table has contacts
    // but no tab records when the section starts.
    BackRecord r = MakeContact(s->sectionTable, {.last = "Moss"});
    // Keys as a conversion from an earlier book leaves them.
    ASSERT_TRUE(BackFieldSet(r, ADDR_F_LAST_NAME_INDEX, "M", -1));
    ASSERT_TRUE(BackFieldSet(r, ADDR_F_FIRST_NAME_INDEX, "M", -1));
    // The explicit "\0" together with the literal's own terminator ends the list with two null
    // characters, so each list holds the one key "MMoss".
    for (int list : {ADDR_F_COMPANY_INDEX, ADDR_F_CATEGORY_INDEX, ADDR_F_SPARE_INDEX, ADDR_F_EMAIL_INDEX})
        ASSERT_TRUE(BackFieldSet(r, list, "MMoss\0", -1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackRecClose(r, 0);
    ASSERT_NE(Start(s), 0);
    BackRecord first = BackRecOpenAt(s->sectionTable, ADDR_F_LAST_NAME_INDEX, BACK_POS_FIRST);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(AddrIsTabRecord(first));
    BackRecClose(first, 0);
    // The index holds 29 records: the header, the one contact, and 27 letter tabs.
    EXPECT_EQ(BackIndexGetCount(s->sectionTable, ADDR_F_LAST_NAME_INDEX), 1 + 1 + 27);
    AddrViewState* view = AddrGetViewState(s);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(TabCount(view, 0, "M"), 1);
}

// With no contacts there is nothing to repair, so the start succeeds and leaves the index empty.
TEST_F(AddressStart, AnEmptyTableGetsNoTabRecordsAtStart) {
    SectionInstance* s = AddSection("Contacts", false);
    ASSERT_NE(Start(s), 0);
    EXPECT_EQ(BackIndexGetCount(s->sectionTable, ADDR_F_LAST_NAME_INDEX), 0);
}

TEST_F(AddressStart, ACzechBookOnAnotherCodePageShowsTheMessageAndHasNoView) {
    // The book made by the base fixture is replaced by one with the Czech language id, 0x0405. The
    // table is closed before the file that holds it.
    BackTableClose(m_sectionsTable, 0);
    BackFileClose(m_file);
    NewBook(0x0405, "Czech.TS6");
    SectionInstance* s = AddSection("Kontakty");
    // Catches the message boxes while it is in scope, so the test does not wait for a user and can
    // compare the text and flags.
    TesScriptedMessageBoxes boxes;
    AddrCodePageProc previous = AddrSetCodePageSource(WesternEuropean);
    EXPECT_EQ(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)s), 0);
    // The earlier source is put back right after the event, before the checks, so a failed ASSERT
    // cannot leave the changed one in place.
    AddrSetCodePageSource(previous);
    EXPECT_EQ(s->sectionData, nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), 52081, text, sizeof text);
    EXPECT_EQ(boxes.Shown()[0], text);
    EXPECT_TRUE(boxes.Flags()[0] & MB_ICONINFORMATION);
    // Clears the error left by the refused start before the same section is tried again.
    UtilClearError();
    // On the Central European code page the same book opens.
    previous = AddrSetCodePageSource(CentralEuropean);
    // The second half runs only where the system's own ANSI code page is 1250; elsewhere it is
    // skipped, even though the source reports 1250.
    if (GetACP() == 1250) {
        EXPECT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)s), 0);
        EXPECT_NE(s->sectionData, nullptr);
    }
    AddrSetCodePageSource(previous);
}

TEST_F(AddressStart, TheSectionTheCallsSettingsNameAnswersThePickerFirst) {
    SectionInstance* contacts = AddSection("Contacts");
    SectionInstance* work = AddSection("Work");
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kelva\\Tessarine\\99.1\\Calls", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The setting is written before either section starts. The size 5 counts the four letters of
    // "Work" and the terminator.
    RegSetValueExA(key, "Address", 0, REG_SZ, (const BYTE*)"Work", 5);
    RegCloseKey(key);
    ASSERT_NE(Start(contacts), 0);
    ASSERT_NE(Start(work), 0);
    EXPECT_EQ(TesChainWords(m_window.Hwnd(), TES_TABLE_MESSAGE, ADDR_MSG_CONTACT_PICKER),
              (std::vector<uintptr_t>{(uintptr_t)work, (uintptr_t)contacts}));
}

TEST_F(AddressStart, AWritableSectionOffersNewGroupAndEverySectionTheAreaCodeChanger) {
    SectionInstance* contacts = AddSection("Contacts");
    ASSERT_GT(BackTableGetRights(contacts->sectionTable), 2);
    ASSERT_NE(Start(contacts), 0);
    EXPECT_EQ(TesChainWords(m_window.Hwnd(), TES_TABLE_COMMAND, ADDR_CMD_NEW_GROUP),
              (std::vector<uintptr_t>{(uintptr_t)contacts}));
    EXPECT_EQ(TesChainWords(m_window.Hwnd(), TES_TABLE_COMMAND, ADDR_CMD_AREA_CODES),
              (std::vector<uintptr_t>{(uintptr_t)contacts}));
}

// The expected handlers are given as functions because the section does not exist yet when the
// table is built. Without captures, the lambdas convert to plain function pointers.
TEST_F(AddressStart, NewGroupIsOfferedOnlyWhenTheBookOpensForWriting) {
    const struct {
        const char* name;
        int access;
        std::vector<uintptr_t> (*groupHandlers)(SectionInstance*);
    } cases[] = {
        {"read and write", 66, [](SectionInstance* s) { return std::vector<uintptr_t>{(uintptr_t)s}; }},
        {"read only", 64, [](SectionInstance*) { return std::vector<uintptr_t>{}; }},
    };
    SectionInstance* contacts = AddSection("Contacts");
    for (const auto& c : cases) {
        // The book is reopened before the section starts, so that the start sees the table's new
        // rights. Only access 66 gives rights above 2, the level at which the new-group command is
        // offered.
        Reopen(c.access);
        ASSERT_NE(Start(contacts), 0) << c.name;
        EXPECT_EQ(BackTableGetRights(contacts->sectionTable) > 2, c.access == 66) << c.name;
        EXPECT_EQ(TesChainWords(m_window.Hwnd(), TES_TABLE_COMMAND, ADDR_CMD_NEW_GROUP), c.groupHandlers(contacts))
            << c.name;
        EXPECT_EQ(TesChainWords(m_window.Hwnd(), TES_TABLE_COMMAND, ADDR_CMD_AREA_CODES),
                  (std::vector<uintptr_t>{(uintptr_t)contacts}))
            << c.name << ": the area-code changer is offered either way";
        // Both events are raised so that the next case starts without this one's handlers or view;
        // otherwise the section could appear twice in a chain.
        Raise(PUMP_MSG_SECTION_REMOVED, (LPARAM)contacts);
        Raise(PUMP_MSG_SECTION_GONE, (LPARAM)contacts);
    }
}

}  // namespace
