// The engine's files through a thin layer of ours over its Windows layer: the frames a
// commit appends to a book's write-ahead log are gathered and written in one go when the
// commit syncs the log (or anything reads, sizes, truncates or locks around it), instead of
// two writes and two seeks for each page. Under Wine each of those is a call into the
// system of its own, and a commit writes hundreds of pages.
//
// Nothing waits in memory past a sync: a commit is in the log before the engine marks it
// in the log's index, and a killed program loses only a commit that had not yet returned.
//
// A book writing in bulk (a file import) puts off waiting for the disk on its log's syncs:
// the frames are still written out, so a killed program keeps every commit, and the sync
// is done before anything is copied from the log into the book, before the log closes, and
// when the bulk ends.
#include "store_private.h"

#include <string.h>

#include <mutex>
#include <vector>

namespace store {

namespace {

const size_t kMostGathered = 4u << 20;  // written out once this much waits

sqlite3_vfs g_vfs;
sqlite3_vfs* g_base = nullptr;

// Our part of an open file, followed by the Windows layer's own.
struct LogFile {
    sqlite3_file base;  // our methods
    bool isLog = false;
    sqlite3_int64 start = 0;  // where the gathered bytes go
    std::vector<char>* gathered = nullptr;
    bool bulk = false;
    int heldSync = 0;  // the flags of a sync put off while in bulk, 0 when none
    LogFile* next = nullptr;  // the other open logs
    sqlite3_file* Inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// The open logs, so that a lock or barrier on a book writes out what its log gathered.
std::mutex g_lock;
LogFile* g_logs = nullptr;

int Flush(LogFile* f) {
    if (!f->gathered || f->gathered->empty()) return SQLITE_OK;
    int rc = f->Inner()->pMethods->xWrite(f->Inner(), f->gathered->data(), (int)f->gathered->size(), f->start);
    f->start += (sqlite3_int64)f->gathered->size();
    f->gathered->clear();
    return rc;
}

// One step on every open log; the first failure is the answer.
int ForEachLog(int (*step)(LogFile*)) {
    std::lock_guard<std::mutex> hold(g_lock);
    int rc = SQLITE_OK;
    for (LogFile* f = g_logs; f; f = f->next) {
        int one = step(f);
        if (rc == SQLITE_OK) rc = one;
    }
    return rc;
}

int FlushAllLogs() { return ForEachLog(Flush); }

// A log's put-off sync, done now.
int SyncHeld(LogFile* f) {
    if (!f->heldSync) return SQLITE_OK;
    // A sync that fails stays owed: the next chance, the end of the bulk at the latest,
    // tries it again and reports it.
    int rc = f->Inner()->pMethods->xSync(f->Inner(), f->heldSync);
    if (rc == SQLITE_OK) f->heldSync = 0;
    return rc;
}

// Before a book file is written or synced (a checkpoint copying from its log), every log's
// put-off sync: what is copied must be on the disk in the log first.
int SyncAllHeld() { return ForEachLog(SyncHeld); }

LogFile* Of(sqlite3_file* file) { return reinterpret_cast<LogFile*>(file); }

int Close(sqlite3_file* file) {
    LogFile* f = Of(file);
    int flushed = SQLITE_OK;
    if (f->isLog) {
        std::lock_guard<std::mutex> hold(g_lock);
        flushed = Flush(f);
        int synced = SyncHeld(f);
        if (flushed == SQLITE_OK) flushed = synced;
        for (LogFile** p = &g_logs; *p; p = &(*p)->next)
            if (*p == f) {
                *p = f->next;
                break;
            }
        delete f->gathered;
        f->gathered = nullptr;
    }
    int rc = f->Inner()->pMethods ? f->Inner()->pMethods->xClose(f->Inner()) : SQLITE_OK;
    return flushed != SQLITE_OK ? flushed : rc;
}

// What a log gathered is written out before anything reads, sizes or cuts it.
int FlushLog(sqlite3_file* file) {
    LogFile* f = Of(file);
    if (!f->isLog) return SQLITE_OK;
    std::lock_guard<std::mutex> hold(g_lock);
    return Flush(f);
}

sqlite3_file* Inner(sqlite3_file* file) { return Of(file)->Inner(); }

int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    int rc = FlushLog(file);
    return rc != SQLITE_OK ? rc : Inner(file)->pMethods->xRead(Inner(file), out, amount, offset);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    LogFile* f = Of(file);
    if (!f->isLog) {
        int rc = SyncAllHeld();
        return rc != SQLITE_OK ? rc : f->Inner()->pMethods->xWrite(f->Inner(), data, amount, offset);
    }
    std::lock_guard<std::mutex> hold(g_lock);
    std::vector<char>& g = *f->gathered;
    if (!g.empty() && offset != f->start + (sqlite3_int64)g.size()) {
        int rc = Flush(f);
        if (rc != SQLITE_OK) return rc;
    }
    if (g.empty()) f->start = offset;
    const char* p = static_cast<const char*>(data);
    g.insert(g.end(), p, p + amount);
    return g.size() >= kMostGathered ? Flush(f) : SQLITE_OK;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    int rc = FlushLog(file);
    return rc != SQLITE_OK ? rc : Inner(file)->pMethods->xTruncate(Inner(file), size);
}

int Sync(sqlite3_file* file, int flags) {
    LogFile* f = Of(file);
    int rc = f->isLog ? FlushLog(file) : SyncAllHeld();
    if (rc != SQLITE_OK) return rc;
    if (f->isLog && f->bulk) {
        std::lock_guard<std::mutex> hold(g_lock);
        f->heldSync = flags;
        return SQLITE_OK;
    }
    return f->Inner()->pMethods->xSync(f->Inner(), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    int rc = FlushLog(file);
    return rc != SQLITE_OK ? rc : Inner(file)->pMethods->xFileSize(Inner(file), size);
}

// Locks and the log index's barrier mark moments other connections may look at the log.
int Lock(sqlite3_file* file, int level) {
    int rc = FlushAllLogs();
    return rc != SQLITE_OK ? rc : Inner(file)->pMethods->xLock(Inner(file), level);
}

int Unlock(sqlite3_file* file, int level) {
    int rc = FlushAllLogs();
    return rc != SQLITE_OK ? rc : Inner(file)->pMethods->xUnlock(Inner(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* out) {
    return Inner(file)->pMethods->xCheckReservedLock(Inner(file), out);
}

int FileControl(sqlite3_file* file, int op, void* arg) {
    int rc = FlushLog(file);
    return rc != SQLITE_OK ? rc : Inner(file)->pMethods->xFileControl(Inner(file), op, arg);
}

int SectorSize(sqlite3_file* file) { return Inner(file)->pMethods->xSectorSize(Inner(file)); }

int DeviceCharacteristics(sqlite3_file* file) {
    return Inner(file)->pMethods->xDeviceCharacteristics(Inner(file));
}

int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    return Inner(file)->pMethods->xShmMap(Inner(file), page, size, extend, out);
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    int rc = FlushAllLogs();
    return rc != SQLITE_OK ? rc : Inner(file)->pMethods->xShmLock(Inner(file), offset, n, flags);
}

void ShmBarrier(sqlite3_file* file) {
    FlushAllLogs();
    Inner(file)->pMethods->xShmBarrier(Inner(file));
}

int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Inner(file)->pMethods->xShmUnmap(Inner(file), deleteFlag);
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    int rc = FlushLog(file);
    return rc != SQLITE_OK ? rc : Inner(file)->pMethods->xFetch(Inner(file), offset, amount, out);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* p) {
    return Inner(file)->pMethods->xUnfetch(Inner(file), offset, p);
}

const sqlite3_io_methods kMethods = {
    3,        Close,      Read,     Write,    Truncate, Sync,     FileSize,  Lock,    Unlock, CheckReservedLock,
    FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    LogFile* f = new (file) LogFile();
    int rc = g_base->xOpen(g_base, name, f->Inner(), flags, outFlags);
    if (rc != SQLITE_OK || !f->Inner()->pMethods) {
        // The engine calls no method of a file that did not open.
        f->base.pMethods = nullptr;
        return rc;
    }
    if (flags & SQLITE_OPEN_WAL) {
        f->isLog = true;
        f->gathered = new std::vector<char>();
        std::lock_guard<std::mutex> hold(g_lock);
        f->next = g_logs;
        g_logs = f;
    }
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

}  // namespace

bool WalSetBulk(sqlite3* db, bool on) {
    // The engine's log of the book, when it is open and ours.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &file) != SQLITE_OK || !file ||
        file->pMethods != &kMethods)
        return true;
    LogFile* f = Of(file);
    if (!f->isLog) return true;
    std::lock_guard<std::mutex> hold(g_lock);
    f->bulk = on;
    return on || SyncHeld(f) == SQLITE_OK;
}

void WalBufferRegister() {
    if (g_base) return;
    g_base = sqlite3_vfs_find(nullptr);
    if (!g_base) return;
    g_vfs = *g_base;
    g_vfs.szOsFile = (int)sizeof(LogFile) + g_base->szOsFile;
    g_vfs.zName = "tes-win32";
    g_vfs.xOpen = Open;
    sqlite3_vfs_register(&g_vfs, 1);
}

}  // namespace store
