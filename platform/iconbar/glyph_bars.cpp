// The bars: read from the macro table (context, bar, command, image, tip per line, tabs
// between), docked as child windows along the host's edges or floating as owned tool
// windows, painted button by button, and pressed.
#include "glyph_private.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const int kPadding = 3;
const int kGap = 2;

GlyphControl* ControlOf(HWND bar) { return (GlyphControl*)GetWindowLongPtrA(bar, GWLP_USERDATA); }

GlyphBar* BarOf(GlyphControl* c, HWND window) {
    if (!c) return nullptr;
    for (GlyphBar& b : c->bars)
        if (b.window == window) return &b;
    return nullptr;
}

int ButtonAt(GlyphControl* c, const GlyphBar& bar, int x, int y) {
    int px = GlyphButtonPixels(c) + 2 * kPadding;
    if (y < kGap || y > kGap + px) return -1;
    int i = (x - kGap) / (px + kGap);
    return i >= 0 && i < (int)bar.buttons.size() ? i : -1;
}

void PaintBar(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    GlyphControl* c = ControlOf(window);
    GlyphBar* bar = BarOf(c, window);
    if (bar) {
        int px = GlyphButtonPixels(c) + 2 * kPadding;
        for (size_t i = 0; i < bar->buttons.size(); ++i) {
            RECT r = {kGap + (int)i * (px + kGap), kGap, kGap + (int)i * (px + kGap) + px, kGap + px};
            DrawEdge(dc, &r, bar->buttons[i].pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
            RECT cell = {r.left + kPadding, r.top + kPadding, r.right - kPadding, r.bottom - kPadding};
            GlyphDrawImage(c, dc, bar->buttons[i], cell);
        }
    }
}

void Press(HWND window, int x, int y) {
    GlyphControl* c = ControlOf(window);
    GlyphBar* bar = BarOf(c, window);
    if (!bar) return;
    int i = ButtonAt(c, *bar, x, y);
    if (i < 0) return;
    GlyphButton& button = bar->buttons[(size_t)i];
    c->lastCommand = button.command;
    int code = 2;
    if (button.toggle) {
        button.pressed = !button.pressed;
        code = button.pressed ? 7 : 8;
        InvalidateRect(window, nullptr, FALSE);
    }
    GlyphNotify(c, bar->id, code);
}

LRESULT CALLBACK BarProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    GlyphTipsTrack(window, message, wp, lp);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PaintBar(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: PaintBar(window, (HDC)wp); return 0;
    case WM_LBUTTONUP: Press(window, (short)LOWORD(lp), (short)HIWORD(lp)); return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(window, message, wp, lp);
    }
}

SIZE BarSize(GlyphControl* c, const GlyphBar& bar) {
    int px = GlyphButtonPixels(c) + 2 * kPadding;
    int n = (int)bar.buttons.size();
    if (bar.side == 1 || bar.side == 3) return {px + 2 * kGap, kGap + n * (px + kGap)};
    return {kGap + n * (px + kGap), px + 2 * kGap};
}

} // namespace

GlyphBar* GlyphBarOfWindow(GlyphControl* c, HWND window) { return BarOf(c, window); }

int GlyphButtonAt(GlyphControl* c, const GlyphBar& bar, int x, int y) { return ButtonAt(c, bar, x, y); }

int GlyphButtonPixels(const GlyphControl* c) { return c->size == 3 ? 24 : 16; }

bool GlyphRegisterBarClass() {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = BarProc;
    wc.hInstance = g_glyphInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = GLYPH_BAR_CLASS;
    return RegisterClassA(&wc) != 0;
}

void GlyphLoadMacroTable(GlyphControl* c) {
    c->bars.clear();
    std::string path = c->folder + c->macroName;
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return;
    char line[512];
    DWORD nextId = 1;
    while (fgets(line, sizeof line, f)) {
        if (line[0] == '#' || line[0] == '\n' || line[0] == '\r') continue;
        char* fields[5] = {};
        int n = 0;
        for (char* p = strtok(line, "\t\r\n"); p && n < 5; p = strtok(nullptr, "\t\r\n")) fields[n++] = p;
        if (n < 5) continue;
        int context = atoi(fields[0]);
        UINT command = (UINT)strtoul(fields[2], nullptr, 10);
        // A button without a command would stand for the configuration program we do not have.
        if (!command) continue;
        GlyphBar* bar = nullptr;
        for (GlyphBar& b : c->bars)
            if (b.name == fields[1] && b.context == context) bar = &b;
        if (!bar) {
            c->bars.push_back(GlyphBar{});
            bar = &c->bars.back();
            bar->id = nextId++;
            bar->context = context;
            bar->name = fields[1];
        }
        bar->buttons.push_back({command, atoi(fields[3]), fields[4]});
    }
    fclose(f);
}

void GlyphCreateBars(GlyphControl* c) {
    if (!c->host) return;
    int size = (int)GlyphNotify(c, 0, 18);
    c->size = size == 3 ? 3 : 2;
    GlyphNotify(c, 0, 10, c->size);
    int place = (int)GlyphNotify(c, 0, 17);
    for (GlyphBar& b : c->bars) {
        for (GlyphButton& button : b.buttons)
            for (UINT t : c->toggles)
                if (t == button.command) button.toggle = true;
        b.side = (BYTE)(place >= 1 && place <= 5 ? place : 2);
        if (b.side == 5) GlyphNotify(c, b.id, 16, (LPARAM)&b.floating);
        b.window = CreateWindowExA(0, GLYPH_BAR_CLASS, b.name.c_str(), WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, c->host,
                                   nullptr, g_glyphInstance, nullptr);
        if (b.window) SetWindowLongPtrA(b.window, GWLP_USERDATA, (LONG_PTR)c);
        b.shown = true; // on screen while its context is
        GlyphNotify(c, b.id, 20);
    }
    GlyphPlaceBars(c);
}

void GlyphPlaceBars(GlyphControl* c) {
    if (!c->host) return;
    RECT client;
    GetClientRect(c->host, &client);
    int top = 0, left = 0, right = client.right, bottom = client.bottom;
    for (GlyphBar& b : c->bars) {
        if (!b.window) continue;
        bool visible = b.shown && (b.context == 0 || b.context == c->context);
        if (!visible) {
            ShowWindow(b.window, SW_HIDE);
            continue;
        }
        SIZE s = BarSize(c, b);
        RECT r = {};
        switch (b.side) {
        // A docked bar is a strip along its whole edge, its buttons from the start of it.
        case 1: r = {left, top, left + s.cx, bottom}; left += s.cx; break;
        case 3: r = {right - s.cx, top, right, bottom}; right -= s.cx; break;
        case 4: r = {left, bottom - s.cy, right, bottom}; bottom -= s.cy; break;
        case 5: {
            // A floating bar keeps its place on the screen, in the host's coordinates here.
            POINT at = {b.floating.left, b.floating.top};
            ScreenToClient(c->host, &at);
            r = {at.x, at.y, at.x + s.cx, at.y + s.cy};
            break;
        }
        default: r = {left, top, right, top + s.cy}; top += s.cy; break;
        }
        SetWindowPos(b.window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

void GlyphShowBar(GlyphControl* c, GlyphBar* bar, bool show) {
    bar->shown = show;
    if (bar->window) ShowWindow(bar->window, show && (bar->context == 0 || bar->context == c->context) ? SW_SHOWNA : SW_HIDE);
}

DWORD GlyphBarFlags(const GlyphControl* c, const GlyphBar* bar) {
    if (!bar->shown) return 0;
    // Shown but waiting for its context: the host counts it shown, yet it takes no room.
    if (bar->context != 0 && bar->context != c->context) return 0x2000;
    return bar->window && IsWindowVisible(bar->window) ? 0x20 : 0;
}

RECT GlyphBarRect(GlyphControl* c, GlyphBar* bar) {
    RECT r = {};
    if (!bar->window || !IsWindowVisible(bar->window)) return r;
    GetWindowRect(bar->window, &r);
    MapWindowPoints(nullptr, c->host, (POINT*)&r, 2);
    return r;
}
