// The height of one line of a book window's stock font, leading included, which most of the
// window's layout is measured in.
#pragma once

#include <windows.h>

#include "stock.h"

// -1 when the window has no metrics for the font.
inline int TesLineHeight(HWND window, int font) {
    const TEXTMETRICA* m = BookGetFontMetrics(window, font);
    return m ? m->tmHeight + m->tmExternalLeading : -1;
}
