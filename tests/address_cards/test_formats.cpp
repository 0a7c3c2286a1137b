// Address formats: the user's assignments in the registry (stored as number + 1), the
// built-in countries paired with the program's array, the default, and the ENVELOPEFORMAT
// dialog that assigns a format, driven through its controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs.h"
#include "framework_window.h"
#include "sections/address/address_formats.h"
#include "sections/address/address_formats_res.h"
#include "tsutil.h"

namespace {

// The countries have a key of their own, which goes as a whole, while the default format is a
// single value in the root key, so just that value is removed and the rest of the root stays.
// Failures are ignored because nothing may have been stored yet.
void ClearFormatSettings() {
    RegDeleteKeyA(HKEY_CURRENT_USER, ADDR_FORMATS_KEY);
    HKEY root;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ADDR_ROOT_KEY, 0, KEY_SET_VALUE, &root) == ERROR_SUCCESS) {
        RegDeleteValueA(root, ADDR_DEFAULT_FORMAT_VALUE);
        RegCloseKey(root);
    }
}

// Writes the number exactly as given, without adding 1, so tests can also store values that stand
// for no format. The key is created when it is missing. A failed ASSERT_EQ ends this helper but
// not the test that called it.
void StoreRaw(const char* key, const char* name, DWORD value) {
    HKEY handle;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(handle, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(handle);
}

// The stored number, or -1 when the value is missing.
long ReadRaw(const char* name) {
    // Reads the raw number, so format 0 comes back as 1. A missing key and a missing value both
    // give -1.
    HKEY handle;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ADDR_FORMATS_KEY, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return -1;
    DWORD value = 0, size = sizeof value;
    LONG rc = RegQueryValueExA(handle, name, nullptr, nullptr, (BYTE*)&value, &size);
    RegCloseKey(handle);
    return rc == ERROR_SUCCESS ? (long)value : -1;
}

// The comparison minds case, unlike AddrFindFormatByName. Tests use the result directly as an
// index into AddrCountryFormats, so the name must be one of the built-in ones.
int BuiltinIndex(const char* name) {
    AddrCountryNames names;
    if (!names.Load()) return -1;
    for (int i = 0; i < names.count; ++i)
        if (!lstrcmpA(names.names[i], name)) return i;
    return -1;
}

// Clears the settings on both sides: before, so that formats left in the registry can't change a
// result, and after, so that nothing stored by a test remains. Tests that store a format need this
// fixture.
struct FormatsTest : ::testing::Test {
    void SetUp() override { ClearFormatSettings(); }
    void TearDown() override { ClearFormatSettings(); }
};

TEST_F(FormatsTest, BuiltInCountriesPairWithTheProgramsArray) {
    EXPECT_EQ(AddrCountryCount(), ADDR_BUILTIN_COUNTRIES);
    AddrCountryNames names;
    ASSERT_TRUE(names.Load());
    ASSERT_EQ(names.count, ADDR_BUILTIN_COUNTRIES);
    int withFormat = 0;
    for (int i = 0; i < names.count; ++i) {
        EXPECT_TRUE(names.names[i][0]) << "country " << i;
        // Names and formats are two separate lists joined by position alone, so a country added to
        // one must be added at the same place in the other. -1 marks a country without a format of
        // its own.
        int format = AddrCountryFormats[i];
        EXPECT_TRUE(format >= -1 && format < AddrFormatCount()) << names.names[i];
        if (format >= 0) ++withFormat;
    }
    EXPECT_EQ(withFormat, 65);
    EXPECT_EQ(AddrCountryFormats[BuiltinIndex("United States")], 0);
    EXPECT_EQ(AddrCountryFormats[BuiltinIndex("Germany")], 3);
}

TEST_F(FormatsTest, EveryFormatHasABusinessAndAHomeTextOfKnownCodes) {
    ASSERT_EQ(AddrFormatCount(), 26);
    for (int n = 0; n < AddrFormatCount(); ++n) {
        for (BOOL business : {TRUE, FALSE}) {
            char text[256];
            ASSERT_TRUE(AddrLoadFormatText(n, business, text, sizeof text)) << n;
            std::string s = text;
            for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at + 1)) {
                // atoi stops at the "%", so "@10%s" gives 10.
                int code = atoi(s.c_str() + at + 1);
                EXPECT_TRUE(code >= 1 && code <= 12) << "format " << n << ": " << s;
            }
            // The equality checks both directions: code 4 must be in the business text and must be
            // missing from the home text.
            EXPECT_EQ(s.find("@4%s") != std::string::npos, business == TRUE) << "company on business pages only";
        }
    }
    char text[256];
    EXPECT_FALSE(AddrLoadFormatText(AddrFormatCount(), TRUE, text, sizeof text)) << "past the last format";
    EXPECT_FALSE(AddrLoadFormatText(-1, FALSE, text, sizeof text));
}

// A stored number counts from 1, so 4 means format 3 and 26 the last one, 25. Zero, 27 and larger
// numbers count as missing: the user's lookup gives -1 and the lookup by name falls back to the
// default, 0. As a stored 1 is also found as 0, it takes the user column to tell a real format 0
// from a missing one.
TEST_F(FormatsTest, StoredNumbersOutsideTheFormatsCountAsMissing) {
    struct Row {
        DWORD stored;
        int user;   // AddrFormatForCountry
        int found;  // AddrFindFormatByName of a country the program does not know
    } rows[] = {
        {1, 0, 0}, {4, 3, 3}, {26, 25, 25}, {0, -1, 0}, {27, -1, 0}, {1000, -1, 0}, {0xFFFFFFFF, -1, 0},
    };
    for (const Row& row : rows) {
        StoreRaw(ADDR_FORMATS_KEY, "Ruritania", row.stored);
        EXPECT_EQ(AddrFormatForCountry("Ruritania"), row.user) << row.stored;
        EXPECT_EQ(AddrFindFormatByName("Ruritania"), row.found) << row.stored;
    }
}

// The order of lookup is the user's assignment, then the built-in country, then the default.
// Germany is 3 by itself and becomes 7 once 8 is stored.
TEST_F(FormatsTest, UsersChoiceBeatsTheBuiltInCountryAndCaseDoesNotMatter) {
    EXPECT_EQ(AddrFindFormatByName("germany"), 3);
    StoreRaw(ADDR_FORMATS_KEY, "Germany", 8);
    EXPECT_EQ(AddrFindFormatByName("Germany"), 7);
    EXPECT_EQ(AddrFindFormatByName("Atlantis"), AddrDefaultFormat());
    EXPECT_EQ(AddrFindFormatByName(""), AddrDefaultFormat());
}

TEST_F(FormatsTest, DefaultFormatIsTheStoredOneElseTheBuiltInNumber) {
    EXPECT_EQ(AddrDefaultFormat(), 0) << "string 32053";
    StoreRaw(ADDR_ROOT_KEY, ADDR_DEFAULT_FORMAT_VALUE, 5);
    EXPECT_EQ(AddrDefaultFormat(), 4);
    // A changed default reaches countries that have no format through the lookup by name as well.
    EXPECT_EQ(AddrFindFormatByName("Atlantis"), 4);
    StoreRaw(ADDR_ROOT_KEY, ADDR_DEFAULT_FORMAT_VALUE, 99);
    EXPECT_EQ(AddrDefaultFormat(), 0) << "a stored default outside the formats counts as missing";
}

// The first "Freedonia" has -1 and is passed over, so the next one with a format wins with 7,
// before "FREEDONIA" with 9. "Grand Fenwick" has 40, which is outside the 26 formats given, and so
// counts as having none.
TEST(FormatLookup, FirstBuiltInCountryOfTheNameWithAFormatWins) {
    const char* names[] = {"Freedonia", "Sylvania", "Freedonia", "FREEDONIA", "Grand Fenwick"};
    const int formats[] = {-1, 2, 7, 9, 40};
    struct Row {
        const char* country;
        int expected;
    } rows[] = {
        {"Freedonia", 7}, {"freedonia", 7}, {"Sylvania", 2}, {"Grand Fenwick", -1}, {"Nowhere", -1}, {"", -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AddrBuiltinFormatOf(row.country, names, formats, 5, 26), row.expected) << row.country;
    // With a count of 2 the search ends before the entry that holds 7 and sees just the first
    // "Freedonia", which has no format.
    EXPECT_EQ(AddrBuiltinFormatOf("Freedonia", names, formats, 2, 26), -1) << "only the first count are consulted";
}

TEST(FormatLabels, FieldsOfAFormatHaveLabelPositions) {
    struct Row {
        int field;
        WORD index;
        BOOL perPage;
    } rows[] = {{16, 0, FALSE}, {17, 1, FALSE}, {18, 2, FALSE}, {19, 3, FALSE}, {20, 4, FALSE},
                {3, 5, FALSE},  {22, 7, TRUE},  {23, 8, TRUE},  {28, 9, TRUE},  {29, 10, TRUE},
                {30, 11, TRUE}, {31, 12, TRUE}, {32, 13, TRUE}, {33, 0xffff, TRUE}, {39, 0xffff, TRUE}};
    for (const Row& row : rows) {
        // Starts as neither TRUE nor FALSE, so a call that leaves it unset fails the check below.
        BOOL perPage = -1;
        EXPECT_EQ(AddrFieldLabelIndex(row.field, &perPage), row.index) << row.field;
        EXPECT_EQ(perPage, row.perPage) << row.field;
    }
}

// A single "&" is dropped, a pair becomes one, and a lone mark at the end goes too: "End&" gives
// "End".
TEST(FormatLabels, MnemonicMarksGoAndADoubledOneStays) {
    struct Row {
        const char* label;
        const char* shown;
    } rows[] = {{"&Title", "Title"}, {"Zip &Code", "Zip Code"}, {"R&&D", "R&D"}, {"", ""}, {"End&", "End"}};
    for (const Row& row : rows) {
        char out[64];
        AddrStripMnemonics(row.label, out, sizeof out);
        EXPECT_STREQ(out, row.shown);
    }
}

// ---- The ENVELOPEFORMAT dialog

std::vector<std::string> ListLines(HWND dialog) {
    std::vector<std::string> lines;
    HWND list = GetDlgItem(dialog, IDC_ENVELOPE_USERS);
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char line[256] = "";
        // LB_GETTEXT is not told the size of the buffer, so no line of the list may be longer than
        // 255 characters.
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)line);
        lines.push_back(line);
    }
    return lines;
}

// Sets the text without a notification of its own, so the tests rely on the control to report the
// change to the dialog.
void Type(HWND dialog, const char* text) { SetDlgItemTextA(dialog, IDC_ENVELOPE_COUNTRY, text); }

void Choose(HWND dialog, int format) {
    SendDlgItemMessageA(dialog, IDC_ENVELOPE_FORMAT, CB_SETCURSEL, (WPARAM)format, 0);
    // CB_SETCURSEL does not notify the parent when a program makes the selection, so the message a
    // user's choice would cause is sent by hand. Without it the dialog would not learn of the new
    // format.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ENVELOPE_FORMAT, CBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, IDC_ENVELOPE_FORMAT));
}

int Chosen(HWND dialog) { return (int)SendDlgItemMessageA(dialog, IDC_ENVELOPE_FORMAT, CB_GETCURSEL, 0, 0); }

TEST_F(FormatsTest, EnvelopeOkStoresFormatZeroAsOneAndItIsFoundAsZero) {
    StoreRaw(ADDR_FORMATS_KEY, "Ruritania", 6);
    UtilControlsInit();
    TesFrameworkWindow book;
    TesEventRecorder recorder(book.Hwnd());
    recorder.Listen(PUMP_MSG_SETTING_CHANGED);
    TesScriptedDialogs script;
    // The answer is set up before the dialog is opened, because the call that opens it does not
    // return until the dialog is closed.
    script.Answer(IDOK, [](HWND dialog) {
        Type(dialog, "Ruritania");
        ASSERT_EQ(Chosen(dialog), 5) << "the user's format is chosen as the country is typed";
        // Picks format 0 over the stored format 5. The stored 1 checked below shows that 0 is not
        // written as it is, which would count as missing.
        Choose(dialog, 0);
    });
    EXPECT_EQ(AddrEnvelopeFormatDialog(book.Hwnd(), nullptr, 0, TRUE), 1);
    EXPECT_EQ(ReadRaw("Ruritania"), 1);
    EXPECT_EQ(recorder.Count(PUMP_MSG_SETTING_CHANGED), 1u) << "the write is announced";
    EXPECT_EQ(AddrFindFormatByName("Ruritania"), 0);
}

TEST_F(FormatsTest, EnvelopeCancelWritesNothing) {
    UtilControlsInit();
    TesFrameworkWindow book;
    TesScriptedDialogs script;
    script.Answer(IDCANCEL, [](HWND dialog) {
        Type(dialog, "Ruritania");
        Choose(dialog, 4);
    });
    // A cancelled dialog returns 2, where OK returns 1.
    EXPECT_EQ(AddrEnvelopeFormatDialog(book.Hwnd(), nullptr, 0, TRUE), 2);
    EXPECT_EQ(ReadRaw("Ruritania"), -1);
}

// Typing Ruritania chooses its format, 3, and the list then shows the countries with that format.
// Germany has it both from the user and built in but must appear once, and Freedonia, stored as 1
// and so format 0, must be left out.
TEST_F(FormatsTest, EnvelopeListsUsersAndBuiltInCountriesOnceAndOkNeedsACountry) {
    StoreRaw(ADDR_FORMATS_KEY, "Ruritania", 4);  // format 3
    StoreRaw(ADDR_FORMATS_KEY, "Germany", 4);    // a built-in country of format 3 as well
    StoreRaw(ADDR_FORMATS_KEY, "Freedonia", 1);
    UtilControlsInit();
    TesScriptedDialogs script;
    std::vector<std::string> lines;
    // Both start with the opposite of the expected value, so a callback that did not run can't
    // pass for a good result.
    BOOL okWithText = FALSE, okEmpty = TRUE;
    std::string preview;
    script.Answer(IDCANCEL, [&](HWND dialog) {
        Type(dialog, "Ruritania");
        okWithText = IsWindowEnabled(GetDlgItem(dialog, IDOK));
        lines = ListLines(dialog);
        char text[256] = "";
        GetDlgItemTextA(dialog, IDC_ENVELOPE_PREVIEW, text, sizeof text);
        preview = text;
        // Comes after the list and the preview have been read, since clearing the country may
        // change both.
        Type(dialog, "");
        okEmpty = IsWindowEnabled(GetDlgItem(dialog, IDOK));
    });
    TesFrameworkWindow book;
    AddrEnvelopeFormatDialog(book.Hwnd(), nullptr, 0, TRUE);
    ASSERT_EQ(script.Count(), 1u);
    EXPECT_TRUE(okWithText);
    EXPECT_FALSE(okEmpty) << "clearing the country disables OK";
    int germany = 0, ruritania = 0, freedonia = 0, builtIn = 0;
    for (const std::string& line : lines) {
        germany += line == "Germany";
        ruritania += line == "Ruritania";
        freedonia += line == "Freedonia";
    }
    for (int i = 0; i < ADDR_BUILTIN_COUNTRIES; ++i) builtIn += AddrCountryFormats[i] == 3;
    EXPECT_EQ(germany, 1);
    EXPECT_EQ(ruritania, 1);
    EXPECT_EQ(freedonia, 0);
    // Germany is already among the built-in countries of format 3, so Ruritania is the single line
    // added to them.
    EXPECT_EQ((int)lines.size(), builtIn + 1);
    EXPECT_EQ(preview.find('@'), std::string::npos) << "every code is replaced: " << preview;
}

}  // namespace
