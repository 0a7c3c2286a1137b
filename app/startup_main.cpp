// The main initialisation: command line, single instance, the libraries, the "PkBook"
// class and the main window, the File menu by store mode, the deferred start-up message
// and the keyboard hook; each state undone in reverse when a later one fails.
#include "startup_internal.h"

#include <string.h>

#include "app_data.h"
#include "app_handlers.h"
#include "app_res.h"
#include "book_widget.h"
#include "book_window.h"
#include "pump_msgs.h"
#include "rovuvo.h"
#include "splash.h"
#include "startup_res.h"
#include "startup_trace.h"
#include "tsutil.h"

namespace {

// Without a "Global\" prefix the name belongs to the logon session, so a copy started in another
// session does not find this one's mutex.
const char kMutexName[] = "Tessarine QSFQSF TEST Semaphore";

// File-menu commands the store mode does not offer.
struct MenuPruneRow {
    // A mode with no rows in the table keeps its whole File menu; mode 1 loses eight commands and
    // mode 2 loses one.
    int storeMode;
    UINT command;
};
const MenuPruneRow kFileMenuPrune[] = {
    {1, CMD_FILE_NEW}, {1, CMD_FILE_NEW_BOOK}, {1, CMD_FILE_SAVE}, {1, CMD_FILE_SAVE_AS},
    {1, CMD_FILE_REBUILD}, {1, CMD_FILE_MERGE}, {1, CMD_FILE_ARCHIVE}, {1, CMD_FILE_OWNER},
    {2, CMD_FILE_CONFLICTS},
};

// The File menu is found by position, so it must stay the first popup of the bar. A row whose
// command is absent does no harm, as DeleteMenu's result is not used.
void PruneFileMenu(HMENU menuBar, int storeMode) {
    HMENU file = GetSubMenu(menuBar, 0);
    if (!file) return;
    for (const MenuPruneRow& row : kFileMenuPrune)
        if (row.storeMode == storeMode) DeleteMenu(file, row.command, MF_BYCOMMAND);
}

// Accepts FindWindowA's result unchecked, null included. Only the caller that passes restore gets
// a minimised window opened again.
void BringForward(HWND window, BOOL restore) {
    if (!window) return;
    if (restore && IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

// The add-in host is told about the main window (0 here, the window at message 5348).
void TellAddInHost(HWND window) {
    // GetModuleHandleA finds the host only if it is already loaded and takes no reference, so
    // there is nothing to free. The entry is looked up by ordinal 10, not by name.
    HMODULE host = GetModuleHandleA("TESADDIN");
    if (!host) return;
    typedef void(WINAPI * HostProc)(HWND);
    HostProc proc = (HostProc)(void*)GetProcAddress(host, MAKEINTRESOURCEA(10));
    if (proc) proc(window);
}

// Called while no main window exists, hence the null owner. Clearing the error lets the start go
// on, so a failed association is reported but not fatal.
void ReportFileAssociationFailure() {
    UtilSetErrorContext(g_App.ResourceModule, IDS_START_CONTEXT);
    UtilReportError(nullptr, UtilGetError(), -1);
    UtilClearError();
}

// For message ids the start cannot do without. The OLE dialog ids are registered directly instead,
// so a failure there just leaves 0 in the field.
UINT RegisterOrFail(const char* name) {
    UINT id = RegisterWindowMessageA(name);
    if (!id) UtilRaiseError(5, "RegisterWindowMessageA");
    return id;
}

// Only the low four bits choose the case. For example, show 1 with a saved maximised state gives 3
// (SW_SHOWMAXIMIZED), while show 7 (SW_SHOWMINNOACTIVE) comes back unchanged.
int ShowStateFor(int show, BOOL maximised) {
    // Hidden and minimised starts keep the caller's state; others restore the saved maximised state.
    switch (show & 0xF) {
    case SW_HIDE: case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE:
        return show;
    }
    return maximised ? SW_SHOWMAXIMIZED : show;
}

// Takes the last state reached and undoes that one and those below it, newest first. State 5, for
// instance, ends the widgets, the store library, the utility library and the splash; states 0 and
// 1 leave nothing to undo here. A new start-up step needs its test at the matching place in this
// order.
void UnwindMain(int state, HWND* window, HINSTANCE program) {
    // The hook handle is kept in the record, so the hook must go before the next step removes that
    // record.
    if (state >= 12) {
        AppStartupTrace("UnhookWindowsHookEx");
        if (g_App.HookList) UnhookWindowsHookEx(g_App.HookList->hook);
    }
    if (state >= 11) {
        AppStartupTrace("remove hook record");
        if (g_App.HookList) AppHookRecordRemove(g_App.HookList);
    }
    if (state >= 8) {
        AppStartupTrace("UtilDetachMainWindow");
        UtilDetachMainWindow(*window);
    }
    if (state >= 7) {
        AppStartupTrace("destroy main window");
        // The window may already have been destroyed by other means. The closing message goes
        // first because its receivers need a window that still exists.
        if (*window && IsWindow(*window)) {
            AppRaiseClosing(*window);
            DestroyWindow(*window);
        }
        *window = nullptr;
        g_App.MainWindow = nullptr;
    }
    if (state >= 6) {
        AppStartupTrace("UtilDialogTerm");
        UtilDialogTerm();
    }
    if (state >= 5) {
        AppStartupTrace("BookWidgetContextTerm");
        BookWidgetContextTerm();
    }
    if (state >= 4) {
        AppStartupTrace("BackTerm");
        BackTerm();
    }
    if (state >= 3) {
        AppStartupTrace("UtilTerm");
        UtilTerm(program);
    }
    if (state >= 2) {
        // A failed start must not leave the splash over its error report.
        AppStartupTrace("BookDestroySplash");
        // This runs after AppInitMain's own try block has ended, so an exception let out here
        // would escape the failure path and skip the report.
        try {
            BookDestroySplash();
        } catch (CTesException*) {
            UtilClearError();
        }
        g_App.SplashWindow = nullptr;
    }
}

}  // namespace

int AppInitMain(HINSTANCE program, HINSTANCE prev, const char* cmdLine, int show, HWND* mainWindow) {
    // Raised only after a step has succeeded, so a throw inside a step leaves the previous value.
    // If BackInit fails, state is still 3: UtilTerm runs but BackTerm does not.
    int state = 0;
    BOOL ok = FALSE;
    // Records whether a UtilEndWait is still owed, so that the failure path balances UtilBeginWait
    // exactly once.
    BOOL waiting = FALSE;
    char* title = nullptr;
    HWND window = nullptr;
    AppCommandLine cl = {};
    try {
        UtilBeginWait();
        waiting = TRUE;
        title = AppLoadString(g_App.ResourceModule, IDS_MAIN_TITLE);
        if (!title) UtilRaiseError(41, (unsigned)IDS_MAIN_TITLE);
        state = 1;

        if (!prev) {
            char path[MAX_PATH] = {};
            GetModuleFileNameA(nullptr, path, sizeof path);
            try {
                AppRegisterFileAssociation(path);
            } catch (CTesException*) {
                ReportFileAssociationFailure();
            }
        }

        AppTraceMark("file association");
        AppParseCommandLine(cmdLine, &cl);
        g_App.PrintFlag = cl.Print;
        g_App.AddInMode = cl.AddIn;
        g_App.NoSplash = cl.NoSplash;

        if (cl.SingleInstance) {
            // Searches by class alone, whatever the caption. This start has not created its own
            // window yet, so a match belongs to an earlier one.
            HWND first = FindWindowA("PkBook", nullptr);
            if (first) {
                BringForward(first, TRUE);
                throw (CTesException*)nullptr;  // another instance runs: end without an error
            }
        }

        if (g_App.StoreMode == 1) {
            // The process being replaced may still hold the mutex. Waiting for it to end keeps the
            // check below from taking it for a running instance; if it cannot be opened, the start
            // goes on at once.
            if (cl.Restart && cl.RestartProcessId) {
                HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, cl.RestartProcessId);
                if (process) {
                    WaitForSingleObject(process, INFINITE);
                    CloseHandle(process);
                }
            }
            HANDLE mutex = CreateMutexA(nullptr, FALSE, kMutexName);
            // CreateMutexA returns a valid handle even when the name exists, so only GetLastError,
            // read before any other call, tells the two apart. The mutex is never owned; its
            // existence is the mark. A null handle also counts as a second instance.
            if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) {
                BringForward(FindWindowA("PkBook", nullptr), FALSE);
                if (mutex) CloseHandle(mutex);
                throw (CTesException*)nullptr;
            }
            // The handle stays open because the name vanishes with its last handle.
            g_App.SingleInstanceMutex = mutex;
        }

        AppStartupFaultPoint(2, 2);
        if (!g_App.AddInMode && !g_App.NoSplash) g_App.SplashWindow = BookShowSplash(program, prev);
        AppTraceMark("splash shown");
        state = 2;

        AppStartupFaultPoint(2, 3);
        if (!UtilInit(prev, program)) UtilRaiseError(1, "UtilInit");
        state = 3;
        AppTraceMark("utility library");
        AppStartupFaultPoint(2, 4);
        if (!BackInit()) UtilRaiseError(1, "BackInit");
        state = 4;
        AppTraceMark("store library");
        AppStartupFaultPoint(2, 5);
        if (!BookWidgetContextInit(program)) UtilRaiseError(1, "BookWidgetContextInit");
        state = 5;
        AppTraceMark("book widgets");

        g_App.MsgDeadTimer = RegisterOrFail("WM_DEADTIMER");
        if (g_App.AddInMode) g_App.MsgDoAddInCommand = RegisterOrFail("WM_TES_DOADDINCOMMAND");
        g_App.MsgOleDialogEntry = RegisterWindowMessageA("OLEUI_MSG_DIALOGENTRY");
        g_App.MsgOleDialogExit = RegisterWindowMessageA("OLEUI_MSG_DIALOGEXIT");
        g_App.MsgOleHelp = RegisterWindowMessageA("OLEUI_MSG_HELP");

        if (!prev) {
            WNDCLASSA wc = {};
            wc.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
            wc.lpfnWndProc = AppMainWndProc;
            // Two pointer-sized slots per window: 8 bytes in a 32-bit build, 16 in a 64-bit one.
            wc.cbWndExtra = 2 * sizeof(LONG_PTR);
            wc.hInstance = program;
            wc.hIcon = LoadIconA(g_App.ResourceModule, MAKEINTRESOURCEA(1));
            wc.lpszClassName = "PkBook";
            if (!RegisterClassA(&wc)) UtilRaiseError(5, "RegisterClassA");
        }

        AppStartupFaultPoint(2, 6);
        if (!UtilDialogInit(program)) UtilRaiseError(1, "UtilDialogInit");
        state = 6;
        AppTraceMark("main class, dialogs");
        // Has no state of its own, so a failure here or in loading the menu unwinds from state 6.
        if (!UtilControlsInit()) UtilRaiseError(1, "UtilControlsInit");
        PumpSetDoubleBufferHooks(AppDateTrackerBeforeBuffer, AppDateTrackerAfterBuffer);
        g_App.MainMenu = LoadMenuA(g_App.ResourceModule, MAKEINTRESOURCEA(IDM_MAIN));
        if (!g_App.MainMenu) UtilRaiseError(5, "LoadMenuA");

        AppTraceMark("controls, menu");
        AppStartPlacement place = {WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, FALSE,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
        AppStartupGetPlacement(&place);

        AppStartupFaultPoint(2, 7);
        // WM_NCCREATE and WM_CREATE are handled inside this call, before g_App.MainWindow is
        // assigned below. The window takes over the menu and destroys it with itself.
        window = CreateWindowExA(WS_EX_WINDOWEDGE, "PkBook", title, place.style | WS_DLGFRAME, place.x, place.y,
                                 place.width, place.height, nullptr, g_App.MainMenu, program, nullptr);
        if (!window) UtilRaiseError(5, "CreateWindowExA");
        g_App.MainWindow = window;
        state = 7;
        AppTraceMark("main window created");

        PruneFileMenu(GetMenu(window), g_App.StoreMode);
        if (AppData* data = AppGetData(window)) {
            data->AddInMode = g_App.AddInMode;
            data->StartSectionType = cl.StartSectionType;
        }

        // Held topmost while the main window is shown and painted, which would otherwise cover the
        // splash, then lowered again. The splash may already be gone, hence IsWindow.
        if (g_App.SplashWindow && IsWindow(g_App.SplashWindow))
            SetWindowPos(g_App.SplashWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
        ShowWindow(window, ShowStateFor(show, place.maximised));
        AppTraceMark("main window shown");
        UpdateWindow(window);
        AppTraceMark("main window painted (no book yet)");
        if (g_App.SplashWindow && IsWindow(g_App.SplashWindow))
            SetWindowPos(g_App.SplashWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);

        AppStartupFaultPoint(2, 10);
        // Posted, not sent, so the deferred start waits until messages are next pumped. That can
        // be after this function returns, so whatever Rest refers to must outlive the local cl.
        PostMessageA(window, PUMP_MSG_POST_CREATE, (WPARAM)show, (LPARAM)cl.Rest);
        state = 10;

        AppStartupFaultPoint(2, 11);
        AppHookRecord* record = AppHookRecordAdd();
        if (!record) throw UtilGetError();  // a caller's trap kept the raise from throwing
        state = 11;
        AppStartupFaultPoint(2, 12);
        // The thread id limits the hook to this thread's keyboard input. On failure state is still
        // 11, so the record is removed and no unhooking is tried.
        record->hook = SetWindowsHookExA(WH_KEYBOARD, AppKeyboardHook, program, GetCurrentThreadId());
        if (!record->hook) {
            UtilRaiseError(5, "SetWindowsHookExA");
            throw UtilGetError();
        }
        record->process = GetCurrentProcess();
        state = 12;

        AppStartupFaultPoint(2, 13);
        UtilEndWait();
        waiting = FALSE;
        AppTraceMark("main initialisation done");
        ok = TRUE;
    } catch (CTesException*) {
        // Unwound below; a null throw is a second instance turned away without an error.
    }
    if (!ok) {
        UnwindMain(state, &window, program);
        UtilSetErrorContext(g_App.ResourceModule, IDS_START_CONTEXT);
        UtilReportError(nullptr, UtilGetError(), -1);
        UtilClearError();
        if (waiting) UtilEndWait();
        UtilAbortStartup(0, 0);
    }
    if (g_App.AddInMode) TellAddInHost(nullptr);
    // Creating the window copied the caption, so the string can be freed on either outcome.
    if (title) LocalFree(title);
    // On failure the caller's variable is left untouched.
    if (ok && mainWindow) *mainWindow = window;
    return ok;
}
