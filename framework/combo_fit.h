// Sizing a dialog's drop-down combo box to its items.
#pragma once

#include <windows.h>

// Grows a drop-down combo box (control id of dialog, or of window when dialog is none) so
// that its list shows every item and one empty row, at most half a screen of rows. Only
// system combo boxes are changed.
void AppFitComboDropDown(HWND window, HWND dialog, int controlId);
