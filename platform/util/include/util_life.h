// Life cycle of the library, the resource library and message boxes.
#pragma once

#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

TESUTIL_API BOOL UtilInit(HINSTANCE prev, HINSTANCE program);
TESUTIL_API void UtilTerm(HINSTANCE program);

// The resource library (menus, dialog templates, strings, bitmaps), loaded once
// on first use from "tesres.dll" beside the program; 0 when it cannot be loaded.
TESUTIL_API HMODULE UtilGetResourceModule(void);
TESUTIL_API HBITMAP UtilLoadBitmap(HMODULE module, UINT id, UINT flags);

// Every message box of the library goes through one function, which tests can
// replace to script the user's answers. The hook returns the button pressed.
typedef int (*UtilMessageBoxHook)(HWND owner, const char* text, const char* caption, UINT flags);
TESUTIL_API UtilMessageBoxHook UtilSetMessageBoxHook(UtilMessageBoxHook hook);

#ifdef __cplusplus
}
#endif
