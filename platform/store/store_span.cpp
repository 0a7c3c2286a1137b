// How far back a query by start date must reach to meet every entry that still runs on a
// day: the table's longest entry in whole days, worked out once per change of the book.
#include "store_private.h"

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
        int64_t generation = WriteGeneration();
        int64_t version = DataVersion(t->file);
        if (cache.startField == startField && cache.endField == endField && cache.generation == generation &&
            cache.dataVersion == version)
            return cache.days;
        long longest = 0;
        int count = 0;
        BackRecord* rows = BackRecFindRange(table, startField, nullptr, nullptr, &count);
        if (rows == (BackRecord*)-1) Fail(1, "the table cannot be read");
        if (rows) {
            for (BackRecord* p = rows; *p; ++p) {
                TesDateTime s{}, e{};
                if (*p == (BackRecord)-1 || !DateOf(*p, startField, &s) || !DateOf(*p, endField, &e)) continue;
                long days = DayOf(e) - DayOf(s);
                if (days > longest) longest = days;
            }
            BackRecListFree(rows);
        }
        cache = {startField, endField, generation, version, longest};
        return longest;
    });
}
