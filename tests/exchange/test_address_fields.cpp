// The derived fields of an address record: sort texts of the first address tab, sorted
// categories and the letter-tab index fields, computed on real records of an Address table.
#include "schema_fixture.h"

#include <string.h>

namespace {

// Checks the sort texts and letter-tab index fields that ConvComputeAddressIndexFields derives
// from what is typed into an address record. A table of cases supplies the typed fields and the
// expected results; each case fills a fresh record, has it computed, writes it and reads the
// derived fields back. The fixture first opens a book, creates the address table and fetches the
// book's letter alphabet, which the computing calls take as an argument. Separate tests cover an
// options record that chooses the source of the spare index, letter-tab rows, and a table that
// lacks the source fields.
struct AddressCase {
    const char* what;
    // typed by the user
    const char* last;
    const char* first;
    // For company the position in the vector is the tab number: {"Acme", "", "Beta"} gives tabs 0
    // and 2 a company and leaves tab 1 without one.
    std::vector<std::string> company, kana, department, categories, zip, email;
    // One flag per tab, nonzero for a visible one. When the vector is empty, field 9 is not set at
    // all, which differs from storing zeros.
    std::vector<short> visibleTabs;
    // derived
    const char* lastLetter;
    const char* firstLetter;
    // Taken from tab 0 with leading blanks removed: "   Sales" gives "Sales", and "  " gives an
    // empty text. Visibility plays no part here: in the hidden-tabs case "Acme" is still the sort
    // company although its flag is 0.
    const char* sortCompany;
    const char* sortDepartment;
    // An index item is the tab letter followed by the text it files, so "smith" becomes "Ssmith"
    // and the zip "10001" becomes "#10001". A bare "#" means there was nothing to file. The
    // company index falls back to the last name, then the first name, before it comes to that.
    std::vector<std::string> categoriesOut, categoryIndex, spareIndex, companyIndex, emailIndex;
};

// Vectors a case leaves out are empty, but the text members would be null, and comparing a
// std::string with null is undefined, so a new case has to name each of them. The initializers
// must also keep the order in which the members are declared.
const AddressCase kCases[] = {
    {.what = "names file under the last name, then the first",
     .last = "smith", .first = "anna",
     .lastLetter = "S", .firstLetter = "A", .sortCompany = "", .sortDepartment = "",
     .categoryIndex = {"#"}, .spareIndex = {"#"}, .companyIndex = {"Ssmith"}, .emailIndex = {"#"}},
    {.what = "an empty last name files under the first name",
     .last = "", .first = "bob",
     .lastLetter = "B", .firstLetter = "B", .sortCompany = "", .sortDepartment = "",
     .categoryIndex = {"#"}, .spareIndex = {"#"}, .companyIndex = {"Bbob"}, .emailIndex = {"#"}},
    {.what = "nothing typed files under the catch-all tab",
     .last = "", .first = "",
     .lastLetter = "#", .firstLetter = "#", .sortCompany = "", .sortDepartment = "",
     .categoryIndex = {"#"}, .spareIndex = {"#"}, .companyIndex = {"#"}, .emailIndex = {"#"}},
    {.what = "a company alone gives both name letters",
     .last = "", .first = "", .company = {"Acme"}, .department = {"   Sales"}, .visibleTabs = {1, 1, 1, 1},
     .lastLetter = "A", .firstLetter = "A", .sortCompany = "Acme", .sortDepartment = "Sales",
     .categoryIndex = {"#"}, .spareIndex = {"#"}, .companyIndex = {"AAcme"}, .emailIndex = {"#"}},
    {.what = "a department alone when the company is blank",
     .last = "", .first = "", .company = {"  "}, .department = {"Tools"},
     .lastLetter = "T", .firstLetter = "T", .sortCompany = "", .sortDepartment = "Tools",
     .categoryIndex = {"#"}, .spareIndex = {"#"}, .companyIndex = {"#"}, .emailIndex = {"#"}},
    {.what = "categories are sorted without duplicates",
     .last = "x", .first = "", .categories = {"b", "a", "b"},
     .lastLetter = "X", .firstLetter = "X", .sortCompany = "", .sortDepartment = "",
     .categoriesOut = {"a", "b"}, .categoryIndex = {"Aa", "Bb"}, .spareIndex = {"#"}, .companyIndex = {"Xx"},
     .emailIndex = {"#"}},
    {.what = "categories compare under the book's collation, blanks skipped",
     .last = "x", .first = "", .categories = {"Work", " home", "work", ""},
     .lastLetter = "X", .firstLetter = "X", .sortCompany = "", .sortDepartment = "",
     .categoriesOut = {"home", "Work"}, .categoryIndex = {"Hhome", "WWork"}, .spareIndex = {"#"},
     .companyIndex = {"Xx"}, .emailIndex = {"#"}},
    {.what = "e-mail addresses are sorted, distinct and non-blank",
     .last = "x", .first = "", .email = {"b@x.org", "a@x.org", "B@x.org", " "},
     .lastLetter = "X", .firstLetter = "X", .sortCompany = "", .sortDepartment = "",
     .categoryIndex = {"#"}, .spareIndex = {"#"}, .companyIndex = {"Xx"}, .emailIndex = {"Aa@x.org", "Bb@x.org"}},
    {.what = "postal codes fill the spare index by default",
     .last = "x", .first = "", .zip = {"90210", " 10001"},
     .lastLetter = "X", .firstLetter = "X", .sortCompany = "", .sortDepartment = "",
     .categoryIndex = {"#"}, .spareIndex = {"#10001", "#90210"}, .companyIndex = {"Xx"}, .emailIndex = {"#"}},
    {.what = "companies of tabs 0, 2 and 3, repeats in other case dropped",
     .last = "x", .first = "", .company = {"Acme", "Home Co", "ACME", "Zeta"}, .visibleTabs = {1, 1, 1, 1},
     .lastLetter = "X", .firstLetter = "X", .sortCompany = "Acme", .sortDepartment = "",
     .categoryIndex = {"#"}, .spareIndex = {"#"}, .companyIndex = {"AAcme", "ZZeta"}, .emailIndex = {"#"}},
    {.what = "the reading of a company files it when present",
     .last = "x", .first = "", .company = {"Acme"}, .kana = {"Kana"}, .visibleTabs = {1},
     .lastLetter = "X", .firstLetter = "X", .sortCompany = "Acme", .sortDepartment = "",
     .categoryIndex = {"#"}, .spareIndex = {"#"}, .companyIndex = {"KKana\tAcme"}, .emailIndex = {"#"}},
    {.what = "the company walk stops at a visible tab without a company",
     .last = "smith", .first = "", .company = {"", "", "Zeta"}, .visibleTabs = {1, 1, 1},
     .lastLetter = "S", .firstLetter = "S", .sortCompany = "", .sortDepartment = "",
     .categoryIndex = {"#"}, .spareIndex = {"#"}, .companyIndex = {"Ssmith"}, .emailIndex = {"#"}},
    {.what = "hidden tabs are passed over",
     .last = "smith", .first = "", .company = {"Acme", "", "Beta"}, .visibleTabs = {0, 0, 1},
     .lastLetter = "S", .firstLetter = "S", .sortCompany = "Acme", .sortDepartment = "",
     .categoryIndex = {"#"}, .spareIndex = {"#"}, .companyIndex = {"BBeta"}, .emailIndex = {"#"}},
};

class AddressFieldsTest : public SchemaTest {
protected:
    void SetUp() override {
        SchemaTest::SetUp();
        NewBook(0x0409);
        m_table = NewSection("Contacts", CONV_TYPE_ADDRESS, ConvCreateAddressTable);
        // The alphabet depends on the language of the open book, so it can be fetched only after
        // NewBook.
        ASSERT_TRUE(ConvGetLetterAlphabet(m_file, m_alphabet));
    }
    // Google Test calls this even when SetUp failed, so the handle may still be 0. The table is
    // closed before the base class takes the book down.
    void TearDown() override {
        if (m_table > 0) BackTableClose(m_table, 0);
        SchemaTest::TearDown();
    }
    // Gives an unwritten record that the caller must close. Field 7 tells the two sorts of row
    // apart: 0 is an ordinary entry, CONV_LETTER_TAB_MARK a letter-tab row. EXPECT is used because
    // ASSERT cannot return from a function that has a result.
    BackRecord NewEntry(short current = 0) {
        BackRecord r = BackRecNew(m_table);
        EXPECT_TRUE(BackFieldSet(r, 7, &current, 1));
        return r;
    }
    BackTable m_table = 0;
    char m_alphabet[CONV_ALPHABET_SIZE] = "";
};

TEST_F(AddressFieldsTest, DerivedFieldsFollowWhatTheUserTyped) {
    for (const AddressCase& c : kCases) {
        SCOPED_TRACE(c.what);
        BackRecord r = NewEntry();
        ASSERT_TRUE(BackFieldSet(r, 19, c.last, -1));
        ASSERT_TRUE(BackFieldSet(r, 17, c.first, -1));
        ASSERT_TRUE(SetList(r, 23, c.company));
        ASSERT_TRUE(SetList(r, 24, c.kana));
        ASSERT_TRUE(SetList(r, 25, c.department));
        ASSERT_TRUE(SetList(r, 3, c.categories));
        ASSERT_TRUE(SetList(r, 31, c.zip));
        ASSERT_TRUE(SetList(r, 35, c.email));
        if (!c.visibleTabs.empty()) {
            // The list goes in with its length in bytes, so the four flags {1, 1, 1, 1} pass 8.
            ASSERT_TRUE(BackFieldSet(r, 9, c.visibleTabs.data(), (int)(2 * c.visibleTabs.size())));
        }
        // With 0 in place of an options record the spare index takes the zip, field 31.
        EXPECT_TRUE(ConvComputeAddressIndexFields(m_alphabet, r, 0));
        // Written and read back, as the sections store them.
        ASSERT_TRUE(BackRecWrite(r, 1));
        EXPECT_EQ(Text(r, 67), c.lastLetter);
        EXPECT_EQ(Text(r, 71), c.firstLetter);
        EXPECT_EQ(Text(r, 73), c.sortCompany);
        EXPECT_EQ(Text(r, 74), c.sortDepartment);
        // Field 3 is input and output at once: {"b", "a", "b"} goes in and the same field comes
        // back as {"a", "b"}.
        EXPECT_EQ(TextList(r, 3), c.categoriesOut);
        EXPECT_EQ(TextList(r, 70), c.categoryIndex);
        EXPECT_EQ(TextList(r, 69), c.spareIndex);
        EXPECT_EQ(TextList(r, 68), c.companyIndex);
        EXPECT_EQ(TextList(r, 72), c.emailIndex);
        BackRecClose(r, 0);
    }
}

// The section's options name the field the spare index shows.
TEST_F(AddressFieldsTest, SpareIndexShowsTheFieldTheOptionsChoose) {
    ASSERT_TRUE(BackTableCreate(m_file, "Address Options", CONV_TYPE_ADDRESS_OPTIONS));
    BackTable options = BackTableOpen(m_file, "Address Options");
    ASSERT_TRUE(ConvDefineAddressOptionsFields(options));
    BackRecord o = BackRecNew(options);
    const short city = 29;
    // Field 6 of the options record holds the id of the field to show. The record is never written
    // to its table; the computation gets it through the open handle.
    ASSERT_TRUE(BackFieldSet(o, 6, &city, 1));
    BackRecord r = NewEntry();
    ASSERT_TRUE(SetList(r, 29, {"Paris", "berlin", "paris"}));
    // A zip is present as well, so falling back to the default source would show up as "#75001".
    ASSERT_TRUE(SetList(r, 31, {"75001"}));
    EXPECT_TRUE(ConvComputeAddressIndexFields(m_alphabet, r, o));
    // "Paris" and "paris" are equal under the book's collation, and the spelling met first stays.
    EXPECT_EQ(TextList(r, 69), (std::vector<std::string>{"Bberlin", "PParis"}));
    BackRecClose(r, 0);
    BackRecClose(o, 0);
    BackTableClose(options, 0);
}

TEST_F(AddressFieldsTest, LetterTabRowsAreLeftAsTheyAre) {
    BackRecord r = NewEntry(CONV_LETTER_TAB_MARK);
    ASSERT_TRUE(BackFieldSet(r, 19, "smith", -1));
    // "smith" would file under "S", so a "Q" that survives shows the field was not recomputed.
    ASSERT_TRUE(BackFieldSet(r, 67, "Q", -1));
    EXPECT_FALSE(ConvComputeAddressIndexFields(m_alphabet, r, 0));
    EXPECT_EQ(Text(r, 67), "Q");
    int isDefault = 0;
    // The last argument reports whether the field is still at its never-set default, which an
    // empty text written to it would not be.
    BackFieldGet(r, 70, &isDefault);
    EXPECT_EQ(isDefault, 1) << "the category index of a tab row was written";
    BackRecClose(r, 0);
}

// A table that lacks the source fields gets no index written for them.
TEST_F(AddressFieldsTest, AbsentSourceFieldsWriteNoIndex) {
    // The two index fields exist here, but their sources, company (23) and e-mail (35), do not.
    const BackFieldRow bare[] = {
        {7, "Current Address", 0x2002, 1},
        {68, "Company Index", 0x6406, 4},
        {72, "Email Index", 0x6406, 1000},
    };
    ASSERT_TRUE(BackTableCreate(m_file, "Bare", CONV_TYPE_ADDRESS));
    BackTable t = BackTableOpen(m_file, "Bare");
    ASSERT_EQ(BackDefineFields(t, bare, 3), 3);
    BackRecord r = BackRecNew(t);
    EXPECT_FALSE(ConvComputeEmailIndex(m_alphabet, r));
    EXPECT_FALSE(ConvComputeCompanyIndex(m_alphabet, r));
    for (int field : {68, 72}) {
        int isDefault = 0;
        BackFieldGet(r, field, &isDefault);
        EXPECT_EQ(isDefault, 1) << "field " << field << " was written";
    }
    BackRecClose(r, 0);
    BackTableClose(t, 0);
}

}  // namespace
