// The icon-bar library's records: the control (one per host window), its bars and buttons.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The host's services, in the order the host hands them over (message 1025).
struct GlyphHost {
    HGLOBAL (*allocate)(SIZE_T size);
    HGLOBAL (*reallocate)(HGLOBAL block, SIZE_T size);
    void* (*lock)(HGLOBAL block);
    BOOL (*unlock)(HGLOBAL block);
    SIZE_T (*size)(HGLOBAL block);
    BOOL (*release)(HGLOBAL block);
    LRESULT (*notify)(HWND window, HWND control, DWORD bar, int code, LPARAM value, void* out);
};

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
    HMODULE images = nullptr;
};

extern HINSTANCE g_glyphInstance;
#define GLYPH_BAR_CLASS "TesGlyphTileBar"

LRESULT GlyphNotify(GlyphControl* c, DWORD bar, int code, LPARAM value = 0, void* out = nullptr);
GlyphBar* GlyphFindBar(GlyphControl* c, DWORD id);
// Bars: made from the macro table, placed along the host's edges, shown, hidden, painted.
void GlyphLoadMacroTable(GlyphControl* c);
void GlyphCreateBars(GlyphControl* c);
void GlyphPlaceBars(GlyphControl* c);
void GlyphShowBar(GlyphControl* c, GlyphBar* bar, bool show);
RECT GlyphBarRect(GlyphControl* c, GlyphBar* bar); // in the host's client coordinates
bool GlyphRegisterBarClass();
int GlyphButtonPixels(const GlyphControl* c);
