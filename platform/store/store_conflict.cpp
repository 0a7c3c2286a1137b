// Replication conflicts: a competing version of an entry is joined to the entry (its main
// version) by a pair of 0x1000000 links, the main version's row first. The order of the pair
// is what tells the two apart, as both sides carry the same kind.
#include "store_private.h"

namespace store {

namespace {

const int64_t kConflictLink = 0x1000000;

// A record of this book by its row, opened as a new handle.
BackRecord OpenRow(FileObj* f, int64_t rid) {
    Stmt q(f->db, "SELECT tid FROM s_rec WHERE rid=?");
    q.Bind(1, rid);
    if (!q.Step()) Fail(99);
    int64_t tid = q.Int(0);
    TableObj* t = nullptr;
    for (TableObj* x : f->tables)
        if (x->tid == tid && !x->dead && !x->owner) t = x;
    if (!t) t = LoadTable(f, tid);
    ++t->refs;
    BackRecord r;
    try {
        r = OpenStored(t, rid, 0, nullptr);
    } catch (...) {
        ReleaseTableRef(t);
        throw;
    }
    ReleaseTableRef(t);  // the record holds its own reference
    return r;
}

// The row of the main version when the record is a competing version, else 0. Links into
// other books (far_rid 0) never join conflict groups.
int64_t MainVersionRow(RecObj* r) {
    if (!r->rid) return 0;
    Stmt q(r->file->db, "SELECT m.owner FROM s_link v JOIN s_link m ON m.lid=v.pair"
                        " WHERE v.owner=? AND (v.kind & ?)<>0 AND v.lid<>v.pair AND v.far_rid<>0 ORDER BY v.ord");
    q.Bind(1, r->rid).Bind(2, kConflictLink);
    return q.Step() ? q.Int(0) : 0;
}

}  // namespace

}  // namespace store

using namespace store;

// User-visible links are those with bit 0.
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
            *root = 0;
            int64_t main = MainVersionRow(r);
            if (main && main != r->rid) {
                *root = OpenRow(r->file, main);
            } else {
                ++r->refs;
                *root = record;
            }
        }
        return n;
    });
}

BackRecord* BackFileListConflicts(BackFile file, int max) {
    return Guarded((BackRecord*)-1, [&]() -> BackRecord* {
        FileObj* f = GetFile(file);
        if (max <= 0) Fail(1, "no room for the conflicts");
        ReadView view(f);
        std::vector<int64_t> rows;
        {
            Stmt q(f->db, "SELECT DISTINCT owner FROM s_link WHERE (kind & ?)<>0 AND lid=pair AND far_rid<>0"
                          " ORDER BY owner LIMIT ?");
            q.Bind(1, kConflictLink).Bind(2, (int64_t)max);
            while (q.Step()) rows.push_back(q.Int(0));
        }
        if (rows.empty()) return nullptr;
        auto* list = static_cast<BackRecord*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (rows.size() + 1) * sizeof(BackRecord)));
        if (!list) FailNum(4, (unsigned)((rows.size() + 1) * sizeof(BackRecord)));
        size_t n = 0;
        try {
            for (int64_t rid : rows) list[n++] = OpenRow(f, rid);
        } catch (...) {
            list[n] = 0;
            BackRecListFree(list);
            throw;
        }
        return list;
    });
}

BOOL BackTestMakeConflict(BackRecord main, int flags, BackRecord* version) {
    if (version) *version = 0;
    return Guarded(FALSE, [&] {
        RecObj* m = GetRec(main);
        if (!m->rid || m->deleted || !m->table) Fail(83);
        FileObj* f = m->file;
        CheckWritable(f);
        BackRecord copy = BackRecCopy(m->table->handle, main, 0);
        if (copy == -1 || !copy) Fail(1, "the version could not be made");
        struct Closer {
            BackRecord r;
            ~Closer() {
                if (r) BackRecClose(r, 0);
            }
        } hold{copy};
        if (!BackRecWrite(copy, 1)) Fail(1, "the version could not be stored");
        int64_t versionRow = GetRec(copy)->rid;
        if ((flags & BACK_CONFLICT_VERSION_MISSING) && !BackRecDelete(copy)) Fail(1, "the version could not be removed");
        WriteOp op(f);
        // The main version's row first: that is how the pair names its main version.
        InsertLinkPair(f, m->rid, versionRow, (DWORD)kConflictLink, (DWORD)kConflictLink);
        op.Done();
        if (!(flags & BACK_CONFLICT_VERSION_MISSING) && version) {
            *version = copy;
            hold.r = 0;
        }
        return TRUE;
    });
}
