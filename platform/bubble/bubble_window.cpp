// The bubble: a top-most popup in the system's tooltip colours that never takes the
// activation, showing one short text wrapped at a fixed width, kept wholly on the screen.
// Each registered owner window has at most one bubble at a time.
#include "virare12.h"

#include <string.h>

namespace {

// The table never grows: with 16 owners held, BubbleRegister answers 0 until one of them
// unregisters.
const int kMaxOwners = 16;
const int kMargin = 4;

// A slot is free while owner is null. The bubble window holds a pointer to its slot, so a slot
// must not move while its window exists.
struct Owner {
    HWND owner;
    HWND bubble;
    // Kept here because painting happens after the caller's text may be gone; holds 1023
    // characters and the terminator, and longer text is cut.
    char text[1024];
};

Owner g_owners[kMaxOwners];
HFONT g_font;
HINSTANCE g_instance;
bool g_classRegistered;

Owner* FindOwner(HWND owner) {
    for (Owner& o : g_owners)
        if (o.owner && o.owner == owner) return &o;
    return nullptr;
}

// Neither font is owned here: the set one belongs to the caller, and a stock object needs no
// deletion.
HFONT BubbleFont() {
    if (g_font) return g_font;
    return (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

void Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
    FillRect(dc, &client, back);
    DeleteObject(back);
    const Owner* o = (const Owner*)GetWindowLongPtrA(window, GWLP_USERDATA);
    // The slot pointer is set only after the window is created; a paint before that draws the
    // background alone.
    if (o) {
        HGDIOBJ old = SelectObject(dc, BubbleFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        RECT text = client;
        // Takes 4 pixels off left and right and 2 off top and bottom, the same margins MeasureText
        // adds; change both together or the text wraps differently or is clipped.
        InflateRect(&text, -kMargin, -kMargin / 2);
        DrawTextA(dc, o->text, -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK BubbleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        // The pointer passes through to what lies under the bubble.
        return HTTRANSPARENT;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool RegisterBubbleClass() {
    if (g_classRegistered) return true;
    WNDCLASSA wc = {};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = BubbleProc;
    wc.hInstance = g_instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = BUBBLE_WINDOW_CLASS;
    // A class that already exists under this name counts as success, so the call can be repeated.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    g_classRegistered = true;
    return true;
}

// The size the text needs at the wrap width, with the margins and the border.
SIZE MeasureText(const char* text) {
    SIZE size = {0, 0};
    HDC dc = GetDC(nullptr);
    if (!dc) return size;
    HGDIOBJ old = SelectObject(dc, BubbleFont());
    RECT r = {0, 0, BUBBLE_WRAP_WIDTH, 0};
    // Apart from DT_CALCRECT, the flags must match those in Paint, or the measured lines differ
    // from the drawn ones.
    DrawTextA(dc, text, -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The last 2 is the one-pixel border on both sides. Text measuring 120 by 13 gives a window of
    // 130 by 19, whose client area of 128 by 17 shrinks back to 120 by 13 in Paint.
    size.cx = r.right - r.left + 2 * kMargin + 2;
    size.cy = r.bottom - r.top + kMargin + 2;
    return size;
}

// Moves the rectangle inside the screen area that holds its top-left corner.
void KeepOnScreen(POINT* at, SIZE size) {
    // The virtual screen spans all monitors, so left and top can be negative.
    RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (screen.right <= screen.left || screen.bottom <= screen.top) return;
    // Right and bottom are corrected first, left and top last, so a bubble larger than the screen
    // still shows its beginning. With a right edge of 1920, a bubble 130 wide asked for at 1900
    // moves to 1790.
    if (at->x + size.cx > screen.right) at->x = screen.right - size.cx;
    if (at->y + size.cy > screen.bottom) at->y = screen.bottom - size.cy;
    if (at->x < screen.left) at->x = screen.left;
    if (at->y < screen.top) at->y = screen.top;
}

} // namespace

extern "C" {

int BubbleRegister(HWND owner) {
    if (!owner || !IsWindow(owner) || !RegisterBubbleClass()) return 0;
    if (FindOwner(owner)) return 1;
    for (Owner& o : g_owners) {
        if (o.owner) continue;
        o = Owner{};
        o.owner = owner;
        return 1;
    }
    return 0;
}

// The handle is kept, so the font must outlive its use here. A bubble already showing keeps its
// size until the next BubbleHelp.
int BubbleSetFont(HFONT font) {
    g_font = font;
    return 1;
}

int BubbleHelp(HWND owner, const char* text, int, int x, int y, int, int) {
    Owner* o = FindOwner(owner);
    // Empty text is refused and does not hide a bubble that is showing; BubbleEnd does that.
    if (!o || !text || !*text) return 0;
    lstrcpynA(o->text, text, sizeof o->text);
    POINT at = {x, y};
    if (!ClientToScreen(owner, &at)) return 0;
    SIZE size = MeasureText(o->text);
    KeepOnScreen(&at, size);
    // The bubble is an owned popup that the system may already have destroyed, so a stored handle
    // is checked before it is reused.
    if (!o->bubble || !IsWindow(o->bubble)) {
        o->bubble = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, BUBBLE_WINDOW_CLASS, "",
                                    WS_POPUP | WS_BORDER, at.x, at.y, size.cx, size.cy, owner, nullptr, g_instance,
                                    nullptr);
        if (!o->bubble) return 0;
        SetWindowLongPtrA(o->bubble, GWLP_USERDATA, (LONG_PTR)o);
    }
    // A reused window still has the place and size of its last text, so both are set on each call;
    // SWP_NOACTIVATE leaves the focus where it was.
    SetWindowPos(o->bubble, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Without this a reused bubble of unchanged size could keep showing the old text.
    InvalidateRect(o->bubble, nullptr, TRUE);
    UpdateWindow(o->bubble);
    return 1;
}

int BubbleEnd(HWND owner) {
    Owner* o = FindOwner(owner);
    // Only hidden, so the next BubbleHelp can reuse the window.
    if (o && o->bubble && IsWindow(o->bubble)) ShowWindow(o->bubble, SW_HIDE);
    return 1;
}

int BubbleUnregister(HWND owner) {
    Owner* o = FindOwner(owner);
    if (!o) return 0;
    // The window goes before the slot is cleared, because it points at the slot and a later owner
    // may take that slot.
    if (o->bubble && IsWindow(o->bubble)) DestroyWindow(o->bubble);
    *o = Owner{};
    return 1;
}

} // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Freed while the process goes on: bubbles of owners that never unregistered go
        // with the library, whose code their window procedure is.
        for (Owner& o : g_owners)
            if (o.bubble && IsWindow(o.bubble)) DestroyWindow(o.bubble);
        // Comes after the windows are destroyed, since a class with existing windows cannot be
        // unregistered.
        if (g_classRegistered) UnregisterClassA(BUBBLE_WINDOW_CLASS, instance);
    }
    return TRUE;
}
