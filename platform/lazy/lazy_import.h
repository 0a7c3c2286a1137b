// System functions bound to their library at their first call. A module that links one of
// these libraries instead of the system's import library does not load the system library
// with it: each function's import slot (the pointer the compiler calls through) starts at a
// stub of the same signature that loads the library, binds the slot to the library's own
// function and calls it, so the library loads at the first call and later calls go straight
// to it. On failure a stub answers what its function answers when it fails.
//
// Such a library loads after the module that calls it, so at the process's end it is shut
// down before that module: nothing may call it from a module's own shut-down code.
#pragma once

#include <windows.h>

// The function of that name in the library, put into the slot; null when the library or the
// function cannot be had.
void* LazyBind(void** slot, HMODULE library, const char* name);

// The slot's link name: what a call through a DLL import of the function refers to.
#ifdef _WIN64
#define TES_IMPORT_SLOT(name, stackBytes) "__imp_" #name
#else
#define TES_IMPORT_SLOT(name, stackBytes) "__imp__" #name "@" #stackBytes
#endif

// One function of the library that library() answers: its stub and its slot.
#define TES_LAZY(library, ret, name, stackBytes, failed, params, args)                      \
    extern "C" {                                                                          \
    extern ret(WINAPI* tes_slot_##name) params __asm__(TES_IMPORT_SLOT(name, stackBytes)); \
    }                                                                                     \
    namespace {                                                                           \
    ret WINAPI First##name params {                                                       \
        auto fn = (decltype(tes_slot_##name))LazyBind((void**)&tes_slot_##name, library(), #name); \
        if (!fn) return failed;                                                           \
        return fn args;                                                                   \
    }                                                                                     \
    }                                                                                     \
    extern "C" {                                                                          \
    ret(WINAPI* tes_slot_##name) params = First##name;                                    \
    }

// The same for a function that answers nothing.
#define TES_LAZY_VOID(library, name, stackBytes, params, args)                               \
    extern "C" {                                                                           \
    extern void(WINAPI* tes_slot_##name) params __asm__(TES_IMPORT_SLOT(name, stackBytes)); \
    }                                                                                      \
    namespace {                                                                            \
    void WINAPI First##name params {                                                       \
        auto fn = (decltype(tes_slot_##name))LazyBind((void**)&tes_slot_##name, library(), #name); \
        if (fn) fn args;                                                                   \
    }                                                                                      \
    }                                                                                      \
    extern "C" {                                                                           \
    void(WINAPI* tes_slot_##name) params = First##name;                                    \
    }
