// Registration of the library's control classes as global classes, so that dialog
// templates of any module (the resource library above all) can name them.
#include "controls_private.h"

// Null until UtilControlsInit has run. The three rows built on EDIT all store the same procedure
// here.
WNDPROC g_utilEditProc = nullptr;

namespace {

// A row with a base starts from a copy of that system class; a row without one gets the arrow and
// the window background. UtilControlsInit registers in this order and, on failure, takes back the
// rows before the one that failed.
const UtilControlClass kClasses[] = {
    {UTIL_CLASS_NUM_FIELD, UtilNumFieldProc, "EDIT", &g_utilEditProc, 0, nullptr},
    {UTIL_CLASS_DATE_EDIT, UtilDateEditProc, "EDIT", &g_utilEditProc, 0, nullptr},
    {UTIL_CLASS_TIME_EDIT, UtilTimeEditProc, "EDIT", &g_utilEditProc, 0, nullptr},
    {UTIL_CLASS_FIELD, UtilFieldProc, nullptr, nullptr, 0, nullptr},
    {UTIL_CLASS_TIME_TRACKER, UtilTimeTrackerProc, nullptr, nullptr, CS_DBLCLKS, nullptr},
    {UTIL_CLASS_DATE_TRACKER, UtilDateTrackerProc, nullptr, nullptr, CS_DBLCLKS, nullptr},
    {UTIL_CLASS_SELECT_LIST, UtilSelectListProc, nullptr, nullptr, 0, nullptr},
    {UTIL_CLASS_NAME_COMBO, UtilNameComboProc, nullptr, nullptr, 0, nullptr},
    {UTIL_CLASS_BITMAP_BUTTON, UtilBitmapButtonProc, "BUTTON", &g_utilButtonProc, 0, nullptr},
    {UTIL_CLASS_DESC_BOX, UtilDescBoxProc, nullptr, nullptr, 0, nullptr},
    {UTIL_CLASS_FILTER_GRID, UtilFilterGridProc, nullptr, nullptr, 0, nullptr},
};

bool g_registered = false;

}  // namespace

HINSTANCE UtilControlsModule() {
    HMODULE module = nullptr;
    // Looks the module up by an address inside it, so the result is right whether this code sits
    // in a DLL or in the program. The reference count is left alone, so no FreeLibrary is owed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)&UtilControlsModule, &module);
    return module;
}

const UtilControlClass* UtilControlClasses(int* count) {
    *count = (int)(sizeof kClasses / sizeof kClasses[0]);
    return kClasses;
}

void UtilControlNotify(HWND from, int code) {
    HWND parent = GetParent(from);
    // A window without a parent tells nobody. The send is synchronous: the parent has dealt with
    // the change when this returns.
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(from), code), (LPARAM)from);
}

std::string UtilControlText(HWND window) {
    int length = GetWindowTextLengthA(window);
    std::string text(length + 1, '\0');
    GetWindowTextA(window, &text[0], length + 1);
    // The length asked for beforehand may be larger than the text really is, so the string is cut
    // at the first terminator.
    text.resize(strlen(text.c_str()));
    return text;
}

extern "C" {

// All or nothing: either every class is registered or none stays. A repeated call returns TRUE at
// once, and a failed one may be tried again.
BOOL UtilControlsInit(void) {
    if (g_registered) return TRUE;
    HINSTANCE module = UtilControlsModule();
    // The system's arrow is one shared cursor; each load of it is a round of calls to the
    // window system.
    HCURSOR arrow = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    int registered = 0;
    for (const UtilControlClass& c : kClasses) {
        WNDCLASSA wc = {};
        if (c.base) {
            if (!GetClassInfoA(nullptr, c.base, &wc)) break;
            *c.baseProc = wc.lpfnWndProc;
        } else {
            wc.hCursor = arrow;
            wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        }
        // The bits are added, so a class built on a system class keeps that class's own style.
        wc.style |= c.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = c.proc;
        wc.hInstance = module;
        wc.lpszClassName = c.name;
        if (!RegisterClassA(&wc)) break;
        ++registered;
    }
    if (registered != (int)(sizeof kClasses / sizeof kClasses[0])) {
        // If the fifth row fails, registered is 4 and rows 0 to 3 are unregistered.
        for (int i = 0; i < registered; ++i) UnregisterClassA(kClasses[i].name, module);
        UtilRaiseError(5, "RegisterClassA");
        return FALSE;
    }
    g_registered = true;
    return TRUE;
}

// Windows of these classes must be gone by now, since Windows refuses to unregister a class that
// is still in use.
void UtilControlsTerm(void) {
    if (!g_registered) return;
    HINSTANCE module = UtilControlsModule();
    for (const UtilControlClass& c : kClasses) UnregisterClassA(c.name, module);
    g_registered = false;
}

}  // extern "C"
