// The program's start and stop: the start routine and its counted steps, the main
// initialisation, the command line, the keyboard hook, the shut-down, the message loop
// step and the list of modeless windows. The process-wide state they set is in app_state.h.
#pragma once

#include <windows.h>

#include "app_state.h"
#include "modeless.h"
#include "pump.h"

// One record of the keyboard hook list (one for the main thread).
struct AppHookRecord {
    AppHookRecord* prev;
    AppHookRecord* next;
    HANDLE process;
    HHOOK hook;
};

// ---- start-up and shut-down ----

// The start routine: nonzero with the main window stored in *mainWindow, or 0 after
// undoing exactly the steps it had completed and reporting the error once.
int AppStartup(HINSTANCE program, HINSTANCE prev, const char* cmdLine, int show, HWND* mainWindow);
int AppInitApplication(void);
int AppGetLanguageOverride(void);
int AppInitMain(HINSTANCE program, HINSTANCE prev, const char* cmdLine, int show, HWND* mainWindow);
int AppRegisterFileAssociation(const char* programPath);
int AppSetClassesRootValue(const char* subkey, const char* text);
int AppWaitAndPrint(HWND mainWindow);
LRESULT CALLBACK AppKeyboardHook(int code, WPARAM key, LPARAM flags);
// F5 in hosted mode: turns the active window's book to its front cover and minimises it,
// unless the session is gone, an editor or a modal dialog is open, or it already was.
BOOL AppMinimizeBookByKey(HWND active);
void AppShutdown(HINSTANCE program, HWND mainWindow);
void AppReleaseMainResources(HINSTANCE program);

// The language of "/L xx" on a command line against the installed default: 1 when a
// language is named and differs from it (both compared upper-cased).
int AppLanguageDiffers(const char* cmdLine, const char* installedDefault);

// ---- command line ----

struct AppCommandLine {
    BOOL AddIn;
    BOOL NoSplash;
    BOOL Print;
    BOOL Restart;
    DWORD RestartProcessId;
    BOOL SingleInstance;
    int StartSectionType;   // 256 "/Calendar", 1024 "/Contacts", else 0
    const char* Rest;       // after the recognised switch and its blanks (the whole line when none)
};

// Reads the first word of the command line (the program name not included).
void AppParseCommandLine(const char* cmdLine, AppCommandLine* out);

// The program's application object (InitInstance, Run, ExitInstance over the class library).
class CTesApp;
CTesApp* AppGetApplicationObject(void);

// ---- seams for tests ----

// Called before each counted step is reached (sequence 1 = AppStartup, 2 = AppInitMain);
// answering TRUE makes that step fail with error 1.
typedef BOOL (*AppStartupFaultHook)(int sequence, int step);
AppStartupFaultHook AppSetStartupFaultHook(AppStartupFaultHook hook);
// Told the name of each undo action of the start-up and shut-down as it runs.
typedef void (*AppStartupTraceHook)(const char* action);
AppStartupTraceHook AppSetStartupTraceHook(AppStartupTraceHook hook);
// Replaces the message-queue request (SetMessageQueue) and the store-mode source.
typedef BOOL (*AppQueueSizer)(int size);
AppQueueSizer AppSetQueueSizer(AppQueueSizer sizer);
typedef int (*AppStoreModeSource)(void);
AppStoreModeSource AppSetStoreModeSource(AppStoreModeSource source);
