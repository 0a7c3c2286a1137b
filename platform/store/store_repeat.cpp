// Repeating entries: the book's repeat context, rule records, the series of stored instance
// records that a rule makes, the question before a change to one of them, and the day tests
// of dated entries.
#include "store_private.h"
#include "store_repeat_rule.h"

#include "tsutil.h"

#include <algorithm>

using namespace store;

namespace {

// Neighbours in a series are joined with kLinkNext and kLinkPrevious given together as a pair,
// while the link to the rule is created with 0 in the second place.
constexpr DWORD kLinkNext = 128;
constexpr DWORD kLinkPrevious = 256;
constexpr DWORD kLinkRule = 512;
// These number the fields of an entry. A rule record has its own layout, where 6 is the start and
// 7 the end date, so the two sets must not be mixed.
constexpr int kFieldStart = 7, kFieldEnd = 8, kFieldRepeats = 10;

// Travels through the public calls as an INT_PTR. The context owns the table, which
// BackRepeatCloseContext closes; the file handle is only remembered and stays the caller's.
struct RepeatContext {
    BackFile file;
    BackTable table;
};

RepeatContext* ContextOf(INT_PTR context) {
    if (!context || context == -1) Fail(1, "no repeat context");
    return reinterpret_cast<RepeatContext*>(context);
}

// Failures of the public calls made from here were raised already; keep the first one.
void Check(bool ok) {
    // The 1 stands in when no error code is set, so the failure is never raised with code 0.
    if (!ok) Fail(UtilGetErrorCode() ? UtilGetErrorCode() : 1);
}

// The fallback covers an empty field only; a stored zero comes back as zero.
int ReadWord(BackRecord record, int id, int fallback) {
    if (!BackFieldGetSize(record, id)) return fallback;
    const void* p = BackFieldGet(record, id, nullptr);
    return p ? *static_cast<const uint16_t*>(p) : fallback;
}

// On false *out is untouched, so callers clear it first. A marker date still returns true, which
// is why callers test IsMarker as well.
bool ReadDate(BackRecord record, int id, TesDateTime* out) {
    if (BackFieldGetSize(record, id) < (int)sizeof(TesDateTime)) return false;
    const void* p = BackFieldGet(record, id, nullptr);
    if (!p) return false;
    memcpy(out, p, sizeof *out);
    return true;
}

// A marker has the year and all six bytes after it equal to 1, or all equal to 2. The first of
// January of year 1 at midnight is not one, because its time bytes are zero.
bool IsMarker(const TesDateTime& d) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&d);
    bool ones = d.year == 1, twos = d.year == 2;
    for (int i = 2; i < 8; ++i) {
        ones = ones && b[i] == 1;
        twos = twos && b[i] == 2;
    }
    return ones || twos;
}

long DayOf(const TesDateTime& d) { return RepeatDayNumber(d.year, d.month, d.day); }

// Hundredths are left out, so two times that differ only there compare as equal. The cast comes
// before the multiplication because a 32-bit long would overflow after 24855 days.
int64_t SecondsOf(const TesDateTime& d) {
    return (int64_t)DayOf(d) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

// Only the date part is replaced; the time of day, hundredths included, comes from timeOf.
TesDateTime DateAt(long day, const TesDateTime& timeOf) {
    TesDateTime out = timeOf;
    int y, m, dd;
    RepeatCivilDate(day, &y, &m, &dd);
    out.year = (uint16_t)y;
    out.month = (uint8_t)m;
    out.day = (uint8_t)dd;
    return out;
}

TesDateTime FromSeconds(int64_t seconds, uint8_t hundredths) {
    // Rounds down for negative values too. For -1 second the day is -1 and the rest 86399, giving
    // 23:59:59; plain division would give day 0 and a negative rest.
    long day = (long)(seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400);
    int64_t rest = seconds - (int64_t)day * 86400;
    TesDateTime t{};
    t.hour = (uint8_t)(rest / 3600);
    t.minute = (uint8_t)(rest / 60 % 60);
    t.second = (uint8_t)(rest % 60);
    t.hundredths = hundredths;
    return DateAt(day, t);
}

RepeatRule RuleFromRecord(BackRecord rule) {
    RepeatRule r;
    r.kind = ReadWord(rule, 3, 0);
    int interval = ReadWord(rule, 4, 0);
    // The number of intervals each kind offers, indexed by kind. A kind outside 0 to 5 must not
    // reach this table, hence the range test before the lookup.
    static const int kIntervals[] = {31, 8, 12, 12, 10, 1};
    // An index past the kind's list reads as the first interval.
    if (r.kind >= 0 && r.kind <= 5 && interval >= kIntervals[r.kind]) interval = 0;
    // The record holds a zero-based index. For kind 1 the index 7 gives interval 8, while 8 is
    // past the list, falls back to index 0 and gives 1.
    r.interval = interval + 1;
    int itemBytes = BackFieldGetSize(rule, 5);
    if (itemBytes >= 2) {
        const uint16_t* items = static_cast<const uint16_t*>(BackFieldGet(rule, 5, nullptr));
        for (int i = 0; items && i < itemBytes / 2; ++i) r.items.push_back(items[i]);
    }
    TesDateTime start{}, end{};
    // Expansion cannot begin without a start, so that is an error, whereas a missing end makes the
    // rule cover the start day alone.
    if (!ReadDate(rule, 6, &start) || IsMarker(start)) Fail(1, "the repeat rule has no start date");
    if (!ReadDate(rule, 7, &end) || IsMarker(end)) end = start;
    r.start = DayOf(start);
    r.end = DayOf(end);
    r.weekendOption = ReadWord(rule, 11, 0);
    int dateBytes = BackFieldGetSize(rule, 12);
    if (dateBytes >= 8) {
        const TesDateTime* dates = static_cast<const TesDateTime*>(BackFieldGet(rule, 12, nullptr));
        for (int i = 0; dates && i < dateBytes / 8; ++i)
            if (!IsMarker(dates[i])) r.dates.push_back(DayOf(dates[i]));
    }
    return r;
}

std::vector<long> ExpandRecord(BackRecord rule) {
    UtilDateSettings settings{};
    // If the date settings cannot be read, the mask with bits 0 and 6 set is used.
    unsigned weekend = UtilGetDateSettings(&settings) ? settings.weekendMask : 0x41u;
    return RepeatExpand(RuleFromRecord(rule), UtilGetFirstDayOfWeek(), weekend);
}

// The record a link of the given kind leads to, or 0.
BackRecord Follow(BackRecord record, DWORD kind) {
    // A record that is not stored yet counts as having no links, so callers may pass a new entry.
    if (!BackRecIsStored(record)) return 0;
    BackLink link = BackLinkOpenFirst(record, kind);
    if (link == -1) Fail(UtilGetErrorCode() ? UtilGetErrorCode() : 1);
    if (!link) return 0;
    // The target is opened as a handle of its own that the caller must close. It has to be fetched
    // before the link is closed.
    BackRecord target = BackLinkOpenDestRecEx(link, 1);
    BackLinkClose(link);
    return target == -1 ? 0 : target;
}

// Releases a record handle this file opened.
struct RecGuard {
    // Setting this to 0 gives the handle up without closing it, which WriteSeries uses when two
    // guards would hold the same handle.
    BackRecord record = 0;
    explicit RecGuard(BackRecord r = 0) : record(r) {}
    ~RecGuard() {
        if (record && record != -1) BackRecClose(record, 0);
    }
    RecGuard(const RecGuard&) = delete;
    RecGuard& operator=(const RecGuard&) = delete;
};

// The records of the entry's series from its first, each opened anew; the entry's own place
// is *at.
std::vector<BackRecord> SeriesOf(BackRecord entry, size_t* at) {
    // For the third of five records the walk back collects the second and then the first, the
    // reversal puts them in order, *at becomes 2, and the fourth and fifth follow the placeholder.
    std::vector<BackRecord> before;
    BackRecord walk = Follow(entry, kLinkPrevious);
    // The bound ends the walk even if the links run in a circle.
    while (walk && before.size() <= (size_t)kRepeatMaxInstances) {
        before.push_back(walk);
        walk = Follow(walk, kLinkPrevious);
    }
    std::reverse(before.begin(), before.end());
    *at = before.size();
    // The slot holds 0 instead of the entry's handle, so CloseAll never closes what belongs to the
    // caller. Code that reads the list must use the entry itself at index *at.
    before.push_back(0);  // the entry's place
    walk = Follow(entry, kLinkNext);
    while (walk && before.size() <= (size_t)2 * kRepeatMaxInstances) {
        before.push_back(walk);
        walk = Follow(walk, kLinkNext);
    }
    return before;
}

// Skips the placeholder of SeriesOf. Clearing the list means a second call closes nothing twice.
void CloseAll(std::vector<BackRecord>& records) {
    for (BackRecord r : records)
        if (r && r != -1) BackRecClose(r, 0);
    records.clear();
}

// The rule of a record's series: the series' first record holds the link to it.
BackRecord RuleOf(BackRecord record) {
    // The entry may itself be the first record, so its own link is tried before walking back. The
    // rule is returned open and the caller closes it.
    BackRecord rule = Follow(record, kLinkRule);
    if (rule) return rule;
    BackRecord walk = Follow(record, kLinkPrevious);
    for (int steps = 0; walk && steps <= kRepeatMaxInstances; ++steps) {
        rule = Follow(walk, kLinkRule);
        // The earlier record is opened before this one is closed, because its link can only be
        // followed from an open handle.
        BackRecord back = rule ? 0 : Follow(walk, kLinkPrevious);
        BackRecClose(walk, 0);
        if (rule) return rule;
        walk = back;
    }
    if (walk) BackRecClose(walk, 0);
    return 0;
}

// One link is enough: the last record has only a previous one, and a series of a single instance
// has only the rule link.
bool InSeries(BackRecord entry) {
    return BackRecIsStored(entry) &&
           (BackRecHasLinks(entry, kLinkNext) || BackRecHasLinks(entry, kLinkPrevious) ||
            BackRecHasLinks(entry, kLinkRule));
}

// Takes the entry out of its series: its neighbours are joined to each other.
void LinkRule(BackRecord record, BackRecord rule) {
    // The test for an existing link lets WriteSeries run again on a first record that already
    // holds its rule.
    if (!BackLinkExists(record, rule, kLinkRule)) Check(BackLinkCreate(record, rule, kLinkRule, 0));
}

// Takes the entry out of its series: its neighbours are joined to each other, and a first
// record hands the rule on to the next.
void Unchain(BackRecord entry) {
    // All three ends are opened before any link is removed, since Follow finds them through those
    // very links.
    RecGuard previous(Follow(entry, kLinkPrevious));
    RecGuard next(Follow(entry, kLinkNext));
    RecGuard rule(Follow(entry, kLinkRule));
    if (previous.record) Check(BackLinkRemove(previous.record, entry, kLinkNext));
    if (next.record) Check(BackLinkRemove(entry, next.record, kLinkNext));
    if (previous.record && next.record) Check(BackLinkCreate(previous.record, next.record, kLinkNext, kLinkPrevious));
    if (rule.record) {
        Check(BackLinkRemove(entry, rule.record, kLinkRule));
        // RuleOf finds the rule by walking back to the first record, so without this step the
        // remaining instances would lose it.
        if (next.record) LinkRule(next.record, rule.record);
    }
}

// Holds what stays the same over all callback calls of one operation, so the steps pass only the
// action, the times and the record.
struct Call {
    HWND window;
    BackRepeatInstanceProc callback;
    BackRecord rule;
    void* context;
    // 1 a record, 0 cancelled (the series stops there); failures throw.
    BackRecord Run(int action, int sub, const TesDateTime* start, const TesDateTime* end, BackRecord record) const {
        // As used below, action 0 is for a record to be stored, 1 for an instance to be dropped, 2
        // for a copy to be made, and 3 for a record that is stored already.
        BackRecord got = callback(action, sub, window, start, end, record, rule, context, 0, 0, 0);
        if (got == -1) Fail(UtilGetErrorCode() ? UtilGetErrorCode() : 1);
        return got;
    }
};

// Makes the series of the rule with the entry as its first record (its dates moved to the
// first instance). 1 done, 2 cancelled.
int WriteSeries(const Call& call, BackRecord entry, BackRecord rule) {
    TesDateTime start{}, end{};
    TesDateTime ruleStart{};
    ReadDate(rule, 6, &ruleStart);
    // An entry without a usable start takes the rule's. An end that is missing or lies before the
    // start becomes the start, so the length is never negative.
    if (!ReadDate(entry, kFieldStart, &start) || IsMarker(start)) start = ruleStart;
    if (!ReadDate(entry, kFieldEnd, &end) || IsMarker(end) || SecondsOf(end) < SecondsOf(start)) end = start;
    // Each instance keeps this length instead of the end's clock time. An entry from 22:00 to
    // 01:00 is 10800 seconds long, so every instance ends at 01:00 on the day after its start.
    int64_t length = SecondsOf(end) - SecondsOf(start);
    std::vector<long> days = ExpandRecord(rule);
    // A new or changed rule is written before the first record is linked to it.
    if (!BackRecIsStored(rule) || BackRecIsModified(rule)) Check(BackRecWrite(rule, 0));

    auto span = [&](long day, TesDateTime* s, TesDateTime* e) {
        *s = DateAt(day, start);
        *e = FromSeconds(SecondsOf(*s) + length, end.hundredths);
    };
    TesDateTime s = start, e = end;
    // If the rule yields no days, the entry keeps its dates and becomes the only record of the
    // series.
    if (!days.empty()) {
        span(days[0], &s, &e);
        Check(BackFieldSet(entry, kFieldStart, &s, 1));
        Check(BackFieldSet(entry, kFieldEnd, &e, 1));
    }
    BackRecord first = call.Run(BackRecIsStored(entry) ? 3 : 0, 0, &s, &e, entry);
    // Returning 2 makes InBracket undo whatever was written so far, so a cancel halfway leaves no
    // partial series.
    if (!first) return 2;
    // The callback may hand back the entry's own handle, which the caller owns; only a different
    // handle is closed here.
    RecGuard firstGuard(first == entry ? 0 : first);
    LinkRule(first, rule);
    // The new records' links are written together at the end, many pairs per statement.
    std::vector<LinkPairRow> pairs;
    // Each pair joins the record stored before to the one just stored: ids 10, 11 and 12 give the
    // pairs 10 to 11 and 11 to 12.
    int64_t previous = GetRec(first)->rid;
    for (size_t i = 1; i < days.size(); ++i) {
        span(days[i], &s, &e);
        // Every instance is copied from the first record, not from the one before it, and a second
        // call stores the copy with the same times.
        BackRecord copy = call.Run(2, 1, &s, &e, first);
        if (!copy) return 2;
        RecGuard copyGuard(copy);
        BackRecord written = call.Run(0, 0, &s, &e, copy);
        if (!written) return 2;
        // If storing returned the copy's own handle, both guards would close it, so the first one
        // lets go.
        if (written == copy) copyGuard.record = 0;
        RecGuard writtenGuard(written);
        RecObj* r = GetRec(written);
        // The pairs name records by id within one file, so an instance without an id or from
        // another file cannot be chained.
        if (!r->rid || r->file != GetRec(first)->file) Fail(1, "an instance was not stored in the book");
        pairs.push_back(LinkPairRow{previous, r->rid, kLinkNext, kLinkPrevious});
        previous = r->rid;
    }
    if (!pairs.empty()) {
        FileObj* f = GetRec(first)->file;
        WriteOp op(f);
        InsertLinkPairs(f, pairs);
        op.Done();
    }
    return 1;
}

// Gives 0 for a record without a table, and InBracket then runs its body without a bracket.
BackFile FileOfRecord(BackRecord record) {
    BackTable table = BackRecGetTable(record);
    return table && table != -1 ? BackTableGetFile(table) : 0;
}

// One write bracket around a whole series, so a failure leaves the book as it was.
template <class F>
int InBracket(BackFile file, F&& body) {
    if (!file) return body();
    Check(BackFileBeginWrite(file));
    int result = 0;
    try {
        result = body();
    } catch (...) {
        BackFileEndWrite(file, 0);
        throw;
    }
    // Only result 1 is kept. A cancel, which is 2, ends the bracket with 0 just as an exception
    // does.
    Check(BackFileEndWrite(file, result == 1));
    return result;
}

// The question is put only when the scope is BACK_REPEAT_ASK; without a callback the change is for
// this record alone. The caller passes the same date variable on to UpdateSeries, so a date that
// ask writes into it is the one used.
int AskScope(HWND window, BackRepeatAskProc ask, int scope, TesDateTime* when, const char* entryKind) {
    if (scope == BACK_REPEAT_ASK) scope = ask ? ask(window, 1, when, entryKind) : BACK_REPEAT_THIS;
    if (scope == BACK_REPEAT_LATER_UNASKED) scope = BACK_REPEAT_LATER;
    return scope;
}

// An absent or empty field counts as repeating; a stored zero says that the entry no longer
// repeats.
bool EntryRepeats(BackRecord entry) {
    if (!BackFieldGetSize(entry, kFieldRepeats)) return true;
    const void* p = BackFieldGet(entry, kFieldRepeats, nullptr);
    return p && *static_cast<const int32_t*>(p) != 0;
}

int UpdateSeries(const Call& call, INT_PTR context, BackRecord entry, BackRecord* rule, int scope,
                 const TesDateTime* date) {
    RepeatContext* ctx = ContextOf(context);
    if (scope < BACK_REPEAT_THIS || scope > BACK_REPEAT_FROM_ASKED) Fail(1, "unknown scope of a repeat change");
    // An entry never stored has no instances to drop or split, so the scope does not matter and
    // the series is simply written.
    if (!BackRecIsStored(entry)) return WriteSeries(call, entry, *rule);
    RecGuard storedRule(RuleOf(entry));
    if (scope == BACK_REPEAT_THIS) {
        // The links go first, so the neighbours stay joined and keep their rule, and then the
        // entry is written as a single record.
        Unchain(entry);
        return call.Run(3, 0, nullptr, nullptr, entry) ? 1 : 2;
    }
    size_t at = 0;
    std::vector<BackRecord> series = SeriesOf(entry, &at);
    // Closes the series' handles on every way out, exceptions included.
    struct Closer {
        std::vector<BackRecord>& list;
        ~Closer() { CloseAll(list); }
    } closer{series};
    TesDateTime entryStart{};
    ReadDate(entry, kFieldStart, &entryStart);
    // The first record the change concerns; the ones before it keep the rule as stored.
    size_t from = 0;
    TesDateTime cut = entryStart;
    if (scope == BACK_REPEAT_LATER) from = at;
    if (scope == BACK_REPEAT_FROM || scope == BACK_REPEAT_FROM_ASKED) {
        if (!date || IsMarker(*date)) Fail(1, "a repeat change from a date needs the date");
        cut = *date;
        // The size serves as "none found". The search compares days only, so the time in the date
        // has no effect.
        from = series.size();
        for (size_t i = 0; i < series.size(); ++i) {
            TesDateTime s{};
            if (ReadDate(i == at ? entry : series[i], kFieldStart, &s) && DayOf(s) >= DayOf(*date)) {
                from = i;
                break;
            }
        }
        // The entry always belongs to the changed part. With the entry at index 3, a date that
        // first matches index 1 gives 1, but one that matches index 4 is pulled back to 3.
        if (from > at) from = at;
    }
    for (size_t i = from; i < series.size(); ++i) {
        // The entry is spared because it becomes the first record of the new series, and its slot
        // in the list holds 0 anyway.
        if (i == at) continue;
        if (!call.Run(1, 0, nullptr, nullptr, series[i])) return 2;
    }
    // What is left before the cut ends the day before it, under the rule as it was stored.
    BackRecord ruleNow = *rule;
    if (from > 0) {
        if (storedRule.record) {
            // If the rule runs from 1 to 10 May and the cut is on 5 May, the stored rule now ends
            // on 4 May and the new one starts on 5 May. Going through the day number handles month
            // ends.
            TesDateTime last = DateAt(DayOf(cut) - 1, cut);
            Check(BackFieldSet(storedRule.record, 7, &last, 1));
            Check(BackRecWrite(storedRule.record, 0));
            RecGuard before(Follow(entry, kLinkPrevious));
            // The earlier part must end at its last record, so the entry is detached both from
            // that record and from the old rule.
            if (before.record) Check(BackLinkRemove(before.record, entry, kLinkNext));
            Check(BackLinkRemove(entry, storedRule.record, kLinkRule));
        }
        // The earlier instances stay on the stored rule, so the later part needs a rule record of
        // its own.
        BackRecord fresh = BackRecCopy(ctx->table, *rule, 0);
        Check(fresh && fresh != -1);
        TesDateTime ruleStart{};
        if (ReadDate(fresh, 6, &ruleStart) && DayOf(ruleStart) < DayOf(cut)) {
            TesDateTime start = DateAt(DayOf(cut), ruleStart);
            Check(BackFieldSet(fresh, 6, &start, 1));
        }
        // The caller's handle is exchanged: the old one is closed here and *rule names the copy,
        // which the caller then has to free.
        BackRecClose(*rule, 0);
        *rule = fresh;
        ruleNow = fresh;
    }
    if (!EntryRepeats(entry)) {
        Unchain(entry);
        if (storedRule.record) Check(BackLinkRemove(entry, storedRule.record, kLinkRule));
        if (storedRule.record && !BackRecHasLinks(storedRule.record, (DWORD)-1) && from == 0)
            Check(BackRecDelete(storedRule.record));
        return call.Run(3, 0, nullptr, nullptr, entry) ? 1 : 2;
    }
    // The instances after the entry are being replaced, and a next link left over would give it
    // two successors once WriteSeries chains the new ones.
    RecGuard next(Follow(entry, kLinkNext));
    if (next.record) Check(BackLinkRemove(entry, next.record, kLinkNext));
    return WriteSeries(call, entry, ruleNow);
}

}  // namespace

// The value returned is a heap object cast to INT_PTR. It must be given to BackRepeatCloseContext
// once, after its last use, because that call deletes it.
INT_PTR BackRepeatOpenContext(BackFile file) {
    return Guarded((INT_PTR)0, [&]() -> INT_PTR {
        BackTable table = BackTableOpen(file, "__REPEAT");
        // A result of -1 means that opening failed, while 0 means that the book has no such table.
        if (table == -1) Fail(UtilGetErrorCode() ? UtilGetErrorCode() : 1);
        if (!table) Fail(1, "the book has no repeat store");
        return reinterpret_cast<INT_PTR>(new RepeatContext{file, table});
    });
}

void BackRepeatCloseContext(INT_PTR context) {
    GuardedVoid([&] {
        RepeatContext* ctx = ContextOf(context);
        BackTableClose(ctx->table, 0);
        delete ctx;
    });
}

BOOL BackRepeatOpenRule(INT_PTR context, BackRecord entry, BackRecord* rule, int create, const TesDateTime* start) {
    return Guarded(FALSE, [&] {
        RepeatContext* ctx = ContextOf(context);
        if (!rule) Fail(1, "no place for the rule");
        *rule = 0;
        BackRecord found = entry ? RuleOf(entry) : 0;
        // TRUE with *rule at 0 means that there is no rule and none was asked for, so callers have
        // to test both.
        if (found || !create) {
            *rule = found;
            return TRUE;
        }
        BackRecord made = BackRecCreate(ctx->table);
        Check(made && made != -1);
        TesDateTime day{};
        if (start && !IsMarker(*start)) day = *start;
        else UtilGetNow(&day);
        const uint16_t zero = 0, one = 1;
        // The new rule starts and ends on the same day with kind 0 and interval index 0, which
        // reads as interval 1. It is not written here; WriteSeries stores it.
        Check(BackFieldSet(made, 3, &zero, 1) && BackFieldSet(made, 4, &zero, 1) && BackFieldSet(made, 6, &day, 1) &&
              BackFieldSet(made, 7, &day, 1) && BackFieldSet(made, 8, &zero, 1) && BackFieldSet(made, 9, &one, 1) &&
              BackFieldSet(made, 10, &zero, 1) && BackFieldSet(made, 11, &zero, 1));
        *rule = made;
        return TRUE;
    });
}

BOOL BackRepeatGetRule(INT_PTR context, BackRecord entry, BackRecord* rule, int create, const TesDateTime* start) {
    return BackRepeatOpenRule(context, entry, rule, create, start);
}

int BackRepeatCreate(HWND window, INT_PTR context, BackRecord entry, BackRecord* rule, const char* entryKind,
                     BackRepeatInstanceProc callback, BackRepeatAskProc ask, void* callbackContext, int scope,
                     const TesDateTime* date, int flags) {
    // A record of a series already stored is never written out as a second series beside the
    // first: its change goes to the instances the scope names, as an update's would.
    if (entry && entry != -1 && InSeries(entry))
        return BackRepeatUpdate(window, context, entry, rule, entryKind, callback, ask, callbackContext, scope, date,
                                flags);
    return Guarded(0, [&] {
        ContextOf(context);
        if (!entry || !rule || !*rule || !callback) Fail(1, "a repeat needs an entry, a rule and a callback");
        Call call{window, callback, *rule, callbackContext};
        return InBracket(FileOfRecord(*rule), [&] { return WriteSeries(call, entry, *rule); });
    });
}

int BackRepeatUpdate(HWND window, INT_PTR context, BackRecord entry, BackRecord* rule, const char* entryKind,
                     BackRepeatInstanceProc callback, BackRepeatAskProc ask, void* callbackContext, int scope,
                     const TesDateTime* date, int) {
    return Guarded(0, [&] {
        ContextOf(context);
        if (!entry || !rule || !*rule || !callback) Fail(1, "a repeat needs an entry, a rule and a callback");
        // Without a date the entry's own start is used, so the question always receives one.
        TesDateTime when{};
        if (date) when = *date;
        else ReadDate(entry, kFieldStart, &when);
        scope = AskScope(window, ask, scope, &when, entryKind);
        // An answer of 2 is a cancel and returns before a bracket is opened, so nothing has to be
        // undone.
        if (scope == 2) return 2;
        if (scope <= 0) Fail(UtilGetErrorCode() ? UtilGetErrorCode() : 1);
        Call call{window, callback, *rule, callbackContext};
        return InBracket(FileOfRecord(*rule), [&] {
            int result = UpdateSeries(call, context, entry, rule, scope, &when);
            return result;
        });
    });
}

BOOL BackRepeatFreeRule(HWND, BackRecord, BackRecord* rule) {
    return Guarded(FALSE, [&] {
        if (!rule) Fail(1, "no rule handle");
        // The handle is zeroed afterwards, so freeing it again does nothing.
        if (*rule && *rule != -1) BackRecClose(*rule, 0);
        *rule = 0;
        return TRUE;
    });
}

// The block is a plain array of 8-byte dates and *size counts its bytes. A day already present,
// whatever its time, returns TRUE and changes nothing.
BOOL BackRepeatAddDate(const TesDateTime* date, int, HGLOBAL* block, int* size) {
    return Guarded(FALSE, [&] {
        if (!date || !block || !size || *size < 0 || *size % 8) Fail(1, "bad date block");
        if (*block && *size) {
            const TesDateTime* dates = static_cast<const TesDateTime*>(GlobalLock(*block));
            if (!dates) Fail(4);
            bool present = false;
            for (int i = 0; i < *size / 8 && !present; ++i) present = DayOf(dates[i]) == DayOf(*date);
            GlobalUnlock(*block);
            if (present) return TRUE;
        }
        // With two dates *size is 16, the block grows to 24 and the new date is copied to offset
        // 16.
        SIZE_T grown = (SIZE_T)*size + 8;
        HGLOBAL next = *block && *size ? GlobalReAlloc(*block, grown, GMEM_MOVEABLE | GMEM_ZEROINIT)
                                       : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, grown);
        // When GlobalReAlloc fails the old block stays valid, and *block and *size have not been
        // touched yet.
        if (!next) FailNum(4, (unsigned)grown);
        // A block of size 0 was replaced, not regrown, so the old handle is freed here.
        if (*block && !*size && *block != next) GlobalFree(*block);
        auto* bytes = static_cast<uint8_t*>(GlobalLock(next));
        memcpy(bytes + *size, date, 8);
        GlobalUnlock(next);
        *block = next;
        *size = (int)grown;
        return TRUE;
    });
}

int BackRepeatChangeSelected(HWND window, INT_PTR context, BackRecord entry, INT_PTR datum, int* result,
                             const char* entryKind, const char* title, INT_PTR word, const char* message,
                             BackRepeatSelectProc select, BackRepeatAskChangeProc ask) {
    return Guarded(0, [&] {
        ContextOf(context);
        if (result) *result = BACK_REPEAT_THIS;
        // An entry outside any series needs no question: the result stays BACK_REPEAT_THIS and
        // neither callback runs.
        if (!entry || !InSeries(entry)) return 1;
        TesDateTime when{};
        ReadDate(entry, kFieldStart, &when);
        int answer = ask ? ask(window, title, word, message, &when, entryKind) : BACK_REPEAT_THIS;
        if (answer == 2) return 2;
        if (answer < BACK_REPEAT_THIS || answer > BACK_REPEAT_FROM_ASKED) Fail(UtilGetErrorCode() ? UtilGetErrorCode() : 1);
        if (result) *result = answer;
        BackFile file = FileOfRecord(entry);
        return InBracket(file, [&] {
            // A change for this record alone takes it out of the series.
            if (answer == BACK_REPEAT_THIS) Unchain(entry);
            BackRecord chosen = entry;
            size_t at = 0;
            std::vector<BackRecord> series;
            if (answer == BACK_REPEAT_SERIES) {
                series = SeriesOf(entry, &at);
                // When the entry is itself the first record, slot 0 holds the placeholder, so the
                // entry stays chosen.
                if (at > 0) chosen = series[0];
            }
            bool ok = !select || !BackRecIsStored(chosen) || select(window, chosen, datum);
            // Closed before the failure is raised, so the handles do not leak. The chosen record
            // may be one of them and must not be used after this.
            CloseAll(series);
            if (!ok) Fail(UtilGetErrorCode() ? UtilGetErrorCode() : 1);
            return 1;
        });
    });
}

namespace {

// False means that the start is a marker, so there is no date to test; a missing start is an
// error. An entry without an end gets zero length.
bool Times(BackRecord record, TesDateTime* start, TesDateTime* end) {
    if (!ReadDate(record, kFieldStart, start)) Fail(1, "the entry has no start");
    if (!ReadDate(record, kFieldEnd, end) || IsMarker(*end)) *end = *start;
    return !IsMarker(*start);
}

}  // namespace

int BackRecGetSpan(BackRecord record, const TesDateTime* day) {
    return Guarded(-1, [&] {
        TesDateTime s{}, e{};
        if (!day) Fail(1, "no day");
        if (!Times(record, &s, &e)) return 0;
        // Only the day the entry starts on counts; BackRecGetSpanEnd answers for the days it runs
        // on into.
        return DayOf(s) == DayOf(*day) ? 1 : 0;
    });
}

int BackRecGetSpanEnd(BackRecord record, const TesDateTime* day) {
    return Guarded(-1, [&] {
        TesDateTime s{}, e{};
        if (!day) Fail(1, "no day");
        if (!Times(record, &s, &e)) return 0;
        // An end at midnight closes the day before; it does not continue into this one.
        int64_t dayStart = (int64_t)DayOf(*day) * 86400;
        // From 1 May 22:00 to 2 May 01:00 gives 1 for 2 May, while an end at 2 May 00:00 gives 0.
        return DayOf(s) < DayOf(*day) && SecondsOf(e) > dayStart ? 1 : 0;
    });
}

int BackRecRelation(BackRecord record, BackRecord other, const TesDateTime* start, const TesDateTime* end) {
    return Guarded(-1, [&] {
        if (!start || !end) Fail(1, "no times");
        TesDateTime os{}, oe{};
        GetRec(record);
        if (!Times(other, &os, &oe) || IsMarker(*start)) return 0;
        int64_t a = SecondsOf(*start), b = IsMarker(*end) ? a : SecondsOf(*end);
        int64_t c = SecondsOf(os), d = SecondsOf(oe);
        int flags = 0;
        // Times that only touch do not overlap. Against 9:00 to 10:00, another entry from 8:00 to
        // 9:00 gives 8, one from 9:30 to 10:00 gives 9, and one from 10:00 to 11:00 gives 0.
        if (c < b && a < d) flags |= 1;
        if (d == a || d == b) flags |= 8;
        return flags;
    });
}

int BackConflictTest(BackRecord record, BackRecord other, const TesDateTime* start, const TesDateTime* end) {
    return Guarded(-1, [&] {
        if (!start || !end) Fail(1, "no times");
        TesDateTime os{}, oe{};
        RecObj* self = GetRec(record);
        RecObj* them = GetRec(other);
        // An appointment moved over its own stored times never clashes with itself.
        if (self->rid && self->rid == them->rid && self->file == them->file) return 0;
        // A marker end means no clash here, unlike in BackRecRelation, which takes it as equal to
        // the start.
        if (!Times(other, &os, &oe) || IsMarker(*start) || IsMarker(*end)) return 0;
        int64_t a = SecondsOf(*start), b = SecondsOf(*end), c = SecondsOf(os), d = SecondsOf(oe);
        return c < b && a < d ? 1 : 0;
    });
}
