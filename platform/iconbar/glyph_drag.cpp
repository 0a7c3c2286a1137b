// Moving the bars by their grips: pressed on a grip, a bar follows the pointer as a frame
// and, let go within a bar's depth of an edge of the host's client area, docks there;
// anywhere else it floats where it was let go. The host hears of it (code 4).
#include "glyph_private.h"

#include <stdlib.h>

namespace {

// The frame a dragged bar would take, drawn and taken away by inverting it.
void InvertFrame(const RECT& r) {
    HDC screen = GetDC(nullptr);
    DrawFocusRect(screen, &r);
    ReleaseDC(nullptr, screen);
}

void EndFrame(GlyphControl* c) {
    if (c->drag.framed) InvertFrame(c->drag.frame);
    c->drag.framed = false;
}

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

// The bar's client area on the screen with the grab point moved to `at`.
RECT FrameAt(GlyphControl* c, HWND bar, POINT at) {
    RECT r;
    GetClientRect(bar, &r);
    OffsetRect(&r, at.x - c->drag.grab.x, at.y - c->drag.grab.y);
    return r;
}

void Drop(GlyphControl* c, HWND window, POINT at) {
    GlyphBar* bar = BarOf(c, window);
    if (!bar || !c->host) return;
    // A press on the grip that hardly moved is no drag.
    POINT start = c->drag.grab;
    ClientToScreen(window, &start);
    if (abs(at.x - start.x) <= GetSystemMetrics(SM_CXDRAG) && abs(at.y - start.y) <= GetSystemMetrics(SM_CYDRAG))
        return;
    // A floating bar's window goes where its buttons stand under the pointer as grabbed.
    RECT frame = FrameAt(c, window, at);
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
    POINT inHost = at;
    ScreenToClient(c->host, &inHost);
    RECT client;
    GetClientRect(c->host, &client);
    BYTE side = GlyphDropSide(client, inHost, GlyphBarDepth(c), bar->side);
    DWORD id = bar->id;
    // The bar's window is remade when it goes between docked and floating: `bar` and
    // `window` are not used after this.
    GlyphSetPlace(c, side, side == 5 ? &frame : nullptr);
    GlyphNotify(c, id, 4);
}

} // namespace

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
        c->drag.framed = false;
        SetCapture(window);
        return true;
    }
    case WM_MOUSEMOVE:
        if (c->drag.bar != window) return false;
        EndFrame(c);
        c->drag.frame = FrameAt(c, window, ScreenPoint(window, lp));
        InvertFrame(c->drag.frame);
        c->drag.framed = true;
        return true;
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
