// The select list on a real window: items numbered from 0, the list opens on request, a key
// pick or a click notifies 1035 and WM_USER+3 answers the item, Escape or leaving the
// control notifies 1037 and keeps the old choice.
#include <gtest/gtest.h>

#include "control_host.h"

namespace {

const int kListId = 2001;

BOOL CALLBACK FindList(HWND w, LPARAM out) {
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (IsWindowVisible(w) && !lstrcmpiA(cls, "ListBox")) *(HWND*)out = w;
    return TRUE;
}

// The select list's open list: a visible list box of the thread.
HWND OpenList() {
    HWND list = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindList, (LPARAM)&list);
    return list;
}

TEST(SelectList, KeysAndClicksPickAnItemAndEscapeAbandons) {
    TesControlHost host;
    HWND s = host.Make(UTIL_CLASS_SELECT_LIST, kListId, 2, 10, 10, 150, 22);
    const char* items[] = {"Low", "Normal", "High"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SendMessageA(s, UTIL_SELECT_ADD, 0, (LPARAM)items[i]), i);
    EXPECT_EQ(SendMessageA(s, UTIL_SELECT_GET, 0, 0), -1);
    ASSERT_EQ(SendMessageA(s, UTIL_SELECT_SET, 1, 0), 0);
    EXPECT_EQ(SendMessageA(s, UTIL_SELECT_SET, 3, 0), UTIL_CTL_FAIL);

    host.Clear();
    SendMessageA(s, UTIL_SELECT_OPEN, 1, 0);
    HWND list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetFocus(), s) << "the control keeps the keyboard";
    SendMessageA(s, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(s, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(host.Notices(), std::vector<TesNotice>({{kListId, UTIL_SELECT_CHOSEN}}));
    EXPECT_EQ(SendMessageA(s, UTIL_SELECT_GET, 0, 0), 2);
    EXPECT_FALSE(IsWindowVisible(list));

    host.Clear();
    SendMessageA(s, UTIL_SELECT_OPEN, 1, 0);
    SendMessageA(s, WM_KEYDOWN, VK_UP, 0);
    SendMessageA(s, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(host.Notices(), std::vector<TesNotice>({{kListId, UTIL_SELECT_ABANDONED}}));
    EXPECT_EQ(SendMessageA(s, UTIL_SELECT_GET, 0, 0), 2) << "the old choice stays";

    // A click on the first item picks it.
    host.Clear();
    SendMessageA(s, UTIL_SELECT_OPEN, 1, 0);
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, 0, (LPARAM)&item);
    LPARAM at = MAKELPARAM(item.left + 3, (item.top + item.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(host.Count(UTIL_SELECT_CHOSEN), 1);
    EXPECT_EQ(SendMessageA(s, UTIL_SELECT_GET, 0, 0), 0);

    // Leaving the control while the list is open abandons it.
    host.Clear();
    SendMessageA(s, UTIL_SELECT_OPEN, 1, 0);
    SetFocus(host.Hwnd());
    EXPECT_EQ(host.Notices(), std::vector<TesNotice>({{kListId, UTIL_SELECT_ABANDONED}}));
}

}  // namespace
