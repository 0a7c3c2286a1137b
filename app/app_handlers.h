// The main window's command handlers: help, web pages, updates, the window title, the
// book refresh command and the OLE dialogs' registered messages.
#pragma once

#include "combo_fit.h"
#include "modeless.h"
#include "url_open.h"
#include "pump.h"

int AppOleDialogEntry(PumpMsg* msg, uintptr_t* data);
int AppOleDialogExit(PumpMsg* msg, uintptr_t* data);
int AppOleDialogHelp(PumpMsg* msg, uintptr_t* data);
int AppUpdateWindowTitle(PumpMsg* msg, uintptr_t* data);
int AppHelpContextForSection(PumpMsg* msg, uintptr_t* data);
int AppRefreshFileCommand(PumpMsg* msg, uintptr_t* data);
int AppHelpContentsCommand(PumpMsg* msg, uintptr_t* data);
int AppTourCommand(PumpMsg* msg, uintptr_t* data);
int AppHelpTopicCommand(PumpMsg* msg, uintptr_t* data);
int AppProductUpdateCommand(PumpMsg* msg, uintptr_t* data);
int AppUpdateSettingsCommand(PumpMsg* msg, uintptr_t* data);
int AppWebLinkCommand(PumpMsg* msg, uintptr_t* data);
int AppSupportPageCommand(PumpMsg* msg, uintptr_t* data);
int AppFtpSiteCommand(PumpMsg* msg, uintptr_t* data);

// The double-buffer hooks of the book window: hide the date tool bar while the buffer is
// painted, show and redraw it once the buffer is on the screen.
void AppDateTrackerBeforeBuffer(HWND window);
void AppDateTrackerAfterBuffer(HWND window);

// ---- Help ----
// The program's help file: program folder + "vt1c70" + language + ".hlp".
void AppHelpFilePath(char* out, int size);
// Tells the help viewer library (loaded once and kept) that the book window owns the help
// file; FALSE when the library or its entry point is missing.
BOOL AppHelpRegisterOwner(HWND bookWindow);
// The OLE dialog's announced help (context and topic), if a dialog announced one.
BOOL AppOleHelpAnnounced(ULONG_PTR* context, char* topic, int size);
// Help for an OLE dialog: the owner registered, the wait, then the topic in the "overview"
// window.
BOOL AppShowOleHelp(const char* topic, ULONG_PTR context, DWORD waitMs);
// The help context of a section type (F1 in the book), 0 when it has none.
int AppSectionHelpContext(DWORD type);

// ---- Product update ----
// WinINet's two calls the update check makes; a test puts its own in their place.
typedef BOOL(WINAPI* AppInternetGetConnectedState)(DWORD* flags, DWORD reserved);
typedef DWORD(WINAPI* AppInternetDial)(HWND parent, char* connection, DWORD flags, DWORD_PTR* id, DWORD reserved);
struct AppInternetCalls {
    AppInternetGetConnectedState connectedState;
    AppInternetDial dial;
};
// Replaces the library's calls while set (null puts the library back); answers the previous.
AppInternetCalls AppSetInternetCalls(const AppInternetCalls* calls);
