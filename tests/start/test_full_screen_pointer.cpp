// Full screen in the running program, met with the X server's own pointer as a person's
// mouse gives it: a press on the full-screen book lets the platform hold the pointer to the
// screen; once full screen ends through its restore button, a dialog chosen from the menu
// takes a click again (a menu takes the pointer for itself and gives it back when it ends).
#include <gtest/gtest.h>

#include <string>

#include "app_data.h"
#include "app_res.h"
#include "dialogs.h"
#include "host_python.h"
#include "message_boxes.h"
#include "pump.h"
#include "start_fixture.h"
#include "startup.h"

namespace {

const UINT kRestoreButton = 3005;  // the button that ends full screen, made while it lasts
const char kPointer[] = "tests/support/x_pointer.py";

std::string Pointer(const std::string& action, POINT at = {0, 0}) {
    std::vector<std::string> arguments = {action};
    if (action != "release") arguments.insert(arguments.end(), {std::to_string(at.x), std::to_string(at.y)});
    std::vector<std::string> answer = RunHostPython(kPointer, arguments);
    return answer.empty() ? std::string("no answer") : answer[0];
}

POINT ScreenCentre(HWND window, RECT r) {
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &p);
    return p;
}

void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

// The menu bar's item whose popup holds the command, and that popup; -1 when none does.
int MenuHolding(HMENU bar, UINT command, HMENU* popup) {
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        HMENU sub = GetSubMenu(bar, i);
        if (sub && GetMenuState(sub, command, MF_BYCOMMAND) != (UINT)-1) {
            *popup = sub;
            return i;
        }
    }
    return -1;
}

// Chooses the About item of the open Help menu with the pointer, from inside the menu's loop.
HMENU g_helpMenu = nullptr;
std::string g_itemClick;
void CALLBACK ChooseAbout(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    for (int i = 0; i < GetMenuItemCount(g_helpMenu); ++i) {
        RECT r;
        if (GetMenuItemID(g_helpMenu, i) != CMD_HELP_ABOUT || !GetMenuItemRect(nullptr, g_helpMenu, i, &r)) continue;
        g_itemClick = Pointer("click", {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return;
    }
    g_itemClick = "the About item is not on show";
    EndMenu();
}

class FullScreenProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNORMAL, &m_window), 1);
        m_app = AppGetData(m_window);
        ASSERT_TRUE(m_app);
        ASSERT_TRUE(PumpUntil([&] { return m_app->BookFile != 0 && m_app->FrontCover && m_app->BackCover; }));
        PumpPendingMessages();
        SetForegroundWindow(m_window);
        PumpFor(300);
    }
    void TearDown() override {
        if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    }

    TesScriptedMessageBoxes m_boxes;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
};

}  // namespace

TEST_F(FullScreenProgram, AfterFullScreenEndsByItsButtonAClickReachesADialog) {
    SendMessageA(m_window, WM_COMMAND, CMD_VIEW_FULL_SCREEN, 0);
    PumpObject* restore = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        restore = PumpGetObjectFromID(m_window, kRestoreButton);
        return m_app->FullScreen && restore && PumpIsObjectVisible(restore);
    })) << "full screen shows its restore button";
    RECT client;
    GetClientRect(m_window, &client);
    ASSERT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));

    // The button held down a while on the full-screen book, then let go, as a hand does.
    const POINT button = ScreenCentre(m_window, PumpObjectAttributes(restore)->rect);
    ASSERT_EQ(Pointer("press", button), "done");
    PumpFor(800);
    ASSERT_EQ(Pointer("release"), "done");
    ASSERT_TRUE(PumpUntil([&] { return !m_app->FullScreen; })) << "the restore button ends full screen";
    PumpFor(500);

    // Help > About Tessarine..., both clicked.
    HMENU bar = GetMenu(m_window);
    const int help = MenuHolding(bar, CMD_HELP_ABOUT, &g_helpMenu);
    ASSERT_GE(help, 0);
    RECT title;
    ASSERT_TRUE(GetMenuItemRect(m_window, bar, help, &title));
    bool taken = false;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND dialog) {
        RECT ok;
        GetClientRect(GetDlgItem(dialog, IDOK), &ok);
        const POINT at = ScreenCentre(GetDlgItem(dialog, IDOK), ok);
        ASSERT_EQ(Pointer("click", at), "done");
        // OK ends the box: it is hidden at once, before its loop returns.
        taken = PumpUntil([&] { return !IsWindowVisible(dialog); });
    });
    ASSERT_EQ(Pointer("click", {(title.left + title.right) / 2, (title.top + title.bottom) / 2}), "done");
    SetTimer(nullptr, 0, 500, ChooseAbout);  // runs in the menu's own loop
    ASSERT_TRUE(PumpUntil([&] { return dialogs.Count() == 1; }, 8000)) << "the About item: " << g_itemClick;
    EXPECT_EQ(g_itemClick, "done");
    EXPECT_TRUE(taken) << "a click on the About box's OK button ends it";
}
