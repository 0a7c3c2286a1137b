// The help viewer's entry points as the program fetches them by name (plain C calls).
#pragma once

#include <windows.h>

extern "C" {
// Records the window that owns the help of a help file: the viewer's windows for that file
// are owned by it (and so end with it). TRUE when recorded.
typedef BOOL (*RegisterOwningFileProc)(const char* helpFile, HWND owner);
// WinHelp's arguments: helpFile may end in ">name" to pick a named viewer window;
// HELP_CONTEXT shows topic `data`, HELP_FINDER/HELP_CONTENTS the contents, HELP_QUIT closes
// every viewer window. FALSE when the file cannot be read or the command is not known.
typedef BOOL (*HelpViewerShowProc)(HWND caller, const char* helpFile, UINT command, ULONG_PTR data);
}

// The viewer's window class, its contents list and its text pane, for those who look.
#define HELP_VIEWER_CLASS "TesHelpViewer"
#define HELP_VIEWER_LIST_ID 100
#define HELP_VIEWER_TEXT_ID 101
// The caption of the contents, which the keyboard's F1 looks for before asking again.
#define HELP_VIEWER_CONTENTS_TITLE "Help Topics: Windows Help"
