// Loading the listed extensions into a window of the framework with a menu like the book
// window's: the version check, the add-in library refusing, the 99 ids the extensions own,
// and what unloading gives back.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>

#include "app_data.h"
#include "app/extensions/extensions.h"
#include "ext_fixture.h"
#include "framework_window.h"
#include "tsutil.h"

namespace {

// A window with a first menu holding the placeholder and a last one ending in About.
class MenuWindow {
public:
    MenuWindow() {
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 1002, "&Open");
        AppendMenuA(file, MF_STRING, EXT_MENU_PLACEHOLDER, "E&xtensions");
        AppendMenuA(file, MF_STRING, 1003, "E&xit");
        HMENU help = CreatePopupMenu();
        AppendMenuA(help, MF_STRING, 9001, "&Contents");
        AppendMenuA(help, MF_STRING, EXT_HELP_ANCHOR, "&About");
        AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
        AppendMenuA(bar, MF_POPUP, (UINT_PTR)help, "&Help");
        SetMenu(m_window.Hwnd(), bar);
        m_data = (AppData*)calloc(1, sizeof(AppData));
    }
    ~MenuWindow() {
        m_window.Destroy();
        free(m_data);
    }
    HWND Hwnd() const { return m_window.Hwnd(); }
    AppData* Data() const { return m_data; }
    HMENU First() const { return GetSubMenu(GetMenu(Hwnd()), 0); }
    // The Extensions popup in the placeholder's place, or none.
    HMENU Extensions() const {
        HMENU first = First();
        for (int i = 0; i < GetMenuItemCount(first); ++i)
            if (HMENU sub = GetSubMenu(first, i)) return sub;
        return nullptr;
    }

private:
    TesFrameworkWindow m_window;
    AppData* m_data;
};

ExtListed Plain(const std::string& subkey) { return {subkey, {{"Path", ExtLibrary("tes_ext_plain")}}, {}}; }

class ExtensionLoading : public testing::Test {
protected:
    void SetUp() override { ExtClearLogs(); }
    void TearDown() override {
        DeleteKeyTree(HKEY_LOCAL_MACHINE, EXT_TEST_KEY);
        UtilClearError();
    }
};

}  // namespace

TEST_F(ExtensionLoading, OnlyTheExactVersionStringPasses) {
    struct Case {
        std::string path;
        BOOL matches;
    };
    const Case cases[] = {
        {ExtLibrary("tes_ext_plain"), TRUE},
        {ExtLibrary("tes_ext_stubborn"), TRUE},
        {ExtLibrary("tes_ext_newer"), FALSE},              // "2.3.0.1"
        {ExtTestFolder() + "test_extensions.exe", FALSE},  // no version resource
        {ExtTestFolder() + "no_such_extension.dll", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtVersionMatches(c.path.c_str()), c.matches) << c.path;
}

TEST_F(ExtensionLoading, ARefusedAddInHandleEndsTheLoadingAndLeavesNothing) {
    ExtWriteList({Plain("a"), Plain("b")});
    MenuWindow window;
    window.Data()->StoreSession = 0;  // no session: the add-in library has nothing to hand out
    TesApiCounts before = ExtApiCounts();
    EXPECT_EQ(ExtLoadAll(window.Hwnd(), window.Data()), 0);
    TesApiCounts after = ExtApiCounts();
    // The first extension was refused; the second was never asked for.
    EXPECT_EQ(after.refusals - before.refusals, 1);
    EXPECT_EQ(after.inits, before.inits);
    EXPECT_EQ(ExtLogCount("tes_ext_plain", "init"), 0u);
    EXPECT_EQ(window.Extensions(), nullptr);
    EXPECT_EQ(GetMenuState(window.First(), EXT_MENU_PLACEHOLDER, MF_BYCOMMAND), (UINT)-1);
    EXPECT_EQ(GetModuleHandleA(ExtLibrary("tes_ext_plain").c_str()), nullptr);
}

TEST_F(ExtensionLoading, NinetyNineExtensionsLoadAndTheHundredthDoesNot) {
    std::vector<ExtListed> list;
    for (int i = 0; i < 100; ++i) {
        char name[8];
        snprintf(name, sizeof name, "e%03d", i);
        list.push_back(Plain(name));
    }
    ExtWriteList(list);
    TesApiCounts before = ExtApiCounts();
    {
        MenuWindow window;
        window.Data()->StoreSession = 1;  // the add-in library keeps it as an opaque value
        ASSERT_EQ(ExtLoadAll(window.Hwnd(), window.Data()), 1);
        HMENU popup = window.Extensions();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(GetMenuItemCount(popup), 99);
        EXPECT_EQ(GetMenuItemID(popup, 0), 1301u);
        EXPECT_EQ(GetMenuItemID(popup, 98), 1399u);
        EXPECT_EQ(GetMenuState(popup, 1400, MF_BYCOMMAND), (UINT)-1);
        EXPECT_EQ(ExtApiCounts().inits - before.inits, 99);
        // Grayed: no book is open, so no command has its handler.
        EXPECT_TRUE(GetMenuState(popup, 1301, MF_BYCOMMAND) & MF_GRAYED);
        EXPECT_EQ(ExtMenuText(popup, 1301), "Plain Test Tool...");
    }
    // The window's end ended every one of them once, and gave back every add-in handle.
    EXPECT_EQ(ExtLogCount("tes_ext_plain", "term"), 99u);
    EXPECT_EQ(ExtApiCounts().terms - before.terms, 99);
    EXPECT_EQ(GetModuleHandleA(ExtLibrary("tes_ext_plain").c_str()), nullptr);
}

TEST_F(ExtensionLoading, MenuTextsComeFromTheListElseTheLibraryElseTheSubkey) {
    ExtWriteList({{"a", {{"Path", ExtLibrary("tes_ext_plain")}, {"Menu", "&Count"}}, {}},
                  {"b", {{"Path", ExtLibrary("tes_ext_stubborn")}}, {}},
                  {"c", {{"Menu", "No path"}}, {}}},
                 "&Tools");
    MenuWindow window;
    window.Data()->StoreSession = 1;
    ASSERT_EQ(ExtLoadAll(window.Hwnd(), window.Data()), 1);
    HMENU popup = window.Extensions();
    ASSERT_NE(popup, nullptr);
    char title[64] = "";
    GetMenuStringA(window.First(), 1, title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, "&Tools");
    EXPECT_EQ(GetMenuItemCount(popup), 2);
    EXPECT_EQ(ExtMenuText(popup, 1301), "&Count");
    EXPECT_EQ(ExtMenuText(popup, 1302), "Stubborn Test Tool...");
    EXPECT_EQ(GetMenuState(popup, 1303, MF_BYCOMMAND), (UINT)-1);
}

TEST_F(ExtensionLoading, AListOfNothingLoadableRemovesThePlaceholder) {
    ExtWriteList({{"a", {{"Path", ExtLibrary("tes_ext_newer")}}, {}}, {"b", {}, {}}});
    MenuWindow window;
    window.Data()->StoreSession = 1;
    EXPECT_EQ(ExtLoadAll(window.Hwnd(), window.Data()), 1);
    EXPECT_EQ(window.Extensions(), nullptr);
    EXPECT_EQ(GetMenuState(window.First(), EXT_MENU_PLACEHOLDER, MF_BYCOMMAND), (UINT)-1);
    EXPECT_EQ(GetMenuItemCount(window.First()), 2);
}
