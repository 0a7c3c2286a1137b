// How far back a query by start date must reach to meet every entry that still runs on a
// day: the table's longest entry in whole days, worked out from the whole table once and then
// kept as single records are written or deleted (a full count again only when the longest
// one may have gone).
#include "store_private.h"

#include <algorithm>

#include "store_repeat_rule.h"

using namespace store;

namespace {

bool DateOf(BackRecord record, int id, TesDateTime* out) {
    if (BackFieldGetSize(record, id) < (int)sizeof(TesDateTime)) return false;
    const void* p = BackFieldGet(record, id, nullptr);
    if (!p) return false;
    memcpy(out, p, sizeof *out);
    // The no-date and today markers carry no real day.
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
        int count = 0;
        BackRecord* rows = BackRecFindRange(table, startField, nullptr, nullptr, &count);
        if (rows == (BackRecord*)-1) Fail(1, "the table cannot be read");
        if (rows) {
            for (BackRecord* p = rows; *p; ++p) {
                TesDateTime s{}, e{};
                if (*p == (BackRecord)-1 || !DateOf(*p, startField, &s) || !DateOf(*p, endField, &e)) continue;
                long days = DayOf(e) - DayOf(s);
                if (days > longest) {
                    longest = days;
                    holders = 0;
                }
                if (days == longest) ++holders;
            }
            BackRecListFree(rows);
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
