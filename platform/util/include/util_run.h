// Starting the companion programs kept beside the running program.
#pragma once

#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// Starts a program file kept beside the running program with the arguments; a file that is
// not there raises error 38 with its name. FALSE when it could not be started.
TESUTIL_API BOOL UtilRunProgramEx(HWND owner, const char* file, int show, const char* args);

#ifdef __cplusplus
}
#endif
