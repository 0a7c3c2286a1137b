// Shared inside the store library: the objects behind handles, the store lock, failures
// and the SQLite helpers. Nothing here is seen by callers.
#pragma once

#include "rovuvo.h"
#include "sqlite3.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace store {

using Bytes = std::vector<uint8_t>;

// A failure inside the library; the outer call turns it into UtilRaiseError and a failure answer.
struct Failure {
    int code;
    std::string text;
    unsigned a = 0, b = 0;
};
[[noreturn]] void Fail(int code, const std::string& text = std::string());
[[noreturn]] void FailNum(int code, unsigned a, unsigned b = 0);
// Error 21 for a book the engine could not open, carrying the system's error (closes db).
[[noreturn]] void FailOpen(sqlite3* db, const std::string& path);
void RaiseFailure(const Failure& f);

std::recursive_mutex& StoreLock();

// Runs body under the store lock; a Failure becomes a raised error and the answer failValue.
template <class R, class F>
R Guarded(R failValue, F&& body) {
    Failure failure{};
    bool failed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(StoreLock());
        try {
            return body();
        } catch (Failure& f) {
            failure = f;
            failed = true;
        } catch (std::bad_alloc&) {
            failure = Failure{4, std::string(), 0, 0};
            failed = true;
        }
    }
    if (failed) RaiseFailure(failure);
    return failValue;
}

template <class F>
void GuardedVoid(F&& body) {
    Guarded(0, [&] { body(); return 0; });
}

// ---- handles: slot + generation + kind, never 0 or -1
enum HandleKind { HK_FILE = 1, HK_TABLE = 2, HK_RECORD = 3, HK_LINK = 4, HK_SESSION = 5, HK_SCHED = 6, HK_NOTICE = 7,
                  HK_ATTENDEE = 8, HK_TRANSPORT = 9 };
INT_PTR HandleNew(HandleKind kind, void* object);
void* HandleGet(INT_PTR handle, HandleKind kind);  // 0 when stale or of another kind
// The books the cache's session holds: the name services' directory.
std::vector<INT_PTR> StoreDirCacheFiles(struct _tagDIRCACHE* cache);
void HandleFree(INT_PTR handle);
// The meeting's message id (empty before one is made); raises for a stale object.
const char* StoreSchedMessageId(INT_PTR object);

// ---- SQLite statements
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql);
    ~Stmt();
    Stmt& Bind(int i, int64_t v);
    Stmt& Bind(int i, const std::string& text);
    Stmt& Bind(int i, const Bytes& blob);
    Stmt& BindBlob(int i, const void* p, int n);
    // Without a copy: the bytes must stay as they are until the statement has run.
    Stmt& BindInPlace(int i, const Bytes& blob);
    Stmt& BindInPlace(int i, const void* p, int n);
    Stmt& BindNull(int i);
    bool Step();  // true while a row is available
    void Run();
    int64_t Int(int col);
    std::string Text(int col);
    Bytes Blob(int col);
    void BlobInto(int col, Bytes& out);  // reuses out's buffer
    bool IsNull(int col);
    void Reset();
private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool* m_inUse = nullptr;  // the cache's mark while this statement is borrowed from it
};
void Exec(sqlite3* db, const char* sql);
// Book connections keep their prepared statements between calls.
void StmtCacheEnable(sqlite3* db);
void StmtCacheDrop(sqlite3* db);
[[noreturn]] void FailDb(sqlite3* db, int rc);

// ---- schema
struct FieldDef {
    std::string name;
    DWORD type = 0;
    int maxLength = 1;
};
struct IndexDef {
    std::vector<WORD> ties;  // zero-ended copy kept for BackIndexGetTieFields
    bool deferred = false;
};
struct Cursor {
    Bytes key;
    int64_t rid = 0;
    int64_t item = 0;
};

// An index entry read with its record row.
struct EntryRow {
    Cursor entry;
    int64_t ver = 0;
    Bytes data;
};
// The entries a -2/-4 walk will reach next, read ahead in one statement. Used only while the
// walk goes on from where the batch left it and nothing was written since.
struct WalkBatch {
    Cursor anchor;
    bool backwards = false;
    int64_t writeGen = -1;
    int64_t dataVersion = -1;
    size_t next = 0;
    std::vector<EntryRow> rows;
};

// One line of a filter, its value copied out of the program's block.
struct FilterLine {
    int field = -1;
    int test = 0;
    int connective = 0;
    bool hasValue = false;
    Bytes value;
    bool dateOnly = false;
    int labelPosition = 0;
};
// A table's lines and the records they hide, found again after the table's keys changed
// otherwise than by a write this table's filter has tested (rowGen) or another session
// committed (dataVersion).
struct TableFilter {
    std::vector<FilterLine> lines;
    std::vector<int64_t> hidden;  // sorted record row ids
    std::vector<int64_t> tabRows;  // sorted: letter-tab rows, which are no entries and stay
    const void* table = nullptr;  // the table object whose rowGen is meant
    int64_t rowGen = -1;
    int64_t dataVersion = -1;
};
struct FileObj;
struct RecObj;
struct LinkObj;

// The live record objects of a book, linked through the objects themselves: opening and
// closing a handle (thousands for one range) costs no allocation and no search.
class RecordList {
public:
    class iterator {
    public:
        explicit iterator(RecObj* p) : m_p(p) {}
        RecObj* operator*() const { return m_p; }
        iterator& operator++();
        bool operator!=(const iterator& o) const { return m_p != o.m_p; }
        bool operator==(const iterator& o) const { return m_p == o.m_p; }
    private:
        RecObj* m_p;
    };
    RecordList() = default;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    void insert(RecObj* r);
    void erase(RecObj* r);  // nothing when r is not in this list
    void clear();
    bool empty() const { return m_count == 0; }
    size_t size() const { return m_count; }
    size_t count(RecObj* r) const;
    iterator begin() const { return iterator(m_head); }
    iterator end() const { return iterator(nullptr); }
private:
    RecObj* m_head = nullptr;
    size_t m_count = 0;
};

struct TableObj {
    FileObj* file = nullptr;
    INT_PTR handle = 0;
    int refs = 0;
    int64_t tid = 0;
    std::string name;
    DWORD type = 0;
    Bytes ident;
    std::map<int, FieldDef> fields;
    std::map<int, IndexDef> indexes;  // key field -> definition; 0 is the natural order
    std::map<std::pair<int, DWORD>, Cursor> cursors;  // (index, thread) -> last entry
    std::map<std::pair<int, DWORD>, WalkBatch> batches;  // (index, thread) -> entries read ahead
    bool dead = false;
    bool kept = false;  // held by the book until it closes (the link tables, used per entry)
    struct Notify {
        BackNotifyProc proc;
        HWND window;
        void* user;
    };
    std::vector<Notify> notifies;
    // Entries of an index in order, for absolute positions; rebuilt after this table's keys
    // change (rowGen) or another connection committed (data version).
    struct Positions {
        std::vector<Cursor> entries;
        int64_t rowGen = -1;
        int64_t dataVersion = -1;
        int64_t filterGen = -1;
    };
    std::map<int, Positions> positions;
    int64_t rowGen = 0;
    // The longest run from a start field to an end field, kept until this table's keys change.
    struct LongestSpan {
        int startField = 0, endField = 0;
        int64_t generation = -1, dataVersion = -1, filterGen = -1;
        long days = 0;
        long holders = 0;  // records that run that long: none left, the figure may be too high
    } longestSpan;
    HMODULE strings = nullptr;  // string block bound by BackTableBindStrings
    int firstString = 0;
    // A table of another book seen through this book's catalog: the book that attached it
    // and its row there. The table itself lives in `file`, a handle of the other book.
    FileObj* owner = nullptr;
    int64_t catalogTid = 0;
};

// A change noted for the change log, waiting for the transaction's next flush.
struct ChangeNote {
    int64_t tid;
    uint32_t idword;
    uint8_t op;
};

// One open bracket: what to undo in handles when it ends with commit 0.
struct Frame {
    bool isFile = false;
    TableObj* table = nullptr;
    bool dirtyBefore = false;
    bool began = false;  // the bracket began the transaction: no savepoint of its own
    // Record handles with their rid when touched here, in order: a handle's first pair holds.
    // A list, not a map: a long bracket of writes adds to it without a node each.
    std::vector<std::pair<INT_PTR, int64_t>> touched;
    // A nested bracket: the transaction's counters, next row id and noted changes as they were
    // at its savepoint, put back if it rolls back. Kept here instead of written to the catalog
    // before the savepoint, which cost a few statements for every small nested bracket.
    std::map<int64_t, int64_t> counters;
    int64_t countersTx = -1;
    int64_t ridNext = 0, ridTx = -1;
    bool ridDirty = false;
    // The next link row id to give, valid in the transaction linkTx: only this book's own
    // writes add links while its write transaction is open.
    int64_t linkNext = 0, linkTx = -1;
    std::vector<ChangeNote> changes;
    int64_t changesTx = -1;
};

struct FileObj {
    INT_PTR handle = 0;
    sqlite3* db = nullptr;
    std::string path;
    VIRTUALFILE vf{};
    bool secondary = false;
    bool readOnly = false;
    DWORD format = BACK_FORMAT_CURRENT;
    LCID lcid = 0;
    std::string language;
    std::vector<TableObj*> tables;  // canonical table objects of this handle
    std::vector<Frame> frames;
    int readDepth = 0;
    bool autoCommit = true;
    bool dirtyTx = false;   // the open transaction holds changes
    bool modifiedMark = false;
    std::map<int64_t, Bytes> previous;  // rid -> data before this handle's last write of it
    RecordList records;                 // live record objects on this file
    std::set<LinkObj*> links;           // live link objects on this file
    int64_t session = 0;                // this handle's id in the book's change log
    HANDLE lockFile = nullptr;          // the book's lock file, shared by the process's handles
    int64_t dataVersion = -1;           // last seen PRAGMA data_version
    int64_t lastSeq = 0;                // last change-log row seen
    int schemaVersion = 0;              // the store's own tables as this book has them
    int64_t txSerial = 0;               // counts the transactions this handle began
    // Tables' next sequence numbers as this transaction took them (tid -> next): written to
    // the catalog once, when no bracket is left or before a nested bracket's savepoint, not
    // with every record; once written they are read from the catalog again. Valid only in
    // the transaction countersTx. Code that sets a counter in the catalog inside a bracket
    // sets it here too (SetCounter).
    std::map<int64_t, int64_t> counters;
    int64_t countersTx = -1;
    // Changes for the change log, written with the counters as a few rows (one per run of one
    // table) instead of one row a record. Valid only in the transaction changesTx.
    using Change = ChangeNote;
    std::vector<Change> changes;
    int64_t changesTx = -1;
    Bytes rowBuffer, keyBuffer;  // a record write's row and key, kept for the next write
    Bytes entryBuffer;           // the index entries' keys of a record being written
    struct KeyRow {
        int kf;
        size_t at, size;  // the key in entryBuffer
        int64_t item;
    };
    std::vector<KeyRow> keyRows;  // and the entries themselves
    // The next record row id to give, valid in the transaction ridTx; ridDirty: s_meta's
    // "rid_top" is behind it, written with the counters.
    int64_t ridNext = 0, ridTx = -1;
    bool ridDirty = false;
    // The next link row id to give, valid in the transaction linkTx: only this book's own
    // writes add links while its write transaction is open.
    int64_t linkNext = 0, linkTx = -1;
    // The system sorts texts otherwise than when the book's text keys were made: they are
    // made again before the first table is opened.
    bool collationStale = false;
    // Progress of index rebuilds, reported to the program's callback.
    BackProgressProc progressProc = nullptr;
    HWND progressWindow = nullptr;
    // Other books whose tables this book has attached, opened when first used.
    FileObj* owner = nullptr;
    std::map<std::string, FileObj*> attachedBooks;  // lower-case path -> handle
    // The book's filter: the lines of each table it names (table names compare exactly).
    std::map<std::string, TableFilter> filters;
};

struct RecObj {
    INT_PTR handle = 0;
    int refs = 1;
    FileObj* file = nullptr;
    TableObj* table = nullptr;  // null for a scratch copy
    std::map<int, DWORD> scratchTypes;
    DWORD scratchTableType = 0;   // a scratch record's table type, as its source had it
    int64_t rid = 0;
    int64_t ver = 0;
    bool deleted = false;
    bool readOnly = false;
    bool modified = false;
    bool locked = false;
    bool identGiven = false;  // the program wrote field 0 itself
    std::map<int, Bytes> values;  // current values, stored + edits; read through Values()
    Bytes pending;                // the stored row, not decoded yet
    bool decoded = true;
    int viaIndex = 0;             // index through which the handle was reached
    Cursor viaEntry;
    bool hasEntry = false;
    std::string textOut;          // last display text handed out
    Bytes objStore;               // embedded-object storage bytes
    bool objLoaded = false;
    bool objDirty = false;
    void* lockBytes = nullptr;    // ILockBytes of a writable storage handed out
    int64_t linkMask = 0;         // link walk: the mask and the last link handed out
    int64_t linkOrd = 0;
    struct PendingLink {
        int64_t farRid;
        DWORD kindHere, kindThere;
    };
    std::vector<PendingLink> pendingLinks;  // links a copy gets when it is first stored
    // Links a copy gets to records named by book, table and identity: those of another book
    // than the copy's, or of the source's book when the copy goes into another.
    struct NamedLink {
        std::string book, table;
        uint8_t ident[8];
        DWORD kindHere, kindThere;
    };
    std::vector<NamedLink> namedLinks;
    RecordList* list = nullptr;  // the book's list of live records this object is on
    RecObj* listPrev = nullptr;
    RecObj* listNext = nullptr;
};

inline RecordList::iterator& RecordList::iterator::operator++() {
    m_p = m_p->listNext;
    return *this;
}

inline void RecordList::insert(RecObj* r) {
    if (r->list == this) return;
    if (r->list) r->list->erase(r);
    r->list = this;
    r->listPrev = nullptr;
    r->listNext = m_head;
    if (m_head) m_head->listPrev = r;
    m_head = r;
    ++m_count;
}

inline void RecordList::erase(RecObj* r) {
    if (r->list != this) return;
    if (r->listPrev) r->listPrev->listNext = r->listNext;
    else m_head = r->listNext;
    if (r->listNext) r->listNext->listPrev = r->listPrev;
    r->list = nullptr;
    r->listPrev = r->listNext = nullptr;
    --m_count;
}

inline void RecordList::clear() {
    while (m_head) erase(m_head);
}

inline size_t RecordList::count(RecObj* r) const { return r->list == this ? 1 : 0; }

struct LinkObj {
    INT_PTR handle = 0;
    int refs = 1;
    FileObj* file = nullptr;
    int64_t lid = 0, pair = 0, owner = 0, farRid = 0;
    DWORD kind = 0;
    uint8_t farIdent[8] = {};
    std::string farBook, farTable;  // set for a link into another book (farRid 0)
};

FileObj* GetFile(BackFile h);
TableObj* GetTable(BackTable h);
RecObj* GetRec(BackRecord h);

// ---- transactions (store_txn.cpp)
// A write operation: atomic on its own, part of an open bracket, or committed singly.
// A savepoint makes it atomic, unless the caller takes back its own changes when it fails
// (callerUndoes): a savepoint copies every page the operation touches first, which doubles
// the cost of a small write inside a long bracket.
class WriteOp {
public:
    explicit WriteOp(FileObj* f, bool callerUndoes = false);
    ~WriteOp();
    void Done();
    // The caller must take back its changes if it fails: the operation shares a transaction
    // with earlier work and has no savepoint.
    bool CallerUndoes() const { return m_callerUndoes; }
private:
    FileObj* m_file;
    bool m_done = false;
    bool m_savepoint = false;
    bool m_began = false;  // the operation began the transaction: a failure rolls it back
    bool m_callerUndoes = false;
    size_t m_changeMark = 0;  // the changes noted before the operation
};
// The statements of one call read one snapshot: a single read transaction instead of one
// per statement, which each take and give back the book's shared-memory locks.
class ReadView {
public:
    explicit ReadView(FileObj* f);
    ~ReadView();
    ReadView(const ReadView&) = delete;
    ReadView& operator=(const ReadView&) = delete;
private:
    FileObj* m_file;
};
// Moves on with every write and rollback in this process, whichever book handle made it.
int64_t WriteGeneration();
void CheckWritable(FileObj* f);
void TouchRecord(FileObj* f, RecObj* r);
void FinishTx(FileObj* f);
// A table's counter as this transaction took it; null when it must be read from the catalog.
int64_t* CounterOf(FileObj* f, int64_t tid);
void SetCounter(FileObj* f, int64_t tid, int64_t next);
void FlushCounters(FileObj* f);  // writes the counters taken since the last write of them
int64_t TakeRowId(FileObj* f);   // a new record row id, never given before in the book
void ReloadSchema(FileObj* f);

// ---- schema helpers (store_schema.cpp)
DWORD FieldType(const TableObj* t, int id);  // 0 when undefined
DWORD RecFieldType(const RecObj* r, int id);
TableObj* LoadTable(FileObj* f, int64_t tid);
void CreateTableRow(FileObj* f, const std::string& name, DWORD type);
int DefineFieldsIn(TableObj* t, const BackFieldRow* rows, int count);

// ---- values (store_field.cpp)
int KindWidth(DWORD type);  // fixed width, 0 for variable kinds
Bytes ZeroValue(DWORD type);
Bytes EncodeRecord(const std::map<int, Bytes>& values);
void EncodeRecordInto(const std::map<int, Bytes>& values, Bytes& out);
std::map<int, Bytes> DecodeRecord(const Bytes& data);
// One field of a stored row without decoding the others: false when the row lacks it.
bool FindStoredField(const Bytes& data, int id, const uint8_t** value, size_t* size);
std::vector<Bytes> ListItems(DWORD type, const Bytes& value);
bool IsMarkerDate(const uint8_t* d, int v);

// ---- records (store_record.cpp)
RecObj* NewRecObj(FileObj* f, TableObj* t);
// Stores a record as BackRecWrite does, inside the caller's store call.
BOOL StoreRecordWrite(RecObj* r);
void LoadRecord(RecObj* r, int64_t rid);
void LoadRecordFrom(RecObj* r, int64_t rid, int64_t ver, Bytes data);
// A record's values, decoded from its stored row when first asked for.
std::map<int, Bytes>& Values(RecObj* r);
// The value of one field, made empty when the record has none yet: from the values that
// closed records left behind, so that filling and writing records costs no allocation.
Bytes& ValueSlot(RecObj* r, int id);
bool RowExists(FileObj* f, int64_t rid, int64_t* ver = nullptr);
BackRecord OpenStored(TableObj* t, int64_t rid, int index, const Cursor* entry);
// The same from a row already read (ver, data), as walks and ranges read them with their keys.
BackRecord OpenStoredFrom(TableObj* t, int64_t rid, int64_t ver, Bytes data, int index, const Cursor* entry);
void ReleaseLocksOf(FileObj* f);
void ReleaseTableRef(TableObj* t);
long PositionOf(TableObj* t, int kf, RecObj* r);

bool StoreQuitting();  // the program is quitting: no more polling (store_env.cpp)

// ---- sessions, locks between processes, change notification (store_session.cpp)
enum ChangeOp { CHANGE_WRITE = 1, CHANGE_DELETE = 2, CHANGE_TABLE = 3 };
void AttachSession(FileObj* f);
void DetachSession(FileObj* f);
// Notes a change for other sessions; inside a transaction it waits for FlushChanges.
void LogChange(FileObj* f, int64_t tid, const uint8_t* ident, int op);  // ident: 8 bytes, or null
void FlushChanges(FileObj* f);  // writes the changes noted in this transaction so far
void DropChanges(FileObj* f);   // forgets them: the transaction or bracket rolled back
size_t ChangeMark(FileObj* f);  // how many are noted now, for TakeBackChanges
void TakeBackChanges(FileObj* f, size_t mark);  // forgets those noted after the mark
bool LockRecordRange(FileObj* f, int64_t rid);  // false: another process holds it
bool BookHeldExclusive(FileObj* f);  // this handle holds the book against every other session
void UnlockRecordRange(FileObj* f, int64_t rid);

// ---- links (store_link.cpp)
void DeleteLinksOf(FileObj* f, int64_t rid);
void InsertLinkPair(FileObj* f, int64_t a, int64_t b, DWORD kindFromA, DWORD kindFromB);
// Many new pairs at once, for records just written (no pair between them exists yet); the
// caller holds the write.
struct LinkPairRow {
    int64_t a, b;
    DWORD kindFromA, kindFromB;
};
void InsertLinkPairs(FileObj* f, const std::vector<LinkPairRow>& rows);
// The group-membership links (kinds in mask) of a stored source that its copy is to get: those
// to records of the copy's own book by row, the others by name.
void TakeCopiedLinks(RecObj* source, RecObj* copy, DWORD mask);
// A copy's named links, once it is written (row and identity): a link pair in its own book,
// a row on each side for a record of another book. A record that is gone, or a book that
// cannot take the link, leaves that link out.
void WriteNamedLinks(RecObj* copy, int64_t rid, const uint8_t* ident);

// ---- filters (store_filter.cpp)
// The table's filter brought up to date; null when no filter names the table.
TableFilter* FilterOf(TableObj* t);
// Whether the filter hides the record (tf from FilterOf, may be null).
bool FilterHides(const TableFilter* tf, int64_t rid);
// Moves on whenever what any filter hides may have changed: position arrays are made again.
int64_t FilterGeneration();
// A write's hook: whether the table's filter is current before the write, and after it the
// written values tested again (only when it was).
bool FilterCurrentBeforeWrite(TableObj* t);
void FilterRetestWritten(TableObj* t, int64_t rid, const std::map<int, Bytes>& values);

// ---- indexes (store_index.cpp)
void WriteKeys(TableObj* t, int64_t rid, const std::map<int, Bytes>& values);
// Deletes the entries a record's stored values (as they were before this change) filed.
void DeleteKeys(TableObj* t, int64_t rid, const std::map<int, Bytes>& stored);
// Keeps the table's longest span current across one record's keys being written (adding) or
// taken out, given the key generation before the change; drops it when it cannot tell.
void SpanNoteChange(TableObj* t, const std::map<int, Bytes>& values, int64_t before, bool adding);
void RebuildIndex(TableObj* t, int kf);
// The natural-order key of an identity (8 bytes: sequence, then tick), kept in the record's
// row: its index on s_rec is the table's index 0 unless that index has tie-breaks.
Bytes NaturalKey(const uint8_t* ident);
void NaturalKeyInto(const uint8_t* ident, Bytes& out);
// The identity (8 bytes) a row's identity column holds: k0 from version 5 on, else ident.
void IdentFromRow(const FileObj* f, const Bytes& column, uint8_t ident[8]);
// Index 0 without tie-breaks, in a book that keeps it in s_rec's own index (version 5 on).
bool NaturalInRow(const TableObj* t, int kf);
// A statement over s_key made to read index 0 from s_rec (through the view s_key0) where
// the book keeps it there; the text's address stays the same for the statement cache.
const char* KeySql(const TableObj* t, int kf, const char* sql);
// The table's index on the field; fails when the table has none.
IndexDef& IndexOf(TableObj* t, int kf);
// The key of an index's field value for a range bound; false for no bound (none given, or a
// date marker).
bool BoundKey(TableObj* t, int kf, const void* key, Bytes& out);
// What the book language's sort keys look like on this system: a changed answer means the
// text keys of the book's indexes no longer sort as this system sorts.
std::string CollationId(LCID lcid);
void RebuildTextKeys(FileObj* f);
Bytes KeyComponent(FileObj* f, DWORD type, const uint8_t* p, size_t n);
void AppendKeyComponent(FileObj* f, DWORD type, const uint8_t* p, size_t n, Bytes& out);
int CompareText(LCID lcid, const char* a, const char* b);

// ---- book properties kept in s_meta (store_file.cpp)
std::string MetaText(sqlite3* db, const char* key);
void SetMetaBlob(sqlite3* db, const std::string& key, const void* p, int n);
Bytes MetaBlob(sqlite3* db, const std::string& key);
int64_t MetaInt(sqlite3* db, const char* key);  // 0 when unset
void SetMeta(sqlite3* db, const char* key, int64_t v);

// ---- books (store_file.cpp)
BackFile OpenBook(const VIRTUALFILE* name, const DWORD* tags, int access, bool secondary);
// The book password's gate of the main open (store_password.cpp): returns when none is set
// or the text or the user gave it; error 44 for a wrong one, 10 when the user cancelled.
void PasswordGateOpen(HWND owner, BackFile file, const char* text);
void CloseBook(FileObj* f);
// A book made for a session is kept open for the open that follows; any other use of the
// store's files lets it go first (its path, or all when path is null).
void DropMadeBook(BackSession session, const std::string* path);
std::string LowerPath(std::string path);
void DropFromSessions(FileObj* f);  // store_core.cpp

// ---- tables of other books (store_attach.cpp)
BackTable OpenAttachedTable(FileObj* owner, int64_t catalogTid, const std::string& book, const std::string& table);
// Closes the other book behind attached tables once nothing of it is in use.
void CloseAttachedIfUnused(FileObj* other);
// Another book opened through a handle kept by owner (closed with it); error 99 when missing.
FileObj* AttachedBook(FileObj* owner, const std::string& path);
void CheckAttachedRows(FileObj* owner);  // tables whose catalog rows went become dead

// ---- progress of index rebuilds (store_progress.cpp)
// Reports 0 at its start, rising values as steps are done, and 100 at its end, to the
// callback of the book that owns the table (the attaching book for an attached table).
class RebuildProgress {
public:
    RebuildProgress(FileObj* f, int64_t total);
    ~RebuildProgress();
    RebuildProgress(const RebuildProgress&) = delete;
    RebuildProgress& operator=(const RebuildProgress&) = delete;
    void Step(int64_t done);
private:
    void Report(int percent);
    FileObj* m_file;
    int64_t m_total;
    int m_last = -1;
};

// ---- table reservations (store_compact.cpp): every table object keeps its table open
// against other sessions' reservations, and fails with 89 while another session holds one.
void TableLockOpen(TableObj* t);
void TableLockForget(TableObj* t);      // the table object goes
void TableLocksRelease(FileObj* f);     // the book handle closes
void TableHandleOpened(TableObj* t);    // a BackTableOpen reference
void TableHandleClosing(TableObj* t);   // a BackTableClose

// The settings of every book connection (store_file.cpp).
extern const char kBookPragmas[];

// ---- the engine's files (store_walvfs.cpp): a book's log written a commit at a time
void WalBufferRegister();
// A book's log in bulk (its syncs put off until the bulk ends) or not; false when the sync
// at the end failed.
bool WalSetBulk(sqlite3* db, bool on);

// ---- names (store_vf.cpp)
std::string VfPath(const VIRTUALFILE* vf);  // fails with 68 when the name is not valid
void VfFromPath(VIRTUALFILE* vf, const std::string& path);

}  // namespace store
