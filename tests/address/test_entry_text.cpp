// A contact as text through 5453 on a started Address section of a real book: titles and
// descriptions, the text forms of copying by the contact's current page, labelled phone,
// e-mail and web lines with their visible-field pairs, the conversion texts, and the vCard form
// that python3-vobject reads back.
#include "address_fixture.h"

#include <fstream>

#include "app/startup.h"
#include "entry/entry.h"
#include "host_python.h"
#include "section_class.h"
#include "sections/address/address_entry_text.h"
#include "sections/address/address_formats.h"

namespace {

// The same string names the registry entry written in SetUp and fills the country field of the
// test contacts, so the address layouts expected below hang on that one entry.
const char kTextLand[] = "Plainland";

// Title and Block raise the same message but get their answers differently: Title lends the
// section a buffer, while Block receives a global memory block that it must free.
class EntryText : public AddressBookTest {
protected:
    // The order counts: the class is registered before the section points to it, both start
    // messages follow, and the view state, whose label lists the tests read, is fetched last.
    void SetUp() override {
        AddressBookTest::SetUp();
        // Entries left by a run that never reached TearDown could otherwise affect the formatting.
        // The result is ignored because the key need not exist yet.
        RegDeleteKeyA(HKEY_CURRENT_USER, ADDR_FORMATS_KEY);
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ADDR_FORMATS_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // The entry holds 1. The blocks expected below, with the street first, then the city line,
        // then the country, are the layout for a country stored this way.
        const DWORD formatZero = 1;
        RegSetValueExA(key, kTextLand, 0, REG_DWORD, (const BYTE*)&formatZero, sizeof formatZero);
        RegCloseKey(key);
        ASSERT_TRUE(AddrRegisterSection(m_window.Hwnd(), &m_class));
        m_contacts = AddSection("Contacts");
        m_contacts->sectionClass = &m_class;
        ASSERT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)m_contacts), 0);
        ASSERT_NE(Raise(PUMP_MSG_SECTIONS_START, (LPARAM)m_contacts), 0);
        m_view = AddrGetViewState(m_contacts);
        ASSERT_NE(m_view, nullptr);
        // The formats the book window registers at start.
        m_savedVCard = g_App.CurrentVCardFormat;
        g_App.ClipboardFormats[APP_CF_VCARD21] = RegisterClipboardFormatA("+//ISBN 1-887687-00-9::versit::PDI//vCard");
        g_App.ClipboardFormats[APP_CF_VCARD30] = RegisterClipboardFormatA("-//IETF//NONSGML vCard version 3.0//EN");
        // The vCard test asks for a card by this format and expects form 11 to match it. The value
        // is global to the program, hence the copy kept for TearDown.
        g_App.CurrentVCardFormat = g_App.ClipboardFormats[APP_CF_VCARD30];
    }
    void TearDown() override {
        g_App.CurrentVCardFormat = m_savedVCard;
        RegDeleteKeyA(HKEY_CURRENT_USER, ADDR_FORMATS_KEY);
        AddressBookTest::TearDown();
    }

    // A stored contact on the given current page selector.
    BackRecord Contact(const std::string& first, const std::string& last, short selector,
                       const std::vector<std::tuple<int, int, std::string>>& items = {},
                       const std::vector<std::pair<int, std::string>>& plain = {}) {
        // All seven page flags are set, so the selector alone decides which page a text form uses.
        // The caller owns the returned record and has to close it.
        TesContact c;
        c.first = first;
        c.last = last;
        c.visibleTabs = {1, 1, 1, 1, 1, 1, 1};
        BackRecord r = MakeContact(m_contacts->sectionTable, c);
        // Items go to one element of a multi-value field, given as field, element and text; the
        // plain pairs below go to fields that hold a single value.
        for (const auto& [field, item, text] : items) {
            EXPECT_TRUE(BackFieldSetText(r, field, item, text.c_str(), -1));
        }
        for (const auto& [field, text] : plain) {
            EXPECT_TRUE(BackFieldSet(r, field, text.c_str(), -1));
        }
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }

    // 5453 of a title kind into a buffer of the size given.
    std::string Title(BackRecord r, int kind, int size) {
        // The '#' filling makes a buffer the section never wrote to differ from an empty title or
        // a correct one.
        std::vector<char> buffer((size_t)size, '#');
        EntryTextRequest request{};
        request.view = (EntrySectionView*)m_contacts;
        request.record = r;
        request.text = buffer.data();
        request.size = size;
        request.format = (uintptr_t)kind;
        // Any year but zero would do. It is a marker that lets the check for kind 5 see that the
        // section cleared the date.
        request.when.year = 2026;
        EXPECT_NE(Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&request), 0);
        if (kind == 5) {
            EXPECT_EQ(request.when.year, 0);
        }
        return buffer.data();
    }
    // 5453 of a block kind (3 text form, 4 conversion); fails the test without a block.
    std::string Block(BackRecord r, int kind, int index, UINT format = 0) {
        // The reserved slots carry the exchange: slot 1 takes the form or conversion index, slot 2
        // a clipboard format or 0, and slot 0 brings back the block.
        EntryTextRequest request{};
        request.view = (EntrySectionView*)m_contacts;
        request.record = r;
        request.format = (uintptr_t)kind;
        request.reserved[1] = (uintptr_t)index;
        request.reserved[2] = format;
        EXPECT_NE(Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&request), 0);
        auto block = (HGLOBAL)request.reserved[0];
        // A missing block fails the test even where the expected text is empty. Rows expecting ""
        // therefore demand a block holding just the terminator, with a reported size of 1.
        if (!block) {
            ADD_FAILURE() << "no block for kind " << kind << " index " << index;
            return std::string();
        }
        // The text is copied while the block is locked, since the pointer may not be used after
        // the unlock and the block is freed here.
        std::string text = (const char*)GlobalLock(block);
        GlobalUnlock(block);
        // The size counts the terminator, so "Likes tea" reports 10. It is checked only for
        // requests without a clipboard format.
        if (!format) {
            EXPECT_EQ((size_t)request.size, text.size() + 1);
        }
        GlobalFree(block);
        return text;
    }
    std::string Label(HGLOBAL list, int n) { return StripAmp(AddrLabelNth(list, n)); }
    // Drops each ampersand, a doubled one included, because labels carry them as accelerator marks
    // while the copied text does not.
    static std::string StripAmp(const char* text) {
        std::string out;
        for (const char* p = text; *p; ++p)
            if (*p != '&') out += *p;
        return out;
    }

    // The section instance keeps a pointer to this, so it has to live as long as the section is in
    // use.
    SectionClass m_class{};
    SectionInstance* m_contacts = nullptr;
    AddrViewState* m_view = nullptr;
    UINT m_savedVCard = 0;
};

TEST_F(EntryText, TitlesAndDescriptions) {
    const std::string sixty(60, 'x');
    // The separator comes from the system settings, so the row with two companies builds its
    // expected text from it instead of assuming a comma.
    const std::string separator(1, UtilGetListSeparator());
    // The section kind's default name, as its descriptor gives it.
    char kindName[128] = "";
    // The class may bring its own kind name; otherwise the resource string is used. The assertion
    // below keeps an empty name from matching an empty title in the first row.
    if (m_class.kindText) lstrcpynA(kindName, m_class.kindText, sizeof kindName);
    else LoadStringA(UtilGetResourceModule(), 72, kindName, sizeof kindName);
    ASSERT_NE(kindName[0], '\0');
    // Kind 1 is the title, 2 the description and 5 the title with a date. A long description stops
    // at 39 characters and gets dots only if they fit: 39 + 3 + terminator is 43, within 50 bytes
    // but not within 40. A title is cut to the buffer without dots, so 50 bytes give 49
    // characters.
    const struct {
        const char* name;
        std::string first, last;
        std::vector<std::string> companies;  // page 0, page 2
        int kind, size;
        std::string expected;
    } cases[] = {
        {"no name or company", "", "", {}, 1, 260, kindName},
        {"a company alone", "", "", {"Acme"}, 1, 260, "Acme"},
        {"name and company", "Ada", "Mills", {"Acme"}, 1, 260, "Ada Mills - Acme"},
        {"companies of two pages", "Ada", "Mills", {"Acme", "Beta"}, 1, 260, "Ada Mills - Acme" + separator + "Beta"},
        {"a long description in 50 bytes", "", sixty, {}, 2, 50, sixty.substr(0, 39) + "..."},
        {"a long description in 40 bytes", "", sixty, {}, 2, 40, sixty.substr(0, 39)},
        {"a long title is only cut", "", sixty, {}, 1, 50, sixty.substr(0, 49)},
        {"a title with a date", "Ada", "Mills", {}, 5, 260, "Ada Mills"},
    };
    for (const auto& c : cases) {
        std::vector<std::tuple<int, int, std::string>> items;
        // The second company goes to element 2, leaving element 1 empty, so the title has to step
        // over a page without a company.
        if (c.companies.size() > 0) items.emplace_back(ADDR_F_COMPANY, 0, c.companies[0]);
        if (c.companies.size() > 1) items.emplace_back(ADDR_F_COMPANY, 2, c.companies[1]);
        BackRecord r = Contact(c.first, c.last, 0, items);
        EXPECT_EQ(Title(r, c.kind, c.size), c.expected) << c.name;
        BackRecClose(r, 0);
    }
}

// The record is a real contact and the buffer is large enough, so the foreign section in the view
// is the one reason left for not answering.
TEST_F(EntryText, AnotherSectionsRequestIsLeftAlone) {
    BackRecord r = Contact("Ada", "Mills", 0);
    SectionInstance other{};
    char buffer[64] = "untouched";
    EntryTextRequest request{};
    request.view = (EntrySectionView*)&other;
    request.record = r;
    request.text = buffer;
    request.size = sizeof buffer;
    request.format = 1;
    Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&request);
    EXPECT_STREQ(buffer, "untouched");
    BackRecClose(r, 0);
}

TEST_F(EntryText, TheHomeSummaryFollowsEachContactsCurrentPage) {
    // Element 3 of the phone, e-mail and web lists supplies the lines shown for page 4, so the
    // expected labels are read from the same position.
    const std::string phone = Label(m_view->phoneLabels, 3), mail = Label(m_view->emailLabels, 3);
    const std::string web = Label(m_view->urlLabels, 3);
    // Selector 5 is page 4; selector 1 page 1.
    BackRecord four = Contact("Ada", "Mills", 5,
                              {{ADDR_F_ADDRESS, 4, "4 Home Rd"}, {ADDR_F_CITY, 4, "Shelbyville"}, {ADDR_F_COUNTRY, 4, kTextLand},
                               {ADDR_F_ADDRESS, 1, "1 Elm St"}, {ADDR_F_PHONE, 3, "555-0103"},
                               {ADDR_F_EMAIL, 3, "ada@home.example"}, {ADDR_F_URL, 3, "http://ada.example/"}});
    // The name and the city keep their comma and blank although suffix, state and zip are empty.
    // The street stored on page 1 must not appear, as the contact's current page is page 4.
    EXPECT_EQ(Block(four, 3, 8), "Ada Mills, \r\n4 Home Rd\r\nShelbyville, \r\nPlainland\r\n" + phone + ": 555-0103\r\n" +
                                     mail + ": ada@home.example\r\n" + web + ": http://ada.example/\r\n");
    // Here the page 4 street is the one left out. Without a city the whole city line goes, and
    // without numbers or addresses no labelled lines follow.
    BackRecord one = Contact("Bo", "Lind", 1, {{ADDR_F_ADDRESS, 1, "1 Elm St"}, {ADDR_F_COUNTRY, 1, kTextLand},
                                               {ADDR_F_ADDRESS, 4, "4 Home Rd"}});
    EXPECT_EQ(Block(one, 3, 8), "Bo Lind, \r\n1 Elm St\r\nPlainland\r\n");
    BackRecClose(four, 0);
    BackRecClose(one, 0);
}

// Calls the field callbacks directly with a hand-made row, so the answer codes show as well as the
// text: 3 comes with a block of text, 1 with nothing to show.
TEST_F(EntryText, PhoneLinesAsATable) {
    const std::string business = Label(m_view->phoneLabels, 0), fax = Label(m_view->phoneLabels, 6);
    const std::string ext = "ext.";
    const struct {
        const char* name;
        std::vector<std::tuple<int, int, std::string>> items;
        // Two digits name one slot: 25001213000300 reads 25, 00, 12, 13, 00, 03, 00. Slot 25 holds
        // a number in the record yet gives no line, while slot 00 gives the business line.
        std::string visible;  // page 0's visible fields, empty for the built-in ones
        RecordTextProvider callback;
        // The page the row asks for: 0 is the business page used by nearly all rows, 6 the general
        // page, which answers 1 even though a phone is stored.
        int word;
        int answer;
        std::string text;
    } cases[] = {
        {"number and extension", {{ADDR_F_PHONE, 0, "555-0100"}, {ADDR_F_EXTN, 0, "42"}}, "", AddrEntryFieldText, 0, 3,
         business + ": 555-0100 " + ext + " 42"},
        {"an extension alone keeps the label in the lines", {{ADDR_F_EXTN, 0, "42"}}, "", AddrEntryFieldText, 0, 3,
         business + ": " + ext + " 42"},
        {"an extension alone has no label in its slot", {{ADDR_F_EXTN, 0, "42"}}, "", AddrEntryPageFieldText, 0, 3,
         ext + " 42"},
        {"only the first of two lines", {{ADDR_F_PHONE, 0, "555-0100"}}, "", AddrEntryFieldText, 0, 3,
         business + ": 555-0100"},
        {"two lines", {{ADDR_F_PHONE, 0, "555-0100"}, {ADDR_F_PHONE, 6, "555-0106"}}, "", AddrEntryFieldText, 0, 3,
         business + ": 555-0100\r\n" + fax + ": 555-0106"},
        {"a pair beyond the phone slots gives no line", {{ADDR_F_PHONE, 0, "555-0100"}, {ADDR_F_PHONE, 25, "555-0125"}},
         "25001213000300", AddrEntryFieldText, 0, 3, business + ": 555-0100"},
        {"a pair 99 gives no line", {{ADDR_F_PHONE, 6, "555-0106"}}, "99061213000300", AddrEntryFieldText, 0, 3,
         fax + ": 555-0106"},
        {"an e-mail pair beyond its slots gives no line", {{ADDR_F_EMAIL, 0, "a@b.example"}, {ADDR_F_EMAIL, 9, "x@y.example"}},
         "00061213000900", AddrEntryFieldText, 0, 3, Label(m_view->emailLabels, 0) + ": a@b.example"},
        {"no phone at all", {}, "", AddrEntryFieldText, 0, 1, ""},
        {"the general page has no lines", {{ADDR_F_PHONE, 0, "555-0100"}}, "", AddrEntryFieldText, 6, 1, ""},
    };
    for (const auto& c : cases) {
        BackRecord r = Contact("Ada", "Mills", 0, c.items);
        if (!c.visible.empty()) {
            EXPECT_TRUE(BackFieldSetText(r, ADDR_F_VISIBLE_FIELDS, 0, c.visible.c_str(), -1));
        }
        // The row's field is taken from the first item, so an e-mail case must list its e-mail
        // first. A case without items asks for phones.
        const bool emailRow = !c.items.empty() && std::get<0>(c.items[0]) == ADDR_F_EMAIL;
        RecordTextField row = {emailRow ? ADDR_F_EMAIL : ADDR_F_PHONE, (uint16_t)c.word, nullptr, nullptr, 0, c.callback};
        EntryTextRequest request{};
        request.view = (EntrySectionView*)m_contacts;
        HGLOBAL block = nullptr;
        EXPECT_EQ(c.callback(m_window.Hwnd(), &request, 0, r, &row, &block), c.answer) << c.name;
        std::string text;
        // A null block leaves the text empty, so the comparison below also covers the rows that
        // answer 1.
        if (block) {
            text = (const char*)GlobalLock(block);
            GlobalUnlock(block);
            GlobalFree(block);
        }
        EXPECT_EQ(text, c.text) << c.name;
        BackRecClose(r, 0);
    }
}

TEST_F(EntryText, TextFormsByTheContactsPage) {
    // Elements 6 and 9 are both fax numbers, one belonging to page 0 and the other to page 1. The
    // same record thus shows which page a form followed.
    const std::vector<std::tuple<int, int, std::string>> items = {
        {ADDR_F_POSITION, 0, "Engineer"}, {ADDR_F_COMPANY, 0, "Acme"}, {ADDR_F_ADDRESS, 0, "1 Main St"},
        {ADDR_F_CITY, 0, "Springfield"}, {ADDR_F_STATE, 0, "IL"},      {ADDR_F_ZIP, 0, "62701"},
        {ADDR_F_COUNTRY, 0, kTextLand}, {ADDR_F_PHONE, 6, "555-0106"}, {ADDR_F_PHONE, 9, "555-0109"}};
    const std::vector<std::pair<int, std::string>> plain = {{ADDR_F_NOTES, "Likes tea"}, {ADDR_F_SUFFIX, "Jr."}};
    const std::string fax = Label(m_view->phoneLabels, 6), homeFax = Label(m_view->phoneLabels, 9);
    const struct {
        // Selector 0 gives position, company and address, while selector 1 drops them because they
        // are stored on page 0. With selector 2 the page-bound forms come back as empty blocks,
        // but form 3 still gives the name.
        short selector;
        int form;
        std::string text;
    } cases[] = {
        {0, 0, "Ada Mills, Jr.\r\nEngineer\r\nAcme\r\n1 Main St\r\nSpringfield, IL 62701\r\nPlainland\r\n"},
        {0, 1, "Acme\r\n1 Main St\r\nSpringfield, IL 62701\r\nPlainland\r\n"},
        {0, 3, "Ada Mills, Jr.\r\n"},
        {0, 5, fax + ": 555-0106\r\n"},
        {1, 5, homeFax + ": 555-0109\r\n"},
        {0, 6, "Ada Mills, Jr.\r\nEngineer\r\nAcme\r\n" + fax + ": 555-0106\r\n"},
        {1, 6, "Ada Mills, Jr.\r\n" + homeFax + ": 555-0109\r\n"},
        {0, 7, "Likes tea"},
        {2, 0, ""},
        {2, 1, ""},
        {2, 4, ""},
        {2, 5, ""},
        {2, 3, "Ada Mills, Jr.\r\n"},
    };
    for (const auto& c : cases) {
        BackRecord r = Contact("Ada", "Mills", c.selector, items, plain);
        EXPECT_EQ(Block(r, 3, c.form), c.text) << "selector " << c.selector << " form " << c.form;
        BackRecClose(r, 0);
    }
}

TEST_F(EntryText, ConversionTextsKeepCityStateAndZipOnOneLine) {
    BackRecord r = Contact("Ada", "Mills", 0,
                           {{ADDR_F_COMPANY, 0, "Acme"}, {ADDR_F_CITY, 0, "Springfield"}, {ADDR_F_STATE, 0, "IL"},
                            {ADDR_F_ZIP, 0, "62701"}, {ADDR_F_ADDRESS, 1, "1 Elm St"}},
                           {{ADDR_F_MIDDLE_NAME, "Q"}, {ADDR_F_SUFFIX, "Jr."}, {ADDR_F_NOTES, "Likes tea"}});
    // Index 1 is the name alone, without a line end, index 2 everything but the name, and index 0
    // both. Unlike the copied forms, the city line here has no comma before the state.
    EXPECT_EQ(Block(r, 4, 1), "Ada Q Mills, Jr.");
    EXPECT_EQ(Block(r, 4, 0), "Ada Q Mills, Jr.\r\nAcme\r\nSpringfield IL 62701\r\n1 Elm St\r\nLikes tea");
    EXPECT_EQ(Block(r, 4, 2), "Acme\r\nSpringfield IL 62701\r\n1 Elm St\r\nLikes tea");
    BackRecClose(r, 0);
    BackRecord home = Contact("Bo", "Lind", 1, {{ADDR_F_COMPANY, 0, "Acme"}, {ADDR_F_ADDRESS, 1, "1 Elm St"}});
    // The current page leads: the page 1 street comes before the page 0 company. Without notes the
    // text ends with a line break, while above the notes close it without one.
    EXPECT_EQ(Block(home, 4, 0), "Bo Lind\r\n1 Elm St\r\nAcme\r\n");
    BackRecClose(home, 0);
}

TEST_F(EntryText, FormElevenIsTheVCardThatVObjectReads) {
    BackRecord r = Contact("Ada", "Mills", 0,
                           {{ADDR_F_PHONE, 0, "555-0100"}, {ADDR_F_PHONE, 3, "555-0103"}, {ADDR_F_EMAIL, 0, "ada@example.com"}});
    const std::string form = Block(r, 3, 11);
    // Asking by clipboard format must give the same card as asking for form 11, so pasted and
    // formatted text cannot drift apart.
    const std::string card = Block(r, 3, 0, g_App.CurrentVCardFormat);
    BackRecClose(r, 0);
    ASSERT_FALSE(form.empty());
    EXPECT_EQ(form, card);
    const std::string input = m_dir.File("card.vcf");
    {
        // Binary mode keeps the card's line ends as the section wrote them; text mode would turn
        // each CR LF into CR CR LF.
        std::ofstream out(input, std::ios::binary);
        out << form;
    }
    std::vector<std::string> back = RunHostPython("tests/calobj_write/readback.py", {"vobject", HostPath(input)});
    // Collects the values of one property from the script's lines. The path must be followed by
    // '=' or '[', so VCARD.N does not also pick up a line for VCARD.NOTE.
    auto values = [&](const std::string& path) {
        std::vector<std::string> found;
        for (const std::string& line : back)
            if (line.compare(0, path.size(), path) == 0 && line.size() > path.size() &&
                (line[path.size()] == '=' || line[path.size()] == '['))
                found.push_back(line.substr(line.find('=') + 1));
        return found;
    };
    EXPECT_TRUE(values("ERROR").empty()) << form;
    EXPECT_EQ(values("VCARD.N"), std::vector<std::string>{"Mills;Ada;;;"});
    // Phones are looked up one by one, so their order and any further entries do not matter; the
    // name and e-mail lists must match exactly.
    const std::vector<std::string> phones = values("VCARD.TEL");
    EXPECT_NE(std::find(phones.begin(), phones.end(), "555-0100"), phones.end()) << form;
    EXPECT_NE(std::find(phones.begin(), phones.end(), "555-0103"), phones.end()) << form;
    EXPECT_EQ(values("VCARD.EMAIL"), std::vector<std::string>{"ada@example.com"});
}

TEST_F(EntryText, TheSectionNamesItsTwelveTextForms) {
    char buffer[512] = "";
    AddrSectionTextRequest request = {m_contacts, 2, buffer, sizeof buffer};
    ASSERT_EQ(Raise(PUMP_MSG_OBJECT_TEXT, (LPARAM)&request), PUMP_HANDLED);
    std::vector<std::string> names;
    std::string rest = buffer;
    // Each pass takes the text before a bar and erases it with the bar. The last name has no bar
    // after it and is added separately, so twelve names need eleven bars.
    for (size_t bar; (bar = rest.find('|')) != std::string::npos; rest.erase(0, bar + 1)) names.push_back(rest.substr(0, bar));
    names.push_back(rest);
    ASSERT_EQ(names.size(), 12u) << buffer;
    for (const std::string& name : names) EXPECT_FALSE(name.empty()) << buffer;
    // Every named form is answered, on each kind of page.
    for (short selector : {0, 1, 2}) {
        BackRecord r = Contact("Ada", "Mills", selector, {{ADDR_F_COMPANY, 0, "Acme"}}, {{ADDR_F_NOTES, "Likes tea"}});
        for (int form = 0; form < 12; ++form) {
            EntryTextRequest text{};
            text.view = (EntrySectionView*)m_contacts;
            text.record = r;
            text.format = 3;
            text.reserved[1] = (uintptr_t)form;
            // Only the handling is required here, not a block: a form with nothing to give for a
            // page may leave slot 0 null.
            EXPECT_EQ(Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&text), PUMP_HANDLED) << names[form];
            if (text.reserved[0]) GlobalFree((HGLOBAL)text.reserved[0]);
        }
        BackRecClose(r, 0);
    }
}

// Each callback is given a field outside the ones it writes. Answering 0 and throwing both count
// as failure, but either way the error code must be 1 and no block may be left.
TEST_F(EntryText, ARowNamingAFieldItsCallbackDoesNotWriteFails) {
    BackRecord r = Contact("Ada", "Mills", 0);
    EntryTextRequest request{};
    request.view = (EntrySectionView*)m_contacts;
    const struct {
        RecordTextProvider callback;
        int field;
    } cases[] = {{AddrEntryPageField, ADDR_F_PHONE}, {AddrEntryPageFieldText, ADDR_F_NOTES}, {AddrEntryFieldText, ADDR_F_TITLE}};
    for (const auto& c : cases) {
        RecordTextField row = {c.field, 0, nullptr, nullptr, 0, c.callback};
        HGLOBAL block = nullptr;
        // Starts at a value that is neither success nor failure, so only a real answer or the
        // handler below can make it 0.
        int answer = -1;
        try {
            answer = c.callback(m_window.Hwnd(), &request, 0, r, &row, &block);
        } catch (CTesException*) {
            answer = 0;
        }
        EXPECT_EQ(answer, 0) << c.field;
        EXPECT_EQ(UtilGetErrorCode(), 1) << c.field;
        EXPECT_EQ(block, nullptr);
        // The error code is shared state; left set, it would let the next case pass without
        // raising its own error.
        UtilClearError();
    }
    BackRecClose(r, 0);
}

}  // namespace
