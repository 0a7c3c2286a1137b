// Reserving a table against other sessions, and rewriting a book compactly: a logical copy
// table by table into a new file, through the program's copy callback, swapped in place of
// the book only once the copy is whole and on disk.
#include "store_private.h"

#include "tsutil.h"

#include <string.h>

#include <tuple>

namespace store {

namespace {

// ---- table reservations: every table object holds a shared lock on its table's byte of the
// book's lock file (above the record bytes); a reservation trades it for an exclusive one.
const DWORD kTableRangeHigh = 2;

using TableKey = std::pair<std::string, int64_t>;  // lower-case book path, table row

struct TableLocks {
    std::set<TableObj*> open;
    TableObj* exclusive = nullptr;
    int keepWhile = 0;  // the reservation lasts while the holder has this many opens or more
};
struct Held {
    HANDLE lockFile;  // null: the book has no lock file, only this process counts
    TableKey key;
};
std::map<TableKey, TableLocks> g_tableLocks;
std::map<TableObj*, Held> g_held;
std::map<TableObj*, int> g_opens;  // references taken by BackTableOpen and not closed yet

bool OsLock(HANDLE h, int64_t tid, bool exclusive) {
    if (!h) return true;
    OVERLAPPED ov{};
    ov.Offset = (DWORD)tid;
    ov.OffsetHigh = kTableRangeHigh;
    return LockFileEx(h, (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov) != 0;
}

void OsUnlock(HANDLE h, int64_t tid) {
    if (!h) return;
    OVERLAPPED ov{};
    ov.Offset = (DWORD)tid;
    ov.OffsetHigh = kTableRangeHigh;
    UnlockFileEx(h, 0, 1, 0, &ov);
}

// Gives up a reservation: the holder keeps the table open as any session does.
void Downgrade(TableObj* t, TableLocks& e) {
    const Held& h = g_held[t];
    OsUnlock(h.lockFile, t->tid);
    OsLock(h.lockFile, t->tid, false);
    e.exclusive = nullptr;
}

}  // namespace

void TableLockOpen(TableObj* t) {
    TableKey key{LowerPath(t->file->path), t->tid};
    TableLocks& e = g_tableLocks[key];
    bool refused = e.exclusive && e.exclusive->file != t->file;
    if (!refused && !OsLock(t->file->lockFile, t->tid, false)) refused = true;  // reserved by another process
    if (refused) {
        if (e.open.empty()) g_tableLocks.erase(key);
        Fail(89);
    }
    e.open.insert(t);
    g_held[t] = Held{t->file->lockFile, key};
}

void TableLockForget(TableObj* t) {
    auto it = g_held.find(t);
    if (it == g_held.end()) return;
    OsUnlock(it->second.lockFile, t->tid);
    auto e = g_tableLocks.find(it->second.key);
    if (e != g_tableLocks.end()) {
        if (e->second.exclusive == t) e->second.exclusive = nullptr;
        e->second.open.erase(t);
        if (e->second.open.empty()) g_tableLocks.erase(e);
    }
    g_held.erase(it);
    g_opens.erase(t);
}

void TableLocksRelease(FileObj* f) {
    for (TableObj* t : f->tables) TableLockForget(t);
}

void TableHandleOpened(TableObj* t) { ++g_opens[t]; }

void TableHandleClosing(TableObj* t) {
    int& n = g_opens[t];
    if (n > 0) --n;
    auto it = g_held.find(t);
    if (it == g_held.end()) return;
    auto e = g_tableLocks.find(it->second.key);
    if (e != g_tableLocks.end() && e->second.exclusive == t && n < e->second.keepWhile) Downgrade(t, e->second);
}

}  // namespace store

using namespace store;

BOOL BackTableLockExclusive(BackTable table) {
    return Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        auto held = g_held.find(t);
        if (held == g_held.end()) return FALSE;
        TableLocks& e = g_tableLocks[held->second.key];
        if (e.exclusive == t) return TRUE;
        if (e.exclusive) return FALSE;
        for (TableObj* o : e.open)
            if (o->file != t->file) return FALSE;  // another handle of the book has it open
        HANDLE h = held->second.lockFile;
        OsUnlock(h, t->tid);
        if (!OsLock(h, t->tid, true)) {
            OsLock(h, t->tid, false);
            return FALSE;  // open in another process
        }
        e.exclusive = t;
        e.keepWhile = g_opens[t];
        return TRUE;
    });
}

// ---- compaction

namespace store {

namespace {

const DWORD kFileLinkType = 0xfffffff9;
const DWORD kWebLinkType = 0xfeffffed;

// The callback refused a step or the user cancelled: what it raised stays the caller's error.
struct Stopped {};

struct SourceRow {
    int64_t tid;
    std::string name;
    DWORD type;
    bool attached;
};

void DeleteBookAndSides(const std::string& path) {
    for (const char* side : {"-wal", "-shm", ".lck", ""}) DeleteFileA((path + side).c_str());
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int64_t OneInt(sqlite3* db, const char* sql, int64_t bind = 0, bool bound = false) {
    Stmt q(db, sql);
    if (bound) q.Bind(1, bind);
    return q.Step() ? q.Int(0) : 0;
}

// Rows handed out by AUTOINCREMENT in the copy go on from the book's: the program's own
// writes into the new book (letter tabs) never take a number the book's records keep.
void ReserveIds(sqlite3* src, sqlite3* dst, const char* table, const char* maxSql) {
    int64_t n = OneInt(src, maxSql);
    Stmt q(src, "SELECT seq FROM sqlite_sequence WHERE name=?");
    q.Bind(1, std::string(table));
    if (q.Step() && q.Int(0) > n) n = q.Int(0);
    Stmt(dst, "DELETE FROM sqlite_sequence WHERE name=?").Bind(1, std::string(table)).Run();
    Stmt(dst, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)").Bind(1, std::string(table)).Bind(2, n).Run();
}

// Leaves the book in one file: its write-ahead journal is emptied into it and removed.
void MakeSelfContained(sqlite3* db) {
    Stmt q(db, "PRAGMA journal_mode=DELETE");
    if (!q.Step() || q.Text(0) != "delete") Fail(89);
}

class Compactor {
public:
    Compactor(FileObj* f, HANDLE progress, BackCopyProc callback) : m_f(f), m_progress(progress), m_callback(callback) {
        memset(&m_copy, 0, sizeof m_copy);
        m_copy.sourceTag = f->format;
        m_target = f->path + "~compact";
    }
    ~Compactor() {
        if (m_src) sqlite3_close(m_src);
        if (m_g) {
            try {
                CloseBook(m_g);
            } catch (...) {
            }
        }
        if (!m_swapped) DeleteBookAndSides(m_target);
    }

    void Run() {
        OpenSource();
        MakeTarget();
        CopyTables();
        CopyLinks();
        Progress(100);
        FinishTarget();
        Swap();
    }

private:
    void OpenSource() {
        if (sqlite3_open_v2(m_f->path.c_str(), &m_src, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
            Fail(21, m_f->path);
        sqlite3_busy_timeout(m_src, 5000);
        Exec(m_src, "BEGIN");
        m_total = OneInt(m_src, "SELECT count(*) FROM s_rec");  // also fixes the snapshot read
        m_srcHasSched = OneInt(m_src, "SELECT count(*) FROM sqlite_master WHERE name='s_sched'") > 0;
        m_changes = sqlite3_total_changes(m_f->db);
    }

    void MakeTarget() {
        DeleteBookAndSides(m_target);
        VIRTUALFILE vf{};
        VfFromPath(&vf, m_target);
        struct FreeVf {
            VIRTUALFILE* vf;
            ~FreeVf() { GlobalFree(vf->block); }
        } freeVf{&vf};
        if (!BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1)) throw Stopped();
        m_g = GetFile(OpenBook(&vf, nullptr, 66, true));
        // Unsaved until the copy is whole: one transaction, checkpointed only if the program
        // asks for it while memory runs short.
        m_g->autoCommit = false;
        m_g->lcid = m_f->lcid;
        m_g->language = m_f->language;
        m_g->format = m_f->format;
        WriteOp op(m_g);
        Stmt(m_g->db, "DELETE FROM s_meta").Run();
        Stmt q(m_src, "SELECT key, value, typeof(value) FROM s_meta");
        Stmt ins(m_g->db, "INSERT INTO s_meta (key, value) VALUES (?, ?)");
        while (q.Step()) {
            ins.Bind(1, q.Text(0));
            std::string kind = q.Text(2);
            if (kind == "null")
                ins.BindNull(2);
            else if (kind == "integer")
                ins.Bind(2, q.Int(1));
            else if (kind == "blob")
                ins.Bind(2, q.Blob(1));
            else
                ins.Bind(2, q.Text(1));
            ins.Run();
            ins.Reset();
        }
        // Text keys are made anew by this system, whatever the book's were made by.
        Stmt(m_g->db, "INSERT OR REPLACE INTO s_meta (key, value) VALUES ('collation', ?)")
            .Bind(1, CollationId(m_f->lcid)).Run();
        SYSTEMTIME st;
        GetLocalTime(&st);
        TesDateTime now{st.wYear, (uint8_t)st.wMonth, (uint8_t)st.wDay, (uint8_t)st.wHour,
                        (uint8_t)st.wMinute, (uint8_t)st.wSecond, (uint8_t)(st.wMilliseconds / 10)};
        SetMetaBlob(m_g->db, "time3", &now, 8);
        SetMeta(m_g->db, "rid_top", std::max(OneInt(m_src, "SELECT coalesce(max(rid), 0) FROM s_rec"), MetaInt(m_src, "rid_top")));
        ReserveIds(m_src, m_g->db, "s_link", "SELECT coalesce(max(lid), 0) FROM s_link");
        op.Done();
    }

    // Every table row first, under the book's own numbers, so that records and links keep
    // theirs; then table by table its definition and its records.
    void CopyTables() {
        Progress(0);
        std::vector<SourceRow> rows;
        {
            Stmt q(m_src, "SELECT tid, name, type, ident, next_seq, section_noun, section_letter, section_flag,"
                          " attach_book, attach_table FROM s_table ORDER BY tid");
            WriteOp op(m_g);
            Stmt ins(m_g->db, "INSERT INTO s_table (tid, name, type, ident, next_seq, section_noun, section_letter,"
                              " section_flag, attach_book, attach_table) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            enum Kind { NUMBER, TEXT, BLOB };
            static const Kind kColumns[] = {NUMBER, TEXT, NUMBER, BLOB, NUMBER, TEXT, TEXT, NUMBER, TEXT, TEXT};
            while (q.Step()) {
                for (int i = 0; i < 10; ++i) {
                    if (q.IsNull(i))
                        ins.BindNull(i + 1);
                    else if (kColumns[i] == TEXT)
                        ins.Bind(i + 1, q.Text(i));
                    else if (kColumns[i] == BLOB)
                        ins.Bind(i + 1, q.Blob(i));
                    else
                        ins.Bind(i + 1, q.Int(i));
                }
                ins.Run();
                ins.Reset();
                rows.push_back(SourceRow{q.Int(0), q.Text(1), (DWORD)q.Int(2), !q.IsNull(8)});
            }
            op.Done();
        }
        {
            // Each table starts as a new one, with the fields every table has; the catalog
            // rows of attached tables keep what they hold.
            WriteOp op(m_g);
            Stmt qf(m_src, "SELECT tid, fid, name, typeword, maxlen FROM s_field WHERE fid<3 OR tid IN"
                           " (SELECT tid FROM s_table WHERE attach_book IS NOT NULL)");
            Stmt insf(m_g->db, "INSERT INTO s_field (tid, fid, name, typeword, maxlen) VALUES (?, ?, ?, ?, ?)");
            while (qf.Step()) {
                insf.Bind(1, qf.Int(0)).Bind(2, qf.Int(1)).Bind(3, qf.Text(2)).Bind(4, qf.Int(3)).Bind(5, qf.Int(4));
                insf.Run();
                insf.Reset();
            }
            Stmt(m_g->db, "INSERT INTO s_index (tid, kf, ties) SELECT tid, 0, x'' FROM s_table").Run();
            op.Done();
        }
        for (const SourceRow& row : rows) {
            if (row.attached) continue;  // the table lives in the other book
            CopyTable(row);
        }
    }

    void CopyTable(const SourceRow& row) {
        TableObj* t = LoadTable(m_g, row.tid);
        ++t->refs;
        struct Release {
            TableObj* t;
            ~Release() { ReleaseTableRef(t); }
        } release{t};
        if (m_callback && row.type != kFileLinkType && row.type != kWebLinkType) {
            BackCopyTable desc{m_g->handle, t->handle, 0, row.name.c_str()};
            if (!Call(BACK_COPY_TABLE, (INT_PTR)&desc)) throw Stopped();
            ReloadSchema(m_g);
            if (t->dead) Fail(1, "the copy's table went while it was defined");
        }
        CompleteDefinition(t);
        CopyRecords(t);
        WriteOp op(m_g);
        Stmt(m_g->db, "UPDATE s_table SET next_seq=max(next_seq, ?) WHERE tid=?")
            .Bind(1, OneInt(m_src, "SELECT next_seq FROM s_table WHERE tid=?", row.tid, true)).Bind(2, row.tid).Run();
        op.Done();
    }

    // What the program did not define again is kept as the book had it: fields added later,
    // tie-break orders, and which indexes the views keep current.
    void CompleteDefinition(TableObj* t) {
        WriteOp op(m_g);
        Stmt qf(m_src, "SELECT fid, name, typeword, maxlen FROM s_field WHERE tid=? ORDER BY fid");
        qf.Bind(1, t->tid);
        std::vector<std::tuple<int, std::string, DWORD, int>> defs;
        while (qf.Step()) defs.emplace_back((int)qf.Int(0), qf.Text(1), (DWORD)qf.Int(2), (int)qf.Int(3));
        for (const auto& [fid, name, type, maxLength] : defs) {
            if (t->fields.count(fid)) continue;
            BackFieldRow r{fid, name.c_str(), type, maxLength};
            DefineFieldsIn(t, &r, 1);
        }
        Stmt qi(m_src, "SELECT kf, ties, deferred FROM s_index WHERE tid=?");
        qi.Bind(1, t->tid);
        while (qi.Step()) {
            int kf = (int)qi.Int(0);
            auto it = t->indexes.find(kf);
            if (it == t->indexes.end()) continue;
            Bytes ties = qi.Blob(1);
            if (it->second.ties.size() <= 1 && !ties.empty())
                Stmt(m_g->db, "UPDATE s_index SET ties=? WHERE tid=? AND kf=?").Bind(1, ties).Bind(2, t->tid).Bind(3, kf).Run();
            Stmt(m_g->db, "UPDATE s_index SET deferred=? WHERE tid=? AND kf=?").Bind(1, qi.Int(2)).Bind(2, t->tid).Bind(3, kf).Run();
        }
        op.Done();
        ReloadSchema(m_g);
    }

    void CopyRecords(TableObj* t) {
        Stmt q(m_src, "SELECT rid, ver, data FROM s_rec WHERE tid=? ORDER BY rid");
        q.Bind(1, t->tid);
        while (q.Step()) {
            int64_t rid = q.Int(0), ver = q.Int(1);
            std::map<int, Bytes> values = DecodeRecord(q.Blob(2));
            if (m_callback && !FixUp(t, values, ver)) {
                ++m_done;
                continue;  // the program leaves it out of the new book
            }
            WriteOp op(m_g);
            Bytes ident = values[0];
            ident.resize(8, 0);
            Stmt(m_g->db, "INSERT INTO s_rec (rid, tid, ver, data, k0) VALUES (?, ?, ?, ?, ?)")
                .Bind(1, rid).Bind(2, t->tid).Bind(3, ver).Bind(4, EncodeRecord(values))
                .Bind(5, NaturalKey(ident.data())).Run();
            Stmt obj(m_src, "SELECT storage FROM s_obj WHERE rid=?");
            obj.Bind(1, rid);
            if (obj.Step())
                Stmt(m_g->db, "INSERT INTO s_obj (rid, storage) VALUES (?, ?)").Bind(1, rid).Bind(2, obj.Blob(0)).Run();
            if (m_srcHasSched) {
                Stmt sched(m_src, "SELECT data FROM s_sched WHERE rid=?");
                sched.Bind(1, rid);
                if (sched.Step())
                    Stmt(m_g->db, "INSERT INTO s_sched (rid, data) VALUES (?, ?)").Bind(1, rid).Bind(2, sched.Blob(0)).Run();
            }
            WriteKeys(t, rid, values);
            op.Done();
            m_kept.insert(rid);
            ++m_done;
            if (m_total > 0) Progress((int)(m_done * 99 / m_total));
        }
    }

    // Hands the copied record to the program; false when it is to be left out. A record the
    // program changed gets a new version, so that an open handle editing it sees the change.
    bool FixUp(TableObj* t, std::map<int, Bytes>& values, int64_t& ver) {
        RecObj* r = NewRecObj(m_g, t);
        BackRecord h = r->handle;
        struct Close {
            BackRecord h;
            ~Close() {
                if (HandleGet(h, HK_RECORD)) BackRecClose(h, 0);
            }
        } close{h};
        Values(r) = values;
        r->identGiven = true;
        bool pendingBefore = UtilIsErrorPending() != FALSE;
        if (!Call(BACK_COPY_RECORD, h)) {
            if (!pendingBefore && UtilIsErrorPending()) throw Stopped();  // the fix-up failed
            return false;
        }
        if (HandleGet(h, HK_RECORD) != r) Fail(1, "the copy's record was released by the callback");
        if (Values(r) != values) {
            values = Values(r);
            ++ver;
        }
        return true;
    }

    void CopyLinks() {
        WriteOp op(m_g);
        bool crossBook = m_f->schemaVersion >= 9;
        Stmt q(m_src, crossBook ? "SELECT lid, pair, owner, kind, far_rid, ord, far_book, far_table, far_ident, far_kind"
                                  " FROM s_link ORDER BY lid"
                                : "SELECT lid, pair, owner, kind, far_rid, ord, NULL, NULL, NULL, NULL"
                                  " FROM s_link ORDER BY lid");
        Stmt ins(m_g->db, "INSERT INTO s_link (lid, pair, owner, kind, far_rid, ord, far_book, far_table, far_ident, far_kind)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        while (q.Step()) {
            // A link goes with either of its records; one into another book with its owner.
            bool intoOtherBook = !q.IsNull(6);
            if (!m_kept.count(q.Int(2)) || (!intoOtherBook && !m_kept.count(q.Int(4)))) continue;
            for (int i = 0; i < 6; ++i) ins.Bind(i + 1, q.Int(i));
            if (intoOtherBook) {
                ins.Bind(7, q.Text(6)).Bind(8, q.Text(7)).Bind(9, q.Blob(8)).Bind(10, q.Int(9));
            } else {
                for (int i = 7; i <= 10; ++i) ins.BindNull(i);
            }
            ins.Run();
            ins.Reset();
        }
        op.Done();
    }

    int Call(int code, INT_PTR item, int percent = -1) {
        if (!m_callback) return 1;
        if (percent < 0) percent = m_percent < 0 ? 0 : m_percent;
        try {
            return m_callback(m_progress, code, &m_copy, percent, item);
        } catch (...) {
            // What the callback raised is the thread's error; the copy stops.
            throw Stopped();
        }
    }

    void Progress(int percent) {
        if (percent <= m_percent && percent != 100) return;
        m_percent = percent;
        if (!Call(BACK_COPY_PROGRESS, m_g->handle, percent)) throw Stopped();
    }

    void FinishTarget() {
        if (!m_g->frames.empty() || m_g->readDepth) Fail(1, "the copy was left inside a bracket");
        if (!sqlite3_get_autocommit(m_g->db)) Exec(m_g->db, "COMMIT");
        m_g->dirtyTx = false;
        Exec(m_g->db, "DELETE FROM s_log");
        {
            Stmt q(m_g->db, "PRAGMA quick_check");
            if (!q.Step() || q.Text(0) != "ok") Fail(1, "the compacted copy does not check");
        }
        // A file that needs no side file: the new book is whole in itself when it is swapped in.
        MakeSelfContained(m_g->db);
        CloseBook(m_g);
        m_g = nullptr;
        if (Exists(m_target + "-wal")) Fail(1, "the compacted copy kept a journal");
        DeleteFileA((m_target + "-shm").c_str());
        DeleteFileA((m_target + ".lck").c_str());
        HANDLE h = CreateFileA(m_target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) Fail(118);
        BOOL synced = FlushFileBuffers(h);
        CloseHandle(h);
        if (!synced) Fail(118);
    }

    void Swap() {
        FileObj* f = m_f;
        sqlite3_close(m_src);
        m_src = nullptr;
        if (sqlite3_total_changes(f->db) != m_changes || f->dirtyTx || !f->frames.empty())
            Fail(89);  // the book was written while it was copied: the copy is not the book
        // The book's own journal goes first, so that none is ever read against the new file.
        MakeSelfContained(f->db);
        StmtCacheDrop(f->db);
        if (sqlite3_close(f->db) != SQLITE_OK) {
            StmtCacheEnable(f->db);
            ReopenPragmas(f);
            Fail(89);
        }
        f->db = nullptr;
        bool moved = !Exists(f->path + "-wal") &&
                     MoveFileExA(m_target.c_str(), f->path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (moved) {
            m_swapped = true;
            DeleteFileA((f->path + "-shm").c_str());
        }
        if (sqlite3_open_v2(f->path.c_str(), &f->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            Fail(21, f->path);
        StmtCacheEnable(f->db);
        ReopenPragmas(f);
        if (!moved) Fail(89);
        f->schemaVersion = (int)OneInt(f->db, "PRAGMA user_version");
        f->collationStale = false;
        f->dataVersion = OneInt(f->db, "PRAGMA data_version");
        f->lastSeq = OneInt(f->db, "SELECT coalesce(max(seq), 0) FROM s_log");
        ++f->txSerial;
        ReloadSchema(f);
        for (TableObj* t : f->tables) {
            t->positions.clear();
            t->cursors.clear();
            t->batches.clear();
            ++t->rowGen;
        }
        f->counters.clear();  // the new file's catalog holds the counters
        f->countersTx = -1;
        // Open records show what the book now holds, fixed up as the program fixed them.
        for (RecObj* r : f->records) {
            if (!r->rid || r->deleted || r->modified || !r->table) continue;
            int64_t ver = 0;
            if (RowExists(f, r->rid, &ver) && ver != r->ver) LoadRecord(r, r->rid);
        }
    }

    static void ReopenPragmas(FileObj* f) {
        sqlite3_busy_timeout(f->db, 5000);
        Exec(f->db, "PRAGMA journal_mode=WAL");
        Exec(f->db, kBookPragmas);
    }

    FileObj* m_f;
    HANDLE m_progress;
    BackCopyProc m_callback;
    BackCopyDesc m_copy;
    std::string m_target;
    sqlite3* m_src = nullptr;
    bool m_srcHasSched = false;  // books before version 9 hold no meetings
    FileObj* m_g = nullptr;
    int64_t m_total = 0, m_done = 0;
    int m_percent = -1;
    int m_changes = 0;
    bool m_swapped = false;
    std::set<int64_t> m_kept;
};

}  // namespace

}  // namespace store

BOOL BackFileCompact(HANDLE progress, BackFile book, BackSession, BackDirCache, BackCopyProc callback) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(book);
        CheckWritable(f);
        if (!f->frames.empty() || f->readDepth > 0) Fail(1, "a book cannot be compacted inside a bracket");
        if (f->dirtyTx) Fail(1, "a book with unsaved changes cannot be compacted");
        if (!sqlite3_get_autocommit(f->db)) Exec(f->db, "COMMIT");
        // Nobody else may have the book open while it is swapped.
        bool held = BookHeldExclusive(f);
        if (!held && BackFileLockExclusive(book) != 1) return FALSE;
        struct Unlock {
            BackFile book;
            bool held;
            ~Unlock() {
                if (!held) BackFileUnlockExclusive(book);
            }
        } unlock{book, held};
        try {
            Compactor(f, progress, callback).Run();
        } catch (Stopped&) {
            if (!UtilIsErrorPending()) Fail(1, "the copy was stopped");
            return FALSE;
        }
        return TRUE;
    });
}
