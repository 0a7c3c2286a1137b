// The temporary files a drag of entries hands to another program: one named by the "FileName"
// data and one as a dropped file. An entry's name becomes a file name only after whatever a name
// cannot hold is replaced, and is cut so that the path stays inside the temporary folder's limits.
#include "entry_dragdrop.h"

#include <shlobj.h>
#include <stdio.h>
#include <string.h>

#include "app_state.h"
#include "tsutil.h"
#include "util_error.h"

namespace {

char g_namedFile[MAX_PATH];
char g_droppedFile[MAX_PATH];

// Tries of base, base1 ... before giving up.
const int kNameTries = 50;
// Room kept after the base: the largest try's digits and the extension.
const size_t kSuffixRoom = 2 + 4;
// The longest file name (one path component) the file systems take.
const size_t kComponentMax = 255;

bool Unholdable(unsigned char c) { return c < 32 || strchr("<>:\"/\\|?*", c) != nullptr; }

bool ReservedDeviceName(const char* name) {
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    // The device is meant whatever extension follows.
    size_t stem = strcspn(name, ".");
    for (const char* device : kDevices)
        if (stem == strlen(device) && _strnicmp(name, device, stem) == 0) return true;
    if (stem == 4 && (_strnicmp(name, "COM", 3) == 0 || _strnicmp(name, "LPT", 3) == 0) && name[3] >= '1' &&
        name[3] <= '9')
        return true;
    return false;
}

void TrimEnd(char* text) {
    // A name may not end in a blank or a full stop: the system drops them.
    size_t n = strlen(text);
    while (n && (text[n - 1] == ' ' || text[n - 1] == '.')) text[--n] = 0;
}

void DeleteAndForget(char* path) {
    if (path[0]) DeleteFileA(path);
    path[0] = 0;
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The base (folder + name) of a file without its own name: the system's unique temporary name,
// cut before its extension.
bool SystemBase(const char* folder, char* base) {
    char made[MAX_PATH];
    if (!GetTempFileNameA(folder, "Tes", 0, made)) return false;
    DeleteFileA(made);
    char* name = strrchr(made, '\\');
    char* stop = strchr(name ? name : made, '.');
    if (stop) *stop = 0;
    lstrcpynA(base, made, MAX_PATH);
    return true;
}

// Writes the text (up to its zero) to a new file of the first free name; its path out.
bool WriteTextFile(HGLOBAL text, UINT format, const char* name, char* path) {
    char folder[MAX_PATH];
    DWORD length = GetTempPathA(MAX_PATH, folder);
    if (!length || length >= MAX_PATH) return false;
    const size_t used = strlen(folder);
    if (used + kSuffixRoom + 1 >= MAX_PATH) return false;
    // A name with nothing a file name can hold is as good as none.
    char safe[MAX_PATH];
    char base[MAX_PATH];
    if (name && DragMakeFileName(name, MAX_PATH - 1 - used - kSuffixRoom, safe))
        snprintf(base, sizeof base, "%s%s", folder, safe);
    else if (!SystemBase(folder, base))
        return false;
    const char* extension = format == g_App.ClipboardFormats[APP_CF_VCALENDAR] ? ".vcs" : ".vcf";
    char candidate[MAX_PATH];
    int n = 0;
    for (;; ++n) {
        if (n) snprintf(candidate, sizeof candidate, "%s%d%s", base, n, extension);
        else snprintf(candidate, sizeof candidate, "%s%s", base, extension);
        if (!Exists(candidate)) break;
        if (n + 1 >= kNameTries) {
            UtilRaiseError(1, "Every temporary file name for the dragged entries is taken.");
            return false;
        }
    }
    HANDLE file = CreateFileA(candidate, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        UtilRaiseError(1, "The temporary file of the dragged entries could not be made.");
        return false;
    }
    bool written = false;
    if (const char* bytes = (const char*)GlobalLock(text)) {
        const DWORD size = (DWORD)strnlen(bytes, GlobalSize(text));
        DWORD done = 0;
        written = WriteFile(file, bytes, size, &done, nullptr) && done == size;
        GlobalUnlock(text);
    }
    CloseHandle(file);
    if (!written) {
        DeleteFileA(candidate);
        return false;
    }
    lstrcpynA(path, candidate, MAX_PATH);
    return true;
}

HGLOBAL Block(size_t bytes) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes); }

}  // namespace

BOOL DragMakeFileName(const char* name, size_t room, char* out) {
    out[0] = 0;
    if (!name || room == 0) return FALSE;
    if (room > kComponentMax - kSuffixRoom) room = kComponentMax - kSuffixRoom;
    // A leading blank would make a name that looks empty.
    while (*name == ' ') ++name;
    size_t n = 0;
    if (ReservedDeviceName(name)) out[n++] = '_';
    for (; *name && n < room; ++name) out[n++] = Unholdable((unsigned char)*name) ? '_' : *name;
    out[n] = 0;
    TrimEnd(out);
    return out[0] != 0;
}

HGLOBAL DragWriteNamedFile(HGLOBAL text, UINT format, const char* name) {
    DeleteAndForget(g_namedFile);
    char path[MAX_PATH];
    if (!WriteTextFile(text, format, name, path)) return nullptr;
    HGLOBAL block = Block(strlen(path) + 2);
    char* out = block ? (char*)GlobalLock(block) : nullptr;
    if (!out) {
        if (block) GlobalFree(block);
        DeleteFileA(path);
        return nullptr;
    }
    strcpy(out, path);
    GlobalUnlock(block);
    lstrcpynA(g_namedFile, path, MAX_PATH);
    return block;
}

HGLOBAL DragWriteDroppedFile(HGLOBAL text, UINT format, const char* name) {
    DeleteAndForget(g_droppedFile);
    char path[MAX_PATH];
    if (!WriteTextFile(text, format, name, path)) return nullptr;
    // The record, the path and the empty name that ends the list: as long as the path needs.
    const size_t length = strlen(path);
    HGLOBAL block = Block(sizeof(DROPFILES) + length + 2);
    auto* record = block ? (DROPFILES*)GlobalLock(block) : nullptr;
    if (!record) {
        if (block) GlobalFree(block);
        DeleteFileA(path);
        return nullptr;
    }
    record->pFiles = sizeof(DROPFILES);
    record->fNC = FALSE;
    record->fWide = FALSE;
    memcpy((char*)record + sizeof(DROPFILES), path, length);
    GlobalUnlock(block);
    lstrcpynA(g_droppedFile, path, MAX_PATH);
    return block;
}

void DragForgetFiles(void) {
    // The receiving program may still be reading the dropped file: it stays.
    DeleteAndForget(g_namedFile);
    g_droppedFile[0] = 0;
}

const char* DragNamedFilePath(void) { return g_namedFile; }
