// Copying data from one open file into another in blocks, with the failing file's name in
// the raised error.
#include "tsutil.h"

#include <vector>

extern "C" BOOL UtilCopyFileData(HANDLE dest, const char* destName, HANDLE source, const char* sourceName,
                                 long count) {
    const DWORD kBlock = 64 * 1024;
    std::vector<BYTE> buffer(kBlock);
    bool toEnd = count < 0;
    unsigned long left = toEnd ? 0 : (unsigned long)count;
    while (toEnd || left > 0) {
        DWORD want = toEnd || left > kBlock ? kBlock : (DWORD)left;
        DWORD got = 0;
        if (!ReadFile(source, buffer.data(), want, &got, nullptr) || (!toEnd && got == 0)) {
            UtilRaiseError(90, sourceName ? sourceName : "");
            return FALSE;
        }
        if (got == 0) break;  // the end of the source
        DWORD put = 0;
        if (!WriteFile(dest, buffer.data(), got, &put, nullptr) || put != got) {
            UtilRaiseError(90, destName ? destName : "");
            return FALSE;
        }
        if (!toEnd) left -= got;
    }
    return TRUE;
}
