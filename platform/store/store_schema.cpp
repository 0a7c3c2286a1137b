// Tables and their schema: named, typed tables (names are data and compare exactly), field
// rows {id, name, type word, max length}, the fields every table has, and the store's own tables.
#include "store_private.h"

#include <string.h>
#include <time.h>

#include <optional>

namespace store {

namespace {

// Fields 0-2 exist in every table before any declared field.
const BackFieldRow kStandardFields[] = {
    {0, "RecordId", BACK_KIND_ID, 1},
    {1, "Private", BACK_KIND_I32, 1},
    {2, "Modified", BACK_KIND_DATE, 1},
};

// Tables whose schema is the store's own.
const BackFieldRow kReminderFields[] = {
    {3, "RemReference", BACK_KIND_DATE, 1},  {4, "RemOff", BACK_KIND_I32, 1},
    {5, "RemLead", BACK_KIND_I16 | BACK_TYPE_UNSIGNED, 1}, {6, "RemBefore", BACK_KIND_I32, 1},
    {7, "RemTune", BACK_KIND_TEXT, 260},     {8, "RemMessage", BACK_KIND_TEXT, 255},
    {9, "RemProgram", BACK_KIND_TEXT, 260},  {10, "RemPopup", BACK_KIND_I32, 1},
    {11, "RemAlarmTime", 0x4008, 1},         {12, "RemOffsetUnits", 0x2, 1},
    {13, "RemSnoozed", 0x5, 1},
};
// Ids begin at 3 because CreateTableRow has already given the table fields 0 to 2. DefineFieldsIn
// refuses to change a field that exists, so a row here that reused one of those ids with another
// type would make the whole definition fail.
const BackFieldRow kRepeatFields[] = {
    {3, "RepKind", BACK_KIND_I16, 1},        {4, "RepInterval", BACK_KIND_I16, 1},
    {5, "RepItems", BACK_KIND_I16 | BACK_TYPE_LIST, 1}, {6, "RepStart", BACK_KIND_DATE, 1},
    {7, "RepEnd", BACK_KIND_DATE, 1},        {8, "RepEndMode", BACK_KIND_I16, 1},
    {9, "RepCount", BACK_KIND_I16, 1},       {10, "RepCountUnit", BACK_KIND_I16, 1},
    {11, "RepOption", BACK_KIND_I16, 1},     {12, "RepDates", BACK_KIND_DATE | BACK_TYPE_LIST, 1},
    {13, "RepEnds", BACK_KIND_DATE | BACK_TYPE_LIST, 1}, {14, "ICal Info", 0x6, 1},
    {15, "RepeatReserved", 0x6, 1},
};
// Ids 5, 7 and 8 are left unused. NoticeOrder carries the index bit, so DefineFieldsIn builds an
// index for it, separate from the one DefineStoreTable puts on field 2.
const BackFieldRow kInTrayFields[] = {
    {3, "NoticeNumber", BACK_KIND_I32, 1},   {4, "NoticeOrder", BACK_KIND_I32 | BACK_TYPE_INDEXED, 1},
    {6, "Sender", BACK_KIND_TEXT, 255},      {9, "NoticeText", BACK_KIND_RICHTEXT, 1},
    {10, "ReadMarks", BACK_KIND_I32, 1},     {11, "AttachmentPaths", BACK_KIND_TEXT | BACK_TYPE_LIST, 260},
    {12, "AttachmentNames", BACK_KIND_TEXT | BACK_TYPE_LIST, 260}, {13, "Summarised", BACK_KIND_I32, 1},
    {14, "NoticeKind", BACK_KIND_I32, 1},    {15, "MeetingUid", BACK_KIND_TEXT, 255},
    {16, "Subject", BACK_KIND_TEXT, 255},    {17, "MeetingStart", BACK_KIND_DATE, 1},
    {18, "Sequence", BACK_KIND_I32, 1},
};

// BackTableEnum compares each table's type with this list and sets leaveOut to 1 on a match, so a
// caller can pass over the store's own tables.
const DWORD kStoreTableTypes[] = {0xfefffff5, 0xfefffff2, 0xfefffffb, 0xfffffff9, 0xfeffffed};

// Replaces the in-memory fields and indexes with what the catalog holds now. Both maps are cleared
// first, so a definition that has gone from the catalog does not linger in the object.
void LoadDefs(TableObj* t) {
    sqlite3* db = t->file->db;
    t->fields.clear();
    Stmt q(db, "SELECT fid, name, typeword, maxlen FROM s_field WHERE tid=?");
    q.Bind(1, t->tid);
    while (q.Step()) t->fields[(int)q.Int(0)] = FieldDef{q.Text(1), (DWORD)q.Int(2), (int)q.Int(3)};
    t->indexes.clear();
    Stmt qi(db, "SELECT kf, ties, deferred FROM s_index WHERE tid=?");
    qi.Bind(1, t->tid);
    while (qi.Step()) {
        IndexDef d;
        Bytes b = qi.Blob(1);
        // Ties are stored as 16-bit words, low byte first: the bytes 04 00 2C 01 give 4 and 300. A
        // lone trailing byte is ignored. The closing 0 is added here and not stored, so an empty
        // blob yields just {0}, the same list that DefineFieldsIn builds in memory for a new
        // index.
        for (size_t i = 0; i + 1 < b.size(); i += 2) d.ties.push_back((WORD)(b[i] | (b[i + 1] << 8)));
        d.ties.push_back(0);
        d.deferred = qi.Int(2) != 0;
        t->indexes[(int)qi.Int(0)] = d;
    }
}

// A false answer means the catalog row is gone, and the caller decides what that means: LoadTable
// fails with 99, while ReloadSchema marks the object dead.
bool LoadRow(TableObj* t) {
    Stmt q(t->file->db, "SELECT name, type, ident FROM s_table WHERE tid=?");
    q.Bind(1, t->tid);
    if (!q.Step()) return false;
    t->name = q.Text(0);
    t->type = (DWORD)q.Int(1);
    t->ident = q.Blob(2);
    return true;
}

// Answers 0 when no table has the name, so callers can test the result directly. It finds attached
// rows too, which is why a new name may not clash with one of those either.
int64_t FindTid(FileObj* f, const std::string& name) {
    Stmt q(f->db, "SELECT tid FROM s_table WHERE name=?");
    q.Bind(1, name);
    return q.Step() ? q.Int(0) : 0;
}

// Outside a transaction the catalog row found by name, the table's row and its definitions are
// read in one of their own, from one snapshot, rather than in one for each statement; inside
// one they share it already. A book marked as holding unsaved work, or inside a bracket, with no
// transaction open (the engine rolled it back) reads as before: ending the view would not end
// a transaction begun for it.
BackTable OpenTableByName(FileObj* f, const std::string& name) {
    // Held in an optional so that a view, once begun, lasts to the end of the function and also
    // covers the reads LoadTable makes below.
    std::optional<ReadView> view;
    if (sqlite3_get_autocommit(f->db) && f->frames.empty() && f->readDepth == 0 && (f->autoCommit || !f->dirtyTx))
        view.emplace(f);
    int64_t tid = 0;
    // The attach columns are read only from books at schema version 2 or later; in an older book
    // the name alone decides.
    if (f->schemaVersion >= 2) {
        Stmt q(f->db, "SELECT tid, attach_book, attach_table FROM s_table WHERE name=?");
        q.Bind(1, name);
        if (!q.Step()) return 0;
        tid = q.Int(0);
        // A row with an attach_book stands for a table kept in another book, so it must be handed
        // on before the search below, which matches this book's own table numbers.
        if (!q.IsNull(1)) return OpenAttachedTable(f, tid, q.Text(1), q.Text(2));
    } else {
        tid = FindTid(f, name);
    }
    if (!tid) return 0;
    // A table already open in this book is shared: a second open returns the same handle with one
    // more reference. Dead objects are skipped, so a handle to a deleted table is never given out
    // again, even if a new table has the same number.
    for (TableObj* t : f->tables)
        if (t->tid == tid && !t->dead) {
            ++t->refs;
            return t->handle;
        }
    // LoadTable registers the object but takes no reference, so the opener counts its own here.
    TableObj* t = LoadTable(f, tid);
    ++t->refs;
    return t->handle;
}

// Every successful open needs one matching release. With two opens the first release brings refs
// from 2 to 1 and returns, and the second tears the object down. After that the pointer must not
// be used.
void ReleaseTable(TableObj* t) {
    if (--t->refs > 0) return;
    TableLockForget(t);
    FileObj* f = t->file;
    // The object leaves the book's list before it is deleted; otherwise OpenTableByName and
    // ReloadSchema would walk over a freed pointer.
    if (f) {
        for (size_t i = 0; i < f->tables.size(); ++i)
            if (f->tables[i] == t) f->tables.erase(f->tables.begin() + i);
    }
    HandleFree(t->handle);
    delete t;
    // This comes last and uses the saved f, because t is gone by now and the call may close the
    // book that held the table.
    if (f && f->owner) CloseAttachedIfUnused(f);
}

// A table of the store's own schema: created, or, when the program made a table of that
// name and type first (conversions name the table and let the store declare it), declared
// on that table. Notices are kept in the order of their arrival: timeIndexed indexes the
// time of the last write, field 2.
BOOL DefineStoreTable(FileObj* f, const std::string& name, DWORD type, const BackFieldRow* rows, int n,
                      bool timeIndexed) {
    // Creating the table, its fields and its time index is one write. Each Fail below leaves
    // before op.Done is reached.
    WriteOp op(f);
    int64_t tid = FindTid(f, name);
    if (!tid) {
        CreateTableRow(f, name, type);
        tid = FindTid(f, name);
    } else {
        // An existing table is adopted only if its type matches and it lives in this book.
        // Adopting an attached one would declare the store's fields on a table of another book.
        Stmt q(f->db, "SELECT type, attach_book IS NULL FROM s_table WHERE tid=?");
        q.Bind(1, tid);
        if (!q.Step() || (DWORD)q.Int(0) != type || !q.Int(1)) Fail(87, name);
    }
    TableObj* t = GetTable(OpenTableByName(f, name));
    // Gives back the reference taken by the open on every way out, including a Fail, so defining a
    // store table does not leave it open.
    struct Release {
        TableObj* t;
        ~Release() { ReleaseTable(t); }
    } release{t};
    // Fields that already exist with the same type word count as defined, so running this twice
    // succeeds. If one of the eleven reminder fields existed with another type, the answer would
    // be 10 instead of 11 and the definition would fail.
    if (DefineFieldsIn(t, rows, n) != n) Fail(1, "the store's table schema was refused");
    // Field 2 exists from creation without the index bit, and DefineFieldsIn leaves existing
    // fields alone, so the index is added by hand: the type word and index row in the catalog,
    // then the same two in memory. The count test skips this when the index is already there.
    if (timeIndexed && !t->indexes.count(2)) {
        DWORD timeType = BACK_KIND_DATE | BACK_TYPE_INDEXED;
        Stmt(f->db, "UPDATE s_field SET typeword=? WHERE tid=? AND fid=2").Bind(1, (int64_t)timeType).Bind(2, tid).Run();
        Stmt(f->db, "INSERT OR IGNORE INTO s_index (tid, kf, ties) VALUES (?, 2, x'')").Bind(1, tid).Run();
        t->fields[2].type = timeType;
        IndexDef d;
        d.ties.push_back(0);
        t->indexes[2] = d;
        // An adopted table may already hold records, and these need keys in the new index.
        RebuildIndex(t, 2);
    }
    LogChange(f, tid, nullptr, CHANGE_TABLE);
    op.Done();
    return TRUE;
}

}  // namespace

// Returns a registered object or throws; it never answers null. The handle and the list entry come
// last, so a missing row or a failed lock leaves nothing behind for others to find.
TableObj* LoadTable(FileObj* f, int64_t tid) {
    auto* t = new TableObj();
    t->file = f;
    t->tid = tid;
    if (!LoadRow(t)) {
        delete t;
        Fail(99);
    }
    LoadDefs(t);
    try {
        TableLockOpen(t);
    } catch (...) {
        delete t;
        throw;
    }
    t->handle = HandleNew(HK_TABLE, t);
    f->tables.push_back(t);
    return t;
}

// Refreshes the open tables in place after the catalog has changed, so the handles that callers
// hold keep pointing at the same objects.
void ReloadSchema(FileObj* f) {
    CheckAttachedRows(f);
    for (TableObj* t : f->tables) {
        if (t->dead) continue;
        if (!LoadRow(t)) {
            // The object is only marked, not freed, because callers still hold its handle and will
            // release it themselves.
            t->dead = true;
            continue;
        }
        LoadDefs(t);
        // Cursors and batches belong to the earlier state of the table, so they are dropped, and a
        // rowGen value noted before the reload no longer matches.
        t->cursors.clear();
        t->batches.clear();
        ++t->rowGen;
    }
}

// Must run inside the caller's WriteOp, since it makes several inserts that belong together. It
// neither opens the table nor logs the change; the callers do that.
void CreateTableRow(FileObj* f, const std::string& name, DWORD type) {
    if (FindTid(f, name)) Fail(87, name);
    Stmt(f->db, "INSERT INTO s_table (name, type, ident) VALUES (?, ?, x'')").Bind(1, name).Bind(2, (int64_t)type).Run();
    // Read at once, because the field and index inserts below would replace the last row id with
    // their own.
    int64_t tid = sqlite3_last_insert_rowid(f->db);
    // The identity: creation time and the table's number.
    uint8_t ident[8];
    // Two tables made within the same second still differ in the second half, which holds the
    // number. The row is first inserted with an empty identity because that number is known only
    // after the insert.
    DWORD now = (DWORD)time(nullptr);
    memcpy(ident, &now, 4);
    DWORD n = (DWORD)tid;
    memcpy(ident + 4, &n, 4);
    Stmt(f->db, "UPDATE s_table SET ident=? WHERE tid=?").BindBlob(1, ident, 8).Bind(2, tid).Run();
    // One prepared statement serves all the standard fields. SQLite refuses new bindings on a
    // statement that has been stepped and not reset, hence the Reset after each run.
    Stmt ins(f->db, "INSERT INTO s_field (tid, fid, name, typeword, maxlen) VALUES (?, ?, ?, ?, ?)");
    for (const BackFieldRow& r : kStandardFields) {
        ins.Bind(1, tid).Bind(2, r.id).Bind(3, std::string(r.name)).Bind(4, (int64_t)r.type).Bind(5, r.maxLength);
        ins.Run();
        ins.Reset();
    }
    // Field 0 is indexed in every table from the start. No rebuild is needed, as a new table has
    // no records.
    Stmt(f->db, "INSERT INTO s_index (tid, kf, ties) VALUES (?, 0, x'')").Bind(1, tid).Run();
}

// Defines rows on a table inside the caller's write; answers how many are defined.
int DefineFieldsIn(TableObj* t, const BackFieldRow* rows, int count) {
    sqlite3* db = t->file->db;
    int defined = 0;
    std::vector<int> newIndexes;
    for (int i = 0; i < count; ++i) {
        const BackFieldRow& r = rows[i];
        // A row with an id outside 0 to 65535 is skipped without an error. The caller notices only
        // because the answer is smaller than the count it passed.
        if (r.id < 0 || r.id > 0xffff) continue;
        auto it = t->fields.find(r.id);
        if (it != t->fields.end()) {
            // Only the type word is compared. A different name or maximum length is ignored and
            // the existing one stays. Given one new row, one identical row and one with a
            // conflicting type, the answer is 2.
            if (it->second.type == r.type) ++defined;  // an identical redefinition counts
            continue;
        }
        std::string name = r.name ? r.name : "";
        Stmt(db, "INSERT INTO s_field (tid, fid, name, typeword, maxlen) VALUES (?, ?, ?, ?, ?)")
            .Bind(1, t->tid).Bind(2, r.id).Bind(3, name).Bind(4, (int64_t)r.type).Bind(5, r.maxLength).Run();
        t->fields[r.id] = FieldDef{name, r.type, r.maxLength};
        if (r.type & BACK_TYPE_INDEXED) {
            Stmt(db, "INSERT OR IGNORE INTO s_index (tid, kf, ties) VALUES (?, ?, x'')").Bind(1, t->tid).Bind(2, r.id).Run();
            IndexDef d;
            d.ties.push_back(0);
            t->indexes[r.id] = d;
            newIndexes.push_back(r.id);
        }
        ++defined;
    }
    // Indexes are built after the loop, once all the rows of this call are defined.
    for (int kf : newIndexes) RebuildIndex(t, kf);
    return defined;
}

// Answers 0 for a field the table does not have, and BackFieldExists and BackFieldIsHidden rely on
// that as their test for existence.
DWORD FieldType(const TableObj* t, int id) {
    auto it = t->fields.find(id);
    return it == t->fields.end() ? 0 : it->second.type;
}

// A record that belongs to no table keeps its field types itself, in scratchTypes.
DWORD RecFieldType(const RecObj* r, int id) {
    if (r->table) return FieldType(r->table, id);
    auto it = r->scratchTypes.find(id);
    return it == r->scratchTypes.end() ? 0 : it->second;
}

// ReleaseTable is local to this unit; this is the way in for the rest of the store.
void ReleaseTableRef(TableObj* t) { ReleaseTable(t); }

}  // namespace store

using namespace store;

// A section's entry table: created as any table, with the section's form noun, tab letter
// and flag kept in its catalog row.
BOOL BackSectionTableCreate(BackFile file, const char* name, DWORD type, const char* noun, const char* letter,
                            int flag, INT_PTR) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        // Tested before the name becomes a std::string, which must not be built from a null
        // pointer.
        if (!name) Fail(90);
        WriteOp op(f);
        CreateTableRow(f, name, type);
        int64_t tid = FindTid(f, name);
        Stmt(f->db, "UPDATE s_table SET section_noun=?, section_letter=?, section_flag=? WHERE tid=?")
            .Bind(1, std::string(noun ? noun : "")).Bind(2, std::string(letter ? letter : "")).Bind(3, flag)
            .Bind(4, tid).Run();
        LogChange(f, tid, nullptr, CHANGE_TABLE);
        op.Done();
        return TRUE;
    });
}

// Only creates the table with its standard fields. The caller gets no handle and opens the table
// with BackTableOpen. A name already in use fails with 87.
BOOL BackTableCreate(BackFile file, const char* name, DWORD type) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (!name) Fail(90);
        WriteOp op(f);
        CreateTableRow(f, name, type);
        LogChange(f, FindTid(f, name), nullptr, CHANGE_TABLE);
        op.Done();
        return TRUE;
    });
}

// Three outcomes: a handle, 0 when the book has no table of that name, and -1 on a failure.
// Testing for 0 alone would take a failure for a handle.
BackTable BackTableOpen(BackFile file, const char* name) {
    return Guarded((BackTable)-1, [&] {
        FileObj* f = GetFile(file);
        if (!name) Fail(90);
        // Outside any bracket, so that the keys are made again in a write of their own; a
        // book busy elsewhere keeps its keys until a later open.
        if (f->collationStale && f->frames.empty() && f->readDepth == 0) {
            try {
                RebuildTextKeys(f);
            } catch (Failure&) {
            }
        }
        BackTable h = OpenTableByName(f, name);
        if (h) TableHandleOpened(GetTable(h));
        return h;
    });
}

void BackTableClose(BackTable table, int) {
    GuardedVoid([&] {
        auto* t = static_cast<TableObj*>(HandleGet(table, HK_TABLE));
        if (!t) Fail(1, "not a table handle");
        // Must come before ReleaseTable, which may delete the object.
        TableHandleClosing(t);
        ReleaseTable(t);
    });
}

BOOL BackTableDelete(BackTable table) {
    return Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        // For an attached table, owner is the book whose catalog names it and catalogTid is its
        // row there, while file and tid refer to the book that really holds the table.
        if (t->owner) {
            // Only this book's row goes: the table and its entries stay in the other book.
            FileObj* owner = t->owner;
            WriteOp op(owner);
            Stmt(owner->db, "DELETE FROM s_table WHERE tid=? AND attach_book IS NOT NULL").Bind(1, t->catalogTid).Run();
            LogChange(owner, t->catalogTid, nullptr, CHANGE_TABLE);
            op.Done();
            t->dead = true;
            return TRUE;
        }
        FileObj* f = t->file;
        WriteOp op(f);
        // The order matters: objects and links are found through the record rows, so they must go
        // before s_rec is emptied, or the subqueries would find nothing and leave them orphaned.
        Stmt(f->db, "DELETE FROM s_obj WHERE rid IN (SELECT rid FROM s_rec WHERE tid=?)").Bind(1, t->tid).Run();
        // Rows of one link share a pair number. Deleting by pair also removes the row whose owner
        // is a record in another table, so no half of a link is left.
        Stmt(f->db, "DELETE FROM s_link WHERE pair IN (SELECT pair FROM s_link WHERE owner IN (SELECT rid FROM s_rec WHERE tid=?))")
            .Bind(1, t->tid).Run();
        for (const char* sql : {"DELETE FROM s_key WHERE tid=?", "DELETE FROM s_rec WHERE tid=?",
                                "DELETE FROM s_index WHERE tid=?", "DELETE FROM s_field WHERE tid=?",
                                "DELETE FROM s_table WHERE tid=?"})
            Stmt(f->db, sql).Bind(1, t->tid).Run();
        LogChange(f, t->tid, nullptr, CHANGE_TABLE);
        op.Done();
        // Memory is marked only after the write is done, so a delete that fails earlier leaves the
        // table usable. The object itself stays until its handles are closed.
        t->dead = true;
        for (RecObj* r : f->records)
            if (r->table == t) r->deleted = true;
        return TRUE;
    });
}

BOOL BackTableRename(BackTable table, const char* name) {
    return Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        if (!name) Fail(90);
        // Without this early return, renaming a table to its present name would find its own row
        // below and fail with 87.
        if (t->name == name) return TRUE;
        // An attached table is renamed in this book's catalog only.
        FileObj* f = t->owner ? t->owner : t->file;
        int64_t tid = t->owner ? t->catalogTid : t->tid;
        WriteOp op(f);
        if (FindTid(f, name)) Fail(87, name);
        Stmt(f->db, "UPDATE s_table SET name=? WHERE tid=?").Bind(1, std::string(name)).Bind(2, tid).Run();
        LogChange(f, tid, nullptr, CHANGE_TABLE);
        op.Done();
        t->name = name;
        return TRUE;
    });
}

BOOL BackTableEnum(BackFile file, int n, char* name, int size, DWORD* type, int* leaveOut) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        // Positions count from 1, so n = 1 reads offset 0. FALSE past the last table ends the
        // caller's loop. Attached tables are listed as well, and deleting a table shifts the later
        // positions down.
        if (n < 1) return FALSE;
        Stmt q(f->db, "SELECT name, type FROM s_table ORDER BY tid LIMIT 1 OFFSET ?");
        q.Bind(1, n - 1);
        if (!q.Step()) return FALSE;
        std::string nm = q.Text(0);
        DWORD ty = (DWORD)q.Int(1);
        if (name) {
            // The size includes the closing zero: a five-letter name needs 6 bytes, and a smaller
            // buffer fails with 80 and the number 6. Nothing is cut short.
            if ((int)nm.size() + 1 > size) FailNum(80, (unsigned)nm.size() + 1);
            memcpy(name, nm.c_str(), nm.size() + 1);
        }
        if (type) *type = ty;
        if (leaveOut) {
            *leaveOut = 0;
            for (DWORD s : kStoreTableTypes)
                if (s == ty) *leaveOut = 1;
        }
        return TRUE;
    });
}

DWORD BackTableGetType(BackTable table) {
    return Guarded((DWORD)0, [&] { return GetTable(table)->type; });
}

BackFile BackTableGetFile(BackTable table) {
    return Guarded((BackFile)-1, [&] {
        TableObj* t = GetTable(table);
        // For an attached table this is the book it was opened through, not the one that stores
        // its records.
        return t->owner ? t->owner->handle : t->file->handle;
    });
}

BOOL BackTableGetName(BackTable table, char* buffer, int size) {
    return Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        if ((int)t->name.size() + 1 > size) FailNum(80, (unsigned)t->name.size() + 1);
        memcpy(buffer, t->name.c_str(), t->name.size() + 1);
        return TRUE;
    });
}

BOOL BackTableGetId(BackTable table, BYTE* id8) {
    return Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        // Cleared first, so an identity shorter than 8 bytes is followed by zeros.
        memset(id8, 0, 8);
        memcpy(id8, t->ident.data(), t->ident.size() < 8 ? t->ident.size() : 8);
        return TRUE;
    });
}

int BackTableGetRights(BackTable table) {
    // The test is on the book that holds the table, so an attached table in a read-only book
    // answers 2 even if the book naming it can be written.
    return Guarded(0, [&] { return GetTable(table)->file->readOnly ? 2 : 5; });
}

int BackTableGetAccess(BackTable table) { return BackTableGetRights(table); }

int BackDefineFields(BackTable table, const BackFieldRow* rows, int count) {
    return Guarded(0, [&] {
        TableObj* t = GetTable(table);
        if (!rows || count < 0) Fail(1, "no field rows");
        WriteOp op(t->file);
        int n = 0;
        try {
            n = DefineFieldsIn(t, rows, count);
        } catch (...) {
            LoadDefs(t);
            throw;
        }
        LogChange(t->file, t->tid, nullptr, CHANGE_TABLE);
        op.Done();
        return n;
    });
}

int BackAddField(BackTable table, const char* name, DWORD type, int maxLength) {
    return Guarded(-1, [&] {
        TableObj* t = GetTable(table);
        // The new id is one above the highest in use, and at least 3: a table with only the
        // standard fields gets 3, and one whose last field is 13 gets 14. Gaps lower down are not
        // filled.
        int id = t->fields.empty() ? 3 : t->fields.rbegin()->first + 1;
        if (id < 3) id = 3;
        BackFieldRow row{id, name, type, maxLength};
        WriteOp op(t->file);
        if (DefineFieldsIn(t, &row, 1) != 1) Fail(1, "the field cannot be added");
        op.Done();
        return id;
    });
}

BOOL BackFieldGetName(BackTable table, int id, char* buffer, int size) {
    return Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        auto it = t->fields.find(id);
        if (it == t->fields.end()) return FALSE;
        const std::string& n = it->second.name;
        if ((int)n.size() + 1 > size) FailNum(80, (unsigned)n.size() + 1);
        memcpy(buffer, n.c_str(), n.size() + 1);
        return TRUE;
    });
}

DWORD BackFieldGetType(BackTable table, int id) {
    // Bits above 0x7FF are removed, so a field declared as 0x4008 is reported as 0x8. Code that
    // needs the higher bits must use FieldType.
    return Guarded((DWORD)0, [&] { return FieldType(GetTable(table), id) & 0x7FF; });
}

int BackFieldGetMaxLength(BackTable table, int id) {
    return Guarded(0, [&] {
        TableObj* t = GetTable(table);
        auto it = t->fields.find(id);
        return it == t->fields.end() ? 0 : it->second.maxLength;
    });
}

BOOL BackFieldIsList(BackTable table, int id) {
    return Guarded(FALSE, [&] { return (BOOL)((FieldType(GetTable(table), id) & BACK_TYPE_LIST) != 0); });
}

BOOL BackFieldIsHidden(BackTable table, int id) {
    return Guarded(FALSE, [&] {
        DWORD ty = FieldType(GetTable(table), id);
        // The type is tested first so that a missing field is not called hidden. Field 1 is
        // reported as visible unless its type has the internal bit.
        return (BOOL)(ty && (id == 0 || id == 2 || (ty & BACK_TYPE_INTERNAL)));
    });
}

BOOL BackFieldExists(INT_PTR tableOrRecord, int id) {
    return Guarded(FALSE, [&] {
        // The handle may be of either kind. A record is tried first, and anything else goes to
        // GetTable.
        if (auto* r = static_cast<RecObj*>(HandleGet(tableOrRecord, HK_RECORD))) return (BOOL)(RecFieldType(r, id) != 0);
        return (BOOL)(FieldType(GetTable(tableOrRecord), id) != 0);
    });
}

int BackFieldFind(BackTable table, const char* name) {
    return Guarded(-1, [&] {
        TableObj* t = GetTable(table);
        // Names are not checked for duplicates when fields are defined; the fields are walked in
        // id order, so the lowest id wins. A null name matches nothing and gives -1.
        for (const auto& [id, d] : t->fields)
            if (name && d.name == name) return id;
        return -1;
    });
}

BOOL BackAlarmTableCreate(BackFile file, const char* name, DWORD type) {
    return Guarded(FALSE, [&] {
        return DefineStoreTable(GetFile(file), name ? name : "__REMINDER", type ? type : 0xfefffff5, kReminderFields,
                                (int)(sizeof kReminderFields / sizeof kReminderFields[0]), false);
    });
}

BOOL BackRepeatInitStore(BackFile file) {
    return Guarded(FALSE, [&] {
        return DefineStoreTable(GetFile(file), "__REPEAT", 0xfefffff2, kRepeatFields,
                                (int)(sizeof kRepeatFields / sizeof kRepeatFields[0]), false);
    });
}

BOOL BackRepeatStoreInit(BackFile file) { return BackRepeatInitStore(file); }

// The in-tray's notices are ordered by their arrival: the time field 2 of each record.
static BOOL CreateInTray(FileObj* f, const std::string& name) {
    return DefineStoreTable(f, name, 0xfefffffb, kInTrayFields, (int)(sizeof kInTrayFields / sizeof kInTrayFields[0]),
                            true);
}

BOOL BackInTrayCreate(BackFile file, const char*, DWORD) {
    // The name and type arguments are ignored: the table is always InBox with the in-tray type.
    return Guarded(FALSE, [&] { return CreateInTray(GetFile(file), "InBox"); });
}

BOOL BackSpecialTableDefine(BackFile file, const char* name) {
    return Guarded(FALSE, [&] { return CreateInTray(GetFile(file), name ? name : "InBox"); });
}

// Each section kind has a block of display strings; a table accepts only its own kind's block.
static const struct {
    int firstId;
    // A block may serve two table types. Just the 40500 block uses this, for 1296 and 1280; the
    // others repeat their single type.
    DWORD types[2];
} kStringBlocks[] = {
    {40000, {256, 256}},   {40100, {768, 768}},   {40200, {1792, 1792}}, {40300, {512, 512}},
    {40400, {1024, 1024}}, {40500, {1296, 1280}}, {40600, {1536, 1536}}, {40700, {2304, 2304}},
};

BOOL BackTableBindStrings(BackTable table, HMODULE module, int firstId) {
    return Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        for (const auto& b : kStringBlocks) {
            if (b.firstId != firstId) continue;
            // A table of type 256 accepts block 40000, but asking for 40100 answers FALSE and
            // keeps its earlier binding. An id that starts no block falls through to the same
            // answer.
            if (t->type != b.types[0] && t->type != b.types[1]) return FALSE;
            // The binding lives in the open object only, so all holders of the handle share it,
            // and it must be made again after the last close.
            t->strings = module;
            t->firstString = firstId;
            return TRUE;
        }
        return FALSE;
    });
}
