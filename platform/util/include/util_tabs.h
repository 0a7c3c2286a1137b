// Tab pages and the colour picker of the library's dialogs.
#pragma once

#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// Adds a page to a tab control of a dialog: a modeless child dialog made from `templateName`
// of `module` (0 = the resource library) and laid over the control's display area, its tab
// captioned `caption` (a text, or MAKEINTRESOURCE of a string id of that module), at
// `index`. The page passes the notifications of its controls (commands, notifications,
// owner-draw and control-colour messages) on to the dialog, so the dialog answers them as
// its own; choosing a tab shows its page. The page index, or -1 on failure.
TESUTIL_API int UtilAddTabPage(HWND tabControl, const char* caption, int index, HMODULE module,
                               const char* templateName);
// The page window at an index of a tab control, or of the dialog's first tab control; 0 when none.
TESUTIL_API HWND UtilGetTabPage(HWND tabControlOrDialog, int index);
// Shows the page at index and chooses its tab; FALSE for an index without a page.
TESUTIL_API BOOL UtilSelectTabPage(HWND tabControl, int index);
TESUTIL_API int UtilGetCurrentTabPage(HWND tabControl);
// A control of the dialog or of any of its tab pages; 0 when none has that id.
TESUTIL_API HWND UtilGetTabItem(HWND dialog, int id);

// The colour picker: an owner-drawn drop-down list of the library's colours (palette
// references 0x02bbggrr), window class "TesColorPicker". The dialog that owns one forwards
// its WM_DRAWITEM to it and answers its WM_MEASUREITEM.
#define UTIL_COLOR_PICKER_CLASS "TesColorPicker"
#define UTIL_CPM_SETCOLOR 1161  // lParam the colour; the item chosen, -1 when not offered
#define UTIL_CPM_GETCOLOR 1162  // lParam points at a COLORREF; FALSE when none is chosen
#define UTIL_CPM_CLOSE    1163  // the dialog ends: the list closes
TESUTIL_API BOOL UtilColorPickerRegister(void);

#ifdef __cplusplus
}
#endif
