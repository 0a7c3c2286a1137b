// The program file's folder.
#include <string.h>

#include "settings.h"
#include "tsutil.h"

int AppGetProgramFolder(char* buffer, int size) {
    if (!buffer || size < 0) return 0;
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A return equal to MAX_PATH means the path was cut short, so it counts as a failure just like
    // 0 and leaves an empty string in buffer.
    if (length == 0 || length >= MAX_PATH) {
        buffer[0] = 0;
        return 0;
    }
    char* slash = strrchr(path, '\\');
    if (slash) *slash = 0;
    int copied = (int)strlen(path);
    if (copied > size) copied = size;
    memcpy(buffer, path, (size_t)copied);
    buffer[copied] = 0;
    return copied;
}
