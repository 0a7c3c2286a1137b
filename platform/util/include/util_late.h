// Functions of system libraries bound on their first call: a library that only some commands
// need (file dialogs, the internet, data protection) is not loaded, nor its own libraries
// started, at every start of the program, only when a command first asks for it.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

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

// The system's open-file dialog, its library loaded by the first call: TRUE when a file was
// chosen; FALSE when cancelled (*failure 0) or when it failed (*failure the dialog's own error,
// CDERR_INITIALIZATION when the library is missing).
inline BOOL UtilLateOpenFileName(OPENFILENAMEA* ofn, DWORD* failure) {
    UTIL_LATE(GetOpenFileNameA, "comdlg32.dll");
    UTIL_LATE(CommDlgExtendedError, "comdlg32.dll");
    *failure = 0;
    if (!Late_GetOpenFileNameA || !Late_CommDlgExtendedError) {
        *failure = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (Late_GetOpenFileNameA(ofn)) return TRUE;
    *failure = Late_CommDlgExtendedError();
    return FALSE;
}

// A file dialog's filter from its resource text: every occurrence of the text's last character
// ends a part, and the list ends with a second zero.
inline std::string UtilFileDialogFilter(std::string text) {
    if (!text.empty()) {
        char end = text.back();
        for (char& c : text)
            if (c == end) c = 0;
    }
    text.push_back(0);
    return text;
}
