// Showing a context menu on a right click in the book window: the object under the pointer
// builds it, the system tracks it under a message-filter hook that lets the right button
// choose items, and the chosen command runs before the menu's item bindings end.
#include "entry.h"

#include <string.h>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "entry_handlers.h"
#include "mrv_richedit.h"
#include "modeless.h"
#include "tsutil.h"

namespace {

const UINT kFirstItemId = 20000;
const UINT kBubbleHelpCommand = 9002;
const DWORD kTakesFocus = 0x400000;
const DWORD kSelected = 0x80000;

// One menu is tracked at a time per process.
struct HookState {
    HHOOK hook;
    EntryMenuHookState drag;
    PumpHandler* menuSelect;
    HWND window;
} g_menu = {};

LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU && code >= 0 && lParam) {
        auto* message = (MSG*)lParam;
        char cls[10] = "";
        if (message->message == WM_MOUSEMOVE) {
            POINT at = {(LONG)LOWORD(message->lParam), (LONG)HIWORD(message->lParam)};
            if (HWND under = WindowFromPoint(at)) GetClassNameA(under, cls, sizeof cls);
        }
        EntryMenuHookStep(&g_menu.drag, message, cls);
    }
    return CallNextHookEx(g_menu.hook, code, wParam, lParam);
}

// An embedded object active in place in one of the window's rich-text editors owns the menus
// while it is active.
bool ObjectActiveInPlace(HWND window) {
    for (RtfEditorNode* node = RtfEditorList; node; node = node->next) {
        const CMrvRichEdit* editor = node->editor;
        HWND control = editor ? editor->GetSafeHwnd() : nullptr;
        if (control && editor->m_objectActive && IsChild(window, control)) return true;
    }
    return false;
}

bool BubbleHelpOn(HWND window) {
    HMENU main = GetMenu(window);
    UINT state = main ? GetMenuState(main, kBubbleHelpCommand, MF_BYCOMMAND) : (UINT)-1;
    return state != (UINT)-1 && (state & MF_CHECKED);
}

void DropMenuSelect(HWND window) {
    if (g_menu.menuSelect && g_menu.window && IsWindow(g_menu.window))
        PumpRemoveEventEvent(g_menu.window, WM_MENUSELECT, g_menu.menuSelect);
    (void)window;
    g_menu.menuSelect = nullptr;
    g_menu.window = nullptr;
}

// The chosen item's WM_COMMAND waits in the queue: run it while its bindings still exist.
// A system command is put back and ends the drain.
void DrainQueue(HWND window) {
    MSG message;
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) {
        if (message.message == WM_SYSCOMMAND) {
            PostMessageA(window, message.message, message.wParam, message.lParam);
            break;
        }
        AppDispatchMessage(window, &message);
    }
}

// The menu, the hook and bubble help put back on every way out.
struct Showing {
    HWND window;
    HMENU menu = nullptr;
    bool bubbleOff = false;
    ~Showing() {
        if (g_menu.hook) {
            UnhookWindowsHookEx(g_menu.hook);
            g_menu.hook = nullptr;
        }
        g_menu.drag.flags = 0;
        if (bubbleOff) SendMessageA(window, WM_COMMAND, kBubbleHelpCommand, 0);
        DropMenuSelect(window);
        PumpRaiseEventEvent(window, PUMP_MSG_MENU_END, 0, 0, nullptr, nullptr);
        if (menu) DestroyMenu(menu);
    }
};

int Show(PumpMsg* msg) {
    HWND window = msg->window;
    if ((msg->wParam & MK_LBUTTON) || GetKeyState(VK_LBUTTON) < 0) return PUMP_CONTINUE;
    if (!EntryMenusInForce(window)) return PUMP_CONTINUE;
    // One menu at a time: a click that reaches the window while one is tracked would end the
    // bindings of its items and take its hook.
    if (g_menu.hook) return PUMP_CONTINUE;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_MENU_END, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    DropMenuSelect(window);
    Showing showing{window};
    showing.menu = CreatePopupMenu();
    if (!showing.menu) {
        UtilRaiseError(5, "CreatePopupMenu");
        return PUMP_FAIL;
    }
    POINT screen = msg->pt;
    ClientToScreen(window, &screen);
    // No press or drag of the left button may stay pending under the menu.
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(screen.x, screen.y));
    BYTE keys[256];
    if (GetKeyboardState(keys)) {
        keys[VK_LBUTTON] &= 0x7f;
        SetKeyboardState(keys);
    }
    ContextMenuBuild build = {showing.menu, kFirstItemId, PUMP_MSG_MENU_END};
    PumpMsg hit = {};
    if (!PumpRaiseEventEvent(window, PUMP_MSG_MENU_TARGET, 0, 0, &msg->pt, &hit)) return PUMP_FAIL;
    auto* object = (PumpObject*)hit.result;
    if (!object) return PUMP_CONTINUE;
    DWORD flags = object->attributes->flags;
    if ((flags & kTakesFocus) && !(flags & kSelected) && !BookFocusObject(window, object)) return PUMP_FAIL;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_CONTEXT_MENU, 0, (LPARAM)&build, &msg->pt, nullptr)) return PUMP_FAIL;
    if (GetMenuItemCount(showing.menu) <= 0) return PUMP_CONTINUE;
    RECT area;
    GetWindowRect(window, &area);
    if (BubbleHelpOn(window)) {
        SendMessageA(window, WM_COMMAND, kBubbleHelpCommand, 0);
        showing.bubbleOff = true;
    }
    g_menu.menuSelect = PumpAddEventEvent(window, WM_MENUSELECT, PUMP_FRONT, nullptr, BookEventHandled, nullptr);
    g_menu.window = window;
    g_menu.hook = SetWindowsHookExA(WH_MSGFILTER, HookProc, nullptr, GetCurrentThreadId());
    if (!g_menu.hook) {
        UtilRaiseError(37, "SetWindowsHookExA");
        return PUMP_FAIL;
    }
    EntryMenuHookBegin(&g_menu.drag, screen, (DWORD)GetMessageTime());
    TrackPopupMenu(showing.menu, TPM_LEFTALIGN, screen.x, screen.y, 0, window, &area);
    UnhookWindowsHookEx(g_menu.hook);
    g_menu.hook = nullptr;
    g_menu.drag.flags = 0;
    if (showing.bubbleOff) {
        SendMessageA(window, WM_COMMAND, kBubbleHelpCommand, 0);
        showing.bubbleOff = false;
    }
    DropMenuSelect(window);
    DrainQueue(window);
    return PUMP_CONTINUE;
}

}  // namespace

BOOL EntryMenusInForce(HWND window) {
    AppData* data = AppGetData(window);
    return data && !data->FullScreen && !ObjectActiveInPlace(window);
}

void EntryMenuHookBegin(EntryMenuHookState* state, POINT start, DWORD time) {
    state->flags = ENTRY_HOOK_WATCHING | ENTRY_HOOK_WAIT_DRAG;
    state->start = start;
    state->startTime = time;
}

BOOL EntryMenuHookStep(EntryMenuHookState* state, MSG* message, const char* classUnderPoint) {
    if (!(state->flags & ENTRY_HOOK_WATCHING)) return FALSE;
    switch (message->message) {
    case WM_MOUSEMOVE: {
        if (!(state->flags & ENTRY_HOOK_WAIT_DRAG)) return FALSE;
        const int x = LOWORD(message->lParam), y = HIWORD(message->lParam);
        // The system's pop-up menu class, "#32768", is matched from its second character.
        const bool overMenu = classUnderPoint && classUnderPoint[0] && strcmp(classUnderPoint + 1, "32768") == 0;
        const bool moved = abs(x - state->start.x) > 4 || abs(y - state->start.y) > 4;
        const bool held = (message->wParam & MK_RBUTTON) != 0;
        const bool late = (LONG)(message->time - state->startTime) > 200;
        if (!overMenu || !moved || !held || !late) return FALSE;
        state->startTime = 0;
        state->flags = (state->flags & ~ENTRY_HOOK_WAIT_DRAG) | ENTRY_HOOK_RIGHT_AS_LEFT;
        message->message = WM_LBUTTONDOWN;
        message->wParam = 0;
        return TRUE;
    }
    case WM_RBUTTONDOWN:
        state->flags |= ENTRY_HOOK_RIGHT_AS_LEFT;
        message->message = WM_LBUTTONDOWN;
        message->wParam = 0;
        return TRUE;
    case WM_RBUTTONUP:
        if (!(state->flags & ENTRY_HOOK_RIGHT_AS_LEFT)) return FALSE;
        message->message = WM_LBUTTONUP;
        message->wParam = 0;
        return TRUE;
    default: return FALSE;
    }
}

int EntryShowContextMenu(PumpMsg* msg, uintptr_t*) {
    try {
        return Show(msg);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
