// The add-in library's handles: one per book window that started it (over the store
// session) and one per book file it was told of (over the file). A handle is live from
// the call that made it until the call that ends it; any other value is refused, so an
// extension holding a stale handle reads 0 rather than freed memory.
#include "tesapi32.h"

#include <mutex>
#include <set>

struct TesApiSession {
    HWND window;
    INT_PTR session;
};

struct TesApiFile {
    TesApiSession* api;
    INT_PTR bookFile;
};

namespace {

std::mutex g_lock;
std::set<TesApiSession*> g_sessions;
std::set<TesApiFile*> g_files;
TesApiCounts g_counts;

}  // namespace

extern "C" {

TesApiHandle TesAPIInitFromHost(HWND window, INT_PTR, INT_PTR session, INT_PTR) {
    std::lock_guard<std::mutex> hold(g_lock);
    // Without a session there is nothing to hand an extension.
    if (!session || !IsWindow(window)) {
        ++g_counts.refusals;
        return nullptr;
    }
    auto* api = new TesApiSession{window, session};
    g_sessions.insert(api);
    ++g_counts.inits;
    return api;
}

void TesAPITermFromHost(TesApiHandle api) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_sessions.erase(api)) return;
    // Files the host never said were closing end with their session.
    for (auto it = g_files.begin(); it != g_files.end();) {
        if ((*it)->api == api) {
            delete *it;
            it = g_files.erase(it);
        } else {
            ++it;
        }
    }
    delete api;
    ++g_counts.terms;
}

TesApiFileHandle TesAPIFileOpenedByHost(TesApiHandle api, INT_PTR bookFile) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!bookFile || !g_sessions.count(api)) return nullptr;
    auto* file = new TesApiFile{api, bookFile};
    g_files.insert(file);
    ++g_counts.filesOpened;
    return file;
}

void TesAPIFileClosingByHost(TesApiFileHandle file) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_files.erase(file)) return;
    delete file;
    ++g_counts.filesClosing;
}

INT_PTR TesAPIGetSession(TesApiHandle api) {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_sessions.count(api) ? api->session : 0;
}

INT_PTR TesAPIGetBookFile(TesApiFileHandle file) {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_files.count(file) ? file->bookFile : 0;
}

void TesAPIGetCounts(TesApiCounts* out) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (out) *out = g_counts;
}

}  // extern "C"
