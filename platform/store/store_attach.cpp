// Tables of other books attached to a book: the book's catalog row names the other book and
// the table there. Opening such a table opens the other book through a handle of its own,
// kept by the attaching book; every table and record call then works on the other book.
#include "store_private.h"

namespace store {

namespace {

}  // namespace

// The other book behind attached tables, opened once per attaching book. A missing book is
// a missing table to the caller.
FileObj* AttachedBook(FileObj* owner, const std::string& path) {
    std::string key = LowerPath(path);
    auto it = owner->attachedBooks.find(key);
    if (it != owner->attachedBooks.end()) return it->second;
    VIRTUALFILE vf{};
    VfFromPath(&vf, path);
    BackFile h = 0;
    try {
        // Read and write as the other book allows, but never more than the attaching book.
        h = OpenBook(&vf, nullptr, owner->readOnly ? 64 : 66, true);
    } catch (Failure& f) {
        GlobalFree(vf.block);
        if (f.code == 18) Fail(99);
        throw;
    }
    GlobalFree(vf.block);
    FileObj* other = GetFile(h);
    other->owner = owner;
    owner->attachedBooks[key] = other;
    return other;
}

namespace {

// A table of the book itself (not one it attached in turn): its row, or 0.
int64_t OwnTable(FileObj* f, const std::string& name, DWORD* type = nullptr, Bytes* ident = nullptr) {
    Stmt q(f->db, f->schemaVersion >= 2 ? "SELECT tid, type, ident FROM s_table WHERE name=? AND attach_book IS NULL"
                                        : "SELECT tid, type, ident FROM s_table WHERE name=?");
    q.Bind(1, name);
    if (!q.Step()) return 0;
    if (type) *type = (DWORD)q.Int(1);
    if (ident) *ident = q.Blob(2);
    return q.Int(0);
}

}  // namespace

BackTable OpenAttachedTable(FileObj* owner, int64_t catalogTid, const std::string& book, const std::string& table) {
    FileObj* other = AttachedBook(owner, book);
    int64_t tid = OwnTable(other, table);
    if (!tid) {
        CloseAttachedIfUnused(other);
        Fail(99);
    }
    for (TableObj* t : other->tables)
        if (t->tid == tid && !t->dead && t->catalogTid == catalogTid) {
            ++t->refs;
            return t->handle;
        }
    TableObj* t = LoadTable(other, tid);
    t->owner = owner;
    t->catalogTid = catalogTid;
    ++t->refs;
    return t->handle;
}

void CloseAttachedIfUnused(FileObj* other) {
    if (!other->owner || !other->tables.empty() || !other->frames.empty() || other->readDepth > 0) return;
    for (RecObj* r : other->records)
        if (r->table) return;
    CloseBook(other);
}

void CheckAttachedRows(FileObj* owner) {
    if (owner->attachedBooks.empty()) return;
    for (auto& [path, other] : owner->attachedBooks)
        for (TableObj* t : other->tables) {
            if (t->dead) continue;
            Stmt q(owner->db, "SELECT 1 FROM s_table WHERE tid=? AND attach_book IS NOT NULL");
            q.Bind(1, t->catalogTid);
            if (!q.Step()) t->dead = true;
        }
}

}  // namespace store

using namespace store;

BOOL BackTableAttach(BackFile file, const VIRTUALFILE* otherBook, const char* tableName) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (!tableName) Fail(90);
        std::string name = tableName, path = VfPath(otherBook);
        CheckWritable(f);
        {
            Stmt q(f->db, "SELECT attach_book, attach_table FROM s_table WHERE name=?");
            q.Bind(1, name);
            if (q.Step()) {
                // Attaching the same table again changes nothing; any other table of that
                // name keeps it.
                if (!q.IsNull(0) && LowerPath(q.Text(0)) == LowerPath(path) && q.Text(1) == name) return TRUE;
                Fail(87, name);
            }
        }
        FileObj* other = AttachedBook(f, path);
        DWORD type = 0;
        Bytes ident;
        bool found = OwnTable(other, name, &type, &ident) != 0;
        CloseAttachedIfUnused(other);
        if (!found) Fail(99);
        WriteOp op(f);
        Stmt(f->db, "INSERT INTO s_table (name, type, ident, attach_book, attach_table) VALUES (?, ?, ?, ?, ?)")
            .Bind(1, name).Bind(2, (int64_t)type).Bind(3, ident).Bind(4, path).Bind(5, name).Run();
        LogChange(f, sqlite3_last_insert_rowid(f->db), nullptr, CHANGE_TABLE);
        op.Done();
        return TRUE;
    });
}

// An attached table whose book is gone cannot be opened, so it is detached by name; the
// catalog row goes and nothing is touched in any other book.
BOOL BackTableDetach(BackFile file, const char* tableName) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (!tableName) Fail(90);
        CheckWritable(f);
        int64_t tid = 0;
        {
            Stmt q(f->db, "SELECT tid FROM s_table WHERE name=? AND attach_book IS NOT NULL");
            q.Bind(1, std::string(tableName));
            if (!q.Step()) Fail(99);
            tid = q.Int(0);
        }
        WriteOp op(f);
        Stmt(f->db, "DELETE FROM s_table WHERE tid=? AND attach_book IS NOT NULL").Bind(1, tid).Run();
        LogChange(f, tid, nullptr, CHANGE_TABLE);
        op.Done();
        for (auto& [path, other] : f->attachedBooks)
            for (TableObj* t : other->tables)
                if (t->catalogTid == tid) t->dead = true;
        return TRUE;
    });
}
