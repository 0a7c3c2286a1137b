// Whole-file reads for the picture loaders, bounded so a huge file is refused, not read.
#include "util_private.h"

#include <stdio.h>

bool UtilReadWholeFile(const char* path, uint64_t maxBytes, std::vector<BYTE>& data) {
    data.clear();
    if (!path) return false;
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    BYTE chunk[65536];
    size_t n;
    bool tooLarge = false;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (data.size() + n > maxBytes) {
            tooLarge = true;
            break;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    fclose(f);
    return !tooLarge;
}
