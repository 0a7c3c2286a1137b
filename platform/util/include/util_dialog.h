// Dialogs by template name, the common outer/inner dialog procedure pair, help,
// message boxes from resource strings, radio groups and starting other programs.
#pragma once

#include "util_base.h"
#include "util_life.h"

#ifdef __cplusplus
extern "C" {
#endif

// Dialog support of the library; the first dialog call does the same lazily.
TESUTIL_API BOOL UtilDialogInit(HINSTANCE program);
TESUTIL_API void UtilDialogTerm(void);

// Templates are looked up by name (or MAKEINTRESOURCE number) in `module`;
// module 0 means the resource library. Modal: the end code, -1 on failure.
TESUTIL_API INT_PTR UtilDialogBox(HMODULE module, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
// Modeless: the dialog window, 0 on failure.
TESUTIL_API HWND UtilCreateDialog(HMODULE module, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
// Modal over another dialog (a common file dialog's hook, for one).
TESUTIL_API INT_PTR UtilDialogBoxOwned(HWND owner, HMODULE module, const char* templateName, DLGPROC proc);

// The outer half of the dialog procedure pair. Each dialog's outer procedure is
//   INT_PTR CALLBACK XOuter(HWND d, UINT m, WPARAM w, LPARAM l) { return UtilOuterDialogProc(d, m, w, l, XInner); }
// It places a new dialog over its owner, gives a clicked control the focus, shows help on
// command 99, runs the inner
// procedure, reports and clears an error that escapes it (the dialog stays open),
// repaints the owner after 1 and 2 and turns the inner answer into the message result.
TESUTIL_API INT_PTR UtilOuterDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam, DLGPROC inner);
// Puts a top-level dialog over the middle of its owner's window (the owner's client area),
// kept on the screen; a dialog without an owner, or a child dialog, stays where it is. The
// outer procedure does it for every dialog before its own set-up, which may place it
// elsewhere; a common dialog's hook calls it for the common dialog.
TESUTIL_API void UtilPlaceOverOwner(HWND dialog);
// The top-left corner of a box of the given size centred over the target and kept inside
// the screen rectangle.
TESUTIL_API POINT UtilCentredPosition(RECT target, SIZE box, RECT screen);
// The inner procedure's default: Close on the system menu becomes Cancel,
// WM_ENTERIDLE goes to the owner, the rest to the system's default dialog procedure
// (the nested call that causes is recognised and ignored by the outer procedure).
TESUTIL_API LRESULT UtilDefDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The registered message "WM_TES_HELP": lParam points at a UtilHelpRequest the
// answerer fills; the message result is the help topic (0 = none).
struct UtilHelpRequest {
    uintptr_t module;    // the module that owns the help (the resource library)
    uintptr_t helpFile;  // help-file code: 21 dialogs, 31 sections and menus, 0 icon bar
};
TESUTIL_API UINT UtilGetHelpMessage(void);
// Asks the dialog "WM_TES_HELP" and shows the answered topic; FALSE when it has none
// or help could not be shown.
TESUTIL_API BOOL UtilDialogHelp(HWND dialog);
// Help in the program's help file (program folder + "vt1c70" + language + ".hlp");
// a window name is appended as ">name". 0 on failure.
TESUTIL_API BOOL UtilShowHelp(HWND window, UINT command, ULONG_PTR context, const char* windowName);
// Every help request (WinHelp's arguments) goes through this one routine: the program's own
// help file (UtilIsOwnHelpFile, ">name" allowed) to the help viewer library, any other file,
// or our file when the library is missing, to WinHelp; HELP_QUIT to both. A hook replaces it.
TESUTIL_API BOOL UtilWinHelp(HWND window, const char* helpFile, UINT command, ULONG_PTR data);
TESUTIL_API BOOL UtilIsOwnHelpFile(const char* helpFile);
// Every help request goes through one function, which tests can replace.
typedef BOOL (*UtilHelpHook)(HWND window, const char* helpFile, UINT command, ULONG_PTR context);
TESUTIL_API UtilHelpHook UtilSetHelpHook(UtilHelpHook hook);

// A message box whose text is string `textId` of `module` (0 = the resource library)
// with %1…%n inserts taken from the arguments; caption 0 = the product name.
// The button pressed, -1 when the text is missing.
TESUTIL_API int UtilMessageBox(HWND owner, HMODULE module, const char* caption, UINT textId, UINT flags, ...);

// The id of the checked radio button among first…last, 0 when none is checked.
TESUTIL_API int UtilGetCheckedRadio(HWND dialog, int first, int last);

// A grey prompt (string `stringId` of `module`, 0 = the resource library) shown while
// the edit is empty and has no focus; clearing removes it.
TESUTIL_API BOOL UtilSetEditPrompt(HWND edit, HMODULE module, UINT stringId);
TESUTIL_API void UtilClearEditPrompt(HWND edit);
// Shows the brush as a colour swatch at the right end of a check box; 0 removes it.
// The brush stays the caller's.
TESUTIL_API BOOL UtilSetColorControl(HWND control, HBRUSH brush);

// Starts a program. With args the program is a file name (quoted when it holds blanks)
// followed by the arguments; without, `program` is a whole command line.
TESUTIL_API BOOL UtilRunProgram(HWND owner, const char* program, int show, const char* args);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// A dialog's answer to "WM_TES_HELP": its topic among the dialogs' topics of the resource library.
inline INT_PTR UtilAnswerDialogHelp(HWND dialog, LPARAM request, INT_PTR topic) {
    if (auto* help = (UtilHelpRequest*)request) {
        help->module = (uintptr_t)UtilGetResourceModule();
        help->helpFile = 21;
    }
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, topic);
    return topic;
}
#endif
