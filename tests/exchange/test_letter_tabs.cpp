// Letter tabs: the alphabet a book's language gives, the rows that stand for the tabs in new
// Address and Web addresses tables, and the tab under which a text sorts.
#include "schema_fixture.h"

#include <string.h>

#include <algorithm>

namespace {

const char kLatin[] = "#ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct Identity {
    DWORD sequence;
    DWORD ticks;
};

// The rows of a table in natural order, each as (identity sequence, field 7, index texts).
struct TabRow {
    DWORD sequence;
    short mark;
    std::vector<std::string> indexTexts;
    std::vector<std::string> afterText;  // what each index field stores after its first text
    std::vector<int> defaultTies;  // tie fields still at their never-set default
};

std::vector<TabRow> ReadRows(BackTable t, const std::vector<int>& indexFields, const std::vector<int>& ties) {
    std::vector<TabRow> rows;
    for (BackRecord r = BackRecOpenAt(t, 0, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(t, 0, BACK_POS_NEXT)) {
        TabRow row{};
        Identity id{};
        memcpy(&id, BackFieldGet(r, 0, nullptr), sizeof id);
        row.sequence = id.sequence;
        memcpy(&row.mark, BackFieldGet(r, 7, nullptr), sizeof row.mark);
        for (int f : indexFields) {
            row.indexTexts.push_back(Text(r, f));
            const char* p = (const char*)BackFieldGet(r, f, nullptr);
            std::string bytes = p ? std::string(p, BackFieldGetSize(r, f)) : std::string();
            size_t end = bytes.find('\0');
            std::string rest = end == std::string::npos ? std::string() : bytes.substr(end + 1);
            // A list closes with an empty item.
            if ((BackFieldGetType(t, f) & BACK_TYPE_LIST) && !rest.empty() && rest.back() == '\0') rest.pop_back();
            row.afterText.push_back(rest);
        }
        for (int f : ties) {
            int isDefault = 0;
            BackFieldGet(r, f, &isDefault);
            if (isDefault) row.defaultTies.push_back(f);
        }
        rows.push_back(row);
        BackRecClose(r, 0);
    }
    return rows;
}

void ExpectTabRows(const std::vector<TabRow>& rows, const std::string& alphabet, size_t indexCount,
                   const std::vector<int>& ties) {
    ASSERT_EQ(rows.size(), alphabet.size() + 1);
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        EXPECT_EQ(rows[k].sequence, k + 1);
        EXPECT_EQ(rows[k].mark, -1);
        std::string letter = k == 0 ? " " : std::string(1, alphabet[k - 1]);
        EXPECT_EQ(rows[k].indexTexts, std::vector<std::string>(indexCount, letter));
        // The tab's text alone: a list field holds it as its only item.
        EXPECT_EQ(rows[k].afterText, std::vector<std::string>(indexCount, std::string()));
        // The first row leaves the tie fields unset; the letter rows store them empty.
        EXPECT_EQ(rows[k].defaultTies, k == 0 ? ties : std::vector<int>());
    }
}

DWORD Sequence(BackRecord r) {
    Identity id{};
    memcpy(&id, BackFieldGet(r, 0, nullptr), sizeof id);
    return id.sequence;
}

// The sequence numbers met following the rows' links of one kind from a row.
std::vector<DWORD> FollowLinks(BackRecord start, DWORD kind) {
    std::vector<DWORD> seen = {Sequence(start)};
    BackRecAddRef(start);
    BackRecord r = start;
    for (int guard = 0; guard < 100; ++guard) {
        BackLink link = BackLinkOpenFirst(r, kind);
        if (link <= 0) break;
        BackRecord next = BackLinkOpenDestRecEx(link, 1);
        BackLink more = BackLinkOpenNext(r);
        EXPECT_LE(more, 0) << "a row has two links of kind " << kind;
        if (more > 0) BackLinkClose(more);
        BackLinkClose(link);
        BackRecClose(r, 0);
        r = next;
        if (r <= 0) break;
        seen.push_back(Sequence(r));
    }
    if (r > 0) BackRecClose(r, 0);
    return seen;
}

// The rows are chained in tab order: kind 2 leads from each row to the next, kind 1 back.
void ExpectChain(BackTable t, size_t rowCount) {
    std::vector<DWORD> forward, backward;
    for (DWORD k = 1; k <= rowCount; ++k) forward.push_back(k);
    backward.assign(forward.rbegin(), forward.rend());
    BackRecord first = BackRecOpenAt(t, 0, BACK_POS_FIRST);
    ASSERT_GT(first, 0);
    EXPECT_EQ(FollowLinks(first, 2), forward);
    BackRecClose(first, 0);
    BackRecord last = BackRecOpenAt(t, 0, BACK_POS_LAST);
    ASSERT_GT(last, 0);
    EXPECT_EQ(FollowLinks(last, 1), backward);
    BackRecClose(last, 0);
}

const std::vector<int> kAddressIndexFields = {67, 68, 69, 70, 71, 72};
const std::vector<int> kAddressTies = {17, 19, 73, 74};
const std::vector<int> kUrlIndexFields = {42, 43, 44};
const std::vector<int> kUrlTies = {11, 12, 14};

// The book's language picks its alphabet; a language with no entry of its own gets the first.
TEST_F(SchemaTest, AddressTableWritesLetterTabRowsForTheBookLanguage) {
    const struct {
        LCID lcid;
        const char* language;
        const char* alphabet;
    } kCases[] = {
        {0x0409, "enu", kLatin},
        {0x0407, "deu", kLatin},
        {0x041d, "sve", "#ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC5\xC4\xD6"},
        {0x0406, "dan", "#ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC6\xD8\xC5"},
        {0x0415, "plk", kLatin},
    };
    if (GetACP() != 1252) GTEST_SKIP() << "the cases are written in the Western code page";
    int n = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.language);
        NewBook(c.lcid, ("Book" + std::to_string(n++) + ".TS6").c_str());
        ASSERT_EQ(Language(), c.language);
        char alphabet[CONV_ALPHABET_SIZE] = "";
        EXPECT_TRUE(ConvGetLetterAlphabet(m_file, alphabet));
        EXPECT_STREQ(alphabet, c.alphabet);
        BackTable t = NewSection("Contacts", CONV_TYPE_ADDRESS, ConvCreateAddressTable);
        ExpectTabRows(ReadRows(t, kAddressIndexFields, kAddressTies), c.alphabet, kAddressIndexFields.size(), kAddressTies);
        ExpectChain(t, strlen(c.alphabet) + 1);
        BackTableClose(t, 0);
    }
}

TEST_F(SchemaTest, UrlTableWritesLetterTabRowsOnItsOwnIndexFields) {
    NewBook(0x0409);
    BackTable t = NewSection("Links", CONV_TYPE_URL, ConvCreateUrlTable);
    ExpectTabRows(ReadRows(t, kUrlIndexFields, kUrlTies), kLatin, kUrlIndexFields.size(), kUrlTies);
    ExpectChain(t, strlen(kLatin) + 1);
    BackTableClose(t, 0);
}

// The tab's row sorts first among the entries filed under its letter, so a view walking
// the index meets the tab before the tab's entries.
TEST_F(SchemaTest, TabRowComesBeforeTheEntriesOfItsLetter) {
    NewBook(0x0409);
    BackTable t = NewSection("Contacts", CONV_TYPE_ADDRESS, ConvCreateAddressTable);
    const struct {
        const char* last;
        const char* letter;
    } kEntries[] = {{"Smith", "S"}, {"Adams", "A"}, {"Stone", "S"}};
    for (const auto& e : kEntries) {
        BackRecord r = BackRecNew(t);
        const short current = 0;
        ASSERT_TRUE(BackFieldSet(r, 7, &current, 1));
        ASSERT_TRUE(BackFieldSet(r, 19, e.last, -1));
        ASSERT_TRUE(BackFieldSet(r, 67, e.letter, -1));
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    std::vector<std::string> walk;
    for (long pos = 1;; ++pos) {
        BackRecord r = BackRecOpenAt(t, 67, pos);
        if (r <= 0) break;
        short mark;
        memcpy(&mark, BackFieldGet(r, 7, nullptr), sizeof mark);
        walk.push_back(mark == -1 ? "[" + Text(r, 67) + "]" : Text(r, 19));
        BackRecClose(r, 0);
    }
    UtilClearError();
    auto at = [&](const std::string& s) { return std::find(walk.begin(), walk.end(), s) - walk.begin(); };
    EXPECT_EQ(at("Adams"), at("[A]") + 1);
    EXPECT_EQ(at("Smith"), at("[S]") + 1);
    EXPECT_EQ(at("Stone"), at("[S]") + 2);
    EXPECT_EQ(at("[T]"), at("[S]") + 3);
    BackTableClose(t, 0);
}

TEST_F(SchemaTest, ShortAlphabetsWriteTheFirstRowAndOneRowPerLetter) {
    NewBook(0x0409);
    BackTable t = NewSection("Contacts", CONV_TYPE_ADDRESS, ConvCreateAddressTable);
    const struct {
        const char* alphabet;
        long rows;
    } kCases[] = {{"", 1}, {"#", 2}, {"#AB", 4}};
    for (const auto& c : kCases) {
        long before = BackIndexGetCount(t, 0);
        EXPECT_TRUE(ConvWriteLetterTabRows(c.alphabet, t));
        EXPECT_EQ(BackIndexGetCount(t, 0) - before, c.rows) << "alphabet \"" << c.alphabet << "\"";
    }
    BackTableClose(t, 0);
}

TEST_F(SchemaTest, TextSortsUnderTheTabOfItsFirstLetter) {
    const struct {
        LCID lcid;
        const char* text;
        char letter;
    } kCases[] = {
        {0x0409, "Smith", 'S'},
        {0x0409, "smith", 'S'},          // lower case files under the upper-case tab
        {0x0409, "zoe", 'Z'},
        {0x0409, "Adams", 'A'},
        {0x0409, "", '#'},               // nothing to file: the catch-all tab
        {0x0409, "42nd Street", '#'},    // before every letter
        {0x0409, "#hash", '#'},
        {0x0409, "\xC4rger", 'A'},       // a letter with no tab of its own files under the one before
        {0x0409, "\xD1" "andu", 'N'},
        {0x041d, "\xC5sa", '\xC5'},      // Swedish has tabs of its own for these
        {0x041d, "\xD6rjan", '\xD6'},
        {0x041d, "\xE4ngel", '\xC4'},
    };
    if (GetACP() != 1252) GTEST_SKIP() << "the cases are written in the Western code page";
    int n = 0;
    LCID open = 0;
    char alphabet[CONV_ALPHABET_SIZE] = "";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        if (c.lcid != open) {
            NewBook(c.lcid, ("Book" + std::to_string(n++) + ".TS6").c_str());
            ASSERT_TRUE(ConvGetLetterAlphabet(m_file, alphabet));
            open = c.lcid;
        }
        char out[2] = "?";
        EXPECT_TRUE(ConvLetterOfText(m_file, alphabet, c.text, out));
        EXPECT_EQ(out[0], c.letter);
        EXPECT_EQ(out[1], 0);
    }
}

TEST_F(SchemaTest, CzechBookNeedsTheCentralEuropeanCodePage) {
    NewBook(0x0405);
    ASSERT_EQ(Language(), "csy");
    char alphabet[CONV_ALPHABET_SIZE] = "";
    if (GetACP() == 1250) {
        EXPECT_TRUE(ConvGetLetterAlphabet(m_file, alphabet));
        EXPECT_EQ(alphabet[4], '\xC8');  // C with caron has its own tab
    } else {
        UtilTrap trap(128);
        EXPECT_FALSE(ConvGetLetterAlphabet(m_file, alphabet));
        EXPECT_EQ(trap.Hits(), 1);
    }
}

}  // namespace
