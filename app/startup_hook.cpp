// The keyboard hook of the main thread: F1 asks for help on the active window of the
// book; F5 in hosted mode closes the book to its cover and minimises it. The hook list
// holds one record per hooked thread.
#include "startup_internal.h"

#include "app_data.h"
#include "app_handlers.h"
#include "book/book_handlers.h"
#include "render/settings.h"
#include "startup_res.h"
#include "tsutil.h"

namespace {

bool CtrlOrShiftDown() { return (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_SHIFT) & 0x8000); }

// F1 released: help for the book's active window. FALSE when the release must not be
// passed on (the active window is not part of the book).
BOOL HelpOnRelease() {
    // An OLE dialog that announced its help topic gets that topic.
    ULONG_PTR context = 0;
    char topic[MAX_PATH + 32];
    if (AppOleHelpAnnounced(&context, topic, sizeof topic)) {
        AppShowOleHelp(topic, context, 500);
        return TRUE;
    }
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

bool ModifierDown() {
    return (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000);
}

}  // namespace

BOOL AppMinimizeBookByKey(HWND active) {
    HWND book = active ? BookGetWindow(active) : nullptr;
    AppData* app = book ? AppGetData(book) : nullptr;
    if (!app) return FALSE;
    if (!BackSessionTest(app->StoreSession)) {
        UtilMessageBox(book, nullptr, nullptr, IDS_STORE_SESSION_LOST, MB_ICONINFORMATION);
        return FALSE;
    }
    if (BackSessionOpen(book, &app->StoreSession) != 1 || app->MinimizedByKey) return FALSE;
    // An editor or a modal dialog still holds work of the open book.
    if (AppHasModeless() || (GetWindowLongA(active, GWL_STYLE) & DS_MODALFRAME)) {
        UtilMessageBox(book, nullptr, nullptr, IDS_NO_MINIMIZE_WITH_EDITORS, MB_ICONINFORMATION);
        return FALSE;
    }
    if (!BookTurnTo(book, 6, nullptr, 0, 1)) return FALSE;
    ShowWindow(book, SW_MINIMIZE);
    app->MinimizedByKey = TRUE;
    return TRUE;
}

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
        if (key == VK_F5 && !released && g_App.StoreMode == 1 && !ModifierDown())
            AppMinimizeBookByKey(GetActiveWindow());
    } catch (CTesException*) {
        UtilReportError(nullptr, UtilGetError(), -1);
        UtilClearError();
    }
    return CallNextHookEx(next, code, key, flags);
}
