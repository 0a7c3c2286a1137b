// Records: counted handles holding a record's fields and unsaved changes; writing (identity,
// time of the last write, index entries), deleting, locks between handles, previous versions,
// and the embedded-object storage of a record.
#include "store_private.h"

#include <objbase.h>
#include <ole2.h>
#include <string.h>

#include <algorithm>
#include <atomic>

namespace store {

namespace {

// The second half of a new record's identity: the tick it was made at, but never one this
// process gave before. Two tables' counters run alike, so records of two tables made within
// one tick would otherwise share an identity, and links and menus would take one for the other.
uint32_t TakeIdentityTick() {
    static std::atomic<uint32_t> last{0};
    uint32_t before = last.load();
    for (;;) {
        const uint32_t now = GetTickCount();
        const uint32_t tick = (int32_t)(now - before) > 0 ? now : before + 1;
        if (last.compare_exchange_weak(before, tick)) return tick;
    }
}

// Record locks of this process: (book path, row) -> the handle that holds it.
struct LockHolder {
    FileObj* file;
    RecObj* rec;
};
std::map<std::pair<std::string, int64_t>, LockHolder> g_locks;

std::pair<std::string, int64_t> LockKey(RecObj* r) {
    std::string p = r->file->path;
    CharLowerBuffA(p.data(), (DWORD)p.size());
    return {p, r->rid};
}

void Unlock(RecObj* r) {
    if (!r->locked) return;
    r->locked = false;
    if (!r->file || !r->rid) return;
    auto it = g_locks.find(LockKey(r));
    if (it != g_locks.end() && it->second.rec == r) {
        g_locks.erase(it);
        UnlockRecordRange(r->file, r->rid);
    }
}

void DropStorage(RecObj* r) {
    if (r->lockBytes) static_cast<ILockBytes*>(r->lockBytes)->Release();
    r->lockBytes = nullptr;
}

// Takes the bytes of a writable storage handed out into the record's unsaved changes.
void CaptureStorage(RecObj* r) {
    auto* lb = static_cast<ILockBytes*>(r->lockBytes);
    if (!lb) return;
    HGLOBAL hg = nullptr;
    STATSTG st{};
    if (FAILED(GetHGlobalFromILockBytes(lb, &hg)) || FAILED(lb->Stat(&st, STATFLAG_NONAME))) return;
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(hg));
    Bytes now(p, p + (size_t)st.cbSize.QuadPart);
    GlobalUnlock(hg);
    if (now != r->objStore) {
        r->objStore = now;
        r->objDirty = true;
        r->modified = true;
    }
}

void LoadStorage(RecObj* r) {
    if (r->objLoaded) return;
    r->objStore.clear();
    if (r->rid) {
        Stmt q(r->file->db, "SELECT storage FROM s_obj WHERE rid=?");
        q.Bind(1, r->rid);
        if (q.Step()) r->objStore = q.Blob(0);
    }
    r->objLoaded = true;
}

// Record objects let go of are kept for the next ones, with the buffers of their stored row
// and entry key: a range opens and closes thousands at a time. They are made in blocks, so
// that thousands of them are a few allocations of the program's heap, not thousands.
std::vector<RecObj*> g_spareRecs;
const size_t kRecBlock = 256;

RecObj* TakeRecObj() {
    if (g_spareRecs.empty()) {
        auto* block = static_cast<RecObj*>(::operator new(sizeof(RecObj) * kRecBlock));
        g_spareRecs.reserve(g_spareRecs.size() + kRecBlock);
        for (size_t i = kRecBlock; i-- > 0;) g_spareRecs.push_back(new (block + i) RecObj());
    }
    RecObj* r = g_spareRecs.back();
    g_spareRecs.pop_back();
    return r;
}

// Values of closed records with their buffers, for the fields of the next ones.
std::vector<std::map<int, Bytes>::node_type> g_spareValues;
const size_t kSpareValues = 1024;
const size_t kSpareValueBytes = 1024;  // a bigger buffer is given back, not kept

void KeepValues(std::map<int, Bytes>& values) {
    if (g_spareValues.capacity() < kSpareValues) g_spareValues.reserve(kSpareValues);
    while (!values.empty() && g_spareValues.size() < kSpareValues) {
        auto node = values.extract(values.begin());
        if (node.mapped().capacity() > kSpareValueBytes) continue;
        node.mapped().clear();
        g_spareValues.push_back(std::move(node));
    }
}

void FreeRec(RecObj* r) {
    Unlock(r);
    DropStorage(r);
    if (r->file) r->file->records.erase(r);
    if (r->table) ReleaseTableRef(r->table);
    HandleFree(r->handle);
    Bytes pending = std::move(r->pending), key = std::move(r->viaEntry.key);
    KeepValues(r->values);
    *r = RecObj();
    pending.clear();
    key.clear();
    if (pending.capacity() > 4096) Bytes().swap(pending);  // a big row is not kept for the next
    if (key.capacity() > 4096) Bytes().swap(key);
    r->pending = std::move(pending);
    r->viaEntry.key = std::move(key);
    g_spareRecs.push_back(r);
}

TesDateTime Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return TesDateTime{st.wYear, (uint8_t)st.wMonth, (uint8_t)st.wDay, (uint8_t)st.wHour, (uint8_t)st.wMinute,
                       (uint8_t)st.wSecond, (uint8_t)(st.wMilliseconds / 10)};
}

Bytes StoredData(FileObj* f, int64_t rid) {
    Stmt q(f->db, "SELECT data FROM s_rec WHERE rid=?");
    q.Bind(1, rid);
    return q.Step() ? q.Blob(0) : Bytes();
}

// What a record write without a savepoint changed so far, to take it back if a later step fails.
struct WriteUndo {
    int64_t insertedRid = 0;  // the new record row
    bool rowUpdated = false;  // the stored row's contents before
    int64_t oldVer = 0;
    Bytes oldKey, oldData;  // the row's natural-order key and fields before
    bool keys = false;  // the index entries were being changed
};

// The row first, so that the entries made again see the row they belong to; a step that
// fails does not keep the others from running.
void TakeBack(FileObj* f, TableObj* t, int64_t rid, const WriteUndo& u, const std::map<int, Bytes>& written,
              const std::map<int, Bytes>& stored) {
    auto attempt = [](auto&& step) {
        try {
            step();
        } catch (...) {
        }
    };
    if (u.rowUpdated)
        attempt([&] {
            Stmt(f->db, "UPDATE s_rec SET ver=?, data=?, k0=? WHERE rid=?")
                .Bind(1, u.oldVer).Bind(2, u.oldData).Bind(3, u.oldKey).Bind(4, rid).Run();
        });
    if (u.keys) {
        attempt([&] { DeleteKeys(t, rid, written); });
        if (u.rowUpdated) attempt([&] { WriteKeys(t, rid, stored); });
    }
    if (u.insertedRid) attempt([&] { Stmt(f->db, "DELETE FROM s_rec WHERE rid=?").Bind(1, u.insertedRid).Run(); });
}

BOOL WriteRecord(RecObj* r, bool quiet) {
    if (r->readOnly) FailNum(44, 2, 3);
    if (!r->table) Fail(1, "a scratch record cannot be stored");
    if (r->table->dead) Fail(99);
    if (r->deleted) Fail(85);
    FileObj* f = r->file;
    if (f->readOnly) {
        if (quiet) return TRUE;
        FailNum(44, 2, 3);
    }
    TableObj* t = r->table;
    bool filterCurrent = FilterCurrentBeforeWrite(t);
    CaptureStorage(r);
    // Plain writes take back their own changes if a step fails; a write that also stores
    // object storage or links keeps the savepoint.
    WriteOp op(f, r->pendingLinks.empty() && r->namedLinks.empty() && !r->objDirty);
    WriteUndo undo;
    TouchRecord(f, r);
    // The identity and the write time are set in the handle's values in place (other fields
    // keep their buffers, so pointers handed out by BackFieldGet stay valid); a failed write
    // puts them back.
    std::map<int, Bytes>& values = Values(r);
    auto oldId = values.find(0), oldTime = values.find(2);
    bool hadId = oldId != values.end(), hadTime = oldTime != values.end();
    Bytes idBefore = hadId ? oldId->second : Bytes(), timeBefore = hadTime ? oldTime->second : Bytes();
    int64_t newSeq = 0;  // the table's counter after this write took its number, if it did
    bool counterSet = false, hadCounter = false;
    int64_t counterBefore = 0;
    int64_t rid = r->rid, ver = 1;
    std::map<int, Bytes> stored;  // the values before this write, whose entries go
    try {
        if (!r->rid) {
            auto it = values.find(0);
            bool given = r->identGiven && it != values.end() && it->second.size() == 8;
            int64_t next = 1;
            if (int64_t* c = CounterOf(f, t->tid)) {
                next = *c;  // taken earlier in this transaction
            } else {
                Stmt q(f->db, "SELECT next_seq FROM s_table WHERE tid=?");
                q.Bind(1, t->tid);
                if (q.Step()) next = q.Int(0);
            }
            if (given) {
                uint32_t seq;
                memcpy(&seq, it->second.data(), 4);
                newSeq = std::max(next, (int64_t)seq + 1);
            } else {
                newSeq = next + 1;
                uint32_t seq = (uint32_t)next, tick = TakeIdentityTick();
                Bytes& id = ValueSlot(r, 0);
                id.resize(8);
                memcpy(id.data(), &seq, 4);
                memcpy(id.data() + 4, &tick, 4);
            }
        }
        TesDateTime now = Now();
        ValueSlot(r, 2).assign((const uint8_t*)&now, (const uint8_t*)&now + 8);
        uint8_t ident[8] = {};
        memcpy(ident, values[0].data(), std::min<size_t>(values[0].size(), 8));
        Bytes& data = f->rowBuffer;
        EncodeRecordInto(values, data);
        Bytes& k0 = f->keyBuffer;
        NaturalKeyInto(ident, k0);
        if (!rid) {
            rid = TakeRowId(f);
            Stmt(f->db, "INSERT INTO s_rec (rid, tid, ver, data, k0) VALUES (?, ?, 1, ?, ?)")
                .Bind(1, rid).Bind(2, t->tid).BindInPlace(3, data).BindInPlace(4, k0).Run();
            undo.insertedRid = rid;
        } else {
            Stmt q(f->db, "SELECT ver, k0, data FROM s_rec WHERE rid=?");
            q.Bind(1, rid);
            if (!q.Step()) Fail(85);
            undo.oldVer = q.Int(0);
            ver = undo.oldVer + 1;
            Bytes& before = f->previous[rid];
            q.BlobInto(2, before);
            stored = DecodeRecord(before);
            if (op.CallerUndoes()) {
                q.BlobInto(1, undo.oldKey);
                undo.oldData = before;
            }
            Stmt(f->db, "UPDATE s_rec SET ver=?, data=?, k0=? WHERE rid=?")
                .Bind(1, ver).BindInPlace(2, data).BindInPlace(3, k0).Bind(4, rid).Run();
            undo.rowUpdated = true;
        }
        if (r->objDirty) {
            if (r->objStore.empty())
                Stmt(f->db, "DELETE FROM s_obj WHERE rid=?").Bind(1, rid).Run();
            else
                Stmt(f->db, "INSERT OR REPLACE INTO s_obj (rid, storage) VALUES (?, ?)").Bind(1, rid).Bind(2, r->objStore).Run();
        }
        undo.keys = true;
        if (r->rid) DeleteKeys(t, rid, stored);
        WriteKeys(t, rid, values);
        for (const RecObj::PendingLink& l : r->pendingLinks)
            if (RowExists(f, l.farRid)) InsertLinkPair(f, rid, l.farRid, l.kindHere, l.kindThere);
        if (!r->namedLinks.empty()) WriteNamedLinks(r, rid, ident);
        LogChange(f, t->tid, ident, CHANGE_WRITE);
        if (newSeq) {
            // Before the operation ends: ending the last bracket writes the counters.
            if (int64_t* c = CounterOf(f, t->tid)) {
                hadCounter = true;
                counterBefore = *c;
            }
            SetCounter(f, t->tid, newSeq);
            counterSet = true;
        }
        op.Done();
    } catch (...) {
        // The number goes back unless ending the operation already wrote it to the catalog
        // (then it is only skipped).
        if (int64_t* c = counterSet ? CounterOf(f, t->tid) : nullptr) {
            if (hadCounter) *c = counterBefore;
            else f->counters.erase(t->tid);
        }
        // Without a savepoint the changes made so far are taken back here, unless the engine
        // already gave up the whole transaction.
        if (op.CallerUndoes() && !sqlite3_get_autocommit(f->db)) TakeBack(f, t, rid, undo, values, stored);
        if (hadId) values[0] = idBefore;
        else values.erase(0);
        if (hadTime) values[2] = timeBefore;
        else values.erase(2);
        throw;
    }
    // A written record is tested again: it may now match the filter, or no longer.
    if (filterCurrent) FilterRetestWritten(t, rid, values);
    r->pendingLinks.clear();
    r->namedLinks.clear();
    r->rid = rid;
    r->ver = ver;
    r->modified = false;
    r->objDirty = false;
    r->hasEntry = false;
    Unlock(r);
    return TRUE;
}

}  // namespace

BOOL StoreRecordWrite(RecObj* r) { return WriteRecord(r, false); }

RecObj* NewRecObj(FileObj* f, TableObj* t) {
    RecObj* r = TakeRecObj();
    r->file = f;
    r->table = t;
    if (t) ++t->refs;
    r->handle = HandleNew(HK_RECORD, r);
    f->records.insert(r);
    return r;
}

bool RowExists(FileObj* f, int64_t rid, int64_t* ver) {
    Stmt q(f->db, "SELECT ver FROM s_rec WHERE rid=?");
    q.Bind(1, rid);
    if (!q.Step()) return false;
    if (ver) *ver = q.Int(0);
    return true;
}

std::map<int, Bytes>& Values(RecObj* r) {
    if (!r->decoded) {
        r->values = DecodeRecord(r->pending);
        r->pending = Bytes();
        r->decoded = true;
    }
    return r->values;
}

Bytes& ValueSlot(RecObj* r, int id) {
    std::map<int, Bytes>& values = Values(r);
    auto at = values.lower_bound(id);
    if (at != values.end() && at->first == id) return at->second;
    if (g_spareValues.empty()) return values.emplace_hint(at, id, Bytes())->second;
    auto node = std::move(g_spareValues.back());
    g_spareValues.pop_back();
    node.key() = id;
    return values.insert(at, std::move(node))->second;
}

void LoadRecordFrom(RecObj* r, int64_t rid, int64_t ver, Bytes data) {
    r->rid = rid;
    r->ver = ver;
    if (!r->decoded || r->values.empty()) {
        // Nothing was handed out of this handle's values: decode only when asked, as many
        // handles (ranges, walks) are opened and closed without a field being read.
        r->values.clear();
        r->pending = std::move(data);
        r->decoded = false;
    } else {
        // Fields whose stored value equals the handle's keep their buffers (and the pointers
        // handed out for them); a lock refreshing an unchanged record moves nothing.
        std::map<int, Bytes> stored = DecodeRecord(data);
        for (auto& [id, v] : stored) {
            auto it = r->values.find(id);
            if (it != r->values.end() && it->second == v) v.swap(it->second);
        }
        r->values.swap(stored);
    }
    r->modified = false;
    r->objLoaded = false;
    r->objDirty = false;
    DropStorage(r);
}

void LoadRecord(RecObj* r, int64_t rid) {
    Stmt q(r->file->db, "SELECT ver, data FROM s_rec WHERE rid=?");
    q.Bind(1, rid);
    if (!q.Step()) Fail(85);
    LoadRecordFrom(r, rid, q.Int(0), q.Blob(1));
}

static BackRecord Opened(RecObj* r, int index, const Cursor* entry) {
    r->viaIndex = index;
    if (entry) {
        r->viaEntry = *entry;
        r->hasEntry = true;
    }
    return r->handle;
}

BackRecord OpenStored(TableObj* t, int64_t rid, int index, const Cursor* entry) {
    RecObj* r = NewRecObj(t->file, t);
    try {
        LoadRecord(r, rid);
    } catch (...) {
        FreeRec(r);
        throw;
    }
    return Opened(r, index, entry);
}

BackRecord OpenStoredFrom(TableObj* t, int64_t rid, int64_t ver, Bytes data, int index, const Cursor* entry) {
    RecObj* r = NewRecObj(t->file, t);
    try {
        LoadRecordFrom(r, rid, ver, std::move(data));
    } catch (...) {
        FreeRec(r);
        throw;
    }
    return Opened(r, index, entry);
}

void ReleaseLocksOf(FileObj* f) {
    for (auto it = g_locks.begin(); it != g_locks.end();) {
        if (it->second.file == f) {
            UnlockRecordRange(f, it->first.second);
            it = g_locks.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace store

using namespace store;

BackRecord BackRecCreate(BackTable table) {
    return Guarded((BackRecord)-1, [&] {
        TableObj* t = GetTable(table);
        return NewRecObj(t->file, t)->handle;
    });
}

BackRecord BackRecNew(BackTable table) { return BackRecCreate(table); }
BackRecord BackRecCreateEntry(BackTable table) { return BackRecCreate(table); }

BackRecord BackRecCopy(BackTable table, BackRecord source, int flags) {
    return Guarded((BackRecord)-1, [&] {
        RecObj* s = GetRec(source);
        TableObj* t = table ? GetTable(table) : nullptr;
        RecObj* r = NewRecObj(t ? t->file : s->file, t);
        if (!t) {
            if (s->table)
                for (const auto& [id, d] : s->table->fields) r->scratchTypes[id] = d.type;
            else
                r->scratchTypes = s->scratchTypes;
            r->scratchTableType = s->table ? s->table->type : s->scratchTableType;
        }
        // A field goes over only where the target holds the same id with the same kind: a
        // table of another book may use the id for something else.
        for (const auto& [id, v] : Values(s)) {
            if (id == 0 || id == 2) continue;
            DWORD to = RecFieldType(r, id);
            if (to && (to & 0x7FF) == (RecFieldType(s, id) & 0x7FF)) Values(r)[id] = v;
        }
        // A moved or copied group member keeps its memberships, in its book or another.
        if ((flags & 0x40000) && s->rid && !s->deleted) TakeCopiedLinks(s, r, 0x40000);
        if (flags & 1) {
            CaptureStorage(s);
            LoadStorage(s);
            r->objStore = s->objStore;
            r->objLoaded = true;
            r->objDirty = !r->objStore.empty();
        }
        r->modified = true;
        return r->handle;
    });
}

BOOL BackRecWrite(BackRecord record, int) {
    return Guarded(FALSE, [&] { return WriteRecord(GetRec(record), false); });
}

BOOL BackRecWriteQuiet(BackRecord record) {
    return Guarded(FALSE, [&] { return WriteRecord(GetRec(record), true); });
}

// A hook right before a write; this store needs none.
BOOL BackRecBeforeWrite(BackRecord record) {
    return Guarded(FALSE, [&] {
        GetRec(record);
        return TRUE;
    });
}

void BackRecAddRef(BackRecord record) {
    GuardedVoid([&] {
        auto* r = static_cast<RecObj*>(HandleGet(record, HK_RECORD));
        if (!r) Fail(1, "not a record handle");
        ++r->refs;
    });
}

void BackRecClose(BackRecord record, int) {
    GuardedVoid([&] {
        auto* r = static_cast<RecObj*>(HandleGet(record, HK_RECORD));
        if (!r) Fail(1, "not a record handle");
        if (--r->refs <= 0) FreeRec(r);
    });
}

void BackRecRevert(BackRecord record) {
    GuardedVoid([&] {
        RecObj* r = GetRec(record);
        DropStorage(r);
        if (r->rid && !r->deleted && RowExists(r->file, r->rid)) {
            LoadRecord(r, r->rid);
        } else if (!r->rid) {
            Values(r).clear();
            r->identGiven = false;
            r->modified = false;
            r->objStore.clear();
            r->objDirty = false;
        }
    });
}

BOOL BackRecIsStored(BackRecord record) {
    return Guarded(FALSE, [&] {
        RecObj* r = GetRec(record);
        return (BOOL)(r->rid && !r->deleted && r->table);
    });
}

BOOL BackRecIsModified(BackRecord record) {
    return Guarded(FALSE, [&] {
        RecObj* r = GetRec(record);
        CaptureStorage(r);
        return (BOOL)r->modified;
    });
}

int BackRecLock(BackRecord record) {
    return Guarded(0, [&] {
        RecObj* r = GetRec(record);
        if (!r->rid) {
            r->locked = true;
            return 1;
        }
        int64_t ver = 0;
        if (r->deleted || !RowExists(r->file, r->rid, &ver)) Fail(85);
        if (r->locked) return 1;
        auto key = LockKey(r);
        auto it = g_locks.find(key);
        if (it != g_locks.end()) return it->second.file == r->file ? 3 : 2;
        if (ver != r->ver && r->modified) return 3;  // changed meanwhile, and this handle holds edits
        if (!LockRecordRange(r->file, r->rid)) return 2;  // another process edits it
        if (!r->modified) LoadRecord(r, r->rid);
        g_locks[key] = LockHolder{r->file, r};
        r->locked = true;
        return 1;
    });
}

void BackRecUnlock(BackRecord record) {
    GuardedVoid([&] { Unlock(GetRec(record)); });
}

BOOL BackRecIsLocked(BackRecord record) {
    return Guarded(FALSE, [&] { return (BOOL)GetRec(record)->locked; });
}

BOOL BackRecDelete(BackRecord record) {
    return Guarded(FALSE, [&] {
        RecObj* r = GetRec(record);
        if (r->readOnly) FailNum(44, 2, 3);
        if (!r->rid || r->deleted || !r->table) Fail(85);
        FileObj* f = r->file;
        auto it = g_locks.find(LockKey(r));
        if (it != g_locks.end() && it->second.rec != r) Fail(85);
        bool ownRange = it == g_locks.end();
        if (ownRange && !LockRecordRange(f, r->rid)) Fail(85);
        struct RangeGuard {
            FileObj* f;
            int64_t rid;
            bool own;
            ~RangeGuard() {
                if (own) UnlockRecordRange(f, rid);
            }
        } range{f, r->rid, ownRange};
        WriteOp op(f);
        TouchRecord(f, r);
        Bytes old = StoredData(f, r->rid);
        if (old.empty()) Fail(85);
        f->previous[r->rid] = old;
        DeleteKeys(r->table, r->rid, DecodeRecord(old));
        DeleteLinksOf(f, r->rid);
        const Bytes& id = Values(r)[0];
        LogChange(f, r->table->tid, id.size() >= 4 ? id.data() : nullptr, CHANGE_DELETE);
        Stmt(f->db, "DELETE FROM s_obj WHERE rid=?").Bind(1, r->rid).Run();
        if (f->schemaVersion >= 9) Stmt(f->db, "DELETE FROM s_sched WHERE rid=?").Bind(1, r->rid).Run();
        Stmt(f->db, "DELETE FROM s_rec WHERE rid=?").Bind(1, r->rid).Run();
        op.Done();
        Unlock(r);
        r->deleted = true;
        return TRUE;
    });
}

BOOL BackRecTestFlag(BackRecord record, int) {
    return Guarded(FALSE, [&] {
        RecObj* r = GetRec(record);
        return (BOOL)(r->rid && (r->deleted || !RowExists(r->file, r->rid)));
    });
}

// Entries that a walk by positions must pass over: those no longer in the book and those
// the book's filter hides.
BOOL BackRecIsExcluded(BackRecord record) {
    return Guarded(FALSE, [&] {
        RecObj* r = GetRec(record);
        if (!r->rid) return FALSE;
        if (r->deleted || !RowExists(r->file, r->rid)) return TRUE;
        return (BOOL)(r->table && FilterHides(FilterOf(r->table), r->rid));
    });
}

BackRecord BackRecOpenAttached(BackRecord record) {
    return Guarded((BackRecord)-1, [&]() -> BackRecord {
        RecObj* r = GetRec(record);
        if (!r->rid || !r->table || !RowExists(r->file, r->rid)) return 0;
        BackRecord h = OpenStored(r->table, r->rid, 0, nullptr);
        static_cast<RecObj*>(HandleGet(h, HK_RECORD))->readOnly = true;
        return h;
    });
}

BOOL BackRecRestorePrevious(BackRecord record) {
    return Guarded(FALSE, [&] {
        RecObj* r = GetRec(record);
        FileObj* f = r->file;
        if (!r->rid || !r->table) return FALSE;
        auto prev = f->previous.find(r->rid);
        if (prev == f->previous.end()) return FALSE;
        CheckWritable(f);
        Bytes data = prev->second;
        std::map<int, Bytes> values = DecodeRecord(data);
        Bytes ident = values[0];
        ident.resize(8, 0);
        WriteOp op(f);
        TouchRecord(f, r);
        Bytes now = StoredData(f, r->rid);
        if (now.empty())
            Stmt(f->db, "INSERT INTO s_rec (rid, tid, ver, data, k0) VALUES (?, ?, 1, ?, ?)")
                .Bind(1, r->rid).Bind(2, r->table->tid).Bind(3, data).Bind(4, NaturalKey(ident.data())).Run();
        else
            Stmt(f->db, "UPDATE s_rec SET ver=ver+1, data=?, k0=? WHERE rid=?")
                .Bind(1, data).Bind(2, NaturalKey(ident.data())).Bind(3, r->rid).Run();
        if (!now.empty()) DeleteKeys(r->table, r->rid, DecodeRecord(now));
        WriteKeys(r->table, r->rid, values);
        LogChange(f, r->table->tid, ident.data(), CHANGE_WRITE);
        op.Done();
        if (now.empty())
            f->previous.erase(r->rid);
        else
            f->previous[r->rid] = now;
        LoadRecord(r, r->rid);
        r->deleted = false;
        return TRUE;
    });
}

// Restored entries are announced to a hosting groupware store; a standalone book has none.
void BackRecNotifyRestored(BackRecord) {}

BackTable BackRecGetTable(BackRecord record) {
    return Guarded((BackTable)-1, [&]() -> BackTable {
        RecObj* r = GetRec(record);
        return r->table ? r->table->handle : 0;
    });
}

DWORD BackRecGetType(BackRecord record) {
    return Guarded((DWORD)0, [&] {
        RecObj* r = GetRec(record);
        return r->table ? r->table->type : r->scratchTableType;
    });
}

DWORD BackRecGetTableType(BackRecord record) { return BackRecGetType(record); }

int BackRecGetAccess(BackRecord record) {
    return Guarded(0, [&] {
        RecObj* r = GetRec(record);
        return r->readOnly || r->file->readOnly ? 2 : 5;
    });
}

int BackRecGetAccessEx(BackRecord record) { return BackRecGetAccess(record); }

long BackRecGetId(BackRecord record) {
    return Guarded(0L, [&]() -> long {
        RecObj* r = GetRec(record);
        if (!r->rid || r->deleted || !r->table) return 0;
        if (FilterHides(FilterOf(r->table), r->rid)) return 0;  // the filter hides it: no position
        return PositionOf(r->table, r->viaIndex, r);
    });
}

int BackRecGetKind(BackRecord record) {
    return Guarded(0, [&] { return GetRec(record)->viaIndex; });
}

int BackIdCompare(const void* a, const void* b) {
    if (!a || !b) return a == b ? 0 : 1;
    int c = memcmp(a, b, 8);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

IStorage* BackRecGetObjectStorage(BackRecord record, int writable) {
    return Guarded((IStorage*)nullptr, [&]() -> IStorage* {
        RecObj* r = GetRec(record);
        if (writable && r->readOnly) FailNum(44, 2, 3);
        CaptureStorage(r);
        DropStorage(r);
        LoadStorage(r);
        HGLOBAL hg = GlobalAlloc(GMEM_MOVEABLE, r->objStore.size() ? r->objStore.size() : 1);
        if (!hg) FailNum(4, (unsigned)r->objStore.size());
        if (!r->objStore.empty()) {
            memcpy(GlobalLock(hg), r->objStore.data(), r->objStore.size());
            GlobalUnlock(hg);
        }
        ILockBytes* lb = nullptr;
        if (FAILED(CreateILockBytesOnHGlobal(hg, TRUE, &lb))) {
            GlobalFree(hg);
            Fail(5, "CreateILockBytesOnHGlobal");
        }
        if (r->objStore.empty()) {
            ULARGE_INTEGER zero{};
            lb->SetSize(zero);
        }
        IStorage* stg = nullptr;
        HRESULT hr = r->objStore.empty()
                         ? StgCreateDocfileOnILockBytes(lb, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg)
                         : StgOpenStorageOnILockBytes(lb, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg);
        if (FAILED(hr)) {
            lb->Release();
            Fail(5, "StgOpenStorageOnILockBytes");
        }
        // A storage made fresh for a record without one is no change of the record: its
        // empty form is the record's until something is written into it.
        if (r->objStore.empty() && SUCCEEDED(stg->Commit(STGC_DEFAULT))) {
            HGLOBAL made = nullptr;
            STATSTG st{};
            if (SUCCEEDED(GetHGlobalFromILockBytes(lb, &made)) && SUCCEEDED(lb->Stat(&st, STATFLAG_NONAME))) {
                const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(made));
                r->objStore.assign(p, p + (size_t)st.cbSize.QuadPart);
                GlobalUnlock(made);
            }
        }
        if (writable)
            r->lockBytes = lb;  // read back into the record at release or write
        else
            lb->Release();
        return stg;
    });
}

void BackRecReleaseObjectStorage(BackRecord record) {
    GuardedVoid([&] {
        RecObj* r = GetRec(record);
        CaptureStorage(r);
        DropStorage(r);
    });
}
