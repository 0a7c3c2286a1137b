// The preference-aware cursor loader is built with the preferences; until then it
// loads the plain resource cursor of that kind and never an animated one.
#include "bookfile.h"

#include "util_base.h"

HCURSOR PrefsLoadCursor(HMODULE module, int kind) {
    TES_NOT_YET_BUILT("PrefsLoadCursor");
    if (!module) return nullptr;
    return LoadCursorA(module, MAKEINTRESOURCEA(kind));
}
