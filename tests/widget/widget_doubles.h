// Doubles of the icon bar's button handlers: they record their calls and switch the
// book's IconBarShown, and switching off sends the book a WM_SIZE as the real bar does.
#pragma once

#include <vector>

#include <windows.h>

struct IconBarDouble {
    std::vector<UINT> calls;  // 3006 off, 3007 on
    int answer = 1;
};
extern IconBarDouble g_iconBar;
