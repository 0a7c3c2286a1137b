// Opening web addresses in the system's browser, and the command line that does it.
#pragma once

#include <windows.h>

#include <string>

// Opens a web address in the user's browser; FALSE when it could not be opened.
BOOL AppOpenUrl(HWND window, const char* url);

// The system's http open command without its arguments ("" when registered empty); FALSE,
// with error 24 raised, when no http open command is registered. The key is only read.
BOOL AppGetBrowserCommand(char* out, int size);
// The browser's command line for an address: the program quoted, its own switches dropped,
// "http://" put before an address without a scheme, and blanks, quotes and control
// characters of the address percent-encoded so that it stays one argument.
std::string AppBrowserCommandLine(const char* command, const char* address);
