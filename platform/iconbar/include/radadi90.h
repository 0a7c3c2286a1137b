// What the icon-bar library and its host agree on: the host's services handed over with
// message 1025, and the window class the library registers when it is loaded.
#pragma once

#include <windows.h>

// The host's services, in the order the host hands them over (message 1025): memory the
// control keeps across calls, and the notification callback (window, control, bar, code,
// value, out pointer) that carries every code back to the host.
struct GlyphHost {
    HGLOBAL (*allocate)(SIZE_T size);
    HGLOBAL (*reallocate)(HGLOBAL block, SIZE_T size);
    void* (*lock)(HGLOBAL block);
    BOOL (*unlock)(HGLOBAL block);
    SIZE_T (*size)(HGLOBAL block);
    BOOL (*release)(HGLOBAL block);
    LRESULT (*notify)(HWND window, HWND control, DWORD bar, int code, LPARAM value, void* out);
};

// An extension library's button (message 1089, with the first picture's bitmap id): the
// command it sends and the library holding its pictures, a square bitmap of the bars'
// button size (16 or 24 pixels) whose magenta is left out. 1062 then gives the button its
// tip, 1055 puts it at the end of a bar (wParam the bar, lParam -1).
struct GlyphExtensionButton {
    UINT command;
    HINSTANCE library;
};
#define GLYPH_ADD_EXTENSION_BUTTON 1089
#define GLYPH_EXTENSION_BUTTON_TIP 1062
#define GLYPH_PLACE_EXTENSION_BUTTON 1055

// The control's window class, registered by the library when it is loaded.
#define GLYPH_CONTROL_CLASS "TesGlyphTile"
// The libraries of button pictures beside the program: a strip of square cells, one
// bitmap (id GLYPH_STRIP_ID) 16 or 24 pixels high.
#define GLYPH_STRIP_ID 1
