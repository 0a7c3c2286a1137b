// The address dialog's rules that need no window: label lists, visible rows, row texts,
// the page kept on show, placement and the Anniversary date key.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "sections/address/address_dialog_rules.h"

namespace {

// A label list in a movable block, as the view state keeps it.
struct Block {
    HGLOBAL handle = nullptr;
    char* text = nullptr;
    DWORD size = 0;
    explicit Block(const char* packed, DWORD bytes) {
        // A movable block has no fixed address until it is locked, so the handle and the locked
        // pointer are both kept: the replace function takes the two together.
        handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        text = (char*)GlobalLock(handle);
        memcpy(text, packed, bytes);
        size = bytes;
    }
    // The original block is always freed here. When a replacement returns a different block, the
    // test frees that one itself, so both are released once.
    ~Block() {
        if (handle) {
            GlobalUnlock(handle);
            GlobalFree(handle);
        }
    }
};

}  // namespace

TEST(AddrLabelLists, NthTextAndNoneBeyondTheEnd) {
    static const char list[] = "Title\0First\0\0";
    EXPECT_STREQ(AddrMultiStringNth(list, 0), "Title");
    EXPECT_STREQ(AddrMultiStringNth(list, 1), "First");
    EXPECT_EQ(AddrMultiStringNth(list, 2), nullptr);
    // Index 2 is where the empty closing text lies, and it counts as beyond the end: the answer is
    // null, not an empty string.
    EXPECT_EQ(AddrMultiStringNth(list, 5), nullptr);
    EXPECT_EQ(AddrMultiStringNth(list, -1), nullptr);
}

TEST(AddrLabelLists, ReplacingKeepsTheOtherTextsWhateverTheNewLength) {
    struct Row {
        int n;
        const char* text;
        const char* expected;
        // Whether the text is replaced in place. "Fxrst" is as long as "First" and stays in the
        // block; a shorter text such as "T" moves to a new block just as a longer one does.
        bool sameBlock;
    } rows[] = {
        {1, "Fxrst", "Title|Fxrst|Last", true},
        {1, "Given name", "Title|Given name|Last", false},
        {0, "T", "T|First|Last", false},
        {2, "Surname", "Title|First|Surname", false},
    };
    for (const Row& row : rows) {
        // The 18 bytes are 6 for "Title", 6 for "First" and 5 for "Last", each with its end, and 1
        // for the empty closing text.
        Block block("Title\0First\0Last\0\0", 18);
        // The size goes in as the old length and comes back as the new one, so a copy is passed
        // and the block keeps its own.
        DWORD size = block.size;
        HGLOBAL out = nullptr;
        char* list = AddrMultiStringReplaceNth(block.handle, block.text, row.n, &size, row.text, &out);
        ASSERT_NE(list, nullptr) << row.text;
        EXPECT_EQ(AddrMultiStringJoin(list, '|'), row.expected);
        EXPECT_EQ(out == block.handle, row.sameBlock) << row.text;
        // Each '|' stands for one end byte, so only the end of the last text and the closing byte
        // are added. "Title|Given name|Last" has 21 characters and gives 23.
        EXPECT_EQ(size, (DWORD)(strlen(row.expected) + 2)) << "texts, their ends and the empty last text";
        EXPECT_EQ(list[size - 1], '\0');
        EXPECT_EQ(list[size - 2], '\0') << "the list still ends with an empty text";
        if (out != block.handle) {
            GlobalUnlock(out);
            GlobalFree(out);
        }
    }
}

TEST(AddrLabelLists, ReplacingATextTheListDoesNotHaveFails) {
    // One text only, 6 bytes and the closing byte, so index 3 lies well past the end.
    Block block("Title\0\0", 7);
    DWORD size = block.size;
    HGLOBAL out = nullptr;
    // The bad index is expected to raise one error. The trap counts it, and the error is cleared
    // before the test ends.
    UtilTrap trap(1);
    EXPECT_EQ(AddrMultiStringReplaceNth(block.handle, block.text, 3, &size, "X", &out), nullptr);
    EXPECT_EQ(trap.Hits(), 1);
    EXPECT_EQ(size, 7u);
    UtilClearError();
}

TEST(AddrRows, RowTextsSplitBackIntoTheirParts) {
    struct Row {
        const char* label;
        const char* value;
        const char* extension;
        // This flag, not the extension's text, decides on the second tab: "Home" with nothing
        // filled in still ends in two tabs, while an e-mail row has one.
        bool withExtension;
        const char* text;
    } rows[] = {
        {"Business", "555 1234", "12", true, "Business\t555 1234\t12"},
        {"Home", "", "", true, "Home\t\t"},
        {"E-mail", "a@b.example", nullptr, false, "E-mail\ta@b.example"},
        {"Custom 3", "", nullptr, false, "Custom 3\t"},
    };
    for (const Row& row : rows) {
        std::string text = AddrRowText(row.label, row.value, row.extension, row.withExtension);
        EXPECT_EQ(text, row.text);
        AddrRowParts parts = AddrSplitRow(text.c_str());
        EXPECT_EQ(parts.label, row.label);
        EXPECT_EQ(parts.value, row.value);
        EXPECT_EQ(parts.hasExtension, row.withExtension);
        // A null extension is compared as empty text, which is what splitting a row without that
        // part gives.
        EXPECT_EQ(parts.extension, row.extension ? row.extension : "");
    }
}

TEST(AddrRows, ControlIdsNameTheirKind) {
    struct Row {
        int id;
        // The expected kind, or -1 for an id that is no row control. Some of those lie between or
        // just past real ones, such as 702 after 701 and 917 after 916.
        int kind;
    } rows[] = {
        {701, ADDR_ROWS_PHONE},  {707, ADDR_ROWS_PHONE},  {807, ADDR_ROWS_PHONE},  {1114, ADDR_ROWS_PHONE},
        {1213, ADDR_ROWS_PHONE}, {604, ADDR_ROWS_EMAIL},  {711, ADDR_ROWS_EMAIL},  {809, ADDR_ROWS_EMAIL},
        {713, ADDR_ROWS_WEB},    {813, ADDR_ROWS_WEB},    {906, ADDR_ROWS_CUSTOM}, {916, ADDR_ROWS_CUSTOM},
        {702, -1},               {917, -1},               {1101, -1},              {1118, -1},
    };
    for (const Row& row : rows) EXPECT_EQ(AddrRowKindOfControl(row.id), row.kind) << row.id;
    // Rows are numbered from 0, so the last telephone row is 19 and the last e-mail or web row is
    // 5.
    EXPECT_EQ(AddrRowCount(ADDR_ROWS_PHONE), 20);
    EXPECT_EQ(AddrRowCount(ADDR_ROWS_EMAIL), 6);
    EXPECT_EQ(AddrRowCount(ADDR_ROWS_WEB), 6);
    EXPECT_EQ(AddrRowCount(ADDR_ROWS_CUSTOM), 20);
}

TEST(AddrVisibleRows, StoredDigitsDefaultsAndNumbersBeyondTheSlots) {
    struct Row {
        const char* text;
        bool business;
        // One row per pair of digits. The first four pairs are telephone rows and the last three
        // e-mail and web rows. Only an empty text brings the defaults; "0102" fills the missing
        // pairs with row 0, not with 12, 13 and so on.
        int rows[7];
    } rows[] = {
        {"", true, {0, 6, 12, 13, 0, 3, 0}},
        {"", false, {3, 9, 10, 4, 3, 0, 3}},
        {"01020304050105", true, {1, 2, 3, 4, 5, 1, 5}},
        {"0102", true, {1, 2, 0, 0, 0, 0, 0}},
        // 20 is past the telephones, 06 past the e-mails and web addresses: nothing shown
        {"20190000060006", true, {-1, 19, 0, 0, -1, 0, -1}},
    };
    for (const Row& row : rows) {
        int got[7];
        AddrParseVisibleFields(row.text, row.business, got);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(got[k], row.rows[k]) << "\"" << row.text << "\" pair " << k;
    }
}

TEST(AddrVisibleRows, FormattingGivesFourteenDigits) {
    const int business[7] = {0, 6, 12, 13, 0, 3, 0};
    EXPECT_EQ(AddrFormatVisibleFields(business, true), "00061213000300");
    const int chosen[7] = {19, 1, 2, 3, 5, 4, 5};
    EXPECT_EQ(AddrFormatVisibleFields(chosen, false), "19010203050405");
    // Pairs 0, 4 and 6 show nothing, and each takes the home default, which is 03 in all three
    // places. The other pairs are written as given.
    const int none[7] = {-1, 1, 2, 3, -1, 4, -1};
    EXPECT_EQ(AddrFormatVisibleFields(none, false), "03010203030403") << "a control showing nothing keeps its default";
}

TEST(AddrVisibleRows, CustomRowsFromTheStoredArray) {
    int rows[6];
    AddrParseVisibleCustom(nullptr, 0, rows);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(rows[k], k);
    // Every 9 would be a valid row, so it is the size alone, 10 bytes where six shorts need 12,
    // that brings back the defaults 0 to 5.
    const short shortArray[5] = {9, 9, 9, 9, 9};
    AddrParseVisibleCustom(shortArray, sizeof shortArray, rows);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(rows[k], k) << "ten bytes are too few";
    // 25 is past the last custom row and -3 is below the first, so both become -1, while their
    // neighbours are kept.
    const short stored[6] = {19, 7, 25, -3, 0, 4};
    AddrParseVisibleCustom(stored, sizeof stored, rows);
    const int expected[6] = {19, 7, -1, -1, 0, 4};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(rows[k], expected[k]) << k;
}

TEST(AddrPages, SwitchingAnExtraPageOffMovesToTheNearestLowerPageInUse) {
    struct Row {
        int current;
        // Entry k belongs to page k + 3. Pages 0 to 2 have no flag and are always there to fall
        // back on.
        BOOL inUse[4];  // pages 3..6
        int shown;
    } rows[] = {
        {5, {1, 1, 0, 0}, 4}, {5, {1, 0, 0, 0}, 3}, {5, {0, 0, 0, 0}, 2}, {6, {0, 1, 0, 0}, 4},
        {3, {0, 1, 1, 1}, 2}, {4, {1, 1, 0, 0}, 4}, {1, {0, 0, 0, 0}, 1}, {0, {0, 0, 0, 0}, 0},
    };
    // A page still in use stays. Otherwise the search goes downwards only: page 3 switched off
    // gives 2 even though 4, 5 and 6 are in use.
    for (const Row& row : rows) EXPECT_EQ(AddrKeepShownPage(row.current, row.inUse), row.shown) << row.current;
}

TEST(AddrPages, NameSlotsAndRecordPages) {
    const int slots[7] = {0, 3, 6, 1, 2, 4, 5};
    const int records[7] = {0, 1, 6, 2, 3, 4, 5};
    // The two maps differ and must not be swapped: dialog page 1 has name slot 3 but record page
    // 1. Each map uses 0 to 6 once, so no two pages share a place.
    for (int page = 0; page < 7; ++page) {
        EXPECT_EQ(AddrPageNameSlot(page), slots[page]);
        EXPECT_EQ(AddrRecordPageOfDialogPage(page), records[page]);
    }
}

TEST(AddrAnniversary, MarkersAreNoDateAndTheKeyPacksMonthDayYear) {
    TesDateTime none = {1, 1, 1, 1, 1, 1, 1};
    TesDateTime today = {2, 2, 2, 2, 2, 2, 2};
    TesDateTime date = {1970, 5, 17, 0, 0, 0, 0};
    // Six ones and a zero: all seven members must match for a marker, so one differing member
    // makes this an ordinary date.
    TesDateTime almost = {1, 1, 1, 1, 1, 1, 0};
    EXPECT_TRUE(AddrIsNoDate(none));
    EXPECT_TRUE(AddrIsNoDate(today));
    EXPECT_FALSE(AddrIsNoDate(date));
    EXPECT_FALSE(AddrIsNoDate(almost));
    // 5, 17 and 1970 give 0x511007B2. The year needs only the low 16 bits, which leaves bit 16
    // free.
    EXPECT_EQ(AddrAnniversaryDateKey(date), (5u << 28) | (17u << 20) | 1970u);
    EXPECT_EQ(AddrAnniversaryDateKey(date) & 0x10000u, 0u) << "bit 16 clear: the entry is dated every year";
    TesDateTime december = {2024, 12, 31, 0, 0, 0, 0};
    // Month 12 sets the topmost bit, so the key has to be unsigned for this shift to give 12 back.
    EXPECT_EQ(AddrAnniversaryDateKey(december) >> 28, 12u);
    EXPECT_EQ((AddrAnniversaryDateKey(december) >> 20) & 0xff, 31u);
}
