// Entry point of tessarine.exe: brings up the utility and resource libraries,
// shows the main book window with its menu and runs the message loop.
#include <windows.h>

#include "tsutil.h"
#include "app_res.h"
#include "res_pictures.h"

static LRESULT CALLBACK AppMainWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wp) == CMD_FILE_EXIT) {
            DestroyWindow(hwnd);
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    UtilErrorInit();
    int rc = 1;
    try {
        HMODULE res = UtilGetResourceModule();
        if (!res) {
            MessageBoxA(nullptr, "The resource library tesres.dll cannot be loaded.", "Tessarine", MB_OK | MB_ICONSTOP);
            return 1;
        }
        char title[128];
        if (LoadStringA(res, IDS_PRODUCT_NAME, title, sizeof title) <= 0) UtilRaiseError(41, (unsigned)IDS_PRODUCT_NAME);

        WNDCLASSA wc = {};
        wc.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = AppMainWndProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIconA(res, MAKEINTRESOURCEA(IDI_BOOK));
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = "PkBook";
        if (!RegisterClassA(&wc)) UtilRaiseError(5, "RegisterClassA");
        HMENU menu = LoadMenuA(res, MAKEINTRESOURCEA(IDM_MAIN));
        if (!menu) UtilRaiseError(5, "LoadMenuA");
        HWND hwnd = CreateWindowExA(WS_EX_WINDOWEDGE, "PkBook", title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                    CW_USEDEFAULT, CW_USEDEFAULT, 900, 650, nullptr, menu, instance, nullptr);
        if (!hwnd) UtilRaiseError(5, "CreateWindowExA");
        ShowWindow(hwnd, show);
        UpdateWindow(hwnd);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        rc = (int)msg.wParam;
    } catch (CTesException* e) {
        UtilReportError(nullptr, e, -1);
        UtilClearError();
    }
    UtilErrorTerm();
    return rc;
}
