// Date text: pictures and styles, reading back what the styles write in two
// locales, ISO and SQL texts, zodiac keys, ordinals and names.
#include <gtest/gtest.h>

#include <string>

#include "date_values.h"
#include "tsutil.h"

namespace {

const LCID kEnglishUs = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
const LCID kGerman = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);

// Text tests run in a known locale and give the user's back afterwards.
class DateText : public ::testing::Test {
protected:
    void SetUp() override { UtilReloadDateSettings(kEnglishUs); }
    void TearDown() override { UtilReloadDateSettings(0); }

    // A picture takes the place of the style; pass nullptr to format by style. A failed call
    // becomes "<null>", which keeps it apart from a success that yields empty text.
    static std::string Format(const TesDateTime& d, const char* picture, int style) {
        char buf[256];
        const char* text = UtilFormatDate(&d, picture, buf, style, sizeof(buf));
        return text ? text : "<null>";
    }
};

}  // namespace

TEST_F(DateText, PicturesFormatEveryField) {
    // Single-digit fields make the padding visible, and hour 14 tells the 12-hour pictures (2)
    // from the 24-hour ones (14).
    const TesDateTime d = D(2009, 3, 5, 14, 7, 9);  // a Thursday afternoon
    struct Row {
        const char* picture;
        const char* text;
    };
    // The run length of a letter picks the form, and some runs go beyond the usual ones: "hhh" and
    // "hhhh" add the AM/PM text to the hour, "MMMMM" is the first letter of the month, and three
    // or more y give the full year. Quoted text is copied as it stands, and a doubled quote writes
    // one quote. A 0 is a literal and no padding request, so "0d0" gives "050".
    const Row rows[] = {
        {"yyyy-MM-dd HH:mm:ss", "2009-03-05 14:07:09"},
        {"0d", "05"},
        {"0d0", "050"},
        {"dddd d", "Thursday 5"},
        {" dddd", " Thursday"},
        {"MMMM yyyy", "March 2009"},
        {"MMM yyyy", "Mar 2009"},
        {"d", "5"},
        {"dd", "05"},
        {"ddd", "Thu"},
        {"M", "3"},
        {"MM", "03"},
        {"MMMMM", "M"},
        {"y", "9"},
        {"yy", "09"},
        {"yyy", "2009"},
        {"yyyyy", "2009"},
        {"h", "2"},
        {"hh", "02"},
        {"hhh", "2 PM"},
        {"hhhh", "02 PM"},
        {"H", "14"},
        {"HH", "14"},
        {"m", "7"},
        {"mm", "07"},
        {"mmm", "07"},
        {"s", "9"},
        {"ss", "09"},
        {"t", "P"},
        {"tt", "PM"},
        {"'day' d", "day 5"},
        {"d''M", "5'3"},
        {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(Format(d, r.picture, 0), r.text) << "picture \"" << r.picture << "\"";

    // Midnight and noon on the 12-hour clock.
    EXPECT_EQ(Format(D(2009, 3, 5, 0, 5), "h:mm tt", 0), "12:05 AM");
    // On the 12-hour clock both hour 0 and hour 12 are written as 12, and only the designator
    // tells them apart.
    EXPECT_EQ(Format(D(2009, 3, 5, 12, 5), "h:mm tt", 0), "12:05 PM");
    // The literal 0 stays in front of a two-digit day as well.
    EXPECT_EQ(Format(D(2009, 3, 15), "0d", 0), "015");
}

// Styles are bits that add up: 1 is the long date, 2 the short date, 16 the time with seconds, 32
// the time without them, 64 the designator alone and 128 a time with a one-letter designator. So
// 34 = 32 + 2 writes the short date and then the time, and 130 = 128 + 2 does the same with the
// short designator.
TEST_F(DateText, StylesFollowTheLocale) {
    const TesDateTime d = D(2009, 3, 5, 14, 7, 9);
    EXPECT_EQ(Format(d, nullptr, 2), "3/5/2009");
    EXPECT_EQ(Format(d, nullptr, 32), "2:07 PM");
    EXPECT_EQ(Format(d, nullptr, 16), "2:07:09 PM");
    EXPECT_EQ(Format(d, nullptr, 34), "3/5/2009 2:07 PM");
    EXPECT_EQ(Format(d, nullptr, 64), "PM");
    EXPECT_EQ(Format(D(2009, 3, 5, 9, 30), nullptr, 128), "9:30a");
    EXPECT_EQ(Format(D(2009, 3, 5, 21, 30), nullptr, 130), "3/5/2009 9:30p");
    // The exact long date depends on the locale data of the system, so only its month and year are
    // checked. The combined styles are then measured against this very text.
    std::string longDate = Format(d, nullptr, 1);
    EXPECT_NE(longDate.find("March"), std::string::npos) << longDate;
    EXPECT_NE(longDate.find("2009"), std::string::npos) << longDate;
    EXPECT_EQ(Format(d, nullptr, 33), longDate + " 2:07 PM");
    EXPECT_EQ(Format(d, nullptr, 17), longDate + " 2:07:09 PM");

    UtilReloadDateSettings(kGerman);
    // Locale data differs on leading zeros, so both spellings pass.
    std::string shortDate = Format(d, nullptr, 2);
    EXPECT_TRUE(shortDate == "05.03.2009" || shortDate == "5.3.2009") << shortDate;
    EXPECT_EQ(Format(d, nullptr, 32), "14:07");
    EXPECT_EQ(Format(d, nullptr, 64), "");  // no designator on a 24-hour clock
    // On a 24-hour clock style 128 has no designator letter to add.
    EXPECT_EQ(Format(D(2009, 3, 5, 9, 30), nullptr, 128), "9:30");
}

// The cleared date and the today marker carry no calendar day: they format to empty text and still
// succeed, even with a picture. An impossible date is a failure and answers null.
TEST_F(DateText, MarkersFormatEmptyAndBadDatesFail) {
    TesDateTime none, today;
    UtilClearDateTime(&none);
    UtilSetToday(&today);
    EXPECT_EQ(Format(none, nullptr, 2), "");
    EXPECT_EQ(Format(today, "yyyy-MM-dd HH:mm:ss", 0), "");
    EXPECT_EQ(Format(D(2001, 2, 29), nullptr, 2), "<null>");
    EXPECT_EQ(Format(D(2009, 3, 5), nullptr, 0), "<null>");  // a style that names nothing
}

TEST_F(DateText, WithoutABufferTheLibraryHoldsTheTextAndSmallBuffersCut) {
    TesDateTime d = D(2009, 3, 5, 14, 7, 9);
    // Without a buffer the returned text sits in storage of the library, so the size argument is 0
    // and the caller frees nothing.
    const char* own = UtilFormatDate(&d, "yyyy-MM-dd", nullptr, 0, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own, "2009-03-05");
    char small[5] = "xxxx";
    // Five bytes hold four characters and the terminator, so "2009-03-05" is cut to "2009" and the
    // call still succeeds.
    EXPECT_STREQ(UtilFormatDate(&d, "yyyy-MM-dd", small, 0, sizeof(small)), "2009");
    // With a buffer given, a size of 0 leaves no room even for the terminator and the call fails.
    EXPECT_EQ(UtilFormatDate(&d, "yyyy", small, 0, 0), nullptr);
}

TEST_F(DateText, StylesReadBackToTheSameMinuteInTwoLocales) {
    // The dates have no seconds because the styles tested here write none. Midnight, noon, 0:30
    // and 12:59 are the hours where a 12-hour text is easiest to read back wrongly, and 5 March
    // would turn into 3 May if day and month were swapped.
    const TesDateTime dates[] = {
        D(2009, 3, 5, 14, 7),  D(1999, 12, 31, 23, 59), D(2000, 1, 1, 0, 0),  D(2000, 2, 29, 12, 0),
        D(1800, 1, 1, 0, 30),  D(2100, 12, 31, 12, 59), D(2015, 8, 17, 9, 5), D(1999, 3, 26, 9, 26),
        D(2024, 11, 11, 11, 11),
    };
    const int styles[] = {2, 33, 34};
    for (LCID locale : {kEnglishUs, kGerman}) {
        // The text must be read under the locale that wrote it, since the order of day and month
        // comes from there.
        UtilReloadDateSettings(locale);
        for (const TesDateTime& d : dates) {
            for (int style : styles) {
                char text[256];
                ASSERT_NE(UtilFormatDate(&d, nullptr, text, style, sizeof(text)), nullptr) << Show(d);
                TesDateTime back;
                ASSERT_TRUE(UtilParseDateTime(&back, text)) << "locale " << locale << " style " << style << ": \""
                                                             << text << "\"";
                TesDateTime want = d;
                // Style 2 writes the date alone, and a text without a time reads back as midnight.
                if (style == 2) want.hour = want.minute = 0;
                EXPECT_EQ(Show(back), Show(want)) << "locale " << locale << " style " << style << ": \"" << text
                                                  << "\"";
            }
        }
    }
}

TEST_F(DateText, ParsingAcceptsIsoAndLocaleTextAndRefusesTheRest) {
    struct Row {
        const char* text;
        bool ok;
        TesDateTime date;
    };
    // Two-digit years split between 29 and 30: 29 reads as 2029 and 30 as 1930. Under the US
    // locale the month comes first, so "13/1/2000" fails. A time needs minutes, and an hour above
    // 12 may not carry a designator. The year of the last row does not fit in 32 bits and must be
    // refused, not wrapped. The empty dates of the refused rows are never read.
    const Row rows[] = {
        {"1999-03-26", true, D(1999, 3, 26)},
        {"1999-03-26 09:26", true, D(1999, 3, 26, 9, 26)},
        {"1999-03-26 09:26:45", true, D(1999, 3, 26, 9, 26, 45)},
        {"26 March 1999 09:26", true, D(1999, 3, 26, 9, 26)},
        {"March 26, 1999", true, D(1999, 3, 26)},
        {"Friday, March 26, 1999 9:26 PM", true, D(1999, 3, 26, 21, 26)},
        {"3/26/1999 12:10 AM", true, D(1999, 3, 26, 0, 10)},
        {"3/26/1999 12:10 pm", true, D(1999, 3, 26, 12, 10)},
        {"3/26/1999 9:30a", true, D(1999, 3, 26, 9, 30)},
        {"3/26/99", true, D(1999, 3, 26)},
        {"3/26/29", true, D(2029, 3, 26)},
        {"3/26/30", true, D(1930, 3, 26)},
        {"  3/26/1999  ", true, D(1999, 3, 26)},
        {"2/29/2001", false, {}},
        {"13/1/2000", false, {}},
        {"3/26", false, {}},
        {"3/26/1999 25:00", false, {}},
        {"3/26/1999 13:00 PM", false, {}},
        {"3/26/1999 9", false, {}},
        {"3/26/1999 9:26:45:10", false, {}},
        {"hello", false, {}},
        {"", false, {}},
        {"Smarch 26, 1999", false, {}},
        {"99999999999-1-1", false, {}},
    };
    for (const Row& r : rows) {
        // Every field starts at a recognisable value, so a parser that fills in part of the date
        // before it fails is caught.
        TesDateTime out = D(2000, 1, 1, 1, 1, 1, 1);
        BOOL ok = UtilParseDateTime(&out, r.text);
        EXPECT_EQ(ok != 0, r.ok) << "\"" << r.text << "\"";
        if (r.ok) {
            EXPECT_EQ(Show(out), Show(r.date)) << "\"" << r.text << "\"";
        } else {
            EXPECT_EQ(Show(out), Show(D(2000, 1, 1, 1, 1, 1, 1))) << "failure must not touch the output";
        }
    }
    TesDateTime out;
    // This call takes the text first and the output second, the reverse of UtilParseDateTime, and
    // despite its name it reads the time as well.
    ASSERT_TRUE(UtilParseDate("26 March 1999 09:26", &out));
    EXPECT_EQ(Show(out), Show(D(1999, 3, 26, 9, 26)));
}

TEST_F(DateText, SqlTextsKeepTheirFieldsAsWritten) {
    struct Row {
        const char* text;
        bool ok;
        TesDateTime date;
    };
    // The last field of D counts hundredths here: ".5" becomes 50, ".123" is cut to 12 and ".01"
    // is 1. Year 0 is accepted, but month 13, hour 24, a five-digit year and trailing characters
    // are not.
    const Row rows[] = {
        {"2009-03-05 14:07:09", true, D(2009, 3, 5, 14, 7, 9)},
        {"2009-03-05", true, D(2009, 3, 5)},
        {"2009-03-05 14:07", true, D(2009, 3, 5, 14, 7)},
        {"2009-03-05 14:07:09.5", true, D(2009, 3, 5, 14, 7, 9, 50)},
        {"2009-03-05 14:07:09.123", true, D(2009, 3, 5, 14, 7, 9, 12)},
        {"0000-02-02 00:00:00", true, D(0, 2, 2)},
        {"0001-01-01 01:01:01.01", true, D(1, 1, 1, 1, 1, 1, 1)},
        {"2009-03", false, {}},
        {"2009-03-05x", false, {}},
        {"2009-13-01", false, {}},
        {"2009-03-05 24:00:00", false, {}},
        {"20090-03-05", false, {}},
        {"abc", false, {}},
    };
    for (const Row& r : rows) {
        TesDateTime out = {};
        EXPECT_EQ(UtilConvertSqlDate(r.text, &out) != 0, r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(Show(out), Show(r.date)) << r.text;
        }
    }
}

TEST_F(DateText, ZodiacKeysComeFromNamesOrDates) {
    struct Row {
        const char* text;
        bool ok;
        int key;
    };
    // A sign may be given in any case, with spaces around it, or shortened to its first letters.
    // "Ca" is refused, as it begins both Cancer and Capricorn, and "Leopard" because it runs on
    // past Leo. Other text is read as a date: 25 March gives 0.
    const Row rows[] = {
        {"Aries", true, 0},        {"pisces", true, 11},  {"Sag", true, 8},   {" Capricorn ", true, 9},
        {"3/25/2000", true, 0},    {"1999-12-25", true, 9}, {"Ca", false, 0},  {"Leopard", false, 0},
        {"2/30/2000", false, 0},   {"", false, 0},
    };
    for (const Row& r : rows) {
        int key = -1;
        EXPECT_EQ(UtilParseDateKey(r.text, &key) != 0, r.ok) << "\"" << r.text << "\"";
        if (r.ok) {
            EXPECT_EQ(key, r.key) << "\"" << r.text << "\"";
        }
    }
}

// The last digit picks the suffix, except that numbers ending in 11, 12 or 13 take "th": 21 gives
// "21st" but 111 gives "111th".
TEST_F(DateText, OrdinalsTakeTheEnglishSuffixes) {
    struct Row {
        int n;
        const char* text;
    };
    const Row rows[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {11, "11th"},
                        {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},   {23, "23rd"},
                        {31, "31st"},   {101, "101st"}, {111, "111th"}, {112, "112th"}, {366, "366th"},
                        {0, "0th"}};
    for (const Row& r : rows) {
        char buf[10];
        EXPECT_STREQ(UtilFormatOrdinal(r.n, buf, sizeof(buf)), r.text) << r.n;
    }
    // Three bytes leave room for two characters and the terminator, so "123rd" is cut to "12".
    char tiny[3];
    EXPECT_STREQ(UtilFormatOrdinal(123, tiny, sizeof(tiny)), "12");
}

TEST_F(DateText, DayAndMonthNamesByStyleLongestFirst) {
    struct Row {
        int style;
        const char* sunday;
        const char* march;
    };
    // The style says how much of the name is written: 4 is the whole name, and 3, 2 and 1 are that
    // many letters.
    const Row rows[] = {{4, "Sunday", "March"}, {3, "Sun", "Mar"}, {2, "Su", "Ma"}, {1, "S", "M"}};
    for (const Row& r : rows) {
        char buf[40];
        ASSERT_TRUE(UtilGetDayName(0, r.style, buf, sizeof(buf)));
        EXPECT_STREQ(buf, r.sunday) << r.style;
        ASSERT_TRUE(UtilGetMonthName(3, r.style, buf, sizeof(buf)));
        EXPECT_STREQ(buf, r.march) << r.style;
    }
    char buf[40];
    ASSERT_TRUE(UtilGetDayName(6, 4, buf, sizeof(buf)));
    EXPECT_STREQ(buf, "Saturday");
    // A buffer that is too small cuts the name and still succeeds; four bytes hold "Mon".
    ASSERT_TRUE(UtilGetDayName(1, 4, buf, 4));
    EXPECT_STREQ(buf, "Mon");
    // Days count from 0 and months from 1, so 7, month 0 and month 13 lie just outside the ranges.
    EXPECT_FALSE(UtilGetDayName(7, 4, buf, sizeof(buf)));
    EXPECT_FALSE(UtilGetMonthName(0, 4, buf, sizeof(buf)));
    EXPECT_FALSE(UtilGetMonthName(13, 4, buf, sizeof(buf)));

    // Names follow the locale loaded last, with the same numbering.
    UtilReloadDateSettings(kGerman);
    ASSERT_TRUE(UtilGetDayName(1, 4, buf, sizeof(buf)));
    EXPECT_STREQ(buf, "Montag");
    ASSERT_TRUE(UtilGetMonthName(12, 4, buf, sizeof(buf)));
    EXPECT_STREQ(buf, "Dezember");
}

TEST_F(DateText, ZodiacNamesAndSymbols) {
    char buf[20];
    ASSERT_TRUE(UtilGetZodiacName(0, buf, 1, sizeof(buf)));
    EXPECT_STREQ(buf, "Aries");
    ASSERT_TRUE(UtilGetZodiacName(8, buf, 1, sizeof(buf)));
    EXPECT_STREQ(buf, "Sagittarius");
    // The third argument chooses the form: 1 writes the whole name and 3 its first three letters.
    ASSERT_TRUE(UtilGetZodiacName(8, buf, 3, sizeof(buf)));
    EXPECT_STREQ(buf, "Sag");
    // 12 is what UtilGetZodiacSign answers for an impossible date, so that answer leads to no name
    // and no symbol.
    EXPECT_FALSE(UtilGetZodiacName(12, buf, 1, sizeof(buf)));
    // The symbols are consecutive character codes in sign order, ending at 0x69 for sign 11.
    for (int sign = 0; sign < 12; sign++) EXPECT_EQ(UtilGetZodiacSymbol(sign), 0x5E + sign);
    EXPECT_EQ(UtilGetZodiacSymbol(12), 0);
}

// The result is the picture that a style would use, not a formatted time: style 0x20 is the 32
// that writes "2:07 PM" in the US locale. Style 0 names nothing and fails, as it does in
// UtilFormatDate.
TEST_F(DateText, StyleTextNamesThePictureOfATimeStyle) {
    char buf[50];
    ASSERT_TRUE(UtilFormatStyleText(0x20, buf, sizeof(buf)));
    EXPECT_STREQ(buf, "h:mm tt");
    ASSERT_TRUE(UtilFormatStyleText(0x80, buf, sizeof(buf)));
    EXPECT_NE(strstr(buf, "mm"), nullptr) << buf;
    EXPECT_FALSE(UtilFormatStyleText(0, buf, sizeof(buf)));
    UtilReloadDateSettings(kGerman);
    ASSERT_TRUE(UtilFormatStyleText(0x20, buf, sizeof(buf)));
    EXPECT_STREQ(buf, "HH:mm");
}
