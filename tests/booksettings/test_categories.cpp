// The category table on a real book: its defaults, the look-ups, adding the names entries
// use, rewriting entries on a rename or removal, and the owner-drawn list items.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "bookfile/categories_private.h"
#include "entry/entry_handlers.h"
#include "pixels.h"
#include "render/stock.h"
#include "settings_book.h"
#include "test_book.h"
#include "tsutil.h"

// The lookup of an entry's section view is another developer's; here it walks the
// instances by table, as the real one does for these books.
EntrySectionView* EntryFindSectionView(HWND window, BackRecord entry) {
    AppData* app = AppGetData(window);
    BackTable table = BackRecGetTable(entry);
    // A window without application data gives an empty walk and so null. The table must also be
    // nonzero, or an entry without a table would match an instance that has none open.
    for (SectionInstance* s = app ? app->SectionInstances : nullptr; s; s = s->next)
        if (s->sectionTable == table && table) return (EntrySectionView*)s;
    return nullptr;
}

namespace {

TEST(Categories, NewBookListsTheFourteenDefaultsByNameWithTheirSymbols) {
    TesSettingsBook book;
    ASSERT_TRUE(book.Opened());
    const std::pair<UINT, int> kDefaults[] = {
        {1529, 73}, {1530, 16}, {1531, 12}, {1532, 13}, {1533, 15}, {1534, 11}, {1535, 65},
        {1536, 14}, {1537, 2},  {1538, 3},  {1539, 21}, {1540, 30}, {1541, 26}, {1542, 28},
    };
    std::vector<std::pair<std::string, int>> expected;
    for (auto [id, symbol] : kDefaults) expected.emplace_back(TesString(id), symbol);
    // Sorts as the table does, by lstrcmpiA, which ignores case. The plain order of std::string
    // would put capitals before small letters and could differ from the rows read back.
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return lstrcmpiA(a.first.c_str(), b.first.c_str()) < 0; });
    EXPECT_EQ(book.CategoryRows(), expected);
}

TEST(Categories, ABookWithoutTheTableFailsToAttachWithError1) {
    TesTestBook other;
    TesBookWindow window;
    UtilErrorTrap trap;
    UtilErrorTrapBegin(&trap, 1, 3);
    EXPECT_FALSE(CatOpenTable(window.Hwnd(), other.File()));
    // The code is read before UtilClearError wipes it; clearing keeps the expected error from
    // reaching later tests.
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilErrorTrapEnd(&trap);
    UtilClearError();
    EXPECT_EQ(window.Data()->CategoriesTable, 0);
}

TEST(Categories, SavingNamesAddsOnlyTheMissingOnesWithoutSymbolAndOnlyOnce) {
    TesSettingsBook book;
    ASSERT_TRUE(book.Opened());
    const std::string known = TesString(1529);
    // The count before saving is the yardstick: of the three names below one is new, so one row is
    // added, not three.
    const size_t before = book.CategoryRows().size();
    // Leading blanks are no part of a name: " Zebra" is Zebra, and " <known>" is known.
    const std::string list = TesCategoryList({known, " Zebra", " " + known});
    // The second round saves the same list again and must find Zebra already there, so the count
    // stays at before + 1.
    for (int save = 0; save < 2; ++save) {
        EXPECT_TRUE(CatAddMissingNames(book.Hwnd(), list.c_str()));
        auto rows = book.CategoryRows();
        EXPECT_EQ(rows.size(), before + 1) << "save " << save;
        auto zebra = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.first == "Zebra"; });
        ASSERT_NE(zebra, rows.end());
        // CategoryRows also gives 0 for a symbol that was never written, so this holds whether the
        // field is unset or zero.
        EXPECT_EQ(zebra->second, 0);
    }
    // The look-up drops leading blanks as saving does, but it compares the whole name: the
    // beginning "Zebr" is not enough.
    EXPECT_TRUE(CatExists(book.Hwnd(), "  Zebra"));
    EXPECT_FALSE(CatExists(book.Hwnd(), "Zebr"));
}

TEST(Categories, SymbolByNameMatchesTheExactCase) {
    TesSettingsBook book;
    ASSERT_TRUE(book.Opened());
    const std::string work = TesString(1529); // symbol 73
    std::string lower = work;
    CharLowerA(lower.data());
    // The test needs two spellings that differ in case alone. If lowering changed nothing, both
    // records would have the same name and the cases below would prove nothing.
    ASSERT_NE(lower, work);
    // The same name in lower case with a symbol of its own.
    BackRecord added = BackRecCreate(book.Data()->CategoriesTable);
    WORD five = 5;
    ASSERT_TRUE(BackFieldSet(added, 3, lower.c_str(), -1));
    ASSERT_TRUE(BackFieldSet(added, 4, &five, 1));
    ASSERT_TRUE(BackRecWrite(added, 1));
    BackRecClose(added, 0);
    // Adds a category that exists but has no symbol, for the fourth case below.
    ASSERT_TRUE(CatAddMissingNames(book.Hwnd(), TesCategoryList({"Plain"}).c_str()));

    std::string upper = work;
    CharUpperA(upper.data());
    // 0xFFFF answers both for a name that is not in the table and for one that has no symbol. The
    // capital spelling differs from the two stored ones, so it must find neither, although a
    // comparison without case would accept both.
    const std::pair<std::string, WORD> kCases[] = {
        {work, 73}, {lower, 5}, {upper, 0xFFFF}, {"Plain", 0xFFFF}, {"Nowhere", 0xFFFF},
    };
    for (const auto& [name, symbol] : kCases) {
        EXPECT_EQ(CatSymbolByName(book.Hwnd(), name.c_str()), symbol) << name;
        EXPECT_EQ(CatFindByName(book.Hwnd(), name.c_str()), symbol) << name;
    }
}

// Entries in the three sections before and after renaming or removing "A".
struct EditCase {
    const char* table;
    // Written through TesCategoryList. The two results below are in the form
    // TesSettingsBook::Categories returns, names with "|" between them, so "" stands for an empty
    // list.
    std::vector<std::string> before;
    const char* renamed;  // the list after A -> B
    const char* removed;  // the list after removing A
};

// Both edits run on all five rows. Rows 1, 2 and 4 hold an exact "A" in a section with bit 1 and
// change; row 3 has only similar names and row 5 lacks the bit. The rename test therefore expects
// three stores.
const EditCase kEditCases[] = {
    {"Tasks", {"X", "A", "Y", "A"}, "X|B|Y|A", "X|Y|A"},  // first occurrence only, in place
    {"Tasks", {"A"}, "B", ""},                            // the only one: an empty list
    {"Tasks", {"a", "AA"}, "a|AA", "a|AA"},               // exact names only
    {"People", {"A", "Z"}, "B|Z", "Z"},                   // bit 1 alone is enough
    {"Notes", {"A"}, "A", "A"},                           // no bit 1: untouched
};

TEST(Categories, RenamingChangesTheFirstOccurrenceInSectionsWithCategoriesOnly) {
    TesSettingsBook book;
    ASSERT_TRUE(book.Opened());
    // The handles stay open, but not locked, during the edit. That does not hinder it, unlike the
    // lock in AnEntryLockedElsewhereFailsTheRenameAndKeepsItsList.
    std::vector<BackRecord> entries;
    for (const EditCase& c : kEditCases) entries.push_back(book.AddEntry(c.table, TesCategoryList(c.before)));
    EXPECT_TRUE(CatRenameInEntries(book.Hwnd(), "A", "B"));
    for (size_t i = 0; i < entries.size(); ++i) {
        // Opens the record afresh at the same position, so that the check sees what was stored and
        // not what the older handle may still hold. The position comes from that older handle,
        // which is why it is closed only afterwards.
        TesRecordCloser reread{BackRecOpenAt(BackRecGetTable(entries[i]), 0, BackRecGetPos(entries[i], 0))};
        EXPECT_EQ(TesSettingsBook::Categories(reread.record), kEditCases[i].renamed) << i;
        BackRecClose(entries[i], 0);
    }
    // Each changed entry was announced once, with flag words 7, 8 and 9.
    ASSERT_EQ(book.stores.size(), 3u);
    for (const auto& words : book.stores) {
        EXPECT_EQ(words[7], 1u);
        EXPECT_EQ(words[8], 1u);
        // This word tells the two edits apart: it is 1 for a rename and 0 for a removal.
        EXPECT_EQ(words[9], 1u);
    }
}

TEST(Categories, RemovingTakesTheNameOutAndLeavesAnEmptyListForTheOnlyOne) {
    TesSettingsBook book;
    ASSERT_TRUE(book.Opened());
    std::vector<BackRecord> entries;
    for (const EditCase& c : kEditCases) entries.push_back(book.AddEntry(c.table, TesCategoryList(c.before)));
    EXPECT_TRUE(CatRemoveFromEntries(book.Hwnd(), "A"));
    for (size_t i = 0; i < entries.size(); ++i) {
        TesRecordCloser reread{BackRecOpenAt(BackRecGetTable(entries[i]), 0, BackRecGetPos(entries[i], 0))};
        EXPECT_EQ(TesSettingsBook::Categories(reread.record), kEditCases[i].removed) << i;
        BackRecClose(entries[i], 0);
    }
    TesRecordCloser only{book.AddEntry("Tasks", TesCategoryList({"Solo"}))};
    EXPECT_TRUE(CatRemoveFromEntries(book.Hwnd(), "Solo"));
    TesRecordCloser reread{BackRecOpenAt(BackRecGetTable(only.record), 0, BackRecGetPos(only.record, 0))};
    // Categories returns "" for a missing field as well as for an empty list, so the size is
    // needed to show that the field is still there with its closing NUL.
    EXPECT_EQ(BackFieldGetSize(reread.record, ENTRY_CATEGORIES), 1) << "an empty list is one NUL";
    // Covers the removal of "Solo" too, since the log runs on from the removal of "A".
    for (const auto& words : book.stores) EXPECT_EQ(words[9], 0u);
}

TEST(Categories, ASectionShownThroughAnotherInstanceFirstIsStillRenamed) {
    // The kind shows its table through a row without heuristics before its own row.
    TesSettingsBook book({{"Diary", 256, 0x13, 0x80, 258}});
    ASSERT_TRUE(book.Opened());
    TesRecordCloser entry{book.AddEntry("Diary", TesCategoryList({"A"}))};
    // Both instances have the same table open, and the one from the view row comes first with
    // heuristics 0. Judging the table by that instance alone would skip it; the 0x13 of the
    // section's own row has bit 1 and lets the rename through.
    EXPECT_TRUE(CatRenameInEntries(book.Hwnd(), "A", "B"));
    TesRecordCloser reread{BackRecOpenAt(BackRecGetTable(entry.record), 0, BackRecGetPos(entry.record, 0))};
    EXPECT_EQ(TesSettingsBook::Categories(reread.record), "B");
    EXPECT_EQ(book.stores.size(), 1u) << "the table is walked once";
}

TEST(Categories, AnEntryLockedElsewhereFailsTheRenameAndKeepsItsList) {
    TesSettingsBook book;
    ASSERT_TRUE(book.Opened());
    TesRecordCloser held{book.AddEntry("Tasks", TesCategoryList({"A"}))};
    // The lock belongs to this handle, so the rename, which works through a handle of its own,
    // cannot take it.
    ASSERT_EQ(BackRecLock(held.record), 1);
    EXPECT_FALSE(CatRenameInEntries(book.Hwnd(), "A", "B"));
    UtilClearError();
    BackRecUnlock(held.record);
    TesRecordCloser reread{BackRecOpenAt(BackRecGetTable(held.record), 0, BackRecGetPos(held.record, 0))};
    EXPECT_EQ(TesSettingsBook::Categories(reread.record), "A");
    // The rename gives up before it asks the section to store, so the double has logged nothing.
    EXPECT_TRUE(book.stores.empty());
}

TEST(Categories, ASectionThatDeclinesTheChangeFailsTheRemoval) {
    TesSettingsBook book;
    ASSERT_TRUE(book.Opened());
    TesRecordCloser entry{book.AddEntry("Tasks", TesCategoryList({"A"}))};
    // With 2 the double returns without writing the record. The removal must report that as a
    // failure and not take a nonzero answer for success.
    book.storeAnswer = 2;
    EXPECT_FALSE(CatRemoveFromEntries(book.Hwnd(), "A"));
    UtilClearError();
}

// A list box of the book window's categories, owned by a plain parent window.
struct CategoryList {
    HWND parent;
    HWND list;
    // The list is a child of the parent and the parent a child of the book window. CatFillListBox
    // gets just the list's handle, so this chain is its link to the book.
    explicit CategoryList(HWND book) {
        parent = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 200, 200, book, nullptr, nullptr, nullptr);
        // An owner-drawn list box keeps no text unless it has LBS_HASSTRINGS; without that style
        // LB_GETTEXT would return the item data instead of the name.
        list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0, 0, 200, 200, parent,
                               nullptr, nullptr, nullptr);
    }
    // Destroying the parent takes the list with it. A box declared after the book goes first,
    // while the book window still exists.
    ~CategoryList() { DestroyWindow(parent); }
};

TEST(Categories, TheListBoxKeepsEveryCategoryRecordInNameOrderUntilReleased) {
    TesSettingsBook book;
    ASSERT_TRUE(book.Opened());
    CategoryList box(book.Hwnd());
    ASSERT_TRUE(CatFillListBox(box.list));
    // CategoryRows walks the table on its own, so the list box is checked against the records and
    // not against its own filling.
    auto rows = book.CategoryRows();
    ASSERT_EQ(SendMessageA(box.list, LB_GETCOUNT, 0, 0), (LRESULT)rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        char text[256] = "";
        SendMessageA(box.list, LB_GETTEXT, i, (LPARAM)text);
        EXPECT_EQ(text, rows[i].first);
        // The record the item holds is still open and is the category itself.
        BackRecord record = (BackRecord)SendMessageA(box.list, LB_GETITEMDATA, i, 0);
        ASSERT_GT(record, 0);
        EXPECT_EQ(TesSettingsBook::Text(record, 3), rows[i].first);
    }
    EXPECT_EQ(CatReleaseListItems(box.list), 1);
    // Releasing sets the item data to 0 but keeps the items: for a missing item LB_GETITEMDATA
    // would return LB_ERR, which is -1.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(SendMessageA(box.list, LB_GETITEMDATA, i, 0), 0);
}

TEST(Categories, SymbolCellsAreNumberedAcrossThenDown) {
    SIZE cell;
    // The sheet has 8 columns and 11 rows, so 96 by 132 pixels make cells of 96 / 8 = 12 by 132 /
    // 11 = 12.
    CatSymbolCellSize(96, 132, &cell);
    EXPECT_EQ(cell.cx, 12);
    EXPECT_EQ(cell.cy, 12);
    // Numbers start at 1. Symbol 73 has index 72: column 72 % 8 = 0 and row 72 / 8 = 9, hence y =
    // 9 * 12 = 108. The last cell is 8 * 11 = 88, so 0 and 89 are outside the sheet.
    const struct {
        WORD symbol;
        BOOL valid;
        LONG x, y;
    } kCells[] = {{1, TRUE, 0, 0}, {8, TRUE, 84, 0}, {9, TRUE, 0, 12}, {73, TRUE, 0, 108},
                  {88, TRUE, 84, 120}, {0, FALSE, 0, 0}, {89, FALSE, 0, 0}};
    for (const auto& c : kCells) {
        POINT at = {-1, -1};
        EXPECT_EQ(CatSymbolCellOrigin(c.symbol, cell, &at), c.valid) << c.symbol;
        if (c.valid) {
            EXPECT_TRUE(at.x == c.x && at.y == c.y) << c.symbol << ": " << at.x << "," << at.y;
        }
    }
}

// Draws one item of the list into a canvas as the list box would ask.
void DrawItem(HWND window, HWND list, ULONG_PTR data, TesCanvas& canvas, UINT state = 0) {
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_LISTBOX;
    // The item number is the same for each call, because what is drawn depends on the item data
    // passed in. The list box itself can therefore stay empty.
    item.itemID = 0;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = list;
    item.hDC = canvas.Dc();
    item.rcItem = {0, 0, canvas.Width(), canvas.Height()};
    item.itemData = data;
    CatDrawListItem(window, &item);
}

TEST(Categories, ADrawnItemCopiesItsSymbolCellAndPutsTheNameAfterIt) {
    TesSettingsBook book;
    ASSERT_TRUE(book.Opened());
    CategoryList box(book.Hwnd());
    HBITMAP sheet = (HBITMAP)BookGetStockObject(book.Hwnd(), 120, 0);
    ASSERT_TRUE(sheet);
    BITMAP info = {};
    ASSERT_TRUE(GetObjectA(sheet, sizeof info, &info));
    SIZE cell;
    CatSymbolCellSize(info.bmWidth, info.bmHeight, &cell);
    ASSERT_GT(cell.cx, 0);
    // A bitmap is in one DC at a time: the test reads the sheet only between draws.
    HDC sheetDc = CreateCompatibleDC(nullptr);

    // One record per symbol of interest; the name is drawn whatever the symbol.
    for (WORD symbol : {WORD(1), WORD(10), WORD(73), WORD(0)}) {
        // The record is created and filled but not written. Drawing reads the fields from the open
        // handle, so the category table stays as it was.
        BackRecord record = BackRecCreate(book.Data()->CategoriesTable);
        ASSERT_TRUE(BackFieldSet(record, 3, "Iii", -1));
        ASSERT_TRUE(BackFieldSet(record, 4, &symbol, 1));
        // Four pixels more than the cell leave two above it and two below, so top is 2 and a cell
        // that is not centred would show.
        const int height = cell.cy + 4;
        TesCanvas canvas(200, height);
        DrawItem(book.Hwnd(), box.list, (ULONG_PTR)record, canvas);
        const int top = (height - cell.cy) / 2;
        // Symbol 10 has index 9 and so lies in column 1 of row 1. For symbol 0 both values are of
        // no use, and the branch below does not read them.
        const int sx = ((symbol - 1) % 8) * cell.cx, sy = ((symbol - 1) / 8) * cell.cy;
        int copied = 0;
        HGDIOBJ old = SelectObject(sheetDc, sheet);
        if (symbol) {
            // The top left pixel of a cell gives the colour that is left out when the cell is
            // copied.
            const COLORREF key = GetPixel(sheetDc, sx, sy);
            for (int y = 0; y < cell.cy; ++y)
                for (int x = 0; x < cell.cx; ++x) {
                    COLORREF want = GetPixel(sheetDc, sx + x, sy + y);
                    if (want == key) {
                        // Pixel (0, 0) lies above the cell, as top is 2, and so shows the item's
                        // background.
                        EXPECT_EQ(canvas.Pixel(x, top + y), canvas.Pixel(0, 0)) << "the key colour is skipped";
                        continue;
                    }
                    copied += canvas.Pixel(x, top + y) == want;
                    EXPECT_EQ(canvas.Pixel(x, top + y), want) << "symbol " << symbol << " at " << x << "," << y;
                }
            // A cell made up of the key colour alone would pass the loop without one real
            // comparison.
            EXPECT_GT(copied, 0) << "symbol " << symbol;
        } else {
            RECT cellRect = {0, 0, cell.cx, height};
            EXPECT_EQ(canvas.CountColour(canvas.Pixel(0, 0), cellRect), cell.cx * height) << "no symbol, no cell";
        }
        SelectObject(sheetDc, old);
        // Nothing between the cell and the name's start; the name's ink after it.
        RECT gap = {cell.cx, 0, cell.cx + 5, height};
        // The five columns after the cell must be pure background, 5 * height pixels of it.
        EXPECT_EQ(canvas.CountColour(canvas.Pixel(0, 0), gap), 5 * height) << symbol;
        RECT name = {cell.cx + 5, 0, 200, height};
        // Fewer background pixels than the area holds means that some of the name was drawn.
        EXPECT_LT(canvas.CountColour(canvas.Pixel(0, 0), name), (200 - cell.cx - 5) * height) << symbol;
        BackRecClose(record, 0);
    }
    DeleteDC(sheetDc);
}

TEST(Categories, TheItemWithoutACategoryShowsTheNoneText) {
    TesSettingsBook book;
    ASSERT_TRUE(book.Opened());
    CategoryList box(book.Hwnd());
    HBITMAP sheet = (HBITMAP)BookGetStockObject(book.Hwnd(), 120, 0);
    BITMAP info = {};
    ASSERT_TRUE(GetObjectA(sheet, sizeof info, &info));
    SIZE cell;
    CatSymbolCellSize(info.bmWidth, info.bmHeight, &cell);
    TesCanvas drawn(200, 20), expected(200, 20);
    DrawItem(book.Hwnd(), box.list, 0, drawn);
    // What the none text looks like from cell width + 5, in the window's font.
    RECT whole = {0, 0, 200, 20};
    // The parent's answer is the brush for the background, and handling the message may also set
    // the text colours in the DC. It is therefore sent before the text is drawn.
    FillRect(expected.Dc(), &whole,
             (HBRUSH)SendMessageA(box.parent, WM_CTLCOLORLISTBOX, (WPARAM)expected.Dc(), (LPARAM)box.list));
    // Uses the book window's font, or the system font if the window reports none. The variable
    // keeps the font that was selected before, which is put back after drawing.
    HGDIOBJ font = SelectObject(expected.Dc(), (HFONT)SendMessageA(book.Hwnd(), WM_GETFONT, 0, 0)
                                                    ? (HFONT)SendMessageA(book.Hwnd(), WM_GETFONT, 0, 0)
                                                    : (HFONT)GetStockObject(SYSTEM_FONT));
    SetBkMode(expected.Dc(), TRANSPARENT);
    // The text starts behind the space of a symbol cell although this item has no symbol, so it
    // lines up with the names of the other items.
    RECT text = {cell.cx + 5, 0, 200, 20};
    const std::string none = TesString(1510);
    ASSERT_FALSE(none.empty());
    DrawTextA(expected.Dc(), none.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    SelectObject(expected.Dc(), font);
    EXPECT_EQ(drawn.CountDifferences(expected), 0);
    RECT ink = {0, 0, 200, 20};
    // Two blank canvases would also be equal, so this makes sure that there is ink to compare.
    EXPECT_LT(drawn.CountColour(drawn.Pixel(0, 0), ink), 200 * 20) << "the text was drawn";
}

} // namespace
