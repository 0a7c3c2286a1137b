// Bubble help of the book window: loading the bubble library, the on/off command 9002,
// the hover check that shows an object's text after the pointer rests a second, ending
// the bubble, and unloading. Menu items have their own handlers (bubble_menu.cpp).
#include "bubble_private.h"

#include "app_data.h"
#include "command_ids.h"
#include "book_handlers.h"
#include "app_state.h"
#include "render/settings.h"
#include "app_state.h"
#include "tsutil.h"
#include "platform/bubble/include/virare12.h"

namespace {

// Shows an object's text once the pointer has rested on the book window, and lets a menu command
// switch that on and off. BookBubbleHelpLoad puts the menu handlers in place, registers the
// window, then calls the toggle command directly if the stored setting asks for it. The check mark
// of the menu item is the on/off state that the other functions read. While it is set, the hover
// handlers share one state block and one library handle: input and activation restart the rest, a
// timer measures it, and PUMP_MSG_BUBBLE_OFF ends the handlers.
const UINT kIconBarTipsOn = 1102;
const UINT kIconBarTipsOff = 1103;
const UINT kDateTrackerBubbles = 1029;
const UINT kDateTrackerBubbleGone = 1031;
const char kPaletteKey[] = "Software\\Kelva\\Icon Palette";

DWORD RealTicks() { return GetTickCount(); }
BOOL RealPoint(POINT* out) { return GetCursorPos(out); }

BubbleTickProc g_ticks = RealTicks;
BubblePointProc g_point = RealPoint;

// The icon bar may be missing or its window already destroyed; the message is then dropped without
// an error.
void SendToIconBar(HWND window, UINT message) {
    AppData* data = AppGetData(window);
    if (data && data->IconBarWindow && IsWindow(data->IconBarWindow)) SendMessageA(data->IconBarWindow, message, 0, 0);
}

// Ends the bubble and starts the rest again.
void Restart(PumpMsg* msg, uintptr_t* data) {
    AppBubbleEnd(msg, data);
    auto* state = (BubbleHoverState*)data[0];
    // A new start time alone would not bring the next bubble, because HoverTimer gives up first
    // while shown is set.
    state->restStart = BubbleNow();
    state->shown = FALSE;
}

int EndAndRestart(PumpMsg* msg, uintptr_t* data) {
    Restart(msg, data);
    return PUMP_CONTINUE;
}

int HoverMove(PumpMsg* msg, uintptr_t* data) {
    auto* state = (BubbleHoverState*)data[0];
    POINT at = BubblePointer();
    // Windows also sends WM_MOUSEMOVE when the pointer has not moved, for example after windows
    // change under it. Comparing positions keeps such a message from ending the bubble.
    if (at.x != state->at.x || at.y != state->at.y) {
        state->at = at;
        Restart(msg, data);
    }
    return PUMP_CONTINUE;
}

// The move handler ends last of the hover handlers' group and owns what they share.
int HoverCleanup(HWND window, uintptr_t* data) {
    UtilKillTimer(window, BUBBLE_TIMER_HOVER);
    if (data[0]) LocalFree((HLOCAL)data[0]);
    if (data[1]) FreeLibrary((HMODULE)data[1]);
    // With the words zeroed, a second run finds nothing left to release.
    data[0] = data[1] = 0;
    return 1;
}

// Runs on each 100 ms tick, so a bubble comes about 1.0 to 1.1 seconds after the last restart.
int HoverTimer(PumpMsg* msg, uintptr_t* data) {
    auto* state = (BubbleHoverState*)data[0];
    HWND window = msg->window;
    DWORD now = BubbleNow();
    // While another window is active the start time keeps moving, so the full second counts only
    // from activation.
    if (GetActiveWindow() != window) state->restStart = now;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000300
    // gives 0x400, or 1024 ms, which is enough.
    if (msg->wParam != BUBBLE_TIMER_HOVER || state->shown || now - state->restStart < BUBBLE_REST_MS)
        return PUMP_CONTINUE;
    POINT at = BubblePointer();
    state->at = at;
    // The pointer may be over a child window or another program; coming back then needs a whole
    // new rest.
    if (WindowFromPoint(at) != window) {
        state->restStart = now;
        return PUMP_CONTINUE;
    }
    ScreenToClient(window, &at);
    char* text = BubbleObjectText(window, at, nullptr);
    // Neither the start time nor shown changes here, so an object without a text is asked again on
    // the next tick.
    if (!text) return PUMP_CONTINUE;
    POINT below = {at.x, at.y + BUBBLE_BELOW_POINTER};
    try {
        BubbleShow(window, (HMODULE)data[1], text, below);
        state->shown = TRUE;
    } catch (CTesException*) {
        LocalFree(text);
        throw;
    }
    LocalFree(text);
    return PUMP_CONTINUE;
}

// The check mark goes first, then the event ends the hover handlers, whose clean-up stops the
// timer and frees the state and the library. If the event answers 0, the icon bar is not told and
// the setting keeps its old value.
int TurnOff(HWND window, HMENU menu) {
    CheckMenuItem(menu, CMD_HELP_BUBBLES, MF_BYCOMMAND | MF_UNCHECKED);
    if (!PumpRaiseEventEvent(window, PUMP_MSG_BUBBLE_OFF, 0, 0, nullptr, nullptr)) return PUMP_HANDLED;
    SendToIconBar(window, kIconBarTipsOff);
    AppWriteSettingInt(window, APP_SETTINGS_KEY, "BubbleHelp", 0, UTIL_PROFILE_USER);
    BubbleTellDateTracker(window, kDateTrackerBubbles, 0);
    return PUMP_HANDLED;
}

struct HoverRow {
    UINT message;
    PumpHandlerProc handler;
    PumpCleanupProc cleanup;
};

// One row alone carries the clean-up, since the same state and library are handed to each handler
// and must be released once.
const HoverRow kHoverRows[] = {
    {WM_LBUTTONDOWN, EndAndRestart, nullptr},
    {PUMP_MSG_PREPARE_CHANGE, EndAndRestart, nullptr},
    {WM_MOUSEMOVE, HoverMove, HoverCleanup},
    {WM_ACTIVATEAPP, EndAndRestart, nullptr},
    {WM_ACTIVATE, EndAndRestart, nullptr},
    {WM_INITMENU, EndAndRestart, nullptr},
};

// Takes its own library reference besides the one BookBubbleHelpLoad holds, so turning bubbles off
// leaves the menu bubbles working.
int TurnOn(HWND window, HMENU menu) {
    auto* state = (BubbleHoverState*)LocalAlloc(LPTR, sizeof(BubbleHoverState));
    if (!state) UtilRaiseError(3, (int)sizeof(BubbleHoverState));
    HMODULE library = nullptr;
    try {
        library = BookBubbleLoadLibrary();
    } catch (CTesException*) {
        LocalFree(state);
        throw;
    }
    state->restStart = BubbleNow();
    CheckMenuItem(menu, CMD_HELP_BUBBLES, MF_BYCOMMAND | MF_CHECKED);
    // Word 1 must be the library, as in the menu handlers' data, because AppBubbleEnd reads it
    // there for both.
    const uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)state, (uintptr_t)library, 0, 0, 0};
    PumpBeginEventGroup(window);
    bool ownedByHandlers = false;
    try {
        for (const HoverRow& row : kHoverRows) {
            if (!PumpAddTransientEventEvent(window, row.message, PUMP_FRONT, data, row.handler, row.cleanup,
                                            PUMP_MSG_BUBBLE_OFF))
                UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
            // From here the state and the library belong to the move handler's clean-up; freeing
            // them by hand as well would release them twice.
            if (row.cleanup) ownedByHandlers = true;
        }
        if (!UtilSetTimer(window, BUBBLE_TIMER_HOVER, 100, nullptr)) UtilRaiseError(5, "UtilSetTimer");
        if (!PumpAddTransientEventEvent(window, WM_TIMER, PUMP_FRONT, data, HoverTimer, nullptr, PUMP_MSG_BUBBLE_OFF))
            UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
    } catch (CTesException*) {
        // The mark was set before the handlers were added. Left in place, it would make the next
        // command turn off something that never came on.
        CheckMenuItem(menu, CMD_HELP_BUBBLES, MF_BYCOMMAND | MF_UNCHECKED);
        // Rolling the group back runs the move handler's clean-up, which frees both.
        PumpEndEventGroup(window, 0);
        // Reached when one of the rows up to and including the move handler could not be added, so
        // no clean-up has run.
        if (!ownedByHandlers) {
            UtilKillTimer(window, BUBBLE_TIMER_HOVER);
            FreeLibrary(library);
            LocalFree(state);
        }
        throw;
    }
    PumpEndEventGroup(window, 1);
    SendToIconBar(window, kIconBarTipsOn);
    AppWriteSettingInt(window, APP_SETTINGS_KEY, "BubbleHelp", 1, UTIL_PROFILE_USER);
    return PUMP_HANDLED;
}

} // namespace

// Null puts the real source back for that argument.
void BookBubbleSetClock(BubbleTickProc ticks, BubblePointProc point) {
    g_ticks = ticks ? ticks : RealTicks;
    g_point = point ? point : RealPoint;
}

DWORD BubbleNow() { return g_ticks(); }

POINT BubblePointer() {
    POINT at = {0, 0};
    g_point(&at);
    return at;
}

BOOL BubbleIsOn(HWND window) {
    HMENU menu = GetMenu(window);
    if (!menu) UtilRaiseError(5, "GetMenu");
    return (GetMenuState(menu, CMD_HELP_BUBBLES, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// A null library is reported the same way as a missing entry point, so callers can use the answer
// without a test.
FARPROC BubbleEntry(HMODULE library, const char* name) {
    FARPROC entry = library ? GetProcAddress(library, name) : nullptr;
    if (!entry) UtilRaiseError(5, name);
    return entry;
}

void BubbleShow(HWND window, HMODULE library, const char* text, POINT client) {
    auto show = (BubbleHelpProc)(void*)BubbleEntry(library, "BubbleHelp");
    if (show(window, text, 0, client.x, client.y, 4, 0) != 1) UtilRaiseError(1, "BubbleHelp");
}

void BubbleTellDateTracker(HWND window, UINT message, WPARAM wParam) {
    AppData* data = AppGetData(window);
    if (data && data->DateTrackerWindow && IsWindow(data->DateTrackerWindow))
        SendMessageA(data->DateTrackerWindow, message, wParam, 0);
}

// The caller owns one library reference and must give it back with FreeLibrary.
HMODULE BookBubbleLoadLibrary(void) {
    char folder[MAX_PATH] = "";
    char fallback[MAX_PATH] = "";
    AppGetProgramFolder(fallback, sizeof fallback);
    UtilGetProfileString(kPaletteKey, "Program Path", fallback, folder, sizeof folder, "Kelva.ini", 1);
    char path[MAX_PATH + 16];
    // At most 259 characters are copied; with a backslash, the 12 of the library name and the end
    // mark that makes 273, within the 276 of path.
    lstrcpynA(path, folder, MAX_PATH);
    int length = lstrlenA(path);
    // The backslash is added only where needed: "C:\Tools" becomes "C:\Tools\VIRARE12.DLL", while
    // an empty folder leaves the bare name.
    if (length && path[length - 1] != '\\') lstrcatA(path, "\\");
    lstrcatA(path, BUBBLE_LIBRARY_NAME);
    HMODULE library = LoadLibraryA(path);
    if (!library) library = LoadLibraryA(BUBBLE_LIBRARY_NAME);
    if (!library) UtilRaiseError(38, BUBBLE_LIBRARY_NAME, 0);
    return library;
}

// Uses only the window of msg, so a caller may pass a message with nothing else filled in.
int AppBubbleEnd(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    if (!GetMenu(window)) {
        UtilRaiseError(5, "GetMenu");
        return PUMP_FAIL;
    }
    // With bubbles off, the library word is not read.
    if (!BubbleIsOn(window)) return PUMP_CONTINUE;
    auto end = (BubbleEndProc)(void*)BubbleEntry((HMODULE)data[1], "BubbleEnd");
    end(window);
    BubbleTellDateTracker(window, kDateTrackerBubbleGone, 0);
    return PUMP_CONTINUE;
}

// The check mark alone decides the direction. The caller data is not used, which lets
// BookBubbleHelpLoad pass none.
int BookBubbleHelpCommand(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    HMENU menu = GetMenu(window);
    if (!menu) {
        UtilRaiseError(5, "GetMenu");
        return PUMP_FAIL;
    }
    if (GetMenuState(menu, CMD_HELP_BUBBLES, MF_BYCOMMAND) & MF_CHECKED) return TurnOff(window, menu);
    return TurnOn(window, menu);
}

// The WM_MENUSELECT handler owns the state and the library through its clean-up; the end handler
// only borrows them and so has none.
BOOL BookBubbleHelpLoad(HWND window) {
    HMODULE library = BookBubbleLoadLibrary();
    auto* state = (BubbleMenuState*)LocalAlloc(LPTR, sizeof(BubbleMenuState));
    if (!state) {
        FreeLibrary(library);
        UtilRaiseError(3, (int)sizeof(BubbleMenuState));
    }
    const uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)state, (uintptr_t)library, 0, 0, 0};
    PumpHandler* select = PumpAddEventEvent(window, WM_MENUSELECT, PUMP_FRONT, data, BubbleMenuSelect,
                                            [](HWND, uintptr_t* d) -> int {
                                                if (d[0]) LocalFree((HLOCAL)d[0]);
                                                if (d[1]) FreeLibrary((HMODULE)d[1]);
                                                d[0] = d[1] = 0;
                                                return 1;
                                            });
    // The clean-up was never installed, so both are freed here.
    if (!select) {
        LocalFree(state);
        FreeLibrary(library);
        UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
    }
    PumpHandler* end = nullptr;
    try {
        end = PumpAddEventEvent(window, PUMP_MSG_MENU_BUBBLE_END, PUMP_FRONT, data, BubbleMenuEnd, nullptr);
        if (!end) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
        // Only checks that the entry point exists; a library without it is refused before the
        // window is registered.
        BubbleEntry(library, "BubbleSetFont");
        auto registerWindow = (BubbleRegisterProc)(void*)BubbleEntry(library, "BubbleRegister");
        if (registerWindow(window) != 1) UtilRaiseError(1, "BubbleRegister");
        // Without a stored value the default of 1 turns bubbles on. The command is a toggle, so
        // this relies on the menu item being unchecked at this point.
        if (AppReadSettingInt(APP_SETTINGS_KEY, "BubbleHelp", 1, UTIL_PROFILE_USER)) {
            PumpMsg msg = {};
            msg.window = window;
            msg.message = WM_COMMAND;
            msg.wParam = CMD_HELP_BUBBLES;
            if (!BookBubbleHelpCommand(&msg, nullptr)) return FALSE;
        } else {
            SendToIconBar(window, kIconBarTipsOff);
        }
    } catch (CTesException*) {
        // Removing the menu handler frees the state and the library.
        if (end) PumpRemoveEventEvent(window, PUMP_MSG_MENU_BUBBLE_END, end);
        // Must come after the end handler's removal, since that handler still points at the state
        // freed here.
        PumpRemoveEventEvent(window, WM_MENUSELECT, select);
        throw;
    }
    return TRUE;
}

// Loads the library again just to get a handle, and frees that reference before raising an error
// so that a missing entry point does not leak it.
void BookBubbleHelpUnload(HWND window) {
    HMODULE library = BookBubbleLoadLibrary();
    FARPROC entry = GetProcAddress(library, "BubbleUnregister");
    if (entry) ((BubbleUnregisterProc)(void*)entry)(window);
    FreeLibrary(library);
    if (!entry) UtilRaiseError(5, "BubbleUnregister");
}
