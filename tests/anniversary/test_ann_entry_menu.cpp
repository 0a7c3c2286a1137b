// The repeated-yearly item of an anniversary's context menu: checked for a yearly entry, grey
// for one with a repeat rule, grey without a command for one that cannot be written, and its
// command turns the mark over for the selected anniversaries.
#include <gtest/gtest.h>

#include "ann_fixture.h"
#include "entry/entry.h"

namespace {

const UINT kMenuEnd = PUMP_MSG_MENU_END;

struct MenuItem {
    UINT id;
    UINT state;
};

MenuItem BuildItem(TesAnnBook& book, SectionInstance* section, BackRecord entry, HMENU menu) {
    ContextMenuBuild build{menu, 41000, kMenuEnd};
    EntryMenuRequest request{&build, section, (INT_PTR)entry};
    PumpMsg msg{};
    EXPECT_EQ(book.Raise(PUMP_MSG_ENTRY_MENU, (LPARAM)&request, 0, &msg), PUMP_CONTINUE);
    EXPECT_EQ(msg.result, 1);
    const UINT id = build.nextId - 1;
    return {id, GetMenuState(menu, id, MF_BYCOMMAND)};
}

}  // namespace

TEST(AnnEntryMenu, TheRepeatedYearlyItemFollowsTheEntry) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackRecord yearly = book.Add(section, "Yearly", TesDay(2001, 3, 3), true);
    BackRecord repeating = book.Add(section, "Repeating", TesDay(2001, 4, 4), false);
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    ASSERT_EQ(BackRecLock(repeating), 1);
    const int32_t one = 1;
    ASSERT_TRUE(BackFieldSet(repeating, ANN_F_REPEAT, &one, 1));
    ASSERT_TRUE(BackRecWrite(repeating, 1));
    BackRecUnlock(repeating);
    ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    BackRecord unstored = BackRecCreate(section->sectionTable);

    const struct {
        BackRecord entry;
        bool checked;
        bool grey;
    } rows[] = {{yearly, true, false}, {repeating, false, true}, {unstored, false, true}};
    for (const auto& row : rows) {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 100, "Open");
        const MenuItem item = BuildItem(book, section, row.entry, menu);
        EXPECT_EQ((item.state & MF_CHECKED) != 0, row.checked) << TesAnnSubject(row.entry);
        EXPECT_EQ((item.state & MF_GRAYED) != 0, row.grey) << TesAnnSubject(row.entry);
        EXPECT_EQ(GetMenuItemCount(menu), 3) << "a separator after the menu's own items, then the item";
        if (row.entry == yearly) {
            // The command clears the mark of the selected anniversary, which is stored one-off.
            ASSERT_TRUE(SelSelectEntry(book.Hwnd(), (uintptr_t)yearly, (uintptr_t)section));
            SendMessageA(book.Hwnd(), WM_COMMAND, item.id, 0);
            EXPECT_EQ(TesAnnKey(yearly) & 0x10000u, 0x10000u) << "stored as one-off";
            SelClear(book.Hwnd(), nullptr);
        }
        book.Raise(kMenuEnd, 0);
        DestroyMenu(menu);
    }
    BackRecClose(unstored, 0);
    BackRecClose(repeating, 0);
    BackRecClose(yearly, 0);
}
