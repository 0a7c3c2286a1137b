// The main book window: its window procedure, the class procedure of "PkBook".
#pragma once

#include <windows.h>

LRESULT CALLBACK AppMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
