// Transactions: write brackets that nest (SQLite savepoints), read brackets, single writes
// outside any bracket, and the save model that keeps unsaved changes in the open transaction.
#include "store_private.h"

#include <set>

namespace store {

static int64_t g_writeGeneration = 0;

int64_t WriteGeneration() { return g_writeGeneration; }

static bool TxOpen(FileObj* f) { return !sqlite3_get_autocommit(f->db); }

void CheckWritable(FileObj* f) {
    if (f->readOnly) FailNum(44, 2, 3);
}

int64_t* CounterOf(FileObj* f, int64_t tid) {
    if (f->countersTx != f->txSerial || !TxOpen(f)) return nullptr;
    auto it = f->counters.find(tid);
    return it == f->counters.end() ? nullptr : &it->second;
}

void SetCounter(FileObj* f, int64_t tid, int64_t next) {
    if (f->countersTx != f->txSerial) {
        f->counters.clear();
        f->countersTx = f->txSerial;
    }
    f->counters[tid] = next;
}

int64_t TakeRowId(FileObj* f) {
    if (f->ridTx != f->txSerial || !TxOpen(f)) {
        Stmt q(f->db, "SELECT coalesce(max(rid), 0) FROM s_rec");
        q.Step();
        f->ridNext = std::max(MetaInt(f->db, "rid_top"), q.Int(0)) + 1;
        f->ridTx = f->txSerial;
        f->ridDirty = false;
    }
    f->ridDirty = true;
    return f->ridNext++;
}

void FlushCounters(FileObj* f) {
    FlushChanges(f);
    if (f->ridDirty && f->ridTx == f->txSerial && TxOpen(f)) {
        SetMeta(f->db, "rid_top", f->ridNext - 1);
        f->ridDirty = false;
    }
    if (f->countersTx != f->txSerial || !TxOpen(f)) return;
    for (auto it = f->counters.begin(); it != f->counters.end();) {
        Stmt(f->db, "UPDATE s_table SET next_seq=max(next_seq, ?) WHERE tid=?").Bind(1, it->second).Bind(2, it->first).Run();
        it = f->counters.erase(it);  // the catalog holds it now, with whatever else set it
    }
}

// Counters taken inside a rolled-back bracket go with it: the catalog holds them as they
// were at the bracket's beginning.
static void DropCounters(FileObj* f) {
    f->counters.clear();
    f->countersTx = -1;
    f->ridTx = -1;
    f->ridDirty = false;
    DropChanges(f);
}

// Ends the open transaction when nothing holds it: no bracket, no read view, and no unsaved
// changes waiting for Save while autocommit is off.
void FinishTx(FileObj* f) {
    if (!TxOpen(f) || !f->frames.empty()) return;
    FlushCounters(f);
    if (f->readDepth > 0) return;
    if (!f->autoCommit && f->dirtyTx) return;
    Stmt(f->db, "COMMIT").Run();  // prepared once per book: every call outside a bracket ends here
    f->dirtyTx = false;
}

WriteOp::WriteOp(FileObj* f, bool callerUndoes) : m_file(f) {
    CheckWritable(f);
    if (!TxOpen(f)) {
        Stmt(f->db, "BEGIN IMMEDIATE").Run();
        ++f->txSerial;
        m_began = true;
    }
    if (!callerUndoes) {
        Stmt(f->db, "SAVEPOINT op").Run();
        m_savepoint = true;
    }
    m_callerUndoes = callerUndoes && !m_began;
    m_changeMark = ChangeMark(f);
}

void WriteOp::Done() {
    ++g_writeGeneration;
    if (m_savepoint) Stmt(m_file->db, "RELEASE op").Run();
    m_done = true;
    m_file->dirtyTx = true;
    if (!m_file->autoCommit) m_file->modifiedMark = true;
    FinishTx(m_file);
}

WriteOp::~WriteOp() {
    if (m_done) return;
    ++g_writeGeneration;
    TakeBackChanges(m_file, m_changeMark);  // whether the savepoint, the caller or the rollback undoes the rest
    if (m_savepoint) {
        sqlite3_exec(m_file->db, "ROLLBACK TO op; RELEASE op", nullptr, nullptr, nullptr);
    } else if (m_began && TxOpen(m_file)) {
        // The transaction held nothing but this operation.
        sqlite3_exec(m_file->db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_file->dirtyTx = false;
    }
    try {
        FinishTx(m_file);
    } catch (Failure&) {
    }
}

// Remembers the record in the innermost bracket so that a rollback can put its handle right.
void TouchRecord(FileObj* f, RecObj* r) {
    if (f->frames.empty()) return;
    auto& touched = f->frames.back().touched;
    if (touched.empty() || touched.back().first != r->handle) touched.emplace_back(r->handle, r->rid);
}

static BOOL BeginBracket(FileObj* f, TableObj* t) {
    if (f->readOnly) return FALSE;
    Frame fr;
    fr.isFile = t == nullptr;
    fr.table = t;
    fr.dirtyBefore = f->dirtyTx;
    if (!TxOpen(f)) {
        // A bracket that begins the transaction needs no savepoint of its own: ending it with
        // commit 0 rolls the whole transaction back. Without an outer savepoint every write's
        // own savepoint releases in constant time, so long brackets do not slow down as they grow.
        if (sqlite3_exec(f->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return FALSE;
        ++f->txSerial;
        fr.began = true;
    } else {
        // Prepared once per depth: an import opens one for each entry with web links.
        std::string sp = "SAVEPOINT b" + std::to_string(f->frames.size() + 1);
        try {
            Stmt(f->db, sp.c_str()).Run();
        } catch (Failure&) {
            return FALSE;
        }
        fr.counters = f->counters;
        fr.countersTx = f->countersTx;
        fr.ridNext = f->ridNext;
        fr.ridTx = f->ridTx;
        fr.ridDirty = f->ridDirty;
        fr.changes = f->changes;
        fr.changesTx = f->changesTx;
    }
    f->frames.push_back(std::move(fr));
    return TRUE;
}

// Puts the handles touched inside a rolled-back bracket back to what the book now holds.
static void RestoreHandles(FileObj* f, const Frame& fr) {
    std::set<INT_PTR> done;
    for (const auto& [h, ridBefore] : fr.touched) {
        if (!done.insert(h).second) continue;  // a later touch of a handle already put right
        auto* r = static_cast<RecObj*>(HandleGet(h, HK_RECORD));
        if (!r || r->file != f) continue;
        if (r->rid && RowExists(f, r->rid)) {
            LoadRecord(r, r->rid);
            r->deleted = false;
        } else if (r->rid && ridBefore == 0) {
            // First stored inside the bracket: unstored again, its fields kept.
            r->rid = 0;
            r->ver = 0;
            r->deleted = false;
            r->locked = false;
            if (!r->identGiven) Values(r).erase(0);
            Values(r).erase(2);
            r->modified = true;
            r->hasEntry = false;
        }
    }
}

static BOOL EndBracket(FileObj* f, TableObj* t, int commit) {
    if (f->frames.empty()) Fail(1, "a write bracket was ended that was not begun");
    Frame& top = f->frames.back();
    if (top.isFile != (t == nullptr) || (t && top.table != t))
        Fail(1, "a write bracket was ended out of order");
    std::string n = std::to_string(f->frames.size());
    Frame fr = std::move(top);
    f->frames.pop_back();
    ++g_writeGeneration;
    if (commit) {
        if (!fr.began) Stmt(f->db, ("RELEASE b" + n).c_str()).Run();
        if (!f->frames.empty())
            f->frames.back().touched.insert(f->frames.back().touched.end(), fr.touched.begin(), fr.touched.end());
    } else {
        if (fr.began) {
            DropCounters(f);
            Exec(f->db, "ROLLBACK");
            f->dirtyTx = false;
        } else {
            // The catalog goes back to the savepoint, the counters to what they were there.
            f->counters = std::move(fr.counters);
            f->countersTx = fr.countersTx;
            f->ridNext = fr.ridNext;
            f->ridTx = fr.ridTx;
            f->ridDirty = fr.ridDirty;
            f->changes = std::move(fr.changes);
            f->changesTx = fr.changesTx;
            Exec(f->db, ("ROLLBACK TO b" + n + "; RELEASE b" + n).c_str());
            f->dirtyTx = fr.dirtyBefore;
        }
        ReloadSchema(f);
        RestoreHandles(f, fr);
    }
    FinishTx(f);
    return TRUE;
}

}  // namespace store

using namespace store;

BOOL BackFileBeginWrite(BackFile file) {
    return Guarded(FALSE, [&] { return BeginBracket(GetFile(file), nullptr); });
}

BOOL BackFileEndWrite(BackFile file, int commit) {
    return Guarded(FALSE, [&] { return EndBracket(GetFile(file), nullptr, commit); });
}

BOOL BackTableBeginWrite(BackTable table) {
    return Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        return BeginBracket(t->file, t);
    });
}

BOOL BackTableEndWrite(BackTable table, int commit) {
    return Guarded(FALSE, [&] {
        TableObj* t = static_cast<TableObj*>(HandleGet(table, HK_TABLE));
        if (!t) Fail(1, "not a table handle");
        return EndBracket(t->file, t, commit);
    });
}

ReadView::ReadView(FileObj* f) : m_file(f) {
    if (f->readDepth++ == 0 && !TxOpen(f)) {
        try {
            Stmt(f->db, "BEGIN").Run();
        } catch (Failure&) {
            // Without a snapshot of its own each statement reads the book as it is.
        }
        ++f->txSerial;
    }
}

ReadView::~ReadView() {
    if (m_file->readDepth > 0 && --m_file->readDepth == 0) {
        try {
            FinishTx(m_file);
        } catch (Failure&) {
        }
    }
}

// A read bracket holds one snapshot of the book until the outermost one ends.
static BOOL BeginRead(FileObj* f) {
    if (f->readDepth++ == 0 && sqlite3_get_autocommit(f->db)) {
        Exec(f->db, "BEGIN");
        ++f->txSerial;
        Stmt(f->db, "SELECT count(*) FROM s_meta").Step();
    }
    return TRUE;
}

static void EndRead(FileObj* f) {
    if (f->readDepth > 0 && --f->readDepth == 0) FinishTx(f);
}

BOOL BackFileBeginRead(BackFile file) {
    return Guarded(FALSE, [&] { return BeginRead(GetFile(file)); });
}

void BackFileEndRead(BackFile file) {
    GuardedVoid([&] { EndRead(GetFile(file)); });
}

BOOL BackTableBeginRead(BackTable table) {
    return Guarded(FALSE, [&] { return BeginRead(GetTable(table)->file); });
}

void BackTableEndRead(BackTable table) {
    GuardedVoid([&] {
        auto* t = static_cast<TableObj*>(HandleGet(table, HK_TABLE));
        if (!t) Fail(1, "not a table handle");
        EndRead(t->file);
    });
}

// ---- the save model

BOOL BackFileSetAutoCommit(BackFile file, int on) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        f->autoCommit = on != 0;
        if (f->autoCommit) {
            FinishTx(f);
            f->modifiedMark = false;
        }
        return TRUE;
    });
}

BOOL BackFileFlush(BackFile file) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (!f->frames.empty()) Fail(1, "the book cannot be saved inside a write bracket");
        if (!sqlite3_get_autocommit(f->db) && f->readDepth == 0) Exec(f->db, "COMMIT");
        else if (!sqlite3_get_autocommit(f->db) && f->dirtyTx) Fail(1, "the book cannot be saved inside a read bracket");
        f->dirtyTx = false;
        f->modifiedMark = false;
        sqlite3_wal_checkpoint_v2(f->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return TRUE;
    });
}

BOOL BackFileSetBulkWrite(BackFile file, int on) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (!f->readOnly && !WalSetBulk(f->db, on != 0)) Fail(1, "the book's log cannot be written to the disk");
        return TRUE;
    });
}

BOOL BackFileIsModified(BackFile file) {
    return Guarded(FALSE, [&] { return (BOOL)GetFile(file)->modifiedMark; });
}

void BackFileSetModified(BackFile file, int modified) {
    GuardedVoid([&] { GetFile(file)->modifiedMark = modified != 0; });
}

void BackFileMarkSaved(BackFile file) {
    GuardedVoid([&] { GetFile(file)->modifiedMark = false; });
}
