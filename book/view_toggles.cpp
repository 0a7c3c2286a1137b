// Two view switches of the book window: full screen, which lays the client area over the
// whole screen and gives the window back its place afterwards, and the minimised tools
// column, whose menu item names what choosing it again would do.
#include "page_elements.h"

#include "app_data.h"
#include "command_ids.h"
#include "book_handlers.h"
#include "tools_column_res.h"
#include "tsutil.h"
#include "util_error.h"

namespace {

// Layout waits while the window changes; whatever happens, it goes on afterwards.
class LayoutHold {
public:
    explicit LayoutHold(AppData* data) : m_data(data) { m_data->LayoutSuspended = TRUE; }
    ~LayoutHold() { m_data->LayoutSuspended = FALSE; }
    LayoutHold(const LayoutHold&) = delete;
    LayoutHold& operator=(const LayoutHold&) = delete;

private:
    AppData* m_data;
};

// A full-screen window cannot be moved or sized from its system menu.
int GreySizeAndMove(PumpMsg* msg, uintptr_t*) {
    if (HMENU system = GetSystemMenu(msg->window, FALSE)) {
        EnableMenuItem(system, SC_SIZE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
        EnableMenuItem(system, SC_MOVE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    }
    return PUMP_CONTINUE;
}

// A window's maximum tracking size may keep it smaller than the screen plus its frame: in
// full screen it may grow that far. The window's own limits are still asked for.
int AllowFullScreenSize(PumpMsg* msg, uintptr_t* words) {
    msg->callPrevious = TRUE;
    auto* info = (MINMAXINFO*)msg->lParam;
    if (!info) return PUMP_CONTINUE;
    LONG w = (LONG)words[0], h = (LONG)words[1];
    if (info->ptMaxTrackSize.x < w) info->ptMaxTrackSize.x = w;
    if (info->ptMaxTrackSize.y < h) info->ptMaxTrackSize.y = h;
    if (info->ptMaxSize.x < w) info->ptMaxSize.x = w;
    if (info->ptMaxSize.y < h) info->ptMaxSize.y = h;
    return PUMP_CONTINUE;
}

// The icon bar switches through its own commands: 3006 hides the bars, 3007 shows them.
void SwitchIconBar(HWND window, bool on) {
    if (!PumpRaiseEventEvent(window, WM_COMMAND, on ? CMD_VIEW_SHOW_ICON_BAR : CMD_VIEW_HIDE_ICON_BAR, 0, nullptr,
                             nullptr))
        UtilRaiseError(1, "The icon bar did not switch.");
}

void Move(HWND window, const RECT& r) {
    if (!SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      SWP_NOZORDER | SWP_NOACTIVATE))
        UtilRaiseError(5, "SetWindowPos");
}

// Under Wine the pointer of a display is held to the screen while a window that covers the
// screen is in front and was clicked, and asking to free it (ClipCursor with no rectangle)
// is taken as asking for that hold again. Held for a moment to a rectangle one pixel short
// of the screen, one that keeps the pointer where it is, it is then let go: otherwise no
// click reaches any window after full screen ends. Elsewhere the two calls just free it.
void FreePointer() {
    RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    POINT pointer = {screen.left, screen.top};
    GetCursorPos(&pointer);
    RECT shorter = screen;
    if (pointer.x < screen.right - 1) --shorter.right;
    else ++shorter.left;
    ClipCursor(&shorter);
    ClipCursor(nullptr);
}

void Enter(HWND window, AppData* data) {
    CheckMenuItem(GetMenu(window), CMD_VIEW_FULL_SCREEN, MF_BYCOMMAND | MF_CHECKED);
    if (!PumpAddTransientEventEvent(window, WM_INITMENU, PUMP_APPEND, nullptr, GreySizeAndMove, nullptr,
                                    PUMP_MSG_FULL_SCREEN_END))
        UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
    data->DateTrackerAllowed = FALSE;
    data->SavedIconBarShown = data->IconBarShown;
    if (data->IconBarShown) SwitchIconBar(window, false);
    GetWindowRect(window, &data->SavedWindowRect);
    RECT screen = {0, 1, GetSystemMetrics(SM_CXSCREEN), 1 + GetSystemMetrics(SM_CYSCREEN)};
    RECT r = BookFullScreenWindowRect(screen, (DWORD)GetWindowLongPtrA(window, GWL_STYLE),
                                      (DWORD)GetWindowLongPtrA(window, GWL_EXSTYLE), GetMenu(window) != nullptr);
    uintptr_t size[PUMP_CALLER_WORDS] = {(uintptr_t)(r.right - r.left), (uintptr_t)(r.bottom - r.top)};
    if (!PumpAddTransientEventEvent(window, WM_GETMINMAXINFO, PUMP_FRONT, size, AllowFullScreenSize, nullptr,
                                    PUMP_MSG_FULL_SCREEN_END))
        UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
    Move(window, r);
    data->FullScreen = TRUE;
}

void Leave(HWND window, AppData* data) {
    CheckMenuItem(GetMenu(window), CMD_VIEW_FULL_SCREEN, MF_BYCOMMAND | MF_UNCHECKED);
    data->DateTrackerAllowed = TRUE;
    SwitchIconBar(window, data->SavedIconBarShown != 0);
    Move(window, data->SavedWindowRect);
    FreePointer();
    data->FullScreen = FALSE;
}

} // namespace

RECT BookFullScreenWindowRect(const RECT& client, DWORD style, DWORD exStyle, BOOL hasMenu) {
    RECT r = client;
    AdjustWindowRectEx(&r, style, hasMenu, exStyle);
    return r;
}

int BookToggleFullScreen(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    if (!data) return PUMP_FAIL;
    try {
        {
            LayoutHold hold(data);
            // Ends the transient handlers of the last switch; refused, nothing changes.
            if (!PumpRaiseEventEvent(window, PUMP_MSG_FULL_SCREEN_END, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
            if (!data->FullScreen) Enter(window, data);
            else Leave(window, data);
        }
        BookPostDeferredRefresh(window);
        InvalidateRect(window, nullptr, FALSE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookToggleMenuOption(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    if (!data) return PUMP_FAIL;
    try {
        data->MinimizeToolBar = !data->MinimizeToolBar;
        UINT id = data->MinimizeToolBar ? IDS_MENU_RESTORE_TOOLBAR : IDS_MENU_MINIMIZE_TOOLBAR;
        char text[512];
        if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, id);
        if (HMENU menu = GetMenu(window))
            ModifyMenuA(menu, CMD_VIEW_MINIMIZE_TOOLS, MF_BYCOMMAND | MF_STRING, CMD_VIEW_MINIMIZE_TOOLS, text);
        BookPostDeferredRefresh(window);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
