// The keyboard hook's F1: help for the book's active window on the key's release only,
// and a release in a window outside the book is not passed on.
#include <gtest/gtest.h>

#include <vector>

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
