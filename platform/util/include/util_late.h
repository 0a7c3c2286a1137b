// Functions of system libraries bound on their first call: a library that only some commands
// need (file dialogs, the internet, data protection) is not loaded, nor its own libraries
// started, at every start of the program, only when a command first asks for it.
#pragma once

#include <windows.h>

// The function `name` of `library`, loaded on the first call and kept; null when either is
// missing. Proc is the function's pointer type (decltype(&Function)), which keeps its calling
// convention on every architecture.
template <typename Proc>
inline Proc UtilLateProc(const char* library, const char* name) {
    HMODULE module = GetModuleHandleA(library);
    if (!module) module = LoadLibraryA(library);
    return module ? (Proc)(void*)GetProcAddress(module, name) : nullptr;
}

// One late-bound function: `UTIL_LATE(GetSaveFileNameA, "comdlg32.dll")` declares a static
// pointer of the function's own type, looked up once, named Late_GetSaveFileNameA.
#define UTIL_LATE(function, library) \
    static const auto Late_##function = UtilLateProc<decltype(&function)>(library, #function)
