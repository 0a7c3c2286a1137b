// What the icon bar's files share: the control's messages and the program's own marks.
#pragma once

#include "iconbar.h"

// Set while the program itself releases link buttons, so their release is not a press.
extern BOOL g_iconBarReleasing;
// Set while every bar is being shown again (command 3007).
BOOL BookIconBarUpdating(void);
// Lays the book window out again around the bars as they now stand, unless start-up has
// not finished or the program is already doing it.
void BookIconBarRelayout(HWND window);
