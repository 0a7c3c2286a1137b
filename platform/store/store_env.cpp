// What the store answers about itself as a standalone store: which services and features
// exist, the data folder, the user's name, and the program's state it is told about.
#include "store_private.h"

#include <shlobj.h>
#include <string.h>

namespace store {

namespace {

struct Answer {
    int n;
    BOOL available;
};

// Meeting services exist; no server-side conversion, no store-kept save choices.
const Answer kServices[] = {{2, TRUE}, {3, TRUE}, {4, TRUE}, {6, FALSE}, {7, FALSE}};
// No store file browser, no database picker: books are plain files here.
const Answer kFeatures[] = {{1, FALSE}, {3, FALSE}, {5, FALSE}, {6, FALSE}};

BOOL Lookup(const Answer* table, size_t n, int key) {
    for (size_t i = 0; i < n; ++i)
        if (table[i].n == key) return table[i].available;
    return FALSE;
}

// Long operations pump the program's messages through this step.
void (*g_dispatcher)(void) = nullptr;
bool g_quitting = false;

}  // namespace

bool StoreQuitting() { return g_quitting; }

}  // namespace store

using namespace store;

BOOL BackServiceAvailable(int n) { return Lookup(kServices, sizeof kServices / sizeof kServices[0], n); }
BOOL BackFeatureAvailable(int n) { return Lookup(kFeatures, sizeof kFeatures / sizeof kFeatures[0], n); }
BOOL BackHasAddressSection(void) { return TRUE; }
BOOL BackRestrictSections(void) { return FALSE; }
BOOL BackAddressBookIsExternal(void) { return FALSE; }

// Every book of this store can keep meeting notices in its own in-tray.
BOOL BackSchedAvailable(BackFile file) {
    return Guarded(FALSE, [&] {
        GetFile(file);
        return TRUE;
    });
}

// Sessions of a standalone store cannot go stale.
BOOL BackSessionTest(BackSession) { return TRUE; }
BOOL BackSessionCheck(BackSession) { return TRUE; }

void BackSetMessageDispatcher(void (*dispatch)(void)) {
    std::lock_guard<std::recursive_mutex> lock(StoreLock());
    g_dispatcher = dispatch;
}

// This store posts no change notices of its own (one process, one book file), so a notice
// handed back to it is none of its own and there is nothing to apply.
void BackHandleNotice(LPARAM) {}

void BackSetQuitting(int quitting) {
    std::lock_guard<std::recursive_mutex> lock(StoreLock());
    g_quitting = quitting != 0;
}

BOOL BackDataDirGet(BackDirCache, char* buffer, int size) {
    return Guarded(FALSE, [&] {
        char path[MAX_PATH] = "";
        if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path)))
            Fail(5, "SHGetFolderPath");
        int n = (int)strlen(path);
        if (n + 1 > size) FailNum(80, (unsigned)n + 1);
        memcpy(buffer, path, n + 1);
        return TRUE;
    });
}

const char* BackGetUserName(char* buffer) {
    return Guarded((const char*)nullptr, [&] {
        DWORD n = 256;
        if (!GetUserNameA(buffer, &n)) Fail(5, "GetUserName");
        return (const char*)buffer;
    });
}

// Mail-in tables belong to a hosting groupware store; a standalone book has none.
BackTable BackOpenMailInTable(BackFile file, int, const char*) {
    return Guarded((BackTable)-1, [&] {
        GetFile(file);
        return (BackTable)0;
    });
}
