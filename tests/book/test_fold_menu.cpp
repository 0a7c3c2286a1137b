// The fold item of the View menu follows the page mode and the focused page, and its
// command folds the page in or out.
#include <gtest/gtest.h>

#include <string>

#include "app_res.h"
#include "book_handlers.h"
#include "entry.h"
#include "spread_fixture.h"
#include "util_life.h"

namespace {

std::string ItemText(HWND window) {
    char text[128] = "";
    GetMenuStringA(GetMenu(window), CMD_VIEW_FOLD, text, sizeof text, MF_BYCOMMAND);
    return text;
}

TEST(BookFoldMenu, TheItemOffersWhatTheFocusedPageCanDoAndItsCommandDoesIt) {
    TesSpreadBook book({{"A", 4}});
    HWND window = book.Hwnd();
    AppData* d = book.Data();
    // The program's own menu bar: turning brings its section items in step.
    HMENU menu = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDM_MAIN));
    SetMenu(window, menu);
    const std::string original = ItemText(window);
    book.LayOut();
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 2, 1), 1);

    // No page can fold: the item stays as it is and the command is not bound.
    EXPECT_EQ(LinkSetModeMenuText(window, d), 1);
    EXPECT_EQ(ItemText(window), original);
    EXPECT_FALSE(PumpIsCommandRegistered(window, CMD_VIEW_FOLD));

    // The focus on the left page, which can fold: offer to fold it out.
    d->LeftCanFold = TRUE;
    struct PumpObjectAttributes tpl = {};
    tpl.flags = PUMP_ATTR_FOCUSABLE;
    tpl.rect = PumpObjectAttributes(d->LeftPageBody)->rect;
    PumpObject* focused = PumpAppendChildObject(window, d->LeftPageBody, &tpl, nullptr, nullptr);
    ASSERT_TRUE(PumpSetFocusObject(window, focused));
    EXPECT_EQ(LinkSetModeMenuText(window, d), 1);
    EXPECT_EQ(ItemText(window), "&Fold Page Out");
    book.Kind().SetBuildWords(TRUE, FALSE, FALSE);
    SendMessageA(window, WM_COMMAND, CMD_VIEW_FOLD, 0);
    EXPECT_EQ(d->PageMode, 1);

    // Folded out: offer both pages again, once.
    d->LeftCanFold = TRUE;
    EXPECT_EQ(LinkSetModeMenuText(window, d), 1);
    EXPECT_EQ(LinkSetModeMenuText(window, d), 1);
    EXPECT_EQ(ItemText(window), "Show &Both Pages");
    book.Kind().SetBuildWords(FALSE, FALSE, FALSE);
    SendMessageA(window, WM_COMMAND, CMD_VIEW_FOLD, 0);
    EXPECT_EQ(d->PageMode, 0);
    SetMenu(window, nullptr);
    DestroyMenu(menu);
}

} // namespace
