// Text services: bounded formatting, scanning comma lists, number parsing, blanks,
// comparing, heap strings, sorting, random numbers, locale caching and stored secrets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tsutil.h"

namespace {

// Fills a guarded buffer before a call, so a write past the stated size shows up as a changed
// byte. The secrets test also fills its stored array with it, so the terminator found there must
// have been written by the call.
const char kCanary = '\x5a';

// A buffer with guard bytes behind the size given to the function under test.
struct GuardedBuffer {
    std::vector<char> bytes;
    int size;
    // The initialisers use the parameter, not the member of the same name. For size 8 the vector
    // holds 24 bytes, and bytes 8 to 23 are the guard.
    explicit GuardedBuffer(int size) : bytes(size + 16, kCanary), size(size) {}
    char* Data() { return bytes.data(); }
    // Checks everything from the stated size to the end of the vector. With size 0 the whole
    // buffer is guard, so even a lone terminator counts as an overrun.
    bool GuardIntact() const {
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != kCanary) return false;
        return true;
    }
};

}  // namespace

// ---- UtilFormatText ----

struct FormatTextCase {
    // The expected text also supplies the expected return value through its length, so a row needs
    // no separate count.
    const char* format;
    const char* expected;
};

// Each row gets the same three arguments, so only the format decides the result. Surplus arguments
// are ignored, and an "@" with no number behind it stays plain text.
TEST(FormatText, InsertsTextArgumentsByNumberCodeAndOrder) {
    const FormatTextCase cases[] = {
        {"%1 and %2", "alpha and beta"},
        {"%2 %1 %2", "beta alpha beta"},
        {"%3!s!", "gamma"},
        {"@3%s, @1%s", "gamma, alpha"},
        {"@2", "beta"},
        {"%s - %s", "alpha - beta"},
        {"100%%", "100%"},
        {"mail@example.com %1", "mail@example.com alpha"},
        {"%1!-7s!|", "alpha  |"},
        {"no inserts", "no inserts"},
        {"", ""},
    };
    for (const FormatTextCase& c : cases) {
        char buf[64];
        // The return value counts characters without the terminator: "%1 and %2" becomes "alpha
        // and beta" and gives 14.
        int n = UtilFormatText(buf, sizeof buf, c.format, "alpha", "beta", "gamma");
        EXPECT_STREQ(buf, c.expected) << c.format;
        EXPECT_EQ(n, (int)strlen(c.expected)) << c.format;
    }
}

TEST(FormatText, AddressCodesPutArgumentNInPlaceOfCodeN) {
    // An address format names twelve fields by code; each "@n%s" takes argument n.
    const char* fields[12] = {"Mr", "John", "Smith", "Kelva Ltd", "1 High St", "Leeds",
                              "West Yorks", "LS1", "UK", "Jr", "Sales", "Manager"};
    char buf[256];
    // The codes may skip arguments: @7 and @9 are missing, so "West Yorks" and "UK" are passed but
    // not printed, while @8 still finds "LS1".
    UtilFormatText(buf, sizeof buf, "@1%s @2%s @3%s, @10%s\n@11%s, @12%s\n@4%s\n@5%s\n@6%s @8%s", fields[0],
                   fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7], fields[8], fields[9],
                   fields[10], fields[11]);
    EXPECT_STREQ(buf, "Mr John Smith, Jr\nSales, Manager\nKelva Ltd\n1 High St\nLeeds LS1");
}

TEST(FormatText, FormatsNumbersFromTheirSpecs) {
    char buf[64];
    UtilFormatText(buf, sizeof buf, "%u:%.02d", 26u, 5);
    EXPECT_STREQ(buf, "26:05");
    UtilFormatText(buf, sizeof buf, "%1!d! of %2!d!", 3, 7);
    EXPECT_STREQ(buf, "3 of 7");
    UtilFormatText(buf, sizeof buf, "%s %d", "Line", -4);
    EXPECT_STREQ(buf, "Line -4");
    UtilFormatText(buf, sizeof buf, "%1!.1f! cm, %2!s!", 2.5, "wide");
    EXPECT_STREQ(buf, "2.5 cm, wide");
    // The text asks for argument 2 first, and argument 1 is a 64-bit value. The formatter has to
    // allow for the width of argument 1 to find 255 behind it.
    UtilFormatText(buf, sizeof buf, "%2!x!-%1!I64d!", 12345678901234LL, 255);
    EXPECT_STREQ(buf, "ff-12345678901234");
    UtilFormatText(buf, sizeof buf, "[%1]", (const char*)nullptr);
    EXPECT_STREQ(buf, "[]");
}

TEST(FormatText, NeverWritesPastTheGivenSize) {
    const char* formats[] = {"%1 and %2 and %1", "@1%s@2%s", "%s%s%s", "%1!-20s!%2!20s!", "plain text longer than a few"};
    for (const char* format : formats) {
        char full[256];
        int fullLength = UtilFormatText(full, sizeof full, format, "first argument", "second one", "third");
        // Runs from no room at all through every cut length to an exact fit at fullLength + 1 and
        // one size with a byte to spare.
        for (int size = 0; size < fullLength + 3; ++size) {
            GuardedBuffer buf(size);
            int n = UtilFormatText(buf.Data(), size, format, "first argument", "second one", "third");
            EXPECT_TRUE(buf.GuardIntact()) << format << " size " << size;
            // With size 0 there is no room even for a terminator. The buffer then holds only guard
            // bytes and must not be read as a string, so the loop moves on.
            if (size == 0) {
                EXPECT_EQ(n, 0);
                continue;
            }
            // One byte is kept for the terminator. The plain text format is 28 characters long, so
            // size 10 gives 9, size 29 gives all 28, and size 30 still gives 28.
            int expected = std::min(fullLength, size - 1);
            EXPECT_EQ(n, expected) << format << " size " << size;
            EXPECT_EQ(std::string(buf.Data()), std::string(full, expected)) << format << " size " << size;
        }
    }
}

TEST(Format, IsABoundedPrintf) {
    char full[64];
    int fullLength = UtilFormat(full, sizeof full, "%s - %s %lu %c", "Monday", "Friday", 40000000UL, 'x');
    EXPECT_STREQ(full, "Monday - Friday 40000000 x");
    // The full text has 26 characters, so sizes 0 to 26 cannot hold it with its terminator and 27
    // is the first that can.
    for (int size = 0; size < fullLength + 2; ++size) {
        GuardedBuffer buf(size);
        int n = UtilFormat(buf.Data(), size, "%s - %s %lu %c", "Monday", "Friday", 40000000UL, 'x');
        EXPECT_TRUE(buf.GuardIntact()) << size;
        if (size > 0) {
            EXPECT_EQ(n, std::min(fullLength, size - 1));
            EXPECT_EQ(std::string(buf.Data()), std::string(full, n));
        }
    }
}

// ---- UtilScanText ----

TEST(ScanText, ReadsIntegersWithOptionalBlanksAroundCommas) {
    // The item count is the number of fields converted before the scan stopped. Values beyond that
    // count are only fillers and are not compared.
    struct Case {
        const char* text;
        int items;
        int values[4];
    };
    const Case cases[] = {
        {"10, 20,300 ,400", 4, {10, 20, 300, 400}},
        {"10,20,300,400", 4, {10, 20, 300, 400}},
        {"  -5 , 7 , 0 , 2147483647 ", 4, {-5, 7, 0, 2147483647}},
        {"10, 20", 2, {10, 20, 0, 0}},
        {"10; 20, 30, 40", 1, {10, 0, 0, 0}},
        {"x, 20, 30, 40", 0, {0, 0, 0, 0}},
        {"", 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        int v[4] = {0, 0, 0, 0};
        // A blank in the format matches any run of blanks, including none, so one format reads
        // both "10, 20" and "10,20". In "10; 20" the semicolon is not the comma the format wants,
        // so the scan ends with one item.
        int items = UtilScanText(c.text, nullptr, " %fd , %fd , %fd , %fd ", &v[0], &v[1], &v[2], &v[3]);
        EXPECT_EQ(items, c.items) << c.text;
        for (int i = 0; i < c.items; ++i) EXPECT_EQ(v[i], c.values[i]) << c.text << " item " << i;
    }
}

TEST(ScanText, ReadsTextFieldsUpToTheNextComma) {
    char device[36], driver[36], port[36];
    // A text field takes two arguments, the buffer and its size, where a number takes only a
    // pointer. Blanks inside a field are kept, since the comma is what ends it.
    EXPECT_EQ(UtilScanText("HP LaserJet 4,winspool,LPT1:", nullptr, "%s,%s,%s", device, 36, driver, 36, port, 36),
              3);
    EXPECT_STREQ(device, "HP LaserJet 4");
    EXPECT_STREQ(driver, "winspool");
    EXPECT_STREQ(port, "LPT1:");

    char file[84], paper[36];
    int flags = 0;
    char scratch[400];
    // Passes a buffer as the second argument where the other calls pass null. The items come back
    // through the output arguments in the same way.
    EXPECT_EQ(UtilScanText("Week.lay,A4,7", scratch, "%s,%s,%fd", file, 84, paper, 36, &flags), 3);
    EXPECT_STREQ(file, "Week.lay");
    EXPECT_STREQ(paper, "A4");
    EXPECT_EQ(flags, 7);

    char name[36];
    int metric = 0, width = 0, height = 0;
    EXPECT_EQ(UtilScanText("A4 (210 x 297 mm),1,2100,2970", nullptr, "%s,%fd,%fd,%fd", name, 36, &metric, &width,
                           &height),
              4);
    EXPECT_STREQ(name, "A4 (210 x 297 mm)");
    EXPECT_EQ(metric, 1);
    EXPECT_EQ(width, 2100);
    EXPECT_EQ(height, 2970);

    // An empty field in the middle is still a field.
    EXPECT_EQ(UtilScanText("a,,c", nullptr, "%s,%s,%s", device, 36, driver, 36, port, 36), 3);
    EXPECT_STREQ(driver, "");
    EXPECT_STREQ(port, "c");
}

TEST(ScanText, CutsAnOverlongTextAtTheGivenSizeAndReadsOn) {
    GuardedBuffer device(8);
    char driver[36], port[36];
    // The first field has 8 bytes, so it keeps 7 characters and a terminator. The rest of that
    // field is skipped up to its comma, otherwise the driver would receive the tail of the printer
    // name.
    EXPECT_EQ(UtilScanText("A printer name far longer than the buffer,winspool,LPT2:", nullptr, "%s,%s,%s",
                           device.Data(), device.size, driver, 36, port, 36),
              3);
    EXPECT_STREQ(device.Data(), "A print");
    EXPECT_TRUE(device.GuardIntact());
    EXPECT_STREQ(driver, "winspool");
    EXPECT_STREQ(port, "LPT2:");
}

// ---- parsing ----

TEST(Parse, ReadsDecimalsModulo32Bits) {
    // Results wrap at 32 bits: 4294967295 is one below 2 to the power 32 and gives -1, and
    // 4294967296 gives 0. Digits must follow the sign directly, so "- 5" gives 0.
    struct Case {
        const char* text;
        long value;
    };
    const Case cases[] = {
        {"4294967295", -1}, {"  42", 42},   {"\t-7", -7},       {"+8", 8},
        {"12abc", 12},      {"abc", 0},     {"", 0},            {"2147483648", -2147483647L - 1},
        {"4294967296", 0},  {"30999", 30999}, {"- 5", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UtilParseLong(c.text), c.value) << c.text;
        EXPECT_EQ(UtilParseInt(c.text), (int)c.value) << c.text;
        EXPECT_EQ(UtilParseNumber(c.text), c.value) << c.text;
    }
    EXPECT_EQ(UtilParseLong(nullptr), 0);
}

TEST(Parse, NumberSkipsTheLocalesThousandsSeparator) {
    char sep[8] = "";
    // The separator is taken from the user's locale instead of assuming a comma, and the test text
    // is built from its first byte.
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sep, sizeof sep), 0);
    std::string text = std::string("1") + sep[0] + "234" + sep[0] + "567";
    EXPECT_EQ(UtilParseNumber(text.c_str()), 1234567);
    // The plain parser knows no separators and stops at the first one, which leaves 1.
    EXPECT_EQ(UtilParseLong(text.c_str()), 1);
    // A separator not followed by a digit ends the number.
    EXPECT_EQ(UtilParseNumber((std::string("12") + sep[0]).c_str()), 12);
}

// ---- blanks and comparing ----

TEST(Blanks, SkipAndTrimSpacesAndTabsOnly) {
    struct Case {
        const char* text;
        const char* skipped;
        const char* trimmed;
    };
    const Case cases[] = {
        {"  a b  ", "a b  ", "  a b"},
        {"\t\tx\t", "x\t", "\t\tx"},
        {"\nline\n", "\nline\n", "\nline\n"},
        {"   ", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        // Skipping returns a pointer into the same string and changes nothing, while trimming cuts
        // the string in place. Each therefore works on its own copy of the row's text.
        EXPECT_STREQ(UtilSkipBlanks(s.data()), c.skipped) << '"' << c.text << '"';
        std::string t = c.text;
        EXPECT_EQ(UtilTrimRight(t.data()), t.data());
        // Reads through c_str because the trim ends the text with an earlier terminator, and the
        // std::string does not learn of its new length.
        EXPECT_STREQ(t.c_str(), c.trimmed) << '"' << c.text << '"';
    }
    EXPECT_TRUE(UtilIsBlank(' '));
    EXPECT_TRUE(UtilIsBlank('\t'));
    EXPECT_FALSE(UtilIsBlank('\n'));
    // The terminator is not a blank, so a loop that skips blanks stops at the end of the text.
    EXPECT_FALSE(UtilIsBlank(0));
}

TEST(Compare, ComparesAtMostNCharacters) {
    struct Case {
        const char* a;
        const char* b;
        int n;
        int exact;   // sign of UtilStrNCompare
        int folded;  // sign of UtilStrNCompareI
    };
    // A count of 0 compares nothing, so "x" and "y" are equal. A count past the end stops at the
    // terminator, as with "same" and 10. The row with bytes above 0x7F differs exactly but is
    // equal when folded.
    const Case cases[] = {
        {"-si", "-SI", 3, 1, 0},    {"-si extra", "-SI", 3, 1, 0}, {"abc", "abd", 2, 0, 0},
        {"abc", "abd", 3, -1, -1},  {"ab", "abc", 3, -1, -1},      {"same", "same", 10, 0, 0},
        {"x", "y", 0, 0, 0},        {"\xC9T\xC9", "\xE9t\xE9", 3, -1, 0},
    };
    // Only the sign of a comparison is fixed, not its size, so any result is reduced to -1, 0 or 1
    // before it is checked.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(UtilStrNCompare(c.a, c.b, c.n)), c.exact) << c.a << " / " << c.b;
        EXPECT_EQ(sign(UtilStrNCompareI(c.a, c.b, c.n)), c.folded) << c.a << " / " << c.b;
    }
}

TEST(Strings, ReplaceTextKeepsOneHeapCopy) {
    char* text = nullptr;
    char source[] = "first";
    // The pointer starts as null, which stands for no text held yet. Later calls pass the same
    // variable, so the function can replace what it holds.
    EXPECT_TRUE(UtilReplaceText(&text, source));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text, source);
    // Changes the source after the call. A shared pointer would now read "Xirst".
    source[0] = 'X';
    EXPECT_STREQ(text, "first");
    EXPECT_TRUE(UtilReplaceText(&text, "second, longer"));
    EXPECT_STREQ(text, "second, longer");
    // A null text empties the variable, so the test ends with no string to free.
    EXPECT_TRUE(UtilReplaceText(&text, nullptr));
    EXPECT_EQ(text, nullptr);
}

TEST(Strings, MemMoveHandlesOverlap) {
    char text[] = "abcdef";
    // The target starts inside the source. Copying from the front would read bytes already
    // overwritten and give "ababab".
    UtilMemMove(text + 2, text, 4);
    EXPECT_STREQ(text, "ababcd");
    // The opposite overlap: here copying from the back would give "cdcdcd".
    UtilMemMove(text, text + 2, 4);
    EXPECT_STREQ(text, "abcdcd");
}

// ---- sorting and random numbers ----

namespace {

// The order field holds the element's index before sorting. The comparer ignores it, so it shows
// whether elements with equal keys kept their places.
struct Keyed {
    int key;
    int order;
};

int CompareKeys(const void* a, const void* b) {
    int x = ((const Keyed*)a)->key, y = ((const Keyed*)b)->key;
    // Two comparisons give the sign without a subtraction, which could overflow for keys far
    // apart.
    return (x > y) - (x < y);
}

int CompareInts(const void* a, const void* b) {
    int x = *(const int*)a, y = *(const int*)b;
    return (x > y) - (x < y);
}

// The comparer receives only the two elements, so its call count has to be global. The test sets
// it back to 0 before sorting.
int g_comparisons = 0;
// Raises on the 40th call, in the middle of the work: sorting 200 distinct values takes at least
// 199 comparisons.
int CompareThenRaise(const void* a, const void* b) {
    if (++g_comparisons == 40) UtilRaiseError(86, "comparer gave up");
    return CompareInts(a, b);
}

}  // namespace

TEST(Sort, KeepsEqualElementsInTheirOrder) {
    UtilRandomize();
    for (int count : {0, 1, 2, 7, 9, 100, 1000}) {
        std::vector<Keyed> items(count);
        // Only five keys, 0 to 4, so from seven elements on there must be equal keys to keep in
        // order.
        for (int i = 0; i < count; ++i) items[i] = {UtilRandom(5), i};
        std::vector<Keyed> expected = items;
        std::stable_sort(expected.begin(), expected.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        UtilSort(items.data(), count, sizeof(Keyed), CompareKeys);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(items[i].key, expected[i].key) << count << " at " << i;
            EXPECT_EQ(items[i].order, expected[i].order) << count << " at " << i;
        }
    }
}

TEST(Sort, SortsFourByteElements) {
    std::vector<int> values;
    // Shifts the range to -50000 through 49999, so negative values are sorted too. Equal integers
    // cannot be told apart, which is why plain std::sort is enough as the reference.
    for (int i = 0; i < 500; ++i) values.push_back(UtilRandom(100000) - 50000);
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    UtilSort(values.data(), (int)values.size(), sizeof(int), CompareInts);
    EXPECT_EQ(values, expected);
}

TEST(Sort, ARaisingComparerLeavesEveryElementInTheArray) {
    std::vector<int> values;
    // 7 and 200 share no factor, so this gives each value from 0 to 199 once in a mixed order: i =
    // 28 gives 196 and i = 29 gives 3.
    for (int i = 0; i < 200; ++i) values.push_back(i * 7 % 200);
    g_comparisons = 0;
    EXPECT_THROW(UtilSort(values.data(), (int)values.size(), sizeof(int), CompareThenRaise), CTesException*);
    // Clears the raised error so it does not carry over into later tests.
    UtilClearError();
    // An interrupted sort may leave any order. Sorting again must give 0 to 199, which fails if an
    // element was lost or doubled.
    std::sort(values.begin(), values.end());
    for (int i = 0; i < 200; ++i) EXPECT_EQ(values[i], i);
}

TEST(Random, StaysInRangeAndReachesEveryValue) {
    UtilRandomize();
    int seen[6] = {};
    for (int i = 0; i < 600; ++i) {
        int r = UtilRandom(6);
        // These stop the test at once because r is used as an index into six counters.
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 6);
        ++seen[r];
    }
    // About 100 hits per value are expected from 600 draws, so a floor of 40 leaves wide room for
    // chance.
    for (int v = 0; v < 6; ++v) EXPECT_GT(seen[v], 40) << v;
    EXPECT_EQ(UtilRandom(0), 0);
    EXPECT_EQ(UtilRandom(-3), 0);
    EXPECT_EQ(UtilRandom(1), 0);
}

// ---- locale ----

namespace {

// Changes one user locale setting for a test and puts it back, reloading the library's copy.
struct LocaleSetting {
    LCTYPE type;
    char old[16] = "";
    // Saves the old value before setting the new one. It does not reload the library's copy, so a
    // test can still see the cached setting.
    LocaleSetting(LCTYPE type, const char* value) : type(type) {
        GetLocaleInfoA(LOCALE_USER_DEFAULT, type, old, sizeof old);
        SetLocaleInfoA(LOCALE_USER_DEFAULT, type, value);
    }
    // Objects are destroyed in reverse order and each one reloads, so after the last one the
    // library's copy matches the restored system settings.
    ~LocaleSetting() {
        SetLocaleInfoA(LOCALE_USER_DEFAULT, type, old);
        UtilReloadLocale();
    }
};

}  // namespace

TEST(Locale, KeepsItsSettingsUntilReloaded) {
    // Starts from a fresh copy, so the values remembered below are the system's current ones.
    UtilReloadLocale();
    char list = UtilGetListSeparator();
    BOOL is24 = FALSE;
    char timeSep[4] = "";
    ASSERT_TRUE(UtilGetIntlSettings(&is24, timeSep));
    {
        // Picks a separator that differs from the current one, as an unchanged setting could not
        // show whether the cache was used.
        LocaleSetting listSetting(LOCALE_SLIST, list == ';' ? "|" : ";");
        LocaleSetting timeSetting(LOCALE_STIME, ".");
        LocaleSetting clockSetting(LOCALE_ITIME, is24 ? "0" : "1");
        char now[8] = "";
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, now, sizeof now);
        ASSERT_NE(now[0], list) << "the test could not change the locale";
        EXPECT_EQ(UtilGetListSeparator(), list);
        UtilReloadLocale();
        EXPECT_EQ(UtilGetListSeparator(), now[0]);
        BOOL is24After = is24;
        char sepAfter[4] = "";
        UtilGetIntlSettings(&is24After, sepAfter);
        EXPECT_STREQ(sepAfter, ".");
        // BOOL may hold any nonzero value for true, so both sides are reduced to 0 or 1 before
        // they are compared.
        EXPECT_EQ(!!is24After, !is24);
    }
    // The settings were put back and reloaded as the block closed, so the first separator is in
    // force again.
    EXPECT_EQ(UtilGetListSeparator(), list);
    EXPECT_EQ(UtilGetCodePage(), GetACP());
}

// ---- stored secrets ----

TEST(Secrets, ObscuredTextRevealsAndHidesTheClearText) {
    const char* clear = "s3cret pass";
    BYTE stored[UTIL_OBSCURED_SIZE];
    memset(stored, kCanary, sizeof stored);
    ASSERT_TRUE(UtilObscureText(clear, stored));
    // Reads the stored form up to its terminator. A length below the array size shows that the
    // terminator lies inside the array.
    std::string form((const char*)stored);
    EXPECT_LT(form.size(), (size_t)UTIL_OBSCURED_SIZE);
    EXPECT_EQ(form.find("s3cret"), std::string::npos);

    char back[64];
    ASSERT_TRUE(UtilRevealText(stored, back, sizeof back));
    EXPECT_STREQ(back, clear);

    // Too small a buffer, or a damaged or foreign form, gives nothing back.
    char tiny[4];
    // The clear text needs 12 bytes with its terminator. With only 4 the call fails and leaves an
    // empty string instead of the first characters.
    EXPECT_FALSE(UtilRevealText(stored, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
    std::string damaged = form;
    damaged[damaged.size() / 2] = 'z';
    EXPECT_FALSE(UtilRevealText((const BYTE*)damaged.c_str(), back, sizeof back));
    // Losing a single character is enough for refusal. The temporary string lives until the end of
    // the whole expression, so its pointer stays valid during the call.
    EXPECT_FALSE(UtilRevealText((const BYTE*)form.substr(0, form.size() - 1).c_str(), back, sizeof back));
    EXPECT_FALSE(UtilRevealText((const BYTE*)"plain text", back, sizeof back));
}

TEST(Secrets, ATextTooLongForTheStoredFormIsRefused) {
    std::string clear(600, 'x');
    BYTE stored[UTIL_OBSCURED_SIZE];
    // The call is not told the array's size, so it has to measure the text against
    // UTIL_OBSCURED_SIZE itself and refuse what does not fit.
    EXPECT_FALSE(UtilObscureText(clear.c_str(), stored));
}
