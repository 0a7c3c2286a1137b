// What the program, tesapi32.dll and extension libraries agree on: the add-in library's
// entry points (fetched by name, plain C calls), the extension entry points the program
// looks up, and the getters through which an extension reaches the program's store.
#pragma once

#include <windows.h>
#include <stdint.h>

extern "C" {

// Opaque to the program and to extensions; only tesapi32.dll looks inside.
typedef struct TesApiSession* TesApiHandle;
typedef struct TesApiFile* TesApiFileHandle;

// The program's side: told when the book window starts and ends, and when a book file
// opens and is closing. The session and file are the store's handles (ROVUVO.dll).
typedef TesApiHandle (*TesAPIInitFromHostProc)(HWND window, INT_PTR reserved1, INT_PTR session, INT_PTR reserved2);
typedef void (*TesAPITermFromHostProc)(TesApiHandle api);
typedef TesApiFileHandle (*TesAPIFileOpenedByHostProc)(TesApiHandle api, INT_PTR bookFile);
typedef void (*TesAPIFileClosingByHostProc)(TesApiFileHandle file);

// An extension's side: the store session and the book file behind the handles it was
// given, 0 for a handle that is not (or no longer) live.
typedef INT_PTR (*TesAPIGetSessionProc)(TesApiHandle api);
typedef INT_PTR (*TesAPIGetBookFileProc)(TesApiFileHandle file);

// What the library was told so far in this process, for those who check the host.
struct TesApiCounts {
    LONG inits, refusals, terms, filesOpened, filesClosing;
};
typedef void (*TesAPIGetCountsProc)(TesApiCounts* out);

// The library's exports, for an extension that links with it.
TesApiHandle TesAPIInitFromHost(HWND window, INT_PTR reserved1, INT_PTR session, INT_PTR reserved2);
void TesAPITermFromHost(TesApiHandle api);
TesApiFileHandle TesAPIFileOpenedByHost(TesApiHandle api, INT_PTR bookFile);
void TesAPIFileClosingByHost(TesApiFileHandle file);
INT_PTR TesAPIGetSession(TesApiHandle api);
INT_PTR TesAPIGetBookFile(TesApiFileHandle file);
void TesAPIGetCounts(TesApiCounts* out);

// Entry points of an extension library.
typedef void* (*TesExtInitProc)(HWND window, TesApiHandle api);
typedef void (*TesExtTermProc)(HWND window, void* extension);
typedef void (*TesExtFileOpenedProc)(HWND window, void* extension, TesApiFileHandle file);
typedef int (*TesExtFileClosingProc)(HWND window, void* extension);
typedef void (*TesExtCommandProc)(HWND window, void* extension);
typedef void (*TesExtAddResourceProc)(HWND window, void* extension, HINSTANCE program, HINSTANCE resources);
}

#define TES_API_LIBRARY "tesapi32.dll"
