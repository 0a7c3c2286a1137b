// The cursors the book window shows, by kind: each kind is the resource cursor of that
// number in the resource library.
#include "bookfile.h"

HCURSOR PrefsLoadCursor(HMODULE module, int kind) {
    if (!module || kind <= 0 || kind > 0xFFFF) return nullptr;
    return (HCURSOR)LoadImageA(module, MAKEINTRESOURCEA(kind), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
}
