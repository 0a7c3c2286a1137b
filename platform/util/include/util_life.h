// Life cycle of the library, the resource library and message boxes.
#pragma once

#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// Start and stop of the library proper. The error state, the resource library, the
// language code and the profile readers work before UtilInit too.
TESUTIL_API BOOL UtilInit(HINSTANCE prev, HINSTANCE program);
TESUTIL_API void UtilTerm(HINSTANCE program);

// The program's main window joins or leaves the library; while registered it owns the
// library's message boxes and error reports that name no owner.
TESUTIL_API void UtilRegisterAppWindow(HWND window);
TESUTIL_API void UtilUnregisterAppWindow(HWND window);
TESUTIL_API void UtilDetachMainWindow(HWND window);
TESUTIL_API void UtilAbortStartup(int reserved1, int reserved2);

// Two upper-case letters naming the language of the resource library ("EN"), copied to
// out (3 bytes) when given; NULL when the resource library cannot be read.
TESUTIL_API const char* UtilGetLanguageCode(char* out);

// An installation text into buffer (size bytes, always ended): kind 0 the registered user,
// 1 the organisation (the program's machine settings "UserName" / "Organization", else the
// system's registered owner and organisation), 2 the version line, 3 the program folder.
// The module is not used. The length read; 0 when nothing was read (buffer then empty).
TESUTIL_API int UtilGetInstallInfo(HMODULE module, int kind, char* buffer, int size);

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
