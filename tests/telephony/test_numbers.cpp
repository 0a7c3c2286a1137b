// The number-text helpers: what is kept as dialable, which runs of free text are numbers, and
// how a number splits into country code, area code and local number.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "sections/calls/phone.h"

namespace {

// The result is a run of terminated strings closed by an empty one, so the walk stops at the first
// string of length 0. The buffer is filled with 'X' to show that the extractor writes that end
// itself, also when it finds nothing.
std::vector<std::string> Extract(const char* text, int size = 512) {
    std::vector<char> out((size_t)size + 8, 'X');
    PhoneExtractNumbers(text, out.data(), size, FALSE);
    std::vector<std::string> numbers;
    for (const char* p = out.data(); *p; p += strlen(p) + 1) numbers.push_back(p);
    return numbers;
}

}  // namespace

TEST(PhoneNumbers, FreeTextGivesItsNumbersWithoutShortRuns) {
    struct Case {
        const char* text;
        std::vector<std::string> numbers;
    } const cases[] = {
        {"Office 012 345 678, mobile 077 009 001", {"012 345 678,", "077 009 001"}},
        {"room 1234 floor 12", {}},                 // runs of 4 characters are never numbers
        {"  call (555) 123-4567 now", {"(555) 123-4567"}},
        {"12345", {"12345"}},
        {"", {}},
        {"+44 (20) 7946-0000 or x", {"+44 (20) 7946-0000"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Extract(c.text), c.numbers) << c.text;
}

TEST(PhoneNumbers, ARunIsClosedAfterEightyCharactersAndTheClosingCharacterBelongsToNone) {
    // 85 characters are 80 kept, 1 that closes the run and 4 left over, one short of the shortest
    // run that counts.
    std::string text(85, '1');
    auto numbers = Extract(text.c_str());
    ASSERT_EQ(numbers.size(), 1u) << "the 81st character closes the run and is dropped; 4 left are too short";
    EXPECT_EQ(numbers[0], std::string(80, '1'));
}

TEST(PhoneNumbers, ANumberThatDoesNotFitEndsTheList) {
    // "111111" and its terminator take 7 of the 16 bytes. The second number does not fit in the 9
    // left and is dropped whole, not cut.
    auto numbers = Extract("111111 x 2222222222222", 16);
    EXPECT_EQ(numbers, std::vector<std::string>{"111111"});
}

TEST(PhoneNumbers, AppendKeepsTheFirstTextOfTheList) {
    char out[64] = "first";
    PhoneExtractNumbers("tel 98765", out, sizeof out, TRUE);
    EXPECT_STREQ(out, "first");
    // "first" and its terminator fill bytes 0 to 5, so the new number starts at 6 and ends at 11,
    // and byte 12 closes the list.
    EXPECT_STREQ(out + 6, "98765");
    EXPECT_EQ(out[12], 0);
}

TEST(PhoneNumbers, KeepDialableDropsEverythingElse) {
    char out[16];
    PhoneKeepDialable("Tel: +1 (212) 555-0100 ext", out, sizeof out);
    // The space after "Tel:" is dialable and stays, the colon is not. The size of 16 leaves room
    // for 15 characters, so the number is cut after "555-0".
    EXPECT_STREQ(out, " +1 (212) 555-0");
}

TEST(PhoneNumbers, SplitGivesCountryAreaAndLocal) {
    struct Case {
        const char* text;
        const char* country;
        const char* area;
        const char* local;
    } const cases[] = {
        {"+44 (20) 7946-0000", "44", "20", "7946-0000"},
        {"+1(212)555-0100", "1", "", "212555-0100"},  // the '(' goes with the country code
        {"(555) 123-4567", "", "555", "123-4567"},
        {"   555-1234", "", "", "555-1234"},
        {"+33 (0)1 45 67 89 00", "33", "0", "1 45 67 89 00"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        char country[32], area[32], local[32];
        // The one length passed applies to all three buffers, so they must be of equal size. Only
        // the digits in parentheses become the area: "(0)1" gives 0, and the 1 stays with the
        // local number.
        PhoneSplitNumber(c.text, country, area, local, 32);
        EXPECT_STREQ(country, c.country) << c.text;
        EXPECT_STREQ(area, c.area) << c.text;
        EXPECT_STREQ(local, c.local) << c.text;
    }
}
