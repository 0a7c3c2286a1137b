// The Address section's entry handlers on a real book window with two Address sections:
// each acts only for its own entries, a failed save drops the pending Undo, a call becomes a
// contact, a group's context menu, and finding a section by its kind.
#include "address_fixture.h"

#include "app_data.h"
#include "entry/entry.h"
#include "dialogs.h"
#include "entry/entry.h"
#include "sections/address/address_formats.h"
#include "sections/address/address_formats_res.h"
#include "util_controls.h"
#include "exchange/exchange.h"
#include "section_class.h"

namespace {

// Tests raise pump messages at the book window and look at what the handlers did to records,
// sections and menus. Contacts and Work are of the same kind, so both could react to a message,
// and a handler has to tell from the record or section it is given whether it is meant.
class AddressCommands : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        // Registration has to come before the start messages below, which must be answered with
        // something other than 0.
        ASSERT_TRUE(AddrRegisterSection(m_window.Hwnd(), &m_class));
        m_contacts = AddSection("Contacts");
        m_work = AddSection("Work");
        for (SectionInstance* s : {m_contacts, m_work}) {
            ASSERT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)s), 0);
            ASSERT_NE(Raise(PUMP_MSG_SECTIONS_START, (LPARAM)s), 0);
        }
        // The sections are linked by hand, Contacts first, and the window's data points at the
        // head. The order matters to SectionsAreFoundByKindPassingOverFlaggedOnes, which expects
        // the first match.
        m_contacts->next = m_work;
        m_work->prev = m_contacts;
        m_window.Data()->SectionInstances = m_contacts;
        // The first caller word carries the fixture to CountBarrier, a static function that has no
        // object of its own.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
        PumpAddEventEvent(m_window.Hwnd(), PUMP_MSG_UNDO_BARRIER, PUMP_APPEND, words, CountBarrier, nullptr);
    }
    void TearDown() override {
        // The window must let go of the list before the base class tears down. Resetting the links
        // also drops a pointer to the local section of the context menu test, should an assertion
        // end that test early.
        m_window.Data()->SectionInstances = nullptr;
        for (auto& s : m_sections) s->prev = s->next = nullptr;
        AddressBookTest::TearDown();
    }
    static int CountBarrier(PumpMsg*, uintptr_t* data) {
        ++((AddressCommands*)data[0])->m_barriers;
        // Continuing lets any later handler of the message run, so counting does not change what
        // is tested.
        return PUMP_CONTINUE;
    }
    int Store(BackRecord r, uintptr_t noUndo = 1) {
        // The request lives on the stack for the length of the call. The answer is that of the
        // raised message, and 0 means that the save failed.
        EntryCommitRequest request{r, {noUndo, 0, 1}, 0};
        return Raise(PUMP_MSG_STORE_ENTRY, (LPARAM)&request);
    }
    SectionClass m_class{};
    SectionInstance* m_contacts = nullptr;
    SectionInstance* m_work = nullptr;
    int m_barriers = 0;
};

// The record belongs to Work, and Contacts must stay untouched by the save as well as by the page
// counts asked of Work.
TEST_F(AddressCommands, EachSectionSavesOnlyItsOwnEntries) {
    BackRecord r = MakeContact(m_work->sectionTable, {.last = "Quinn", .email = {"q@x.org"}});
    ASSERT_NE(Store(r), 0);
    EXPECT_TRUE(BackRecIsStored(r));
    EXPECT_EQ(Text(r, ADDR_F_LAST_NAME_INDEX), "Q");
    EXPECT_EQ(List(r, ADDR_F_EMAIL_INDEX), (std::vector<std::string>{"Qq@x.org"}));
    // Only the Work section built its lists to file the entry.
    EXPECT_EQ(AddrGetViewState(m_contacts)->tabLists[0], nullptr);
    EXPECT_NE(AddrGetViewState(m_work)->tabLists[0], nullptr);
    EXPECT_EQ(m_work->pageCount, -1);

    // Cards that cannot be measured leave the count unknown.
    ASSERT_NE(Raise(PUMP_MSG_PAGE_COUNT, (LPARAM)m_contacts), 0);
    EXPECT_EQ(m_contacts->pageCount, -1);
    // Every one of the 27 tabs takes a spread in the default tab page mode.
    AddrGetViewState(m_contacts)->pageSize = 3;
    ASSERT_NE(Raise(PUMP_MSG_PAGE_COUNT, (LPARAM)m_contacts), 0);
    // 27 tabs at two pages a spread make 54, although Contacts has no entries.
    EXPECT_EQ(m_contacts->pageCount, 54);
    EXPECT_EQ(m_work->pageCount, -1);
    // With mode 0 empty tabs no longer count, so Work's single contact needs one spread, 2 pages.
    AddrGetViewState(m_work)->options.tabPageMode = 0;
    AddrGetViewState(m_work)->pageSize = 4;
    ASSERT_NE(Raise(PUMP_MSG_PAGE_COUNT, (LPARAM)m_work), 0);
    EXPECT_EQ(m_work->pageCount, 2);
    BackRecClose(r, 0);
}

TEST_F(AddressCommands, AFailedSaveDropsThePendingUndo) {
    BackRecord r = AddContact(m_contacts, {.last = "Stone"});
    // This is a second handle to a record that r still holds open; saving through it is expected
    // to fail.
    BackRecord readOnly = BackRecOpenAttached(r);
    ASSERT_GT(readOnly, 0);
    // The count starts again here so that barriers raised while the contact was added are not
    // included.
    m_barriers = 0;
    // The 0 asks for a save with Undo, unlike the helper's default of 1.
    EXPECT_EQ(Store(readOnly, 0), 0);
    EXPECT_EQ(m_barriers, 1);
    UtilClearError();
    m_barriers = 0;
    // The good save goes through the first handle, locked beforehand, and must not raise a
    // barrier.
    ASSERT_EQ(BackRecLock(r), 1);
    EXPECT_NE(Store(r), 0);
    EXPECT_EQ(m_barriers, 0);
    BackRecClose(readOnly, 0);
    BackRecClose(r, 0);
}

TEST_F(AddressCommands, ACallBecomesAContactWithItsNumberInFull) {
    // The table is built in steps: the section table, its common entry fields, then the fields of
    // a call. The first handle is closed before the last step, and the finished table is opened
    // again by name.
    BackTable t = ConvCreateSectionTable(m_file, "Calls", CONV_TYPE_CALLS, "", "", 0, 0);
    ASSERT_GT(t, 0);
    ASSERT_TRUE(ConvDefineEntryCommonFields(t));
    BackTableClose(t, 0);
    ASSERT_TRUE(ConvCreateCallsTable(nullptr, m_file, "Calls", 0));
    BackTable calls = BackTableOpen(m_file, "Calls");
    BackRecord call = BackRecCreate(calls);
    // Source fields are given by number. The checks below show where they end up: 19, 20 and 21 as
    // first name, last name and company, 26, 25 and 18 as the parts of the phone number, 28 as the
    // extension and 9 as the notes.
    const struct {
        int field;
        const char* text;
    } texts[] = {{19, "Ann"}, {20, "Lee"}, {21, "Acme"}, {18, "3"}, {25, "2"}, {26, "(1)"}, {28, "12"}, {9, "About the order"}};
    for (const auto& t2 : texts) ASSERT_TRUE(BackFieldSet(call, t2.field, t2.text, -1));
    // Field 27 takes an integer, so it cannot go through the text loop above.
    const int use = 1;
    ASSERT_TRUE(BackFieldSet(call, 27, &use, 1));
    BackRecord entry = MakeContact(m_work->sectionTable, {});
    EntryCopyRequest request{};
    request.target = m_work;
    request.source = call;
    request.copy = entry;
    ASSERT_NE(Raise(ADDR_MSG_CONVERT_ENTRY, (LPARAM)&request), 0);
    EXPECT_EQ(Text(entry, ADDR_F_FIRST_NAME), "Ann");
    EXPECT_EQ(Text(entry, ADDR_F_LAST_NAME), "Lee");
    EXPECT_EQ(Text(entry, ADDR_F_COMPANY), "Acme");
    // The country code "(1)" loses its brackets and gets a plus, while the area code "2" gains
    // brackets: "+1 (2) 3".
    EXPECT_STREQ(BackFieldGetText(entry, ADDR_F_PHONE, 0), "+1 (2) 3");
    EXPECT_STREQ(BackFieldGetText(entry, ADDR_F_EXTN, 0), "12");
    EXPECT_EQ(Text(entry, ADDR_F_NOTES), "About the order");
    // A country code without brackets gives no code, but the blank after it stays, so the text
    // starts with a space.
    EXPECT_EQ(AddrCallPhoneText("1", "2", "3"), " (2) 3");
    // Just the part inside the brackets is used: "(44) UK" gives "+44".
    EXPECT_EQ(AddrCallPhoneText("(44) UK", "20", "7946"), "+44 (20) 7946");
    BackRecClose(entry, 0);
    BackRecClose(call, 0);
    BackTableClose(calls, 0);
}

// For a position that does not exist GetMenuState returns -1, which has every bit set and reads as
// greyed, so the position should be checked first.
bool Greyed(HMENU menu, int position) { return (GetMenuState(menu, position, MF_BYPOSITION) & MF_GRAYED) != 0; }

std::string ItemText(HMENU menu, int position) {
    // The buffer starts empty, so an item without text gives an empty string.
    char text[256] = "";
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST_F(AddressCommands, AGroupsContextMenuGreysItsAddressesAndCalls) {
    // The submenu for new entries is expected to hold an item for this extra section. It is a
    // local variable, so it must be unlinked from Work before the test returns.
    SectionInstance calls{};
    calls.type = 1792;
    m_work->next = &calls;
    calls.prev = m_work;
    char callsLabel[256] = "";
    LoadStringA(UtilGetResourceModule(), 25604, callsLabel, sizeof callsLabel);
    // The plain contact runs first as the control: the same items must be enabled there and greyed
    // for the group.
    for (bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "contact");
        BackRecord r = AddContact(m_contacts, {.last = "Team", .group = group});
        HMENU menu = CreatePopupMenu();
        ContextMenuBuild build{menu, 20000, PUMP_MSG_SECTIONS_LEAVING};
        EntryMenuRequest request{&build, m_contacts, (INT_PTR)r};
        ASSERT_NE(Raise(ADDR_MSG_CONTEXT_ITEMS, (LPARAM)&request), 0);
        ASSERT_GE(GetMenuItemCount(menu), 3);
        EXPECT_EQ(Greyed(menu, 0), group);
        HMENU choices = GetSubMenu(menu, 0);
        ASSERT_NE(choices, nullptr);
        EXPECT_EQ(GetMenuItemCount(choices), 3) << "business, home and no address for pages 0 and 1 in use";
        HMENU fresh = GetSubMenu(menu, 2);
        ASSERT_NE(fresh, nullptr);
        // The item is found by its label, because its position depends on the sections in the
        // list; -1 remains if it is missing and fails the assertion below.
        int callsAt = -1;
        for (int i = 0; i < GetMenuItemCount(fresh); ++i)
            if (ItemText(fresh, i) == callsLabel) callsAt = i;
        ASSERT_GE(callsAt, 0);
        EXPECT_EQ(Greyed(fresh, callsAt), group);
        // The first item stays enabled for a group too, so the submenu is not greyed as a whole.
        EXPECT_FALSE(Greyed(fresh, 0));
        // This is the message named in the build above; it is raised while the menu still exists.
        Raise(PUMP_MSG_SECTIONS_LEAVING, 0);
        DestroyMenu(menu);
        BackRecClose(r, 0);
    }
    m_work->next = nullptr;
}

// The envelope item opens the format dialog for the address under the pointer: a business
// address previews the company line, a home address does not.
TEST_F(AddressCommands, TheEnvelopeItemOpensTheFormatDialogForTheChosenAddress) {
    UtilControlsInit();
    char company[64] = "";
    ASSERT_TRUE(AddrFieldLabelText(m_contacts, ADDR_F_COMPANY, company, sizeof company));
    // An empty label would be found in any preview, and the company check below would prove
    // nothing.
    ASSERT_NE(company[0], 0);
    BackRecord r = AddContact(m_contacts, {.last = "Lamb", .company = {"Acme"}});
    const struct {
        int choice;
        bool showsCompany;
    } kCases[] = {{0, true}, {1, false}, {3, true}, {-1, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.choice);
        // No card is on show here: the entry's own current address is the choice.
        const short selector = (short)(c.choice < 0 ? 0 : c.choice);
        ASSERT_EQ(BackRecLock(r), 1);
        ASSERT_TRUE(BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1));
        ASSERT_TRUE(BackRecWrite(r, 1));
        HMENU menu = CreatePopupMenu();
        ContextMenuBuild build{menu, 20000, PUMP_MSG_SECTIONS_LEAVING};
        EntryMenuRequest request{&build, m_contacts, (INT_PTR)r};
        ASSERT_NE(Raise(ADDR_MSG_CONTEXT_ITEMS, (LPARAM)&request), 0);
        const int envelopeAt = GetMenuItemCount(menu) - 2;  // a separator closes the items
        char label[256] = "";
        LoadStringA(UtilGetResourceModule(), 25330, label, sizeof label);
        ASSERT_EQ(ItemText(menu, envelopeAt), label);
        EXPECT_FALSE(Greyed(menu, envelopeAt));
        // The script has to be in place before the command is sent, because SendMessageA does not
        // return until the dialog has closed.
        TesScriptedDialogs script;
        std::string preview;
        script.Answer(IDCANCEL, [&](HWND dialog) {
            // The country is set first and the preview read afterwards, while the dialog is still
            // open. The preview is searched for the field's label, not for the contact's "Acme".
            SetDlgItemTextA(dialog, IDC_ENVELOPE_COUNTRY, "Germany");
            char text[512] = "";
            GetDlgItemTextA(dialog, IDC_ENVELOPE_PREVIEW, text, sizeof text);
            preview = text;
        });
        SendMessageA(m_window.Hwnd(), WM_COMMAND, GetMenuItemID(menu, envelopeAt), 0);
        EXPECT_EQ(script.Count(), 1u);
        EXPECT_EQ(preview.find(company) != std::string::npos, c.showsCompany) << preview;
        Raise(PUMP_MSG_SECTIONS_LEAVING, 0);
        DestroyMenu(menu);
    }
    BackRecClose(r, 0);
}

// The flag is written to the section's own record. With FALSE the search passes over Contacts and
// reaches Work, with TRUE it takes Contacts as the first match, and a kind that is not in the list
// gives null.
TEST_F(AddressCommands, SectionsAreFoundByKindPassingOverFlaggedOnes) {
    const DWORD skip = SECTION_FLAG_SKIP_8;
    ASSERT_EQ(BackRecLock(m_contacts->sectionRecord), 1);
    ASSERT_TRUE(BackFieldSet(m_contacts->sectionRecord, SECTIONS_FIELD_FLAGS, &skip, 1));
    ASSERT_TRUE(BackRecWrite(m_contacts->sectionRecord, 1));
    EXPECT_EQ(SectFindByType(m_window.Hwnd(), 1024, FALSE), m_work);
    EXPECT_EQ(SectFindByType(m_window.Hwnd(), 1024, TRUE), m_contacts);
    EXPECT_EQ(SectFindByType(m_window.Hwnd(), 1536, TRUE), nullptr);
}

TEST_F(AddressCommands, TheEdgeStripShowsEveryTabGreyWhenEmpty) {
    BackRecord r = AddContact(m_work, {.last = "Baker"});
    EdgeTabRequest request{};
    request.section = m_work;
    ASSERT_NE(Raise(PUMP_MSG_EDGE_TABS, (LPARAM)&request), 0) << "no page handlers are bound yet";
    EXPECT_EQ(request.tabs, nullptr);
    // Raising the current-page message is what binds the page handlers; before that the strip
    // request is answered but adds no tabs.
    ASSERT_NE(Raise(PUMP_MSG_CURRENT_PAGE, (LPARAM)m_work), 0);
    ASSERT_NE(Raise(PUMP_MSG_EDGE_TABS, (LPARAM)&request), 0);
    EXPECT_EQ(request.kind, EDGE_TABS_OWN);
    std::string letters;
    for (EdgeTabNode* n = request.tabs; n; n = n->next) {
        letters += n->text;
        // Read as a colour, the low three bytes are 0 (black) for the tab that has an entry, "B"
        // for Baker, and C0C0C0 (light grey) for the other 26.
        EXPECT_EQ(n->textColour, strcmp(n->text, "B") == 0 ? 0x2000000u : 0x2C0C0C0u) << n->text;
    }
    EXPECT_EQ(letters, "#ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The caller owns the nodes, and each node's text is a separate block. Unlinking moves the
    // head on, which ends the loop, and must come before the node is freed.
    while (EdgeTabNode* n = request.tabs) {
        PumpListUnlink(&request.tabs, n);
        LocalFree(n->text);
        LocalFree(n);
    }
    Raise(PUMP_MSG_SECTIONS_LEAVING, 0);
    BackRecClose(r, 0);
}

}  // namespace
