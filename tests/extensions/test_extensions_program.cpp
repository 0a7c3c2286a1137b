// Extensions in the started program: the Extensions menu and the Help-menu items they
// add, their command with its refresh, their bubbles, their say in a book's closing, and
// their end with the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "app/extensions/extensions.h"
#include "ext_fixture.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "message_boxes.h"
#include "refresh.h"
#include "startup.h"
#include "tsutil.h"

namespace {

struct HelpCall {
    std::string file;
    UINT command;
};
std::vector<HelpCall> g_helpCalls;
BOOL RecordHelp(HWND, const char* file, UINT command, ULONG_PTR) {
    g_helpCalls.push_back({file ? file : "", command});
    return TRUE;
}

ExtListed WithHelp(const char* subkey, const char* build, const char* helpMenu, const char* bubble) {
    ExtListed e{subkey, {{"Path", ExtLibrary(build)}, {"HelpPath", std::string("C:\\help\\") + build + ".hlp"},
                         {"HelpMenu", helpMenu}},
                {}};
    if (bubble) e.texts.push_back({"HelpBubble", bubble});
    return e;
}

class ExtensionsInProgram : public testing::Test {
protected:
    void SetUp() override {
        ExtClearLogs();
        g_helpCalls.clear();
        m_oldHook = UtilSetHelpHook(RecordHelp);
    }
    void TearDown() override {
        Stop();
        UtilSetHelpHook(m_oldHook);
        DeleteKeyTree(HKEY_LOCAL_MACHINE, EXT_TEST_KEY);
    }
    void Start() {
        m_before = ExtApiCounts();
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &m_window), 1);
        m_app = AppGetData(m_window);
        ASSERT_TRUE(m_app);
        ASSERT_TRUE(PumpUntil([&] { return m_app->BookFile != 0 && m_app->FrontCover && m_app->BackCover; }));
        PumpPendingMessages();
        HMENU own = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDM_MAIN));
        if (own) {
            HMENU help = GetSubMenu(own, GetMenuItemCount(own) - 1);
            for (int i = 0; i < GetMenuItemCount(help); ++i)
                m_ownSeparators += (GetMenuState(help, i, MF_BYPOSITION) & MF_SEPARATOR) != 0;
            DestroyMenu(own);
        }
    }
    void Stop() {
        if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        m_window = nullptr;
        StartCleanUp();
    }
    HMENU First() const { return GetSubMenu(GetMenu(m_window), 0); }
    HMENU Help() const {
        HMENU bar = GetMenu(m_window);
        return GetSubMenu(bar, GetMenuItemCount(bar) - 1);
    }
    HMENU Extensions() const {
        for (int i = 0; i < GetMenuItemCount(First()); ++i)
            if (HMENU sub = GetSubMenu(First(), i)) return sub;
        return nullptr;
    }
    // What a command's bubble answers: its text, or "" for none.
    std::string Bubble(UINT id) {
        PumpMsg ask = {};
        PumpRaiseEventEvent(m_window, PUMP_MSG_COMMAND_BUBBLE, id, 0, nullptr, &ask);
        return ask.result ? (const char*)ask.result : "";
    }
    bool Grayed(UINT id) const { return GetMenuState(Extensions(), id, MF_BYCOMMAND) & MF_GRAYED; }
    // Closes the book as the Close command does: the extensions are asked first.
    int CloseBook() {
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        int answer = PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr);
        PumpPendingMessages();
        return answer;
    }

    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    TesApiCounts m_before = {};
    UtilHelpHook m_oldHook = nullptr;
    int m_ownSeparators = 0;  // of the Help menu as the resources make it
};

}  // namespace

TEST_F(ExtensionsInProgram, WithoutTheListThePlaceholderLeavesTheFileMenu) {
    DeleteKeyTree(HKEY_LOCAL_MACHINE, EXT_TEST_KEY);
    Start();
    EXPECT_EQ(GetMenuState(First(), EXT_MENU_PLACEHOLDER, MF_BYCOMMAND), (UINT)-1);
    EXPECT_EQ(Extensions(), nullptr);
    EXPECT_EQ(ExtApiCounts().inits, m_before.inits);
}

TEST_F(ExtensionsInProgram, ListedExtensionsGetTheirItemsAndHelpItemsNewestOnTop) {
    ExtWriteList({{"a", {{"Path", ExtLibrary("tes_ext_newer")}}, {}},
                  WithHelp("b", "tes_ext_plain", "Plain Tool &Help", "How the plain tool counts"),
                  WithHelp("c", "tes_ext_stubborn", "Stubborn Tool H&elp", nullptr)},
                 "E&xtras");
    Start();
    HMENU popup = Extensions();
    ASSERT_NE(popup, nullptr);
    // The other version is skipped: the next one takes the second id.
    EXPECT_EQ(GetMenuItemCount(popup), 2);
    EXPECT_EQ(GetMenuState(popup, 1301, MF_BYCOMMAND), (UINT)-1);
    EXPECT_EQ(ExtMenuText(popup, 1302), "Plain Test Tool...");
    EXPECT_EQ(ExtMenuText(popup, 1303), "Stubborn Test Tool...");
    char title[64] = "";
    for (int i = 0; i < GetMenuItemCount(First()); ++i)
        if (GetSubMenu(First(), i) == popup) GetMenuStringA(First(), i, title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, "E&xtras");
    // A book is open: both commands have their handlers.
    EXPECT_FALSE(Grayed(1302));
    EXPECT_FALSE(Grayed(1303));

    // Help menu: the later extension's item above the earlier one's, one separator, About.
    HMENU help = Help();
    int n = GetMenuItemCount(help);
    ASSERT_GE(n, 4);
    EXPECT_EQ(GetMenuItemID(help, n - 1), (UINT)EXT_HELP_ANCHOR);
    EXPECT_EQ(GetMenuState(help, n - 2, MF_BYPOSITION) & MF_SEPARATOR, (UINT)MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(help, n - 3), 9102u);
    EXPECT_EQ(GetMenuItemID(help, n - 4), 9103u);
    int separators = 0;
    for (int i = 0; i < n; ++i) separators += (GetMenuState(help, i, MF_BYPOSITION) & MF_SEPARATOR) != 0;
    EXPECT_EQ(separators, m_ownSeparators + 1);
    EXPECT_EQ(ExtMenuText(help, 9103), "Stubborn Tool H&elp");

    // Bubbles: the help item's own text, else the description; the command's description.
    EXPECT_EQ(Bubble(9102), "How the plain tool counts");
    EXPECT_EQ(Bubble(9103), "Stubborn Test Tool counts the test's calls");
    EXPECT_EQ(Bubble(1302), "Plain Test Tool counts the test's calls");

    // The help item opens the extension's own help file's contents through the help routine.
    SendMessageA(m_window, WM_COMMAND, 9102, 0);
    ASSERT_EQ(g_helpCalls.size(), 1u);
    EXPECT_EQ(g_helpCalls[0].file, "C:\\help\\tes_ext_plain.hlp");
    EXPECT_EQ(g_helpCalls[0].command, (UINT)HELP_FINDER);

    // What the extensions were told: started with the window's session, handed the
    // resources, told of the book with the store's own file.
    char opened[64];
    snprintf(opened, sizeof opened, "opened file=%lld ours=1", (long long)m_app->BookFile);
    const std::vector<std::string> expected = {"init window=1 session=1", "resource program=1 resources=1", opened};
    EXPECT_EQ(ExtLog("tes_ext_plain"), expected);
    EXPECT_TRUE(ExtLog("tes_ext_newer").empty());
    EXPECT_EQ(ExtApiCounts().inits - m_before.inits, 2);
}

TEST_F(ExtensionsInProgram, TheCommandRunsAndThenThePagesAreRefreshed) {
    ExtWriteList({{"a", {{"Path", ExtLibrary("tes_ext_plain")}}, {}}});
    Start();
    // Open at the first section that keeps entries.
    SectionInstance* section = m_app->SectionInstances;
    while (section && !section->sectionRecord) section = section->next;
    ASSERT_TRUE(section);
    ASSERT_TRUE(BookTurnTo(m_window, 4104, section, 0, 1)) << UtilGetErrorCode();
    PumpPendingMessages();
    ASSERT_EQ(AppGetRefreshQueue(), nullptr);
    SendMessageA(m_window, WM_COMMAND, 1301, 0);
    EXPECT_EQ(ExtLogCount("tes_ext_plain", "command window=1 ours=1"), 1u);
    // The sections on show are queued, and the queue is drained on the posted message.
    std::vector<SectionInstance*> queued;
    for (DeferredRefresh* n = AppGetRefreshQueue(); n; n = n->next) queued.push_back(n->section);
    std::vector<SectionInstance*> shown;
    for (SectionInstance* s : {m_app->LeftSection, m_app->RightSection})
        if (s && s->sectionRecord && (shown.empty() || shown.back() != s)) shown.push_back(s);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(queued, shown);
    MSG waiting;
    EXPECT_TRUE(PeekMessageA(&waiting, m_window, PUMP_MSG_REFRESH_QUEUE, PUMP_MSG_REFRESH_QUEUE, PM_NOREMOVE));
    PumpPendingMessages();
    EXPECT_EQ(AppGetRefreshQueue(), nullptr);
}

TEST_F(ExtensionsInProgram, AClosedBookGraysTheItemAndTakesItsBubbleAway) {
    ExtWriteList({{"a", {{"Path", ExtLibrary("tes_ext_plain")}}, {}}});
    Start();
    ASSERT_FALSE(Grayed(1301));
    ASSERT_NE(Bubble(1301), "");
    EXPECT_NE(CloseBook(), PUMP_FAIL);
    ASSERT_EQ(m_app->BookFile, 0);
    EXPECT_TRUE(Grayed(1301));
    EXPECT_EQ(Bubble(1301), "");
    EXPECT_EQ(ExtLogCount("tes_ext_plain", "closing answer=1"), 1u);
    EXPECT_EQ(ExtApiCounts().filesClosing - m_before.filesClosing, 1);
    // The command without its handler does nothing.
    SendMessageA(m_window, WM_COMMAND, 1301, 0);
    EXPECT_EQ(ExtLogCount("tes_ext_plain", "command"), 0u);
}

TEST_F(ExtensionsInProgram, AnExtensionThatObjectsKeepsTheBookOpenAndTheAddInUntold) {
    ExtWriteList({{"a", {{"Path", ExtLibrary("tes_ext_stubborn")}}, {}}});
    Start();
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSING, 0, 0, nullptr, nullptr), PUMP_HANDLED);
    EXPECT_EQ(ExtLogCount("tes_ext_stubborn", "closing answer=0"), 1u);
    EXPECT_EQ(ExtApiCounts().filesClosing, m_before.filesClosing);
    EXPECT_EQ(CloseBook(), PUMP_HANDLED);
    EXPECT_NE(m_app->BookFile, 0);
    EXPECT_FALSE(Grayed(1301));
}

TEST_F(ExtensionsInProgram, TheWindowsEndEndsEachExtensionOnce) {
    ExtWriteList({{"a", {{"Path", ExtLibrary("tes_ext_plain")}}, {}},
                  {"b", {{"Path", ExtLibrary("tes_ext_stubborn")}}, {}}});
    Start();
    EXPECT_EQ(ExtLogCount("tes_ext_plain", "term"), 0u);
    Stop();
    EXPECT_EQ(ExtLogCount("tes_ext_plain", "term"), 1u);
    EXPECT_EQ(ExtLogCount("tes_ext_stubborn", "term"), 1u);
    TesApiCounts after = ExtApiCounts();
    EXPECT_EQ(after.inits - m_before.inits, 2);
    EXPECT_EQ(after.terms - m_before.terms, 2);
    // The window's end closes the book without asking: the extensions were not asked.
    EXPECT_EQ(ExtLogCount("tes_ext_stubborn", "closing"), 0u);
    EXPECT_EQ(GetModuleHandleA(ExtLibrary("tes_ext_plain").c_str()), nullptr);
}

TEST_F(ExtensionsInProgram, AnExtensionThatDeclinesToStartKeepsItsItemGrayedAndIsNeverCalledAgain) {
    ExtWriteList({{"a", {{"Path", ExtLibrary("tes_ext_declining")}}, {}}});
    Start();
    // Loaded (its item is there, its library asked for resources) but without a command.
    EXPECT_EQ(ExtMenuText(Extensions(), 1301), "Declining Test Tool...");
    EXPECT_TRUE(Grayed(1301));
    EXPECT_EQ(Bubble(1301), "Declining Test Tool counts the test's calls");
    SendMessageA(m_window, WM_COMMAND, 1301, 0);
    EXPECT_NE(CloseBook(), PUMP_FAIL);
    EXPECT_EQ(m_app->BookFile, 0);
    Stop();
    const std::vector<std::string> expected = {"init window=1 session=1", "resource program=1 resources=1"};
    EXPECT_EQ(ExtLog("tes_ext_declining"), expected);
    // The add-in library was still told of the book and of its closing, and ended.
    TesApiCounts after = ExtApiCounts();
    EXPECT_EQ(after.filesClosing - m_before.filesClosing, 1);
    EXPECT_EQ(after.terms - m_before.terms, 1);
}
