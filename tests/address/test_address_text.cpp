// An address page as text by its country's format, on real contacts of a real book: the suffix
// and middle-name rules, the line clean-up, home pages without company, the map text, and the
// token-walking callbacks with their page selectors.
#include "address_fixture.h"

#include "sections/address/address_formats.h"
#include "sections/address/address_text.h"

namespace {

// Countries given formats of their own for these tests: 0 writes "City, State Zip", 3 leaves an
// empty line before the zip and city.
const char kPlainLand[] = "Plainland";
const char kGapLand[] = "Gapland";

// Formats live in the registry of the current user, not in the book, so SetUp and TearDown both
// delete them: a format left behind would change the text composed for that country in a later
// test.
class AddressText : public AddressBookTest {
public:
    // An empty member means that Contact leaves the field unset on that page; it does not store an
    // empty text there.
    struct Page {
        std::string position, company, address, city, state, zip, country;
    };

protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        m_contacts = AddSection("Contacts");
        View(m_contacts);
        // Clearing comes before the two StoreFormat calls because it deletes the whole key with
        // all its values.
        ClearFormats();
        StoreFormat(kPlainLand, 0);
        StoreFormat(kGapLand, 3);
    }
    void TearDown() override {
        ClearFormats();
        AddressBookTest::TearDown();
    }
    // The result is ignored on purpose: the key may not exist yet, and a failed delete then leaves
    // nothing to clear.
    static void ClearFormats() { RegDeleteKeyA(HKEY_CURRENT_USER, ADDR_FORMATS_KEY); }
    static void StoreFormat(const char* country, DWORD format) {
        HKEY key;
        // The call creates the key or opens the existing one, so storing Gapland's format keeps
        // Plainland's. A failed assertion returns from this helper alone; SetUp goes on.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ADDR_FORMATS_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // The registry holds the format number plus one: Plainland's 0 is stored as 1 and
        // Gapland's 3 as 4.
        const DWORD stored = format + 1;
        RegSetValueExA(key, country, 0, REG_DWORD, (const BYTE*)&stored, sizeof stored);
        RegCloseKey(key);
    }

    // A stored contact: names and the pages given; the current address selector as asked.
    BackRecord Contact(const std::string& middle, const std::string& suffix, const std::vector<std::pair<int, Page>>& pages,
                       short selector = 0) {
        TesContact c;
        c.first = "Ada";
        c.last = "Mills";
        c.visibleTabs = {1, 1, 1, 1, 1, 1, 1};
        BackRecord r = MakeContact(m_contacts->sectionTable, c);
        if (!middle.empty()) {
            EXPECT_TRUE(BackFieldSet(r, ADDR_F_MIDDLE_NAME, middle.c_str(), -1));
        }
        if (!suffix.empty()) {
            EXPECT_TRUE(BackFieldSet(r, ADDR_F_SUFFIX, suffix.c_str(), -1));
        }
        for (const auto& [page, p] : pages) {
            // The table points into the caller's Page instead of copying its strings, so it must
            // not outlive this pass of the loop.
            const std::pair<int, const std::string*> fields[] = {
                {ADDR_F_POSITION, &p.position}, {ADDR_F_COMPANY, &p.company}, {ADDR_F_ADDRESS, &p.address},
                {ADDR_F_CITY, &p.city},         {ADDR_F_STATE, &p.state},     {ADDR_F_ZIP, &p.zip},
                {ADDR_F_COUNTRY, &p.country}};
            for (const auto& [field, text] : fields)
                if (!text->empty()) {
                    // The page number is the item index within the field, so one field holds a
                    // text for each address page.
                    EXPECT_TRUE(BackFieldSetText(r, field, page, text->c_str(), -1));
                }
        }
        // The selector is written even when it is 0, and before the record is saved, so the stored
        // contact has a definite current address.
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        // The record is returned open; the test that asked for it has to close it with
        // BackRecClose.
        return r;
    }
    static std::string Compose(BackRecord r, int page, BOOL company) {
        char buffer[512];
        AddrComposeRequest request = {page, buffer, sizeof buffer, FALSE};
        EXPECT_EQ(AddrComposeAddressText(r, company, &request), 1);
        return buffer;
    }
    // What a token-walking callback answers and its text.
    static std::pair<int, std::string> Walk(RecordTextProvider callback, BackRecord r, int word) {
        RecordTextField row = {0, (uint16_t)word, nullptr, nullptr, RECORD_TEXT_END_LINE, callback};
        HGLOBAL block = nullptr;
        // The callback is called directly, with no window or section; the record and the word in
        // the row are what it has to work from.
        const int answer = callback(nullptr, nullptr, 0, r, &row, &block);
        std::string text;
        // A callback with nothing to write can leave the block null, and the text then stays
        // empty. A filled block belongs to the caller, so it is copied while locked and then
        // freed.
        if (block) {
            text = (const char*)GlobalLock(block);
            GlobalUnlock(block);
            GlobalFree(block);
        }
        return {answer, text};
    }
    SectionInstance* m_contacts = nullptr;
};

const AddressText::Page kWork = {"Engineer", "Acme", "1 Main St", "Springfield", "IL", "62701", kPlainLand};

// Each row compares the whole text, so a stray blank counts. An empty suffix takes the comma away
// but leaves the blank before it: "Ada Mills " and then the line feed. Gapland's format also
// changes the order, with the company above the name and the zip before the city.
TEST_F(AddressText, ComposedPagesFollowTheSpacingRules) {
    // With city, state and zip all empty, the line "City, State Zip" is left with separators alone
    // and has to disappear, line feed included.
    const AddressText::Page noPlace = {"Engineer", "Acme", "1 Main St", "", "", "", kPlainLand};
    const AddressText::Page gap = {"Engineer", "Acme", "1 Main St", "Springfield", "", "62701", kGapLand};
    // Position and company are filled so that the row with company FALSE proves that both are left
    // out: neither "Boss" nor "HomeCo" may show.
    const AddressText::Page home = {"Boss", "HomeCo", "4 Home Rd", "Shelbyville", "IL", "62565", kPlainLand};
    const struct {
        const char* name;
        std::string middle, suffix;
        int page;
        AddressText::Page fields;
        BOOL company;
        const char* expected;
    } cases[] = {
        {"Jr. keeps the comma", "", "Jr.", 0, kWork, TRUE,
         "Ada Mills, Jr.\nEngineer\nAcme\n1 Main St\nSpringfield, IL 62701\nPlainland"},
        {"III loses the comma", "", "III", 0, kWork, TRUE,
         "Ada Mills III\nEngineer\nAcme\n1 Main St\nSpringfield, IL 62701\nPlainland"},
        {"an empty suffix loses the comma", "", "", 0, kWork, TRUE,
         "Ada Mills \nEngineer\nAcme\n1 Main St\nSpringfield, IL 62701\nPlainland"},
        {"a middle name keeps both blanks", "Q", "Jr.", 0, kWork, TRUE,
         "Ada Q Mills, Jr.\nEngineer\nAcme\n1 Main St\nSpringfield, IL 62701\nPlainland"},
        {"an empty line vanishes", "", "Jr.", 0, noPlace, TRUE, "Ada Mills, Jr.\nEngineer\nAcme\n1 Main St\nPlainland"},
        {"two line feeds leave one empty line", "", "Jr.", 0, gap, TRUE,
         "Acme\nAda Mills, Jr.\nEngineer\n1 Main St\n\n62701 Springfield\nGapland"},
        {"a home page without company", "", "", 1, home, FALSE, "Ada Mills \n4 Home Rd\nShelbyville, IL 62565\nPlainland"},
    };
    for (const auto& c : cases) {
        // The selector stays 0 in each row, also in the one that fills and composes page 1, so the
        // page comes from the request and not from the contact's current address.
        BackRecord r = Contact(c.middle, c.suffix, {{c.page, c.fields}});
        EXPECT_EQ(Compose(r, c.page, c.company), c.expected) << c.name;
        BackRecClose(r, 0);
    }
}

// Blanks and commas are stripped at the start of a line but kept at its end, as "a, " shows. A run
// of four line feeds shrinks to two. The size includes the terminator, so 4 leaves room for "abc".
// A carriage return and line feed are written as a pair or not at all: after "ab", size 4 has room
// for just one more character and stops, while size 5 takes both.
TEST_F(AddressText, TheLineCleanUpAsATable) {
    const struct {
        const char* in;
        BOOL crlf;
        int size;
        const char* out;
    } cases[] = {
        {"  , a\n , \nb", FALSE, 64, "a\nb"},
        {"a\n\n\n\nb", FALSE, 64, "a\n\nb"},
        {"a, \nb", FALSE, 64, "a, \nb"},
        {"a\nb", TRUE, 64, "a\r\nb"},
        {"abcdef", FALSE, 4, "abc"},
        {"ab\ncd", TRUE, 4, "ab"},
        {"ab\ncd", TRUE, 5, "ab\r\n"},
    };
    for (const auto& c : cases) {
        char out[64];
        AddrCleanLines(c.in, out, c.size, c.crlf);
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

TEST_F(AddressText, TheMapTextClearsNamesAndEndsLinesAsAsked) {
    char texts[ADDR_FORMAT_CODES][ADDR_MAP_TEXT_SIZE] = {};
    const char* given[ADDR_FORMAT_CODES] = {"Dr",          "Ada", "Mills", "Acme",      "1 Main St", "Springfield",
                                            "IL",          "62701", kPlainLand, "Q",     "III",       "Engineer"};
    // Composing can empty entries of texts in place, so they are filled afresh before each call.
    // The entry for format code n is at index n - 1.
    auto fill = [&] {
        for (int i = 0; i < ADDR_FORMAT_CODES; ++i) lstrcpynA(texts[i], given[i], ADDR_MAP_TEXT_SIZE);
    };
    fill();
    char out[512];
    ASSERT_EQ(AddrComposeMapAddress(texts, TRUE, FALSE, TRUE, out, sizeof out), 1);
    EXPECT_STREQ(out, "1 Main St\r\nSpringfield, IL 62701\r\nPlainland");
    // The name and company are emptied in the caller's own array, not just left out of the output.
    EXPECT_EQ(texts[1][0], '\0');
    EXPECT_EQ(texts[3][0], '\0');
    fill();
    ASSERT_EQ(AddrComposeMapAddress(texts, FALSE, TRUE, FALSE, out, sizeof out), 1);
    // The suffix rule applies without clear names; the middle-name rule does not.
    EXPECT_STREQ(out, "Dr Ada Q Mills III\nEngineer\nAcme\n1 Main St\nSpringfield, IL 62701\nPlainland");
    fill();
    // Size 12 keeps 11 characters and the terminator. A text cut short still answers 1, so the
    // answer does not tell that something was lost.
    ASSERT_EQ(AddrComposeMapAddress(texts, FALSE, TRUE, TRUE, out, 12), 1);
    EXPECT_STREQ(out, "Dr Ada Q Mi");
}

TEST_F(AddressText, TokenWalkersDropSeparatorsOfEmptyFields) {
    const AddressText::Page noCity = {"Engineer", "Acme", "1 Main St", "", "IL", "62701", kPlainLand};
    BackRecord r = Contact("", "Jr.", {{0, noCity}});
    auto lines = Walk(AddrFormatAddressLines, r, 999);
    EXPECT_EQ(lines.first, 3);
    // The empty city takes its ", " with it, so the line starts at the state. The position is not
    // among the address lines, though the company is.
    EXPECT_EQ(lines.second, "Acme\r\n1 Main St\r\nIL 62701\r\nPlainland");
    auto names = Walk(AddrFormatNameLines, r, 0);
    EXPECT_EQ(names.first, 3);
    EXPECT_EQ(names.second, "Ada Mills, Jr.");
    BackRecClose(r, 0);
    // A format ending in a line feed leaves no break behind.
    std::string texts[ADDR_FORMAT_CODES];
    texts[4] = "1 Main St";
    texts[5] = "Springfield";
    // Bit n of the mask stands for code n, while its text is at index n - 1: code 5 uses bit 5 and
    // texts[4]. The comma and line feeds after the last text are dropped, and the inner line feed
    // comes out as a carriage return and line feed.
    EXPECT_EQ(AddrWalkFormat("@5%s\n@6%s,\n\n", texts, 1u << 5 | 1u << 6), "1 Main St\r\nSpringfield");
    // Five line feeds come out as four breaks, so this walk does not shrink a run to one empty
    // line as AddrCleanLines does.
    EXPECT_EQ(AddrWalkFormat("@5%s\n\n\n\n\n@6%s", texts, 1u << 5 | 1u << 6),
              "1 Main St\r\n\r\n\r\n\r\nSpringfield");
}

// The word 998 picks the business page, 997 the home page and 999 the current one, while a small
// number such as 0 is the page itself. Page 4 is a home page, so 999 gives the same text as 997,
// without position and company.
TEST_F(AddressText, BlockSelectorsPickTheBusinessOrHomePage) {
    const AddressText::Page home = {"Boss", "HomeCo", "4 Home Rd", "Shelbyville", "IL", "62565", kPlainLand};
    // Selector 5 makes page 4 current.
    BackRecord r = Contact("", "", {{0, kWork}, {4, home}}, 5);
    const struct {
        int word;
        const char* expected;
    } cases[] = {
        {998, "Ada Mills, \r\nEngineer\r\nAcme\r\n1 Main St\r\nSpringfield, IL 62701\r\nPlainland"},
        {997, "Ada Mills, \r\n4 Home Rd\r\nShelbyville, IL 62565\r\nPlainland"},
        {999, "Ada Mills, \r\n4 Home Rd\r\nShelbyville, IL 62565\r\nPlainland"},
        {0, "Ada Mills, \r\nEngineer\r\nAcme\r\n1 Main St\r\nSpringfield, IL 62701\r\nPlainland"},
    };
    // The walk writes a separator after any filled code: the empty suffix leaves the comma.
    for (const auto& c : cases) {
        auto block = Walk(AddrFormatBlockText, r, c.word);
        EXPECT_EQ(block.first, 3) << c.word;
        EXPECT_EQ(block.second, c.expected) << c.word;
    }
    // Page 6 has no address: the walk fails; an empty page gives nothing.
    EXPECT_EQ(Walk(AddrFormatBlockText, r, 6).first, 0);
    BackRecClose(r, 0);
    BackRecord empty = Contact("", "", {}, 0);
    // The answers differ: 3 comes with text, 1 means there was nothing to write and 0 that the
    // walk failed.
    EXPECT_EQ(Walk(AddrFormatAddressLines, empty, 999).first, 1);
    BackRecClose(empty, 0);
}

}  // namespace
