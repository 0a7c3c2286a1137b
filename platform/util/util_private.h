// Helpers shared by the utility library's own files; not part of its interface.
#pragma once

#include <stdarg.h>
#include "tsutil.h"

void UtilBuildErrorText(int code, va_list args, char* out, int size);
HMODULE UtilGetResourceModuleIfLoaded();
int UtilShowMessage(HWND owner, const char* text, const char* caption, UINT flags);
