// The card view's plain rules: the name line in both orders, the suffix comma, index keys
// shown as headwords, the page size of each view mode, the page tabs a card offers and
// where they stand, the visible-field slots, the rows of an address block and the pictures
// of the line buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sections/address/address.h"
#include "sections/address/address_cards.h"

namespace {

// The parts stand in the order last name, title, first name, middle name, suffix. The suffix gets
// its comma here whatever its kind: "III" gives "Smith, III", although AddrSuffixNeedsComma
// refuses it one. Empty parts leave no stray comma or blank behind, so a lone "Jr" stands by
// itself. Leading blanks are cut: "  Ann" and "  Smith" give "Ann Smith".
TEST(CardNameLine, LastNameFirstOrFirstNameFirstWithTheSuffixAfterAComma) {
    struct Row {
        AddrNameParts parts;
        BOOL byFirst;
        const char* shown;
    } rows[] = {
        {{"Smith", "Dr.", "John", "Q", "Jr"}, FALSE, "Smith, Dr. John Q, Jr"},
        {{"Smith", "Dr.", "John", "Q", "Jr"}, TRUE, "Dr. John Q Smith, Jr"},
        {{"Smith", "", "", "", ""}, FALSE, "Smith"},
        {{"Smith", "", "", "", "III"}, FALSE, "Smith, III"},
        {{"", "", "Ann", "", ""}, FALSE, "Ann"},
        {{"  Smith", "", "  Ann", "", ""}, TRUE, "Ann Smith"},
        {{"", "", "", "", "Jr"}, FALSE, "Jr"},
        {{"", "", "", "", ""}, TRUE, ""},
    };
    for (const Row& row : rows) {
        char out[128];
        AddrComposeName(&row.parts, row.byFirst, out, sizeof out);
        EXPECT_STREQ(out, row.shown);
    }
}

// Case is ignored, so "iv" and "Vi" count as numerals just like "IX", and "2nd" counts as a
// number. A lone "X" is the exception and takes the comma as a word would. An empty suffix takes
// none.
TEST(CardNameLine, RomanNumeralsAndNumbersTakeNoComma) {
    struct Row {
        const char* suffix;
        BOOL comma;
    } rows[] = {{"Jr", TRUE},  {"Sr.", TRUE},  {"PhD", TRUE},  {"III", FALSE}, {"iv", FALSE},
                {"IX", FALSE}, {"X", TRUE},    {"2nd", FALSE}, {"", FALSE},    {"Vi", FALSE}};
    for (const Row& row : rows) EXPECT_EQ(AddrSuffixNeedsComma(row.suffix), row.comma) << row.suffix;
}

// The first character goes whatever it is, so "#12 Main" loses its "#", and the text ends at the
// tab: "KKana\tCompany" gives "Kana". A key of one letter and an empty key both give an empty
// string.
TEST(CardHeadword, IndexKeysLoseTheirLetterAndWhatFollowsATab) {
    struct Row {
        const char* key;
        const char* shown;
    } rows[] = {{"AAcme", "Acme"}, {"KKana\tCompany", "Kana"}, {"M", ""}, {"", ""}, {"#12 Main", "12 Main"}};
    for (const Row& row : rows) {
        char out[64];
        AddrIndexKeyText(row.key, out, sizeof out);
        EXPECT_STREQ(out, row.shown) << row.key;
    }
}

// Modes 0 and 1 show one card, as tall as the page less extra and less 17: 400 - 12 - 17 = 371. In
// modes 2 to 4 the height kept is the card's less 5, and in modes 2 and 3 the page size is a whole
// division, 400 / 60 = 6. A card taller than the page still counts as one, and a card of height 0
// gives one card and -4.
TEST(CardMeasure, EveryViewModeHoldsAtLeastOneCard) {
    struct Row {
        int mode, pageHeight, extra, card;
        // Used in mode 5: 17 gives a page size of 17, while 0 is raised to 1. The card height is
        // 383 in both cases.
        long list;
        int pageSize, cardHeight;
    } rows[] = {
        {0, 400, 0, 50, 0, 1, 383},  {1, 400, 12, 50, 0, 1, 371}, {2, 400, 0, 60, 0, 6, 55},
        {3, 400, 0, 40, 0, 10, 35},  {4, 400, 0, 20, 0, 24, 15},  {2, 100, 0, 400, 0, 1, 395},
        {4, 10, 0, 1, 0, 1, -4},     {3, 400, 0, 0, 0, 1, -4},    {5, 400, 0, 50, 17, 17, 383},
        {5, 400, 0, 50, 0, 1, 383},
    };
    for (const Row& row : rows) {
        AddrCardMeasure m = AddrMeasureForMode(row.mode, row.pageHeight, row.extra, row.card, row.list);
        EXPECT_EQ(m.pageSize, row.pageSize) << "mode " << row.mode << " height " << row.pageHeight;
        EXPECT_EQ(m.cardHeight, row.cardHeight) << "mode " << row.mode;
    }
}

// A group is offered selector 0 but refused 1 and 2, even with all flags set. Other entries get 1
// and 2 without flags, while from selector 3 on flag n - 1 decides for selector n: page2Off
// refuses 3 and lets 4 through. Selector 7 lies past the last page.
TEST(CardPageTabs, PagesOfferedByGroupAndVisibleTabs) {
    const short all[7] = {1, 1, 1, 1, 1, 1, 1};
    const short page2Off[7] = {1, 1, 0, 1, 1, 1, 1};
    // Flag 0 overrules the later ones: selector 6 is refused although its own flag, number 5, is
    // 1.
    const short page0Off[7] = {0, 1, 1, 1, 1, 1, 1};
    struct Row {
        int selector;
        BOOL group;
        const short* flags;
        BOOL offered;
    } rows[] = {
        {0, TRUE, nullptr, TRUE},   {1, FALSE, nullptr, TRUE}, {2, FALSE, nullptr, TRUE}, {1, TRUE, all, FALSE},
        {2, TRUE, all, FALSE},      {3, FALSE, all, TRUE},     {3, FALSE, page2Off, FALSE},
        {4, FALSE, page2Off, TRUE}, {6, FALSE, page0Off, FALSE}, {3, FALSE, nullptr, FALSE}, {7, FALSE, all, FALSE},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AddrPageTabInUse(row.selector, row.group, row.flags, 7), row.offered)
            << "selector " << row.selector << (row.group ? " group" : "");
}

TEST(CardPageTabs, TabsWiderThanTheCardLeaveRoomForTheArrows) {
    const int widths[] = {60, 50, 70, 40};
    AddrTabStripLayout fits;
    // Each left is the one before plus that tab's width: 10, 10 + 60 = 70, 70 + 50 = 120, 120 + 70
    // = 190. The last tab ends at 230, inside 300.
    AddrLayoutTabStrip(widths, 4, 10, 300, &fits);
    EXPECT_FALSE(fits.overflow);
    EXPECT_EQ(fits.tabsRight, 300);
    EXPECT_EQ(std::vector<int>(fits.left, fits.left + 4), (std::vector<int>{10, 70, 120, 190}));
    AddrTabStripLayout over;
    // Ending at 230, the same tabs pass 200, so the arrows take their share and tabsRight becomes
    // 170. The range is 60 + 50 + 70 = 180.
    AddrLayoutTabStrip(widths, 4, 10, 200, &over);
    EXPECT_TRUE(over.overflow);
    EXPECT_EQ(over.tabsRight, 200 - ADDR_TAB_PAGER_WIDTH) << "the strip is 30 pixels narrower";
    EXPECT_EQ(over.range, 180) << "all tabs but the last";
    AddrTabStripLayout exact;
    AddrLayoutTabStrip(widths, 4, 0, 220, &exact);
    EXPECT_FALSE(exact.overflow) << "tabs ending at the edge fit";
}

// The string is read as pairs of digits. Pairs 0 to 3 serve the phone slots, and ADDR_F_EXTN
// shares them: slot 3 reads "13". Pairs 4 and 5 serve e-mail and pair 6 the URL, so
// "03091004030003" gives 3 for URL slot 0. A pair such as 99 or 25, a string too short for the
// slot, no string at all, or a field without slots gives -1.
TEST(CardSlots, VisibleFieldPairsChooseItemsAndOutOfRangeChoosesNothing) {
    struct Row {
        const char* fields;
        int field, slot, item;
    } rows[] = {
        {"00061213000300", ADDR_F_PHONE, 0, 0},  {"00061213000300", ADDR_F_PHONE, 1, 6},
        {"00061213000300", ADDR_F_EXTN, 3, 13},  {"00061213000300", ADDR_F_EMAIL, 0, 0},
        {"00061213000300", ADDR_F_EMAIL, 1, 3},  {"03091004030003", ADDR_F_URL, 0, 3},
        {"00061213009900", ADDR_F_EMAIL, 1, -1}, {"25061213000300", ADDR_F_PHONE, 0, -1},
        {"0006", ADDR_F_EMAIL, 0, -1},           {nullptr, ADDR_F_PHONE, 0, -1},
        {"00061213000300", ADDR_F_COMPANY, 0, -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AddrSlotItem(row.fields, row.field, row.slot), row.item)
            << (row.fields ? row.fields : "(none)") << " field " << row.field << " slot " << row.slot;
}

// ---- Address blocks

struct Card {
    std::vector<int> filled;  // codes with a value
};
// Callback for AddrParseFormat. The user pointer must be a Card, which is what Shown and the tests
// below pass.
BOOL Has(int code, void* user) {
    for (int c : ((Card*)user)->filled)
        if (c == code) return TRUE;
    return FALSE;
}

// The text a block shows: each field as its code in brackets, hidden rows left out.
std::string Shown(const char* format, Card card, BOOL suffixComma) {
    AddrBlockRow rows[64];
    int n = AddrParseFormat(format, Has, &card, suffixComma, rows, 64);
    std::string s;
    for (int i = 0; i < n; ++i) {
        const AddrBlockRow& r = rows[i];
        if (r.hidden) continue;
        // Asking Has again keeps a field without a value out of the text even where its row is not
        // marked hidden. A break with blankLine set shows as "|", so "\n\n" comes out as "|/".
        if (r.lineBreak) s += r.blankLine ? "|" : "/";
        else if (r.code) s += Has(r.code, &card) ? "[" + std::to_string(r.code) + "]" : "";
        else s += r.text;
    }
    return s;
}

// Without the suffix comma, {2, 3} gives "[2] [3] ": the blanks after the empty codes 1 and 10
// vanish, the comma before code 11 is dropped, and the blank behind that comma stays. Other commas
// do not depend on suffixComma, but one at the start of a line goes, as in ",@3%s".
TEST(CardAddressBlock, SuffixCommaBlanksAfterEmptyFieldsAndBlankLines) {
    const char* name = "@1%s @2%s @10%s @3%s, @11%s";
    struct Row {
        const char* format;
        std::vector<int> filled;
        BOOL suffixComma;
        const char* shown;
    } rows[] = {
        {name, {2, 10, 3, 11}, TRUE, "[2] [10] [3], [11]"},
        {name, {2, 10, 3, 11}, FALSE, "[2] [10] [3] [11]"},
        {name, {2, 3}, FALSE, "[2] [3] "},
        {"@8%s @6%s\n@9%s", {6, 9}, TRUE, "[6]/[9]"},
        {"@5%s\n\n@8%s @6%s", {5, 8, 6}, TRUE, "[5]|/[8] [6]"},
        {",@3%s", {3}, TRUE, "[3]"},
        {"@6%s, @7%s @8%s", {6, 7, 8}, TRUE, "[6], [7] [8]"},
        {"@99%s@3%s", {3}, TRUE, "[3]"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Shown(row.format, Card{row.filled}, row.suffixComma), row.shown) << row.format;
}

TEST(CardAddressBlock, AFieldWithoutValueLeavesTheNextAtLineStart) {
    Card card{{3}};
    AddrBlockRow rows[16];
    int n = AddrParseFormat("@2%s @3%s\n@5%s", Has, &card, TRUE, rows, 16);
    // The five rows are field 2, the blank, field 3, the line break and field 5. The count must
    // hold before the rows are looked up by number below.
    ASSERT_EQ(n, 5);
    EXPECT_TRUE(rows[0].lineStart) << "first name";
    EXPECT_EQ(rows[1].text[0], 0) << "a blank at line start is empty";
    EXPECT_TRUE(rows[2].lineStart) << "the last name still starts the line";
    EXPECT_TRUE(rows[4].lineStart);
}

}  // namespace

// A field decides first: ADDR_F_PHONE gives 2803 even with a value and a table type set. Without a
// field, a value other than 0 gives 2826, and only then does the table type choose, with 2772 for
// the types that have no picture of their own here.
TEST(CardActionButtons, PictureByFieldThenAttachedPageThenLinkKind) {
    struct Row {
        int field;
        uintptr_t value;
        DWORD tableType;
        UINT picture;
    } rows[] = {
        {ADDR_F_PHONE, 0, 0, 2803},           {ADDR_F_EMAIL, 0, 0, 2804},
        {ADDR_F_URL, 0, 0, 2805},             {ADDR_F_PHONE, 0x200001, 0xfeffffedu, 2803},
        {0, 0x200001, 0, 2826},               {0, 0, 0xfeffffedu, 2805},
        {0, 0, 0xfffffff9u, 2806},            {0, 0, ADDR_TABLE_TYPE, 2772},
        {0, 0, 0, 2772},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AddrActionButtonPicture(row.field, row.value, row.tableType), row.picture)
            << "field " << row.field << " value " << row.value << " table " << std::hex << row.tableType;
}
