// Measurements of the formatting dialogs: twips shown in the user's units, separator and
// negative form, and typed texts read back, long rows of digits never wrapping.
#include <gtest/gtest.h>

#include "sections/notepad/richtext/rtf_private.h"

namespace {

// The first value chooses inches (1) or centimetres (0), the second is the decimal sign, and the
// third is the negative form: 0 for brackets, 1 for a minus in front, 3 for a minus behind.
const RtfMeasureSettings kInches = { 1, '.', 1 };
const RtfMeasureSettings kCm = { 0, '.', 1 };
const RtfMeasureSettings kCmBrackets = { 0, '.', 0 };
const RtfMeasureSettings kCmComma = { 0, ',', 1 };
const RtfMeasureSettings kInchesTrailing = { 1, '.', 3 };

// An inch has 1440 twips, so 1.5 cm is 1.5 * 1440 / 2.54 = 850.4 and gives 851. The negative one
// gives -851, so rounding goes away from zero. 1.05 inches is exactly 1512 and must not be pushed
// up to 1513.
TEST(RichTextMeasure, TypedMeasurementsGiveTwipsRoundedUp) {
    const struct {
        RtfMeasureSettings settings;
        const char* text;
        long long twips;
    } cases[] = {
        { kInches, "1.5\"", 2160 },          { kCm, "1.5 cm", 851 },
        { kCmBrackets, "(1.5 cm)", -851 },   { kCmComma, "-2,54 cm", -1440 },
        { kInchesTrailing, "1.5-", -2160 },  { kInches, ".5", 720 },
        { kInches, "  1.05", 1512 },         { kInches, "2", 2880 },
        { kCm, "99999999999 cm", 56692913385260 },
    };
    for (const auto& c : cases) {
        long long twips = 0;
        ASSERT_TRUE(RtfParseMeasure(c.text, c.settings, &twips)) << c.text;
        EXPECT_EQ(twips, c.twips) << c.text;
    }
    long long none = 7;
    // A text without a digit is refused, even when it names a unit.
    EXPECT_FALSE(RtfParseMeasure("", kInches, &none));
    EXPECT_FALSE(RtfParseMeasure("cm", kCm, &none));
}

// Fractions show two digits and whole numbers none: 851 twips are 1.501 cm and show as 1.50. The
// brackets enclose the number but not the unit.
TEST(RichTextMeasure, TwipsShowInTheUsersUnitsAndNegativeForm) {
    const struct {
        RtfMeasureSettings settings;
        long twips;
        const char* shown;
    } cases[] = {
        { kInches, 2160, "1.50\"" },       { kInches, 1440, "1\"" },
        { kCmBrackets, -851, "(1.50) cm" }, { kCmBrackets, -1440, "(2.54) cm" },
        { kCm, -1440, "-2.54 cm" },         { kCmComma, 851, "1,50 cm" },
        { kCm, 0, "0 cm" },                 { kCm, 31680, "55.88 cm" },
    };
    for (const auto& c : cases) EXPECT_EQ(RtfFormatMeasure(c.twips, c.settings, " cm"), c.shown) << c.twips;
}

}  // namespace
