// What the command line names to open at start-up, and opening a book by its name.
#pragma once

#include <windows.h>

#include <string>

#include "pump.h"

#define APP_OPEN_FILE_SIZE 260

// The book name the line gives (empty when none), after the language switch and the
// "-" words; an empty line takes "OpenFile" and "Start With New Tessarine" from the
// user set-up. name holds APP_OPEN_FILE_SIZE bytes.
void AppFindCommandLineBook(const char* line, char* name, BOOL* startWithNew);

// The name without one leading and the last double quote.
std::string AppStripBookNameQuotes(const char* name);

// Handler of PUMP_MSG_OPEN_COMMAND_LINE (message 5353): lParam is the command line.
int AppOpenCommandLineFile(PumpMsg* msg, uintptr_t* data);
int AppOpenBookByName(PumpMsg* msg, uintptr_t* data, const char* name, BOOL noFolder);
