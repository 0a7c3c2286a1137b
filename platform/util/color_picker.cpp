// The colour picker: a drop-down list whose items are the library's colours, drawn as
// swatches. The dialog sets and reads the colour by message; an owner-drawn combo box
// underneath, so the dialog measures its items and forwards their drawing to it.
#include "util_private.h"

namespace {

// The high byte 0x02 marks a palette-relative COLORREF, the form that PALETTERGB gives. It is part
// of the stored value: red is 0x020000FF here, not 0x000000FF.
#define PAL(r, g, b) (0x02000000u | ((DWORD)(b) << 16) | ((DWORD)(g) << 8) | (DWORD)(r))

// The colours offered: the standard colours, greys, the sections' page and text colours
// and the book's binder and heading colours.
const COLORREF kColours[] = {
    PAL(0, 0, 0),       PAL(255, 255, 255), PAL(192, 192, 192), PAL(128, 128, 128), PAL(225, 225, 225),
    PAL(178, 178, 178), PAL(255, 0, 0),     PAL(0, 194, 0),     PAL(0, 0, 255),     PAL(0, 255, 255),
    PAL(255, 255, 0),   PAL(255, 0, 255),   PAL(128, 0, 0),     PAL(0, 128, 0),     PAL(0, 0, 128),
    PAL(0, 128, 128),   PAL(128, 128, 0),   PAL(128, 0, 128),   PAL(255, 255, 208), PAL(255, 255, 194),
    PAL(255, 255, 194), PAL(16, 65, 96),    PAL(161, 226, 255), PAL(161, 98, 82),   PAL(255, 225, 176),
    PAL(0, 96, 98),     PAL(193, 255, 255), PAL(0, 96, 60),     PAL(193, 255, 213), PAL(129, 63, 98),
    PAL(255, 192, 206), PAL(96, 49, 129),   PAL(225, 191, 255), PAL(130, 130, 63),  PAL(241, 241, 180),
    PAL(128, 98, 16),   PAL(0, 64, 65),     PAL(255, 239, 206), PAL(127, 194, 188), PAL(159, 0, 15),
    PAL(255, 255, 194), PAL(255, 255, 208), PAL(100, 200, 100), PAL(200, 100, 50),  PAL(50, 100, 200),
    PAL(200, 200, 255), PAL(64, 128, 255),  PAL(255, 128, 64),  PAL(96, 96, 96),
};

// The system combo box's procedure, filled in by UtilColorPickerRegister before the class exists.
// PickerProc hands it each message it does not answer itself.
WNDPROC g_comboProc = nullptr;
ATOM g_atom = 0;

// Drops the palette byte so that the brush is made from the plain colour: 0x020000FF becomes
// 0x000000FF.
COLORREF Shown(COLORREF colour) { return colour & 0x00ffffff; }

// The item value is the colour itself, not a pointer to text. This holds only for an owner-drawn
// combo box without CBS_HASSTRINGS; with that style the number would be read as a string address.
void Fill(HWND picker) {
    for (COLORREF colour : kColours) {
        // The table repeats some colours, such as 255, 255, 194; a colour already in the list is
        // passed over, so each appears once. The start index -1 searches the whole list.
        if (SendMessageA(picker, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)colour) != CB_ERR) continue;
        SendMessageA(picker, CB_ADDSTRING, 0, (LPARAM)colour);
    }
}

void DrawItem(HWND, const DRAWITEMSTRUCT* item) {
    // DrawFocusRect works by XOR: the call that comes when the focus leaves erases the frame drawn
    // when it came, so nothing else may be repainted here.
    if (item->itemAction == ODA_FOCUS) {
        DrawFocusRect(item->hDC, &item->rcItem);
        return;
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // With nothing selected the combo box asks for item -1, which has no colour: only the
    // background is painted.
    if (item->itemID == (UINT)-1) return;
    RECT swatch = item->rcItem;
    // The inset leaves a rim of the background, so the highlight of a selected item stays visible
    // around its swatch.
    InflateRect(&swatch, -2, -2);
    HBRUSH brush = CreateSolidBrush(Shown((COLORREF)item->itemData));
    if (brush) {
        FillRect(item->hDC, &swatch, brush);
        DeleteObject(brush);
    }
    FrameRect(item->hDC, &swatch, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

LRESULT CALLBACK PickerProc(HWND picker, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // The system procedure goes first, since the combo box can take no items before it has set
        // itself up.
        LRESULT created = CallWindowProcA(g_comboProc, picker, message, wParam, lParam);
        if (created != -1) Fill(picker);
        return created;
    }
    case UTIL_CPM_SETCOLOR: {
        // The match includes the palette byte, so a plain RGB value is not found. An unknown
        // colour clears the selection and gives -1.
        LRESULT item = SendMessageA(picker, CB_FINDSTRINGEXACT, (WPARAM)-1, lParam);
        SendMessageA(picker, CB_SETCURSEL, item == CB_ERR ? (WPARAM)-1 : (WPARAM)item, 0);
        return item == CB_ERR ? -1 : item;
    }
    case UTIL_CPM_GETCOLOR: {
        LRESULT item = SendMessageA(picker, CB_GETCURSEL, 0, 0);
        // On FALSE the caller's variable is left unwritten.
        if (item == CB_ERR || !lParam) return FALSE;
        *(COLORREF*)lParam = (COLORREF)SendMessageA(picker, CB_GETITEMDATA, (WPARAM)item, 0);
        return TRUE;
    }
    case UTIL_CPM_CLOSE:
        SendMessageA(picker, CB_SHOWDROPDOWN, FALSE, 0);
        return 0;
    case WM_DRAWITEM:
        if (lParam) DrawItem(picker, (const DRAWITEMSTRUCT*)lParam);
        return TRUE;
    }
    return CallWindowProcA(g_comboProc, picker, message, wParam, lParam);
}

}  // namespace

extern "C" BOOL UtilColorPickerRegister(void) {
    if (g_atom) return TRUE;
    WNDCLASSA combo = {};
    if (!GetClassInfoA(nullptr, "COMBOBOX", &combo)) return FALSE;
    g_comboProc = combo.lpfnWndProc;
    // Starting from the system class keeps its extra window bytes, which the system procedure
    // relies on.
    WNDCLASSA wc = combo;
    wc.lpfnWndProc = PickerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.style |= CS_GLOBALCLASS;
    wc.lpszClassName = UTIL_COLOR_PICKER_CLASS;
    g_atom = RegisterClassA(&wc);
    return g_atom != 0;
}
