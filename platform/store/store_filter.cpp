// The book's filter: each named table keeps the lines that test its records and the row ids
// of the records they hide; the index calls ask here which entries to pass over.
#include "store_private.h"

#include <string.h>

#include <algorithm>

namespace store {

namespace {

int64_t g_filterGeneration = 0;

int64_t DataVersionNow(FileObj* f) {
    Stmt v(f->db, "PRAGMA data_version");
    v.Step();
    return v.Int(0);
}

// The bytes of a field in a stored row, found without decoding the other fields.
struct FieldSpan {
    int id;
    const uint8_t* p = nullptr;
    size_t n = 0;
    bool present = false;
};

bool ReadVarint(const Bytes& in, size_t& i, uint32_t& v) {
    v = 0;
    for (int shift = 0; shift < 35 && i < in.size(); shift += 7) {
        uint8_t b = in[i++];
        v |= (uint32_t)(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

const uint8_t kCompactRow = 0xC5;

void LocateFields(const Bytes& data, std::vector<FieldSpan>& spans) {
    for (FieldSpan& s : spans) s.present = false;
    auto take = [&](int id, size_t at, size_t n) {
        for (FieldSpan& s : spans)
            if (s.id == id) {
                s.p = data.data() + at;
                s.n = n;
                s.present = true;
            }
    };
    if (!data.empty() && data[0] == kCompactRow) {
        size_t i = 1;
        uint32_t id, n;
        while (ReadVarint(data, i, id) && ReadVarint(data, i, n) && n <= data.size() - i) {
            take((int)id, i, n);
            i += n;
        }
        return;
    }
    size_t i = 0;
    while (i + 6 <= data.size()) {
        int id = data[i] | (data[i + 1] << 8);
        uint32_t n = data[i + 2] | (data[i + 3] << 8) | (data[i + 4] << 16) | ((uint32_t)data[i + 5] << 24);
        i += 6;
        if (i + n > data.size()) break;
        take(id, i, n);
        i += n;
    }
}

std::wstring Lower(const char* s, size_t n) {
    int len = MultiByteToWideChar(CP_ACP, 0, s, (int)n, nullptr, 0);
    std::wstring w(len > 0 ? len : 0, L'\0');
    if (len > 0) {
        MultiByteToWideChar(CP_ACP, 0, s, (int)n, w.data(), len);
        CharLowerBuffW(w.data(), (DWORD)w.size());
    }
    return w;
}

// The negative tests hold when their positive test holds for no item.
bool Negative(int test) {
    return test == BACK_FILTER_NOT_CONTAINS || test == BACK_FILTER_NOT_BEGINS || test == BACK_FILTER_NOT_ENDS;
}
int Positive(int test) { return Negative(test) ? test - 3 : test; }

bool OrderHolds(int test, int sign) {
    switch (test) {
        case BACK_FILTER_EQUAL: return sign == 0;
        case BACK_FILTER_NOT_EQUAL: return sign != 0;
        case BACK_FILTER_LESS: return sign < 0;
        case BACK_FILTER_GREATER: return sign > 0;
        case BACK_FILTER_AT_LEAST: return sign >= 0;
        case BACK_FILTER_AT_MOST: return sign <= 0;
        default: return false;
    }
}

// One text against the line's text by a positive test.
bool TextHolds(LCID lcid, int test, const char* item, size_t n, const FilterLine& line) {
    const char* value = (const char*)line.value.data();
    std::string text(item, strnlen(item, n));
    if (test <= BACK_FILTER_NOT_EQUAL) return OrderHolds(test, CompareText(lcid, text.c_str(), value));
    std::wstring t = Lower(text.data(), text.size()), v = Lower(value, strlen(value));
    if (v.size() > t.size()) return false;
    switch (test) {
        case BACK_FILTER_CONTAINS: return t.find(v) != std::wstring::npos;
        case BACK_FILTER_BEGINS: return t.compare(0, v.size(), v) == 0;
        case BACK_FILTER_ENDS: return t.compare(t.size() - v.size(), v.size(), v) == 0;
        default: return false;
    }
}

// The items of a stored value (one for a field that is not a list; an empty list gives one
// empty item).
std::vector<std::pair<const uint8_t*, size_t>> Items(DWORD type, const uint8_t* p, size_t n) {
    std::vector<std::pair<const uint8_t*, size_t>> items;
    static const uint8_t kZero[8] = {};
    if (!(type & BACK_TYPE_LIST)) {
        items.emplace_back(n ? p : kZero, n ? n : 8);
        return items;
    }
    size_t w = (size_t)KindWidth(type);
    if (w) {
        for (size_t i = 0; i + w <= n; i += w) items.emplace_back(p + i, w);
    } else {
        for (size_t i = 0; i < n;) {
            size_t e = i;
            while (e < n && p[e]) ++e;
            items.emplace_back(p + i, e - i);
            i = e + 1;
        }
        while (!items.empty() && items.back().second == 0) items.pop_back();
    }
    if (items.empty()) items.emplace_back(kZero, w ? w : 0);
    return items;
}

int64_t IntOf(DWORD type, const uint8_t* p, size_t n) {
    uint8_t buf[8] = {};
    memcpy(buf, p, std::min<size_t>(n, 8));
    int kind = type & 0xff;
    bool isSigned = (kind == BACK_KIND_I16 || kind == BACK_KIND_I32) && !(type & BACK_TYPE_UNSIGNED);
    int64_t v;
    if (kind == BACK_KIND_U8) v = buf[0];
    else if (kind == BACK_KIND_I16) v = isSigned ? (int64_t)*(const int16_t*)buf : (int64_t)*(const uint16_t*)buf;
    else v = isSigned ? (int64_t)*(const int32_t*)buf : (int64_t)*(const uint32_t*)buf;
    if (kind == BACK_KIND_BOOL) v = v != 0;
    return v;
}

// Dates compare as their index keys do (no date first, today last); the date-only flag
// leaves the time out of real dates.
int CompareDates(FileObj* f, const uint8_t* a, const uint8_t* b, bool dateOnly) {
    uint8_t x[8] = {}, y[8] = {};
    memcpy(x, a, 8);
    memcpy(y, b, 8);
    bool marker = IsMarkerDate(x, 1) || IsMarkerDate(x, 2) || IsMarkerDate(y, 1) || IsMarkerDate(y, 2);
    if (dateOnly && !marker) {
        memset(x + 4, 0, 4);
        memset(y + 4, 0, 4);
    }
    Bytes kx = KeyComponent(f, BACK_KIND_DATE, x, 8), ky = KeyComponent(f, BACK_KIND_DATE, y, 8);
    return kx < ky ? -1 : ky < kx ? 1 : 0;
}

// One item of a field of the line's kind against the line's value by a positive test.
bool ItemHolds(FileObj* f, DWORD type, int test, const uint8_t* p, size_t n, const FilterLine& line) {
    int kind = type & 0xff;
    static const uint8_t kZero[8] = {};
    const uint8_t* value = line.hasValue && !line.value.empty() ? line.value.data() : kZero;
    switch (kind) {
        case BACK_KIND_TEXT:
            if (!line.hasValue) return OrderHolds(test, n && p[0] ? 1 : 0);
            return TextHolds(f->lcid, test, (const char*)p, n, line);
        case BACK_KIND_U8: case BACK_KIND_I16: case BACK_KIND_I32: case BACK_KIND_BOOL: case BACK_KIND_COLOUR: {
            int64_t a = IntOf(type, p, n), b = IntOf(type, value, line.hasValue ? line.value.size() : 8);
            return OrderHolds(test, a < b ? -1 : a > b ? 1 : 0);
        }
        case BACK_KIND_DATE: {
            uint8_t d[8] = {};
            memcpy(d, p, std::min<size_t>(n, 8));
            return OrderHolds(test, CompareDates(f, d, value, line.dateOnly));
        }
        default: {
            size_t w = line.hasValue ? line.value.size() : n;
            int c = n == w ? memcmp(p, value, n) : (n < w ? -1 : 1);
            return OrderHolds(test, c < 0 ? -1 : c > 0 ? 1 : 0);
        }
    }
}

// Whether one line holds for a record whose fields were located into spans.
bool LineHolds(FileObj* f, const TableObj* t, const FilterLine& line, const std::vector<FieldSpan>& spans) {
    // On any field "does not equal" means that no text equals the value.
    bool anyFieldUnequal = line.field == -1 && line.test == BACK_FILTER_NOT_EQUAL;
    bool none = Negative(line.test) || anyFieldUnequal;
    int test = anyFieldUnequal ? BACK_FILTER_EQUAL : Positive(line.test);
    bool any = false;
    for (const FieldSpan& s : spans) {
        if (line.field != -1 && s.id != line.field) continue;
        DWORD type = FieldType(t, s.id);
        if (!type) continue;
        if (line.field == -1 && (type & 0xff) != BACK_KIND_TEXT) continue;
        std::vector<std::pair<const uint8_t*, size_t>> items = Items(type, s.present ? s.p : nullptr, s.present ? s.n : 0);
        size_t from = 0, to = items.size();
        if (line.labelPosition > 0 && (type & BACK_TYPE_LIST)) {
            from = (size_t)line.labelPosition - 1;
            to = from + 1;
        }
        for (size_t i = from; i < to && !any; ++i) {
            if (i < items.size()) {
                any = ItemHolds(f, type, test, items[i].first, items[i].second, line);
            } else {
                static const uint8_t kZero[8] = {};
                any = ItemHolds(f, type, test, kZero, (size_t)KindWidth(type), line);
            }
        }
        if (any) break;
    }
    return none ? !any : any;
}

// The lines in order, "and" binding tighter than "or".
bool Matches(FileObj* f, const TableObj* t, const TableFilter& tf, std::vector<FieldSpan>& spans, const Bytes& data) {
    LocateFields(data, spans);
    bool group = true;
    for (size_t i = 0; i < tf.lines.size(); ++i) {
        if (group) group = LineHolds(f, t, tf.lines[i], spans);
        bool last = i + 1 == tf.lines.size();
        if (last || tf.lines[i].connective == BACK_FILTER_OR) {
            if (group) return true;
            group = true;
        }
    }
    return false;
}

// The fields the lines read: theirs, or every text field for a line on any field.
std::vector<FieldSpan> SpansFor(const TableObj* t, const TableFilter& tf) {
    std::vector<FieldSpan> spans;
    auto add = [&](int id) {
        for (const FieldSpan& s : spans)
            if (s.id == id) return;
        spans.push_back(FieldSpan{id});
    };
    for (const FilterLine& line : tf.lines) {
        if (line.field != -1) {
            add(line.field);
            continue;
        }
        for (const auto& [id, def] : t->fields)
            if ((def.type & 0xff) == BACK_KIND_TEXT && !(def.type & BACK_TYPE_INTERNAL)) add(id);
    }
    return spans;
}

// The letter-tab rows of a table: the records of its chain of kind-2 links. They stand for
// the tabs, not for entries, and a filter never hides them.
std::vector<int64_t> TabRows(TableObj* t) {
    std::vector<int64_t> rows;
    Stmt q(t->file->db, "SELECT l.owner, l.far_rid FROM s_link l JOIN s_rec r ON r.rid=l.owner WHERE l.kind=2 AND r.tid=?");
    q.Bind(1, t->tid);
    while (q.Step()) {
        rows.push_back(q.Int(0));
        rows.push_back(q.Int(1));
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool IsTabRow(const TableFilter& tf, int64_t rid) { return std::binary_search(tf.tabRows.begin(), tf.tabRows.end(), rid); }

void Recompute(TableObj* t, TableFilter& tf, int64_t version) {
    FileObj* f = t->file;
    tf.hidden.clear();
    tf.tabRows = TabRows(t);
    std::vector<FieldSpan> spans = SpansFor(t, tf);
    Stmt q(f->db, "SELECT rid, data FROM s_rec WHERE tid=? ORDER BY rid");
    q.Bind(1, t->tid);
    Bytes data;
    while (q.Step()) {
        int64_t rid = q.Int(0);
        if (IsTabRow(tf, rid)) continue;
        q.BlobInto(1, data);
        if (!Matches(f, t, tf, spans, data)) tf.hidden.push_back(rid);
    }
    tf.table = t;
    tf.rowGen = t->rowGen;
    tf.dataVersion = version;
    ++g_filterGeneration;
}

// The value block of a line, copied by the kind of the field it tests.
void CopyValue(const TableObj* t, const FilterCondition& c, FilterLine& line) {
    if (!c.value) return;
    DWORD type = c.field == -1 ? (DWORD)BACK_KIND_TEXT : FieldType(t, c.field);
    if (!type) Fail(1, "the filter tests a field that the table does not define");
    int kind = type & 0xff;
    const uint8_t* p = static_cast<const uint8_t*>(c.value);
    size_t n;
    switch (kind) {
        case BACK_KIND_TEXT: n = strlen((const char*)p) + 1; break;
        case BACK_KIND_U8: n = 1; break;
        case BACK_KIND_I16: n = 2; break;
        case BACK_KIND_I32: case BACK_KIND_BOOL: n = 4; break;
        case BACK_KIND_DATE: case BACK_KIND_ID: n = 8; break;
        default: return;  // no conversion: compared with the kind's zero value
    }
    line.value.assign(p, p + n);
    line.hasValue = true;
}

// How a table's line joins its next line of the same table, the lines of other tables (and
// those it cannot test) between them being left out of its expression: "or" when an "or"
// stands anywhere from the first line up to the one before the second, else "and". So each
// table keeps the grouping of the whole filter: "a and x or b" is "a or b" for a's table.
int JoinAcross(const FilterDescriptor* filter, int from, int to) {
    for (int j = from; j < to; ++j)
        if (filter->conditions[j].connective == BACK_FILTER_OR) return BACK_FILTER_OR;
    return BACK_FILTER_AND;
}

}  // namespace

int64_t FilterGeneration() { return g_filterGeneration; }

TableFilter* FilterOf(TableObj* t) {
    FileObj* f = t->file;
    if (f->filters.empty() || t->owner) return nullptr;
    auto it = f->filters.find(t->name);
    if (it == f->filters.end()) return nullptr;
    TableFilter& tf = it->second;
    int64_t version = DataVersionNow(f);
    if (tf.table != t || tf.rowGen != t->rowGen || tf.dataVersion != version) Recompute(t, tf, version);
    return &tf;
}

bool FilterHides(const TableFilter* tf, int64_t rid) {
    return tf && std::binary_search(tf->hidden.begin(), tf->hidden.end(), rid);
}

bool FilterCurrentBeforeWrite(TableObj* t) {
    FileObj* f = t->file;
    if (f->filters.empty() || t->owner) return false;
    auto it = f->filters.find(t->name);
    return it != f->filters.end() && it->second.table == t && it->second.rowGen == t->rowGen;
}

void FilterRetestWritten(TableObj* t, int64_t rid, const std::map<int, Bytes>& values) {
    auto it = t->file->filters.find(t->name);
    if (it == t->file->filters.end()) return;
    TableFilter& tf = it->second;
    Bytes data;
    EncodeRecordInto(values, data);
    std::vector<FieldSpan> spans = SpansFor(t, tf);
    bool hide = !IsTabRow(tf, rid) && !Matches(t->file, t, tf, spans, data);
    auto at = std::lower_bound(tf.hidden.begin(), tf.hidden.end(), rid);
    bool hidden = at != tf.hidden.end() && *at == rid;
    if (hide && !hidden) tf.hidden.insert(at, rid);
    if (!hide && hidden) tf.hidden.erase(at);
    tf.rowGen = t->rowGen;
    ++g_filterGeneration;
}

}  // namespace store

using namespace store;

BOOL BackFileSetFilter(HWND, BackFile file, const FilterDescriptor* filter) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        std::map<std::string, TableFilter> filters;
        std::map<std::string, int> lastLine;  // each table's latest line, by its number in the filter
        if (filter) {
            if (filter->count < 0 || (filter->count && (!filter->conditions || !filter->tables)))
                Fail(1, "a filter without its conditions or table names");
            ReadView view(f);
            const char* name = filter->tables;
            for (int i = 0; i < filter->count; ++i) {
                if (!*name) Fail(1, "the filter names fewer tables than it has lines");
                std::string table = name;
                name += table.size() + 1;
                if (table == " ") continue;  // a section that is not open: nothing to test
                BackTable h = BackTableOpen(file, table.c_str());
                if (h == -1) Fail(1, "a filtered table cannot be opened");
                if (!h) Fail(99, table);
                struct Close {
                    BackTable h;
                    ~Close() { BackTableClose(h, 0); }
                } close{h};
                const FilterCondition& c = filter->conditions[i];
                if (c.test < 0 || c.test > BACK_FILTER_NOT_ENDS) Fail(1, "no such filter test");
                // A field the table does not define (gone since the filter was made) cannot be
                // tested: the line is left out and the others still apply.
                if (c.field != -1 && !FieldType(GetTable(h), c.field)) continue;
                FilterLine line;
                line.field = c.field;
                line.test = c.test;
                line.dateOnly = (c.flags & BACK_FILTER_DATE_ONLY) != 0;
                line.labelPosition = c.labelPosition;
                CopyValue(GetTable(h), c, line);
                std::vector<FilterLine>& lines = filters[table].lines;
                if (!lines.empty()) lines.back().connective = JoinAcross(filter, lastLine[table], i);
                lastLine[table] = i;
                lines.push_back(std::move(line));  // the table's last line until another follows
            }
        }
        f->filters = std::move(filters);
        ++g_filterGeneration;
        for (TableObj* t : f->tables) {
            t->cursors.clear();
            t->batches.clear();
        }
        return TRUE;
    });
}

BOOL BackTableIsFiltered(BackTable table) {
    return Guarded(FALSE, [&] {
        TableObj* t = GetTable(table);
        return (BOOL)(!t->owner && t->file->filters.count(t->name) != 0);
    });
}
