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
    // An extension's button: its own picture (the control's), kept out of the macro table.
    HBITMAP picture = nullptr;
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
    HBITMAP strip = nullptr; // the buttons' pictures, one square cell each, blank cells black
    HBITMAP stripMask = nullptr; // white where the strip is blank, black where it draws
    mutable HDC pictureDC = nullptr; // kept for drawing the pictures onto the screen
    int stripCells = 0;
    GlyphTipState tip;
    // Extension buttons: the one being added (1089, 1062, then 1055 places it) and every
    // picture they brought, freed with the control.
    GlyphButton pendingExtension;
    bool extensionPending = false;
    std::vector<HBITMAP> extensionPictures;
    // Every button the table offered, for the customise dialog to add back.
    std::vector<GlyphButton> catalogue;
    // A bar being dragged by its grip: where it was grabbed, the frame last drawn.
    struct {
        HWND bar = nullptr;
        POINT grab = {};
        HWND frameWindow = nullptr;
    } drag;
};

extern HINSTANCE g_glyphInstance;
#define GLYPH_BAR_CLASS "TesGlyphTileBar"
#define GLYPH_TIP_CLASS "TesGlyphTip"
#define GLYPH_TIP_REST_MS 500
#define GLYPH_FRAME_CLASS "TesGlyphTileFrame"
bool GlyphRegisterFrameClass();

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
// Extension buttons (messages 1089, 1062, 1055); each answers nonzero when done.
LRESULT GlyphAddExtensionButton(GlyphControl* c, UINT bitmapId, const GlyphExtensionButton* request);
LRESULT GlyphSetExtensionTip(GlyphControl* c, const char* tip);
LRESULT GlyphPlaceExtensionButton(GlyphControl* c, DWORD barId, int position);
void GlyphFreeExtensionPictures(GlyphControl* c);
GlyphBar* GlyphBarOfWindow(GlyphControl* c, HWND window);
int GlyphButtonAt(GlyphControl* c, const GlyphBar& bar, int x, int y); // -1: none
// Tips: the bars' window procedure hands every message over first.
bool GlyphRegisterTipClass();
void GlyphTipsTrack(HWND bar, UINT message, WPARAM wp, LPARAM lp);
void GlyphTipsEnd(GlyphControl* c);

// A bar's geometry: the grip it is dragged by at its start, then its buttons in a row
// (across a top or bottom bar and a floating one, down a left or right one).
enum { GLYPH_GAP = 2, GLYPH_PADDING = 3, GLYPH_GRIP = 6 };
bool GlyphBarUpright(const GlyphBar& bar);
int GlyphBarDepth(const GlyphControl* c);
SIZE GlyphBarSize(const GlyphControl* c, const GlyphBar& bar);
RECT GlyphButtonRect(const GlyphControl* c, const GlyphBar& bar, int index);
RECT GlyphGripRect(const GlyphControl* c, const GlyphBar& bar);
// Every bar goes to one place: docked on a side (1 left, 2 top, 3 right, 4 bottom) or
// floating (5) from the given screen rectangle on; the bars follow at once.
void GlyphSetPlace(GlyphControl* c, BYTE side, const RECT* floating);
// Where a bar let go at a point of the host's client area goes: the edge within a bar's
// depth of it (the one it is on, when near two), else floating.
BYTE GlyphDropSide(const RECT& client, POINT at, int depth, BYTE current);
// The grip's mouse messages; true when the message was the drag's.
bool GlyphDragMessage(GlyphControl* c, HWND bar, UINT message, LPARAM lp);

// The macro table as text: context, bar, command, image and tip per line, tabs between.
void GlyphParseMacroTable(const std::string& text, std::vector<GlyphBar>* bars);
std::string GlyphFormatMacroTable(const std::vector<GlyphBar>& bars);
bool GlyphWriteMacroTable(GlyphControl* c);
// Makes (or remakes, when it changes between docked and floating) a bar's window.
void GlyphMakeBarWindow(GlyphControl* c, GlyphBar* bar);
// The customise dialog (message 1036): 1 when accepted.
LRESULT GlyphCustomise(GlyphControl* c);
