// Links: a pair of rows, one per side, each with the kind seen from that side; walked from
// a record by mask in creation order (unless swapped), removed with either record.
#include "store_private.h"

#include <algorithm>

#include <string.h>

namespace store {

namespace {

LinkObj* GetLink(BackLink h) {
    auto* l = static_cast<LinkObj*>(HandleGet(h, HK_LINK));
    if (!l) Fail(1, "not a link handle");
    if (!l->file) Fail(1, "the link's book is closed");
    return l;
}

bool Matches(int64_t kind, DWORD mask) { return mask == (DWORD)-1 || ((DWORD)kind & mask) != 0; }

RecObj* StoredRec(BackRecord h) {
    RecObj* r = GetRec(h);
    if (!r->rid || r->deleted || !r->table) Fail(83);
    return r;
}

// The next link of a record after ord that matches mask.
BackLink NextLink(RecObj* r) {
    FileObj* f = r->file;
    Stmt q(f->db, f->schemaVersion >= 9
                      ? "SELECT lid, pair, kind, far_rid, ord, far_book, far_table, far_ident FROM s_link"
                        " WHERE owner=? AND ord>? ORDER BY ord"
                      : "SELECT lid, pair, kind, far_rid, ord, NULL, NULL, NULL FROM s_link"
                        " WHERE owner=? AND ord>? ORDER BY ord");
    q.Bind(1, r->rid).Bind(2, r->linkOrd);
    while (q.Step()) {
        r->linkOrd = q.Int(4);
        if (!Matches(q.Int(2), (DWORD)r->linkMask)) continue;
        auto* l = new LinkObj();
        l->file = f;
        l->lid = q.Int(0);
        l->pair = q.Int(1);
        l->owner = r->rid;
        l->kind = (DWORD)q.Int(2);
        l->farRid = q.Int(3);
        if (!q.IsNull(5)) {
            l->farBook = q.Text(5);
            l->farTable = q.Text(6);
            Bytes ident = q.Blob(7);
            memcpy(l->farIdent, ident.data(), ident.size() < 8 ? ident.size() : 8);
        } else {
            Stmt id(f->db, f->schemaVersion >= 5 ? "SELECT k0 FROM s_rec WHERE rid=?" : "SELECT ident FROM s_rec WHERE rid=?");
            id.Bind(1, l->farRid);
            if (id.Step()) IdentFromRow(f, id.Blob(0), l->farIdent);
        }
        l->handle = HandleNew(HK_LINK, l);
        f->links.insert(l);
        return l->handle;
    }
    return 0;
}

// ---- links into another book: each book keeps one row for its own side, naming the other
// book by path, the table by name and the record by its identity there.

bool OtherBook(const RecObj* a, const RecObj* b) {
    return a->file != b->file && lstrcmpiA(a->file->path.c_str(), b->file->path.c_str()) != 0;
}

Bytes IdentOf(RecObj* r) {
    Bytes ident = Values(r)[0];
    ident.resize(8, 0);
    return ident;
}

void RequireCrossBookRows(FileObj* f) {
    if (f->schemaVersion < 9) Fail(83, "the book is too old to hold links into other books");
}

// The row of near's side of its link to far of that kind (seen from near, or from far when
// seenFromFar is set), or 0.
int64_t CrossRow(RecObj* nearRec, RecObj* farRec, DWORD kind, bool seenFromFar = false) {
    FileObj* f = nearRec->file;
    if (f->schemaVersion < 9) return 0;
    Stmt q(f->db, seenFromFar ? "SELECT lid, far_book FROM s_link WHERE owner=? AND far_book IS NOT NULL AND far_ident=? AND far_kind=?"
                              : "SELECT lid, far_book FROM s_link WHERE owner=? AND far_book IS NOT NULL AND far_ident=? AND kind=?");
    q.Bind(1, nearRec->rid).Bind(2, IdentOf(farRec)).Bind(3, (int64_t)kind);
    while (q.Step())
        if (lstrcmpiA(q.Text(1).c_str(), farRec->file->path.c_str()) == 0) return q.Int(0);
    return 0;
}

void InsertCrossRow(RecObj* nearRec, RecObj* farRec, DWORD kindHere, DWORD kindThere) {
    FileObj* f = nearRec->file;
    if (!farRec->table) Fail(83);
    WriteOp op(f);
    Stmt(f->db, "INSERT INTO s_link (pair, owner, kind, far_rid, ord, far_book, far_table, far_ident, far_kind)"
                " VALUES (0, ?, ?, 0, 0, ?, ?, ?, ?)")
        .Bind(1, nearRec->rid).Bind(2, (int64_t)kindHere).Bind(3, farRec->file->path).Bind(4, farRec->table->name)
        .Bind(5, IdentOf(farRec)).Bind(6, (int64_t)kindThere).Run();
    int64_t lid = sqlite3_last_insert_rowid(f->db);
    f->linkTx = -1;  // the table numbered this row itself
    Stmt(f->db, "UPDATE s_link SET pair=?1, ord=?1 WHERE lid=?1").Bind(1, lid).Run();
    op.Done();
}

void DeleteCrossRow(FileObj* f, int64_t lid) {
    WriteOp op(f);
    Stmt(f->db, "DELETE FROM s_link WHERE lid=?").Bind(1, lid).Run();
    op.Done();
}

// Both sides are written; the second book's row goes again when the first book refuses.
void CreateCrossBookLink(RecObj* a, RecObj* b, DWORD kindFromA, DWORD kindFromB) {
    RequireCrossBookRows(a->file);
    RequireCrossBookRows(b->file);
    CheckWritable(a->file);
    CheckWritable(b->file);
    if (CrossRow(a, b, kindFromA)) Fail(84);
    InsertCrossRow(b, a, kindFromB, kindFromA);
    try {
        InsertCrossRow(a, b, kindFromA, kindFromB);
    } catch (...) {
        if (int64_t lid = CrossRow(b, a, kindFromB)) DeleteCrossRow(b->file, lid);
        throw;
    }
}

// The row of a book's record by its table's name and its identity (0 when gone).
int64_t RecordRowByName(FileObj* book, const std::string& table, const uint8_t* ident, int64_t* tableRow) {
    int64_t tid = 0;
    {
        Stmt q(book->db, book->schemaVersion >= 2 ? "SELECT tid FROM s_table WHERE name=? AND attach_book IS NULL"
                                                  : "SELECT tid FROM s_table WHERE name=?");
        q.Bind(1, table);
        if (q.Step()) tid = q.Int(0);
    }
    if (tableRow) *tableRow = tid;
    if (!tid) return 0;
    Stmt q(book->db, book->schemaVersion >= 5 ? "SELECT rid FROM s_rec WHERE tid=? AND k0=?"
                                              : "SELECT rid FROM s_rec WHERE tid=? AND ident=?");
    q.Bind(1, tid).Bind(2, book->schemaVersion >= 5 ? NaturalKey(ident) : Bytes(ident, ident + 8));
    return q.Step() ? q.Int(0) : 0;
}

// The row of the record a link into another book leads to, in that book (0 when gone).
int64_t FarRecordRow(FileObj* other, const LinkObj* l, int64_t* tableRow) {
    return RecordRowByName(other, l->farTable, l->farIdent, tableRow);
}

// The book of that path as seen from f: f itself, the book that attached it, one of theirs,
// or else attached now.
FileObj* BookByPath(FileObj* f, const std::string& path) {
    const std::string key = LowerPath(path);
    for (FileObj* x = f; x; x = x->owner) {
        if (LowerPath(x->path) == key) return x;
        auto it = x->attachedBooks.find(key);
        if (it != x->attachedBooks.end()) return it->second;
    }
    return AttachedBook(f, path);
}

// One side's row of a link into another book, naming the far record; inside the caller's
// write operation.
void InsertNamedRow(FileObj* f, int64_t owner, DWORD kind, const std::string& farBook, const std::string& farTable,
                    const uint8_t* farIdent, DWORD farKind) {
    Stmt(f->db, "INSERT INTO s_link (pair, owner, kind, far_rid, ord, far_book, far_table, far_ident, far_kind)"
                " VALUES (0, ?, ?, 0, 0, ?, ?, ?, ?)")
        .Bind(1, owner).Bind(2, (int64_t)kind).Bind(3, farBook).Bind(4, farTable)
        .Bind(5, Bytes(farIdent, farIdent + 8)).Bind(6, (int64_t)farKind).Run();
    int64_t lid = sqlite3_last_insert_rowid(f->db);
    f->linkTx = -1;  // the table numbered this row itself
    Stmt(f->db, "UPDATE s_link SET pair=?1, ord=?1 WHERE lid=?1").Bind(1, lid).Run();
}

// Removes a link into another book by its handle: this book's row, then the other book's
// row for it when that book can be opened (a missing book keeps nothing to remove).
void DeleteCrossBookLink(LinkObj* l) {
    FileObj* f = l->file;
    CheckWritable(f);
    Bytes ownIdent;
    {
        Stmt q(f->db, f->schemaVersion >= 5 ? "SELECT k0 FROM s_rec WHERE rid=?" : "SELECT ident FROM s_rec WHERE rid=?");
        q.Bind(1, l->owner);
        if (q.Step()) {
            uint8_t ident[8];
            IdentFromRow(f, q.Blob(0), ident);
            ownIdent.assign(ident, ident + 8);
        }
    }
    DeleteCrossRow(f, l->lid);
    if (ownIdent.empty()) return;
    FileObj* other = nullptr;
    try {
        other = AttachedBook(f, l->farBook);
    } catch (Failure&) {
        return;
    }
    int64_t farRid = FarRecordRow(other, l, nullptr);
    if (farRid && !other->readOnly && other->schemaVersion >= 9) {
        Stmt q(other->db, "SELECT lid, far_book FROM s_link WHERE owner=? AND far_book IS NOT NULL AND far_ident=? AND far_kind=?");
        q.Bind(1, farRid).Bind(2, ownIdent).Bind(3, (int64_t)l->kind);
        std::vector<int64_t> rows;
        while (q.Step())
            if (lstrcmpiA(q.Text(1).c_str(), f->path.c_str()) == 0) rows.push_back(q.Int(0));
        for (int64_t lid : rows) DeleteCrossRow(other, lid);
    }
    CloseAttachedIfUnused(other);
}

// The record a link into another book leads to, opened through a handle of the link's
// book (the other book is opened for it when this process has it open nowhere else too).
BackRecord OpenCrossBookDest(LinkObj* l) {
    FileObj* other = AttachedBook(l->file, l->farBook);
    int64_t tid = 0;
    int64_t rid = FarRecordRow(other, l, &tid);
    if (!rid) {
        CloseAttachedIfUnused(other);
        Fail(99);
    }
    TableObj* t = nullptr;
    for (TableObj* x : other->tables)
        if (x->tid == tid && !x->dead && !x->owner) t = x;
    if (!t) t = LoadTable(other, tid);
    ++t->refs;
    BackRecord r;
    try {
        r = OpenStored(t, rid, 0, nullptr);
    } catch (...) {
        ReleaseTableRef(t);
        throw;
    }
    ReleaseTableRef(t);
    return r;
}

void FreeLink(LinkObj* l) {
    if (l->file) l->file->links.erase(l);
    HandleFree(l->handle);
    delete l;
}

}  // namespace

// The first of count link row ids, as the table would give them; looked up once per
// transaction (a rolled-back write leaves at most a gap, never a number given twice).
int64_t NextLinkIds(FileObj* f, int64_t count) {
    bool open = !sqlite3_get_autocommit(f->db);
    if (f->linkTx != f->txSerial || !open) {
        Stmt top(f->db, "SELECT max(seq) FROM sqlite_sequence WHERE name='s_link'");
        int64_t next = top.Step() ? top.Int(0) : 0;
        Stmt last(f->db, "SELECT max(lid) FROM s_link");
        if (last.Step()) next = std::max(next, last.Int(0));
        f->linkNext = next + 1;
        f->linkTx = open ? f->txSerial : -1;
    }
    int64_t first = f->linkNext;
    f->linkNext += count;
    return first;
}

// Both rows in one statement, numbered as the table would number them: a failure leaves no
// half pair, so the caller needs no savepoint for it.
void InsertLinkPair(FileObj* f, int64_t a, int64_t b, DWORD kindFromA, DWORD kindFromB) {
    int64_t lid = NextLinkIds(f, 2);
    Stmt(f->db, "INSERT INTO s_link (lid, pair, owner, kind, far_rid, ord) VALUES (?1, ?1, ?3, ?4, ?5, ?1), "
                "(?2, ?1, ?5, ?6, ?3, ?2)")
        .Bind(1, lid).Bind(2, lid + 1).Bind(3, a).Bind(4, (int64_t)kindFromA).Bind(5, b).Bind(6, (int64_t)kindFromB)
        .Run();
}

void InsertLinkPairs(FileObj* f, const std::vector<LinkPairRow>& rows) {
    if (rows.empty()) return;
    // Row ids given here, so that each pair takes one statement instead of three.
    int64_t next = NextLinkIds(f, 2 * (int64_t)rows.size()) - 1;
    // Many pairs per statement: the rows are numbers only, written into its text.
    const size_t kPerStatement = 64;
    for (size_t at = 0; at < rows.size(); at += kPerStatement) {
        std::string sql = "INSERT INTO s_link (lid, pair, owner, kind, far_rid, ord) VALUES ";
        for (size_t i = at; i < rows.size() && i < at + kPerStatement; ++i, next += 2) {
            const LinkPairRow& row = rows[i];
            std::string a = std::to_string(next + 1), b = std::to_string(next + 2);
            if (i > at) sql += ',';
            sql += "(" + a + "," + a + "," + std::to_string(row.a) + "," + std::to_string(row.kindFromA) + "," +
                   std::to_string(row.b) + "," + a + "),(" + b + "," + a + "," + std::to_string(row.b) + "," +
                   std::to_string(row.kindFromB) + "," + std::to_string(row.a) + "," + b + ")";
        }
        Exec(f->db, sql.c_str());
    }
}

void TakeCopiedLinks(RecObj* source, RecObj* copy, DWORD mask) {
    FileObj* f = source->file;
    const bool sameBook = lstrcmpiA(f->path.c_str(), copy->file->path.c_str()) == 0;
    Stmt q(f->db, f->schemaVersion >= 9
                      ? "SELECT a.far_rid, a.kind, (SELECT b.kind FROM s_link b WHERE b.pair=a.pair AND b.lid<>a.lid),"
                        " a.far_book, a.far_table, a.far_ident, a.far_kind FROM s_link a WHERE a.owner=? AND (a.kind & ?)<>0"
                        " ORDER BY a.ord"
                      : "SELECT a.far_rid, a.kind, (SELECT b.kind FROM s_link b WHERE b.pair=a.pair AND b.lid<>a.lid),"
                        " NULL, NULL, NULL, NULL FROM s_link a WHERE a.owner=? AND (a.kind & ?)<>0 ORDER BY a.ord");
    q.Bind(1, source->rid).Bind(2, (int64_t)mask);
    while (q.Step()) {
        const DWORD kindHere = (DWORD)q.Int(1);
        if (q.IsNull(3)) {
            if (q.IsNull(2)) continue;  // a pair missing its other row leads nowhere
            if (sameBook) {
                copy->pendingLinks.push_back(RecObj::PendingLink{q.Int(0), kindHere, (DWORD)q.Int(2)});
                continue;
            }
            // A record of the source's book: named, for the copy lives in another.
            RecObj::NamedLink named{f->path, "", {}, kindHere, (DWORD)q.Int(2)};
            Stmt where(f->db, f->schemaVersion >= 5
                                ? "SELECT t.name, r.k0 FROM s_rec r JOIN s_table t ON t.tid=r.tid WHERE r.rid=?"
                                : "SELECT t.name, r.ident FROM s_rec r JOIN s_table t ON t.tid=r.tid WHERE r.rid=?");
            where.Bind(1, q.Int(0));
            if (!where.Step()) continue;
            named.table = where.Text(0);
            IdentFromRow(f, where.Blob(1), named.ident);
            copy->namedLinks.push_back(named);
            continue;
        }
        RecObj::NamedLink named{q.Text(3), q.Text(4), {}, kindHere, (DWORD)q.Int(6)};
        Bytes ident = q.Blob(5);
        memcpy(named.ident, ident.data(), ident.size() < 8 ? ident.size() : 8);
        copy->namedLinks.push_back(named);
    }
}

void WriteNamedLinks(RecObj* copy, int64_t rid, const uint8_t* ident) {
    FileObj* f = copy->file;
    for (const RecObj::NamedLink& l : copy->namedLinks) {
        if (lstrcmpiA(l.book.c_str(), f->path.c_str()) == 0) {
            // The record came home: a plain pair in the copy's own book.
            if (int64_t farRid = RecordRowByName(f, l.table, l.ident, nullptr))
                InsertLinkPair(f, rid, farRid, l.kindHere, l.kindThere);
            continue;
        }
        if (f->schemaVersion < 9) continue;
        FileObj* other = nullptr;
        try {
            other = BookByPath(f, l.book);
        } catch (Failure&) {
            continue;  // the book is gone: its record with it
        }
        int64_t farRid = other->schemaVersion >= 9 && !other->readOnly ? RecordRowByName(other, l.table, l.ident, nullptr) : 0;
        if (!farRid) {
            CloseAttachedIfUnused(other);
            continue;
        }
        {
            // The other book's side first, in its own write: this book's row goes with the
            // copy's write.
            WriteOp farOp(other);
            InsertNamedRow(other, farRid, l.kindThere, f->path, copy->table->name, ident, l.kindHere);
            farOp.Done();
        }
        InsertNamedRow(f, rid, l.kindHere, other->path, l.table, l.ident, l.kindThere);
        CloseAttachedIfUnused(other);
    }
}

void DeleteLinksOf(FileObj* f, int64_t rid) {
    Stmt(f->db, "DELETE FROM s_link WHERE pair IN (SELECT pair FROM s_link WHERE owner=?1 OR far_rid=?1)").Bind(1, rid).Run();
}

}  // namespace store

using namespace store;

BOOL BackLinkCreate(BackRecord a, BackRecord b, DWORD kindFromA, DWORD kindFromB) {
    return Guarded(FALSE, [&] {
        RecObj* ra = StoredRec(a);
        RecObj* rb = StoredRec(b);
        if (OtherBook(ra, rb)) {
            CreateCrossBookLink(ra, rb, kindFromA, kindFromB);
            return TRUE;
        }
        FileObj* f = ra->file;
        // By owner: a record many others link to (a repeat rule) has thousands of far rows.
        Stmt q(f->db, "SELECT 1 FROM s_link WHERE owner=? AND +far_rid=? AND kind=?");
        q.Bind(1, ra->rid).Bind(2, rb->rid).Bind(3, (int64_t)kindFromA);
        if (q.Step()) Fail(84);
        WriteOp op(f, true);  // one statement: whole or not at all
        InsertLinkPair(f, ra->rid, rb->rid, kindFromA, kindFromB);
        op.Done();
        return TRUE;
    });
}

BOOL BackLinkRemove(BackRecord a, BackRecord b, DWORD kind) {
    return Guarded(FALSE, [&] {
        RecObj* ra = GetRec(a);
        RecObj* rb = GetRec(b);
        if (!ra->rid || !rb->rid) return TRUE;
        if (OtherBook(ra, rb)) {
            CheckWritable(ra->file);
            CheckWritable(rb->file);
            if (int64_t lid = CrossRow(ra, rb, kind)) DeleteCrossRow(ra->file, lid);
            if (int64_t lid = CrossRow(rb, ra, kind, true)) DeleteCrossRow(rb->file, lid);
            return TRUE;
        }
        FileObj* f = ra->file;
        WriteOp op(f);
        Stmt(f->db, "DELETE FROM s_link WHERE pair IN (SELECT pair FROM s_link WHERE owner=? AND +far_rid=? AND kind=?)")
            .Bind(1, ra->rid).Bind(2, rb->rid).Bind(3, (int64_t)kind).Run();
        op.Done();
        return TRUE;
    });
}

BOOL BackLinkExists(BackRecord a, BackRecord b, DWORD kind) {
    return Guarded(FALSE, [&] {
        RecObj* ra = GetRec(a);
        RecObj* rb = GetRec(b);
        if (ra->rid && rb->rid && OtherBook(ra, rb)) return (BOOL)(CrossRow(ra, rb, kind) != 0);
        Stmt q(ra->file->db, "SELECT 1 FROM s_link WHERE owner=? AND +far_rid=? AND kind=?");
        q.Bind(1, ra->rid).Bind(2, rb->rid).Bind(3, (int64_t)kind);
        return (BOOL)(ra->rid && q.Step());
    });
}

BOOL BackRecHasLinks(BackRecord record, DWORD mask) {
    return Guarded(FALSE, [&] {
        RecObj* r = GetRec(record);
        if (!r->rid) return FALSE;
        Stmt q(r->file->db, "SELECT kind FROM s_link WHERE owner=?");
        q.Bind(1, r->rid);
        while (q.Step())
            if (Matches(q.Int(0), mask)) return TRUE;
        return FALSE;
    });
}

BackLink BackLinkOpenFirst(BackRecord record, DWORD mask) {
    return Guarded((BackLink)-1, [&]() -> BackLink {
        RecObj* r = GetRec(record);
        r->linkMask = (int64_t)mask;
        r->linkOrd = 0;
        return r->rid ? NextLink(r) : 0;
    });
}

BackLink BackLinkOpenNext(BackRecord record) {
    return Guarded((BackLink)-1, [&]() -> BackLink {
        RecObj* r = GetRec(record);
        return r->rid ? NextLink(r) : 0;
    });
}

BackRecord BackLinkOpenDestRecEx(BackLink link, int) {
    return Guarded((BackRecord)0, [&]() -> BackRecord {
        LinkObj* l = GetLink(link);
        if (!l->farBook.empty()) return OpenCrossBookDest(l);
        Stmt q(l->file->db, "SELECT tid FROM s_rec WHERE rid=?");
        q.Bind(1, l->farRid);
        if (!q.Step()) Fail(99);
        int64_t tid = q.Int(0);
        TableObj* t = nullptr;
        for (TableObj* x : l->file->tables)
            if (x->tid == tid && !x->dead) t = x;
        if (!t) t = LoadTable(l->file, tid);
        ++t->refs;
        BackRecord r;
        try {
            r = OpenStored(t, l->farRid, 0, nullptr);
        } catch (...) {
            ReleaseTableRef(t);
            throw;
        }
        ReleaseTableRef(t);  // the record holds its own reference
        return r;
    });
}

BackRecord BackLinkOpenDestRec(BackLink link) { return BackLinkOpenDestRecEx(link, 1); }

void BackLinkClose(BackLink link) {
    GuardedVoid([&] {
        auto* l = static_cast<LinkObj*>(HandleGet(link, HK_LINK));
        if (!l) Fail(1, "not a link handle");
        if (--l->refs <= 0) FreeLink(l);
    });
}

void BackLinkAddRef(BackLink link) {
    GuardedVoid([&] { ++GetLink(link)->refs; });
}

BOOL BackLinkDelete(BackLink link) {
    return Guarded(FALSE, [&] {
        LinkObj* l = GetLink(link);
        if (!l->farBook.empty()) {
            DeleteCrossBookLink(l);
            return TRUE;
        }
        WriteOp op(l->file);
        Stmt(l->file->db, "DELETE FROM s_link WHERE pair=?").Bind(1, l->pair).Run();
        op.Done();
        return TRUE;
    });
}

DWORD BackLinkGetKind(BackLink link) {
    return Guarded((DWORD)0, [&] { return GetLink(link)->kind; });
}

const void* BackLinkGetId(BackLink link) {
    return Guarded((const void*)nullptr, [&] { return (const void*)GetLink(link)->farIdent; });
}

BOOL BackLinkSwap(BackLink first, BackLink second) {
    return Guarded(FALSE, [&] {
        LinkObj* a = GetLink(first);
        LinkObj* b = GetLink(second);
        if (a->owner != b->owner || a->file != b->file) Fail(1, "the links belong to different records");
        FileObj* f = a->file;
        WriteOp op(f);
        int64_t ord[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            Stmt q(f->db, "SELECT ord FROM s_link WHERE lid=?");
            q.Bind(1, i ? b->lid : a->lid);
            if (!q.Step()) Fail(99);
            ord[i] = q.Int(0);
        }
        Stmt(f->db, "UPDATE s_link SET ord=? WHERE lid=?").Bind(1, ord[1]).Bind(2, a->lid).Run();
        Stmt(f->db, "UPDATE s_link SET ord=? WHERE lid=?").Bind(1, ord[0]).Bind(2, b->lid).Run();
        op.Done();
        return TRUE;
    });
}

int BackRecGetLinks(BackRecord record, BackLinkItem* items, int max) {
    return Guarded(-1, [&] {
        RecObj* r = GetRec(record);
        if (max < 0 || (max > 0 && !items)) Fail(1, "no room for the links");
        if (!r->rid || max == 0) return 0;
        int version = r->file->schemaVersion;
        Stmt q(r->file->db,
               version >= 9
                   ? "SELECT a.kind, coalesce(b.kind, a.far_kind), f.k0, a.far_ident FROM s_link a"
                     " LEFT JOIN s_link b ON b.pair=a.pair AND b.lid<>a.lid"
                     " LEFT JOIN s_rec f ON f.rid=a.far_rid WHERE a.owner=? ORDER BY a.ord"
               : version >= 5
                   ? "SELECT a.kind, b.kind, f.k0, NULL FROM s_link a JOIN s_link b ON b.pair=a.pair AND b.lid<>a.lid"
                     " LEFT JOIN s_rec f ON f.rid=a.far_rid WHERE a.owner=? ORDER BY a.ord"
                   : "SELECT a.kind, b.kind, f.ident, NULL FROM s_link a JOIN s_link b ON b.pair=a.pair AND b.lid<>a.lid"
                     " LEFT JOIN s_rec f ON f.rid=a.far_rid WHERE a.owner=? ORDER BY a.ord");
        q.Bind(1, r->rid);
        int n = 0;
        while (n < max && q.Step()) {
            BackLinkItem& item = items[n++];
            memset(&item, 0, sizeof item);
            item.kind = (DWORD)q.Int(0);
            item.reverseKind = (DWORD)q.Int(1);
            if (!q.IsNull(3)) {
                Bytes ident = q.Blob(3);
                memcpy(item.farId, ident.data(), ident.size() < 8 ? ident.size() : 8);
            } else if (!q.IsNull(2)) {
                IdentFromRow(r->file, q.Blob(2), item.farId);
            }
        }
        return n;
    });
}
