// Dialogs by template name and the outer half of the dialog procedure pair: the
// part every dialog shares, so that no error escapes a dialog procedure.
#include <windows.h>
#include <commctrl.h>

#include "tsutil.h"
#include "util_private.h"

// The progress window class, registered with the dialog support (busy_progress.cpp).
bool UtilProgressRegisterClass();

void UtilProgressUnregisterClass();

// The controls the templates name: the common controls (tab, list, tree and spin controls),
// whose library is loaded by the first dialog rather than at start, and the colour picker.
bool UtilDialogControlsRegister() {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    return UtilColorPickerRegister() != FALSE;
}

namespace {

// Set while an inner procedure hands a message to DefDlgProc, which calls the
// dialog procedure again at once; that nested call must fall through to the default.
thread_local bool t_inDefault = false;

HMODULE TemplateModule(HMODULE module) { return module ? module : UtilGetResourceModule(); }

// Messages whose answer is the dialog procedure's return value itself rather than
// the stored message result.
bool AnswersDirectly(UINT msg) {
    switch (msg) {
    case WM_INITDIALOG:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_COMPAREITEM:
        return true;
    default:
        return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC;
    }
}

// Reports the error that left an inner procedure against the dialog, or its owner
// when the dialog is gone, and forgets it so the dialog can go on.
void ReportEscapedError(HWND dialog, HWND owner, CTesException* err) {
    HWND against = IsWindow(dialog) ? dialog : (IsWindow(owner) ? owner : nullptr);
    try {
        UtilReportError(against, err, -1);
    } catch (...) {
    }
    // Only the thread's current error is ours to forget; a stale object is its owner's.
    if (UtilGetError() == err) UtilClearError();
}

void ReportForeignError(HWND dialog, HWND owner, const char* what) {
    CTesException* err = nullptr;
    {
        UtilTrap trap(1);
        UtilRaiseError(1, what);
        err = UtilGetError();
    }
    ReportEscapedError(dialog, owner, err);
}

}  // namespace

extern "C" {

BOOL UtilDialogInit(HINSTANCE) {
    UtilGetHelpMessage();
    return UtilProgressRegisterClass() && UtilColorPickerRegister();
}

void UtilDialogTerm(void) { UtilProgressUnregisterClass(); }

INT_PTR UtilDialogBox(HMODULE module, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
    UtilDialogControlsRegister();
    HMODULE from = TemplateModule(module);
    if (!from || !templateName) return -1;
    return DialogBoxParamA(from, templateName, owner, proc, param);
}

HWND UtilCreateDialog(HMODULE module, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
    UtilDialogControlsRegister();
    HMODULE from = TemplateModule(module);
    if (!from || !templateName) return nullptr;
    return CreateDialogParamA(from, templateName, owner, proc, param);
}

INT_PTR UtilDialogBoxOwned(HWND owner, HMODULE module, const char* templateName, DLGPROC proc) {
    return UtilDialogBox(module, templateName, owner, proc, 0);
}

POINT UtilCentredPosition(RECT target, SIZE box, RECT screen) {
    POINT at = {target.left + (target.right - target.left - box.cx) / 2,
                target.top + (target.bottom - target.top - box.cy) / 2};
    if (at.x > screen.right - box.cx) at.x = screen.right - box.cx;
    if (at.x < screen.left) at.x = screen.left;
    if (at.y > screen.bottom - box.cy) at.y = screen.bottom - box.cy;
    if (at.y < screen.top) at.y = screen.top;
    return at;
}

void UtilPlaceOverOwner(HWND dialog) {
    if (!dialog || (GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD)) return;
    HWND owner = GetWindow(dialog, GW_OWNER);
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (!top) return;
    RECT target, box;
    if (!GetClientRect(top, &target) || !GetWindowRect(dialog, &box)) return;
    MapWindowPoints(top, nullptr, (POINT*)&target, 2);
    // The work area of the owner's monitor, so the box is not put under a task bar.
    MONITORINFO monitor = {sizeof monitor};
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoA(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &monitor)) screen = monitor.rcWork;
    const POINT at = UtilCentredPosition(target, SIZE{box.right - box.left, box.bottom - box.top}, screen);
    SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR UtilOuterDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam, DLGPROC inner) {
    if (t_inDefault) {
        t_inDefault = false;
        return 0;
    }
    // Every dialog opens over the window it belongs to; its own set-up may then move it (to
    // where the user left it last, say).
    if (msg == WM_INITDIALOG) UtilPlaceOverOwner(dialog);
    // A help request sent from another thread or process points into memory that is not ours.
    if (msg == UtilGetHelpMessage() && msg && (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK))) return 0;
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (msg == WM_COMMAND && HIWORD(wParam) == 0 && lParam) {
        SetFocus((HWND)lParam);
        if (LOWORD(wParam) == 99) {
            try {
                UtilDialogHelp(dialog);
            } catch (CTesException* err) {
                ReportEscapedError(dialog, owner, err);
            } catch (...) {
                ReportForeignError(dialog, owner, "Help could not be shown.");
            }
            return 0;
        }
    }
    INT_PTR result = 0;
    try {
        result = inner ? inner(dialog, msg, wParam, lParam) : 0;
    } catch (CTesException* err) {
        t_inDefault = false;
        ReportEscapedError(dialog, owner, err);
        result = 0;
    } catch (...) {
        t_inDefault = false;
        ReportForeignError(dialog, owner, "A dialog stopped on an unknown error.");
        result = 0;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && IsWindow(owner))
        UpdateWindow(owner);
    if (!IsWindow(dialog)) return 0;
    if (AnswersDirectly(msg)) return result;
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, (LONG_PTR)result);
    return TRUE;
}

LRESULT UtilDefDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    if (msg == WM_ENTERIDLE) {
        HWND owner = GetWindow(dialog, GW_OWNER);
        return owner ? SendMessageA(owner, msg, wParam, lParam) : 0;
    }
    t_inDefault = true;
    LRESULT r = DefDlgProcA(dialog, msg, wParam, lParam);
    t_inDefault = false;
    return r;
}

}  // extern "C"
