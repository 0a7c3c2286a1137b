/*
 * Looks up a library function by name and fills the caller's slot only when it is found.
 */
#include "lazy_import.h"

void* LazyBind(void** slot, HMODULE library, const char* name) {
    void* fn = library ? (void*)GetProcAddress(library, name) : nullptr;
    if (fn) InterlockedExchangePointer(slot, fn);
    return fn;
}
