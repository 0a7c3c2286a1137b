// How far back a query by start date must reach to meet every entry that still runs on a
// day: the table's longest entry in whole days, worked out from the whole table once and then
// kept as single records are written or deleted (a full count again only when the longest
// one may have gone).
#include "store_private.h"

#include <algorithm>

#include "store_repeat_rule.h"

using namespace store;

namespace {

// A date as a stored row holds it: the no-date and today markers carry no real day.
bool StoredDate(const Bytes& row, int id, TesDateTime* out) {
    const uint8_t* p = nullptr;
    size_t n = 0;
    if (!FindStoredField(row, id, &p, &n) || n < sizeof(TesDateTime)) return false;
    memcpy(out, p, sizeof *out);
    return out->year > 2;
}

long DayOf(const TesDateTime& d) { return RepeatDayNumber(d.year, d.month, d.day); }

bool DateIn(const std::map<int, Bytes>& values, int id, TesDateTime* out) {
    auto it = values.find(id);
    if (it == values.end() || it->second.size() < sizeof(TesDateTime)) return false;
    memcpy(out, it->second.data(), sizeof *out);
    return out->year > 2;
}

int64_t DataVersion(FileObj* f) {
    Stmt v(f->db, "PRAGMA data_version");
    v.Step();
    return v.Int(0);
}

}  // namespace

long BackTableGetLongestSpan(BackTable table, int startField, int endField) {
    return Guarded(-1L, [&] {
        TableObj* t = GetTable(table);
        TableObj::LongestSpan& cache = t->longestSpan;
        int64_t generation = t->rowGen;
        int64_t version = DataVersion(t->file);
        if (cache.startField == startField && cache.endField == endField && cache.generation == generation &&
            cache.dataVersion == version && cache.filterGen == FilterGeneration() && (cache.holders > 0 || cache.days == 0))
            return cache.days;
        long longest = 0, holders = 0;
        // The records as the start field's index lists them, each read from its stored row:
        // a full count over a big table makes no record handle and decodes no other field.
        ReadView view(t->file);
        IndexOf(t, startField);
        // Rows without a real start day (none, or the no-date marker) sort before the first
        // one and are not read.
        const TesDateTime firstReal = {3, 1, 1, 0, 0, 0, 0};
        Bytes low;
        const bool bounded =
            (FieldType(t, startField) & 0xff) == BACK_KIND_DATE && BoundKey(t, startField, &firstReal, low);
        Stmt q(t->file->db,
               KeySql(t, startField,
                      bounded ? "SELECT r.rid, r.data FROM s_key s JOIN s_rec r ON r.rid=s.rid"
                                " WHERE s.tid=?1 AND s.kf=?2 AND s.k>=?3"
                              : "SELECT r.rid, r.data FROM s_key s JOIN s_rec r ON r.rid=s.rid WHERE s.tid=?1 AND s.kf=?2"));
        q.Bind(1, t->tid).Bind(2, startField);
        if (bounded) q.Bind(3, low);
        const TableFilter* filter = FilterOf(t);
        Bytes row;
        while (q.Step()) {
            if (FilterHides(filter, q.Int(0))) continue;
            q.BlobInto(1, row);
            TesDateTime s{}, e{};
            if (!StoredDate(row, startField, &s) || !StoredDate(row, endField, &e)) continue;
            long days = DayOf(e) - DayOf(s);
            if (days > longest) {
                longest = days;
                holders = 0;
            }
            if (days == longest) ++holders;
        }
        cache = {startField, endField, generation, version, FilterGeneration(), longest, holders};
        return longest;
    });
}

void store::SpanNoteChange(TableObj* t, const std::map<int, Bytes>& values, int64_t before, bool adding) {
    TableObj::LongestSpan& cache = t->longestSpan;
    if (cache.generation != before) return;  // already stale
    TesDateTime s{}, e{};
    // A record without both dates does not count in the figure.
    if (DateIn(values, cache.startField, &s) && DateIn(values, cache.endField, &e)) {
        const long days = DayOf(e) - DayOf(s);
        if (adding && days > cache.days) {
            cache.days = days;
            cache.holders = 1;
        } else if (days == cache.days) {
            // A record rewritten leaves and comes back: its holder count dips and returns.
            cache.holders += adding ? 1 : -1;
            if (cache.holders < 0) return;
        } else if (days > cache.days) {
            return;  // a record longer than the figure left: counted again when next asked
        }
    }
    cache.generation = t->rowGen;
}
