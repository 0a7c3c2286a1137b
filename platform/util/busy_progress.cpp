// Progress windows: a small owned window with a status line, a bar and, on request,
// a Cancel button. It pumps its own messages so Cancel works in loops that do not.
#include "tsutil.h"

#include <commctrl.h>

namespace {

const char kProgressClass[] = "TesProgress";
enum { kStatusId = 101, kBarId = 102 };
const int kClientWidth = 360;

// Belongs to its window: the pointer sits in GWLP_USERDATA from creation until WM_NCDESTROY
// deletes it.
struct ProgressData {
    BOOL cancelled;
    UtilProgressCallback callback;
    void* ctx;
};

// Zero while the class is not registered; DataOf also uses it to recognise our windows.
ATOM g_atom = 0;

HINSTANCE LibraryInstance() {
    HMODULE self = nullptr;
    // Looks the module up by an address inside it, which gives the right handle in a DLL as well
    // as in a program. The reference count is left alone, so there is nothing to release.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)&LibraryInstance, &self);
    return self;
}

ProgressData* DataOf(HANDLE progress) {
    HWND w = (HWND)progress;
    // Handles come from callers and may outlive their window, so a handle counts only if it is a
    // live window of our class. Others yield null, which the functions below treat as nothing to
    // do.
    if (!g_atom || !w || !IsWindow(w) || (ATOM)GetClassLongPtrA(w, GCW_ATOM) != g_atom) return nullptr;
    return (ProgressData*)GetWindowLongPtrA(w, GWLP_USERDATA);
}

void Cancel(HWND w) {
    ProgressData* data = DataOf(w);
    if (!data || data->cancelled) return;
    // Set before the callback runs, so a second cancel arriving from inside it returns early and
    // the callback is not called twice.
    data->cancelled = TRUE;
    EnableWindow(GetDlgItem(w, IDCANCEL), FALSE);
    if (data->callback) {
        // The callback may destroy the window: nothing of it is touched afterwards.
        try {
            data->callback((HANDLE)w, UTIL_PROGRESS_NOTIFY_CANCEL, data->ctx);
        } catch (CTesException* err) {
            // The callback may have destroyed the window before throwing, so the error is shown
            // without an owner in that case.
            UtilReportError(IsWindow(w) ? w : nullptr, err, -1);
            UtilClearError();
        } catch (...) {
        }
    }
}

LRESULT CALLBACK ProgressWndProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) Cancel(w);
        return 0;
    case WM_CLOSE:
        // Closing means cancelling, and only where Cancel is offered.
        if (GetDlgItem(w, IDCANCEL)) Cancel(w);
        // Returning here keeps DefWindowProcA from destroying the window on WM_CLOSE; the caller's
        // handle stays good until the window is really destroyed.
        return 0;
    case WM_NCDESTROY: {
        ProgressData* data = (ProgressData*)GetWindowLongPtrA(w, GWLP_USERDATA);
        // Cleared before the delete so that a later DataOf finds null and not a freed pointer.
        SetWindowLongPtrA(w, GWLP_USERDATA, 0);
        delete data;
        break;
    }
    }
    return DefWindowProcA(w, msg, wParam, lParam);
}

// Lets the window and its Cancel button react without taking other windows' input.
void Pump(HWND w) {
    MSG msg;
    // The count bounds the round even if messages keep coming, and IsWindow is asked again each
    // time because a dispatched message may have destroyed the window.
    for (int i = 0; i < 64 && IsWindow(w) && PeekMessageA(&msg, w, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    HWND cancel = IsWindow(w) ? GetDlgItem(w, IDCANCEL) : nullptr;
    for (int i = 0; i < 64 && cancel && IsWindow(cancel) && PeekMessageA(&msg, cancel, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

bool UtilProgressRegisterClass() {
    if (g_atom) return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ProgressWndProc;
    wc.hInstance = LibraryInstance();
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    // Windows takes a system colour as a class brush when it is given as the colour index plus
    // one.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kProgressClass;
    g_atom = RegisterClassA(&wc);
    return g_atom != 0;
}

void UtilProgressUnregisterClass() {
    if (!g_atom) return;
    // Windows refuses to unregister a class that still has windows. The atom is then kept, so
    // those windows go on being recognised.
    if (UnregisterClassA(kProgressClass, LibraryInstance())) g_atom = 0;
}

extern "C" {

HANDLE UtilProgressCreate(HWND owner, const char* title, int min, int max, UINT flags) {
    if (!UtilProgressRegisterClass()) return nullptr;
    // The bar's library loads with the first progress window, not at start.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    bool cancel = (flags & UTIL_PROGRESS_CANCEL) != 0;
    // Client height: the bar ends at 34 + 20 = 54 and the button at 70 + 26 = 96, so each layout
    // leaves some room below.
    RECT r = {0, 0, kClientWidth, cancel ? 112 : 72};
    DWORD style = WS_POPUP | WS_CAPTION | WS_BORDER;
    // Grows the client rectangle by caption and borders, as CreateWindowExA takes the outer size.
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
    int w = r.right - r.left, h = r.bottom - r.top;
    RECT around;
    // Without a usable owner the window is centred in the desktop's work area.
    if (!owner || !GetWindowRect(owner, &around)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &around, 0);
    // With an owner spanning 100 to 900 and w = 400, x = 100 + (800 - 400) / 2 = 300.
    int x = around.left + (around.right - around.left - w) / 2;
    int y = around.top + (around.bottom - around.top - h) / 2;
    HINSTANCE inst = LibraryInstance();
    HWND wnd = CreateWindowExA(WS_EX_DLGMODALFRAME, kProgressClass, title ? title : "", style, x, y, w, h, owner,
                               nullptr, inst, nullptr);
    if (!wnd) return nullptr;
    // Messages sent during CreateWindowExA arrive before this data exists, so the window procedure
    // has to cope with a null pointer.
    SetWindowLongPtrA(wnd, GWLP_USERDATA, (LONG_PTR) new ProgressData{FALSE, nullptr, nullptr});
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    HWND status = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS, 12,
                                  10, kClientWidth - 24, 18, wnd, (HMENU)(INT_PTR)kStatusId, inst, nullptr);
    HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 12, 34, kClientWidth - 24, 20, wnd,
                               (HMENU)(INT_PTR)kBarId, inst, nullptr);
    SendMessageA(status, WM_SETFONT, (WPARAM)font, 0);
    SendMessageA(bar, PBM_SETRANGE32, min, max);
    SendMessageA(bar, PBM_SETPOS, min, 0);
    if (cancel) {
        // The IDCANCEL id ties the button to the rest: its click arrives as that WM_COMMAND, and
        // WM_CLOSE looks for it to learn whether cancelling is offered.
        HWND button = CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                      (kClientWidth - 88) / 2, 70, 88, 26, wnd, (HMENU)(INT_PTR)IDCANCEL, inst, nullptr);
        SendMessageA(button, WM_SETFONT, (WPARAM)font, 0);
    }
    // Shown without activation, so the keyboard focus stays where it was.
    ShowWindow(wnd, SW_SHOWNOACTIVATE);
    // Paints at once, since the caller may be busy and not reach a message loop for a while.
    UpdateWindow(wnd);
    return (HANDLE)wnd;
}

void UtilProgressSetPos(HANDLE progress, int pos) {
    if (!DataOf(progress)) return;
    HWND w = (HWND)progress;
    SendDlgItemMessageA(w, kBarId, PBM_SETPOS, pos, 0);
    // Pumping can run the cancel callback, so the window may be gone when this returns.
    Pump(w);
}

BOOL UtilProgressCancelled(HANDLE progress) {
    if (!DataOf(progress)) return FALSE;
    Pump((HWND)progress);
    // Looked up again after pumping because the callback may have destroyed the window and its
    // data; the answer is then FALSE.
    ProgressData* data = DataOf(progress);
    return data ? data->cancelled : FALSE;
}

// Cancel calls back only on the first cancel, so a callback set after that is not told;
// UtilProgressCancelled still reports it.
void UtilProgressSetCallback(HANDLE progress, UtilProgressCallback cb, void* ctx) {
    ProgressData* data = DataOf(progress);
    if (!data) return;
    data->callback = cb;
    data->ctx = ctx;
}

void UtilShowStatusText(HANDLE progress, const char* text) {
    if (!DataOf(progress)) return;
    HWND status = GetDlgItem((HWND)progress, kStatusId);
    SetWindowTextA(status, text ? text : "");
    // Repaints the line right away without pumping, so no cancel is handled here.
    UpdateWindow(status);
}

void UtilProgressDestroy(HANDLE progress) {
    // A stale or foreign handle is ignored, so destroying twice does no harm. DestroyWindow works
    // only on the thread that created the window, and WM_NCDESTROY frees the data.
    if (DataOf(progress)) DestroyWindow((HWND)progress);
}

}  // extern "C"
