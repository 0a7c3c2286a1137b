// The icon-bar library's records: the control (one per host window), its bars and buttons.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "include/radadi90.h"

struct GlyphButton {
    UINT command;
    int image;
    std::string tip;
    bool toggle = false;
    bool pressed = false;
};

struct GlyphBar {
    DWORD id = 0;
    int context = 0;
    std::string name;
    std::vector<GlyphButton> buttons;
    HWND window = nullptr;
    BYTE side = 2;
    bool shown = true;
    RECT floating = {100, 100, 400, 400};
};

// The tip of the button the pointer rests on.
struct GlyphTipState {
    HWND window = nullptr; // the tip's box, made when first shown
    HWND bar = nullptr;
    int button = -1;
    POINT at = {-1, -1};   // the pointer in the bar's client coordinates
    DWORD restStart = 0;
    bool shown = false;
    bool dragging = false; // a mouse button was held at the last move
};

struct GlyphControl {
    HWND control = nullptr;
    HWND host = nullptr;
    GlyphHost services = {};
    bool haveServices = false;
    std::string folder;
    std::string macroName = "\\macro.tbl";
    int context = 0;
    int size = 2;          // 2: 16 pixels, 3: 24
    bool tips = true;
    UINT lastCommand = 0;
    std::vector<UINT> toggles;
    std::vector<GlyphBar> bars;
    HBITMAP strip = nullptr; // the buttons' pictures, one square cell each
    int stripCells = 0;
    GlyphTipState tip;
};

extern HINSTANCE g_glyphInstance;
#define GLYPH_BAR_CLASS "TesGlyphTileBar"
#define GLYPH_TIP_CLASS "TesGlyphTip"
#define GLYPH_TIP_REST_MS 500

LRESULT GlyphNotify(GlyphControl* c, DWORD bar, int code, LPARAM value = 0, void* out = nullptr);
GlyphBar* GlyphFindBar(GlyphControl* c, DWORD id);
// Bars: made from the macro table, placed along the host's edges, shown, hidden, painted.
void GlyphLoadMacroTable(GlyphControl* c);
void GlyphCreateBars(GlyphControl* c);
void GlyphPlaceBars(GlyphControl* c);
void GlyphShowBar(GlyphControl* c, GlyphBar* bar, bool show);
RECT GlyphBarRect(GlyphControl* c, GlyphBar* bar); // in the host's client coordinates; empty off screen
// 0x20 on screen, 0x2000 shown but waiting for its context, 0 hidden.
DWORD GlyphBarFlags(const GlyphControl* c, const GlyphBar* bar);
bool GlyphRegisterBarClass();
int GlyphButtonPixels(const GlyphControl* c);
// Pictures: the strip of a picture library (16 or 24 pixels high, else refused), drawn
// cell by cell; a button without a cell shows the first letter of its tip.
bool GlyphLoadImages(GlyphControl* c, const char* path);
void GlyphFreeImages(GlyphControl* c);
void GlyphDrawImage(const GlyphControl* c, HDC dc, const GlyphButton& button, RECT cell);
GlyphBar* GlyphBarOfWindow(GlyphControl* c, HWND window);
int GlyphButtonAt(GlyphControl* c, const GlyphBar& bar, int x, int y); // -1: none
// Tips: the bars' window procedure hands every message over first.
bool GlyphRegisterTipClass();
void GlyphTipsTrack(HWND bar, UINT message, WPARAM wp, LPARAM lp);
void GlyphTipsEnd(GlyphControl* c);
