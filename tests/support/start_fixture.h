// Shared helpers of the start-up tests: a start-up run with its undo trace, and the
// clean-up that lets the next run register the main window class again.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "startup.h"
#include "start_placement.h"

// Records the start-up's undo trace and its fault requests while alive.
class StartTrace {
public:
    StartTrace();
    ~StartTrace();
    void FailAt(int sequence, int step) { s_failSequence = sequence; s_failStep = step; }
    static std::vector<std::string> s_actions;
    static int s_failSequence, s_failStep;
private:
    AppStartupFaultHook m_oldFault;
    AppStartupTraceHook m_oldTrace;
};

// After a start or a shut-down: fresh error state, class "PkBook" unregistered.
void StartCleanUp();
// Store mode the start-up reads while alive.
class StoreModeScope {
public:
    explicit StoreModeScope(int mode);
    ~StoreModeScope();
    static int s_mode;
private:
    AppStoreModeSource m_old;
};
// A PkBook window of this process, or none.
HWND FindOwnBookWindow();
// Removes a registry key with everything under it.
void DeleteKeyTree(HKEY root, const char* path);

// Runs this thread's messages until the condition holds or the time (ms) is up; whether it holds.
template <class Condition>
bool PumpUntil(Condition done, DWORD ms = 3000) {
    DWORD end = GetTickCount() + ms;
    while (!done() && GetTickCount() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
    return done();
}

struct AppData;

// Runs this thread's pending messages.
void PumpPendingMessages();
// Waits, running messages, until the window has kept the size (width x height) for a while,
// asking for it again whenever it lost it: a loaded display may answer an earlier size late.
// At most three seconds.
void KeepWindowSize(HWND window, int width, int height);
// File New under the path in the running program, as the program makes a named book; the new
// book handler's answer (PUMP_FAIL also when the path cannot be named).
int MakeNamedBook(HWND window, const std::string& path);
// Starts the program and makes a new book under the path in it; the book window and its
// data come back (a failed step fails the calling test). The start-up has the time (ms) given
// to show the book's covers.
void StartProgramWithNewBook(const std::string& path, HWND* window, AppData** app, DWORD wait = 3000);
// Opens the book as the command line names it ("-nosplash" and the quoted path); the open
// handler's answer, not 0 when the book opened.
int OpenBookFromCommandLine(HWND window, const std::string& path);
