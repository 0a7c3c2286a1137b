// The version check of an extension library: only libraries built for this program's
// add-in interface carry its exact FileVersion string.
#include "extensions.h"

#include <string.h>

#include <vector>

BOOL ExtVersionMatches(const char* path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (!size) return FALSE;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path, 0, size, block.data())) return FALSE;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\FileVersion", (void**)&value, &length) || !value)
        return FALSE;
    return strcmp(value, EXT_REQUIRED_VERSION) == 0;
}
