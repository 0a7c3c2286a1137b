// Settings look-up: the registry first, then the INI file named by the caller, then the
// caller's default. Writing goes to the registry.
#include "tsutil.h"
#include "util_private.h"

#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Closes a registry key on every exit.
struct KeyGuard {
    HKEY key = nullptr;
    ~KeyGuard() {
        if (key) RegCloseKey(key);
    }
};

// The roots a read tries, in order; 0-terminated.
void ReadRoots(int flag, HKEY roots[3]) {
    roots[1] = roots[2] = nullptr;
    if (flag == UTIL_PROFILE_MACHINE) roots[0] = HKEY_LOCAL_MACHINE;
    else if (flag == UTIL_PROFILE_ANY) {
        roots[0] = HKEY_CURRENT_USER;
        roots[1] = HKEY_LOCAL_MACHINE;
    } else roots[0] = HKEY_CURRENT_USER;
}

HKEY WriteRoot(int flag) { return flag == UTIL_PROFILE_MACHINE ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// Copies text into out, cut to size - 1; returns the length stored.
int CopyCut(char* out, int size, const char* text, size_t len) {
    if (!out || size <= 0) return 0;
    if (len > (size_t)size - 1) len = (size_t)size - 1;
    memcpy(out, text, len);
    out[len] = 0;
    return (int)len;
}

// Whether two key paths name the same key. Key names ignore case; the system's comparison
// weighs each character by the user's locale and costs microseconds, on every read, so case
// is folded here for ASCII letters only. Two spellings that differ in the case of another
// letter count as two keys, which are then each opened as a first read would open them.
bool SameKey(const std::string& kept, const char* key) {
    size_t n = strlen(key);
    if (kept.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char a = (unsigned char)kept[i], b = (unsigned char)key[i];
        if (a >= 'A' && a <= 'Z') a = (unsigned char)(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = (unsigned char)(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// A pass of reads of one key: its handle under each root is opened once, at the first read
// under that root, and kept until the pass ends or a write to the key.
struct ProfilePass {
    bool on = false;
    std::string key;
    HKEY roots[2] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    bool tried[2] = {false, false};
    HKEY handles[2] = {nullptr, nullptr};

    void Forget() {
        for (int i = 0; i < 2; ++i) {
            if (handles[i]) RegCloseKey(handles[i]);
            handles[i] = nullptr;
            tried[i] = false;
        }
    }
    bool Covers(const char* k) const { return on && k && SameKey(key, k); }
};

thread_local ProfilePass t_pass;

// Keys found by a read stay open for this thread's later reads: each opening and closing is a
// round trip to the registry's server, and a start reads a few keys many times over. A value
// written meanwhile through any handle is read through a kept one; a key deleted since is
// opened again by its path. A key found missing is not kept, so that one made later is seen.
struct KeptKeys {
    struct Kept {
        HKEY root;
        std::string key;
        HKEY handle;
    };
    static const size_t kMost = 32;
    std::vector<Kept> keys;

    HKEY Find(HKEY root, const char* key) const {
        for (const Kept& k : keys)
            if (k.root == root && SameKey(k.key, key)) return k.handle;
        return nullptr;
    }
    bool Keep(HKEY root, const char* key, HKEY handle) {
        if (keys.size() >= kMost) return false;
        keys.push_back(Kept{root, key, handle});
        return true;
    }
    void Drop(HKEY handle) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].handle != handle) continue;
            RegCloseKey(handle);
            keys.erase(keys.begin() + (ptrdiff_t)i);
            return;
        }
    }
    ~KeptKeys() {
        for (const Kept& k : keys) RegCloseKey(k.handle);
    }
};

thread_local KeptKeys t_kept;

// The key's handle for a read: the pass's when it covers the key (nullptr when the key is
// missing), else a kept one, else one opened into k. false when the key is missing.
bool OpenForRead(HKEY root, const char* key, KeyGuard* k, HKEY* use) {
    if (t_pass.Covers(key)) {
        for (int i = 0; i < 2; ++i) {
            if (t_pass.roots[i] != root) continue;
            if (!t_pass.tried[i]) {
                t_pass.tried[i] = true;
                if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &t_pass.handles[i]) != ERROR_SUCCESS)
                    t_pass.handles[i] = nullptr;
            }
            *use = t_pass.handles[i];
            return *use != nullptr;
        }
    }
    if (HKEY kept = key ? t_kept.Find(root, key) : nullptr) {
        *use = kept;
        return true;
    }
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
    // No key names the root itself, which is opened for this read alone.
    if (!key || !t_kept.Keep(root, key, opened)) k->key = opened;
    *use = opened;
    return true;
}

// Reads a value of an open key as text: strings as they are, numbers in decimal. 1 read,
// 0 missing or of another kind, -1 the key was deleted since it was opened.
int ValueText(HKEY handle, const char* name, std::string* text) {
    // Most values fit a small buffer, which one query fills; a longer one is asked its size.
    DWORD type = 0;
    BYTE small[256];
    DWORD bytes = sizeof small;
    LONG first = RegQueryValueExA(handle, name, nullptr, &type, small, &bytes);
    if (first == ERROR_KEY_DELETED) return -1;
    if (first != ERROR_SUCCESS && first != ERROR_MORE_DATA) return 0;
    if (type == REG_DWORD) {
        if (first != ERROR_SUCCESS || bytes != sizeof(DWORD)) return 0;
        DWORD v = 0;
        memcpy(&v, small, sizeof v);
        char buf[16];
        snprintf(buf, sizeof buf, "%ld", (long)(int32_t)v);
        *text = buf;
        return 1;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) return 0;
    if (first == ERROR_SUCCESS) {
        // Stored texts need not end with a zero; cut at the first one if they do.
        *text = std::string((const char*)small, bytes).c_str();
        return 1;
    }
    // The value may change between the two queries; read until the buffer holds it.
    for (int tries = 0; tries < 4; ++tries) {
        std::string buf(bytes + 1, '\0');
        DWORD n = bytes;
        LONG r = RegQueryValueExA(handle, name, nullptr, &type, (BYTE*)buf.data(), &n);
        if (r == ERROR_MORE_DATA) {
            bytes = n;
            continue;
        }
        if (r != ERROR_SUCCESS) return 0;
        buf.resize(n);
        // Stored texts need not end with a zero; cut at the first one if they do.
        *text = buf.c_str();
        return 1;
    }
    return 0;
}

// Reads a value as text; false when missing or of another kind.
bool RegistryText(HKEY root, const char* key, const char* name, std::string* text) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        KeyGuard k;
        HKEY handle = nullptr;
        if (!OpenForRead(root, key, &k, &handle)) return false;
        int read = ValueText(handle, name, text);
        // A kept key deleted since it was opened is opened again, as a first read would be.
        if (read < 0 && !k.key) {
            if (t_pass.Covers(key)) t_pass.Forget();
            t_kept.Drop(handle);
            continue;
        }
        return read > 0;
    }
    return false;
}

// The value names of a key as a list of zero-terminated names; false when the key is
// missing or has no values.
bool RegistryNames(HKEY root, const char* key, std::string* list) {
    KeyGuard k;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &k.key) != ERROR_SUCCESS) return false;
    list->clear();
    int count = 0;
    for (DWORD i = 0;; ++i) {
        char name[16384];
        DWORD n = sizeof name;
        LONG r = RegEnumValueA(k.key, i, name, &n, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r != ERROR_SUCCESS) return false;
        if (!name[0]) continue;  // the key's unnamed value has no name to list
        list->append(name, n);
        list->push_back('\0');
        ++count;
    }
    return count > 0;
}

// The INI file's section: the key's last component.
std::string IniSection(const char* key) {
    std::string k = key ? key : "";
    while (!k.empty() && k.back() == '\\') k.pop_back();
    size_t slash = k.rfind('\\');
    return slash == std::string::npos ? k : k.substr(slash + 1);
}

// Whether a file is there, remembering a miss against its folder's last-write time: looking
// for a missing name costs a scan of the whole folder for it in any case, while the folder's
// time, which a file made in it moves on, is read at once. A startup asks after the same
// missing file for every setting the registry lacks.
struct FileMiss {
    std::string path;
    FILETIME folderWritten;
};
std::mutex g_missLock;
std::vector<FileMiss> g_misses;

// A folder changed this recently may change again within the same tick of its clock, which
// would leave its time as it was: a miss there is not remembered.
const ULONGLONG kSettledFolder = 2ull * 10000000ull;  // 2 s in 100 ns units

bool FolderSettled(const FILETIME& written) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG w = ((ULONGLONG)written.dwHighDateTime << 32) | written.dwLowDateTime;
    const ULONGLONG n = ((ULONGLONG)now.dwHighDateTime << 32) | now.dwLowDateTime;
    return n > w && n - w >= kSettledFolder;
}

bool FileThere(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    std::string folderPath = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (!folderPath.empty() && folderPath.back() == ':') folderPath += '\\';  // a drive's root, not its current folder
    WIN32_FILE_ATTRIBUTE_DATA folder;
    if (folderPath.empty() || !GetFileAttributesExA(folderPath.c_str(), GetFileExInfoStandard, &folder))
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    std::lock_guard<std::mutex> hold(g_missLock);
    auto it = std::find_if(g_misses.begin(), g_misses.end(), [&](const FileMiss& m) { return m.path == path; });
    if (it != g_misses.end() && CompareFileTime(&it->folderWritten, &folder.ftLastWriteTime) == 0) return false;
    const bool there = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool remember = !there && FolderSettled(folder.ftLastWriteTime);
    if (!remember && it != g_misses.end()) g_misses.erase(it);
    else if (remember && it != g_misses.end()) it->folderWritten = folder.ftLastWriteTime;
    else if (remember) g_misses.push_back(FileMiss{path, folder.ftLastWriteTime});
    return there;
}

// Whether the INI file is there to read: a bare name is looked for in the Windows folder, as
// the profile calls look for it. Asking first spares the profile call opening a file that
// is not there, which costs far more, for every setting the registry lacks.
bool IniFileExists(const char* iniFile) {
    if (strpbrk(iniFile, "\\/:")) return FileThere(iniFile);
    char path[MAX_PATH];
    const UINT n = GetWindowsDirectoryA(path, MAX_PATH);
    if (n == 0 || n + 1 + strlen(iniFile) >= MAX_PATH) return true;  // let the profile call decide
    path[n] = '\\';
    strcpy(path + n + 1, iniFile);
    return FileThere(path);
}

bool IniText(const char* iniFile, const char* key, const char* name, std::string* text) {
    if (!iniFile || !*iniFile || !IniFileExists(iniFile)) return false;
    std::string section = IniSection(key);
    // A default no INI file holds tells "missing" from "empty".
    const char* missing = "\x01\x02missing";
    for (DWORD size = 512;; size *= 2) {
        std::string buf(size, '\0');
        DWORD n = GetPrivateProfileStringA(section.c_str(), name, name ? missing : "", buf.data(), size, iniFile);
        bool full = name ? n >= size - 1 : n >= size - 2;
        if (full && size < (1u << 20)) continue;
        if (name) {
            buf.resize(n);
            if (buf == missing) return false;
            *text = buf;
            return true;
        }
        if (n == 0) return false;
        buf.resize(n);  // names, each followed by its zero, without the final one
        *text = buf;
        return true;
    }
}

// Copies a list of zero-terminated names into out, whole names only, and ends it with
// an empty name. Returns the characters stored before the final zero.
int CopyList(char* out, int size, const std::string& list) {
    if (!out || size <= 0) return 0;
    if (size < 2) {
        out[0] = 0;
        return 0;
    }
    size_t used = 0;
    for (size_t p = 0; p < list.size();) {
        size_t len = strlen(list.c_str() + p);
        if (used + len + 2 > (size_t)size) break;
        memcpy(out + used, list.c_str() + p, len + 1);
        used += len + 1;
        p += len + 1;
    }
    out[used] = 0;
    if (used == 0) out[1] = 0;
    return (int)used;
}

}  // namespace

extern "C" {

int UtilGetProfileString(const char* key, const char* name, const char* def, char* out, int size,
                         const char* iniFile, int flag) {
    HKEY roots[3];
    ReadRoots(flag, roots);
    std::string text;
    bool found = false;
    for (int i = 0; roots[i] && !found; ++i)
        found = name ? RegistryText(roots[i], key, name, &text) : RegistryNames(roots[i], key, &text);
    if (!found) found = IniText(iniFile, key, name, &text);
    if (!found) {
        const char* d = def ? def : "";
        if (name) CopyCut(out, size, d, strlen(d));
        else CopyList(out, size, *d ? std::string(d, strlen(d) + 1) : std::string());
        return 0;
    }
    return name ? CopyCut(out, size, text.data(), text.size()) : CopyList(out, size, text);
}

int UtilGetProfileInt(const char* key, const char* name, int def, const char* iniFile, int flag) {
    if (!name) return def;
    char text[32];
    if (UtilGetProfileString(key, name, "", text, sizeof text, iniFile, flag) == 0) {
        // An empty stored value reads as the default, like a missing one.
        return def;
    }
    const char* p = text;
    while (UtilIsBlank((unsigned char)*p)) ++p;
    if (!((*p >= '0' && *p <= '9') || ((*p == '-' || *p == '+') && p[1] >= '0' && p[1] <= '9'))) return def;
    return UtilParseInt(text);
}

BOOL UtilWriteProfileString(const char* key, const char* name, const char* value, const char* iniFile, int flag) {
    (void)iniFile;
    if (!key) return FALSE;
    if (t_pass.Covers(key)) t_pass.Forget();  // a key made by the write is read after it
    KeyGuard k;
    if (!value) {
        LONG r = RegOpenKeyExA(WriteRoot(flag), key, 0, KEY_SET_VALUE, &k.key);
        if (r == ERROR_FILE_NOT_FOUND) return TRUE;
        if (r != ERROR_SUCCESS) return FALSE;
        r = RegDeleteValueA(k.key, name);
        return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
    }
    if (RegCreateKeyExA(WriteRoot(flag), key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k.key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    return RegSetValueExA(k.key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1) == ERROR_SUCCESS;
}

BOOL UtilWriteProfileInt(const char* key, const char* name, int value, const char* iniFile, int flag) {
    (void)iniFile;
    if (!key) return FALSE;
    if (t_pass.Covers(key)) t_pass.Forget();
    KeyGuard k;
    if (RegCreateKeyExA(WriteRoot(flag), key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k.key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    DWORD v = (DWORD)value;
    return RegSetValueExA(k.key, name, 0, REG_DWORD, (const BYTE*)&v, sizeof v) == ERROR_SUCCESS;
}

void UtilBeginProfilePass(const char* key) {
    t_pass.Forget();
    t_pass.on = key != nullptr;
    t_pass.key = key ? key : "";
}

void UtilEndProfilePass(void) {
    t_pass.Forget();
    t_pass.on = false;
    t_pass.key.clear();
}

}  // extern "C"
