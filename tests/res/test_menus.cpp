// Menus and accelerator tables of the resource library: the positions the code finds
// popups at, the commands it looks for, flat popups, and the keys it keeps for itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "res_tables.h"

namespace {

// Checks menus and accelerators loaded from the resource library against their tables. A row's
// path is walked by position down to an item, and the row's check is applied there. The helpers
// return an error text, empty on success, so the tests can put the row in front of it and one test
// can prove that the checker is able to fail. Command ids are gathered recursively to find
// duplicates across menus. The guard destroys a menu together with its popups, so it is meant for
// a top-level handle, and a copy of it would destroy that handle twice.
struct MenuGuard {
    HMENU h;
    ~MenuGuard() { if (h) DestroyMenu(h); }
};

// Walks a dotted position path ("3.1", "last", ".") to the menu holding the last
// position. pos is -1 for ".", the menu itself. Returns an error text, empty on success.
std::string ResolvePath(HMENU root, const std::string& path, HMENU* parent, int* pos) {
    *parent = root;
    *pos = -1;
    if (path == ".") return "";
    size_t start = 0;
    for (;;) {
        size_t dot = path.find('.', start);
        std::string step = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        int count = GetMenuItemCount(*parent);
        char* end = nullptr;
        // "last" in an empty menu gives -1, which the range test below turns into an error.
        int p = step == "last" ? count - 1 : (int)std::strtol(step.c_str(), &end, 10);
        // strtol reads an empty step, as in "1..2", as 0 with nothing left over, so emptiness
        // needs its own test. For "last" end stays null and must not be read.
        if (step != "last" && (step.empty() || *end)) return "bad step '" + step + "'";
        if (p < 0 || p >= count) return "position " + step + " is past the end (" + std::to_string(count) + " items)";
        *pos = p;
        // The last step is not opened: for "1.0" the result is the popup at 1 as parent and 0 as
        // pos, and whether item 0 opens anything is left to the caller.
        if (dot == std::string::npos) return "";
        HMENU sub = GetSubMenu(*parent, p);
        if (!sub) return "item " + step + " opens no popup";
        *parent = sub;
        start = dot + 1;
    }
}

// Applies one check at the place the path leads to and returns why it fails, or "" when it holds.
// An unknown check is an error too, so a typing slip in the table cannot pass.
std::string CheckMenu(HMENU root, const std::string& path, const std::string& check) {
    HMENU parent;
    int pos;
    std::string error = ResolvePath(root, path, &parent, &pos);
    if (!error.empty()) return error;
    // For "." this is the root itself, otherwise the popup the item opens, or null when the item
    // is a command.
    HMENU menu = pos < 0 ? parent : GetSubMenu(parent, pos);
    if (check == "popup") return menu && pos >= 0 ? "" : "the item opens no popup";
    if (check == "flat") {
        if (!menu || GetMenuItemCount(menu) <= 0) return "no items";
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (GetSubMenu(menu, i)) return "item " + std::to_string(i) + " is a popup";
        return "";
    }
    if (check.rfind("cmd:", 0) == 0) {
        UINT id = (UINT)std::strtoul(check.c_str() + 4, nullptr, 10);
        if (!menu) return "the item opens no popup";
        // Looks only at direct items; a command inside a nested popup does not count.
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (!GetSubMenu(menu, i) && GetMenuItemID(menu, i) == id) return "";
        return "command " + std::to_string(id) + " is not an item of it";
    }
    if (check.rfind("item:", 0) == 0) {
        UINT id = (UINT)std::strtoul(check.c_str() + 5, nullptr, 10);
        // The pos test comes first so that "." never asks for an item at position -1.
        if (pos < 0 || GetSubMenu(parent, pos)) return "the item is not a command";
        return GetMenuItemID(parent, pos) == id ? "" : "the item is command " + std::to_string(GetMenuItemID(parent, pos));
    }
    return "unknown check '" + check + "'";
}

// Appends the command ids of a menu and its popups at any depth. Popup items add only their
// contents; separators, which have id 0, are left out, or they would look like one command used
// many times.
void CollectCommands(HMENU menu, std::vector<UINT>* ids) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            CollectCommands(sub, ids);
        } else if (UINT id = GetMenuItemID(menu, i); id != 0 && id != (UINT)-1) {
            ids->push_back(id);
        }
    }
}

}  // namespace

TEST(ResourceMenus, EveryListedPositionHoldsWhatTheCodeLooksFor) {
    ResTable table = ResReadTable("menus.tsv", {"menu", "path", "check"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    std::map<long, MenuGuard> menus;
    for (const ResRow& row : table.rows) {
        long id = row.Int("menu");
        // operator[] builds the guard in place with a null handle, so a menu named by several rows
        // is loaded once and lives until the test ends.
        MenuGuard& menu = menus[id];
        if (!menu.h) menu.h = LoadMenuA(ResModule(), MAKEINTRESOURCEA(id));
        ASSERT_NE(menu.h, nullptr) << row.where << ": menu " << id << " is missing";
        std::string error = CheckMenu(menu.h, row.Get("path"), row.Get("check"));
        EXPECT_TRUE(error.empty()) << row.where << ": menu " << id << " at " << row.Get("path") << ", "
                                   << row.Get("check") << ": " << error;
    }
}

TEST(ResourceMenus, PathCheckerRejectsWhatIsNotThere) {
    // The checker above must be able to fail: a menu of two commands and one popup.
    MenuGuard menu{CreateMenu()};
    // Needs no guard: once appended with MF_POPUP it belongs to the menu and is destroyed with it.
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 7, "seven");
    AppendMenuA(menu.h, MF_STRING, 5, "five");
    AppendMenuA(menu.h, MF_POPUP, (UINT_PTR)popup, "popup");
    // The bar holds command 5 at 0 and the popup at 1, the popup holds command 7. So "last" with
    // "cmd:7" holds, "1" with "cmd:5" fails because 5 is outside the popup, and "2" is past the
    // end of two items.
    static const struct { const char* path; const char* check; bool holds; } kCases[] = {
        {"1", "popup", true},    {"0", "popup", false},   {"last", "cmd:7", true}, {"1", "cmd:5", false},
        {"0", "item:5", true},   {"0", "item:7", false},  {"2", "popup", false},   {"0.1", "popup", false},
        {".", "flat", false},    {"1", "flat", true},     {"1.0", "item:7", true}, {"x", "popup", false},
        {"1", "odd", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CheckMenu(menu.h, c.path, c.check).empty(), c.holds) << c.path << " " << c.check;
}

// Commands are found by id and the first match wins, so an id used twice across the
// menu bar and the popups inserted into it would reach the wrong item.
TEST(ResourceMenus, NoCommandAppearsTwiceAcrossTheListedMenus) {
    ResTable table = ResReadTable("menus.tsv", {"menu", "path", "check"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    // A set, because a menu listed in several rows and walked twice would clash with its own
    // commands.
    std::set<long> ids;
    for (const ResRow& row : table.rows) ids.insert(row.Int("menu"));
    std::map<UINT, long> owner;
    for (long id : ids) {
        MenuGuard menu{LoadMenuA(ResModule(), MAKEINTRESOURCEA(id))};
        ASSERT_NE(menu.h, nullptr) << "menu " << id;
        std::vector<UINT> commands;
        CollectCommands(menu.h, &commands);
        for (UINT command : commands) {
            // When the command is already there, emplace leaves the entry alone and at points to
            // the menu that had it first. A repeat within one menu is caught as well.
            auto [at, fresh] = owner.emplace(command, id);
            EXPECT_TRUE(fresh) << "command " << command << " in menu " << id << " and in menu " << at->second;
        }
    }
}

TEST(ResourceAccelerators, EveryListedTableLoadsAndLeavesF1AndF5Alone) {
    ResTable table = ResReadTable("accels.tsv", {"table"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    for (const ResRow& row : table.rows) {
        long id = row.Int("table");
        HACCEL accel = LoadAcceleratorsA(ResModule(), MAKEINTRESOURCEA(id));
        ASSERT_NE(accel, nullptr) << row.where << ": accelerator table " << id << " is missing";
        // With no buffer the call only returns the number of entries, which sizes the vector for
        // the second call.
        int count = CopyAcceleratorTableA(accel, nullptr, 0);
        EXPECT_GT(count, 0) << row.where;
        std::vector<ACCEL> keys(count > 0 ? count : 0);
        CopyAcceleratorTableA(accel, keys.data(), count);
        for (const ACCEL& key : keys) {
            EXPECT_NE(key.cmd, 0) << row.where;
            // Without FVIRTKEY the key is a character code: 'p' is 0x70, the same number as VK_F1,
            // and 't' is 0x74, the same as VK_F5. Testing the flag first keeps such entries from
            // failing.
            if (key.fVirt & FVIRTKEY) {
                EXPECT_NE(key.key, VK_F1) << row.where << ": F1 belongs to the keyboard hook";
                EXPECT_NE(key.key, VK_F5) << row.where << ": F5 belongs to the keyboard hook";
            }
        }
        DestroyAcceleratorTable(accel);
    }
}
