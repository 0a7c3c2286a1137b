// Sizing a dialog's drop-down combo box to its items after it has been filled.
#include "combo_fit.h"

void AppFitComboDropDown(HWND window, HWND dialog, int controlId) {
    HWND combo = GetDlgItem(dialog ? dialog : window, controlId);
    char cls[32] = "";
    // Our own name-list combo sizes its list itself.
    if (!combo || !GetClassNameA(combo, cls, sizeof cls) || lstrcmpiA(cls, "ComboBox") != 0) return;
    LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    LRESULT h = SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0);
    if (n < 0 || h <= 0) return;
    RECT r;
    GetWindowRect(combo, &r);
    int closed = r.bottom - r.top;
    int m = (GetSystemMetrics(SM_CYSCREEN) - closed) / (int)h;
    int rows = m / 2 < n ? m / 2 : (int)n;
    SetWindowPos(combo, nullptr, 0, 0, r.right - r.left, closed + (int)h * (rows + 1),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}
