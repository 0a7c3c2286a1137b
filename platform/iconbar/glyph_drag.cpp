// Moving the bars by their grips: pressed on a grip, a frame follows the pointer showing
// where the bar would go; let go within a bar's depth of an edge of the host's client area, docks there;
// anywhere else it floats where it was let go. The host hears of it (code 4).
#include "glyph_private.h"

#include <stdlib.h>

namespace {

const int kFrameWidth = 3;

GlyphBar* BarOf(GlyphControl* c, HWND window) {
    for (GlyphBar& b : c->bars)
        if (b.window == window) return &b;
    return nullptr;
}

POINT ScreenPoint(HWND bar, LPARAM lp) {
    POINT at = {(short)LOWORD(lp), (short)HIWORD(lp)};
    ClientToScreen(bar, &at);
    return at;
}

// Whether the pointer has left the grab point by more than a click's wobble.
bool Moved(GlyphControl* c, HWND window, POINT at) {
    POINT start = c->drag.grab;
    ClientToScreen(window, &start);
    return abs(at.x - start.x) > GetSystemMetrics(SM_CXDRAG) || abs(at.y - start.y) > GetSystemMetrics(SM_CYDRAG);
}

// Where the dragged bar goes when let go at `at` (screen): its side, and the screen
// rectangle it takes: a strip along the host's edge, or the floating window with the grab
// point under the pointer.
BYTE TargetAt(GlyphControl* c, GlyphBar* bar, POINT at, RECT* place) {
    POINT inHost = at;
    ScreenToClient(c->host, &inHost);
    RECT client;
    GetClientRect(c->host, &client);
    int depth = GlyphBarDepth(c);
    BYTE side = GlyphDropSide(client, inHost, depth, bar->side);
    RECT r = client;
    switch (side) {
    case 1: r.right = r.left + depth; break;
    case 2: r.bottom = r.top + depth; break;
    case 3: r.left = r.right - depth; break;
    case 4: r.top = r.bottom - depth; break;
    default: {
        GlyphBar floating = *bar;
        floating.side = 5;
        SIZE s = GlyphBarSize(c, floating);
        POINT origin = {at.x - c->drag.grab.x, at.y - c->drag.grab.y};
        r = {origin.x, origin.y, origin.x + s.cx, origin.y + s.cy};
        AdjustWindowRectEx(&r, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
        *place = r;
        return side;
    }
    }
    MapWindowPoints(c->host, nullptr, (POINT*)&r, 2);
    *place = r;
    return side;
}

// The frame that shows where the bar would go: a hollow top-most window, so the book
// stays seen inside it.
void ShowFrame(GlyphControl* c, const RECT& r) {
    if (!c->drag.frameWindow)
        c->drag.frameWindow = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, GLYPH_FRAME_CLASS, "", WS_POPUP, 0, 0, 0,
                                              0, c->host, nullptr, g_glyphInstance, nullptr);
    HWND frame = c->drag.frameWindow;
    if (!frame) return;
    int w = r.right - r.left, h = r.bottom - r.top;
    HRGN outer = CreateRectRgn(0, 0, w, h);
    HRGN inner = CreateRectRgn(kFrameWidth, kFrameWidth, w - kFrameWidth, h - kFrameWidth);
    CombineRgn(outer, outer, inner, RGN_DIFF);
    DeleteObject(inner);
    SetWindowRgn(frame, outer, FALSE); // the window owns the region now
    SetWindowPos(frame, HWND_TOPMOST, r.left, r.top, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void EndFrame(GlyphControl* c) {
    if (c->drag.frameWindow) DestroyWindow(c->drag.frameWindow);
    c->drag.frameWindow = nullptr;
}

void Drop(GlyphControl* c, HWND window, POINT at) {
    GlyphBar* bar = BarOf(c, window);
    if (!bar || !c->host || !Moved(c, window, at)) return;
    RECT place;
    BYTE side = TargetAt(c, bar, at, &place);
    DWORD id = bar->id;
    // The bar's window is remade when it goes between docked and floating: `bar` and
    // `window` are not used after this.
    GlyphSetPlace(c, side, side == 5 ? &place : nullptr);
    GlyphNotify(c, id, 4);
}

} // namespace

bool GlyphRegisterFrameClass() {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = g_glyphInstance;
    wc.hbrBackground = GetSysColorBrush(COLOR_3DDKSHADOW);
    wc.lpszClassName = GLYPH_FRAME_CLASS;
    return RegisterClassA(&wc) != 0;
}

BYTE GlyphDropSide(const RECT& client, POINT at, int depth, BYTE current) {
    if (!PtInRect(&client, at)) return 5;
    // In a corner, near two edges, the bar stays on the one it is docked on.
    bool nearEdge[4] = {at.x < client.left + depth, at.y < client.top + depth, at.x >= client.right - depth,
                    at.y >= client.bottom - depth};
    if (current >= 1 && current <= 4 && nearEdge[current - 1]) return current;
    if (at.y < client.top + depth) return 2;
    if (at.y >= client.bottom - depth) return 4;
    if (at.x < client.left + depth) return 1;
    if (at.x >= client.right - depth) return 3;
    return 5;
}

bool GlyphDragMessage(GlyphControl* c, HWND window, UINT message, LPARAM lp) {
    if (!c) return false;
    switch (message) {
    case WM_LBUTTONDOWN: {
        GlyphBar* bar = BarOf(c, window);
        if (!bar) return false;
        POINT at = {(short)LOWORD(lp), (short)HIWORD(lp)};
        RECT grip = GlyphGripRect(c, *bar);
        InflateRect(&grip, GLYPH_GAP, GLYPH_GAP);
        if (!PtInRect(&grip, at)) return false;
        c->drag.bar = window;
        c->drag.grab = at;
        SetCapture(window);
        return true;
    }
    case WM_MOUSEMOVE: {
        if (c->drag.bar != window) return false;
        POINT at = ScreenPoint(window, lp);
        GlyphBar* bar = BarOf(c, window);
        if (!bar || !c->host || (!c->drag.frameWindow && !Moved(c, window, at))) return true;
        RECT place;
        TargetAt(c, bar, at, &place);
        ShowFrame(c, place);
        return true;
    }
    case WM_LBUTTONUP: {
        if (c->drag.bar != window) return false;
        EndFrame(c);
        c->drag.bar = nullptr;
        if (GetCapture() == window) ReleaseCapture();
        Drop(c, window, ScreenPoint(window, lp));
        return true;
    }
    case WM_CAPTURECHANGED:
        // Another window took the pointer: the drag ends where it started.
        if (c->drag.bar != window) return false;
        EndFrame(c);
        c->drag.bar = nullptr;
        return true;
    default: return false;
    }
}
