// File name objects: a path split into numbered components, serialized into a movable
// global block as {u8 component, u16 length, bytes} runs.
#include "store_private.h"

#include <string.h>

namespace store {

namespace {

using Components = std::map<int, std::string>;

// Unpacks the object's runs into a map, the form in which the functions below look up and edit
// components. Only an object marked 0xFF that has a block is accepted; everything else goes to
// Fail.
Components ReadComponents(const VIRTUALFILE* vf) {
    Components c;
    if (!vf || vf->valid != 0xFF || !vf->block) Fail(68, "");
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(vf->block));
    if (!p) Fail(68, "");
    size_t n = vf->length, i = 0;
    // A run needs its three header bytes before its text, so fewer than three left over end the
    // walk.
    while (i + 3 <= n) {
        int id = p[i];
        // The length is stored low byte first: bytes 2C 01 give 0x2C + 0x100 = 300.
        size_t len = p[i + 1] | (p[i + 2] << 8);
        // A run claiming more bytes than remain ends the reading; the components before it are
        // kept.
        if (i + 3 + len > n) break;
        c[id] = std::string(reinterpret_cast<const char*>(p + i + 3), len);
        i += 3 + len;
    }
    GlobalUnlock(vf->block);
    return c;
}

void WriteComponents(VIRTUALFILE* vf, const Components& c) {
    Bytes out;
    for (const auto& [id, text] : c) {
        // Empty components are not stored, so setting one to an empty string removes it.
        if (text.empty()) continue;
        out.push_back((uint8_t)id);
        out.push_back((uint8_t)(text.size() & 0xff));
        out.push_back((uint8_t)(text.size() >> 8));
        out.insert(out.end(), text.begin(), text.end());
    }
    // GlobalAlloc with size zero gives a movable block with no memory behind it, so at least one
    // byte is asked for; the length field still records 0.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, out.size() ? out.size() : 1);
    if (!block) FailNum(4, (unsigned)out.size());
    void* p = GlobalLock(block);
    if (!out.empty()) memcpy(p, out.data(), out.size());
    GlobalUnlock(block);
    // The old block is freed only once its replacement is filled, so a failed allocation leaves
    // the object as it was. Without the 0xFF mark the block field is not taken for a handle.
    if (vf->valid == 0xFF && vf->block) GlobalFree(vf->block);
    vf->valid = 0xFF;
    vf->block = block;
    vf->length = (DWORD)out.size();
}

std::string JoinPath(const Components& c) {
    auto get = [&](int id) {
        auto it = c.find(id);
        return it == c.end() ? std::string() : it->second;
    };
    // A server root wins over a drive when both are present.
    std::string path = get(VF_SERVER).empty() ? get(VF_DRIVE) : get(VF_SERVER);
    path += get(VF_DIRECTORY);
    // The directory is kept with its leading backslash but no trailing one, so the separator
    // before the name is added here. For a file in the root the directory is empty and "C:" still
    // becomes "C:\name".
    path += "\\" + get(VF_BASENAME);
    if (!get(VF_EXTENSION).empty()) path += "." + get(VF_EXTENSION);
    return path;
}

}  // namespace

// Splits the full form of the path. "C:\Books\a.b.txt" gives drive "C:", directory "\Books", base
// name "a.b" and extension "txt".
void VfFromPath(VIRTUALFILE* vf, const std::string& path) {
    if (path.empty() || path.find_first_of("<>\"|?*") != std::string::npos) Fail(68, path);
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small, so
    // both cases are refused.
    if (n == 0 || n >= sizeof full) Fail(68, path);
    std::string p(full);
    Components c;
    size_t rootEnd;
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        size_t server = p.find('\\', 2);
        size_t share = server == std::string::npos ? std::string::npos : p.find('\\', server + 1);
        if (share == std::string::npos) Fail(68, path);
        // The server component holds server and share together: in "\\srv\share\dir\x.txt" it is
        // "\\srv\share", and the directory starts at index 11.
        c[VF_SERVER] = p.substr(0, share);
        rootEnd = share;
    } else if (p.size() >= 2 && p[1] == ':') {
        c[VF_DRIVE] = p.substr(0, 2);
        rootEnd = 2;
    } else {
        Fail(68, path);
    }
    size_t slash = p.rfind('\\');
    // A path ending in a backslash has no file name and is refused.
    if (slash == std::string::npos || slash < rootEnd || slash + 1 >= p.size()) Fail(68, path);
    c[VF_DIRECTORY] = p.substr(rootEnd, slash - rootEnd);
    std::string file = p.substr(slash + 1);
    size_t dot = file.rfind('.');
    if (dot == std::string::npos) {
        c[VF_BASENAME] = file;
    } else {
        c[VF_BASENAME] = file.substr(0, dot);
        c[VF_EXTENSION] = file.substr(dot + 1);
    }
    // A name such as ".txt" has its only dot at the front, which leaves no base name.
    if (c[VF_BASENAME].empty()) Fail(68, path);
    WriteComponents(vf, c);
}

std::string VfPath(const VIRTUALFILE* vf) {
    Components c = ReadComponents(vf);
    if (c[VF_BASENAME].empty() || (c[VF_DRIVE].empty() && c[VF_SERVER].empty())) Fail(68, "");
    return JoinPath(c);
}

}  // namespace store

using namespace store;

BOOL PlatformFileToVF(VIRTUALFILE* vf, BackDirCache, const char* path) {
    return Guarded(FALSE, [&] {
        if (!vf) Fail(68, "");
        VfFromPath(vf, path ? path : "");
        return TRUE;
    });
}

char* VFToPlatformFile(const VIRTUALFILE* vf, BackDirCache, char* buffer) {
    return Guarded((char*)nullptr, [&] {
        std::string p = VfPath(vf);
        // No buffer size is passed in, so the caller's buffer must hold MAX_PATH bytes, terminator
        // included.
        if (p.size() >= MAX_PATH) Fail(68, p);
        memcpy(buffer, p.c_str(), p.size() + 1);
        return buffer;
    });
}

BOOL GetVFComponent(const VIRTUALFILE* vf, int component, char* buffer, int size) {
    return Guarded(FALSE, [&] {
        Components c = ReadComponents(vf);
        // A component that is not stored reads as an empty string, not as a failure.
        const std::string& v = c[component];
        // The number reported is the size needed with the terminator: "readme" needs 7.
        if ((int)v.size() + 1 > size) FailNum(80, (unsigned)v.size() + 1);
        memcpy(buffer, v.c_str(), v.size() + 1);
        return TRUE;
    });
}

// The object must already be filled, since its other components are read and written back. A null
// value removes the component.
BOOL ChangeVFComponent(VIRTUALFILE* vf, int component, const char* value) {
    return Guarded(FALSE, [&] {
        Components c = ReadComponents(vf);
        c[component] = value ? value : "";
        WriteComponents(vf, c);
        return TRUE;
    });
}

BOOL GetVFTitle(const VIRTUALFILE* vf, char* buffer, int size, int* length) {
    return Guarded(FALSE, [&] {
        Components c = ReadComponents(vf);
        const std::string& v = c[VF_BASENAME];
        if ((int)v.size() + 1 > size) FailNum(80, (unsigned)v.size() + 1);
        memcpy(buffer, v.c_str(), v.size() + 1);
        // The length leaves out the terminator.
        if (length) *length = (int)v.size();
        return TRUE;
    });
}

// Books are plain files here: no name is a store-named file.
BOOL IsNamedFile(const VIRTUALFILE* vf, BOOL* named) {
    return Guarded(FALSE, [&] {
        // The result is dropped; the call is there to put an unfilled object through the same
        // check as elsewhere.
        ReadComponents(vf);
        if (named) *named = FALSE;
        return TRUE;
    });
}

int VFCompare(const VIRTUALFILE* a, const VIRTUALFILE* b, BackDirCache) {
    // Compares the joined paths without regard to case. The result says same (0) or different (1)
    // and gives no order to sort by.
    return Guarded(-1, [&] { return lstrcmpiA(VfPath(a).c_str(), VfPath(b).c_str()) == 0 ? 0 : 1; });
}
