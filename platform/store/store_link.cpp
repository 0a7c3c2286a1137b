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
    Stmt q(r->file->db, "SELECT lid, pair, kind, far_rid, ord FROM s_link WHERE owner=? AND ord>? ORDER BY ord");
    q.Bind(1, r->rid).Bind(2, r->linkOrd);
    while (q.Step()) {
        r->linkOrd = q.Int(4);
        if (!Matches(q.Int(2), (DWORD)r->linkMask)) continue;
        auto* l = new LinkObj();
        l->file = r->file;
        l->lid = q.Int(0);
        l->pair = q.Int(1);
        l->owner = r->rid;
        l->kind = (DWORD)q.Int(2);
        l->farRid = q.Int(3);
        Stmt id(r->file->db, r->file->schemaVersion >= 5 ? "SELECT k0 FROM s_rec WHERE rid=?" : "SELECT ident FROM s_rec WHERE rid=?");
        id.Bind(1, l->farRid);
        if (id.Step()) IdentFromRow(r->file, id.Blob(0), l->farIdent);
        l->handle = HandleNew(HK_LINK, l);
        r->file->links.insert(l);
        return l->handle;
    }
    return 0;
}

void FreeLink(LinkObj* l) {
    if (l->file) l->file->links.erase(l);
    HandleFree(l->handle);
    delete l;
}

}  // namespace

void InsertLinkPair(FileObj* f, int64_t a, int64_t b, DWORD kindFromA, DWORD kindFromB) {
    Stmt ins(f->db, "INSERT INTO s_link (pair, owner, kind, far_rid, ord) VALUES (0, ?, ?, ?, 0)");
    ins.Bind(1, a).Bind(2, (int64_t)kindFromA).Bind(3, b).Run();
    int64_t pair = sqlite3_last_insert_rowid(f->db);
    ins.Reset();
    ins.Bind(1, b).Bind(2, (int64_t)kindFromB).Bind(3, a).Run();
    int64_t other = sqlite3_last_insert_rowid(f->db);
    Stmt(f->db, "UPDATE s_link SET pair=?1, ord=lid WHERE lid IN (?1, ?2)").Bind(1, pair).Bind(2, other).Run();
}

void InsertLinkPairs(FileObj* f, const std::vector<LinkPairRow>& rows) {
    if (rows.empty()) return;
    // Row ids given here, so that each pair takes one statement instead of three.
    Stmt top(f->db, "SELECT max(seq) FROM sqlite_sequence WHERE name='s_link'");
    int64_t next = top.Step() ? top.Int(0) : 0;
    Stmt last(f->db, "SELECT max(lid) FROM s_link");
    if (last.Step()) next = std::max(next, last.Int(0));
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

void DeleteLinksOf(FileObj* f, int64_t rid) {
    Stmt(f->db, "DELETE FROM s_link WHERE pair IN (SELECT pair FROM s_link WHERE owner=?1 OR far_rid=?1)").Bind(1, rid).Run();
}

}  // namespace store

using namespace store;

BOOL BackLinkCreate(BackRecord a, BackRecord b, DWORD kindFromA, DWORD kindFromB) {
    return Guarded(FALSE, [&] {
        RecObj* ra = StoredRec(a);
        RecObj* rb = StoredRec(b);
        if (ra->file != rb->file) {
            // The far side must be this book's; links into other books need their own handle.
            std::string pa = ra->file->path, pb = rb->file->path;
            if (lstrcmpiA(pa.c_str(), pb.c_str()) != 0) Fail(83);
        }
        FileObj* f = ra->file;
        // By owner: a record many others link to (a repeat rule) has thousands of far rows.
        Stmt q(f->db, "SELECT 1 FROM s_link WHERE owner=? AND +far_rid=? AND kind=?");
        q.Bind(1, ra->rid).Bind(2, rb->rid).Bind(3, (int64_t)kindFromA);
        if (q.Step()) Fail(84);
        WriteOp op(f);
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

// User-visible links are those with bit 0; a record is the main version of its own group.
int BackLinkCount(BackRecord record, BackRecord* root) {
    return Guarded(-1, [&] {
        RecObj* r = GetRec(record);
        int n = 0;
        if (r->rid) {
            Stmt q(r->file->db, "SELECT count(*) FROM s_link WHERE owner=? AND (kind & 1)<>0");
            q.Bind(1, r->rid);
            q.Step();
            n = (int)q.Int(0);
        }
        if (root) {
            ++r->refs;
            *root = record;
        }
        return n;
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
        Stmt q(r->file->db,
               r->file->schemaVersion >= 5
                   ? "SELECT a.kind, b.kind, f.k0 FROM s_link a JOIN s_link b ON b.pair=a.pair AND b.lid<>a.lid"
                     " LEFT JOIN s_rec f ON f.rid=a.far_rid WHERE a.owner=? ORDER BY a.ord"
                   : "SELECT a.kind, b.kind, f.ident FROM s_link a JOIN s_link b ON b.pair=a.pair AND b.lid<>a.lid"
                     " LEFT JOIN s_rec f ON f.rid=a.far_rid WHERE a.owner=? ORDER BY a.ord");
        q.Bind(1, r->rid);
        int n = 0;
        while (n < max && q.Step()) {
            BackLinkItem& item = items[n++];
            memset(&item, 0, sizeof item);
            item.kind = (DWORD)q.Int(0);
            item.reverseKind = (DWORD)q.Int(1);
            if (!q.IsNull(2)) IdentFromRow(r->file, q.Blob(2), item.farId);
        }
        return n;
    });
}
