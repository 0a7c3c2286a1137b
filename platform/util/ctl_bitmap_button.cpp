// The bitmap button "TesBitmapButton": the system push button with a picture drawn over its
// face, the picture's top-left colour left transparent. The button owns the picture it is
// given and deletes it when given another one or when it ends.
#include "controls_private.h"

WNDPROC g_utilButtonProc = nullptr;

namespace {

const char kPictureProp[] = "TesButtonPicture";

void DrawPicture(HWND button, HBITMAP picture) {
    BITMAP info = {};
    if (!picture || !GetObjectA(picture, sizeof info, &info)) return;
    RECT r;
    GetClientRect(button, &r);
    int pushed = (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) ? 1 : 0;
    int x = (r.right - info.bmWidth) / 2 + pushed, y = (r.bottom - info.bmHeight) / 2 + pushed;
    HDC dc = GetDC(button);
    if (!dc) return;
    if (!IsWindowEnabled(button)) {
        DrawStateA(dc, nullptr, nullptr, (LPARAM)picture, 0, x, y, info.bmWidth, info.bmHeight,
                   DST_BITMAP | DSS_DISABLED);
    } else if (HDC memory = CreateCompatibleDC(dc)) {
        HGDIOBJ old = SelectObject(memory, picture);
        UtilTransparentBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, GetPixel(memory, 0, 0));
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    ReleaseDC(button, dc);
}

}  // namespace

LRESULT CALLBACK UtilBitmapButtonProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam) {
    HBITMAP picture = (HBITMAP)GetPropA(button, kPictureProp);
    switch (msg) {
    case UTIL_BITMAP_SET:
        if (!wParam || GetObjectType((HGDIOBJ)wParam) != OBJ_BITMAP) return UTIL_CTL_FAIL;
        if (picture && picture != (HBITMAP)wParam) DeleteObject(picture);
        SetPropA(button, kPictureProp, (HANDLE)wParam);
        InvalidateRect(button, nullptr, TRUE);
        return 0;
    case WM_PAINT:
    case BM_SETSTATE:
    case WM_ENABLE: {
        LRESULT r = CallWindowProcA(g_utilButtonProc, button, msg, wParam, lParam);
        DrawPicture(button, picture);
        return r;
    }
    case WM_NCDESTROY:
        if (picture) DeleteObject(picture);
        RemovePropA(button, kPictureProp);
        break;
    }
    return CallWindowProcA(g_utilButtonProc, button, msg, wParam, lParam);
}
