// The bars: read from the macro table (context, bar, command, image, tip per line, tabs
// between), docked as child windows along the host's edges or floating as owned tool
// windows, painted button by button, and pressed.
#include "glyph_private.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "glyph_customise_res.h"

namespace {

GlyphControl* ControlOf(HWND bar) { return (GlyphControl*)GetWindowLongPtrA(bar, GWLP_USERDATA); }

GlyphBar* BarOf(GlyphControl* c, HWND window) {
    if (!c) return nullptr;
    for (GlyphBar& b : c->bars)
        if (b.window == window) return &b;
    return nullptr;
}

int ButtonAt(GlyphControl* c, const GlyphBar& bar, int x, int y) {
    POINT at = {x, y};
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        RECT r = GlyphButtonRect(c, bar, (int)i);
        if (PtInRect(&r, at)) return (int)i;
    }
    return -1;
}

// The grip: two raised ridges across the bar's start.
void DrawGrip(HDC dc, const GlyphBar& bar, RECT grip) {
    for (int k = 0; k < 2; ++k) {
        RECT ridge = grip;
        if (GlyphBarUpright(bar)) {
            ridge.top = grip.top + k * 3;
            ridge.bottom = ridge.top + 3;
        } else {
            ridge.left = grip.left + k * 3;
            ridge.right = ridge.left + 3;
        }
        DrawEdge(dc, &ridge, BDR_RAISEDINNER, BF_RECT);
    }
}

void PaintBar(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    GlyphControl* c = ControlOf(window);
    GlyphBar* bar = BarOf(c, window);
    if (!bar) return;
    DrawGrip(dc, *bar, GlyphGripRect(c, *bar));
    for (size_t i = 0; i < bar->buttons.size(); ++i) {
        RECT r = GlyphButtonRect(c, *bar, (int)i);
        DrawEdge(dc, &r, bar->buttons[i].pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        RECT cell = {r.left + GLYPH_PADDING, r.top + GLYPH_PADDING, r.right - GLYPH_PADDING, r.bottom - GLYPH_PADDING};
        GlyphDrawImage(c, dc, bar->buttons[i], cell);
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
    case WM_LBUTTONDOWN: case WM_MOUSEMOVE: case WM_CAPTURECHANGED:
        GlyphDragMessage(ControlOf(window), window, message, lp);
        return 0;
    case WM_LBUTTONUP:
        // A drag may end by remaking this very window: nothing of it is used after.
        if (!GlyphDragMessage(ControlOf(window), window, message, lp))
            Press(window, (short)LOWORD(lp), (short)HIWORD(lp));
        return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(window, message, wp, lp);
    }
}

// Splits a line at its tabs, empty fields kept.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char ch : line) {
        if (ch == '\t') out.emplace_back();
        else if (ch != '\r' && ch != '\n') out.back() += ch;
    }
    return out;
}

// A tip or a bar's name written into one field of one line.
std::string FieldText(const std::string& text) {
    std::string out;
    for (char ch : text) out += ch == '\t' || ch == '\r' || ch == '\n' ? ' ' : ch;
    return out;
}

} // namespace

GlyphBar* GlyphBarOfWindow(GlyphControl* c, HWND window) { return BarOf(c, window); }

int GlyphButtonAt(GlyphControl* c, const GlyphBar& bar, int x, int y) { return ButtonAt(c, bar, x, y); }

int GlyphButtonPixels(const GlyphControl* c) { return c->size == 3 ? 24 : 16; }

bool GlyphBarUpright(const GlyphBar& bar) { return bar.side == 1 || bar.side == 3; }

int GlyphBarDepth(const GlyphControl* c) { return GlyphButtonPixels(c) + 2 * GLYPH_PADDING + 2 * GLYPH_GAP; }

SIZE GlyphBarSize(const GlyphControl* c, const GlyphBar& bar) {
    int px = GlyphButtonPixels(c) + 2 * GLYPH_PADDING;
    int length = GLYPH_GAP + GLYPH_GRIP + GLYPH_GAP + (int)bar.buttons.size() * (px + GLYPH_GAP);
    int depth = GlyphBarDepth(c);
    if (GlyphBarUpright(bar)) return {depth, length};
    return {length, depth};
}

RECT GlyphGripRect(const GlyphControl* c, const GlyphBar& bar) {
    int px = GlyphButtonPixels(c) + 2 * GLYPH_PADDING;
    if (GlyphBarUpright(bar)) return {GLYPH_GAP, GLYPH_GAP, GLYPH_GAP + px, GLYPH_GAP + GLYPH_GRIP};
    return {GLYPH_GAP, GLYPH_GAP, GLYPH_GAP + GLYPH_GRIP, GLYPH_GAP + px};
}

RECT GlyphButtonRect(const GlyphControl* c, const GlyphBar& bar, int index) {
    int px = GlyphButtonPixels(c) + 2 * GLYPH_PADDING;
    int along = GLYPH_GAP + GLYPH_GRIP + GLYPH_GAP + index * (px + GLYPH_GAP);
    if (GlyphBarUpright(bar)) return {GLYPH_GAP, along, GLYPH_GAP + px, along + px};
    return {along, GLYPH_GAP, along + px, GLYPH_GAP + px};
}

bool GlyphRegisterBarClass() {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = BarProc;
    wc.hInstance = g_glyphInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = GLYPH_BAR_CLASS;
    return RegisterClassA(&wc) != 0;
}

void GlyphParseMacroTable(const std::string& text, std::vector<GlyphBar>* bars) {
    bars->clear();
    DWORD nextId = 1;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == '\r') continue;
        std::vector<std::string> f = Fields(line);
        if (f.size() < 5 || f[1].empty()) continue;
        int context = atoi(f[0].c_str());
        UINT command = (UINT)strtoul(f[2].c_str(), nullptr, 10);
        // A button without a command would stand for the configuration program we do not have.
        if (!command) continue;
        GlyphBar* bar = nullptr;
        for (GlyphBar& b : *bars)
            if (b.name == f[1] && b.context == context) bar = &b;
        if (!bar) {
            bars->push_back(GlyphBar{});
            bar = &bars->back();
            bar->id = nextId++;
            bar->context = context;
            bar->name = f[1];
        }
        bar->buttons.push_back({command, atoi(f[3].c_str()), f[4]});
    }
}

std::string GlyphFormatMacroTable(const std::vector<GlyphBar>& bars) {
    std::string out =
        "# The icon bar's buttons: context, bar, command, image, tip. Context 0 shows always,\n"
        "# context 1 while a Notepad page is edited. Images count into the button strip.\n";
    for (const GlyphBar& b : bars)
        for (const GlyphButton& button : b.buttons) {
            if (button.picture) continue;  // an extension's, added again when it loads
            char numbers[64];
            snprintf(numbers, sizeof numbers, "%d\t", b.context);
            out += numbers + FieldText(b.name);
            snprintf(numbers, sizeof numbers, "\t%u\t%d\t", button.command, button.image);
            out += numbers + FieldText(button.tip) + "\n";
        }
    return out;
}

// Every tool of the bars not offered yet, in the bars' order.
static void AddToCatalogue(GlyphControl* c, const std::vector<GlyphBar>& bars) {
    for (const GlyphBar& b : bars)
        for (const GlyphButton& button : b.buttons) {
            bool known = false;
            for (const GlyphButton& k : c->catalogue) known = known || k.command == button.command;
            if (!known) c->catalogue.push_back({button.command, button.image, button.tip});
        }
}

void GlyphLoadMacroTable(GlyphControl* c) {
    c->bars.clear();
    std::string path = c->folder + c->macroName;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return;
    std::string text;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    fclose(f);
    GlyphParseMacroTable(text, &c->bars);
    AddToCatalogue(c, c->bars);
    // The tools of the installed table stay on offer after the user took them off.
    HRSRC found = FindResourceA(g_glyphInstance, MAKEINTRESOURCEA(IDR_GLYPH_DEFAULT_TABLE), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(g_glyphInstance, found) : nullptr;
    const char* bytes = loaded ? (const char*)LockResource(loaded) : nullptr;
    if (bytes) {
        std::vector<GlyphBar> installed;
        GlyphParseMacroTable(std::string(bytes, SizeofResource(g_glyphInstance, found)), &installed);
        AddToCatalogue(c, installed);
    }
}

// Written whole to a new file first, so a failed write leaves the old table as it was.
bool GlyphWriteMacroTable(GlyphControl* c) {
    std::string path = c->folder + c->macroName;
    std::string fresh = path + ".new";
    std::string text = GlyphFormatMacroTable(c->bars);
    FILE* f = fopen(fresh.c_str(), "wb");
    if (!f) return false;
    bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
    written = fclose(f) == 0 && written;
    if (!written || !MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(fresh.c_str());
        return false;
    }
    return true;
}

void GlyphMakeBarWindow(GlyphControl* c, GlyphBar* b) {
    bool floating = b->side == 5;
    if (b->window && IsWindow(b->window)) {
        bool isFloating = (GetWindowLongA(b->window, GWL_STYLE) & WS_CHILD) == 0;
        if (isFloating == floating) return;
        HWND old = b->window;
        b->window = nullptr;
        DestroyWindow(old);
    }
    // Docked: a child along the host's edge; floating: a tool window the host owns.
    DWORD style = floating ? WS_POPUP | WS_BORDER : WS_CHILD | WS_CLIPSIBLINGS;
    DWORD exStyle = floating ? WS_EX_TOOLWINDOW : 0;
    b->window = CreateWindowExA(exStyle, GLYPH_BAR_CLASS, b->name.c_str(), style, 0, 0, 0, 0, c->host, nullptr,
                                g_glyphInstance, nullptr);
    if (b->window) SetWindowLongPtrA(b->window, GWLP_USERDATA, (LONG_PTR)c);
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
        GlyphMakeBarWindow(c, &b);
        b.shown = true; // on screen while its context is
        GlyphNotify(c, b.id, 20);
    }
    GlyphPlaceBars(c);
}

// Placing a window where it already stands still costs the window system a round of
// messages; a docked bar already shown there, above its siblings, stays as it is.
static void PlaceDockedBar(HWND bar, const RECT& r) {
    RECT now;
    if ((GetWindowLongA(bar, GWL_STYLE) & WS_VISIBLE) && !GetWindow(bar, GW_HWNDPREV) && GetWindowRect(bar, &now)) {
        MapWindowPoints(HWND_DESKTOP, GetParent(bar), (POINT*)&now, 2);
        if (EqualRect(&now, &r)) return;
    }
    SetWindowPos(bar, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void GlyphPlaceBars(GlyphControl* c) {
    if (!c->host) return;
    RECT client;
    GetClientRect(c->host, &client);
    int top = 0, left = 0, right = client.right, bottom = client.bottom;
    int below = 0; // floating bars stand one under the other
    for (GlyphBar& b : c->bars) {
        GlyphMakeBarWindow(c, &b);
        if (!b.window) continue;
        bool visible = b.shown && (b.context == 0 || b.context == c->context) && !b.buttons.empty();
        SIZE s = GlyphBarSize(c, b);
        if (!visible) {
            ShowWindow(b.window, SW_HIDE);
            // A hidden floating bar still answers for its place (1066) where it would stand.
            if (b.side == 5)
                SetWindowPos(b.window, nullptr, b.floating.left, b.floating.top, 0, 0,
                             SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER);
            continue;
        }
        RECT r = {};
        switch (b.side) {
        // A docked bar is a strip along its whole edge, its buttons from the start of it.
        case 1: r = {left, top, left + s.cx, bottom}; left += s.cx; break;
        case 3: r = {right - s.cx, top, right, bottom}; right -= s.cx; break;
        case 4: r = {left, bottom - s.cy, right, bottom}; bottom -= s.cy; break;
        case 5: {
            // A floating bar keeps its place on the screen, its frame around the buttons.
            RECT frame = {0, 0, s.cx, s.cy};
            AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
            int w = frame.right - frame.left, h = frame.bottom - frame.top;
            SetWindowPos(b.window, HWND_TOP, b.floating.left, b.floating.top + below, w, h,
                         SWP_NOACTIVATE | SWP_SHOWWINDOW);
            below += h;
            continue;
        }
        default: r = {left, top, right, top + s.cy}; top += s.cy; break;
        }
        PlaceDockedBar(b.window, r);
    }
}

void GlyphSetPlace(GlyphControl* c, BYTE side, const RECT* floating) {
    for (GlyphBar& b : c->bars) {
        b.side = side;
        if (floating) b.floating = *floating;
        if (b.window) InvalidateRect(b.window, nullptr, FALSE);
    }
    GlyphPlaceBars(c);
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
