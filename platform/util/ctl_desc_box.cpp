// The description box "TesDescBox": a static whose parent measures and draws it. WM_USER with
// lParam 1 asks the parent for the height (WM_MEASUREITEM), takes that height and paints
// again; every paint is the parent's WM_DRAWITEM on the box's own background.
#include "controls_private.h"

namespace {

struct DescBox {
    HFONT font = nullptr;
};

void Draw(HWND window, DescBox* box, HDC dc) {
    RECT r;
    GetClientRect(window, &r);
    HWND parent = GetParent(window);
    HBRUSH brush = parent ? (HBRUSH)SendMessageA(parent, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)window) : nullptr;
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_3DFACE));
    if (!parent) return;
    HGDIOBJ oldFont = box->font ? SelectObject(dc, box->font) : nullptr;
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_STATIC;
    item.CtlID = (UINT)GetDlgCtrlID(window);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = window;
    item.hDC = dc;
    item.rcItem = r;
    SendMessageA(parent, WM_DRAWITEM, item.CtlID, (LPARAM)&item);
    if (oldFont) SelectObject(dc, oldFont);
}

// The parent's height for the box at its present width; the box takes it.
void Measure(HWND window) {
    HWND parent = GetParent(window);
    if (!parent) return;
    RECT r;
    GetClientRect(window, &r);
    MEASUREITEMSTRUCT item = {};
    item.CtlType = ODT_STATIC;
    item.CtlID = (UINT)GetDlgCtrlID(window);
    item.itemWidth = (UINT)(r.right - r.left);
    item.itemHeight = (UINT)(r.bottom - r.top);
    SendMessageA(parent, WM_MEASUREITEM, item.CtlID, (LPARAM)&item);
    RECT outer;
    GetWindowRect(window, &outer);
    int frame = (outer.bottom - outer.top) - (r.bottom - r.top);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, (int)item.itemHeight + frame,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

LRESULT CALLBACK UtilDescBoxProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    DescBox* box = UtilControlState<DescBox>(window);
    switch (msg) {
    case WM_NCCREATE:
        if (!box) {
            box = new DescBox;
            UtilControlAttach(window, box);
        }
        break;
    case WM_NCDESTROY:
        UtilControlDetach(window);
        delete box;
        box = nullptr;
        break;
    case WM_SETFONT:
        if (box) box->font = (HFONT)wParam;
        if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return box ? (LRESULT)box->font : 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (box) Draw(window, box, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        if (box) Draw(window, box, (HDC)wParam);
        return 0;
    case WM_USER:
        if (lParam == 1) {
            Measure(window);
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}
