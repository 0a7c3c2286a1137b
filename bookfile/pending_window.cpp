// The book file services the book window calls that are not built yet: there is no sound
// library to free.
#include "bookfile.h"

#include "tsutil.h"

void PrefsUnloadPlaySound(HWND) {
    TES_NOT_YET_BUILT("PrefsUnloadPlaySound");
}
