// Finding the book window from any window of the thread, and the item measure of
// an owner-drawn list that shows a bitmap beside each line.
#include <string.h>

#include "settings.h"
#include "tsutil.h"

namespace {

// Compares at most 39 characters of the class name; a failed GetClassNameA returns 0 and counts as
// no match.
bool IsBookWindow(HWND window) {
    char name[40];
    int length = GetClassNameA(window, name, (int)sizeof name);
    return length > 0 && strcmp(name, APP_BOOK_WINDOW_CLASS) == 0;
}

const UINT kListBitmap = 118;

}  // namespace

BOOL CALLBACK BookFindWindowProc(HWND window, LPARAM found) {
    if (!IsBookWindow(window)) return TRUE;
    *(HWND*)found = window;
    // FALSE ends the enumeration, so the first match is kept.
    return FALSE;
}

// Tries the window's root first. GA_ROOT follows parents but not owners, so an owned dialog is its
// own root and the search falls back to the calling thread's top-level windows, as it does for a
// null window. With no match it raises error 1 and returns null.
HWND BookGetWindow(HWND window) {
    HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (top && IsBookWindow(top)) return top;
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), BookFindWindowProc, (LPARAM)&found);
    if (!found) UtilRaiseError(1, "BookGetWindow: no book window.");
    return found;
}

// Fills the item's height and width only after every step has succeeded; on a failure it raises an
// error and leaves them as they were.
void BookGetDialogFontMetrics(HWND window, MEASUREITEMSTRUCT* item) {
    HFONT font = (HFONT)SendMessageA(window, WM_GETFONT, 0, 0);
    // A control that was never given a font answers null and draws in the system font.
    if (!font) font = (HFONT)GetStockObject(SYSTEM_FONT);

    // Each step is given back by its guard, in the reverse order of taking.
    struct DC {
        HWND w;
        HDC dc;
        ~DC() {
            if (dc) ReleaseDC(w, dc);
        }
    } dc{window, GetDC(window)};
    if (!dc.dc) {
        UtilRaiseError(5, "GetDC");
        return;
    }
    // Declared after the DC guard, so the old font goes back before the DC is released.
    struct Selection {
        HDC dc;
        HGDIOBJ previous;
        ~Selection() {
            if (previous && previous != HGDI_ERROR) SelectObject(dc, previous);
        }
    } selection{dc.dc, SelectObject(dc.dc, font)};
    if (!selection.previous || selection.previous == HGDI_ERROR) {
        UtilRaiseError(6, "SelectObject");
        return;
    }
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc.dc, &metrics)) {
        UtilRaiseError(6, "GetTextMetrics");
        return;
    }
    struct Bitmap {
        HBITMAP bitmap;
        ~Bitmap() {
            if (bitmap) DeleteObject(bitmap);
        }
    } bitmap{UtilLoadBitmap(UtilGetResourceModule(), kListBitmap, 0)};
    if (!bitmap.bitmap) {
        UtilRaiseError(6, "UtilLoadBitmap");
        return;
    }
    // Starts zeroed, so if GetObjectA fails the picture height is just 2 and the text decides.
    BITMAP info = {};
    GetObjectA(bitmap.bitmap, sizeof info, &info);

    int text = metrics.tmHeight + metrics.tmExternalLeading;
    int picture = info.bmHeight + 2;
    RECT client = {};
    GetClientRect(window, &client);
    // The taller of the two wins: text of 13 beside a 16-pixel bitmap (18 with its margin) gives
    // 18.
    item->itemHeight = (UINT)(text >= picture ? text : picture);
    item->itemWidth = (UINT)(client.right - client.left);
}
