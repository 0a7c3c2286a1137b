// Small dialog-control helpers: a grey prompt in an empty edit, and a colour swatch
// shown on a check box. Both ride on a window subclass that cleans up with the control.
#include "tsutil.h"

#include <commctrl.h>
#include <string.h>

namespace {

// A subclass is known by its procedure and id together, so setting a prompt or swatch again finds
// the one already on the control.
const UINT_PTR kPromptSubclass = 0x7E5A0001;
const UINT_PTR kSwatchSubclass = 0x7E5A0002;
const char kPromptProp[] = "TesEditPrompt";  // the prompt text, so it can be found to clear

// Paints over the edit's own output without changing its text, so code reading the control still
// gets an empty string.
void DrawPrompt(HWND edit, const char* prompt) {
    if (GetWindowTextLengthA(edit) > 0 || GetFocus() == edit) return;
    HDC dc = GetDC(edit);
    if (!dc) return;
    HGDIOBJ oldFont = SelectObject(dc, (HFONT)SendMessageA(edit, WM_GETFONT, 0, 0));
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT r;
    SendMessageA(edit, EM_GETRECT, 0, (LPARAM)&r);
    bool multi = (GetWindowLongA(edit, GWL_STYLE) & ES_MULTILINE) != 0;
    DrawTextA(dc, prompt, -1, &r, DT_NOPREFIX | (multi ? DT_WORDBREAK : DT_SINGLELINE | DT_END_ELLIPSIS));
    SelectObject(dc, oldFont);
    ReleaseDC(edit, dc);
}

LRESULT CALLBACK PromptProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
    char* prompt = (char*)data;
    switch (msg) {
    case WM_PAINT: {
        // The edit paints first and validates its update region; the prompt then goes on top
        // through GetDC, where BeginPaint would find nothing left to paint.
        LRESULT r = DefSubclassProc(edit, msg, wParam, lParam);
        DrawPrompt(edit, prompt);
        return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETTEXT: {
        LRESULT r = DefSubclassProc(edit, msg, wParam, lParam);
        // Each of these messages can change whether DrawPrompt draws, so the whole edit is erased
        // and repainted; otherwise old prompt pixels could stay behind.
        InvalidateRect(edit, nullptr, TRUE);
        return r;
    }
    // The subclass owns the prompt text, and this is the last chance to free it when the edit is
    // destroyed with its prompt still set.
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, PromptProc, id);
        RemovePropA(edit, kPromptProp);
        free(prompt);
        break;
    }
    return DefSubclassProc(edit, msg, wParam, lParam);
}

// The swatch: a framed square at the control's right end.
void DrawSwatch(HWND control, HBRUSH brush) {
    RECT c;
    GetClientRect(control, &c);
    // One pixel stays free above, below and to the right: a 100 by 20 client area gives side 18,
    // from (81, 1) to (99, 19). Below a height of 6 nothing is drawn.
    int side = c.bottom - c.top - 2;
    if (side < 4) return;
    RECT sw = {c.right - side - 1, c.top + 1, c.right - 1, c.top + 1 + side};
    HDC dc = GetDC(control);
    if (!dc) return;
    FillRect(dc, &sw, brush);
    FrameRect(dc, &sw, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(control, dc);
}

LRESULT CALLBACK SwatchProc(HWND control, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
    switch (msg) {
    // A button can redraw itself on a check or state change without a WM_PAINT, which would wipe
    // the swatch, so it is drawn again after each.
    case WM_PAINT:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case WM_ENABLE: {
        LRESULT r = DefSubclassProc(control, msg, wParam, lParam);
        DrawSwatch(control, (HBRUSH)data);
        return r;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(control, SwatchProc, id);
        break;
    }
    return DefSubclassProc(control, msg, wParam, lParam);
}

}  // namespace

extern "C" {

BOOL UtilSetEditPrompt(HWND edit, HMODULE module, UINT stringId) {
    if (!IsWindow(edit)) return FALSE;
    HMODULE from = module ? module : UtilGetResourceModule();
    char text[512];
    if (!from || LoadStringA(from, stringId, text, sizeof text) <= 0) return FALSE;
    // Copied before the old prompt is cleared, so a failed load or allocation leaves the old one
    // showing.
    char* prompt = strdup(text);
    if (!prompt) return FALSE;
    UtilClearEditPrompt(edit);
    // Once both calls succeed, PromptProc or UtilClearEditPrompt frees the copy; until then it is
    // freed here.
    if (!SetPropA(edit, kPromptProp, prompt) || !SetWindowSubclass(edit, PromptProc, kPromptSubclass, (DWORD_PTR)prompt)) {
        RemovePropA(edit, kPromptProp);
        free(prompt);
        return FALSE;
    }
    InvalidateRect(edit, nullptr, TRUE);
    return TRUE;
}

void UtilClearEditPrompt(HWND edit) {
    char* prompt = IsWindow(edit) ? (char*)GetPropA(edit, kPromptProp) : nullptr;
    if (!prompt) return;
    // The subclass goes before the text is freed, so PromptProc can neither draw freed memory nor
    // free it twice.
    RemoveWindowSubclass(edit, PromptProc, kPromptSubclass);
    RemovePropA(edit, kPromptProp);
    free(prompt);
    InvalidateRect(edit, nullptr, TRUE);
}

BOOL UtilSetColorControl(HWND control, HBRUSH brush) {
    if (!IsWindow(control)) return FALSE;
    // The brush is the caller's (the book's stock brushes): it is shown, never deleted.
    RemoveWindowSubclass(control, SwatchProc, kSwatchSubclass);
    // A null brush just takes the swatch away.
    if (brush && !SetWindowSubclass(control, SwatchProc, kSwatchSubclass, (DWORD_PTR)brush)) return FALSE;
    InvalidateRect(control, nullptr, TRUE);
    return TRUE;
}

}  // extern "C"
