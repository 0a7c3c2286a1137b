// Sessions across processes: record locks as Windows byte-range locks on a lock file beside
// the book (the system frees them when a process dies), and change notification from the
// book's change log, polled once a second by a timer of the thread that asked for it.
#include "store_private.h"

#include "tsutil.h"

#include <string.h>

namespace store {

namespace {

// A log row holds one table's changes of one transaction as runs of 9 bytes: the operation,
// the first identity sequence number and how many follow it one by one (a bracket of new
// records is then a single run).
const size_t kRunSize = 9;
// Rows kept for sessions that poll late; older ones go now and then.
const int64_t kLogRowsKept = 2000;

void PackRun(Bytes& out, uint8_t op, uint32_t first, uint32_t count) {
    out.push_back(op);
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(first >> (8 * i)));
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(count >> (8 * i)));
}

// Record locks lie above the first 4 GB of the lock file, one byte per record row; every
// open handle holds a shared lock on the book byte, which an exclusive lock keeps others from.
const DWORD kRecordRangeHigh = 1;
const DWORD kBookByte = 0x10;

struct LockFileEntry {
    HANDLE handle;
    int refs;
    FileObj* exclusive;
};

bool LockBookByte(HANDLE h, bool exclusive) {
    OVERLAPPED ov{};
    ov.Offset = kBookByte;
    return LockFileEx(h, (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov) != 0;
}

void UnlockBookByte(HANDLE h) {
    OVERLAPPED ov{};
    ov.Offset = kBookByte;
    UnlockFileEx(h, 0, 1, 0, &ov);
}
// The lock file of a book, holding the book byte shared; INVALID_HANDLE_VALUE when there can
// be none. Another program that is just deleting it (below) is waited for a moment.
HANDLE OpenLockFile(const std::string& path) {
    const int kAttempts = 20;
    for (int attempt = 0;; ++attempt) {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_HIDDEN, nullptr);
        bool last = attempt + 1 >= kAttempts;
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() != ERROR_ACCESS_DENIED || last) return INVALID_HANDLE_VALUE;
        } else {
            if (LockBookByte(h, false)) return h;
            CloseHandle(h);
            if (last) Fail(89);  // another program holds the book exclusively
        }
        Sleep(5);
    }
}

// The last handle of this process lets go of the lock file. Nobody else holding the book
// (the book byte can be had exclusively), the file goes with it, so that no lock file
// outlives the programs that used the book.
void CloseLockFile(HANDLE h, const std::string& path) {
    if (LockBookByte(h, true)) DeleteFileA(path.c_str());
    CloseHandle(h);
}

std::map<std::string, LockFileEntry> g_lockFiles;  // lower-case book path -> lock file
std::set<FileObj*> g_openFiles;
int64_t g_sessionCounter = 0;

std::string Lower(std::string s) {
    CharLowerBuffA(s.data(), (DWORD)s.size());
    return s;
}

int64_t DataVersion(FileObj* f) {
    Stmt q(f->db, "PRAGMA data_version");
    return q.Step() ? q.Int(0) : 0;
}

int64_t LastSeq(FileObj* f) {
    Stmt q(f->db, "SELECT coalesce(max(seq), 0) FROM s_log");
    q.Step();
    return q.Int(0);
}

struct Change {
    BackNotifyProc proc;
    HWND window;
    INT_PTR table;
    int event;
    long rid;
    void* user;
};

// Reads what other sessions committed since the last poll; answers the callbacks to make.
// Tables with changes are added to changedTables.
std::vector<Change> CollectChanges(FileObj* f, std::set<int64_t>* changedTables) {
    std::vector<Change> out;
    if (!sqlite3_get_autocommit(f->db) || f->readDepth > 0) return out;  // a stable view is held
    int64_t v = DataVersion(f);
    if (v == f->dataVersion) return out;
    f->dataVersion = v;
    // A book of an earlier version, open read-only, keeps a row per change.
    bool perChange = f->schemaVersion < 6;
    Stmt q(f->db, perChange ? "SELECT seq, tid, op, idword FROM s_log WHERE seq>? AND session<>? ORDER BY seq"
                            : "SELECT seq, tid, changes FROM s_log WHERE seq>? AND session<>? ORDER BY seq");
    q.Bind(1, f->lastSeq).Bind(2, f->session);
    while (q.Step()) {
        int64_t tid = q.Int(1);
        Bytes packed;
        if (perChange) PackRun(packed, (uint8_t)q.Int(2), (uint32_t)q.Int(3), 1);
        else packed = q.Blob(2);
        if (changedTables) changedTables->insert(tid);
        for (TableObj* t : f->tables) {
            if (t->tid != tid || t->dead) continue;
            t->cursors.clear();
            t->batches.clear();
            for (size_t i = 0; i + kRunSize <= packed.size(); i += kRunSize) {
                int op = packed[i];
                uint32_t first, count;
                memcpy(&first, &packed[i + 1], 4);
                memcpy(&count, &packed[i + 5], 4);
                if (op == CHANGE_TABLE) ReloadSchema(f);
                for (uint32_t k = 0; k < count; ++k)
                    for (const auto& n : t->notifies)
                        out.push_back(Change{n.proc, n.window, t->handle, op, (long)(first + k), n.user});
            }
        }
    }
    f->lastSeq = LastSeq(f);
    return out;
}

// Callbacks run outside the store lock; what they raise stays on this side of the timer.
void Deliver(const std::vector<Change>& changes) {
    for (const Change& c : changes) {
        try {
            c.proc(c.window, c.table, c.event, c.rid, c.user, 0);
        } catch (...) {
            UtilClearError();
        }
    }
}

void PollAll() {
    std::vector<Change> changes;
    {
        std::lock_guard<std::recursive_mutex> lock(StoreLock());
        for (FileObj* f : g_openFiles) {
            try {
                std::vector<Change> c = CollectChanges(f, nullptr);
                changes.insert(changes.end(), c.begin(), c.end());
            } catch (Failure&) {
                // A busy book is polled again at the next tick.
            }
        }
    }
    Deliver(changes);
}

void CALLBACK PollTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (StoreQuitting()) return;
    try {
        PollAll();
    } catch (...) {
    }
}

}  // namespace

void AttachSession(FileObj* f) {
    f->session = ((int64_t)GetCurrentProcessId() << 32) ^ ((int64_t)GetTickCount() << 8) ^ ++g_sessionCounter;
    f->dataVersion = DataVersion(f);
    f->lastSeq = LastSeq(f);
    std::string key = Lower(f->path);
    auto it = g_lockFiles.find(key);
    if (it != g_lockFiles.end()) {
        if (it->second.exclusive) Fail(89);
        if (!LockBookByte(it->second.handle, false)) Fail(89);
        ++it->second.refs;
        f->lockFile = it->second.handle;
    } else {
        // Without a lock file (a read-only folder) locks stay within this process.
        HANDLE h = OpenLockFile(f->path + ".lck");
        if (h != INVALID_HANDLE_VALUE) {
            g_lockFiles[key] = LockFileEntry{h, 1, nullptr};
            f->lockFile = h;
        }
    }
    g_openFiles.insert(f);
}

void DetachSession(FileObj* f) {
    g_openFiles.erase(f);
    if (!f->lockFile) return;
    auto it = g_lockFiles.find(Lower(f->path));
    if (it != g_lockFiles.end()) {
        UnlockBookByte(it->second.handle);
        if (it->second.exclusive == f) it->second.exclusive = nullptr;
        if (--it->second.refs == 0) {
            CloseLockFile(it->second.handle, f->path + ".lck");
            g_lockFiles.erase(it);
        }
    }
    f->lockFile = nullptr;
}

static void WriteChangeRow(FileObj* f, int64_t tid, const Bytes& packed) {
    Stmt(f->db, "INSERT INTO s_log (session, tid, changes) VALUES (?, ?, ?)")
        .Bind(1, f->session).Bind(2, tid).Bind(3, packed).Run();
    int64_t seq = sqlite3_last_insert_rowid(f->db);
    if (seq % 100 != 0) return;
    try {
        Stmt(f->db, "DELETE FROM s_log WHERE seq<?").Bind(1, seq - kLogRowsKept).Run();
    } catch (Failure&) {
        // The oldest rows wait for the next hundredth; only a transaction the engine gave up
        // makes the change itself fail.
        if (sqlite3_get_autocommit(f->db)) throw;
    }
}

void LogChange(FileObj* f, int64_t tid, const uint8_t* ident, int op) {
    uint32_t word = 0;
    if (ident) memcpy(&word, ident, 4);
    if (sqlite3_get_autocommit(f->db)) {
        Bytes packed;
        PackRun(packed, (uint8_t)op, word, 1);
        WriteChangeRow(f, tid, packed);
        return;
    }
    if (f->changesTx != f->txSerial) {
        f->changes.clear();
        f->changesTx = f->txSerial;
    }
    f->changes.push_back(FileObj::Change{tid, word, (uint8_t)op});
}

void FlushChanges(FileObj* f) {
    if (f->changesTx != f->txSerial || f->changes.empty() || sqlite3_get_autocommit(f->db)) return;
    Bytes packed;
    for (size_t i = 0; i < f->changes.size();) {
        int64_t tid = f->changes[i].tid;
        packed.clear();
        while (i < f->changes.size() && f->changes[i].tid == tid) {
            const FileObj::Change& c = f->changes[i];
            uint32_t count = 1;
            for (++i; i < f->changes.size(); ++i, ++count) {
                const FileObj::Change& n = f->changes[i];
                if (n.tid != tid || n.op != c.op || n.idword != c.idword + count) break;
            }
            PackRun(packed, c.op, c.idword, count);
        }
        WriteChangeRow(f, tid, packed);
    }
    f->changes.clear();
}

void DropChanges(FileObj* f) {
    f->changes.clear();
    f->changesTx = -1;
}

size_t ChangeMark(FileObj* f) { return f->changesTx == f->txSerial ? f->changes.size() : 0; }

void TakeBackChanges(FileObj* f, size_t mark) {
    if (f->changesTx == f->txSerial && mark < f->changes.size()) f->changes.resize(mark);
}

bool LockRecordRange(FileObj* f, int64_t rid) {
    if (!f->lockFile) return true;
    OVERLAPPED ov{};
    ov.Offset = (DWORD)rid;
    ov.OffsetHigh = kRecordRangeHigh;
    return LockFileEx(f->lockFile, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov) != 0;
}

bool BookHeldExclusive(FileObj* f) {
    auto it = g_lockFiles.find(Lower(f->path));
    return it != g_lockFiles.end() && it->second.exclusive == f;
}

void UnlockRecordRange(FileObj* f, int64_t rid) {
    if (!f->lockFile) return;
    OVERLAPPED ov{};
    ov.Offset = (DWORD)rid;
    ov.OffsetHigh = kRecordRangeHigh;
    UnlockFileEx(f->lockFile, 0, 1, 0, &ov);
}

}  // namespace store

using namespace store;

namespace {

// The store's timer of this thread polls the open books for other sessions' changes, and
// the callbacks run on this thread. A timer of the thread's own needs no window: a hidden
// window cost the start some sixty round trips to the window server.
void EnsurePollTimer() {
    static thread_local UINT_PTR s_timer = 0;
    if (s_timer) return;
    s_timer = SetTimer(nullptr, 0, 1000, PollTimer);
    if (!s_timer) Fail(5, "SetTimer");
}

}  // namespace

int BackWindowInit(HWND, int) {
    return Guarded(0, [] {
        EnsurePollTimer();
        return 1;
    });
}

// Ties a book to its window: the changes other sessions make to it are told on the thread
// of the call, which is the window's.
BOOL BackFileAttachWindow(HWND window, BackFile file) {
    return Guarded(FALSE, [&] {
        GetFile(file);
        if (!window || !IsWindow(window)) Fail(1, "no book window to attach the book to");
        EnsurePollTimer();
        return TRUE;
    });
}

int BackTableSetNotify(BackTable table, BackNotifyProc proc, HWND window, void* user) {
    return Guarded(-1, [&] {
        TableObj* t = GetTable(table);
        if (!proc) Fail(1, "no change callback");
        t->notifies.push_back(TableObj::Notify{proc, window, user});
        return 1;
    });
}

BOOL BackTableRefresh(BackTable table) {
    std::vector<Change> changes;
    BOOL changed = Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        std::set<int64_t> tables;
        changes = CollectChanges(t->file, &tables);
        return (BOOL)(tables.count(t->tid) != 0);
    });
    Deliver(changes);
    return changed;
}

void BackFileRefresh(BackFile file) {
    std::vector<Change> changes;
    GuardedVoid([&] { changes = CollectChanges(GetFile(file), nullptr); });
    Deliver(changes);
}

int BackFileLockExclusive(BackFile file) {
    return Guarded(-1, [&] {
        FileObj* f = GetFile(file);
        auto it = g_lockFiles.find(Lower(f->path));
        if (it == g_lockFiles.end()) return 1;  // no lock file: nobody else can see the book
        LockFileEntry& e = it->second;
        if (e.exclusive == f) return 1;
        bool refused = e.exclusive || e.refs > 1;
        if (!refused) {
            // Our own shared lock would overlap: trade it for the exclusive one.
            UnlockBookByte(e.handle);
            refused = !LockBookByte(e.handle, true);
            if (refused) LockBookByte(e.handle, false);
        }
        if (refused) {
            UtilRaiseError(89);
            return 0;
        }
        e.exclusive = f;
        return 1;
    });
}

void BackFileUnlockExclusive(BackFile file) {
    GuardedVoid([&] {
        FileObj* f = GetFile(file);
        auto it = g_lockFiles.find(Lower(f->path));
        if (it == g_lockFiles.end() || it->second.exclusive != f) return;
        UnlockBookByte(it->second.handle);
        LockBookByte(it->second.handle, false);
        it->second.exclusive = nullptr;
    });
}
