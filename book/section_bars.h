// What the bars under a section's pages share.
#pragma once

#include <string>
#include <vector>

#include "book_handlers.h"

// The parts of a bar menu's comma-separated item names, in order (no comma: one part).
std::vector<std::string> BookSplitAtCommas(const std::string& text);
// A menu button under parent, as wide as its widest item, holding the items from firstCommand
// and calling gone when destroyed; 1, or 0 after raising (appendError names a refused item).
int BookMakeBarMenuButton(HWND window, void* owner, const RECT* rect, PumpObject* parent, UINT id, DWORD flags,
                          PumpObjectHandlerProc gone, const std::string* items, int count, UINT firstCommand,
                          int appendError, PumpObject** object);
// Takes the bar's panes down, each slot cleared first; FALSE when one would not go.
BOOL BookRemoveBarPanes(HWND window, PumpObject** slots, int count);
// Lays the panes across the strip; PUMP_FAIL when the layout failed or a pane asked for was not made.
int BookLayoutBarPanes(HWND window, void* section, const RECT* inner, PumpObject* strip, PumpObjectHandlerProc gone,
                       BookPane* panes, int count);
// A bar of three slots: the button pane (none: left out), the menu pane across the rest
// (flagged by which pages are empty) and a spare; PUMP_FAIL when it could not be made.
int BookBuildButtonMenuBar(HWND window, void* section, const RECT* inner, PumpObject* strip, int side, bool leftEmpty,
                           bool rightEmpty, BookPaneCreateProc button, BookPaneCreateProc menu,
                           PumpObjectHandlerProc gone, PumpObject** slots);
