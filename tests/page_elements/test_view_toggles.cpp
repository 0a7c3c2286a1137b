// Full screen and the minimised tools column on the real window with the program's menu:
// full screen lays the client area over the screen and, given again, puts the window and
// the icon bar back; a refused switch changes nothing; 3008 renames its menu item.
#include "page_fixture.h"

#include <string>

#include "app_res.h"
#include "book_handlers.h"
#include "file_fixture.h"
#include "tsutil.h"

namespace {

// The icon bar's hide (3006) and show (3007) commands as the bar answers them.
int IconBarCommand(PumpMsg* msg, uintptr_t* data) {
    // One handler serves both commands: the id in the low word of wParam decides the state, so
    // 3007 sets IconBarShown to 1 and 3006 sets it to 0.
    AppData* d = AppGetData(msg->window);
    d->IconBarShown = LOWORD(msg->wParam) == CMD_VIEW_SHOW_ICON_BAR;
    // The first caller word carries the address of the fixture's counter, so a test can tell
    // whether either command was raised at all.
    ++*(int*)data[0];
    return PUMP_HANDLED;
}

// Fails without touching anything, so whatever a test finds changed afterwards was done by the
// code that raised the message.
int Refuse(PumpMsg*, uintptr_t*) { return PUMP_FAIL; }

class ViewToggleTest : public PageElementsTest {
protected:
    void SetUp() override {
        PageElementsTest::SetUp();
        HWND window = Hwnd();
        // The menu has to be on the window before any test runs, because Checked and the menu text
        // test read the state of its items. Once set, it belongs to the window and is destroyed
        // with it.
        HMENU menu = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(1));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(SetMenu(window, menu));
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&m_iconBarCalls};
        for (UINT id : {CMD_VIEW_HIDE_ICON_BAR, CMD_VIEW_SHOW_ICON_BAR})
            ASSERT_TRUE(PumpAddCommandEvent(window, id, PUMP_APPEND, words, IconBarCommand, nullptr));
        ASSERT_TRUE(PumpAddCommandEvent(window, CMD_VIEW_FULL_SCREEN, PUMP_APPEND, nullptr, BookToggleFullScreen, nullptr));
        ASSERT_TRUE(PumpAddCommandEvent(window, CMD_VIEW_MINIMIZE_TOOLS, PUMP_APPEND, nullptr, BookToggleMenuOption,
                                        nullptr));
        // A known place well inside the screen makes the window rectangle differ from the
        // full-screen one, so a restore that did nothing would show.
        SetWindowPos(window, nullptr, 40, 30, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
        // Rebuilds asked for during the set-up are taken out here, so that the first count in a
        // test covers the test's own commands only.
        Book().Book().TakePosted(PUMP_MSG_REBUILD);
        Data()->PendingRebuild = 0;
    }
    // Raises the command directly instead of posting it, so the handlers' answer comes back and a
    // refusal can be seen as PUMP_FAIL.
    int Command(UINT id) { return PumpRaiseEventEvent(Hwnd(), WM_COMMAND, id, 0, nullptr, nullptr); }
    bool Checked(UINT id) { return GetMenuState(GetMenu(Hwnd()), id, MF_BYCOMMAND) & MF_CHECKED; }
    // Counting also empties: the posted rebuilds are taken and the pending mark is cleared, so
    // each call reports only what came since the last one.
    int Rebuilds() {
        int n = Book().Book().TakePosted(PUMP_MSG_REBUILD);
        Data()->PendingRebuild = 0;
        return n;
    }

    int m_iconBarCalls = 0;
};

TEST_F(ViewToggleTest, FullScreenTwiceRestoresTheWindowAndTheIconBar) {
    HWND window = Hwnd();
    // The second pass starts with the icon bar hidden, which shows that leaving full screen brings
    // back the earlier state and does not simply show the bar. It relies on the first pass having
    // put the window back.
    for (BOOL iconBar : {TRUE, FALSE}) {
        SCOPED_TRACE(iconBar ? "icon bar on" : "icon bar off");
        Data()->IconBarShown = iconBar;
        RECT before;
        GetWindowRect(window, &before);

        ASSERT_NE(Command(CMD_VIEW_FULL_SCREEN), PUMP_FAIL);
        EXPECT_TRUE(Data()->FullScreen);
        EXPECT_TRUE(Checked(CMD_VIEW_FULL_SCREEN));
        EXPECT_FALSE(Data()->DateTrackerAllowed);
        EXPECT_FALSE(Data()->IconBarShown) << "the icon bar goes";
        EXPECT_FALSE(Data()->LayoutSuspended);
        EXPECT_EQ(Rebuilds(), 1);
        RECT client;
        GetClientRect(window, &client);
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        EXPECT_EQ(origin.x, 0);
        // The client area starts one pixel below the top of the screen but has the full screen
        // height, so on a screen 1080 high it covers rows 1 to 1080 and its last row lies off the
        // screen.
        EXPECT_EQ(origin.y, 1);
        EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYSCREEN));
        // The system menu cannot move or size a full-screen window.
        SendMessageA(window, WM_INITMENU, (WPARAM)GetMenu(window), 0);
        // FALSE asks for the window's own system menu without resetting it, so the same handle
        // still shows the current state after full screen ends.
        HMENU system = GetSystemMenu(window, FALSE);
        EXPECT_TRUE(GetMenuState(system, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED);
        EXPECT_TRUE(GetMenuState(system, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED);

        ASSERT_NE(Command(CMD_VIEW_FULL_SCREEN), PUMP_FAIL);
        EXPECT_FALSE(Data()->FullScreen);
        EXPECT_FALSE(Checked(CMD_VIEW_FULL_SCREEN));
        EXPECT_TRUE(Data()->DateTrackerAllowed);
        EXPECT_EQ(Data()->IconBarShown, iconBar) << "the icon bar as it was";
        EXPECT_EQ(Rebuilds(), 1);
        RECT after;
        GetWindowRect(window, &after);
        EXPECT_EQ(TesRectText(after), TesRectText(before));
        // The greying ended with full screen.
        EnableMenuItem(system, SC_MOVE, MF_BYCOMMAND | MF_ENABLED);
        // The Move item was enabled by hand just before, so this checks that opening the menu does
        // not grey it again, not that it removes the greying.
        SendMessageA(window, WM_INITMENU, (WPARAM)GetMenu(window), 0);
        EXPECT_FALSE(GetMenuState(system, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED);
    }
    EXPECT_FALSE(UtilIsErrorPending());
}

TEST_F(ViewToggleTest, ARefusedFullScreenSwitchChangesNothing) {
    HWND window = Hwnd();
    Data()->IconBarShown = TRUE;
    // At the front of the list the refusal is reached before the handlers that were already
    // registered for this message.
    ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_FULL_SCREEN_END, PUMP_FRONT, nullptr, Refuse, nullptr));
    RECT before;
    GetWindowRect(window, &before);
    EXPECT_EQ(Command(CMD_VIEW_FULL_SCREEN), PUMP_FAIL);
    UtilClearError();
    RECT after;
    GetWindowRect(window, &after);
    EXPECT_EQ(TesRectText(after), TesRectText(before));
    EXPECT_FALSE(Data()->FullScreen);
    EXPECT_FALSE(Data()->LayoutSuspended) << "the layout does not stay held";
    EXPECT_TRUE(Data()->IconBarShown);
    // No call at all means the switch was refused before the icon bar was touched; a bar hidden
    // and then shown again would count two.
    EXPECT_EQ(m_iconBarCalls, 0);
    EXPECT_FALSE(Checked(CMD_VIEW_FULL_SCREEN));
    EXPECT_EQ(Rebuilds(), 0);
}

TEST_F(ViewToggleTest, TheMinimisedToolsColumnFlipsItsMenuTextAndRebuilds) {
    struct Row {
        BOOL minimised;
        UINT text;
    } rows[] = {{TRUE, 25402}, {FALSE, 25403}, {TRUE, 25402}};
    for (const Row& row : rows) {
        ASSERT_NE(Command(CMD_VIEW_MINIMIZE_TOOLS), PUMP_FAIL);
        EXPECT_EQ(Data()->MinimizeToolBar, row.minimised);
        char text[256] = "";
        GetMenuStringA(GetMenu(Hwnd()), CMD_VIEW_MINIMIZE_TOOLS, text, sizeof text, MF_BYCOMMAND);
        // Without this check a string missing from the resources would compare equal to an empty
        // menu text.
        EXPECT_NE(TesString(row.text), "");
        EXPECT_EQ(std::string(text), TesString(row.text));
        EXPECT_EQ(Rebuilds(), 1) << "the layout reads the option";
    }
}

}  // namespace
