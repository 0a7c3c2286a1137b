// libical's process-wide set-up: where its built-in time-zone data lives.
#include "calobj.h"

#include "calobj_libical.h"

#include <mutex>
#include <string>

namespace {

// libical looks for its zone files above the program's folder; ours sit beside it.
std::string CalObjZoneDir() {
    char path[MAX_PATH * 2];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return std::string();
    std::string dir(path, n);
    size_t slash = dir.find_last_of("\\/");
    dir.resize(slash == std::string::npos ? 0 : slash + 1);
    return dir + "zoneinfo";
}

}  // namespace

BOOL CalObjLibStart(void) {
    static std::once_flag once;
    static BOOL found = FALSE;
    std::call_once(once, [] {
        std::string dir = CalObjZoneDir();
        DWORD attrs = GetFileAttributesA(dir.c_str());
        found = attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
        if (found) set_zone_directory(dir.c_str());
    });
    return found;
}
