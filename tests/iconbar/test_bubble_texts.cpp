// Which text a menu item's bubble shows and which help topic F1 opens for it.
#include <gtest/gtest.h>

#include "book/bubble/bubble.h"
#include <vector>

namespace {

// The item and the four facts about the book are the input; the last two fields are the expected
// answer. stringId is 0 wherever the source is not a string.
struct MenuRow {
    UINT item;
    DWORD currentType;
    BOOL minimizeToolBar;
    int viewKind;
    DWORD viewType;
    BubbleTextSource source;
    UINT stringId;
};

TEST(BubbleTexts, MenuItemsTakeTheirStringsFromTheTablesAndTheBook) {
    // Rows that repeat an item show which fact decides: 3008 turns on minimizeToolBar, 3060 on the
    // current type, 3080 on the view's type. 3010 and 3011 turn on the view kind, and kind 1 gives
    // them no text.
    const MenuRow rows[] = {
        {1001, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15330},
        {1103, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15344},    // a recent file
        {3150, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15370},    // a filter
        {3200, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15376},
        {3202, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15378},
        {3300, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15375},
        {4150, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15387},
        {5150, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15393},
        {3008, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15501},
        {3008, 0, TRUE, -1, 0, BUBBLE_TEXT_STRING, 15502},
        {3060, 2304, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15511},  // Web addresses
        {3060, 256, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15464},
        {3065, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15464},
        {3010, 0, FALSE, 2, 256, BUBBLE_TEXT_STRING, 15373},
        {3011, 0, FALSE, 2, 256, BUBBLE_TEXT_STRING, 15374},
        {3010, 0, FALSE, 5, 256, BUBBLE_TEXT_STRING, 15504},
        {3011, 0, FALSE, 5, 256, BUBBLE_TEXT_STRING, 15503},
        {3010, 0, FALSE, 1, 256, BUBBLE_TEXT_NONE, 0},
        {3080, 0, FALSE, -1, 1296, BUBBLE_TEXT_STRING, 15505},
        {3080, 0, FALSE, -1, 256, BUBBLE_TEXT_NONE, 0},
        {3051, 0, FALSE, -1, 0, BUBBLE_TEXT_LIST_OBJECT, 0},
        {3070, 0, FALSE, -1, 0, BUBBLE_TEXT_LIST_OBJECT, 0},
        {2021, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15386},
        {4001, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15380},
        {9002, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15432},
        {61536, 0, FALSE, -1, 0, BUBBLE_TEXT_STRING, 15324},
        {1301, 0, FALSE, -1, 0, BUBBLE_TEXT_ASK_SECTION, 0},
        {7001, 0, FALSE, -1, 0, BUBBLE_TEXT_ASK_SECTION, 0},
    };
    for (const MenuRow& row : rows) {
        BubbleMenuFacts facts = {row.currentType, row.minimizeToolBar, row.viewKind, row.viewType};
        // Starts at a value no row expects, so the rows with 0 prove that the function clears the
        // id itself when it has no string.
        UINT id = 12345;
        EXPECT_EQ(BookBubbleMenuSource(row.item, &facts, &id), row.source) << "item " << row.item;
        EXPECT_EQ(id, row.stringId) << "item " << row.item;
    }
}

// Only 3200 to 3202 are commands of that block: the numbers after them would borrow the
// strings of other commands (3204 + 12176 is 15380, New entry's).
TEST(BubbleTexts, NumbersAfterTheCategoryCommandsBorrowNoOtherCommandsText) {
    BubbleMenuFacts facts = {0, FALSE, -1, 0};
    for (UINT item = 3203; item <= 3249; ++item) {
        UINT id = 0;
        EXPECT_EQ(BookBubbleMenuSource(item, &facts, &id), BUBBLE_TEXT_NONE) << "item " << item;
    }
}

// Walks a menu and its submenus for command ids in [first, last].
void CollectIds(HMENU menu, UINT first, UINT last, std::vector<UINT>* found) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            CollectIds(sub, first, last, found);
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        if (id >= first && id <= last) found->push_back(id);
    }
}

TEST(BubbleTexts, NoMenuOfTheResourceLibraryCarriesACommandAfterTheCategoryCommands) {
    // Loaded as data: the menus can be read without running any code of the library.
    HMODULE res = LoadLibraryExA("tesres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(res);
    int menus = 0;
    for (UINT id = 1; id < 200; ++id) {
        HMENU menu = LoadMenuA(res, MAKEINTRESOURCEA(id));
        // Most numbers may have no menu; a failed load just means that the id is not used.
        if (!menu) continue;
        ++menus;
        std::vector<UINT> found;
        CollectIds(menu, 3203, 3249, &found);
        EXPECT_TRUE(found.empty()) << "menu " << id << " has " << found.size() << " such items";
        // A loaded menu that is attached to no window is not freed by the system.
        DestroyMenu(menu);
    }
    // Without this, a library in which no menu was found would pass the test.
    EXPECT_GT(menus, 0);
    FreeLibrary(res);
}

// Both the answer and the kind decide. 15410 becomes 15474 for kind 2 but 15468 for kind 0, and
// 15414 changes for kind 4 but not for 6. Answers without a refinement, and kind -1, come back
// unchanged.
TEST(BubbleTexts, SectionAnswersAreRefinedByTheSectionsKindText) {
    const struct {
        UINT answer;
        int kindIndex;
        UINT expected;
    } rows[] = {
        {15410, 2, 15474}, {15410, 0, 15468}, {15411, 2, 15411}, {15413, 2, 15492},
        {15414, 6, 15414}, {15412, -1, 15412}, {15400, 1, 15400}, {15414, 4, 15497},
    };
    for (const auto& row : rows)
        EXPECT_EQ(BookBubbleRefineAnswer(row.answer, row.kindIndex), row.expected)
            << row.answer << " with kind " << row.kindIndex;
}

// Most blocks have one topic whatever has the focus: 9001 gives 230 even with type 1024 focused.
// In the 7000 block the focused type decides, so 7500 gives 200 for 1024, 160 for 256, and 0 for
// 2304 or no focus. The number 1000 itself is outside the first block.
TEST(BubbleTexts, F1OnAMenuItemOpensTheTopicOfItsBlockOrOfTheFocusedSection) {
    const struct {
        UINT item;
        DWORD focused;
        int topic;
    } rows[] = {
        {1500, 0, 100}, {2500, 0, 1960}, {3001, 0, 120}, {4500, 0, 130}, {5500, 0, 140}, {6500, 0, 150},
        {7500, 1024, 200}, {7500, 256, 160}, {7500, 768, 170}, {7500, 1296, 210}, {7500, 0, 0}, {7500, 2304, 0},
        {9050, 0, 230}, {9001, 1024, 230}, {1000, 0, 0}, {500, 1024, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(BookBubbleHelpTopic(row.item, row.focused), row.topic) << "item " << row.item;
}

} // namespace
