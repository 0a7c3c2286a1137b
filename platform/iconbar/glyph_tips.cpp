// A button's tip: its text from the macro table in a small box below the pointer, once the
// pointer has rested half a second on the button; never while a button of the mouse is
// held (a bar or a button being dragged), nor while the host has tips turned off.
#include "glyph_private.h"

namespace {

const char kTipClass[] = GLYPH_TIP_CLASS;
const UINT_PTR kTipTimer = 0x7e1;
const UINT kTipTick = 100;
const int kTipBelowPointer = 20;
const int kTipPadding = 3;

// Null while the window has no control stored in its user data; GlyphTipsTrack then ignores the
// message.
GlyphControl* ControlOf(HWND bar) { return (GlyphControl*)GetWindowLongPtrA(bar, GWLP_USERDATA); }

SIZE TextSize(const char* text) {
    SIZE size = {0, 0};
    HDC dc = GetDC(nullptr);
    // TipProc draws with this same stock font, so the measured size fits the drawn text.
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

LRESULT CALLBACK TipProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
        FillRect(dc, &r, face);
        DeleteObject(face);
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        InflateRect(&r, -kTipPadding, -kTipPadding);
        // DT_NOPREFIX draws an ampersand as itself, which is also how TextSize measured it.
        DrawTextA(dc, text, -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Lets mouse messages fall through to the bar below, so the box never takes the pointer from
    // the button.
    case WM_NCHITTEST: return HTTRANSPARENT;
    default: return DefWindowProcA(window, message, wp, lp);
    }
}

void Hide(GlyphTipState& tip) {
    // The host owns the box, so Windows destroys it along with the host; IsWindow catches a handle
    // left over from that.
    if (tip.window && IsWindow(tip.window)) ShowWindow(tip.window, SW_HIDE);
    tip.shown = false;
}

// Starts a new rest on the button under the pointer (-1: none).
void Rest(HWND bar, GlyphTipState& tip, int button, POINT at) {
    Hide(tip);
    tip.bar = bar;
    tip.button = button;
    tip.at = at;
    tip.restStart = GetTickCount();
    // Setting a timer with the same id replaces the running one, so each move begins a fresh
    // count.
    if (button >= 0) SetTimer(bar, kTipTimer, kTipTick, nullptr);
    else KillTimer(bar, kTipTimer);
}

void Show(GlyphControl* c, GlyphTipState& tip, const char* text) {
    if (!text || !*text) return;
    SIZE size = TextSize(text);
    // Padding on both sides plus two pixels for the border: text of 60 by 13 gives a box of 68 by
    // 21.
    size.cx += 2 * kTipPadding + 2;
    size.cy += 2 * kTipPadding + 2;
    POINT at = tip.at;
    ClientToScreen(tip.bar, &at);
    at.y += kTipBelowPointer;
    // Kept on the screen the pointer is on.
    int right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int bottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (at.x + size.cx > right) at.x = right - size.cx;
    // Flips the box above the pointer. With the pointer at 1070, a bottom of 1080 and a height of
    // 21, at.y is 1090 and becomes 1029, so the box ends at 1050, again 20 pixels away.
    if (at.y + size.cy > bottom) at.y -= size.cy + 2 * kTipBelowPointer;
    if (!tip.window || !IsWindow(tip.window)) {
        tip.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kTipClass, "",
                                     WS_POPUP | WS_BORDER, at.x, at.y, size.cx, size.cy, c->host, nullptr,
                                     g_glyphInstance, nullptr);
        if (!tip.window) return;
    }
    // A box kept from an earlier tip still holds that tip's text, so text, place and size are set
    // on each showing.
    SetWindowTextA(tip.window, text);
    SetWindowPos(tip.window, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(tip.window, nullptr, TRUE);
    UpdateWindow(tip.window);
    tip.shown = true;
}

void Tick(HWND bar, GlyphControl* c) {
    GlyphTipState& tip = c->tip;
    GlyphBar* which = GlyphBarOfWindow(c, bar);
    bool dragging = tip.dragging || (GetCapture() != nullptr);
    // The buttons may have changed since the rest began, so the stored index is checked again
    // before it is used.
    if (!which || tip.bar != bar || tip.button < 0 || tip.button >= (int)which->buttons.size() || !c->tips ||
        dragging) {
        Hide(tip);
        KillTimer(bar, kTipTimer);
        return;
    }
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x1F4 is 516
    // ms.
    if (tip.shown || GetTickCount() - tip.restStart < GLYPH_TIP_REST_MS) return;
    // Stopped before showing, so an empty text or a failed window creation is not tried again
    // until the pointer moves.
    KillTimer(bar, kTipTimer);
    Show(c, tip, which->buttons[(size_t)tip.button].tip.c_str());
}

} // namespace

bool GlyphRegisterTipClass() {
    WNDCLASSA wc = {};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = TipProc;
    wc.hInstance = g_glyphInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kTipClass;
    return RegisterClassA(&wc) != 0;
}

void GlyphTipsTrack(HWND bar, UINT message, WPARAM wp, LPARAM lp) {
    GlyphControl* c = ControlOf(bar);
    if (!c) return;
    GlyphTipState& tip = c->tip;
    switch (message) {
    case WM_MOUSEMOVE: {
        // The casts keep the sign, since a captured pointer left of or above the bar has negative
        // coordinates: 0xFFFB is -5.
        POINT at = {(short)LOWORD(lp), (short)HIWORD(lp)};
        tip.dragging = (wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
        // Windows also sends this message without movement, for instance when a window appears;
        // without this test the tip's own appearance could hide it and restart the rest.
        if (tip.bar == bar && at.x == tip.at.x && at.y == tip.at.y) return;
        GlyphBar* which = GlyphBarOfWindow(c, bar);
        int button = which && !tip.dragging ? GlyphButtonAt(c, *which, at.x, at.y) : -1;
        Rest(bar, tip, button, at);
        // A leave request is used up by one WM_MOUSELEAVE, so it is made again with each move.
        TRACKMOUSEEVENT leave = {sizeof leave, TME_LEAVE, bar, 0};
        TrackMouseEvent(&leave);
        break;
    }
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MOUSELEAVE: case WM_CAPTURECHANGED:
        // Keeping the old position means a move message at the same point after a click does not
        // bring the tip back.
        Rest(bar, tip, -1, tip.at);
        break;
    case WM_TIMER:
        if (wp == kTipTimer) Tick(bar, c);
        break;
    case WM_DESTROY:
        KillTimer(bar, kTipTimer);
        // All bars of a control share one tip state, so a tip belonging to another bar stays up.
        if (tip.bar == bar) Hide(tip);
        break;
    default: break;
    }
}

void GlyphTipsEnd(GlyphControl* c) {
    if (c->tip.window && IsWindow(c->tip.window)) DestroyWindow(c->tip.window);
    c->tip = GlyphTipState{};
}
