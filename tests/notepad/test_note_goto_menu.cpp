// A Notepad's Go To input and its page context-menu item on a real book: the input filled by
// the sort order (a page number in the page count's range, the categories or titles once each
// in sort order, today's date) with its label, also when the contents section is named; and
// the page appearance item, offered for a stored page and greyed for one not stored, whose
// command runs the appearance dialog and queues both sections' refresh.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "refresh.h"
#include "book/book_handlers.h"
#include "book/goto_res.h"
#include "dialogs.h"
#include "entry/entry.h"
#include "goto_window.h"
#include "note_fixture.h"
#include "sections/notepad/note_dialogs_res.h"
#include "sections/notepad/note_requests_res.h"
#include "util_controls.h"

namespace {

// Gives an empty string when the resource is missing, because the buffer starts empty and
// LoadStringA then copies nothing.
std::string Loaded(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// Writes one field of a stored page under its lock. The unit of count depends on the field: the
// callers pass a byte count for the categories and 1 for a single colour value.
void Store(BackRecord page, int field, const void* value, int count) {
    ASSERT_EQ(BackRecLock(page), 1);
    ASSERT_TRUE(BackFieldSet(page, field, value, count));
    ASSERT_TRUE(BackRecWrite(page, 1));
    BackRecUnlock(page);
}

// Sends the setup request for one input and returns the book's answer. The tests pair kind 1 with
// the combo box, 2 with the number box and 3 with the date box; named is the section the request
// is meant for.
int Fill(TesNoteBook& book, SectionInstance* named, HWND focus, int kind) {
    GoToSetupRequest request{named, focus, kind, nullptr};
    return book.Raise(PUMP_MSG_JUMP_SETUP, (LPARAM)&request);
}

}  // namespace

TEST(NoteGoTo, TheListHoldsEachTitleOrCategoryOnceInSortOrderAndTheLabelFollowsTheOrder) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(UtilControlsInit());
    NotepadState* state = NoteGetState(section);
    ASSERT_TRUE(state);
    // The category lists are built with an explicit length because they contain zeros:
    // "food\0Home\0" is 4 + 1 + 4 + 1 = 10 bytes, and a string made from the bare literal would
    // stop after "food".
    const struct {
        const char* title;
        std::string categories;
    } pages[] = {
        {"walrus", std::string("Zoo\0", 4)},
        {"apple", std::string("food\0Home\0", 10)},
        {"Apple", std::string("Food\0", 5)},
        {"cherry", std::string()},
    };
    long place = 1;
    for (const auto& p : pages) {
        BackRecord page = book.Add(section, p.title, place++);
        ASSERT_GT(page, 0);
        // The page without categories is left with the field unset, which is what puts the extra
        // entry at the head of the categories list below.
        if (!p.categories.empty()) Store(page, NOTE_F_CATEGORIES, p.categories.c_str(), (int)p.categories.size());
        BackRecClose(page, 0);
    }
    // Four pages give three titles because "apple" and "Apple" count as one, kept in the spelling
    // of the page added first. "food" and "Food" merge the same way, and string 1511 comes first
    // for "cherry", which has no category.
    struct Case {
        WORD order;
        std::vector<std::string> items;
        UINT label;
    } cases[] = {
        {NOTE_ORDER_TITLE, {"apple", "cherry", "walrus"}, IDS_NOTE_GOTO_TITLE},
        {NOTE_ORDER_CATEGORIES, {Loaded(1511), "food", "Home", "Zoo"}, IDS_NOTE_GOTO_CATEGORIES},
    };
    for (const Case& c : cases) {
        state->sortOrder = c.order;
        // The order is written straight into the state, so the index for it has to be brought into
        // line before the list is asked for.
        ASSERT_TRUE(NoteKeepSortIndex(section, state));
        for (SectionInstance* named : {section, NoteContentsOf(section)}) {
            // A new window for each fill, so the items compared come from this request alone.
            TesGoToWindow go(book.Hwnd());
            EXPECT_EQ(Fill(book, named, go.combo, 1), PUMP_HANDLED) << c.order << " " << TesNoteError();
            EXPECT_EQ(go.Items(), c.items) << c.order;
            EXPECT_EQ(go.Label(), Loaded(c.label)) << c.order;
        }
    }
    // A list in page-number or date order is an error.
    for (WORD order : {(WORD)NOTE_ORDER_SEQUENCE, (WORD)NOTE_ORDER_CREATED}) {
        state->sortOrder = order;
        TesGoToWindow go(book.Hwnd());
        EXPECT_EQ(Fill(book, section, go.combo, 1), PUMP_FAIL) << order;
        EXPECT_EQ(UtilGetErrorCode(), 1);
        // The error is cleared so that the code checked in the next round, or left for a later
        // test, is not this one.
        UtilClearError();
    }
    // Another section's request is left to it.
    state->sortOrder = NOTE_ORDER_TITLE;
    TesGoToWindow go(book.Hwnd());
    EXPECT_EQ(Fill(book, nullptr, go.combo, 1), PUMP_CONTINUE);
    EXPECT_TRUE(go.Items().empty());
}

TEST(NoteGoTo, InPageNumberOrderTheNumberRunsFromOneToThePageCountAndInDateOrderTodayIsSet) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(UtilControlsInit());
    NotepadState* state = NoteGetState(section);
    ASSERT_TRUE(state);
    // An empty section still allows the number 1, so the range is never empty. The second case
    // adds its three pages to the same, so far empty, book and the limit becomes 3.
    struct Case {
        int pages;
        const char* highest;
    } cases[] = {{0, "1"}, {3, "3"}};
    for (const Case& c : cases) {
        if (c.pages) book.AddPages(section, c.pages);
        TesGoToWindow go(book.Hwnd());
        ASSERT_TRUE(go.number);
        // A number other than 1 is put in first, so the "1" expected below shows that the request
        // set it.
        SetWindowTextA(go.number, "7");
        EXPECT_EQ(Fill(book, NoteContentsOf(section), go.number, 2), PUMP_HANDLED) << TesNoteError();
        EXPECT_EQ(go.Number(), "1");
        EXPECT_EQ(go.Label(), Loaded(IDS_NOTE_GOTO_SEQUENCE));
        // Up past the end stops at the page count: the range was set.
        for (int i = 0; i < 6; ++i) SendMessageA(go.number, WM_KEYDOWN, VK_UP, 0);
        // Six presses are more than either limit needs: with three pages the number goes from 1 to
        // 3 and stays there.
        EXPECT_EQ(go.Number(), c.highest) << c.pages;
    }
    state->sortOrder = NOTE_ORDER_CREATED;
    TesGoToWindow go(book.Hwnd());
    ASSERT_TRUE(go.date);
    EXPECT_EQ(Fill(book, section, go.date, 3), PUMP_HANDLED) << TesNoteError();
    TesDateTime shown{}, now{};
    // Both dates start zeroed, and each read is asserted, so two unread values cannot pass as
    // equal.
    ASSERT_NE(SendMessageA(go.date, UTIL_DATE_GET, 0, (LPARAM)&shown), UTIL_CTL_FAIL);
    ASSERT_TRUE(UtilGetNow(&now));
    EXPECT_EQ(UtilCompareDates(&shown, &now), 0) << "today";
    EXPECT_EQ(go.Label(), Loaded(IDS_NOTE_GOTO_CREATED));
    // A kind the section has no input for is an error.
    EXPECT_EQ(Fill(book, section, go.date, 4), PUMP_FAIL);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
}

namespace {

// What one build of the context menu left behind, copied out so that the test can check it after
// the request has gone: the book's answer, the message's result and the item as the menu itself
// reports it.
struct MenuItem {
    int answer;
    LRESULT result;
    UINT id;
    UINT state;
    int count;
    std::string text;
};

// Asks the book to add its items for a page to menu, with 41000 as the first free command ID. The
// builder moves nextId on for each item it adds, so the last item is nextId - 1: one item leaves
// 41001 and gives 41000. If nothing were added, the ID would be 40999 and the text would stay
// empty.
MenuItem BuildItem(TesNoteBook& book, SectionInstance* section, BackRecord page, HMENU menu) {
    ContextMenuBuild build{menu, 41000, PUMP_MSG_MENU_END};
    EntryMenuRequest request{&build, section, (INT_PTR)page};
    PumpMsg msg{};
    MenuItem item{};
    item.answer = book.Raise(PUMP_MSG_ENTRY_MENU, (LPARAM)&request, 0, &msg);
    item.result = msg.result;
    item.id = build.nextId - 1;
    item.state = GetMenuState(menu, item.id, MF_BYCOMMAND);
    item.count = GetMenuItemCount(menu);
    char text[128] = "";
    GetMenuStringA(menu, item.id, text, sizeof text, MF_BYCOMMAND);
    item.text = text;
    return item;
}

// Walks the linked refresh queue and compares section pointers, so it tells whether a refresh is
// waiting for exactly this instance.
bool Queued(SectionInstance* section) {
    for (DeferredRefresh* node = AppGetRefreshQueue(); node; node = node->next)
        if (node->section == section) return true;
    return false;
}

}  // namespace

TEST(NoteEntryMenu, AStoredPageOffersItsAppearanceAndANewOneShowsTheItemGreyed) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(UtilControlsInit());
    BackRecord stored = book.Add(section, "Stored", 1);
    ASSERT_GT(stored, 0);
    // Created but not written to the table, which is what makes this page "not stored" for the
    // menu.
    BackRecord fresh = BackRecCreate(section->sectionTable);
    ASSERT_GT(fresh, 0);
    struct Case {
        BackRecord page;
        bool grey;
    } cases[] = {{stored, false}, {fresh, true}};
    for (const Case& c : cases) {
        HMENU menu = CreatePopupMenu();
        const MenuItem item = BuildItem(book, section, c.page, menu);
        EXPECT_EQ(item.answer, PUMP_CONTINUE) << c.grey;
        EXPECT_EQ(item.result, 1);
        EXPECT_EQ(item.id, 41000u);
        EXPECT_EQ(item.text, Loaded(IDS_NOTE_MENU_APPEARANCE));
        EXPECT_EQ((item.state & MF_GRAYED) != 0, c.grey);
        EXPECT_EQ(item.count, 2) << "the item, then a separator";
        EXPECT_EQ(GetMenuItemID(menu, 1), 0u) << "a separator";
        // The command follows the grey state: registered for the stored page and absent for the
        // new one.
        EXPECT_EQ(PumpIsCommandRegistered(book.Hwnd(), item.id) != 0, !c.grey) << "a greyed item has no command";
        // The item's bubble text is the section's.
        PumpMsg bubble{};
        book.Raise(PUMP_MSG_COMMAND_BUBBLE, 0, item.id, &bubble);
        EXPECT_EQ(bubble.result, 15423);
        // The end of the menu is announced before the menu is destroyed, and with the same message
        // that was named in the build. It is raised for the greyed item too, where there is no
        // command to take away.
        book.Raise(PUMP_MSG_MENU_END, 0);
        EXPECT_FALSE(PumpIsCommandRegistered(book.Hwnd(), item.id)) << "the menu's end takes the command";
        DestroyMenu(menu);
    }
    // Another section's entry gets nothing from the Notepad.
    HMENU menu = CreatePopupMenu();
    ContextMenuBuild build{menu, 41000, PUMP_MSG_MENU_END};
    // The page is a real Notepad page, but the request names no section. The empty menu shows that
    // the section decides, not the page.
    EntryMenuRequest other{&build, nullptr, (INT_PTR)stored};
    EXPECT_EQ(book.Raise(PUMP_MSG_ENTRY_MENU, (LPARAM)&other), PUMP_CONTINUE);
    EXPECT_EQ(GetMenuItemCount(menu), 0);
    DestroyMenu(menu);
    BackRecClose(fresh, 0);
    BackRecClose(stored, 0);
}

TEST(NoteEntryMenu, TheItemsCommandRunsTheAppearanceDialogStoresItAndQueuesBothSectionsRefresh) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(UtilControlsInit());
    BackRecord page = book.Add(section, "Ruled", 1);
    ASSERT_GT(page, 0);
    const COLORREF white = NOTE_DEFAULT_PAGE_COLOUR;
    Store(page, NOTE_F_COLOUR, &white, 1);
    HMENU menu = CreatePopupMenu();
    const MenuItem item = BuildItem(book, section, page, menu);
    ASSERT_EQ((item.state & MF_GRAYED), 0u);
    TesScriptedDialogs dialogs;
    // The script runs inside the open dialog: it ticks the break box and then answers OK, so the
    // change has to travel through the dialog's own store.
    dialogs.Answer(IDOK, [&](HWND dialog) { CheckDlgButton(dialog, IDC_PAGEAPP_BREAK, BST_CHECKED); });
    // Empties the queue of refreshes left by the setup, so that what Queued finds below comes from
    // the command.
    AppCancelEntryRefresh(book.Hwnd(), nullptr);
    // The page record the menu was built for may be let go before the command comes.
    BackRecClose(page, 0);
    // SendMessageA returns after the command has been handled, so the dialog has already closed
    // when the checks below run.
    SendMessageA(book.Hwnd(), WM_COMMAND, item.id, 0);
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_TRUE(Queued(section));
    EXPECT_TRUE(Queued(NoteContentsOf(section)));
    AppCancelEntryRefresh(book.Hwnd(), nullptr);
    // The menu's end has to come after the command, since it unregisters the item.
    book.Raise(PUMP_MSG_MENU_END, 0);
    DestroyMenu(menu);
    // The page is opened afresh by its place, as the first handle is closed; the style read here
    // is therefore the stored one.
    BackRecord again = BackRecOpenAt(section->sectionTable, NOTE_F_SEQUENCE, 1);
    ASSERT_GT(again, 0);
    WORD style = 0;
    // A missing field leaves style at 0, which fails the check below instead of reading through a
    // null pointer.
    if (const void* v = BackFieldGet(again, NOTE_F_STYLE, nullptr)) memcpy(&style, v, sizeof style);
    EXPECT_EQ(style & (NOTE_STYLE_BREAK | NOTE_STYLE_STORED), NOTE_STYLE_BREAK | NOTE_STYLE_STORED);
    BackRecClose(again, 0);
}
