// Named properties: per-window interned (pointer, name) keys with use counts,
// which objects use as their keys and the focus remembers.
#include "pump_private.h"

#include <string.h>

namespace {

// XORs the pointer's low 32 bits and the name's bytes into one byte, an index below 256: 0x1234
// with "A" gives 0x34 ^ 0x12 ^ 0x41 = 0x67. Different keys can share a bucket.
BYTE Bucket(uintptr_t keyPointer, const char* name) {
    uint32_t k = (uint32_t)keyPointer;
    BYTE h = (BYTE)(k ^ (k >> 8) ^ (k >> 16) ^ (k >> 24));
    for (const char* c = name; *c; ++c) h ^= (BYTE)*c;
    return h;
}

}  // namespace

// Answers the entry already held for an equal key, with one more use, or a new one with a count of
// 1.
PumpProperty* PumpAddProperty(HWND window, uintptr_t keyPointer, const char* name) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) {
        UtilRaiseError(86, "");
        return nullptr;
    }
    // A null name and an empty one are the same key.
    if (!name) name = "";
    PumpProperty** bucket = &rec->properties[Bucket(keyPointer, name)];
    for (PumpProperty* p = *bucket; p; p = p->next)
        if (p->keyPointer == keyPointer && lstrcmpA(p->name, name) == 0) {
            ++p->useCount;
            return p;
        }
    PumpProperty* p = (PumpProperty*)PumpAllocNode(sizeof(PumpProperty));
    if (!p) return nullptr;
    size_t len = strlen(name) + 1;
    p->name = (char*)PumpAllocNode(len);
    if (!p->name) {
        PumpFreeNode(p);
        return nullptr;
    }
    memcpy(p->name, name, len);
    p->keyPointer = keyPointer;
    p->useCount = 1;
    // Linked only once complete, so a failed allocation leaves the list untouched.
    PumpListInsertAfter(bucket, p, nullptr);
    return p;
}

int PumpReleaseProperty(HWND window, PumpProperty* entry) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec || !entry) return 1;
    if (entry->useCount > 1) {
        --entry->useCount;
        return 1;
    }
    // The bucket is recomputed from the entry's own key, so this must come before the name is
    // freed.
    PumpListUnlink(&rec->properties[Bucket(entry->keyPointer, entry->name)], entry);
    PumpFreeNode(entry->name);
    PumpFreeNode(entry);
    return 1;
}

int PumpPropertyAddUse(HWND window, PumpProperty* entry) {
    (void)window;
    if (entry) ++entry->useCount;
    return 1;
}

int PumpPropertyGet(HWND window, PumpProperty* entry, uintptr_t* keyPointer, const char** name) {
    (void)window;
    if (keyPointer) *keyPointer = entry ? entry->keyPointer : 0;
    // Hands out the entry's own string, which the last release frees.
    if (name) *name = entry ? entry->name : nullptr;
    return 1;
}
