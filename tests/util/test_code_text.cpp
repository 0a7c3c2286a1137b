// The contents pages' group labels: running numbers as lower-case roman numerals.
#include <gtest/gtest.h>

#include <string>

#include "tsutil.h"

TEST(CodeText, WritesRunningNumbersAsLowerCaseRomanNumerals) {
    // The subtractive pairs are covered one by one and together: 944 is 900 + 40 + 4, so "cm",
    // "xl" and "iv". 3888 has the longest numeral in the range, fifteen letters.
    const struct {
        int number;
        const char* label;
    } cases[] = {
        {1, "i"},     {2, "ii"},      {3, "iii"},     {4, "iv"},     {5, "v"},
        {9, "ix"},    {14, "xiv"},    {40, "xl"},     {49, "xlix"},  {90, "xc"},
        {400, "cd"},  {944, "cmxliv"}, {1999, "mcmxcix"}, {2026, "mmxxvi"},
        {3888, "mmmdccclxxxviii"}, {3999, "mmmcmxcix"},
    };
    for (const auto& c : cases) {
        const char* label = UtilGetCodeText(c.number, 0, 0, 0);
        ASSERT_NE(label, nullptr) << c.number;
        EXPECT_STREQ(label, c.label) << c.number;
    }
}

TEST(CodeText, HasNoLabelOutsideWhatRomanNumeralsCanWrite) {
    // 4000 is the first number past the last label, 3999, and 0x7fffffff is the largest int.
    for (int number : {0, -1, -3999, 4000, 5000, 0x7fffffff})
        EXPECT_EQ(UtilGetCodeText(number, 0, 0, 0), nullptr) << number;
}

TEST(CodeText, GivesTheSameConstantTextEachTime) {
    const char* first = UtilGetCodeText(12, 0, 0, 0);
    const char* again = UtilGetCodeText(12, 0, 0, 0);
    // EXPECT_EQ on two char pointers compares addresses, so both calls must return the same
    // storage, not merely equal text.
    EXPECT_EQ(first, again);
    EXPECT_STREQ(first, "xii");
    EXPECT_STRNE(UtilGetCodeText(11, 0, 0, 0), first);
}
