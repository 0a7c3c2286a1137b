// The rules of the menu builders that need no book: the right button inside a tracked menu,
// the dates that stand for no date, the flag item's access rule and the texts of copied items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/entry.h"

namespace {

MSG Mouse(UINT message, WPARAM wParam, int x, int y, DWORD time) {
    MSG m = {};
    m.message = message;
    m.wParam = wParam;
    m.lParam = MAKELPARAM(x, y);
    m.time = time;
    return m;
}

}  // namespace

// A drag with the right button held presses the item under the pointer only over a pop-up
// menu, more than 4 pixels away and more than 200 ms after the menu opened; the release then
// chooses it as a left release would. A quick release is left alone.
TEST(MenuHookRules, ARightDragChoosesOnlyFarEnoughLateEnoughOverTheMenu) {
    const POINT start = {100, 100};
    const DWORD opened = 10000;
    const struct {
        const char* why;
        int x, y;
        DWORD time;
        WPARAM buttons;
        const char* cls;
        bool pressed;
    } kCases[] = {
        {"far, late, held, over the menu", 110, 100, opened + 250, MK_RBUTTON, "#32768", true},
        {"down far enough", 100, 105, opened + 250, MK_RBUTTON, "#32768", true},
        {"only 4 pixels away", 104, 104, opened + 250, MK_RBUTTON, "#32768", false},
        {"just 200 ms", 110, 100, opened + 200, MK_RBUTTON, "#32768", false},
        {"button released", 110, 100, opened + 250, 0, "#32768", false},
        {"over the book window", 110, 100, opened + 250, MK_RBUTTON, "TesBook", false},
        {"over nothing", 110, 100, opened + 250, MK_RBUTTON, "", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        EntryMenuHookState state = {};
        EntryMenuHookBegin(&state, start, opened);
        MSG move = Mouse(WM_MOUSEMOVE, c.buttons, c.x, c.y, c.time);
        EXPECT_EQ(EntryMenuHookStep(&state, &move, c.cls) != 0, c.pressed);
        EXPECT_EQ(move.message, (UINT)(c.pressed ? WM_LBUTTONDOWN : WM_MOUSEMOVE));
        MSG up = Mouse(WM_RBUTTONUP, 0, c.x, c.y, c.time + 50);
        EntryMenuHookStep(&state, &up, c.cls);
        EXPECT_EQ(up.message, (UINT)(c.pressed ? WM_LBUTTONUP : WM_RBUTTONUP)) << "the release chooses only after a press";
    }
}

// A right press inside the menu acts as a left press, and its release as a left release; once
// pressed, no later move presses again; nothing is touched before tracking starts.
TEST(MenuHookRules, ARightClickInsideTheMenuActsAsALeftClick) {
    EntryMenuHookState idle = {};
    MSG early = Mouse(WM_RBUTTONDOWN, MK_RBUTTON, 5, 5, 1);
    EXPECT_FALSE(EntryMenuHookStep(&idle, &early, "#32768"));
    EXPECT_EQ(early.message, (UINT)WM_RBUTTONDOWN);

    EntryMenuHookState state = {};
    EntryMenuHookBegin(&state, POINT{0, 0}, 0);
    MSG down = Mouse(WM_RBUTTONDOWN, MK_RBUTTON, 50, 50, 900);
    ASSERT_TRUE(EntryMenuHookStep(&state, &down, "#32768"));
    EXPECT_EQ(down.message, (UINT)WM_LBUTTONDOWN);
    EXPECT_EQ(down.wParam, 0u);
    MSG up = Mouse(WM_RBUTTONUP, 0, 50, 50, 950);
    ASSERT_TRUE(EntryMenuHookStep(&state, &up, "#32768"));
    EXPECT_EQ(up.message, (UINT)WM_LBUTTONUP);

    EntryMenuHookState dragged = {};
    EntryMenuHookBegin(&dragged, POINT{0, 0}, 0);
    MSG first = Mouse(WM_MOUSEMOVE, MK_RBUTTON, 20, 20, 500);
    ASSERT_TRUE(EntryMenuHookStep(&dragged, &first, "#32768"));
    MSG second = Mouse(WM_MOUSEMOVE, MK_RBUTTON, 40, 40, 600);
    EXPECT_FALSE(EntryMenuHookStep(&dragged, &second, "#32768")) << "the drag presses once";
    EXPECT_EQ(second.message, (UINT)WM_MOUSEMOVE);
}

// Every part 1, or every part 2, is no date; anything else is one.
TEST(MenuEntryRules, OnlyTheAllOneAndAllTwoDatesStandForNoDate) {
    const struct {
        TesDateTime date;
        bool placeholder;
    } kCases[] = {
        {{1, 1, 1, 1, 1, 1, 1}, true},        {{2, 2, 2, 2, 2, 2, 2}, true},
        {{1, 1, 1, 1, 1, 1, 0}, false},       {{2, 2, 2, 2, 2, 2, 1}, false},
        {{2025, 6, 11, 9, 30, 0, 0}, false},  {{1, 2, 1, 1, 1, 1, 1}, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + " h" +
                     std::to_string(c.date.hundredths));
        EXPECT_EQ(EntryDateIsPlaceholder(&c.date), c.placeholder);
    }
    EXPECT_TRUE(EntryDateIsPlaceholder(nullptr)) << "an entry without the field has no date";
}

// The flag can be set and cleared at access 5; at 3 only set; never below, nor on a new entry.
TEST(MenuEntryRules, TheFlagItemSetsAtAccessThreeButClearsOnlyAtFive) {
    const struct {
        BOOL stored;
        int access;
        BOOL flagged;
        BOOL allowed;
    } kCases[] = {
        {TRUE, 5, FALSE, TRUE}, {TRUE, 5, TRUE, TRUE},   {TRUE, 3, FALSE, TRUE}, {TRUE, 3, TRUE, FALSE},
        {TRUE, 4, FALSE, FALSE}, {TRUE, 2, FALSE, FALSE}, {FALSE, 5, FALSE, FALSE},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("access " + std::to_string(c.access) + (c.flagged ? " flagged" : "") +
                     (c.stored ? "" : " new"));
        EXPECT_EQ(EntryFlagItemAllowed(c.stored, c.access, c.flagged), c.allowed);
    }
}

TEST(MenuEntryRules, CopiedTextsLoseEveryAmpersand) {
    const struct {
        const char* in;
        const char* out;
    } kCases[] = {{"&Copy", "Copy"}, {"F&ull Scr&een", "Full Screen"}, {"&&", ""}, {"Plain", "Plain"}, {"", ""}};
    for (const auto& c : kCases) {
        char text[64];
        strcpy(text, c.in);
        EntryMenuStripAmpersands(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

namespace {

// One item of a made-up View menu: a command (greyed when asked), or a sub-menu of commands.
struct ViewItem {
    UINT id;
    bool greyed = false;
    bool checked = false;
    std::vector<ViewItem> sub;  // a sub-menu titled "&Views" when not empty
};

HMENU MakeMenu(const std::vector<ViewItem>& items) {
    HMENU menu = CreatePopupMenu();
    for (const ViewItem& item : items) {
        if (!item.sub.empty()) {
            AppendMenuA(menu, MF_POPUP | MF_STRING, (UINT_PTR)MakeMenu(item.sub), "&Views");
        } else {
            const UINT flags = MF_STRING | (item.greyed ? MF_GRAYED : 0) | (item.checked ? MF_CHECKED : 0);
            AppendMenuA(menu, flags, item.id, ("View &" + std::to_string(item.id)).c_str());
        }
    }
    return menu;
}

// The context menu as a line: ids (checked ones with '*'), '-' for a separator, and a
// sub-menu as [title: items].
std::string Describe(HMENU menu) {
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (!out.empty()) out += " ";
        const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
        if (HMENU sub = GetSubMenu(menu, i)) {
            char title[64] = "";
            GetMenuStringA(menu, i, title, sizeof title, MF_BYPOSITION);
            out += "[" + std::string(title) + ": " + Describe(sub) + "]";
        } else if (state & MF_SEPARATOR) {
            out += "-";
        } else {
            out += std::to_string(GetMenuItemID(menu, i)) + (state & MF_CHECKED ? "*" : "");
        }
    }
    return out;
}

}  // namespace

// The view commands of the main menu copied into a page menu: enabled plain view commands are
// copied and counted, greyed ones neither; the view sub-menu's commands are all counted, a
// separator before its first enabled command from 3200; the commands from 3060 are all
// counted and have one separator before them when there is any.
TEST(MenuViewItems, CopiedAndCountedAsTheMainMenuHasThem) {
    const struct {
        const char* why;
        std::vector<ViewItem> view;
        const char* copied;
        int counted;
    } kCases[] = {
        {"a greyed plain command", {{3050}, {3051, true}}, "3050", 1},
        {"only greyed plain commands", {{3050, true}}, "", 0},
        {"only a greyed command from 3060", {{3060, true}}, "-", 1},
        {"commands from 3060", {{3060}, {3061, true}}, "- 3060", 2},
        {"everything",
         {{3050}, {3051}, {0, false, false, {{3250}, {3251, true}, {3200, true}, {3201}}}, {3060, false, true}},
         "3050 3051 [Views: 3250 - 3201] - 3060*",
         7},
        {"a sub-menu without an enabled command from 3200", {{3050}, {0, false, false, {{3250}, {3200, true}}}},
         "3050 [Views: 3250]", 3},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        HMENU bar = CreateMenu();
        AppendMenuA(bar, MF_POPUP | MF_STRING, (UINT_PTR)MakeMenu(c.view), "&View");
        HWND window = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, bar, nullptr, nullptr);
        ASSERT_TRUE(window);
        HMENU popup = CreatePopupMenu();
        ContextMenuBuild build = {popup, 20000, 5489};
        int counted = -1;
        EXPECT_TRUE(EntryMenuAddViewItems(window, &build, &counted));
        EXPECT_EQ(Describe(popup), c.copied);
        EXPECT_EQ(counted, c.counted);
        DestroyMenu(popup);
        DestroyWindow(window);
    }
}
