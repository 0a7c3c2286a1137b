// The keyboard hook's F1: help for the book's active window on the key's release only,
// and a release in a window outside the book is not passed on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_handlers.h"
#include "startup.h"
#include "tsutil.h"

namespace {

std::vector<ULONG_PTR> g_helpContexts;

BOOL HelpHook(HWND, const char*, UINT, ULONG_PTR context) {
    g_helpContexts.push_back(context);
    return TRUE;
}

LRESULT CALLBACK TopicProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == UtilGetHelpMessage() && m) return 77;
    return DefWindowProcA(w, m, wp, lp);
}

HWND MakeTopWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = TopicProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "StartHookTestWindow";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "StartHookTestWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

TEST(KeyboardHook, F1ReleasedInTheBookAsksForHelpOnTheActiveWindow) {
    UtilHelpHook old = UtilSetHelpHook(HelpHook);
    HWND book = MakeTopWindow();
    HWND stranger = MakeTopWindow();
    HWND savedMain = g_App.MainWindow;
    g_App.MainWindow = book;
    struct Row {
        HWND active;
        LPARAM flags;
        size_t helpCalls;
    } rows[] = {
        {book, 0, 0},                    // the press does nothing
        {book, (LPARAM)0xC0000001, 1},   // the release asks for help
        {stranger, (LPARAM)0xC0000001, 0},  // not the book: no help
    };
    for (const Row& row : rows) {
        g_helpContexts.clear();
        SetActiveWindow(row.active);
        ASSERT_EQ(GetActiveWindow(), row.active);
        LRESULT r = AppKeyboardHook(HC_ACTION, VK_F1, row.flags);
        EXPECT_EQ(r, 0);
        ASSERT_EQ(g_helpContexts.size(), row.helpCalls);
        if (row.helpCalls) {
            EXPECT_EQ(g_helpContexts[0], 77u);
        }
    }
    g_App.MainWindow = savedMain;
    DestroyWindow(book);
    DestroyWindow(stranger);
    UtilSetHelpHook(old);
}

namespace {

struct HelpCall {
    std::string file;
    UINT command;
    ULONG_PTR context;
};
std::vector<HelpCall> g_helpCalls;

BOOL RecordHelp(HWND, const char* file, UINT command, ULONG_PTR context) {
    g_helpCalls.push_back({file ? file : "", command, context});
    return TRUE;
}

}  // namespace

TEST(KeyboardHook, F1WhileAnOleDialogAnnouncedATopicShowsItInTheOverviewWindow) {
    UtilHelpHook old = UtilSetHelpHook(RecordHelp);
    g_helpCalls.clear();
    std::string topic = "C:\\elsewhere\\objects.hlp";
    PumpMsg msg = PumpMsg();
    msg.wParam = 1820;
    msg.lParam = (LPARAM)topic.c_str();
    EXPECT_EQ(AppOleDialogEntry(&msg, nullptr), PUMP_CONTINUE);
    // The dialog's own text may be gone by the time F1 comes: the announcement was copied.
    topic.assign(topic.size(), 'x');
    EXPECT_EQ(AppKeyboardHook(HC_ACTION, VK_F1, (LPARAM)0xC0000001), 0);
    ASSERT_EQ(g_helpCalls.size(), 1u);
    EXPECT_EQ(g_helpCalls[0].file, "C:\\elsewhere\\objects.hlp>overview");
    EXPECT_EQ(g_helpCalls[0].command, (UINT)HELP_CONTEXT);
    EXPECT_EQ(g_helpCalls[0].context, 1820u);
    // After the dialog's exit F1 is the book's again.
    EXPECT_EQ(AppOleDialogExit(&msg, nullptr), PUMP_CONTINUE);
    g_helpCalls.clear();
    ULONG_PTR context = 0;
    char text[64];
    EXPECT_FALSE(AppOleHelpAnnounced(&context, text, sizeof text));
    UtilSetHelpHook(old);
}
