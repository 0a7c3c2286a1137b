// Shared by the library's control classes; not part of its interface.
#pragma once

#include <string>
#include "tsutil.h"

// The library's own module, the owner of its window classes.
HINSTANCE UtilControlsModule();

// One class of the library: its name, its procedure and, for a class built on a system
// class, the system class and where its procedure is kept.
struct UtilControlClass {
    const char* name;
    WNDPROC proc;
    const char* base;      // system class it extends, or null
    WNDPROC* baseProc;     // filled with the system class's procedure
    UINT style;
    HCURSOR cursor;        // 0 = arrow
};
const UtilControlClass* UtilControlClasses(int* count);

// Per-window state hangs on a window property of this name.
#define UTIL_CONTROL_PROP "TesControlState"
template <typename T> T* UtilControlState(HWND window) { return (T*)GetPropA(window, UTIL_CONTROL_PROP); }

// The parent gets WM_COMMAND (id of `from`, code).
void UtilControlNotify(HWND from, int code);
// The window's text as a std::string.
std::string UtilControlText(HWND window);

// Procedures of the classes.
LRESULT CALLBACK UtilNumFieldProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UtilFieldProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UtilDateEditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UtilTimeEditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UtilTimeTrackerProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UtilDateTrackerProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UtilSelectListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UtilNameComboProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UtilDescBoxProc(HWND, UINT, WPARAM, LPARAM);
extern WNDPROC g_utilEditProc;  // the system edit's procedure, for the classes built on it

// Minutes from a fixed origin to the date-time (seconds dropped), and back.
long long UtilControlMinutes(const TesDateTime& d);
TesDateTime UtilControlFromMinutes(long long minutes);
bool UtilControlIsMarker(const TesDateTime& d);
int UtilDateEditState(HWND dateEdit);  // 0 empty, 1 a text that is no date, 3 a date
