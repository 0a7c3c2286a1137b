// The keyboard hook of the main thread: F1 asks for help on the active window of the
// book. The hook list holds one record per hooked thread.
#include "startup_internal.h"

#include "tsutil.h"

namespace {

bool CtrlOrShiftDown() { return (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_SHIFT) & 0x8000); }

// F1 released: help for the book's active window. FALSE when the release must not be
// passed on (the active window is not part of the book).
BOOL HelpOnRelease() {
    HWND active = GetActiveWindow();
    HWND top = active ? GetAncestor(active, GA_ROOTOWNER) : nullptr;
    if (!top || top != g_App.MainWindow) return FALSE;
    HWND helpTopics = FindWindowA(nullptr, "Help Topics: Windows Help");
    if (helpTopics) {
        SetFocus(helpTopics);
    } else {
        Sleep(500);
        UtilDialogHelp(active);
        Sleep(500);
    }
    return TRUE;
}

}  // namespace

AppHookRecord* AppHookRecordAdd(void) {
    AppHookRecord* record = (AppHookRecord*)LocalAlloc(LPTR, sizeof(AppHookRecord));
    if (!record) {
        UtilRaiseError(3, (unsigned)sizeof(AppHookRecord));
        return nullptr;
    }
    record->next = g_App.HookList;
    if (g_App.HookList) g_App.HookList->prev = record;
    g_App.HookList = record;
    return record;
}

void AppHookRecordRemove(AppHookRecord* record) {
    if (!record) return;
    if (record->prev) record->prev->next = record->next;
    else g_App.HookList = record->next;
    if (record->next) record->next->prev = record->prev;
    LocalFree(record);
}

LRESULT CALLBACK AppKeyboardHook(int code, WPARAM key, LPARAM flags) {
    HHOOK next = g_App.HookList ? g_App.HookList->hook : nullptr;
    if (code != 0) return CallNextHookEx(next, code, key, flags);
    try {
        BOOL released = (flags & 0x80000000) != 0;
        if (key == VK_F1 && released && !CtrlOrShiftDown()) {
            if (!HelpOnRelease()) return 0;
        }
    } catch (CTesException*) {
        UtilReportError(nullptr, UtilGetError(), -1);
        UtilClearError();
    }
    return CallNextHookEx(next, code, key, flags);
}
