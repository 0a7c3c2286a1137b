// Copies of the store's file name objects in the program's own global blocks.
#include <string.h>

#include "settings.h"

void AppFreeVirtualFile(VIRTUALFILE* file) {
    if (!file) return;
    if (file->block) {
        // Balances the lock AppCopyVirtualFile leaves on the block.
        GlobalUnlock(file->block);
        GlobalFree(file->block);
    }
    file->block = nullptr;
    file->length = 0;
}

void AppCopyVirtualFile(VIRTUALFILE* destination, const VIRTUALFILE* source) {
    // Done first, so the destination holds no block on any early return; source must therefore be
    // a different object.
    AppFreeVirtualFile(destination);
    if (!source || !source->block) return;
    // A movable block of zero bytes could not be locked, so an empty source still gets one byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, source->length ? source->length : 1);
    if (!block) return;
    void* to = GlobalLock(block);
    const void* from = GlobalLock(source->block);
    if (!to || !from) {
        if (from) GlobalUnlock(source->block);
        if (to) GlobalUnlock(block);
        GlobalFree(block);
        return;
    }
    memcpy(to, from, source->length);
    GlobalUnlock(source->block);
    // The new block stays locked while the destination owns it.
    destination->block = block;
    destination->length = source->length;
    destination->valid = 0xFF;
}
