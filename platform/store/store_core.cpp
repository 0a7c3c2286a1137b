// The library's frame: the store lock, failures turned into raised errors, the handle
// tables that make stale handles an error instead of a crash, SQLite statements, life cycle.
#include "store_private.h"

#include "tsutil.h"
#include "mrv.h"

#include <memory>
#include <unordered_map>

namespace store {

std::recursive_mutex& StoreLock() {
    static std::recursive_mutex lock;
    return lock;
}

void Fail(int code, const std::string& text) { throw Failure{code, text, 0, 0}; }
void FailNum(int code, unsigned a, unsigned b) { throw Failure{code, std::string(), a, b}; }

void FailOpen(sqlite3* db, const std::string& path) {
    DWORD system = db ? (DWORD)sqlite3_system_errno(db) : 0;
    sqlite3_close(db);
    if (!system) {
        // The engine may not have kept the system's answer: ask the system itself.
        HANDLE probe = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE)
            system = GetLastError();
        else
            CloseHandle(probe);
    }
    throw Failure{21, path, (unsigned)system, 0};
}

// Codes whose message takes a text argument; the others take numbers.
static bool CodeTakesText(int code) {
    static const int kTextCodes[] = {1, 5, 18, 21, 24, 38, 68, 86, 87, 104};
    for (int c : kTextCodes)
        if (c == code) return true;
    return false;
}

namespace {

// The "not in the expected format" error carries the file's 32-bit format tag right behind
// the common exception part, where the open code reads it (0 when the tag is unknown).
class FormatError : public CTesException {
public:
    DWORD m_tag = 0;
    BOOL SetErrorInfoV(va_list args) override {
        va_list copy;
        va_copy(copy, args);
        m_tag = va_arg(copy, unsigned);
        va_end(copy);
        return CTesException::SetErrorInfoV(args);
    }
};
static_assert(sizeof(FormatError) >= sizeof(CTesException) + sizeof(DWORD), "the tag follows the exception part");

// A file the system would not open carries the system's error as a value, so that callers
// tell a sharing violation from other causes without reading the message text.
class SystemFileError : public CTesException {
public:
    DWORD m_system = 0;
    DWORD GetSystemError() const override { return m_system; }
};

void RaiseObject(CTesException* error, ...) {
    va_list args;
    va_start(args, error);
    // Thrown past va_end when no trap catches the code; va_end is a no-op on this target.
    UtilRaiseErrorObject(error, args, UtilGetErrorMode());
    va_end(args);
}

}  // namespace

void RaiseFailure(const Failure& f) {
    if (f.code == 45) {
        auto* error = new FormatError();
        error->m_code = 45;
        RaiseObject(error, f.a, 0u, 0u);
        return;
    }
    if (f.code == 21 && f.a) {
        auto* error = new SystemFileError();
        error->m_code = 21;
        error->m_system = f.a;
        RaiseObject(error, f.text.c_str());
        return;
    }
    if (CodeTakesText(f.code))
        UtilRaiseError(f.code, f.text.c_str());
    else
        UtilRaiseError(f.code, f.a, f.b);
}

// ---- handles
namespace {
struct Slot {
    void* object = nullptr;
    uint8_t gen = 1;
    uint8_t kind = 0;
};
std::vector<Slot> g_slots;
std::vector<uint32_t> g_freeSlots;
const uint32_t kSlotBits = 20;
}  // namespace

INT_PTR HandleNew(HandleKind kind, void* object) {
    uint32_t slot;
    if (!g_freeSlots.empty()) {
        slot = g_freeSlots.back();
        g_freeSlots.pop_back();
    } else {
        if (g_slots.size() >= (1u << kSlotBits) - 1) Fail(1, "too many open store handles");
        slot = (uint32_t)g_slots.size();
        g_slots.push_back(Slot());
    }
    Slot& s = g_slots[slot];
    s.object = object;
    s.kind = (uint8_t)kind;
    return (INT_PTR)((slot + 1) | ((uint32_t)s.gen << kSlotBits) | ((uint32_t)kind << 28));
}

void* HandleGet(INT_PTR handle, HandleKind kind) {
    if (handle == 0 || handle == -1) return nullptr;
    uint32_t v = (uint32_t)handle;
    if ((INT_PTR)v != handle) return nullptr;
    uint32_t slot = (v & ((1u << kSlotBits) - 1)) - 1;
    uint8_t gen = (uint8_t)(v >> kSlotBits);
    if ((v >> 28) != (uint32_t)kind || slot >= g_slots.size()) return nullptr;
    const Slot& s = g_slots[slot];
    if (s.gen != gen || s.kind != kind || !s.object) return nullptr;
    return s.object;
}

void HandleFree(INT_PTR handle) {
    uint32_t v = (uint32_t)handle;
    uint32_t slot = (v & ((1u << kSlotBits) - 1)) - 1;
    if (slot >= g_slots.size()) return;
    Slot& s = g_slots[slot];
    s.object = nullptr;
    s.gen = s.gen == 255 ? 1 : (uint8_t)(s.gen + 1);
    g_freeSlots.push_back(slot);
}

FileObj* GetFile(BackFile h) {
    auto* f = static_cast<FileObj*>(HandleGet(h, HK_FILE));
    if (!f) Fail(1, "not a book handle");
    return f;
}

TableObj* GetTable(BackTable h) {
    auto* t = static_cast<TableObj*>(HandleGet(h, HK_TABLE));
    if (!t) Fail(1, "not a table handle");
    if (t->dead) Fail(99);
    return t;
}

RecObj* GetRec(BackRecord h) {
    auto* r = static_cast<RecObj*>(HandleGet(h, HK_RECORD));
    if (!r) Fail(1, "not a record handle");
    if (!r->file) Fail(1, "the record's book is closed");
    return r;
}

// ---- SQLite statements
void FailDb(sqlite3* db, int rc) {
    int code = rc & 0xff;
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) Fail(89);
    if (code == SQLITE_NOTADB) Fail(45);
    if (code == SQLITE_READONLY) FailNum(44, 2, 3);
    if (code == SQLITE_NOMEM) FailNum(4, 0);
    Fail(1, "store: " + msg);
}

namespace {
struct CachedStmt {
    std::string sql;
    sqlite3_stmt* stmt;
    bool inUse;
};
// Per book connection: prepared statements by SQL text, reused when not in use. Most calls
// pass the same literal each time, so the text's address finds its statement without
// hashing the text; the address is only a hint, checked against the text.
struct StmtCache {
    std::unordered_multimap<std::string, std::unique_ptr<CachedStmt>> bySql;
    std::unordered_map<const char*, CachedStmt*> byAddress;
};
std::unordered_map<sqlite3*, StmtCache> g_stmtCache;
sqlite3* g_lastDb = nullptr;  // the connection g_lastCache belongs to
StmtCache* g_lastCache = nullptr;

StmtCache* CacheOf(sqlite3* db) {
    if (db == g_lastDb && g_lastCache) return g_lastCache;
    auto it = g_stmtCache.find(db);
    if (it == g_stmtCache.end()) return nullptr;
    g_lastDb = db;
    g_lastCache = &it->second;
    return g_lastCache;
}
// Texts built at run time come at ever new addresses: the hints are dropped now and then.
void Remember(StmtCache* cache, const char* sql, CachedStmt* c) {
    if (cache->byAddress.size() >= 512) cache->byAddress.clear();
    cache->byAddress[sql] = c;
}
}  // namespace

void StmtCacheEnable(sqlite3* db) {
    g_stmtCache[db];
    g_lastDb = nullptr;  // the map may have moved its values
    g_lastCache = nullptr;
}

void StmtCacheDrop(sqlite3* db) {
    auto it = g_stmtCache.find(db);
    if (it == g_stmtCache.end()) return;
    for (auto& [sql, c] : it->second.bySql) sqlite3_finalize(c->stmt);
    g_stmtCache.erase(it);
    g_lastDb = nullptr;
    g_lastCache = nullptr;
}

Stmt::Stmt(sqlite3* db, const char* sql) : m_db(db) {
    StmtCache* cache = CacheOf(db);
    if (cache) {
        auto hint = cache->byAddress.find(sql);
        if (hint != cache->byAddress.end() && !hint->second->inUse && hint->second->sql == sql) {
            hint->second->inUse = true;
            m_stmt = hint->second->stmt;
            m_inUse = &hint->second->inUse;
            return;
        }
        auto range = cache->bySql.equal_range(sql);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second->inUse) continue;
            it->second->inUse = true;
            m_stmt = it->second->stmt;
            m_inUse = &it->second->inUse;
            Remember(cache, sql, it->second.get());
            return;
        }
    }
    int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    if (rc != SQLITE_OK) FailDb(db, rc);
    if (cache) {
        // Entries are held by pointer, so the mark can be given back through its address.
        auto c = std::make_unique<CachedStmt>(CachedStmt{sql, m_stmt, true});
        m_inUse = &c->inUse;
        Remember(cache, sql, c.get());
        cache->bySql.emplace(c->sql, std::move(c));
    }
}

Stmt::~Stmt() {
    if (!m_inUse) {
        sqlite3_finalize(m_stmt);
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    *m_inUse = false;
}

Stmt& Stmt::Bind(int i, int64_t v) {
    sqlite3_bind_int64(m_stmt, i, v);
    return *this;
}
Stmt& Stmt::Bind(int i, const std::string& text) {
    sqlite3_bind_text(m_stmt, i, text.data(), (int)text.size(), SQLITE_TRANSIENT);
    return *this;
}
Stmt& Stmt::Bind(int i, const Bytes& blob) { return BindBlob(i, blob.data(), (int)blob.size()); }
Stmt& Stmt::BindBlob(int i, const void* p, int n) {
    static const uint8_t empty = 0;
    sqlite3_bind_blob(m_stmt, i, n ? p : &empty, n, SQLITE_TRANSIENT);
    return *this;
}
Stmt& Stmt::BindInPlace(int i, const void* p, int n) {
    static const uint8_t empty = 0;
    sqlite3_bind_blob(m_stmt, i, n ? p : &empty, n, SQLITE_STATIC);
    return *this;
}
Stmt& Stmt::BindInPlace(int i, const Bytes& blob) {
    static const uint8_t empty = 0;
    sqlite3_bind_blob(m_stmt, i, blob.empty() ? &empty : blob.data(), (int)blob.size(), SQLITE_STATIC);
    return *this;
}
Stmt& Stmt::BindNull(int i) {
    sqlite3_bind_null(m_stmt, i);
    return *this;
}
bool Stmt::Step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    FailDb(m_db, rc);
}
void Stmt::Run() {
    while (Step()) {
    }
}
int64_t Stmt::Int(int col) { return sqlite3_column_int64(m_stmt, col); }
std::string Stmt::Text(int col) {
    const char* p = (const char*)sqlite3_column_text(m_stmt, col);
    return p ? std::string(p, sqlite3_column_bytes(m_stmt, col)) : std::string();
}
Bytes Stmt::Blob(int col) {
    const uint8_t* p = (const uint8_t*)sqlite3_column_blob(m_stmt, col);
    int n = sqlite3_column_bytes(m_stmt, col);
    return p ? Bytes(p, p + n) : Bytes();
}
void Stmt::BlobInto(int col, Bytes& out) {
    const uint8_t* p = (const uint8_t*)sqlite3_column_blob(m_stmt, col);
    int n = sqlite3_column_bytes(m_stmt, col);
    if (p) out.assign(p, p + n);
    else out.clear();
}
bool Stmt::IsNull(int col) { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
void Stmt::Reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) FailDb(db, rc);
}

}  // namespace store

using namespace store;

// ---- life cycle, sessions, environment

namespace {
int g_initCount = 0;
MrvContext* g_widgetContext = nullptr;
struct SessionObj {
    HWND window;
    std::set<FileObj*> files;  // books the session holds
};
std::map<HWND, BackSession> g_sessions;

SessionObj* GetSession(BackSession h) {
    auto* s = static_cast<SessionObj*>(HandleGet(h, HK_SESSION));
    if (!s) Fail(1, "not a session handle");
    return s;
}
}  // namespace

namespace store {

void DropFromSessions(FileObj* f) {
    for (auto& [window, h] : g_sessions)
        if (auto* s = static_cast<SessionObj*>(HandleGet(h, HK_SESSION))) s->files.erase(f);
}

}  // namespace store

BOOL BackInit(void) {
    return Guarded(FALSE, [] {
        if (g_initCount++ == 0) {
            // The store's engine keeps no count of its memory: nothing reads it, and counting
            // takes a lock on every allocation.
            sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
            if (sqlite3_initialize() != SQLITE_OK) Fail(1, "the database engine cannot start");
            WalBufferRegister();
        }
        return TRUE;
    });
}

void BackTerm(void) {
    GuardedVoid([] {
        if (g_initCount > 0 && --g_initCount == 0) {
            MrvDestroyContext(g_widgetContext);
            g_widgetContext = nullptr;
            sqlite3_shutdown();
        }
    });
}

MrvContext* BackWidgetContext(void) {
    if (!g_widgetContext) g_widgetContext = MrvCreateContext();
    return g_widgetContext;
}

// This store keeps books as plain files: the standalone mode.
int BackGetStoreMode(void) { return 2; }

int BackSessionOpen(HWND window, BackSession* session) {
    return Guarded(0, [&] {
        auto it = g_sessions.find(window);
        BackSession s;
        if (it != g_sessions.end()) {
            s = it->second;
        } else {
            s = HandleNew(HK_SESSION, new SessionObj{window});
            g_sessions[window] = s;
        }
        if (session) *session = s;
        return 1;
    });
}

void BackSessionClose(BackSession session) {
    GuardedVoid([&] {
        DropMadeBook(session, nullptr);
        for (auto it = g_sessions.begin(); it != g_sessions.end(); ++it) {
            if (it->second == session || (BackSession)(INT_PTR)it->first == session) {
                auto* s = static_cast<SessionObj*>(HandleGet(it->second, HK_SESSION));
                HandleFree(it->second);
                delete s;
                g_sessions.erase(it);
                return;
            }
        }
    });
}

struct _tagDIRCACHE {
    BackSession session;
};

BackDirCache BackDirCacheOpen(BackSession session) {
    return Guarded((BackDirCache) nullptr, [&] { return new _tagDIRCACHE{session}; });
}

void BackDirCacheClose(BackDirCache cache) {
    GuardedVoid([&] { delete cache; });
}

BOOL BackDirCacheGetFileName(BackDirCache cache, char* out, int size) {
    return Guarded(FALSE, [&] {
        if (!cache || !out || size <= 0) Fail(1, "no directory cache");
        auto* s = static_cast<SessionObj*>(HandleGet(cache->session, HK_SESSION));
        if (!s) Fail(1, "the directory cache's session is closed");
        for (FileObj* f : s->files) {
            if (f->secondary) continue;
            if ((int)f->path.size() + 1 > size) FailNum(80, (unsigned)f->path.size() + 1);
            memcpy(out, f->path.c_str(), f->path.size() + 1);
            return TRUE;
        }
        Fail(1, "the session holds no book");
        return FALSE;
    });
}

std::vector<BackFile> store::StoreDirCacheFiles(BackDirCache cache) {
    std::vector<BackFile> files;
    if (!cache) return files;
    auto* s = static_cast<SessionObj*>(HandleGet(cache->session, HK_SESSION));
    if (!s) return files;
    for (FileObj* f : s->files) files.push_back(f->handle);
    return files;
}

// Cursors are kept per thread already; attaching has nothing more to set up.
BOOL BackThreadAttach(void) { return TRUE; }
void BackThreadDetach(void) {}

BOOL BackSessionAttachFile(BackSession session, BackFile file) {
    return Guarded(FALSE, [&] {
        SessionObj* s = GetSession(session);
        s->files.insert(GetFile(file));
        return TRUE;
    });
}

// Letting go of a book the session does not hold is no failure: a close after an attach
// that failed half-way lets go of everything it may have taken.
BOOL BackSessionDetachFile(BackSession session, BackFile file) {
    return Guarded(FALSE, [&] {
        SessionObj* s = GetSession(session);
        s->files.erase(GetFile(file));
        return TRUE;
    });
}
