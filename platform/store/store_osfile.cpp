// Plain operating-system files named by file name objects: templates copied into new books,
// leftovers of conversions, files written by exports. Modes: 64 (or 0) read, 66 read and write.
#include "store_private.h"

using namespace store;

namespace {

// Only this bit is tested, so modes 0 and 64 both read, while 66 (64 + 2) also writes.
const int kModeWrite = 2;

}  // namespace

// Opens an existing file and never creates one. The caller owns the handle and gives it back
// through BackOsFileClose; failure is INVALID_HANDLE_VALUE, not null.
HANDLE BackOsFileOpen(const VIRTUALFILE* name, BackDirCache, int mode) {
    return Guarded(INVALID_HANDLE_VALUE, [&] {
        std::string path = VfPath(name);
        bool write = (mode & kModeWrite) != 0;
        // A writer lets others only read, so a second writer is refused; a reader tolerates a
        // writer. Neither shares deletion, so the file cannot be deleted or renamed while open.
        HANDLE h = CreateFileA(path.c_str(), write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                               write ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) Fail(18, path);
        return h;
    });
}

// Creates the file, or empties one that exists.
BOOL BackOsFileCreate(const VIRTUALFILE* name, BackDirCache) {
    return Guarded(FALSE, [&] {
        std::string path = VfPath(name);
        // Share mode 0 makes this fail while anyone else has the file open, so nobody's file is
        // emptied under them.
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) Fail(118);
        CloseHandle(h);
        return TRUE;
    });
}

// Takes null and the failed open's answer alike, so callers may close without testing first.
void BackOsFileClose(HANDLE file) {
    if (file && file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// A missing file counts as a failure (18), not as already deleted.
BOOL BackOsFileDelete(const VIRTUALFILE* name, BackDirCache) {
    return Guarded(FALSE, [&] {
        std::string path = VfPath(name);
        if (!DeleteFileA(path.c_str())) Fail(18, path);
        return TRUE;
    });
}

// A folder of that name answers FALSE. An invalid name also raises an error, from VfPath.
BOOL BackOsFileExists(const VIRTUALFILE* name, BackDirCache) {
    return Guarded(FALSE, [&] {
        std::string path = VfPath(name);
        DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
    });
}

// MoveFileA does not replace an existing target; that case ends in the default branch as 118.
BOOL BackOsFileRename(const VIRTUALFILE* from, const VIRTUALFILE* to) {
    return Guarded(FALSE, [&] {
        std::string source = VfPath(from), target = VfPath(to);
        if (MoveFileA(source.c_str(), target.c_str())) return TRUE;
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            // Windows gives the same codes for a missing source and a missing target folder, so
            // the source is probed: absent means 18, otherwise the target is at fault, 118.
            if (GetFileAttributesA(source.c_str()) == INVALID_FILE_ATTRIBUTES) Fail(18, source);
            Fail(118);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_ACCESS_DENIED:
            Fail(89, source);
        default:
            Fail(118);
        }
    });
}
