// The Address section's start function, until the section is built: the kind is
// left out of the book window.
#include "address.h"

#include "tsutil.h"

BOOL AddrRegisterSection(HWND, SectionClass*) {
    TES_NOT_YET_BUILT("AddrRegisterSection");
    return FALSE;
}
