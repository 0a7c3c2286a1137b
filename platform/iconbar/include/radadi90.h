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

// The control's window class, registered by the library when it is loaded.
#define GLYPH_CONTROL_CLASS "TesGlyphTile"
// The libraries of button pictures beside the program: a strip of square cells, one
// bitmap (id GLYPH_STRIP_ID) 16 or 24 pixels high.
#define GLYPH_STRIP_ID 1
