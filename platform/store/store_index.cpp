// Indexes: one row in s_key per index entry, its key bytes ordered by memcmp (text by the
// book language's sort keys ignoring case, "no date" before every date, "today" after), the
// natural order kept in the record rows' own key instead; walks, absolute positions, seeks,
// finds and ranges over those entries, and record lists.
#include "store_private.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>

namespace store {

namespace {

// A tag is the first byte of a key component. Tie components follow the main one in the same key,
// each with its own tag, so the bytes stay comparable from one component to the next.
enum : uint8_t { TAG_TEXT = 0x10, TAG_INT = 0x20, TAG_DATE = 0x30, TAG_ID = 0x40, TAG_RAW = 0x50 };

// Escapes 0x00 and 0x01 so that a component ends with the only bare 0x00: order is kept and
// no component is a prefix of another.
void AppendEscaped(Bytes& out, const uint8_t* p, size_t n) {
    // The bytes 41 00 42 become 41 01 01 42 00, and a 01 becomes 01 02. The escape pairs keep 00
    // below 01 below 02, and the closing 00 makes a shorter value sort before a longer one that
    // starts with it.
    for (size_t i = 0; i < n; ++i) {
        if (p[i] <= 1) {
            out.push_back(1);
            out.push_back((uint8_t)(p[i] + 1));
        } else {
            out.push_back(p[i]);
        }
    }
    out.push_back(0);
}

// High byte first, so that memcmp orders the bytes as it would the numbers: 258 in two bytes is 01
// 02, above 255 as 00 ff.
void AppendBigEndian(Bytes& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back((uint8_t)(v >> (8 * i)));
}

std::wstring Wide(const char* s, size_t n) {
    // The first call measures and the second converts. With an explicit length no NUL is added to
    // the count, and a length of 0, for an empty or unconvertible text, gives an empty string.
    int len = MultiByteToWideChar(CP_ACP, 0, s, (int)n, nullptr, 0);
    std::wstring w(len, L'\0');
    if (len) MultiByteToWideChar(CP_ACP, 0, s, (int)n, w.data(), len);
    return w;
}

Bytes SortKey(LCID lcid, const char* s) {
    std::wstring w = Wide(s, strlen(s));
    if (w.empty()) return Bytes();
    // With LCMAP_SORTKEY the result and the buffer size count bytes, not wide characters, although
    // the parameter is typed as a wide string. The zero bytes ending the sort key are stripped
    // below, because AppendEscaped adds a terminator of its own.
    int n = LCMapStringW(lcid, LCMAP_SORTKEY | NORM_IGNORECASE, w.c_str(), (int)w.size(), nullptr, 0);
    Bytes key(n > 0 ? n : 0);
    if (n > 0) LCMapStringW(lcid, LCMAP_SORTKEY | NORM_IGNORECASE, w.c_str(), (int)w.size(), (LPWSTR)key.data(), n);
    while (!key.empty() && key.back() == 0) key.pop_back();
    return key;
}

// The same key escaped onto out, made in buffers on the stack when the text is short: index
// entries of texts are made for every record written.
void AppendSortKey(LCID lcid, const uint8_t* p, size_t n, Bytes& out) {
    const char* s = (const char*)p;
    // The text ends at its first NUL or at n, whichever comes first, so a value stored without its
    // NUL is still read within bounds.
    size_t len = strnlen(s, n);
    wchar_t wide[256];
    uint8_t key[1024];
    int w = len ? MultiByteToWideChar(CP_ACP, 0, s, (int)len, wide, 256) : 0;
    // This must use the same flags and trimming as SortKey: a text that fits the buffers and one
    // that takes the long way are compared in the same index.
    int k = w > 0 ? LCMapStringW(lcid, LCMAP_SORTKEY | NORM_IGNORECASE, wide, w, (LPWSTR)key, (int)sizeof key) : 0;
    // A nonempty text without a key has overflowed one of the buffers or been refused. If SortKey
    // gets nothing either, the component is just the terminator, as for an empty text.
    if (len && k <= 0) {
        // Too long for the buffers (or refused): the long way.
        Bytes sk = SortKey(lcid, std::string(s, len).c_str());
        AppendEscaped(out, sk.data(), sk.size());
        return;
    }
    while (k > 0 && key[k - 1] == 0) --k;
    AppendEscaped(out, key, (size_t)k);
}

// Field 0 stands for the record's identity, so its kind is fixed here instead of being looked up
// among the table's fields.
DWORD KeyType(TableObj* t, int kf) { return kf == 0 ? (DWORD)BACK_KIND_ID : FieldType(t, kf); }

void ReplaceAll(std::string& s, const char* from, const char* to) {
    size_t n = strlen(from), m = strlen(to);
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot be matched again and the loop ends.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + m)) s.replace(at, n, to);
}

}  // namespace

// Builds nine bytes: the tag, then both halves of the identity high byte first. With seq 5 and
// tick 7 they are 40 00 00 00 05 00 00 00 07. AppendKeyComponent must make the same bytes for
// BACK_KIND_ID, since searches compare its keys with these.
void NaturalKeyInto(const uint8_t* ident, Bytes& k) {
    k.clear();
    k.reserve(9);
    k.push_back(TAG_ID);
    uint32_t seq, tick;
    memcpy(&seq, ident, 4);
    memcpy(&tick, ident + 4, 4);
    AppendBigEndian(k, seq, 4);
    AppendBigEndian(k, tick, 4);
}

Bytes NaturalKey(const uint8_t* ident) {
    Bytes k;
    NaturalKeyInto(ident, k);
    return k;
}

void IdentFromRow(const FileObj* f, const Bytes& column, uint8_t ident[8]) {
    memset(ident, 0, 8);
    // Below schema 5 the column holds the eight identity bytes as they are. From 5 on it holds the
    // key made by NaturalKeyInto, which has to be turned back.
    if (f->schemaVersion < 5) {
        memcpy(ident, column.data(), column.size() < 8 ? column.size() : 8);
        return;
    }
    // A column too short to be a natural key leaves the identity all zero.
    if (column.size() < 9) return;
    for (int i = 0; i < 4; ++i) {
        // Skips the tag and reverses each half: column bytes 1 to 4 become identity bytes 3 to 0,
        // and bytes 5 to 8 become 7 to 4.
        ident[i] = column[4 - i];
        ident[4 + i] = column[8 - i];
    }
}

// True when the natural order needs no rows in s_key: field 0, schema 5 or later, and no tie
// fields. A missing definition of index 0 counts as one without ties. WriteKeys, DeleteKeys,
// RebuildIndex and KeySql must agree on this answer, or entries would be written in one place and
// read from another.
bool NaturalInRow(const TableObj* t, int kf) {
    if (kf != 0 || t->file->schemaVersion < 5) return false;
    auto it = t->indexes.find(0);
    return it == t->indexes.end() || it->second.ties.empty() || it->second.ties[0] == 0;
}

const char* KeySql(const TableObj* t, int kf, const char* sql) {
    if (!NaturalInRow(t, kf)) return sql;
    // The cache is keyed by the address of the text, not its content, so callers must pass string
    // literals. A statement put together at run time has to be rewritten directly, as
    // BackRecFindRange does.
    static std::map<const char*, std::string> texts;
    auto it = texts.find(sql);
    if (it == texts.end()) {
        std::string s = sql;
        // The trailing space is part of the match, so statements must write the table name
        // followed by a space. "FROM s_key s JOIN" becomes "FROM s_key0 s JOIN" and the alias
        // keeps working.
        ReplaceAll(s, "FROM s_key ", "FROM s_key0 ");
        it = texts.emplace(sql, std::move(s)).first;
    }
    return it->second.c_str();
}

// Several entry points call this just for its check and drop the result, so that a missing index
// fails before any query runs.
IndexDef& IndexOf(TableObj* t, int kf) {
    auto it = t->indexes.find(kf);
    if (it == t->indexes.end()) Fail(1, "the table has no index on field " + std::to_string(kf));
    return it->second;
}

namespace {

// The entries (key bytes, item) under which a record is filed in one index.
std::vector<std::pair<Bytes, int>> EntriesOf(TableObj* t, int kf, const std::map<int, Bytes>& values) {
    std::vector<std::pair<Bytes, int>> out;
    FileObj* f = t->file;
    DWORD type = KeyType(t, kf);
    auto valueOf = [&](int id, DWORD ty) {
        auto it = values.find(id);
        // A tie field the record lacks, or holds empty, is filed under the zero value of its kind,
        // so the record still gets a definite place among its equals.
        return it == values.end() || it->second.empty() ? ZeroValue(ty & ~BACK_TYPE_LIST) : it->second;
    };
    Bytes ties;
    auto idx = t->indexes.find(kf);
    if (idx != t->indexes.end()) {
        for (WORD tie : idx->second.ties) {
            // The tie list is ended by a 0. A tie field that the table does not define adds
            // nothing to the key.
            if (!tie) break;
            DWORD tt = FieldType(t, tie);
            if (!tt) continue;
            std::vector<Bytes> items = ListItems(tt, valueOf(tie, tt));
            // A list used as a tie counts with its first item alone; an empty list counts as the
            // zero value.
            Bytes first = items.empty() ? ZeroValue(tt & ~BACK_TYPE_LIST) : items[0];
            Bytes c = KeyComponent(f, tt & ~BACK_TYPE_LIST, first.data(), first.size());
            ties.insert(ties.end(), c.begin(), c.end());
        }
    }
    // A field that is no list gives exactly one entry, numbered item 0, even when the record has
    // no value for it. Walking the index therefore still reaches that record.
    if (!(type & BACK_TYPE_LIST)) {
        auto it = values.find(kf);
        Bytes k;
        if (it == values.end() || it->second.empty()) {
            Bytes zero = ZeroValue(type);
            k = KeyComponent(f, type, zero.data(), zero.size());
        } else {
            k = KeyComponent(f, type, it->second.data(), it->second.size());
        }
        k.insert(k.end(), ties.begin(), ties.end());
        out.emplace_back(std::move(k), 0);
        return out;
    }
    auto it = values.find(kf);
    std::vector<Bytes> items = ListItems(type, it == values.end() ? Bytes() : it->second);
    if (items.empty()) {
        // An empty list is filed once, under the empty key.
        Bytes k{(uint8_t)(KindWidth(type) ? TAG_INT : TAG_TEXT)};
        if (!KindWidth(type)) k.push_back(0);
        k.insert(k.end(), ties.begin(), ties.end());
        out.emplace_back(k, 0);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        Bytes k = KeyComponent(f, type & ~BACK_TYPE_LIST, items[i].data(), items[i].size());
        k.insert(k.end(), ties.begin(), ties.end());
        // The item's place in the list is part of the entry, so a value that occurs twice in one
        // list gives two entries with the same key and different item numbers.
        out.emplace_back(k, (int)i);
    }
    return out;
}

// The smallest byte string above every string that begins with k; empty when there is none.
Bytes Successor(Bytes k) {
    while (!k.empty() && k.back() == 0xff) k.pop_back();
    // 20 05 becomes 20 06, and 20 05 ff becomes 20 06 once the ff is dropped. Raising the last
    // byte of a key without ties gives an upper bound that still lets in the same key followed by
    // tie components.
    if (!k.empty()) ++k.back();
    return k;
}

// The statement must select k, rid and item as its first three columns; further columns remain for
// the caller to read. At the end of the rows the cursor is left as it was.
bool ReadEntry(Stmt& q, Cursor& c) {
    if (!q.Step()) return false;
    c.key = q.Blob(0);
    c.rid = q.Int(1);
    c.item = q.Int(2);
    return true;
}

const std::vector<Cursor>& PositionArray(TableObj* t, int kf, bool reportProgress = false);

bool FirstEntry(TableObj* t, int kf, bool last, Cursor& c) {
    if (FilterOf(t)) {
        // Only the entries the filter leaves: the ends of its position array.
        const std::vector<Cursor>& a = PositionArray(t, kf);
        if (a.empty()) return false;
        c = last ? a.back() : a.front();
        return true;
    }
    // For the last entry all three columns run descending. Reversing k alone would pick the wrong
    // entry among those with equal keys.
    Stmt q(t->file->db,
           KeySql(t, kf, last ? "SELECT k, rid, item FROM s_key WHERE tid=? AND kf=? ORDER BY k DESC, rid DESC, item DESC LIMIT 1"
                              : "SELECT k, rid, item FROM s_key WHERE tid=? AND kf=? ORDER BY k, rid, item LIMIT 1"));
    q.Bind(1, t->tid).Bind(2, kf);
    return ReadEntry(q, c);
}

void SetCursor(TableObj* t, int kf, const Cursor& c);

bool SameEntry(const Cursor& a, const Cursor& b) { return a.rid == b.rid && a.item == b.item && a.key == b.key; }

// The entry after (or before) a cursor, opened. Walks read ahead 32 entries with their record
// rows in one statement: one read of the book per 32 steps instead of two per step.
BackRecord StepEntry(TableObj* t, int kf, const Cursor& start, bool backwards) {
    FileObj* f = t->file;
    const TableFilter* filter = FilterOf(t);
    // Batches are kept per index and thread, like the cursors, so two threads walking the same
    // index do not use up each other's rows.
    WalkBatch& b = t->batches[{kf, GetCurrentThreadId()}];
    Cursor from = start;
    for (;;) {
        // A batch serves on only if rows are left, the direction is the same, nothing has been
        // written since, and the walk stands on the entry handed out last. A seek that moved the
        // cursor fails the anchor test and leads to a new read.
        bool usable = b.next < b.rows.size() && b.backwards == backwards && b.writeGen == WriteGeneration() &&
                      b.dataVersion == f->dataVersion && SameEntry(b.anchor, from);
        if (!usable) {
            // The row comparison takes k, rid and item together and is strict, so the walk goes on
            // from the right place among equal keys, and also when the starting entry itself has
            // since been deleted.
            Stmt q(f->db,
                   KeySql(t, kf, backwards ? "SELECT s.k, s.rid, s.item, r.ver, r.data FROM s_key s JOIN s_rec r ON r.rid=s.rid"
                               " WHERE s.tid=? AND s.kf=? AND (s.k, s.rid, s.item) < (?, ?, ?)"
                               " ORDER BY s.k DESC, s.rid DESC, s.item DESC LIMIT 32"
                             : "SELECT s.k, s.rid, s.item, r.ver, r.data FROM s_key s JOIN s_rec r ON r.rid=s.rid"
                               " WHERE s.tid=? AND s.kf=? AND (s.k, s.rid, s.item) > (?, ?, ?)"
                               " ORDER BY s.k, s.rid, s.item LIMIT 32"));
            q.Bind(1, t->tid).Bind(2, kf).Bind(3, from.key).Bind(4, from.rid).Bind(5, from.item);
            b.rows.clear();
            b.next = 0;
            b.backwards = backwards;
            b.writeGen = WriteGeneration();
            b.dataVersion = f->dataVersion;
            Cursor c;
            while (ReadEntry(q, c)) b.rows.push_back(EntryRow{c, q.Int(3), q.Blob(4)});
            // At the end of the index the cursor stays on the entry opened last, so turning round
            // from there works, and a later step in the same direction asks the book again.
            if (b.rows.empty()) return 0;
        }
        EntryRow& row = b.rows[b.next++];  // handed out once: its row moves into the handle
        // The anchor moves for hidden entries too. It then equals from on the next turn of the
        // loop, and the same batch goes on serving instead of being read again.
        b.anchor = row.entry;
        // A filtered walk passes over the entries the filter hides.
        if (FilterHides(filter, row.entry.rid)) {
            from = row.entry;
            continue;
        }
        SetCursor(t, kf, row.entry);
        // Version and data come from the batch, so opening the record needs no second read. The
        // data is moved out, but the entry stays in the row, as its address is passed on here.
        return OpenStoredFrom(t, row.entry.rid, row.ver, std::move(row.data), kf, &row.entry);
    }
}

bool EntryLess(const Cursor& a, const Cursor& b) {
    // One byte comparison orders the keys: a page's positions search the index this way
    // thousands of times, and comparing the vectors for equality first doubled the work.
    size_t shorter = a.key.size() < b.key.size() ? a.key.size() : b.key.size();
    // This must order entries just as ORDER BY k, rid, item does, because binary searches run over
    // arrays filled in that order. Where one key begins the other, the shorter one comes first, as
    // with blobs in SQLite.
    int order = shorter ? memcmp(a.key.data(), b.key.data(), shorter) : 0;
    if (order != 0) return order < 0;
    if (a.key.size() != b.key.size()) return a.key.size() < b.key.size();
    if (a.rid != b.rid) return a.rid < b.rid;
    return a.item < b.item;
}

// The entries of an index in order. Rebuilt when stale; a rebuild asked for by the program
// (reportProgress) tells its progress.
const std::vector<Cursor>& PositionArray(TableObj* t, int kf, bool reportProgress) {
    const TableFilter* filter = FilterOf(t);
    // data_version changes when another connection commits to the book. Changes made through this
    // table object are counted by rowGen instead, so both are needed to notice a stale array.
    Stmt v(t->file->db, "PRAGMA data_version");
    v.Step();
    int64_t version = v.Int(0);
    TableObj::Positions& p = t->positions[kf];
    // The array is also stale when the filter has changed, since hidden entries are left out of it
    // and positions count just the visible ones.
    if (p.rowGen != t->rowGen || p.dataVersion != version || p.filterGen != FilterGeneration()) {
        p.entries.clear();
        // Marks the array stale while it is being filled. If reading fails halfway, the next call
        // starts over instead of trusting a partial list.
        p.rowGen = -1;
        int64_t total = 0;
        // The count costs a pass of its own and serves the progress display alone, so it is
        // skipped otherwise. It includes hidden entries, as does the running number below.
        if (reportProgress) {
            Stmt c(t->file->db, KeySql(t, kf, "SELECT count(*) FROM s_key WHERE tid=? AND kf=?"));
            c.Bind(1, t->tid).Bind(2, kf);
            if (c.Step()) total = c.Int(0);
        }
        std::unique_ptr<RebuildProgress> progress;
        if (total > 0) progress = std::make_unique<RebuildProgress>(t->file, total);
        Stmt q(t->file->db, KeySql(t, kf, "SELECT k, rid, item FROM s_key WHERE tid=? AND kf=? ORDER BY k, rid, item"));
        q.Bind(1, t->tid).Bind(2, kf);
        Cursor c;
        int64_t read = 0;
        while (ReadEntry(q, c)) {
            if (!FilterHides(filter, c.rid)) p.entries.push_back(c);
            if (progress) progress->Step(++read);
        }
        // The stamps are set after the last row has been read, so they vouch for a complete array.
        // The reference returned stays good until a later call refills this index's array.
        p.rowGen = t->rowGen;
        p.dataVersion = version;
        p.filterGen = FilterGeneration();
    }
    return p.entries;
}

bool EntryAt(TableObj* t, int kf, long pos, Cursor& c) {
    const std::vector<Cursor>& a = PositionArray(t, kf);
    // Positions start at 1: in an index of three entries 1 to 3 are valid, and 0 or 4 finds
    // nothing.
    if (pos < 1 || (size_t)pos > a.size()) return false;
    c = a[pos - 1];
    return true;
}

// First entry with a key at or above low, and below high when high is given.
bool EntryFrom(TableObj* t, int kf, const Bytes& low, const Bytes* high, Cursor& c) {
    if (FilterOf(t)) {
        // The first entry the filter leaves in the key range, from the position array.
        const std::vector<Cursor>& a = PositionArray(t, kf);
        auto it = std::lower_bound(a.begin(), a.end(), low, [](const Cursor& e, const Bytes& k) { return e.key < k; });
        // The range includes low and excludes high. An empty high means no upper bound, which is
        // what Successor returns when no larger key exists.
        if (it == a.end() || (high && !high->empty() && !(it->key < *high))) return false;
        c = *it;
        return true;
    }
    if (high && !high->empty()) {
        Stmt q(t->file->db, KeySql(t, kf, "SELECT k, rid, item FROM s_key WHERE tid=? AND kf=? AND k>=? AND k<? ORDER BY k, rid, item LIMIT 1"));
        q.Bind(1, t->tid).Bind(2, kf).Bind(3, low).Bind(4, *high);
        return ReadEntry(q, c);
    }
    Stmt q(t->file->db, KeySql(t, kf, "SELECT k, rid, item FROM s_key WHERE tid=? AND kf=? AND k>=? ORDER BY k, rid, item LIMIT 1"));
    q.Bind(1, t->tid).Bind(2, kf).Bind(3, low);
    return ReadEntry(q, c);
}

long PositionOfEntry(TableObj* t, int kf, const Cursor& c) {
    const std::vector<Cursor>& a = PositionArray(t, kf);
    // The third entry is found at offset 2 and reported as 3. For an entry that is not in the
    // array this gives the place it would take, so callers make sure beforehand that it exists and
    // is visible.
    return (long)(std::lower_bound(a.begin(), a.end(), c, EntryLess) - a.begin()) + 1;
}

bool EntryExists(TableObj* t, int kf, const Cursor& c) {
    Stmt q(t->file->db, KeySql(t, kf, "SELECT 1 FROM s_key WHERE tid=? AND kf=? AND k=? AND rid=? AND item=?"));
    q.Bind(1, t->tid).Bind(2, kf).Bind(3, c.key).Bind(4, c.rid).Bind(5, c.item);
    return q.Step();
}

bool FirstEntryOfRecord(TableObj* t, int kf, int64_t rid, Cursor& c) {
    // The order is by key, not by place in the list: for a record with the list pear, apple this
    // finds the entry of apple, which is item 1.
    Stmt q(t->file->db, KeySql(t, kf, "SELECT k, rid, item FROM s_key WHERE tid=? AND kf=? AND rid=? ORDER BY k, item LIMIT 1"));
    q.Bind(1, t->tid).Bind(2, kf).Bind(3, rid);
    return ReadEntry(q, c);
}

// Each thread has its own place in an index. The pointer leads into the table's map, so copy the
// cursor before anything calls SetCursor for the same index.
Cursor* CursorOf(TableObj* t, int kf) {
    auto it = t->cursors.find({kf, GetCurrentThreadId()});
    return it == t->cursors.end() ? nullptr : &it->second;
}

void SetCursor(TableObj* t, int kf, const Cursor& c) { t->cursors[{kf, GetCurrentThreadId()}] = c; }

// Moves the thread's cursor to the entry as well, so that BACK_POS_NEXT and BACK_POS_PREVIOUS go
// on from here. Lookups that call OpenStored directly leave the cursor alone.
BackRecord OpenEntry(TableObj* t, int kf, const Cursor& c) {
    SetCursor(t, kf, c);
    return OpenStored(t, c.rid, kf, &c);
}

// A search key of the index's key kind; a marker date or no key means no bound.
std::string ItemTextOf(RecObj* r, int field, int item) {
    DWORD type = FieldType(r->table, field);
    auto it = Values(r).find(field);
    std::vector<Bytes> items = ListItems(type, it == Values(r).end() ? Bytes() : it->second);
    // The record's list may be shorter than the item number asked for; the answer is then an empty
    // text, not a failure.
    if (item < 0 || item >= (int)items.size()) return std::string();
    return std::string((const char*)items[item].data(), strnlen((const char*)items[item].data(), items[item].size()));
}

// Begins with prefix, ignoring case; *past is set once the text sorts after every such text.
bool TextBegins(LCID lcid, const std::string& text, const std::string& prefix, bool* past) {
    std::wstring wt = Wide(text.c_str(), text.size()), wp = Wide(prefix.c_str(), prefix.size());
    // Just as many UTF-16 units as the prefix has are compared: for the prefix "str" the text
    // "Strong" is cut to "Str" and matches.
    std::wstring head = wt.substr(0, wp.size());
    int eq = CompareStringW(lcid, NORM_IGNORECASE, head.c_str(), (int)head.size(), wp.c_str(), (int)wp.size());
    // Accents are ignored in this second comparison, so that a text differing from the prefix by
    // an accent alone does not end the caller's scan while matches may still follow.
    if (past)
        *past = CompareStringW(lcid, NORM_IGNORECASE | NORM_IGNORENONSPACE, head.c_str(), (int)head.size(), wp.c_str(),
                               (int)wp.size()) == CSTR_GREATER_THAN;
    return eq == CSTR_EQUAL;
}

// The way to find by a field that has no index: decodes the visible records one by one in natural
// order and opens the first match. The time grows with the table, and no cursor is moved.
BackRecord FindByScan(TableObj* t, int field, const void* key, int mode) {
    DWORD type = FieldType(t, field);
    if (!type) Fail(1, "the field " + std::to_string(field) + " is not defined in the table");
    FileObj* f = t->file;
    Stmt q(f->db, KeySql(t, 0, "SELECT r.rid, r.data FROM s_key s JOIN s_rec r ON r.rid=s.rid WHERE s.tid=? AND s.kf=0"
                               " ORDER BY s.k, s.rid, s.item"));
    q.Bind(1, t->tid);
    bool text = (type & 0xff) == BACK_KIND_TEXT;
    int w = KindWidth(type);
    const TableFilter* filter = FilterOf(t);
    while (q.Step()) {
        if (FilterHides(filter, q.Int(0))) continue;
        std::map<int, Bytes> values = DecodeRecord(q.Blob(1));
        auto it = values.find(field);
        // A record without the field is compared as holding the zero value, so a search for 0
        // finds it, as it would through an index.
        Bytes v = it == values.end() ? ZeroValue(type) : it->second;
        for (const Bytes& item : ListItems(type, v)) {
            bool hit;
            if (text) {
                std::string s((const char*)item.data(), strnlen((const char*)item.data(), item.size()));
                const char* k = static_cast<const char*>(key);
                // Mode 2 looks for texts beginning with the key; the other modes need the whole
                // text to compare equal under the book's language.
                hit = mode == 2 ? TextBegins(f->lcid, s, k, nullptr) : CompareText(f->lcid, s.c_str(), k) == 0;
            } else {
                size_t n = w ? (size_t)w : item.size();
                hit = item.size() >= n && memcmp(item.data(), key, n) == 0;
            }
            if (hit) return OpenStored(t, q.Int(0), 0, nullptr);
        }
    }
    return 0;
}

}  // namespace

// Returns false, with out untouched, when there is no bound: a null key, or one of the two marker
// dates. The key made has no tie components, so it is a prefix of the full keys filed under that
// value, and callers pair it with Successor to cover them.
bool BoundKey(TableObj* t, int kf, const void* key, Bytes& out) {
    if (!key) return false;
    DWORD type = KeyType(t, kf) & ~BACK_TYPE_LIST;
    const uint8_t* p = static_cast<const uint8_t*>(key);
    if ((type & 0xff) == BACK_KIND_DATE && (IsMarkerDate(p, 1) || IsMarkerDate(p, 2))) return false;
    int w = KindWidth(type);
    // The caller passes a bare pointer, so the length follows from the kind: the fixed width, or
    // for a text its characters and the NUL.
    size_t n = w ? (size_t)w : (type & 0xff) == BACK_KIND_TEXT ? strlen((const char*)p) + 1 : 1;
    out = KeyComponent(t->file, type, p, n);
    return true;
}

Bytes KeyComponent(FileObj* f, DWORD type, const uint8_t* p, size_t n) {
    Bytes out;
    out.reserve(16);  // a tag and a number or date, without growing
    AppendKeyComponent(f, type, p, n, out);
    return out;
}

void AppendKeyComponent(FileObj* f, DWORD type, const uint8_t* p, size_t n, Bytes& out) {
    int kind = type & 0xff;
    int w = KindWidth(type);
    uint8_t buf[8] = {};
    if (w) {
        // A value shorter than its kind's width is filled up with zero bytes, so the fixed-size
        // reads below stay inside buf. This relies on no kind being wider than eight bytes.
        memcpy(buf, p, n < (size_t)w ? n : (size_t)w);
        p = buf;
    }
    switch (kind) {
        case BACK_KIND_TEXT:
            out.push_back(TAG_TEXT);
            AppendSortKey(f->lcid, p, n, out);
            break;
        case BACK_KIND_U8: case BACK_KIND_I16: case BACK_KIND_I32: case BACK_KIND_BOOL: case BACK_KIND_COLOUR: {
            out.push_back(TAG_INT);
            int64_t v;
            // The same two bytes ff ff are -1 in a signed field and 65535 in one flagged unsigned,
            // and have to be filed accordingly. Bool and colour values are read as unsigned 32-bit
            // numbers.
            bool isSigned = (kind == BACK_KIND_I16 || kind == BACK_KIND_I32) && !(type & BACK_TYPE_UNSIGNED);
            if (kind == BACK_KIND_U8) v = p[0];
            else if (kind == BACK_KIND_I16) v = isSigned ? (int64_t)*(const int16_t*)p : (int64_t)*(const uint16_t*)p;
            else v = isSigned ? (int64_t)*(const int32_t*)p : (int64_t)*(const uint32_t*)p;
            // Flipping the top bit puts negative numbers below the others in byte order: -1
            // becomes 7f followed by seven ff, 0 becomes 80 and seven 00, and 5 becomes 80, six 00
            // and 05.
            AppendBigEndian(out, (uint64_t)v ^ 0x8000000000000000ull, 8);
            break;
        }
        case BACK_KIND_DATE:
            out.push_back(TAG_DATE);
            // The byte after the tag sorts dates into three groups: 0 for the first marker, 1 for
            // real dates, 2 for the second marker. A marker's own bytes are not filed, so they
            // cannot affect the order.
            if (IsMarkerDate(p, 1)) {
                out.push_back(0);
            } else if (IsMarkerDate(p, 2)) {
                out.push_back(2);
            } else {
                out.push_back(1);
                // The first two bytes are a low-byte-first number and are turned round: 2024,
                // stored as e8 07, is filed as 07 e8. The remaining six bytes are compared in the
                // order they are stored.
                AppendBigEndian(out, (uint64_t)(p[0] | (p[1] << 8)), 2);
                out.insert(out.end(), p + 2, p + 8);
            }
            break;
        case BACK_KIND_ID:
            out.push_back(TAG_ID);
            // Gives the same nine bytes as NaturalKeyInto, which lets a key from BoundKey be
            // compared with the keys of the natural order.
            AppendBigEndian(out, *(const uint32_t*)p, 4);
            AppendBigEndian(out, *(const uint32_t*)(p + 4), 4);
            break;
        default:
            out.push_back(TAG_RAW);
            AppendEscaped(out, p, n);
            break;
    }
}

namespace {

// The statement inserting n entries at once (n from 1 to kKeysPerStatement).
const size_t kKeysPerStatement = 8;

const char* InsertKeysSql(size_t n) {
    // The texts are made once, on first use, and the returned pointers stay valid for the rest of
    // the program. Slot 0 is empty and not meant to be asked for.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all(kKeysPerStatement + 1);
        for (size_t i = 1; i <= kKeysPerStatement; ++i) {
            // OR IGNORE passes over an entry that would break a uniqueness rule of the table,
            // instead of failing the whole write.
            all[i] = "INSERT OR IGNORE INTO s_key (tid, kf, k, rid, item) VALUES (?, ?, ?, ?, ?)";
            for (size_t j = 1; j < i; ++j) all[i] += ", (?, ?, ?, ?, ?)";
        }
        return all;
    }();
    return texts[n].c_str();
}

}  // namespace

// A record's entries are gathered (their keys one after another in the book's buffer) and
// inserted a few to a statement: a statement costs about as much again as the row it adds.
void WriteKeys(TableObj* t, int64_t rid, const std::map<int, Bytes>& values) {
    // Hands on the generation from before the change and then raises it, which makes the table's
    // position arrays stale.
    SpanNoteChange(t, values, t->rowGen++, true);
    FileObj* f = t->file;
    // Both buffers belong to the file object and keep their memory from one record to the next.
    // They are in use until the last insert below has run, so nothing in between may write another
    // record's keys.
    Bytes& keys = f->entryBuffer;
    std::vector<FileObj::KeyRow>& rows = f->keyRows;
    keys.clear();
    rows.clear();
    // Stores an offset, not a pointer, because the key buffer may move while it grows. It has to
    // be called right after a key is appended, since the size is taken from the buffer's present
    // end.
    auto add = [&](int kf, size_t at, int64_t item) { rows.push_back({kf, at, keys.size() - at, item}); };
    for (const auto& [kf, def] : t->indexes) {
        if (NaturalInRow(t, kf)) continue;  // the record's row holds it
        DWORD type = KeyType(t, kf);
        // This shortcut and the one for lists must produce the same bytes as EntriesOf. DeleteKeys
        // and RebuildIndex use EntriesOf, and a difference would make exact deletes miss.
        if (!(type & BACK_TYPE_LIST) && (def.ties.empty() || def.ties[0] == 0)) {
            // One entry, item 0, made as EntriesOf makes it, without a list and a key of its own.
            size_t at = keys.size();
            auto it = values.find(kf);
            if (it == values.end() || it->second.empty()) {
                static const uint8_t kZero[8] = {};  // ZeroValue's bytes, without making them
                int w = KindWidth(type);
                // A missing text is passed as a single zero byte, which is the empty text.
                AppendKeyComponent(f, type, kZero, w ? (size_t)w : 1u, keys);
            } else {
                AppendKeyComponent(f, type, it->second.data(), it->second.size(), keys);
            }
            add(kf, at, 0);
            continue;
        }
        if ((type & BACK_TYPE_LIST) && (def.ties.empty() || def.ties[0] == 0)) {
            // A list without ties: one entry per item as EntriesOf makes them.
            auto it = values.find(kf);
            static const Bytes kNone;
            const Bytes& list = it == values.end() ? kNone : it->second;
            DWORD itemType = type & ~BACK_TYPE_LIST;
            size_t w = (size_t)KindWidth(type);
            std::vector<std::pair<size_t, size_t>> items;  // offset and size of each item in the list
            if (w) {
                // Bytes at the end that do not fill an item are left out: a list of 10 bytes with
                // 4-byte items gives two items.
                for (size_t i = 0; i + w <= list.size(); i += w) items.emplace_back(i, w);
            } else {
                for (size_t i = 0; i < list.size();) {
                    size_t e = i;
                    while (e < list.size() && list[e]) ++e;
                    // The bytes "ab", NUL, "c", NUL give the items (0, 3) and (3, 2). For a last
                    // text without its NUL the size reaches one byte past the list and is cut back
                    // below.
                    items.emplace_back(i, e - i + 1);  // with its NUL
                    i = e + 1;
                }
                while (!items.empty() && items.back().second == 1) items.pop_back();
            }
            // Empty texts at the end of a list have been dropped by now, so a list of nothing but
            // empty texts is filed as an empty one. Those between other texts stay, and the later
            // items keep their numbers.
            if (items.empty()) {
                size_t at = keys.size();
                keys.push_back((uint8_t)(w ? TAG_INT : TAG_TEXT));
                if (!w) keys.push_back(0);
                add(kf, at, 0);
            }
            uint8_t nul = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                size_t at = keys.size();
                // The last text of a list may lack its NUL: the item ends where the value does.
                const uint8_t* p = items[i].first < list.size() ? list.data() + items[i].first : &nul;
                size_t n = std::min(items[i].second, list.size() - items[i].first);
                AppendKeyComponent(f, itemType, p, n, keys);
                add(kf, at, (int64_t)i);
            }
            continue;
        }
        // What is left are indexes with tie fields; their keys are put together by EntriesOf and
        // copied into the buffer.
        for (const auto& [k, item] : EntriesOf(t, kf, values)) {
            size_t at = keys.size();
            keys.insert(keys.end(), k.begin(), k.end());
            add(kf, at, item);
        }
    }
    // The keys stay where they are from here on: each is bound where it lies.
    for (size_t first = 0; first < rows.size(); first += kKeysPerStatement) {
        // A record with 11 entries is written by one statement of 8 and one of 3.
        size_t n = std::min(kKeysPerStatement, rows.size() - first);
        Stmt ins(f->db, InsertKeysSql(n));
        for (size_t j = 0; j < n; ++j) {
            const FileObj::KeyRow& row = rows[first + j];
            // Parameters are numbered from 1, five to an entry: the second entry of a statement
            // takes 6 to 10.
            int b = (int)(5 * j);
            ins.Bind(b + 1, t->tid).Bind(b + 2, row.kf).BindInPlace(b + 3, keys.data() + row.at, (int)row.size)
                .Bind(b + 4, rid).Bind(b + 5, row.item);
        }
        ins.Run();
    }
}

// The values passed must be the ones the record was stored with, not its new ones, because the
// keys to delete are made again from them.
void DeleteKeys(TableObj* t, int64_t rid, const std::map<int, Bytes>& stored) {
    SpanNoteChange(t, stored, t->rowGen++, false);
    sqlite3* db = t->file->db;
    Stmt del(db, "DELETE FROM s_key WHERE tid=? AND kf=? AND k=? AND rid=? AND item=?");
    for (const auto& [kf, def] : t->indexes) {
        if (NaturalInRow(t, kf)) continue;
        // Set as soon as one exact delete changes no row. The record's remaining entries in this
        // index are then removed by rid, which costs more but does not depend on how their keys
        // were made.
        bool missed = false;
        for (const auto& [k, item] : EntriesOf(t, kf, stored)) {
            del.Bind(1, t->tid).Bind(2, kf).Bind(3, k).Bind(4, rid).Bind(5, item);
            del.Run();
            del.Reset();
            if (sqlite3_changes(db) == 0) missed = true;
        }
        // Keys made otherwise than they are made now (an index or the book's sorting changed
        // without a rebuild): the record's entries are found by walking the index.
        if (missed) Stmt(db, "DELETE FROM s_key WHERE tid=? AND kf=? AND rid=?").Bind(1, t->tid).Bind(2, kf).Bind(3, rid).Run();
    }
}

void RebuildIndex(TableObj* t, int kf) {
    // Raised before the rows are touched, so that position arrays read earlier count as stale even
    // if the rebuild stops partway.
    ++t->rowGen;
    sqlite3* db = t->file->db;
    // The delete comes before the check for the natural order. When index 0 loses its tie fields,
    // the entries filed in s_key for it have to go although no new ones are written.
    Stmt(db, "DELETE FROM s_key WHERE tid=? AND kf=?").Bind(1, t->tid).Bind(2, kf).Run();
    if (NaturalInRow(t, kf)) return;  // served from the record rows' own index
    int64_t total = 0;
    {
        Stmt c(db, "SELECT count(*) FROM s_rec WHERE tid=?");
        c.Bind(1, t->tid);
        if (c.Step()) total = c.Int(0);
    }
    if (total == 0) return;  // nothing to file: no rebuild to report
    RebuildProgress progress(t->file, total);
    int64_t done = 0;
    // No order is asked for, since the keys alone decide where entries go. The inserts go to s_key
    // while this statement walks s_rec, so they do not disturb the walk.
    Stmt q(db, "SELECT rid, data FROM s_rec WHERE tid=?");
    q.Bind(1, t->tid);
    Stmt ins(db, "INSERT OR IGNORE INTO s_key (tid, kf, k, rid, item) VALUES (?, ?, ?, ?, ?)");
    while (q.Step()) {
        progress.Step(done++);
        int64_t rid = q.Int(0);
        for (const auto& [k, item] : EntriesOf(t, kf, DecodeRecord(q.Blob(1)))) {
            ins.Bind(1, t->tid).Bind(2, kf).Bind(3, k).Bind(4, rid).Bind(5, item);
            ins.Run();
            ins.Reset();
        }
    }
}

// Makes a short fingerprint of how this system sorts texts in the given language. RebuildTextKeys
// stores it in the book beside the keys made under that sorting, so that the two can be told apart
// from a different sorting.
std::string CollationId(LCID lcid) {
    // Texts whose order differs between languages and systems: case, accents, digraphs,
    // punctuation, digits.
    static const wchar_t* const kProbes[] = {
        L"a", L"A", L"b", L"ch", L"h", L"i", L"z", L"\u00e4", L"\u00e9", L"\u00f1", L"\u00df", L"\u0161",
        L"\u010d", L"o'neil", L"co-op", L"coop", L"10", L"9", L" x", L"x ",
    };
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over every probe's sort key
    for (const wchar_t* p : kProbes) {
        BYTE key[256];
        // The length -1 means up to and including the terminating NUL. A probe the system refuses
        // gives n = 0 and adds just the separator below.
        int n = LCMapStringW(lcid, LCMAP_SORTKEY | NORM_IGNORECASE, p, -1, (LPWSTR)key, sizeof key);
        for (int i = 0; i < n; ++i) hash = (hash ^ key[i]) * 1099511628211ull;
        // The separator marks where a probe ends, so that the same bytes divided differently
        // between two probes give another hash.
        hash = (hash ^ 0xff) * 1099511628211ull;
    }
    char text[48];
    // The result is the language id in hex, a colon and 16 hex digits: for id 1033 it begins with
    // "409:". That is at most 25 characters, well within the buffer.
    snprintf(text, sizeof text, "%lx:%016llx", (unsigned long)lcid, (unsigned long long)hash);
    return text;
}

// Makes every index whose key or tie fields hold text again, in one write; the book is then
// marked as sorted the way this system sorts.
void RebuildTextKeys(FileObj* f) {
    WriteOp op(f);
    std::vector<int64_t> tids;
    {
        // Tables with an attach_book are left out; just those whose attach_book is null are
        // rebuilt here.
        Stmt q(f->db, "SELECT tid FROM s_table WHERE attach_book IS NULL ORDER BY tid");
        while (q.Step()) tids.push_back(q.Int(0));
    }
    for (int64_t tid : tids) {
        TableObj* t = nullptr;
        // A table that is already open is used as it is, so that its own rowGen rises in
        // RebuildIndex and its position arrays become stale. A second object loaded for the same
        // table would leave the first one with old positions.
        for (TableObj* open : f->tables)
            if (open->tid == tid && !open->dead && !open->owner) t = open;
        if (!t) t = LoadTable(f, tid);
        // The reference keeps the table alive during its rebuild, and Release gives it back at the
        // end of the turn, also when an exception leaves the loop.
        ++t->refs;
        struct Release {
            TableObj* t;
            ~Release() { ReleaseTableRef(t); }
        } release{t};
        for (const auto& [kf, def] : t->indexes) {
            // Masking the type drops the list flag, so lists of texts count as text too. Field 0
            // is the identity and does not depend on the language.
            bool text = kf != 0 && (FieldType(t, kf) & 0xff) == BACK_KIND_TEXT;
            // An index on a number with a text as its tie also holds sort keys and has to be made
            // again.
            for (WORD tie : def.ties)
                if (tie && (FieldType(t, tie) & 0xff) == BACK_KIND_TEXT) text = true;
            if (text) RebuildIndex(t, kf);
        }
    }
    std::string id = CollationId(f->lcid);
    // The fingerprint is stored before Done, in the same write as the new keys. The stale mark in
    // memory is cleared after Done, so a failure on the way leaves it set.
    SetMetaBlob(f->db, "collation", id.data(), (int)id.size());
    op.Done();
    f->collationStale = false;
}

long PositionOf(TableObj* t, int kf, RecObj* r) {
    Cursor c;
    // A record the filter hides has no place in the position array, so this fails instead of
    // reporting the position of a neighbour.
    if (FilterHides(FilterOf(t), r->rid)) FailNum(127, 0);
    // A record with a list may stand in the index several times. If it was opened through one of
    // those entries and that entry still exists, its position is the answer; otherwise the
    // record's first entry is used.
    if (r->hasEntry && r->viaIndex == kf && EntryExists(t, kf, r->viaEntry)) return PositionOfEntry(t, kf, r->viaEntry);
    if (!FirstEntryOfRecord(t, kf, r->rid, c)) FailNum(127, 0);
    return PositionOfEntry(t, kf, c);
}

}  // namespace store

using namespace store;

BackRecord BackRecOpenAt(BackTable table, int index, long position) {
    // Failure gives -1, while 0 means that no record is there, so callers can tell the two apart.
    return Guarded((BackRecord)-1, [&]() -> BackRecord {
        TableObj* t = GetTable(table);
        ReadView view(t->file);
        IndexOf(t, index);
        Cursor c;
        bool found;
        Cursor* cur = CursorOf(t, index);
        switch (position) {
            case 0: return 0;
            case BACK_POS_FIRST: found = FirstEntry(t, index, false, c); break;
            case BACK_POS_LAST: found = FirstEntry(t, index, true, c); break;
            case BACK_POS_NEXT:
                // The cursor is copied because StepEntry stores the new one in the same map slot.
                // Without a cursor a step forward begins at the first entry and a step back at the
                // last.
                if (cur) return StepEntry(t, index, Cursor(*cur), false);
                found = FirstEntry(t, index, false, c);
                break;
            case BACK_POS_PREVIOUS:
                if (cur) return StepEntry(t, index, Cursor(*cur), true);
                found = FirstEntry(t, index, true, c);
                break;
            default:
                // Negative numbers other than those named in the cases above are refused. Positive
                // ones are absolute positions counted from 1.
                if (position < 0) Fail(1, "no such position");
                found = EntryAt(t, index, position, c);
        }
        return found ? OpenEntry(t, index, c) : 0;
    });
}

long BackRecGetPos(BackRecord record, int index) {
    return Guarded(-1L, [&]() -> long {
        RecObj* r = GetRec(record);
        ReadView view(r->file);
        // A record without a table or not yet stored has no position and fails with 127. One that
        // has been deleted, through this handle or in the book by other means, fails with 85.
        if (!r->table || !r->rid) FailNum(127, 0);
        if (r->deleted || !RowExists(r->file, r->rid)) Fail(85);
        IndexOf(r->table, index);
        return PositionOf(r->table, index, r);
    });
}

BackRecord* BackRecFindRange(BackTable table, int index, const void* low, const void* high, int* count) {
    if (count) *count = 0;
    return Guarded((BackRecord*)-1, [&]() -> BackRecord* {
        TableObj* t = GetTable(table);
        ReadView view(t->file);
        IndexOf(t, index);
        Bytes lo, hi;
        bool hasLo = BoundKey(t, index, low, lo);
        bool hasHi = BoundKey(t, index, high, hi);
        // The high bound is inclusive. A high key of 5 turns into "below the key of 6", which also
        // takes in the entries for 5 that carry tie components.
        if (hasHi) hi = Successor(hi);
        hasHi = hasHi && !hi.empty();
        // Keys and record rows come in one statement.
        std::string sql = "SELECT s.k, s.rid, s.item, r.ver, r.data FROM s_key s JOIN s_rec r ON r.rid=s.rid"
                          " WHERE s.tid=?1 AND s.kf=?2";
        // The numbered parameters ?3 and ?4 keep their numbers when one of the bounds is left out,
        // so each bind below fits whichever conditions were added.
        if (hasLo) sql += " AND s.k>=?3";
        if (hasHi) sql += " AND s.k<?4";
        sql += " ORDER BY s.k, s.rid, s.item";
        // The text is built anew on each call, so it is rewritten here and not through KeySql,
        // whose cache goes by address.
        if (NaturalInRow(t, index)) ReplaceAll(sql, "FROM s_key ", "FROM s_key0 ");
        Stmt q(t->file->db, sql.c_str());
        q.Bind(1, t->tid).Bind(2, index);
        if (hasLo) q.Bind(3, lo);
        if (hasHi) q.Bind(4, hi);
        // Handles are made as the rows come: each takes its key and row without a copy
        // between, and is decoded only when a field is read.
        const TableFilter* filter = FilterOf(t);
        std::vector<BackRecord> opened;
        struct CloseOnFailure {
            std::vector<BackRecord>& opened;
            bool armed = true;
            ~CloseOnFailure() {
                if (armed)
                    for (BackRecord h : opened) BackRecClose(h, 0);
            }
        } guard{opened};
        while (q.Step()) {
            if (FilterHides(filter, q.Int(1))) continue;
            RecObj* r = NewRecObj(t->file, t);
            // The handle goes into the list before its fields are filled, so that the guard closes
            // it too if reading the row fails.
            opened.push_back(r->handle);
            q.BlobInto(0, r->viaEntry.key);
            r->viaEntry.rid = q.Int(1);
            r->viaEntry.item = q.Int(2);
            r->hasEntry = true;
            r->viaIndex = index;
            r->rid = r->viaEntry.rid;
            r->ver = q.Int(3);
            // The record's data is kept as read from the row and marked undecoded, so a large
            // range costs no decoding for records whose fields are never read.
            q.BlobInto(4, r->pending);
            r->decoded = false;
        }
        // An empty range gives a null list with a count of 0, so there is nothing to free.
        if (opened.empty()) return nullptr;
        // One slot more than there are records: three handles take four slots, the last holding
        // the 0 that ends the list. The memory is freed by BackRecListFree.
        auto* list = static_cast<BackRecord*>(GlobalAlloc(GMEM_FIXED, (opened.size() + 1) * sizeof(BackRecord)));
        if (!list) FailNum(4, (unsigned)((opened.size() + 1) * sizeof(BackRecord)));
        memcpy(list, opened.data(), opened.size() * sizeof(BackRecord));
        list[opened.size()] = 0;
        // From here on the handles belong to the caller's list. Disarming the guard any earlier
        // would leak them on failure, and not at all would close them on return.
        guard.armed = false;
        if (count) *count = (int)opened.size();
        return list;
    });
}

void BackRecListFree(BackRecord* list) {
    if (!list || list == (BackRecord*)-1) return;
    // Slots set to -1 by BackRecListRemove are passed over but do not end the list; 0 does.
    for (BackRecord* p = list; *p; ++p)
        if (*p != -1) BackRecClose(*p, 0);
    GlobalFree(list);
}

void BackRecListRemove(BackRecord* list, BackRecord record) {
    if (!list || list == (BackRecord*)-1) return;
    // The slot is marked -1 instead of being closed up, so the other records keep their places.
    // The record itself is not closed and stays with the caller.
    for (BackRecord* p = list; *p; ++p)
        if (*p == record) {
            *p = -1;
            return;
        }
}

BOOL BackRecListAdd(BackRecord* list, BackRecord record) {
    return Guarded(FALSE, [&] {
        if (!list || list == (BackRecord*)-1) Fail(1, "no record list");
        // A record already in the list counts as added. The whole list is checked for it before a
        // free slot is taken, or it might be entered twice.
        for (BackRecord* p = list; *p; ++p)
            if (*p == record) return TRUE;
        // The list cannot grow. After b is removed from a, b, c the slots are a, -1, c, and adding
        // d gives a, d, c; without such a slot the call fails.
        for (BackRecord* p = list; *p; ++p)
            if (*p == -1) {
                *p = record;
                return TRUE;
            }
        Fail(1, "the record list has no free place");
    });
}

BackRecord BackRecFind(BackTable table, int field, const void* key, int mode) {
    return Guarded((BackRecord)-1, [&]() -> BackRecord {
        TableObj* t = GetTable(table);
        ReadView view(t->file);
        if (!key) Fail(1, "no key to find");
        if (field == 0) {
            // Identities are the keys of the natural order; its tie fields follow them.
            Bytes k, hi;
            BoundKey(t, 0, key, k);
            hi = Successor(k);
            Cursor c;
            // Looks for the identity through its key range, so that tie components behind it do
            // not matter. The thread's cursor in index 0 is not moved.
            return EntryFrom(t, 0, k, &hi, c) ? OpenStored(t, c.rid, 0, nullptr) : 0;
        }
        // A scan cannot look for the next larger value, so without an index mode 0 is handled as a
        // search for an equal value.
        if (!t->indexes.count(field)) return FindByScan(t, field, key, mode == 0 ? 1 : mode);
        Bytes k;
        BoundKey(t, field, key, k);
        Cursor c;
        // Mode 0 takes the first entry at or above the key, whether or not it equals the key.
        if (mode == 0) return EntryFrom(t, field, k, nullptr, c) ? OpenEntry(t, field, c) : 0;
        if (mode == 2 && (FieldType(t, field) & 0xff) == BACK_KIND_TEXT) {
            // Texts that begin with the key follow the key itself in the index.
            const char* prefix = static_cast<const char*>(key);
            Stmt q(t->file->db, KeySql(t, field, "SELECT k, rid, item FROM s_key WHERE tid=? AND kf=? AND k>=? ORDER BY k, rid, item"));
            q.Bind(1, t->tid).Bind(2, field).Bind(3, k);
            const TableFilter* filter = FilterOf(t);
            // The texts themselves are compared, entry by entry from the key on, because the sort
            // key of a prefix need not be a byte prefix of the longer text's sort key.
            while (ReadEntry(q, c)) {
                if (FilterHides(filter, c.rid)) continue;
                BackRecord h = OpenStored(t, c.rid, field, &c);
                RecObj* r = static_cast<RecObj*>(HandleGet(h, HK_RECORD));
                bool past = false;
                if (TextBegins(t->file->lcid, ItemTextOf(r, field, (int)c.item), prefix, &past)) {
                    // The cursor moves once a match is certain. Entries opened and rejected on the
                    // way are closed again and leave it where it was.
                    SetCursor(t, field, c);
                    return h;
                }
                BackRecClose(h, 0);
                if (past) break;
            }
            return 0;
        }
        // The remaining case wants an equal value: the range from k up to its successor holds that
        // value with whatever tie components follow it.
        Bytes hi = Successor(k);
        return EntryFrom(t, field, k, &hi, c) ? OpenEntry(t, field, c) : 0;
    });
}

BackRecord BackRecSeek(BackTable table, int index, const void* key, int mode, long* position) {
    return Guarded((BackRecord)-1, [&]() -> BackRecord {
        TableObj* t = GetTable(table);
        ReadView view(t->file);
        IndexOf(t, index);
        Bytes k;
        Cursor c;
        bool found;
        // Without a bound, from a null key or a marker date, the seek goes to the first entry of
        // the index.
        if (!BoundKey(t, index, key, k)) {
            found = FirstEntry(t, index, false, c);
        } else if (mode == 1) {
            // Mode 1 accepts an equal key alone; the other modes take the nearest entry at or
            // above it.
            Bytes hi = Successor(k);
            found = EntryFrom(t, index, k, &hi, c);
        } else {
            found = EntryFrom(t, index, k, nullptr, c);
        }
        if (!found) return 0;
        // Written just when an entry is found, so the caller's variable is otherwise unchanged.
        // Asking for the position may fill the whole position array, which a seek without it
        // avoids when no filter is set.
        if (position) *position = PositionOfEntry(t, index, c);
        return OpenEntry(t, index, c);
    });
}

const char* BackFieldGetItem(BackRecord record, int field, long position) {
    return Guarded((const char*)nullptr, [&]() -> const char* {
        RecObj* r = GetRec(record);
        if (!r->table || !r->rid) return nullptr;
        IndexOf(r->table, field);
        Cursor c;
        // The position counts through the whole index, not through the record's list, so the entry
        // found there must belong to this record. Otherwise the answer is null.
        if (position < 1 || !EntryAt(r->table, field, position, c) || c.rid != r->rid) return nullptr;
        // The text is kept in the record, and the pointer returned holds until textOut is next
        // changed or the record goes away.
        r->textOut = ItemTextOf(r, field, (int)c.item);
        return r->textOut.c_str();
    });
}

BOOL BackIndexDefine(BackTable table, int keyField, const WORD* ties) {
    return Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        if (keyField != 0 && !FieldType(t, keyField)) Fail(1, "the key field is not defined in the table");
        Bytes blob;
        // The ties are stored as low-byte-first words without the closing 0: field 258 becomes 02
        // 01.
        for (const WORD* p = ties; p && *p; ++p) {
            blob.push_back((uint8_t)*p);
            blob.push_back((uint8_t)(*p >> 8));
        }
        // Defining an index again keeps the deferred mark it had; a new index starts without it.
        bool deferred = t->indexes.count(keyField) && t->indexes[keyField].deferred;
        WriteOp op(t->file);
        Stmt(t->file->db, "INSERT OR REPLACE INTO s_index (tid, kf, ties, deferred) VALUES (?, ?, ?, ?)")
            .Bind(1, t->tid).Bind(2, keyField).Bind(3, blob).Bind(4, deferred ? 1 : 0).Run();
        IndexDef old;
        bool had = t->indexes.count(keyField) != 0;
        if (had) old = t->indexes[keyField];
        IndexDef d;
        for (const WORD* p = ties; p && *p; ++p) d.ties.push_back(*p);
        // The closing 0 is kept in memory, because the readers stop at it and
        // BackIndexGetTieFields hands the array out as it is.
        d.ties.push_back(0);
        d.deferred = deferred;
        // The new definition has to be in place before the rebuild, because EntriesOf and
        // NaturalInRow read the tie fields from the table's indexes.
        t->indexes[keyField] = d;
        try {
            RebuildIndex(t, keyField);
        } catch (...) {
            // If the rebuild fails, the table gets back its old definition, or none, so that it
            // does not describe keys that were never completed.
            if (had) t->indexes[keyField] = old;
            else t->indexes.erase(keyField);
            throw;
        }
        op.Done();
        // Cursors and batches of the whole table are dropped, since those of this index hold keys
        // made with the old tie fields. The next step then starts from an end of the index.
        t->cursors.clear();
        t->batches.clear();
        return TRUE;
    });
}

const WORD* BackIndexGetTieFields(BackTable table, int index) {
    // The pointer leads into the table's own definition and is good until the index is defined
    // again or the table goes away.
    return Guarded((const WORD*)nullptr, [&] { return (const WORD*)IndexOf(GetTable(table), index).ties.data(); });
}

// Entries are written with every change, so a deferred index is always current; the mark is
// kept for callers that read it back.
void BackIndexSetDeferred(BackTable table, int field, int deferred) {
    GuardedVoid([&] {
        TableObj* t = GetTable(table);
        auto it = t->indexes.find(field);
        // Changes the loaded table alone and writes nothing. BackIndexDefine carries the mark into
        // s_index when the index is next defined.
        if (it != t->indexes.end()) it->second.deferred = deferred != 0;
    });
}

int BackIndexIsDeferred(BackTable table, int field) {
    return Guarded(-1, [&] {
        TableObj* t = GetTable(table);
        auto it = t->indexes.find(field);
        // The answer is -1 both for a field without an index and for a failure.
        return it == t->indexes.end() ? -1 : (it->second.deferred ? 1 : 0);
    });
}

// Brings the index's entry order up to date now, so that later position queries need no
// rebuild; on a field without index it does nothing.
void BackIndexEnsure(BackTable table, int field) {
    GuardedVoid([&] {
        TableObj* t = GetTable(table);
        if (!t->indexes.count(field)) return;
        ReadView view(t->file);
        // Nothing is done with the array here; it is filled now, with progress reported, and later
        // position queries find it current as long as nothing has changed.
        PositionArray(t, field, true);
    });
}

long BackIndexGetCount(BackTable table, int index) {
    return Guarded(-1L, [&] {
        TableObj* t = GetTable(table);
        IndexOf(t, index);
        // This counts entries, not records: in an index on a list field a record with three items
        // counts three times. With a filter set, the position array supplies the number, as SQL
        // does not know what the filter hides.
        if (FilterOf(t)) {
            ReadView view(t->file);
            return (long)PositionArray(t, index).size();
        }
        Stmt q(t->file->db, KeySql(t, index, "SELECT count(*) FROM s_key WHERE tid=? AND kf=?"));
        q.Bind(1, t->tid).Bind(2, index);
        q.Step();
        return (long)q.Int(0);
    });
}
