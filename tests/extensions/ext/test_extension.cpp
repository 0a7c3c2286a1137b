// A test extension library: every entry point the program calls writes a line to a log
// beside the library ("<library>.log"), so a test sees what the program told it and in
// which order. It reaches the program's store through the add-in library's getters.
#include <windows.h>

#include <stdio.h>

#include "tesapi32.h"

#ifndef EXT_CLOSING_ANSWER
#define EXT_CLOSING_ANSWER 1
#endif
// 1: the build declines to start (TesExtInit answers none).
#ifndef EXT_DECLINES
#define EXT_DECLINES 0
#endif

namespace {

HINSTANCE g_instance;

struct Extension {
    TesApiHandle api;
};

void Log(const char* format, ...) {
    char path[MAX_PATH + 8];
    DWORD n = GetModuleFileNameA(g_instance, path, MAX_PATH);
    if (!n || n >= MAX_PATH) return;
    lstrcatA(path, ".log");
    FILE* f = fopen(path, "a");
    if (!f) return;
    va_list args;
    va_start(args, format);
    vfprintf(f, format, args);
    va_end(args);
    fputc('\n', f);
    fclose(f);
}

}  // namespace

extern "C" {

__declspec(dllexport) void* TesExtInit(HWND window, TesApiHandle api) {
    // The session behind the handle is the book window's: the store is reachable.
    Log("init window=%d session=%d", IsWindow(window) ? 1 : 0, TesAPIGetSession(api) != 0 ? 1 : 0);
    if (EXT_DECLINES) return nullptr;
    return new Extension{api};
}

__declspec(dllexport) void TesExtTerm(HWND, void* extension) {
    Log("term");
    delete (Extension*)extension;
}

__declspec(dllexport) void TesExtFileOpened(HWND, void* extension, TesApiFileHandle file) {
    Log("opened file=%lld ours=%d", (long long)TesAPIGetBookFile(file), extension != nullptr ? 1 : 0);
}

__declspec(dllexport) int TesExtFileClosing(HWND, void*) {
    Log("closing answer=%d", EXT_CLOSING_ANSWER);
    return EXT_CLOSING_ANSWER;
}

__declspec(dllexport) void TesExtCommand(HWND window, void* extension) {
    Log("command window=%d ours=%d", IsWindow(window) ? 1 : 0, extension != nullptr ? 1 : 0);
}

__declspec(dllexport) void TesExtAddResource(HWND, void*, HINSTANCE program, HINSTANCE resources) {
    Log("resource program=%d resources=%d", program ? 1 : 0, resources ? 1 : 0);
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
    return TRUE;
}
