// Shared by the library's control classes; not part of its interface.
#pragma once

#include <string>
#include <vector>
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

// Per-window state hangs on a window property of this name, set and removed through these
// two, which also keep it where the controls read it without asking the window system.
#define UTIL_CONTROL_PROP "TesControlState"
void UtilControlAttach(HWND window, void* state);
void UtilControlDetach(HWND window);
void* UtilControlFind(HWND window);
template <typename T> T* UtilControlState(HWND window) { return (T*)UtilControlFind(window); }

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
LRESULT CALLBACK UtilBitmapButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UtilDescBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UtilFilterGridProc(HWND, UINT, WPARAM, LPARAM);
extern WNDPROC g_utilEditProc;  // the system edit's procedure, for the classes built on it
extern WNDPROC g_utilButtonProc;  // the system button's

// Minutes from a fixed origin to the date-time (seconds dropped), and back.
long long UtilControlMinutes(const TesDateTime& d);
TesDateTime UtilControlFromMinutes(long long minutes);
bool UtilControlIsMarker(const TesDateTime& d);
int UtilDateEditState(HWND dateEdit);  // 0 empty, 1 a text that is no date, 3 a date

// The list kinds of the field host (2 category list, 5 multi-value), ctl_field_lists.cpp.
struct UtilFieldListState {
    std::vector<std::string> kept;  // kind 2: chosen names that no row has
    HWND edit = nullptr;            // kind 5: the edit (child id 0)
    HWND drop = nullptr;            // kind 5: the popup that holds the list
    int offset = 0;                 // kind 5: where the list drops from, left of the host
    bool offsetUnits = false;       // the offset is in dialog units
};
UtilFieldListState* UtilFieldListStateOf(HWND host);
// Makes the list (and for kind 5 the edit and the drop-down); the list, or none.
HWND UtilFieldListCreate(HWND host, UtilFieldListState* s, int kind, int innerId, DWORD style);
void UtilFieldListDestroy(UtilFieldListState* s);
void UtilFieldListPlace(HWND host, UtilFieldListState* s, HWND list, int width, int height);
void UtilFieldListPaint(HWND host, UtilFieldListState* s);
// The host's messages for a list kind; handled false leaves them to the host.
LRESULT UtilFieldListMessage(HWND host, UtilFieldListState* s, HWND list, int kind, UINT msg, WPARAM wParam,
                             LPARAM lParam, bool* handled);
