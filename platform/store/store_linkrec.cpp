// Records that stand for things outside the book, for entries to link to: file-link records
// (one per file name in a book) and web-link records (a description and a URL). Their tables
// are the store's own, made the first time a book needs one.
#include "store_private.h"

#include <string.h>

namespace store {

namespace {

const DWORD kFileLinkType = 0xfffffff9;
const DWORD kWebLinkType = 0xfeffffed;
const DWORD kAttachmentType = 0xfffffff8;
const DWORD kAttachmentLink = 0x10001;
const char kFileLinkTable[] = "__FILELINK";
const char kWebLinkTable[] = "__WEBLINK";
const char kAttachmentTable[] = "__ATTACHMENT";
// A file link that names no file carries this name; such records are never shared.
const char kNullLinkFile[] = "__TES_NULL_LINK_FILE__";

enum { FL_NAME = 3, FL_ALTERNATE_TYPE = 5, FL_DESCRIPTION = 6, FL_PATH = 11 };
enum { WL_DESCRIPTION = 3, WL_URL = 4 };
enum { AT_NAME = 3, AT_CONTENTS = 4 };

// Field 3 holds the name object's components exactly as its block holds them; field 1 (of
// every table) is the state of the annotated link's check box.
const BackFieldRow kFileLinkFields[] = {
    {FL_NAME, "File Name", BACK_KIND_RICHTEXT, 1},
    {4, "Alternate Link Description", BACK_KIND_TEXT, 4095},
    {FL_ALTERNATE_TYPE, "Alternate Type", BACK_KIND_I32, 1},
    {FL_DESCRIPTION, "Description", BACK_KIND_TEXT, 255},
    {FL_PATH, "Path", BACK_KIND_TEXT, 260},
};
const BackFieldRow kWebLinkFields[] = {
    {WL_DESCRIPTION, "Description", BACK_KIND_TEXT, 260},
    {WL_URL, "URL", BACK_KIND_TEXT, 260},
};
// An attached file: its name as it was attached and its bytes.
const BackFieldRow kAttachmentFields[] = {
    {AT_NAME, "File Name", BACK_KIND_TEXT, 260},
    {AT_CONTENTS, "Contents", BACK_KIND_RICHTEXT, 1},
};

struct StoreTableKind {
    DWORD type;
    const char* name;
    const BackFieldRow* rows;
    int count;
};
const StoreTableKind kStoreTables[] = {
    {kFileLinkType, kFileLinkTable, kFileLinkFields, (int)(sizeof kFileLinkFields / sizeof kFileLinkFields[0])},
    {kWebLinkType, kWebLinkTable, kWebLinkFields, (int)(sizeof kWebLinkFields / sizeof kWebLinkFields[0])},
    {kAttachmentType, kAttachmentTable, kAttachmentFields, (int)(sizeof kAttachmentFields / sizeof kAttachmentFields[0])},
};

struct TableRef {
    TableObj* t = nullptr;
    ~TableRef() {
        if (t) ReleaseTableRef(t);
    }
};

// The book's own table of that type (never one attached from another book), or 0.
int64_t FindStoreTable(FileObj* f, DWORD type, const char* name) {
    Stmt q(f->db, f->schemaVersion >= 2
                      ? "SELECT tid, type FROM s_table WHERE name=? AND attach_book IS NULL"
                      : "SELECT tid, type FROM s_table WHERE name=?");
    q.Bind(1, std::string(name));
    if (!q.Step()) return 0;
    if ((DWORD)q.Int(1) != type) Fail(87, name);  // the program took the name for a table of its own
    return q.Int(0);
}

TableObj* OpenTid(FileObj* f, int64_t tid) {
    for (TableObj* t : f->tables)
        if (t->tid == tid && !t->dead && !t->owner) {
            ++t->refs;
            return t;
        }
    TableObj* t = LoadTable(f, tid);
    ++t->refs;
    return t;
}

// A link table is wanted once per entry linked or written out: loading it each time costs more
// than the rest of the link, so the book holds it until it closes. Not so for another book
// attached here, which closes as soon as nothing of it is in use.
TableObj* KeepOpen(FileObj* f, TableObj* t) {
    if (t && !t->kept && !f->owner) {
        t->kept = true;
        ++t->refs;
    }
    return t;
}

// Opens the link-record table of a book; makes it first when make is set (else 0 when missing).
TableObj* LinkTable(FileObj* f, DWORD type, bool make) {
    const StoreTableKind* kind = nullptr;
    for (const StoreTableKind& k : kStoreTables)
        if (k.type == type) kind = &k;
    if (!kind) Fail(1, "not a store table kind");
    const char* name = kind->name;
    // Kept open once found: an import links thousands of entries one after another.
    for (TableObj* t : f->tables)
        if (t->kept && t->type == type && !t->dead && !t->owner && t->name == name) {
            ++t->refs;
            return t;
        }
    int64_t tid = FindStoreTable(f, type, name);
    if (tid) return KeepOpen(f, OpenTid(f, tid));
    if (!make) return nullptr;
    const BackFieldRow* rows = kind->rows;
    int n = kind->count;
    WriteOp op(f);
    CreateTableRow(f, name, type);
    TableObj* t = OpenTid(f, FindStoreTable(f, type, name));
    TableRef ref{t};
    if (DefineFieldsIn(t, rows, n) != n) Fail(1, "the store's table schema was refused");
    LogChange(f, t->tid, nullptr, CHANGE_TABLE);
    op.Done();
    ref.t = nullptr;
    return KeepOpen(f, t);
}

Bytes NameBytes(const VIRTUALFILE* vf) {
    VfPath(vf);  // a name that does not name a file is refused here
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(vf->block));
    if (!p) Fail(68, "");
    Bytes b(p, p + vf->length);
    GlobalUnlock(vf->block);
    return b;
}

// The name's components as {id -> text}.
std::map<int, std::string> Components(const Bytes& b) {
    std::map<int, std::string> c;
    size_t i = 0;
    while (i + 3 <= b.size()) {
        size_t len = b[i + 1] | (b[i + 2] << 8);
        if (i + 3 + len > b.size()) break;
        c[b[i]] = std::string(reinterpret_cast<const char*>(b.data() + i + 3), len);
        i += 3 + len;
    }
    return c;
}

// Two names of one file: the same path in any case, and the same arguments.
bool SameFile(const Bytes& a, const Bytes& b) {
    std::map<int, std::string> ca = Components(a), cb = Components(b);
    for (int id : {VF_SERVER, VF_DRIVE, VF_DIRECTORY, VF_BASENAME, VF_EXTENSION})
        if (lstrcmpiA(ca[id].c_str(), cb[id].c_str()) != 0) return false;
    return ca[VF_ARGUMENTS] == cb[VF_ARGUMENTS];
}

bool IsNullLinkFile(const Bytes& b) {
    std::map<int, std::string> c = Components(b);
    std::string file = c[VF_BASENAME];
    if (!c[VF_EXTENSION].empty()) file += "." + c[VF_EXTENSION];
    return file == kNullLinkFile;
}

// The file-link record of that name: its row, or 0.
int64_t FindFileLink(TableObj* t, const Bytes& name) {
    Stmt q(t->file->db, "SELECT rid, data FROM s_rec WHERE tid=? ORDER BY rid");
    q.Bind(1, t->tid);
    while (q.Step()) {
        std::map<int, Bytes> values = DecodeRecord(q.Blob(1));
        auto it = values.find(FL_NAME);
        if (it != values.end() && SameFile(it->second, name)) return q.Int(0);
    }
    return 0;
}

// A new record of a link table holding the given values, stored at once.
BackRecord MakeRecord(TableObj* t, std::map<int, Bytes> values) {
    RecObj* r = NewRecObj(t->file, t);
    try {
        Values(r) = std::move(values);
        r->modified = true;
        StoreRecordWrite(r);
    } catch (...) {
        BackRecClose(r->handle, 0);
        throw;
    }
    return r->handle;
}

Bytes TextValue(const char* s) {
    std::string v = s ? s : "";
    return Bytes(v.c_str(), v.c_str() + v.size() + 1);
}

DWORD TableTypeOf(BackRecord record) {
    RecObj* r = GetRec(record);
    return r->table ? r->table->type : 0;
}

// The record, checked to be a stored record of that link table in that book.
RecObj* LinkRecordOf(BackFile file, BackRecord record, DWORD type) {
    FileObj* f = GetFile(file);
    RecObj* r = GetRec(record);
    if (!r->table || r->table->type != type || r->table->owner) Fail(1, "not a link-target record");
    if (lstrcmpiA(r->file->path.c_str(), f->path.c_str()) != 0) Fail(1, "the record is of another book");
    return r;
}

// A file name that stays inside the folder it is written to: the last part of the given
// name, without characters Windows refuses, never "." or "..".
std::string SafeFileName(const std::string& given) {
    size_t cut = given.find_last_of("\\/:");
    std::string name = cut == std::string::npos ? given : given.substr(cut + 1);
    for (char& c : name)
        if ((unsigned char)c < 32 || strchr("<>\"|?*", c)) c = '_';
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    return name.empty() ? std::string("attachment") : name;
}

}  // namespace

}  // namespace store

using namespace store;

BackRecord BackFileRefOpen(BackFile file, const VIRTUALFILE* name, int make) {
    return Guarded((BackRecord)0, [&]() -> BackRecord {
        FileObj* f = GetFile(file);
        if (!name) Fail(68, "");
        Bytes bytes = NameBytes(name);
        bool shared = !IsNullLinkFile(bytes);
        if (make) CheckWritable(f);
        TableRef ref{LinkTable(f, kFileLinkType, make != 0)};
        if (!ref.t) return 0;
        if (shared) {
            if (int64_t rid = FindFileLink(ref.t, bytes)) return OpenStored(ref.t, rid, 0, nullptr);
        }
        if (!make) return 0;
        std::map<int, Bytes> values;
        values[FL_NAME] = bytes;
        return MakeRecord(ref.t, std::move(values));
    });
}

BOOL BackFileRefDelete(BackFile file, BackRecord record) {
    // 1 the record goes, 0 it stays, -1 the check failed.
    int drop = Guarded(-1, [&] {
        RecObj* r = LinkRecordOf(file, record, 0xfffffff9);
        if (!r->rid || r->deleted) return 0;
        // One record serves every entry linked to that file: it goes with the last link.
        Stmt q(r->file->db, "SELECT 1 FROM s_link WHERE owner=? LIMIT 1");
        q.Bind(1, r->rid);
        return q.Step() ? 0 : 1;
    });
    if (drop < 0) return FALSE;
    return drop ? BackRecDelete(record) : TRUE;
}

BOOL BackFileRefIsOther(BackRecord record) {
    return Guarded(FALSE, [&] { return (BOOL)(TableTypeOf(record) == 0xfeffffed); });
}

BOOL BackRecIsFileLink(BackRecord record) {
    return Guarded(FALSE, [&] { return (BOOL)(TableTypeOf(record) == 0xfffffff9); });
}

BOOL BackRecIsWebLink(BackRecord record) {
    return Guarded(FALSE, [&] { return (BOOL)(TableTypeOf(record) == 0xfeffffed); });
}

BackRecord BackWebLinkCreate(BackFile file, const char* description, const char* url) {
    return Guarded((BackRecord)0, [&]() -> BackRecord {
        FileObj* f = GetFile(file);
        CheckWritable(f);
        TableRef ref{LinkTable(f, kWebLinkType, true)};
        std::map<int, Bytes> values;
        values[WL_DESCRIPTION] = TextValue(description);
        values[WL_URL] = TextValue(url);
        return MakeRecord(ref.t, std::move(values));
    });
}

BOOL BackWebLinkDelete(BackFile file, BackRecord record) {
    bool ok = Guarded(false, [&] {
        LinkRecordOf(file, record, 0xfeffffed);
        return true;
    });
    return ok ? BackRecDelete(record) : FALSE;
}

DWORD BackLinkGetTargetType(BackLink link) {
    return Guarded((DWORD)0, [&]() -> DWORD {
        auto* l = static_cast<LinkObj*>(HandleGet(link, HK_LINK));
        if (!l || !l->file) Fail(1, "not a link handle");
        if (!l->farBook.empty()) return 0;  // link-target records never lie in another book
        Stmt q(l->file->db, "SELECT t.type, r.data FROM s_rec r JOIN s_table t ON t.tid=r.tid WHERE r.rid=?");
        q.Bind(1, l->farRid);
        if (!q.Step()) Fail(99);
        if ((DWORD)q.Int(0) != kFileLinkType) return 0;
        std::map<int, Bytes> values = DecodeRecord(q.Blob(1));
        auto it = values.find(FL_ALTERNATE_TYPE);
        DWORD type = 0;
        if (it != values.end()) memcpy(&type, it->second.data(), it->second.size() < 4 ? it->second.size() : 4);
        return type;
    });
}

BOOL BackAttachmentCreate(BackRecord entry, const char* name, const void* data, int size) {
    return Guarded(FALSE, [&] {
        RecObj* e = GetRec(entry);
        if (!e->rid || e->deleted || !e->table) Fail(83);
        if (!name || size < 0 || (size > 0 && !data)) Fail(1, "no attachment to store");
        FileObj* f = e->file;
        CheckWritable(f);
        TableRef ref{LinkTable(f, kAttachmentType, true)};
        std::map<int, Bytes> values;
        values[AT_NAME] = TextValue(name);
        const uint8_t* p = static_cast<const uint8_t*>(data);
        values[AT_CONTENTS] = Bytes(p, p + size);
        BackRecord made = MakeRecord(ref.t, std::move(values));
        RecObj* a = GetRec(made);
        try {
            WriteOp op(f);
            InsertLinkPair(f, e->rid, a->rid, kAttachmentLink, kAttachmentLink);
            op.Done();
        } catch (...) {
            // An attachment no entry leads to is never kept.
            Stmt(f->db, "DELETE FROM s_rec WHERE rid=?").Bind(1, a->rid).Run();
            BackRecClose(made, 0);
            throw;
        }
        BackRecClose(made, 0);
        return TRUE;
    });
}

BOOL BackAttachmentGetFile(BackRecord record, BackLink link, int mode, char* path, int size) {
    if (path && size > 0) path[0] = 0;
    return Guarded(FALSE, [&] {
        if (mode != 1) Fail(1, "unknown attachment mode");
        if (!path || size <= 0) Fail(80);
        FileObj* f = nullptr;
        int64_t rid = 0;
        if (record) {
            RecObj* r = GetRec(record);
            f = r->file;
            rid = r->rid;
        } else {
            auto* l = static_cast<LinkObj*>(HandleGet(link, HK_LINK));
            if (!l || !l->file) Fail(1, "not a link handle");
            if (l->kind != kAttachmentLink || !l->farBook.empty()) Fail(1, "the link leads to no attached file");
            f = l->file;
            rid = l->farRid;
        }
        Stmt q(f->db, "SELECT t.type, r.data FROM s_rec r JOIN s_table t ON t.tid=r.tid WHERE r.rid=?");
        q.Bind(1, rid);
        if (!q.Step()) Fail(99);
        if ((DWORD)q.Int(0) != kAttachmentType) Fail(1, "the record holds no attached file");
        std::map<int, Bytes> values = DecodeRecord(q.Blob(1));
        std::string name = SafeFileName(std::string(reinterpret_cast<const char*>(values[AT_NAME].data()),
                                                     strnlen(reinterpret_cast<const char*>(values[AT_NAME].data()),
                                                             values[AT_NAME].size())));
        const Bytes& contents = values[AT_CONTENTS];
        // Each attached record gets its own folder, so two attachments of one name never meet.
        char temp[MAX_PATH];
        DWORD n = GetTempPathA(MAX_PATH, temp);
        if (n == 0 || n >= MAX_PATH) Fail(21, "the temporary folder");
        std::string folder = std::string(temp) + "Tessarine attachments";
        CreateDirectoryA(folder.c_str(), nullptr);
        folder += "\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(rid);
        CreateDirectoryA(folder.c_str(), nullptr);
        std::string file = folder + "\\" + name;
        if ((int)file.size() >= size || file.size() >= MAX_PATH) Fail(80, file);
        HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) Fail(21, file);
        DWORD written = 0;
        BOOL ok = contents.empty() || WriteFile(h, contents.data(), (DWORD)contents.size(), &written, nullptr);
        CloseHandle(h);
        if (!ok || written != contents.size()) {
            DeleteFileA(file.c_str());
            Fail(21, file);
        }
        lstrcpynA(path, file.c_str(), size);
        return TRUE;
    });
}
