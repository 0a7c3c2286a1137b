// The process-wide list of modeless windows: their dialog keys come first in every
// message loop, and operations that need the book to themselves close them first.
#include "modeless.h"

#include "app_data.h"
#include "app_state.h"
#include "modeless_res.h"
#include "tsutil.h"

namespace {

struct ModelessRecord {
    ModelessRecord* prev;
    ModelessRecord* next;
    HWND window;
    uintptr_t ownerData;
    uintptr_t cookie;
    DWORD process;
};

ModelessRecord* g_first = nullptr;
ModelessRecord* g_last = nullptr;

void Unlink(ModelessRecord* r) {
    if (r->prev) r->prev->next = r->next;
    else g_first = r->next;
    if (r->next) r->next->prev = r->prev;
    else g_last = r->prev;
}

}  // namespace

BOOL AppAddModeless(HWND window, uintptr_t ownerData, uintptr_t cookie) {
    // Each failure raises, and returns when the caller traps the error.
    if (!IsWindow(window)) {
        UtilRaiseError(86, "AppAddModeless: not a window");
        return FALSE;
    }
    ModelessRecord* record = (ModelessRecord*)LocalAlloc(LPTR, sizeof(ModelessRecord));
    if (!record) {
        UtilRaiseError(3, (unsigned)sizeof(ModelessRecord));
        return FALSE;
    }
    // A window may hold several records (one per thing it edits); each new record is
    // its own allocation, so it can never be in the list already.
    record->window = window;
    record->ownerData = ownerData;
    record->cookie = cookie;
    record->process = GetCurrentProcessId();
    record->prev = g_last;
    if (g_last) g_last->next = record;
    else g_first = record;
    g_last = record;
    return TRUE;
}

int AppRemoveModeless(HWND window) {
    for (ModelessRecord* r = g_first; r; r = r->next) {
        if (r->window == window) {
            Unlink(r);
            LocalFree(r);
            break;
        }
    }
    return 1;
}

BOOL AppActivateModeless(HWND, uintptr_t cookie) {
    for (ModelessRecord* r = g_first; r; r = r->next) {
        if (r->cookie != cookie) continue;
        if (IsWindowEnabled(r->window)) SetActiveWindow(r->window);
        return TRUE;
    }
    return FALSE;
}

BOOL AppHasModeless(void) { return g_first != nullptr; }

// One step of every message loop: modeless dialogs first, then the book's accelerators.
LRESULT AppDispatchMessage(HWND bookWindow, MSG* msg) {
    for (ModelessRecord *r = g_first, *next; r; r = next) {
        next = r->next;
        if (!IsWindow(r->window)) {
            AppRemoveModeless(r->window);
        } else if (IsDialogMessageA(r->window, msg)) {
            return 0;
        }
    }
    if (bookWindow && IsWindow(bookWindow)) {
        AppData* data = AppGetData(bookWindow);
        if (data && data->WindowAccelerators) {
            if (TranslateAcceleratorA(bookWindow, data->WindowAccelerators, msg)) return 0;
        } else if (msg->hwnd == bookWindow && g_App.BookAccelerators) {
            if (TranslateAcceleratorA(bookWindow, g_App.BookAccelerators, msg)) return 0;
        }
    }
    TranslateMessage(msg);
    return DispatchMessageA(msg);
}

void AppRunWhileWaiting(HWND bookWindow, HWND dialog, BOOL (*waiting)(HWND dialog, void* state), void* state) {
    MSG message;
    while (IsWindow(dialog) && waiting(dialog, state)) {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (message.message == WM_QUIT) {
            PostQuitMessage((int)message.wParam);
            break;
        }
        AppDispatchMessage(bookWindow, &message);
    }
}

int AppCloseModelessQuery(PumpMsg* msg, uintptr_t*) {
    if (!(msg->wParam & 1) || !g_first) return PUMP_CONTINUE;
    try {
        int answer = UtilMessageBox(nullptr, g_App.ResourceModule, g_App.ProductName, IDS_CLOSE_EDITORS_QUERY,
                                    MB_YESNO | MB_ICONHAND | MB_DEFBUTTON2 | MB_TASKMODAL);
        if (answer != IDYES) {
            if (g_first && IsWindowEnabled(g_first->window)) SetActiveWindow(g_first->window);
            return PUMP_HANDLED;
        }
        for (ModelessRecord *r = g_first, *next; r; r = next) {
            next = r->next;
            HWND window = r->window;
            if (!IsWindowEnabled(window)) {
                char title[261] = {};
                GetWindowTextA(window, title, 261);
                UtilMessageBox(nullptr, g_App.ResourceModule, g_App.ProductName, IDS_EDITOR_HAS_DIALOG,
                               MB_ICONHAND | MB_TASKMODAL, title);
                return PUMP_HANDLED;
            }
            // Cancel closes the window, whose destruction takes its record out of the list.
            SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(window, IDCANCEL));
        }
    } catch (CTesException*) {
        UtilReportError(nullptr, UtilGetError(), -1);
        UtilClearError();
        return PUMP_HANDLED;
    }
    return PUMP_CONTINUE;
}
