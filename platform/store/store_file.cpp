// Book files: one SQLite database per book, created with the store's own tables, opened only
// when it carries our application id, closed discarding unsaved changes; copies and deletion.
#include "store_private.h"

#include <string.h>

#include <vector>

namespace store {

namespace {

const int kApplicationId = 0x54455336;  // "TES6"
// 2: the catalog keeps section-table properties and tables attached from other books.
// 3: records are indexed by table in the order they were made, so that adding one appends;
//    the change log numbers its rows without a separate counter (only its oldest rows go).
// 4: index entries are no longer indexed by record: a record's entries are made again from
//    its stored values to delete them, which spares every write an index to keep.
// 5: the natural order is kept in the record rows (k0) and their index, instead of one
//    s_key entry per record; the view s_key0 shows it as s_key rows of index 0.
// 6: the change log has a row per table and transaction, not one per change.
// 7: the record rows no longer hold their identity twice: k0 alone keeps it.
// 8: record row ids are given by the store (s_meta "rid_top", the highest ever given, written
//    once per bracket) instead of AUTOINCREMENT, which rewrote sqlite_sequence on every insert.
// 9: a link may lead into another book: its row names that book, the table and the record's
//    identity there, and the kind seen from there (no partner row in this book).
// 10: meetings keep their scheduling data in s_sched, one row per entry.
const int kSchemaVersion = 10;

const char kCreateSchema[] =
    "CREATE TABLE s_meta (key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
    "CREATE TABLE s_table (tid INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, type INTEGER NOT NULL,"
    " ident BLOB NOT NULL, next_seq INTEGER NOT NULL DEFAULT 1, section_noun TEXT, section_letter TEXT,"
    " section_flag INTEGER, attach_book TEXT, attach_table TEXT);"
    "CREATE TABLE s_field (tid INTEGER NOT NULL, fid INTEGER NOT NULL, name TEXT NOT NULL,"
    " typeword INTEGER NOT NULL, maxlen INTEGER NOT NULL, PRIMARY KEY (tid, fid)) WITHOUT ROWID;"
    "CREATE TABLE s_index (tid INTEGER NOT NULL, kf INTEGER NOT NULL, ties BLOB NOT NULL,"
    " deferred INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tid, kf)) WITHOUT ROWID;"
    "CREATE TABLE s_rec (rid INTEGER PRIMARY KEY, tid INTEGER NOT NULL,"
    " ver INTEGER NOT NULL, data BLOB NOT NULL, k0 BLOB NOT NULL);"
    "CREATE INDEX s_rec_nat ON s_rec (tid, k0);"
    "CREATE VIEW s_key0 AS SELECT tid, 0 AS kf, k0 AS k, rid, 0 AS item FROM s_rec;"
    "CREATE TABLE s_key (tid INTEGER NOT NULL, kf INTEGER NOT NULL, k BLOB NOT NULL, rid INTEGER NOT NULL,"
    " item INTEGER NOT NULL, PRIMARY KEY (tid, kf, k, rid, item)) WITHOUT ROWID;"
    "CREATE TABLE s_obj (rid INTEGER PRIMARY KEY, storage BLOB NOT NULL);"
    "CREATE TABLE s_link (lid INTEGER PRIMARY KEY AUTOINCREMENT, pair INTEGER NOT NULL, owner INTEGER NOT NULL,"
    " kind INTEGER NOT NULL, far_rid INTEGER NOT NULL, ord INTEGER NOT NULL,"
    " far_book TEXT, far_table TEXT, far_ident BLOB, far_kind INTEGER);"
    "CREATE INDEX s_link_owner ON s_link (owner, ord);"
    "CREATE INDEX s_link_far ON s_link (far_rid);"
    "CREATE TABLE s_log (seq INTEGER PRIMARY KEY, session INTEGER NOT NULL, tid INTEGER NOT NULL,"
    " changes BLOB NOT NULL);"
    "CREATE TABLE s_sched (rid INTEGER PRIMARY KEY, data BLOB NOT NULL);";

// What a book of an earlier schema version lacks, added when it is opened for writing.
const char kUpgradeToVersion2[] =
    "ALTER TABLE s_table ADD COLUMN section_noun TEXT;"
    "ALTER TABLE s_table ADD COLUMN section_letter TEXT;"
    "ALTER TABLE s_table ADD COLUMN section_flag INTEGER;"
    "ALTER TABLE s_table ADD COLUMN attach_book TEXT;"
    "ALTER TABLE s_table ADD COLUMN attach_table TEXT;";

const char kUpgradeToVersion3[] =
    "DROP INDEX IF EXISTS s_rec_ident;"
    "CREATE INDEX IF NOT EXISTS s_rec_table ON s_rec (tid, rid);"
    "CREATE TABLE s_log_3 (seq INTEGER PRIMARY KEY, session INTEGER NOT NULL, tid INTEGER NOT NULL,"
    " rid INTEGER NOT NULL, idword INTEGER NOT NULL, op INTEGER NOT NULL);"
    "INSERT INTO s_log_3 SELECT seq, session, tid, rid, idword, op FROM s_log;"
    "DROP TABLE s_log;"
    "ALTER TABLE s_log_3 RENAME TO s_log;";

const char kUpgradeToVersion4[] = "DROP INDEX IF EXISTS s_key_rid;";

// Each record row gets its natural-order key; index 0's entries leave s_key except in tables
// whose index 0 has tie-breaks.
void UpgradeToVersion5(sqlite3* db) {
    Exec(db, "ALTER TABLE s_rec ADD COLUMN k0 BLOB");
    {
        Stmt q(db, "SELECT rid, ident FROM s_rec");
        Stmt set(db, "UPDATE s_rec SET k0=? WHERE rid=?");
        while (q.Step()) {
            Bytes ident = q.Blob(1);
            ident.resize(8, 0);
            set.Bind(1, NaturalKey(ident.data())).Bind(2, q.Int(0)).Run();
            set.Reset();
        }
    }
    Exec(db,
         "CREATE INDEX s_rec_nat ON s_rec (tid, k0);"
         "DROP INDEX IF EXISTS s_rec_table;"
         "DELETE FROM s_key WHERE kf=0 AND tid NOT IN (SELECT tid FROM s_index WHERE kf=0 AND length(ties)>0);"
         "CREATE VIEW s_key0 AS SELECT tid, 0 AS kf, k0 AS k, rid, 0 AS item FROM s_rec;");
}

// An empty row keeps the log's numbering going for sessions that remember the last number.
const char kUpgradeToVersion6[] =
    "CREATE TABLE s_log_6 (seq INTEGER PRIMARY KEY, session INTEGER NOT NULL, tid INTEGER NOT NULL,"
    " changes BLOB NOT NULL);"
    "INSERT INTO s_log_6 (seq, session, tid, changes) SELECT max(seq), 0, 0, x'' FROM s_log"
    " HAVING max(seq) IS NOT NULL;"
    "DROP TABLE s_log;"
    "ALTER TABLE s_log_6 RENAME TO s_log;";

// The record table is made again without AUTOINCREMENT (and, for books before version 7,
// without the identity column); the highest row id it ever gave moves to s_meta, so that a
// deleted record's id is never given again.
const char kUpgradeToVersion8[] =
    "DROP VIEW s_key0;"
    "CREATE TABLE s_rec_8 (rid INTEGER PRIMARY KEY, tid INTEGER NOT NULL,"
    " ver INTEGER NOT NULL, data BLOB NOT NULL, k0 BLOB NOT NULL);"
    "INSERT INTO s_rec_8 (rid, tid, ver, data, k0) SELECT rid, tid, ver, data, k0 FROM s_rec;"
    "INSERT OR REPLACE INTO s_meta (key, value)"
    " SELECT 'rid_top', max(coalesce((SELECT seq FROM sqlite_sequence WHERE name='s_rec'), 0),"
    " coalesce((SELECT max(rid) FROM s_rec), 0));"
    "DELETE FROM sqlite_sequence WHERE name='s_rec';"
    "DROP TABLE s_rec;"
    "ALTER TABLE s_rec_8 RENAME TO s_rec;"
    "CREATE INDEX s_rec_nat ON s_rec (tid, k0);"
    "CREATE VIEW s_key0 AS SELECT tid, 0 AS kf, k0 AS k, rid, 0 AS item FROM s_rec;";

// Columns a link row into another book needs; a book that has some of them keeps them.
void UpgradeToVersion9(sqlite3* db) {
    const char* const columns[][2] = {
        {"far_book", "TEXT"}, {"far_table", "TEXT"}, {"far_ident", "BLOB"}, {"far_kind", "INTEGER"}};
    for (const auto& c : columns) {
        Stmt q(db, "SELECT 1 FROM pragma_table_info('s_link') WHERE name=?");
        q.Bind(1, std::string(c[0]));
        if (!q.Step()) Exec(db, (std::string("ALTER TABLE s_link ADD COLUMN ") + c[0] + " " + c[1]).c_str());
    }
}
const char kUpgradeToVersion10[] = "CREATE TABLE IF NOT EXISTS s_sched (rid INTEGER PRIMARY KEY, data BLOB NOT NULL);";

LCID g_textLcid = 0;  // collation of BackFileCompareText: the language of the book opened last

}  // namespace

// A checkpoint copies each page once however many commits changed it since the last: with
// room for 4,000 pages (16 MB) of log, a run of commits that keep rewriting the same index
// pages (an import) copies far fewer pages than with the engine's 1,000.
const char kBookPragmas[] =
    "PRAGMA synchronous=FULL; PRAGMA cell_size_check=ON; PRAGMA temp_store=MEMORY;"
    " PRAGMA wal_autocheckpoint=4000; PRAGMA cache_size=-32768";

namespace {

// journalMode: how the connection's writes are made safe; null leaves a read-only book as it is.
void SetPragmasWith(sqlite3* db, const char* journalMode) {
    // Room for the engine's many small allocations per statement, so that they do not each
    // go to the process heap.
    sqlite3_db_config(db, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 512, 512);
    sqlite3_busy_timeout(db, 5000);
    if (journalMode) Exec(db, journalMode);
    Exec(db, kBookPragmas);
}

void SetPragmas(sqlite3* db, bool readOnly) { SetPragmasWith(db, readOnly ? nullptr : "PRAGMA journal_mode=WAL"); }

}  // namespace

std::string MetaText(sqlite3* db, const char* key) {
    Stmt q(db, "SELECT value FROM s_meta WHERE key=?");
    q.Bind(1, std::string(key));
    return q.Step() ? q.Text(0) : std::string();
}

void SetMetaBlob(sqlite3* db, const std::string& key, const void* p, int n) {
    Stmt(db, "INSERT OR REPLACE INTO s_meta (key, value) VALUES (?, ?)").Bind(1, key).BindBlob(2, p, n).Run();
}

Bytes MetaBlob(sqlite3* db, const std::string& key) {
    Stmt q(db, "SELECT value FROM s_meta WHERE key=?");
    q.Bind(1, key);
    return q.Step() ? q.Blob(0) : Bytes();
}

int64_t MetaInt(sqlite3* db, const char* key) {
    Stmt q(db, "SELECT value FROM s_meta WHERE key=?");
    q.Bind(1, std::string(key));
    return q.Step() ? q.Int(0) : 0;
}

void SetMeta(sqlite3* db, const char* key, int64_t v) {
    Stmt(db, "INSERT OR REPLACE INTO s_meta (key, value) VALUES (?, ?)").Bind(1, std::string(key)).Bind(2, v).Run();
}

namespace {

void SetMeta(sqlite3* db, const char* key, const std::string& v) {
    Stmt(db, "INSERT OR REPLACE INTO s_meta (key, value) VALUES (?, ?)").Bind(1, std::string(key)).Bind(2, v).Run();
}

bool IsEmptyFile(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info)) return false;
    return !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && info.nFileSizeLow == 0 && info.nFileSizeHigh == 0;
}

bool FileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The book a session just made, still open. A new book is opened at once by its maker: the
// open takes this connection instead of the book being closed (a checkpoint that waits for
// the disk, its log and shared memory files deleted) and opened again (both made anew).
struct MadeBook {
    BackSession session = 0;
    std::string path;  // lower case
    sqlite3* db = nullptr;
};
MadeBook g_made;

// The made book's connection when it is the book at path, taken from the keeper; any other
// made book is closed.
sqlite3* TakeMadeBook(const std::string& path) {
    if (!g_made.db) return nullptr;
    sqlite3* db = g_made.db;
    bool same = g_made.path == LowerPath(path);
    g_made = MadeBook();
    if (same) return db;
    sqlite3_close(db);
    return nullptr;
}

// Deletes the files a book keeps beside its own while it is open.
bool DeleteSideFiles(const std::string& path) {
    DropMadeBook(0, &path);
    for (const char* side : {"-wal", "-shm", ".lck"}) {
        std::string p = path + side;
        if (FileExists(p) && !DeleteFileA(p.c_str())) return false;
    }
    return true;
}

// Deletes a book and its side files; a missing book counts as deleted.
bool DeleteBookFiles(const std::string& path) {
    if (!DeleteSideFiles(path)) return false;
    if (FileExists(path) && !DeleteFileA(path.c_str())) return false;
    return true;
}

int64_t UserVersion(sqlite3* db) {
    Stmt q(db, "PRAGMA user_version");
    return q.Step() ? q.Int(0) : 0;
}

// Brings the store's own tables of an earlier version up to this one, in one transaction.
void UpgradeSchema(sqlite3* db, int from) {
    if (from >= kSchemaVersion) return;
    Exec(db, "BEGIN IMMEDIATE");
    try {
        if (from < 2) Exec(db, kUpgradeToVersion2);
        if (from < 3) Exec(db, kUpgradeToVersion3);
        if (from < 4) Exec(db, kUpgradeToVersion4);
        if (from < 5) UpgradeToVersion5(db);
        if (from < 6) Exec(db, kUpgradeToVersion6);
        if (from < 8) Exec(db, kUpgradeToVersion8);
        if (from < 9) UpgradeToVersion9(db);
        if (from < 10) Exec(db, kUpgradeToVersion10);
        Exec(db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        Exec(db, "COMMIT");
    } catch (Failure&) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace

std::string LowerPath(std::string path) {
    CharLowerBuffA(path.data(), (DWORD)path.size());
    return path;
}

void DropMadeBook(BackSession session, const std::string* path) {
    if (!g_made.db) return;
    if (session && g_made.session != session) return;
    if (path && g_made.path != LowerPath(*path)) return;
    sqlite3_close(g_made.db);
    g_made = MadeBook();
}

BackFile OpenBook(const VIRTUALFILE* name, const DWORD* tags, int access, bool secondary) {
    std::string path = VfPath(name);
    DWORD attr = GetFileAttributesA(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) {
        DropMadeBook(0, nullptr);
        Fail(18, path);
    }
    bool readOnly = (attr & FILE_ATTRIBUTE_READONLY) || !(access & 2);

    // A book just made is opened through the connection that made it, read-write as it is.
    sqlite3* db = TakeMadeBook(path);
    if (db && readOnly) {
        sqlite3_close(db);
        db = nullptr;
    }
    // Every call into the store holds the store's lock, so the connection needs no locking
    // of its own on each of the engine's calls.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (!db && sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) FailOpen(db, path);
    sqlite3_busy_timeout(db, 5000);
    // Nothing is written before the file proved to be one of our books.
    auto fail = [&](int code, unsigned a) {
        sqlite3_close(db);
        FailNum(code, a);
    };
    int appId = 0;
    {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) appId = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (rc == SQLITE_BUSY) fail(89, 0);
        if (rc != SQLITE_ROW || appId != kApplicationId) fail(45, 0);
    }
    auto* f = new FileObj();
    f->db = db;
    StmtCacheEnable(db);
    f->path = path;
    f->readOnly = readOnly;
    f->secondary = secondary;
    try {
        SetPragmas(db, readOnly);
        f->schemaVersion = (int)UserVersion(db);
        if (!readOnly && f->schemaVersion < kSchemaVersion) {
            UpgradeSchema(db, f->schemaVersion);
            f->schemaVersion = kSchemaVersion;
        }
        f->format = (DWORD)MetaInt(db, "format");
        f->lcid = (LCID)MetaInt(db, "lcid");
        f->language = MetaText(db, "language");
        if (!readOnly) {
            std::string made = MetaText(db, "collation"), now = CollationId(f->lcid);
            if (made.empty())
                SetMeta(db, "collation", now);  // books made before the mark: taken as they are
            else
                f->collationStale = made != now;
        }
    } catch (Failure&) {
        StmtCacheDrop(db);
        sqlite3_close(db);
        delete f;
        throw;
    }
    if (tags) {
        bool accepted = false;
        for (const DWORD* t = tags; *t; ++t)
            if (*t == f->format) accepted = true;
        if (!accepted) {
            DWORD tag = f->format;
            StmtCacheDrop(db);
            sqlite3_close(db);
            delete f;
            FailNum(45, tag);
        }
    }
    VfFromPath(&f->vf, path);
    try {
        AttachSession(f);
    } catch (Failure&) {
        StmtCacheDrop(db);
        sqlite3_close(db);
        GlobalFree(f->vf.block);
        delete f;
        throw;
    }
    if (!secondary) g_textLcid = f->lcid;
    f->handle = HandleNew(HK_FILE, f);
    return f->handle;
}

void CloseBook(FileObj* f) {
    // Books opened for attached tables go with the book that attached them.
    std::map<std::string, FileObj*> attached;
    attached.swap(f->attachedBooks);
    for (auto& [path, other] : attached) CloseBook(other);
    if (f->owner) f->owner->attachedBooks.erase(LowerPath(f->path));
    DropFromSessions(f);
    // Unsaved changes and open brackets are given up.
    if (!sqlite3_get_autocommit(f->db)) sqlite3_exec(f->db, "ROLLBACK", nullptr, nullptr, nullptr);
    f->frames.clear();
    ReleaseLocksOf(f);
    TableLocksRelease(f);
    DetachSession(f);
    for (TableObj* t : f->tables) {
        HandleFree(t->handle);
        delete t;
    }
    f->tables.clear();
    for (RecObj* r : f->records) {
        r->file = nullptr;
        r->table = nullptr;
        r->locked = false;
    }
    f->records.clear();
    for (LinkObj* l : f->links) l->file = nullptr;
    f->links.clear();
    StmtCacheDrop(f->db);
    sqlite3_close_v2(f->db);
    if (f->vf.block) GlobalFree(f->vf.block);
    HandleFree(f->handle);
    delete f;
}

namespace {

// Copies the book as this connection sees it into a new file at target.
void BackupTo(sqlite3* source, const std::string& target) {
    if (!DeleteBookFiles(target)) Fail(89);
    sqlite3* dst = nullptr;
    if (sqlite3_open_v2(target.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(dst);
        Fail(118);
    }
    // The copy is a new file, deleted on failure: a journal and syncs protect nothing here and
    // made a copy of a large book many times slower than copying its file.
    sqlite3_exec(dst, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", source, "main");
    int rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(dst);
    if (b) sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        sqlite3_close(dst);
        DeleteBookFiles(target);
        FailDb(nullptr, rc);
    }
    sqlite3_close(dst);
}

// Writes a file's bytes over the target, which may be an earlier copy: its disk space is used
// again instead of being freed and taken anew, which on a large book cost as much as the copy
// itself. The target ends up the source's size with the source's time, a plain file of its own
// (the book's read-only mark would keep it from being replaced or deleted later), and loses the
// side files of the book it was.
bool CopyBytesOver(const std::string& from, const std::string& to) {
    if (!DeleteSideFiles(to)) return false;
    if (FileExists(to) && !SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL)) return false;
    HANDLE in = CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    HANDLE out = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        CloseHandle(in);
        return false;
    }
    // The size of the system's own file copy: reads of a megabyte or more were several times
    // slower here, not faster.
    const DWORD kChunk = 64 * 1024;
    std::vector<char> buffer(kChunk);
    bool ok = true;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(in, buffer.data(), kChunk, &got, nullptr)) ok = false;
        if (!ok || got == 0) break;
        if (!WriteFile(out, buffer.data(), got, &put, nullptr) || put != got) {
            ok = false;
            break;
        }
    }
    FILETIME written{};
    ok = ok && SetEndOfFile(out) && GetFileTime(in, nullptr, nullptr, &written) &&
         SetFileTime(out, nullptr, nullptr, &written);
    CloseHandle(out);
    CloseHandle(in);
    return ok;
}

// Once a checkpoint has moved every saved change out of the log, the book's main file holds
// exactly what is saved, and a read transaction keeps it still while its bytes are copied: far
// cheaper than rebuilding the copy page by page. db is a connection to the book with no
// transaction open. Answers false, leaving no target, when the log cannot be emptied (a reader
// holds an older state, the connection cannot write) or the book is not kept with a log.
bool CopyCheckpointed(sqlite3* db, const std::string& book, const std::string& target) {
    // A new connection finds the book's log only when it first reads.
    int logged = -1, moved = -1;
    bool copied = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &moved) == SQLITE_OK &&
                  logged >= 0 && logged == moved &&
                  sqlite3_exec(db, "BEGIN; PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  CopyBytesOver(book, target);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!copied) DeleteBookFiles(target);
    return copied;
}

// A copy of what is saved in a book: its own connection sees only committed changes.
void CopyCommitted(const std::string& book, const std::string& target) {
    sqlite3* src = nullptr;
    if (sqlite3_open_v2(book.c_str(), &src, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(src);
        src = nullptr;
        if (sqlite3_open_v2(book.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) FailOpen(src, book);
    }
    sqlite3_busy_timeout(src, 5000);
    try {
        if (!CopyCheckpointed(src, book, target)) BackupTo(src, target);
    } catch (Failure&) {
        sqlite3_close(src);
        throw;
    }
    sqlite3_close(src);
}

// Puts a book back to the content of a copy made by CopyCommitted, and deletes the copy.
void RestoreFrom(sqlite3* db, const std::string& copy) {
    sqlite3* src = nullptr;
    int rc = sqlite3_open_v2(copy.c_str(), &src, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_backup* b = rc == SQLITE_OK ? sqlite3_backup_init(db, "main", src, "main") : nullptr;
    if (b) {
        rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
    }
    sqlite3_close(src);
    DeleteBookFiles(copy);
    if (rc != SQLITE_DONE) FailDb(db, rc);
}

}  // namespace

int CompareText(LCID lcid, const char* a, const char* b) {
    std::wstring wa, wb;
    for (auto [src, dst] : {std::pair{a, &wa}, std::pair{b, &wb}}) {
        int n = MultiByteToWideChar(CP_ACP, 0, src, -1, nullptr, 0);
        dst->resize(n > 0 ? n : 1);
        MultiByteToWideChar(CP_ACP, 0, src, -1, dst->data(), n);
    }
    int r = CompareStringW(lcid ? lcid : GetThreadLocale(), NORM_IGNORECASE, wa.c_str(), -1, wb.c_str(), -1);
    if (r == 0) return -2;
    return r - 2;
}

}  // namespace store

using namespace store;

BOOL BackFileCreate(HWND, const VIRTUALFILE* name, DWORD tag, int, BackSession session, BackDirCache, int) {
    return Guarded(FALSE, [&] {
        DropMadeBook(0, nullptr);
        std::string path = VfPath(name);
        if (tag != BACK_FORMAT_CURRENT) FailNum(45, tag);
        // An empty file holds nothing to lose: a reserved temporary name is taken over.
        if (FileExists(path) && !IsEmptyFile(path)) Fail(87, path);
        sqlite3* db = nullptr;
        // Without locking of its own, as every connection of the store: it may become the book's.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            Fail(118);
        }
        LCID lcid = GetThreadLocale();
        char lang[16] = "";
        GetLocaleInfoA(lcid, LOCALE_SABBREVLANGNAME, lang, sizeof lang);
        CharLowerA(lang);
        try {
            // The empty book is written whole in one transaction with its journal kept in memory,
            // and takes the log as its journal once it is on disk. Starting with the log makes
            // the engine write the file's header through a journal file of its own first, and
            // set up the log for that one transaction: several times the work. A failure on the
            // way leaves a file that is deleted below, and one left by a crash holds nothing yet.
            SetPragmasWith(db, "PRAGMA journal_mode=MEMORY");
            Exec(db, "BEGIN IMMEDIATE");
            Exec(db, ("PRAGMA application_id=" + std::to_string(kApplicationId) +
                      "; PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
            Exec(db, kCreateSchema);
            SetMeta(db, "format", (int64_t)BACK_FORMAT_CURRENT);
            SetMeta(db, "lcid", (int64_t)lcid);
            SetMeta(db, "language", std::string(lang));
            SetMeta(db, "collation", CollationId(lcid));
            SYSTEMTIME st;
            GetLocalTime(&st);
            TesDateTime created{st.wYear, (uint8_t)st.wMonth, (uint8_t)st.wDay, (uint8_t)st.wHour,
                                (uint8_t)st.wMinute, (uint8_t)st.wSecond, (uint8_t)(st.wMilliseconds / 10)};
            SetMetaBlob(db, "time1", &created, 8);
            Exec(db, "COMMIT");
            // Where the log cannot be had, a journal file on disk as before: never one in memory
            // for what the user writes.
            bool logged;
            {
                Stmt wal(db, "PRAGMA journal_mode=WAL");
                logged = wal.Step() && wal.Text(0) == "wal";
            }
            if (!logged) Exec(db, "PRAGMA journal_mode=DELETE");
        } catch (Failure&) {
            sqlite3_close(db);
            DeleteBookFiles(path);
            throw;
        }
        // Made for a session (the program's own new book): kept for the open that follows.
        if (session) {
            g_made.session = session;
            g_made.path = LowerPath(path);
            g_made.db = db;
        } else {
            sqlite3_close(db);
        }
        return TRUE;
    });
}

BackFile BackFileOpenConvert(HWND window, int, const VIRTUALFILE* name, const DWORD* tags, BackSession,
                             BackDirCache, int, int access, const char* text) {
    BackFile file = Guarded((BackFile)0, [&] { return OpenBook(name, tags, access, false); });
    if (!file) return 0;
    // The main open is where a book's password is asked; a refused or cancelled one leaves
    // the book closed.
    Failure refused{};
    try {
        PasswordGateOpen(window, file, text);
        return file;
    } catch (Failure& f) {
        refused = f;
    }
    BackFileClose(file);
    RaiseFailure(refused);
    return 0;
}

BackFile BackFileOpenTagged(HWND, int, const VIRTUALFILE* name, const DWORD* tags, BackSession, BackDirCache,
                            int, int access) {
    return Guarded((BackFile)0, [&] { return OpenBook(name, tags, access, false); });
}

BackFile BackFileOpen(HWND, const VIRTUALFILE* name, const DWORD* tags, BackSession, BackDirCache, int,
                      int access) {
    return Guarded((BackFile)0, [&] { return OpenBook(name, tags, access, true); });
}

BackFile BackFileOpenEx(HWND, const VIRTUALFILE* name, const DWORD* tags, BackSession, BackDirCache, int) {
    return Guarded((BackFile)0, [&] { return OpenBook(name, tags, 66, true); });
}

void BackFileClose(BackFile file) {
    GuardedVoid([&] { CloseBook(GetFile(file)); });
}

void BackFileRelease(BackFile file) { BackFileClose(file); }

BOOL BackFileDelete(HWND, BackDirCache, const VIRTUALFILE* name) {
    return Guarded(FALSE, [&] {
        std::string path = VfPath(name);
        if (!DeleteBookFiles(path)) Fail(89);
        return TRUE;
    });
}

DWORD BackFileGetFormat(BackFile file) {
    return Guarded((DWORD)0, [&] { return GetFile(file)->format; });
}

int BackFileGetAccess(BackFile file) {
    return Guarded(0, [&] { return GetFile(file)->readOnly ? 2 : 5; });
}

int BackFileGetOptions(BackFile file) { return BackFileGetAccess(file); }

int BackFileGetMode(BackFile file) {
    return Guarded(0, [&] { return GetFile(file)->secondary ? 1 : 0; });
}

BOOL BackFileGetLanguage(BackFile file, char* buffer, int size) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (size < (int)f->language.size() + 1) FailNum(80, (unsigned)f->language.size() + 1);
        memset(buffer, 0, size);
        memcpy(buffer, f->language.c_str(), f->language.size());
        return TRUE;
    });
}

int BackFileCompareText(const char* a, const char* b) {
    return Guarded(-2, [&] { return CompareText(g_textLcid, a ? a : "", b ? b : ""); });
}

int BackFileCompareTextPrefix(const char* text, const char* prefix) {
    return Guarded(-2, [&] {
        std::wstring wt, wp;
        for (auto [src, dst] : {std::pair{text ? text : "", &wt}, std::pair{prefix ? prefix : "", &wp}}) {
            int n = MultiByteToWideChar(CP_ACP, 0, src, -1, nullptr, 0);
            dst->resize(n > 0 ? n : 1);
            MultiByteToWideChar(CP_ACP, 0, src, -1, dst->data(), n);
            dst->resize(wcslen(dst->c_str()));
        }
        // Over the prefix's length, and at least one character.
        size_t length = wp.size() > 1 ? wp.size() : 1;
        std::wstring head = wt.substr(0, length);
        std::wstring key = wp.substr(0, length);
        int r = CompareStringW(g_textLcid ? g_textLcid : GetThreadLocale(), NORM_IGNORECASE, head.c_str(),
                               (int)head.size(), key.c_str(), (int)key.size());
        return r == 0 ? -2 : r - 2;
    });
}

const VIRTUALFILE* BackFileGetVF(BackFile file) {
    return Guarded((const VIRTUALFILE*)nullptr, [&] { return (const VIRTUALFILE*)&GetFile(file)->vf; });
}

BOOL BackFileCheck(BackFile file) {
    return Guarded(FALSE, [&] {
        Stmt q(GetFile(file)->db, "PRAGMA quick_check");
        return (BOOL)(q.Step() && q.Text(0) == "ok");
    });
}

BOOL BackFileUpdate(BackFile file) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (!f->readOnly) Exec(f->db, "PRAGMA optimize");
        return TRUE;
    });
}

BOOL BackFileSaveAs(HWND, BackFile file, const VIRTUALFILE* target) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        if (!f->frames.empty()) Fail(1, "the book cannot be saved inside a write bracket");
        std::string path = VfPath(target);
        if (lstrcmpiA(path.c_str(), f->path.c_str()) == 0) Fail(89);
        if (sqlite3_get_autocommit(f->db) || !f->dirtyTx) {
            BackupTo(f->db, path);
            return TRUE;
        }
        // A connection cannot copy its own open transaction: the saved state is set aside,
        // the changes committed and copied, and the source put back as it was saved.
        if (f->readDepth) Fail(1, "the book cannot be saved inside a read bracket");
        std::string keep = f->path + "~saved";
        CopyCommitted(f->path, keep);
        Exec(f->db, "COMMIT");
        f->dirtyTx = false;
        f->modifiedMark = false;
        try {
            BackupTo(f->db, path);
        } catch (Failure&) {
            RestoreFrom(f->db, keep);
            throw;
        }
        RestoreFrom(f->db, keep);
        ReloadSchema(f);
        return TRUE;
    });
}

BOOL BackFileWriteCopy(HWND, BackFile file, const VIRTUALFILE* target) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        std::string path = VfPath(target);
        if (lstrcmpiA(path.c_str(), f->path.c_str()) == 0) Fail(89);
        // Without a transaction open the book's own connection sees just what is saved.
        if (!sqlite3_get_autocommit(f->db) || f->readDepth || !CopyCheckpointed(f->db, f->path, path))
            CopyCommitted(f->path, path);
        return TRUE;
    });
}

// A new book's name is checked before anything is made under it.
BOOL BackFilePrepareNew(HWND, const VIRTUALFILE* name, BackSession, BackDirCache) {
    return Guarded(FALSE, [&] {
        VfPath(name);
        return TRUE;
    });
}

// This store reads its own format only: no earlier or foreign format can be converted.
BOOL BackFileCanConvert(DWORD) { return FALSE; }
