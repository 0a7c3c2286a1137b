// A dialling dialog asks the section of the focused entry for the contact (message 5514): the
// Address section that shows the entry fills the dialog's name box and company control and
// names the phone and country fields, on a real book with two Address sections.
#include "address_fixture.h"

#include "section_class.h"
#include "sections/calls/calls.h"
#include "util_controls.h"

namespace {

class AddressDialInfo : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(UtilControlsInit());
        ASSERT_TRUE(AddrRegisterSection(m_window.Hwnd(), &m_class));
        m_contacts = AddSection("Contacts");
        m_work = AddSection("Work");
        for (SectionInstance* s : {m_contacts, m_work}) {
            ASSERT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)s), 0);
            ASSERT_NE(Raise(PUMP_MSG_SECTIONS_START, (LPARAM)s), 0);
        }
        // The dial dialog's end of the chain: whatever no section answered reaches it.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
        // It is appended after the sections have registered and started, so it runs behind their
        // handlers.
        ASSERT_NE(PumpAddEventEvent(m_window.Hwnd(), ADDR_MSG_DIAL_INFO, PUMP_APPEND, words, ChainEnd, nullptr),
                  nullptr);
        // A plain hidden window is enough as the parent, since the request hands over the controls
        // by handle.
        m_dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
        m_nameBox = CreateWindowExA(0, "EDIT", "typed", WS_CHILD, 0, 0, 200, 20, m_dialog, (HMENU)104, nullptr, nullptr);
        m_companyHost = CreateWindowExA(0, UTIL_CLASS_FIELD, "", WS_CHILD, 0, 30, 200, 20, m_dialog, (HMENU)109,
                                        nullptr, nullptr);
        ASSERT_NE(m_companyHost, nullptr);
        // The setup word packs the control's number, 109, above the low byte and the kind of field
        // into it.
        SendMessageA(m_companyHost, UTIL_FIELD_SETUP, (109 << 8) | UTIL_FIELD_NAMES, 0);
        // The company text sits in a control inside the host. Requests carry the host, while the
        // tests read and write this inner window.
        m_company = (HWND)SendMessageA(m_companyHost, UTIL_FIELD_INNER, 0, 0);
        ASSERT_NE(m_company, nullptr);
        SetWindowTextA(m_company, "old company");
    }
    void TearDown() override {
        // Destroying the parent destroys its child controls too.
        DestroyWindow(m_dialog);
        AddressBookTest::TearDown();
    }
    static int ChainEnd(PumpMsg*, uintptr_t* data) {
        ++((AddressDialInfo*)data[0])->m_reachedEnd;
        // This handler also gives an answer other than 0, so a raise that succeeds does not prove
        // that a section answered; m_reachedEnd does.
        return PUMP_HANDLED;
    }
    // The request the dial dialog raises for an entry shown by `view`.
    EntryNumbersRequest Request(SectionInstance* view, BackRecord entry) {
        // Zeroing leaves the phone count and phones.sectionView empty, so any value found there
        // later was put in by a handler.
        EntryNumbersRequest request{};
        request.sectionView = (EntrySectionView*)view;
        request.nameBox = m_nameBox;
        request.company = m_companyHost;
        request.phones.targetWindow = m_dialog;
        request.phones.contactRecord = entry;
        return request;
    }
    static std::string WindowText(HWND window) {
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    SectionClass m_class{};
    SectionInstance* m_contacts = nullptr;
    SectionInstance* m_work = nullptr;
    HWND m_dialog = nullptr, m_nameBox = nullptr, m_companyHost = nullptr, m_company = nullptr;
    int m_reachedEnd = 0;
};

// A business page sends its own company if it has one, otherwise item 0. For selector
// ADDR_SEL_PAGE2 that is "West Branch", while ADDR_SEL_PAGE3 falls back to "Acme". Pages 1, 4 and
// 5 have texts of their own here, which must not be sent.
TEST_F(AddressDialInfo, TheCompanySentFollowsTheEntrysCurrentAddressPage) {
    // Companies by page: the main one, none on page 3, a branch on page 2, home-page values.
    const std::vector<std::string> companies = {"Acme", "Home Ltd", "West Branch", "", "Club", "Night Shift"};
    const struct {
        short selector;
        DWORD page;
        const char* company;
    } rows[] = {
        {ADDR_SEL_PAGE0, 0, "Acme"},
        {ADDR_SEL_PAGE2, 2, "West Branch"},
        {ADDR_SEL_PAGE3, 3, "Acme"},         // page 3 has no company of its own: item 0
        {ADDR_SEL_PAGE1, 1, "Acme"},         // a home page always sends item 0
        {ADDR_SEL_PAGE4, 4, "Acme"},
        {ADDR_SEL_PAGE5, 5, "Acme"},
        {ADDR_SEL_GENERAL, 6, "Acme"},
    };
    for (const auto& r : rows) {
        BackRecord entry = MakeContact(m_work->sectionTable,
                                       {.last = "Smith", .first = "John", .company = companies,
                                        .visibleTabs = {1, 1, 1, 1, 1, 1, 1}});
        ASSERT_TRUE(BackFieldSet(entry, ADDR_F_CURRENT_ADDRESS, &r.selector, 1));
        // Derived fields are worked out after the selector is set and before the record is
        // written, so that they follow the page chosen in this row.
        ASSERT_TRUE(AddrComputeDerivedFields(View(m_work), entry));
        ASSERT_TRUE(BackRecWrite(entry, 1));
        EntryNumbersRequest request = Request(m_work, entry);
        // Most rows expect "Acme", so the text is reset each time; otherwise the result of the row
        // before could pass for a new answer.
        SetWindowTextA(m_company, "old company");
        ASSERT_NE(Raise(ADDR_MSG_DIAL_INFO, (LPARAM)&request), 0) << r.selector;
        EXPECT_EQ(WindowText(m_company), r.company) << "selector " << r.selector;
        EXPECT_EQ(request.phones.addressPage, r.page) << "selector " << r.selector;
        BackRecClose(entry, 0);
    }
    EXPECT_EQ(m_reachedEnd, 0) << "the section answers and ends the chain";
}

TEST_F(AddressDialInfo, TheSectionShowingTheEntryFillsNameAndNumberFields) {
    BackRecord entry = AddContact(m_work, {.last = "Smith", .first = "John", .company = {"Acme"}});
    EntryNumbersRequest request = Request(m_work, entry);
    // An arbitrary slot is set beforehand to show that the section fills its own members and does
    // not reset the whole structure.
    request.phones.selectedSlot = 3;
    ASSERT_NE(Raise(ADDR_MSG_DIAL_INFO, (LPARAM)&request), 0);
    EXPECT_EQ(m_reachedEnd, 0);
    EXPECT_EQ(WindowText(m_nameBox), "Smith, John");
    EXPECT_EQ(WindowText(m_company), "Acme");
    EXPECT_EQ(request.phones.phoneFieldCount, 1u);
    // The section hands over field numbers, not the phone numbers themselves.
    EXPECT_EQ(request.phones.phoneFieldIds[0], ADDR_F_PHONE);
    EXPECT_EQ(request.phones.countryFieldId, ADDR_F_COUNTRY);
    // This member was null in the request; the section enters itself here.
    EXPECT_EQ((SectionInstance*)request.phones.sectionView, m_work);
    // What the dial dialog put in stays as it was.
    EXPECT_EQ(request.phones.selectedSlot, 3u);
    EXPECT_EQ(request.phones.targetWindow, m_dialog);
    EXPECT_EQ(request.phones.contactRecord, (INT_PTR)entry);
    BackRecClose(entry, 0);
}

// The record is stored in Work's table, yet Work must not answer: the section showing the entry
// decides, not the one that owns the record.
TEST_F(AddressDialInfo, AnEntryOfAnotherSectionIsLeftToTheNextHandler) {
    BackRecord entry = AddContact(m_work, {.last = "Smith", .first = "John", .company = {"Acme"}});
    // The entry is shown by a section of another kind: no Address section answers for it.
    SectionInstance calls{};
    // The tag marks the local structure as a section instance, so that its type is what sets it
    // apart.
    calls.tag = SECTION_INSTANCE_TAG;
    calls.type = 1792;
    EntryNumbersRequest request = Request(&calls, entry);
    // The answer other than 0 comes from ChainEnd here, as the count on the next line shows.
    ASSERT_NE(Raise(ADDR_MSG_DIAL_INFO, (LPARAM)&request), 0);
    EXPECT_EQ(m_reachedEnd, 1);
    // Both controls still hold the texts from SetUp, so no section wrote to them before passing
    // the message on.
    EXPECT_EQ(WindowText(m_nameBox), "typed");
    EXPECT_EQ(WindowText(m_company), "old company");
    EXPECT_EQ(request.phones.phoneFieldCount, 0u);
    EXPECT_EQ(request.phones.sectionView, nullptr);
    BackRecClose(entry, 0);
}

// The comma is written when both names are set; a single name stands alone.
TEST_F(AddressDialInfo, TheNameIsLastAndFirstOrTheOneThatIsSet) {
    const struct {
        const char* last;
        const char* first;
        const char* name;
    } rows[] = {
        {"Smith", "John", "Smith, John"},
        {"Smith", "", "Smith"},
        {"", "John", "John"},
        {"", "", ""},
    };
    for (const auto& r : rows) {
        BackRecord entry = AddContact(m_contacts, {.last = r.last, .first = r.first, .company = {"Acme"}});
        EntryNumbersRequest request = Request(m_contacts, entry);
        // The box is refilled for each row. For the contact without names it must end up empty, so
        // "typed" has to be overwritten and not left standing.
        SetWindowTextA(m_nameBox, "typed");
        ASSERT_NE(Raise(ADDR_MSG_DIAL_INFO, (LPARAM)&request), 0);
        EXPECT_EQ(WindowText(m_nameBox), r.name) << r.last << "/" << r.first;
        BackRecClose(entry, 0);
    }
    EXPECT_EQ(m_reachedEnd, 0);
}

}  // namespace
