// The area-code changer's number work: which numbers a format matches with the old area
// code, how the area code is rewritten, which registry formats are usable and what the
// change log is called next to a book.
#include <gtest/gtest.h>

#include <string>

#include "sections/calls/areacode.h"

// An empty number is refused even with an empty old code, so two empty strings don't count as a
// match. "5551234567" has one digit group against the format's three, so its characters are
// matched by position instead, and the first three fall on AAA.
TEST(AreaCodeNumbers, NumbersMatchTheFormatByDigitGroupsOrByCharacters) {
    struct Row {
        const char* number;
        const char* format;
        const char* oldCode;
        bool matches;
    } rows[] = {
        {"(555) 123-4567", "AAA EEE-XXXX", "555", true},
        {"555 123 4567", "AAA EEE XXXX", "555", true},
        {"5551234567", "AAA EEE XXXX", "555", true},       // one group against three
        {"1 555 123 4567", "AAA EEE XXXX", "555", true},   // the leading 1 goes to the rest
        {"(212) 123-4567", "AAA EEE-XXXX", "555", false},  // another area code
        {"(55) 123-4567", "AAA EEE-XXXX", "555", false},   // a group of another length
        {"1-800-FLOWERS", "X-AAA-XXXXXXX", "800", true},   // keypad letters count as digits
        {"(555) 123-4567", "(AAA) EEE-XXXX", "555", true}, // both begin with separators
        {"", "AAA EEE-XXXX", "", false},
        {"(ABC) 123-4567", "AAA EEE-XXXX", "abc", true},   // compared without regard to case
    };
    for (const Row& row : rows)
        EXPECT_EQ(AreaCodeMatches(row.number, AreaCodeParseFormat(row.format), row.oldCode), row.matches)
            << row.number << " / " << row.format;
}

// The new code is neither padded nor cut to the old length: 2125 and 21 both go between the
// parentheses as given, and an empty code leaves "()". In "212 7" the part after the blank moves
// to the front of the next group, so 123 becomes 7123.
TEST(AreaCodeNumbers, TheAreaCodeIsRewrittenInPlaceKeepingTheSeparators) {
    struct Row {
        const char* number;
        const char* format;
        const char* newCode;
        const char* expected;
    } rows[] = {
        {"(555) 123-4567", "AAA EEE-XXXX", "212", "(212) 123-4567"},
        {"(555) 123-4567", "AAA EEE-XXXX", "2125", "(2125) 123-4567"},
        {"(555) 123-4567", "AAA EEE-XXXX", "21", "(21) 123-4567"},
        {"(555) 123-4567", "AAA XXX-XXXX", "212 7", "(212) 7123-4567"},
        {"(555) 123-4567", "AAA EEE-XXXX", "", "() 123-4567"},
        {"5551234567", "AAA EEE XXXX", "212", "2121234567"},
        {"1 555 123 4567", "AAA EEE XXXX", "212", "1 212 123 4567"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AreaCodeRewrite(row.number, AreaCodeParseFormat(row.format), "555", row.newCode), row.expected)
            << row.number << " -> " << row.newCode;
}

// Letter case and parentheses don't matter, but a format is refused if it has no A group, uses
// dots as separators, contains digits or is empty.
TEST(AreaCodeNumbers, OnlyFormatsOfAreaExchangeAndOtherDigitsWithAnAreaCodeAreUsable) {
    struct Row {
        const char* format;
        bool valid;
    } rows[] = {{"AAA-EEE-XXXX", true}, {"(aaa) eee-xxxx", true}, {"EEE-XXXX", false},
                {"AAA.EEE.XXXX", false}, {"AAA EEE 12", false}, {"", false}};
    for (const Row& row : rows) EXPECT_EQ(AreaCodeFormatIsValid(row.format), row.valid) << row.format;
}

// The limit covers the file name with its extension, not the whole path. At 12, "CODE.TXT" takes 8
// characters and leaves 4 for the book, giving "Fami"; "Tom" fits whole. A book without a folder
// or without an extension gets an empty name.
TEST(AreaCodeNumbers, TheLogIsNamedAfterTheBookWithinItsFileName) {
    struct Row {
        const char* book;
        DWORD longest;
        const char* log;
    } rows[] = {
        {"C:\\Books\\Family.TS6", 255, "C:\\Books\\Family_AREACODE.TXT"},
        {"C:\\Books\\Family.TS6", 12, "C:\\Books\\FamiCODE.TXT"},
        {"C:\\Books\\Tom.TS6", 12, "C:\\Books\\TomCODE.TXT"},
        {"C:\\My.Books\\Family.TS6", 255, "C:\\My.Books\\Family_AREACODE.TXT"},  // not C:\My_AREACODE.TXT
        {"C:\\My.Books\\Family", 255, ""},
        {"\\\\server\\share\\Family.TS6", 255, "\\\\server\\share\\Family_AREACODE.TXT"},
        {"Family.TS6", 255, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(AreaCodeLogName(row.book, row.longest), row.log) << row.book;
}

namespace {
std::string g_asked;
DWORD ShortNames(const char* root) {
    g_asked = root;
    return 12;
}
}  // namespace

TEST(AreaCodeNumbers, TheVolumeAskedIsTheRootOfTheBooksPath) {
    // The setter returns the query it replaces, which is kept so that it can be put back. The
    // checks in between are EXPECTs, so a failure still reaches that step.
    AreaCodeVolumeQuery old = AreaCodeSetVolumeQuery(ShortNames);
    EXPECT_EQ(AreaCodeMaxComponent("C:\\Books\\Family.TS6"), 12u);
    EXPECT_EQ(g_asked, "C:\\");
    EXPECT_EQ(AreaCodeMaxComponent("\\\\server\\share\\Family.TS6"), 12u);
    EXPECT_EQ(g_asked, "\\\\server\\share\\");
    // The last check needs the original query back, because the replacement answers 12 for every
    // root.
    AreaCodeSetVolumeQuery(old);
    EXPECT_GT(AreaCodeMaxComponent("C:\\Books\\Family.TS6"), 12u) << "Wine's drive keeps long names";
}
