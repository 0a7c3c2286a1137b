// Repeating entries in a real book: rules turned into chains of stored records, checked
// against the expansion vectors of the iCalendar corpus, changes to part of a series, the
// kind-5 date block and the day tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host_python.h"
#include "store_fixture.h"
#include "test_dates.h"

namespace {

// The shared corpus beside the worktrees: found by walking up from the test's folder, since
// worktrees sit one level deeper than the main tree.
std::string CorpusFile(const std::string& name) {
    // Tries the current folder first and then up to seven levels above it. When none holds the
    // file, the bare name comes back and opening it fails later, so a caller has to check that it
    // read something.
    std::string up;
    for (int i = 0; i < 8; ++i, up += "../") {
        std::string path = up + "shared/corpus/" + name;
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
    }
    return name;
}

// Nine o'clock is the default so that tests that only care about days still get a plausible time.
// Pass hour 0 where midnight matters.
TesDateTime Date(int y, int m, int d, int hh = 9, int mm = 0) { return TesAt(y, m, d, hh, mm); }

// Gives the day as YYYYMMDD and drops the time. The fixed width makes text order equal date order,
// which the sort in the dateutil test relies on.
std::string DayText(const TesDateTime& t) {
    char b[16];
    snprintf(b, sizeof b, "%04d%02d%02d", t.year, t.month, t.day);
    return b;
}

// What the instance callback saw, in order.
struct Calls {
    // The table that action 2 copies records into; the fixture points it at the diary table.
    BackTable table = 0;
    std::vector<int> actions;
    // Counted from 0 over all calls made with this object, so 4 stops the fifth call. The default
    // -1 matches no call.
    int cancelAt = -1;  // the call that answers 0
};

// A section's callback as the Calendar's would be: copies made in its table, writes stored.
BackRecord StoreInstance(int action, int sub, HWND, const TesDateTime* start, const TesDateTime* end,
                         BackRecord record, INT_PTR, void* context, INT_PTR, INT_PTR, INT_PTR) {
    // The context is the test's own Calls object. The action is noted before the cancel check, so
    // size - 1 is the index of the present call. The answers are a record on success, -1 on
    // failure and 0 for a cancel by the user.
    Calls* calls = static_cast<Calls*>(context);
    calls->actions.push_back(action);
    if ((int)calls->actions.size() - 1 == calls->cancelAt) return 0;
    switch (action) {
    case 0:
    case 3:
        return BackRecWrite(record, 0) ? record : -1;
    case 1:
        return BackRecDelete(record) ? record : -1;
    case 2: {
        if (sub != 1 && sub != 2) return -1;
        // A failed copy must become -1 here: passing its 0 on would read as a cancel instead of an
        // error. The copy gets its new start and end but is not written in this step; writing is
        // left to actions 0 and 3.
        BackRecord copy = BackRecCopy(calls->table, record, 0);
        if (copy <= 0) return -1;
        BackFieldSet(copy, 7, start, 1);
        BackFieldSet(copy, 8, end, 1);
        return copy;
    }
    }
    return -1;
}

// The smallest diary the repeat code can work on here. Field 7 is the start that Chain reads,
// field 8 the end, and field 10 says whether the entry repeats: setting it to 0 before an update
// turns the series off.
const BackFieldRow kDiaryFields[] = {
    {5, "Kind", BACK_KIND_TEXT, 20},
    {7, "StartDateTime", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1},
    {8, "EndDateTime", BACK_KIND_DATE, 1},
    {10, "TesRepeat", BACK_KIND_BOOL, 1},
};

// One rule as the REPEATING dialog would write it.
struct RuleSpec {
    // 0 is daily, 1 weekly, 2 monthly by day number, 3 monthly by weekday and ordinal, 4 yearly, 5
    // a list of dates.
    int kind = 0;
    // A zero-based index, one less than the step: 0 is every day or week, 1 every other one, 20
    // every 21st.
    int interval = 0;  // field 4
    // The meaning depends on the kind. Kind 1 holds weekdays with Sunday as 0. Kind 2 holds day
    // number minus 1, then 31 and up counted back from the month's end. Kind 3 holds ordinal * 7 +
    // weekday, with ordinal 4 for the last.
    std::vector<uint16_t> items;
    // The end is the last day that may get a record. Its day counts, not its time: a 14:30 series
    // ending on 4 March at 9:00 still has its record on 4 March.
    TesDateTime start{}, end{};
    // What happens to a day that falls on a weekend: 0 keeps it, 1 skips it, 2 moves it to Friday,
    // 3 to Monday, 4 to the nearer working day.
    int option = 0;
    std::vector<TesDateTime> dates;
};

// Each test gets a new book with the repeat store, a diary table and an open repeat context. The
// helpers turn a RuleSpec into stored records and read the series back as day texts, so most tests
// compare plain lists of days. The date settings are shared state outside the book; they are saved
// in SetUp and put back in TearDown. Records handed out by the helpers belong to the test, which
// closes them.
class RepeatTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        ASSERT_TRUE(BackRepeatInitStore(m_file));
        m_diary = NewTable("Diary", 0x100, kDiaryFields, (int)(sizeof kDiaryFields / sizeof kDiaryFields[0]));
        m_context = BackRepeatOpenContext(m_file);
        ASSERT_GT(m_context, 0);
        m_calls.table = m_diary;
        UtilGetDateSettings(&m_savedSettings);
    }
    void TearDown() override {
        UtilSetDateSettings(&m_savedSettings);
        // The context and the table are closed before the base class takes the book down, in the
        // reverse order of their opening.
        if (m_context > 0) BackRepeatCloseContext(m_context);
        if (m_diary) BackTableClose(m_diary, 0);
        StoreTest::TearDown();
    }
    // Starts from the saved settings, so earlier calls in the same test leave nothing behind. The
    // mask 0x41 has bits 0 and 6 set, Sunday and Saturday with Sunday as 0; fixing it keeps the
    // weekend rows independent of the machine's settings.
    void SetFirstDay(int firstDay) {
        UtilDateSettings s = m_savedSettings;
        s.firstDay = (WORD)firstDay;
        s.weekendMask = 0x41;
        ASSERT_TRUE(UtilSetDateSettings(&s));
    }
    // The entry is created and filled but not written, so it does not count in CountRecords until
    // a series or the test stores it. The caller closes it.
    BackRecord NewEntry(const TesDateTime& start, int minutes = 60) {
        BackRecord e = BackRecCreate(m_diary);
        EXPECT_GT(e, 0);
        TesDateTime end = start;
        UtilAddToDateTime(&end, 0, 0, 0, 0, minutes, 0, 0);
        BackFieldSet(e, 7, &start, 1);
        BackFieldSet(e, 8, &end, 1);
        int32_t yes = 1;
        BackFieldSet(e, 10, &yes, 1);
        return e;
    }
    // Asks for the entry's rule with the create flag set and fills it in. These field numbers are
    // the rule's own: 7 is the last day here, while in the diary it is the start. The caller
    // closes the rule.
    BackRecord OpenRule(BackRecord entry, const RuleSpec& spec) {
        BackRecord rule = 0;
        EXPECT_TRUE(BackRepeatOpenRule(m_context, entry, &rule, 1, &spec.start));
        uint16_t kind = (uint16_t)spec.kind, interval = (uint16_t)spec.interval, option = (uint16_t)spec.option;
        BackFieldSet(rule, 3, &kind, 1);
        BackFieldSet(rule, 4, &interval, 1);
        // List fields are given their length in bytes, two for each item here and eight for each
        // date in field 12, while single values pass 1. An empty list is left unset, since its
        // data pointer may be null.
        if (!spec.items.empty()) BackFieldSet(rule, 5, spec.items.data(), (int)(spec.items.size() * 2));
        BackFieldSet(rule, 6, &spec.start, 1);
        BackFieldSet(rule, 7, &spec.end, 1);
        BackFieldSet(rule, 11, &option, 1);
        if (!spec.dates.empty()) BackFieldSet(rule, 12, spec.dates.data(), (int)(spec.dates.size() * 8));
        return rule;
    }
    // Makes the series of a new entry starting at the rule's start and answers its days.
    std::vector<std::string> Expand(const RuleSpec& spec, BackRecord* entryOut = nullptr) {
        BackRecord entry = NewEntry(spec.start);
        BackRecord rule = OpenRule(entry, spec);
        EXPECT_EQ(BackRepeatCreate(nullptr, m_context, entry, &rule, "Appointment", StoreInstance, nullptr, &m_calls,
                                   -1, &spec.start, 0), 1);
        std::vector<std::string> days = Chain(entry);
        BackRecClose(rule, 0);
        if (entryOut) *entryOut = entry;
        else BackRecClose(entry, 0);
        return days;
    }
    // The days of the series from a record on, following the next links.
    std::vector<std::string> Chain(BackRecord from) {
        std::vector<std::string> days;
        BackRecord walk = from;
        // The loop closes every record it leaves, the first one included. The extra reference
        // keeps the caller's own handle open.
        BackRecAddRef(walk);
        // The limit ends the walk if the links ever form a ring. It lies above the 10000 records a
        // series may have, so a series that grew past that guard would still show up as too long.
        while (walk > 0 && days.size() < 20000) {
            days.push_back(DayText(*static_cast<const TesDateTime*>(BackFieldGet(walk, 7, nullptr))));
            // Link 128 leads to the next record of the series. It is opened before the present
            // record is closed, because it is looked up from that record; no link means the end.
            BackLink next = BackLinkOpenFirst(walk, 128);
            BackRecClose(walk, 0);
            walk = 0;
            if (next > 0) {
                walk = BackLinkOpenDestRec(next);
                BackLinkClose(next);
            }
        }
        return days;
    }
    // Counts stored records through the table's first index, so an entry that is open but not yet
    // written is left out.
    long CountRecords() { return BackIndexGetCount(m_diary, 0); }

    BackTable m_diary = 0;
    INT_PTR m_context = 0;
    Calls m_calls;
    UtilDateSettings m_savedSettings{};
};

// ---- the corpus's expansion vectors

struct Block {
    std::string rrule, dtstart, instances;
    // Where the rule stands in the corpus, kept for the failure message.
    int line = 0;
};

// A block begins at its RRULE line and is kept when its INSTANCES line arrives. Starting from an
// empty block each time stops a start date from carrying over, and a rule without instances is
// dropped. A file that cannot be opened gives an empty list.
std::vector<Block> ReadVectors(const std::string& path) {
    std::ifstream in(path);
    std::vector<Block> blocks;
    Block b;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // A carriage return left on the line would become part of the value and spoil the
        // comparison.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("RRULE:", 0) == 0) {
            b = Block{};
            b.rrule = line.substr(6);
            b.line = n;
        } else if (line.rfind("DTSTART:", 0) == 0) {
            b.dtstart = line.substr(8);
        } else if (line.rfind("INSTANCES:", 0) == 0) {
            b.instances = line.substr(10);
            blocks.push_back(b);
        }
    }
    return blocks;
}

// Reads the first eight characters and ignores a time behind them; every series then runs at 9:00,
// as only days are compared. The text must hold at least those eight digits.
TesDateTime ParseStamp(const std::string& s) {
    return Date(std::stoi(s.substr(0, 4)), std::stoi(s.substr(4, 2)), std::stoi(s.substr(6, 2)));
}

// Sunday is 0, the numbering that the rule items use. An empty code or one with an ordinal in
// front, such as 1MO, gives -1.
int WeekdayIndex(const std::string& code) {
    static const char* kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    for (int i = 0; i < 7; ++i)
        if (code == kDays[i]) return i;
    return -1;
}

int Weekday(const TesDateTime& d) {
    int w = 0;
    UtilGetDayOfWeek(&d, &w, 0);
    return w;
}

// Our rule for an RRULE, or false when our kinds cannot say it.
bool Translate(const Block& block, RuleSpec* spec, int* firstDay) {
    // Splits FREQ=WEEKLY;INTERVAL=2 into a map by key. On a false answer the spec may be half
    // filled, so the caller must drop it.
    std::map<std::string, std::string> parts;
    std::stringstream ss(block.rrule);
    std::string part;
    while (std::getline(ss, part, ';')) {
        if (part.empty()) continue;
        size_t eq = part.find('=');
        if (eq == std::string::npos) return false;
        parts[part.substr(0, eq)] = part.substr(eq + 1);
    }
    // One unknown key, such as BYSETPOS or BYMONTH, refuses the whole rule, because leaving it out
    // would give different days. COUNT and UNTIL are let through but not read here: the callers
    // set the end from the last expected day.
    for (const auto& [key, value] : parts)
        if (key != "FREQ" && key != "INTERVAL" && key != "COUNT" && key != "UNTIL" && key != "BYDAY" &&
            key != "WKST" && key != "BYMONTHDAY")
            return false;
    std::string freq = parts["FREQ"];
    int interval = parts.count("INTERVAL") ? std::stoi(parts["INTERVAL"]) : 1;
    // The week start follows from WKST and falls back to Monday, index 1, which is the iCalendar
    // default.
    spec->start = ParseStamp(block.dtstart);
    *firstDay = parts.count("WKST") ? WeekdayIndex(parts["WKST"]) : 1;
    std::vector<std::string> byday, bymonthday;
    // The same loop fills both lists. A missing key reads as empty text from the map and leaves
    // its list empty.
    for (auto* list : {&byday, &bymonthday}) {
        std::stringstream ls(parts[list == &byday ? "BYDAY" : "BYMONTHDAY"]);
        std::string item;
        while (std::getline(ls, item, ','))
            if (!item.empty()) list->push_back(item);
    }
    if (freq == "DAILY" || freq == "YEARLY") {
        if (!byday.empty()) return false;
        if (freq == "DAILY" && !bymonthday.empty()) {
            // Every day limited to certain days of the month is the same as every month on those
            // days, so this case goes on as MONTHLY. That holds for a step of one day only; a
            // longer step would pick other days.
            if (interval != 1) return false;
            freq = "MONTHLY";
        } else {
            if (!bymonthday.empty()) return false;
            spec->kind = freq == "DAILY" ? 0 : 4;
            spec->interval = interval - 1;
            // Longer steps have no index in the rule. They must be refused, as an index past the
            // list reads as the first: the daily row with index 40 further down gives every single
            // day.
            return interval <= (freq == "DAILY" ? 31 : 10);
        }
    }
    if (freq == "WEEKLY") {
        if (!bymonthday.empty() || interval > 8) return false;
        spec->kind = 1;
        spec->interval = interval - 1;
        if (byday.empty()) byday.push_back("");  // the start's weekday
        // MO,WE becomes the items 1 and 3. A weekday with an ordinal has no meaning in a weekly
        // rule and is refused through the -1.
        for (const std::string& d : byday) {
            int w = d.empty() ? Weekday(spec->start) : WeekdayIndex(d);
            if (w < 0) return false;
            spec->items.push_back((uint16_t)w);
        }
        return true;
    }
    // Takes out the frequencies with no kind of their own, an absent FREQ, and monthly steps above
    // 12.
    if (freq != "MONTHLY" || interval > 12) return false;
    spec->interval = interval - 1;
    if (!byday.empty()) {
        if (!bymonthday.empty()) return false;
        spec->kind = 3;
        for (const std::string& d : byday) {
            // Whatever stands before the two-letter weekday is the ordinal. A bare weekday means
            // every such day in the month, which a single item cannot say, so it is refused.
            size_t digits = d.size() - 2;
            if (digits == 0) return false;
            int ordinal = std::stoi(d.substr(0, digits));
            int w = WeekdayIndex(d.substr(digits));
            if (w < 0 || !((ordinal >= 1 && ordinal <= 4) || ordinal == -1)) return false;
            // 2TU gives (2 - 1) * 7 + 2 = 9 and -1FR gives 4 * 7 + 5 = 33. The fifth group of
            // seven means the last such weekday, so a fifth or a second-last one cannot be
            // written.
            spec->items.push_back((uint16_t)((ordinal == -1 ? 4 : ordinal - 1) * 7 + w));
        }
        return true;
    }
    spec->kind = 2;
    // Without a list the rule falls on the day number of its start.
    if (bymonthday.empty()) bymonthday.push_back(std::to_string(spec->start.day));
    for (const std::string& d : bymonthday) {
        int n = std::stoi(d);
        // Day 15 becomes item 14. Days from the end follow after the 31 day numbers: -1 becomes
        // 31, -3 becomes 33 and -24 becomes 54. Zero and anything below -24 are refused.
        if (n >= 1 && n <= 31) spec->items.push_back((uint16_t)(n - 1));
        else if (n <= -1 && n >= -24) spec->items.push_back((uint16_t)(31 + (-n - 1)));
        else return false;
    }
    return true;
}

// Cuts each stamp to its date, so 19970902T090000 becomes 19970902, the form DayText writes. Empty
// text gives an empty list.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!item.empty()) out.push_back(item.substr(0, 8));
    return out;
}

TEST_F(RepeatTest, SeriesMatchTheCorpusVectorsThatOurKindsExpress) {
    std::vector<Block> blocks = ReadVectors(CorpusFile("libical/src/test/icalrecur_test.txt"));
    // Without this check a missing file would leave the loop with nothing to compare.
    ASSERT_GT(blocks.size(), 100u) << "the corpus was not found";
    int used = 0;
    for (const Block& block : blocks) {
        RuleSpec spec;
        int firstDay = 1;
        if (!Translate(block, &spec, &firstDay)) continue;
        ++used;
        std::vector<std::string> expected = Split(block.instances);
        ASSERT_FALSE(expected.empty()) << block.line;
        // Taking the last listed day as the end stands in for COUNT and UNTIL and also bounds
        // rules that have neither. The vectors therefore check which days are hit, not how a count
        // is worked out.
        spec.end = ParseStamp(expected.back());
        // Must come before the expansion, since weekly rules read the week start from the date
        // settings.
        SetFirstDay(firstDay);
        EXPECT_EQ(Expand(spec), expected) << "line " << block.line << ": " << block.rrule;
    }
    // Rules that cannot be translated are skipped silently, so the exact number makes sure that a
    // change in Translate does not quietly drop or add vectors.
    EXPECT_EQ(used, 35);
}

}  // namespace

// Kind 0 with weekends moved, kind 2's missing days, kind 4's leap day, the weekly columns.
TEST_F(RepeatTest, KindsGiveTheirDays) {
    SetFirstDay(1);
    struct Row {
        const char* what;
        RuleSpec spec;
        std::vector<std::string> days;
    };
    auto rule = [](int kind, int interval, std::vector<uint16_t> items, TesDateTime start, TesDateTime end,
                   int option = 0) {
        RuleSpec r;
        r.kind = kind;
        r.interval = interval;
        r.items = items;
        r.start = start;
        r.end = end;
        r.option = option;
        return r;
    };
    // The weekend rows show that the step counts from the unmoved day. Every third day from
    // Thursday 10 December gives 10, 13 and 16; Sunday 13 moves to Friday 11 or Monday 14, yet the
    // next is still 16. With the nearer working day, Saturday 12 and Sunday 13 land on 11 and 14,
    // which are already taken, and each day appears once. In February 2026, items 31 and 33 are
    // the 28th and the 26th.
    const Row rows[] = {
        {"daily, weekend kept", rule(0, 0, {}, Date(2026, 12, 11), Date(2026, 12, 14)),
         {"20261211", "20261212", "20261213", "20261214"}},
        {"daily, weekend skipped", rule(0, 0, {}, Date(2026, 12, 11), Date(2026, 12, 14), 1), {"20261211", "20261214"}},
        {"every 3 days, weekend to Friday", rule(0, 2, {}, Date(2026, 12, 10), Date(2026, 12, 17), 2),
         {"20261210", "20261211", "20261216"}},
        {"every 3 days, weekend to Monday", rule(0, 2, {}, Date(2026, 12, 10), Date(2026, 12, 17), 3),
         {"20261210", "20261214", "20261216"}},
        {"nearer working day", rule(0, 0, {}, Date(2026, 12, 11), Date(2026, 12, 14), 4), {"20261211", "20261214"}},
        {"interval index past the list reads as the first", rule(0, 40, {}, Date(2026, 1, 1), Date(2026, 1, 3)),
         {"20260101", "20260102", "20260103"}},
        {"21st interval kept", rule(0, 20, {}, Date(2026, 1, 1), Date(2026, 2, 28)), {"20260101", "20260122", "20260212"}},
        {"31st skipped where missing", rule(2, 0, {30}, Date(2026, 1, 31), Date(2026, 5, 31)),
         {"20260131", "20260331", "20260531"}},
        {"last and 3rd-last day", rule(2, 0, {31, 33}, Date(2026, 2, 1), Date(2026, 3, 31)),
         {"20260226", "20260228", "20260329", "20260331"}},
        {"last Friday, 2nd Tuesday", rule(3, 0, {4 * 7 + 5, 1 * 7 + 2}, Date(2026, 1, 1), Date(2026, 2, 28)),
         {"20260113", "20260130", "20260210", "20260227"}},
        {"29 February only in leap years", rule(4, 0, {}, Date(2024, 2, 29), Date(2032, 3, 1)),
         {"20240229", "20280229", "20320229"}},
        {"kind 5 in date order", [] {
             // The dates are given out of order. They come back sorted, and 1 July is left out
             // because it lies after the end of 1 June.
             RuleSpec r;
             r.kind = 5;
             r.start = Date(2026, 3, 1);
             r.end = Date(2026, 6, 1);
             r.dates = {Date(2026, 5, 2), Date(2026, 3, 1), Date(2026, 7, 1)};
             return r;
         }(),
         {"20260301", "20260502"}},
    };
    for (const Row& row : rows) EXPECT_EQ(Expand(row.spec), row.days) << row.what;
}

TEST_F(RepeatTest, WeeksStartOnTheFirstWeekdayOfTheDateSettings) {
    // Tuesday and Sunday every other week from Tuesday 1997-08-05: the week start decides
    // whether that Sunday belongs to the first week.
    RuleSpec spec;
    spec.kind = 1;
    spec.interval = 1;
    spec.items = {2, 0};
    spec.start = Date(1997, 8, 5);
    spec.end = Date(1997, 8, 24);
    // With weeks from Monday, the first week is 4 to 10 August and holds both Tuesday 5 and Sunday
    // 10. The next one that counts is 18 to 24, which gives 19 and 24.
    SetFirstDay(1);
    EXPECT_EQ(Expand(spec), (std::vector<std::string>{"19970805", "19970810", "19970819", "19970824"}));
    // With weeks from Sunday, the first week is 3 to 9 August, and its Sunday lies before the
    // start. The next one that counts is 17 to 23, which gives 17 and 19; Sunday 24 falls in a
    // week that is passed over.
    SetFirstDay(0);
    EXPECT_EQ(Expand(spec), (std::vector<std::string>{"19970805", "19970817", "19970819"}));
}

TEST_F(RepeatTest, SeriesStopsAtTheLastDayAndTheInstanceGuard) {
    RuleSpec spec;
    spec.kind = 0;
    spec.start = Date(2100, 12, 29);
    spec.end = Date(2101, 1, 5);
    // The rule runs into 2101, but no record is made after 31 December 2100.
    EXPECT_EQ(Expand(spec), (std::vector<std::string>{"21001229", "21001230", "21001231"}));
    spec.start = Date(2000, 1, 1);
    spec.end = Date(2100, 12, 31);
    // The range has more than 36000 days. The series is cut at 10000 records, the entry included,
    // and the create still answers 1.
    EXPECT_EQ(Expand(spec).size(), 10000u);
}

TEST_F(RepeatTest, RecordsOfASeriesKeepTheEntrysTimesAndRule) {
    RuleSpec spec;
    spec.kind = 0;
    spec.start = Date(2026, 3, 2, 14, 30);
    spec.end = Date(2026, 3, 4);
    BackRecord entry = 0;
    ASSERT_EQ(Expand(spec, &entry).size(), 3u);
    BackLink next = BackLinkOpenFirst(entry, 128);
    ASSERT_GT(next, 0);
    BackRecord second = BackLinkOpenDestRec(next);
    BackLinkClose(next);
    const TesDateTime* s = static_cast<const TesDateTime*>(BackFieldGet(second, 7, nullptr));
    const TesDateTime* e = static_cast<const TesDateTime*>(BackFieldGet(second, 8, nullptr));
    EXPECT_EQ(DayText(*s), "20260303");
    // The copies keep the time of day: the entry runs from 14:30 for the 60 minutes NewEntry gives
    // it, so the second record ends at 15:30.
    EXPECT_EQ(s->hour * 60 + s->minute, 14 * 60 + 30);
    EXPECT_EQ(e->hour * 60 + e->minute, 15 * 60 + 30);
    // The second record finds the same rule; the series goes back to the entry.
    BackRecord rule = 0;
    ASSERT_TRUE(BackRepeatOpenRule(m_context, second, &rule, 0, nullptr));
    ASSERT_GT(rule, 0);
    EXPECT_EQ(*static_cast<const uint16_t*>(BackFieldGet(rule, 3, nullptr)), 0);
    // Link 256 leads from the second record back to the entry.
    BackLink back = BackLinkOpenFirst(second, 256);
    ASSERT_GT(back, 0);
    BackRecord first = BackLinkOpenDestRec(back);
    BackLinkClose(back);
    EXPECT_EQ(DayText(*static_cast<const TesDateTime*>(BackFieldGet(first, 7, nullptr))), "20260302");
    for (BackRecord r : {rule, first, second, entry}) BackRecClose(r, 0);
    // An entry with no rule has none to give when not asked to make one.
    BackRecord lone = NewEntry(Date(2026, 1, 1));
    // Starts at 5 so that the 0 below must have been written by the call. Finding no rule is a
    // success with a record of 0, not a failure.
    BackRecord none = 5;
    EXPECT_TRUE(BackRepeatOpenRule(m_context, lone, &none, 0, nullptr));
    EXPECT_EQ(none, 0);
    BackRecClose(lone, 0);
}

TEST_F(RepeatTest, CancelledSeriesLeavesTheBookAsItWas) {
    RuleSpec spec;
    spec.kind = 0;
    spec.start = Date(2026, 3, 2);
    spec.end = Date(2026, 3, 10);
    BackRecord entry = NewEntry(spec.start);
    BackRecord rule = OpenRule(entry, spec);
    // The fifth callback answers 0, in the middle of a series that would have nine records. The
    // create then answers 2, and the records stored up to that point must be gone again, the
    // entry's own included.
    m_calls.cancelAt = 4;
    EXPECT_EQ(BackRepeatCreate(nullptr, m_context, entry, &rule, "Appointment", StoreInstance, nullptr, &m_calls, -1,
                               &spec.start, 0), 2);
    EXPECT_EQ(CountRecords(), 0);
    BackRecClose(rule, 0);
    BackRecClose(entry, 0);
}

namespace {
// The answer the questions below give: 101 is this record alone, 102 the whole series, 103 this
// record and the later ones, 2 a cancel. The question callbacks get no context pointer, so the
// answer and the counter are globals; a test sets them before the call it checks.
int g_askAnswer = 101;
int g_asked = 0;
int AskChange(HWND, const char*, INT_PTR, const char*, TesDateTime*, const char*) {
    ++g_asked;
    return g_askAnswer;
}
int AskScope(HWND, int, TesDateTime*, const char*) {
    ++g_asked;
    return g_askAnswer;
}
// Counts from 0, so Nth(entry, 2) is the third record. The result is a handle of its own that the
// caller closes, even for 0, where it is the entry again. A chain that is too short gives 0.
BackRecord Nth(BackRecord entry, int n) {
    BackRecord walk = entry;
    BackRecAddRef(walk);
    for (int i = 0; i < n && walk > 0; ++i) {
        BackLink next = BackLinkOpenFirst(walk, 128);
        BackRecClose(walk, 0);
        walk = next > 0 ? BackLinkOpenDestRec(next) : 0;
        if (next > 0) BackLinkClose(next);
    }
    return walk;
}
}  // namespace

TEST_F(RepeatTest, ThisOneLeavesTheSeriesAndTheRestStaysChained) {
    RuleSpec spec;
    spec.kind = 0;
    spec.start = Date(2024, 6, 9, 3, 0);
    spec.end = Date(2024, 6, 12);
    BackRecord entry = 0;
    ASSERT_EQ(Expand(spec, &entry).size(), 4u);
    BackRecord third = Nth(entry, 2);
    g_askAnswer = 101;
    g_asked = 0;
    int scope = 0;
    // Only takes the record out of the series and reports the chosen scope; the change itself,
    // here the delete, is up to the caller after an answer of 1. With 11 June out, the 10th must
    // link straight to the 12th.
    EXPECT_EQ(BackRepeatChangeSelected(nullptr, m_context, third, 0, &scope, "Appointment", nullptr, 0, nullptr,
                                       nullptr, AskChange), 1);
    EXPECT_EQ(g_asked, 1);
    EXPECT_EQ(scope, 101);
    ASSERT_TRUE(BackRecDelete(third));
    BackRecClose(third, 0);
    EXPECT_EQ(Chain(entry), (std::vector<std::string>{"20240609", "20240610", "20240612"}));
    // A record outside any series is changed without a question.
    BackRecord lone = NewEntry(Date(2026, 1, 1));
    ASSERT_TRUE(BackRecWrite(lone, 0));
    EXPECT_EQ(BackRepeatChangeSelected(nullptr, m_context, lone, 0, &scope, "Appointment", nullptr, 0, nullptr, nullptr,
                                       AskChange), 1);
    // Still 1 from the first question, so none was asked for the lone record.
    EXPECT_EQ(g_asked, 1);
    // Cancel answers 2 and changes nothing.
    BackRecord second = Nth(entry, 1);
    g_askAnswer = 2;
    EXPECT_EQ(BackRepeatChangeSelected(nullptr, m_context, second, 0, &scope, "Appointment", nullptr, 0, nullptr,
                                       nullptr, AskChange), 2);
    EXPECT_EQ(Chain(entry).size(), 3u);
    for (BackRecord r : {lone, second, entry}) BackRecClose(r, 0);
}

TEST_F(RepeatTest, FirstRecordLeavingHandsTheRuleToTheNext) {
    RuleSpec spec;
    spec.kind = 0;
    spec.start = Date(2026, 3, 2);
    spec.end = Date(2026, 3, 4);
    BackRecord entry = 0;
    ASSERT_EQ(Expand(spec, &entry).size(), 3u);
    BackRecord second = Nth(entry, 1);
    BackRecord third = Nth(entry, 2);
    g_askAnswer = 101;
    int scope = 0;
    // The rule hangs on the first record of the series. When that record leaves, the rule has to
    // move to the second, or the remaining records could no longer find it.
    ASSERT_EQ(BackRepeatChangeSelected(nullptr, m_context, entry, 0, &scope, "Appointment", nullptr, 0, nullptr,
                                       nullptr, AskChange), 1);
    // The entry stands alone; the last record still reaches the rule through the new first.
    BackRecord rule = 7;
    // The entry has left with no rule, so the call must overwrite the 7 with 0.
    EXPECT_TRUE(BackRepeatOpenRule(m_context, entry, &rule, 0, nullptr));
    EXPECT_EQ(rule, 0);
    EXPECT_TRUE(BackRepeatOpenRule(m_context, third, &rule, 0, nullptr));
    EXPECT_GT(rule, 0);
    EXPECT_EQ(Chain(second), (std::vector<std::string>{"20260303", "20260304"}));
    EXPECT_EQ(Chain(entry), (std::vector<std::string>{"20260302"}));
    for (BackRecord r : {rule, third, second, entry}) BackRecClose(r, 0);
}

TEST_F(RepeatTest, ChangingLaterRecordsSplitsTheSeries) {
    RuleSpec spec;
    spec.kind = 0;
    spec.start = Date(2026, 3, 2);
    spec.end = Date(2026, 3, 7);
    BackRecord entry = 0;
    ASSERT_EQ(Expand(spec, &entry).size(), 6u);
    // From the fourth record on: every other day instead.
    BackRecord fourth = Nth(entry, 3);
    BackRecord rule = 0;
    ASSERT_TRUE(BackRepeatOpenRule(m_context, fourth, &rule, 0, nullptr));
    uint16_t everyOther = 1;
    TesDateTime end = Date(2026, 3, 9);
    // Index 1 is every other day. From 5 March to the new end this gives 5, 7 and 9 March, while 2
    // to 4 March stay as they were.
    BackFieldSet(rule, 4, &everyOther, 1);
    BackFieldSet(rule, 7, &end, 1);
    g_askAnswer = 103;
    g_asked = 0;
    EXPECT_EQ(BackRepeatUpdate(nullptr, m_context, fourth, &rule, "Appointment", StoreInstance, AskScope, &m_calls,
                               -1, nullptr, 0), 1);
    EXPECT_EQ(g_asked, 1);
    EXPECT_EQ(Chain(entry), (std::vector<std::string>{"20260302", "20260303", "20260304"}));
    EXPECT_EQ(Chain(fourth), (std::vector<std::string>{"20260305", "20260307", "20260309"}));
    // Three records before the split and three after it. The old records of 6 and 7 March are not
    // left behind next to the new ones.
    EXPECT_EQ(CountRecords(), 6);
    // The earlier part's rule now ends the day before the change.
    BackRecord oldRule = 0;
    ASSERT_TRUE(BackRepeatOpenRule(m_context, entry, &oldRule, 0, nullptr));
    EXPECT_EQ(DayText(*static_cast<const TesDateTime*>(BackFieldGet(oldRule, 7, nullptr))), "20260304");
    // 55 is the same change, never asked; turning the repeat off leaves the one record.
    int32_t no = 0;
    BackFieldSet(fourth, 10, &no, 1);
    // Field 10 is now 0, so the later part loses 7 and 9 March and keeps the 5th as a single
    // record: six records become four. The count of questions stays at 1.
    EXPECT_EQ(BackRepeatUpdate(nullptr, m_context, fourth, &rule, "Appointment", StoreInstance, AskScope, &m_calls, 55,
                               nullptr, 0), 1);
    EXPECT_EQ(g_asked, 1);
    EXPECT_EQ(Chain(fourth), (std::vector<std::string>{"20260305"}));
    EXPECT_EQ(CountRecords(), 4);
    for (BackRecord r : {oldRule, rule, fourth, entry}) BackRecClose(r, 0);
}

// An instance of a stored series handed to the create (an entry dialog's save of one of its
// instances) changes what the user names in the question and never writes a second series: a
// daily entry of 2 to 5 March edited on 4 March stays four records.
TEST_F(RepeatTest, AStoredInstanceGivenToCreateChangesWhatTheUserNamesWithoutCopies) {
    // With 101 the edited day stands alone and the others close up around it. With 102 the edited
    // record becomes the first of the whole series, so its chain starts on 2 March although it was
    // the one of the 4th. An empty fromFirst means the old first record is not walked.
    const struct {
        int answer;
        std::vector<std::string> fromFirst, fromEdited;
    } cases[] = {
        {101, {"20260302", "20260303", "20260305"}, {"20260304"}},
        {102, {}, {"20260302", "20260303", "20260304", "20260305"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        RuleSpec spec;
        spec.kind = 0;
        spec.start = Date(2026, 3, 2);
        spec.end = Date(2026, 3, 5);
        // Both cases use the same book, so the records of the first are still there when the
        // second runs and only the difference counts.
        const long before = CountRecords();
        BackRecord entry = 0;
        ASSERT_EQ(Expand(spec, &entry).size(), 4u);
        BackRecord third = Nth(entry, 2);
        BackRecord rule = 0;
        ASSERT_TRUE(BackRepeatOpenRule(m_context, third, &rule, 0, nullptr));
        ASSERT_GT(rule, 0);
        g_askAnswer = c.answer;
        g_asked = 0;
        EXPECT_EQ(BackRepeatCreate(nullptr, m_context, third, &rule, "Appointment", StoreInstance, AskScope, &m_calls,
                                   -1, nullptr, 0), 1)
            << UtilGetErrorCode();
        EXPECT_EQ(g_asked, 1) << "the user was asked which instances the change is for";
        EXPECT_EQ(CountRecords(), before + 4) << "no copies beside the stored series";
        EXPECT_EQ(Chain(third), c.fromEdited);
        if (!c.fromFirst.empty()) {
            EXPECT_EQ(Chain(entry), c.fromFirst);
        }
        for (BackRecord r : {rule, third, entry}) BackRecClose(r, 0);
        // Keeps an error code of this case out of the next case's failure message.
        UtilClearError();
    }
}

TEST_F(RepeatTest, WholeSeriesIsMadeAgainFromItsFirstRecord) {
    RuleSpec spec;
    spec.kind = 0;
    spec.start = Date(2026, 3, 2);
    spec.end = Date(2026, 3, 5);
    BackRecord entry = 0;
    ASSERT_EQ(Expand(spec, &entry).size(), 4u);
    BackRecord third = Nth(entry, 2);
    BackRecord rule = 0;
    ASSERT_TRUE(BackRepeatOpenRule(m_context, third, &rule, 0, nullptr));
    TesDateTime end = Date(2026, 3, 3);
    BackFieldSet(rule, 7, &end, 1);
    TesDateTime start = Date(2026, 3, 2);
    // The third record is given the series' first day, because the whole series is made again from
    // the record in hand.
    BackFieldSet(third, 7, &start, 1);
    BackFieldSet(third, 8, &start, 1);
    // The scope 102 is passed in directly, so no question callback is needed. Four records become
    // two, and the third is now the first of the chain.
    EXPECT_EQ(BackRepeatUpdate(nullptr, m_context, third, &rule, "Appointment", StoreInstance, nullptr, &m_calls, 102,
                               nullptr, 0), 1);
    EXPECT_EQ(Chain(third), (std::vector<std::string>{"20260302", "20260303"}));
    EXPECT_EQ(CountRecords(), 2);
    for (BackRecord r : {rule, third, entry}) BackRecClose(r, 0);
}

// Needs no book, as the date block is plain global memory. It starts as a null handle with size 0,
// grows with each new day, and the caller frees it.
TEST(RepeatDates, AddingAppendsInOrderOnceEach) {
    HGLOBAL block = nullptr;
    int size = 0;
    const TesDateTime days[] = {Date(2026, 5, 2), Date(2026, 3, 1), Date(2026, 5, 2, 18, 0), Date(2026, 4, 9)};
    for (const TesDateTime& d : days) ASSERT_TRUE(BackRepeatAddDate(&d, 0, &block, &size));
    // Four calls leave three dates of 8 bytes. 2 May at 18:00 is the same day as 2 May at 9:00, so
    // it is not added again, though the call still succeeds. The block keeps the order of adding;
    // sorting happens when the series is made.
    ASSERT_EQ(size, 24);
    const TesDateTime* held = static_cast<const TesDateTime*>(GlobalLock(block));
    EXPECT_EQ(DayText(held[0]), "20260502");
    EXPECT_EQ(DayText(held[1]), "20260301");
    EXPECT_EQ(DayText(held[2]), "20260409");
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST_F(RepeatTest, DayTestsAnswerFromTheEntrysTimes) {
    struct Row {
        TesDateTime start, end, day;
        int span, spanEnd;
    };
    // The first answer is 1 when the entry starts on the day. The second is 1 when it began
    // earlier and runs on into the day. An entry that ends exactly at midnight, as in the third
    // row, does not reach into the day that begins there.
    const Row rows[] = {
        {Date(2026, 3, 2, 9), Date(2026, 3, 2, 10), Date(2026, 3, 2, 0), 1, 0},
        {Date(2026, 3, 1, 22), Date(2026, 3, 3, 1), Date(2026, 3, 2, 0), 0, 1},
        {Date(2026, 3, 1, 22), Date(2026, 3, 2, 0), Date(2026, 3, 2, 0), 0, 0},
        {Date(2026, 3, 3, 9), Date(2026, 3, 3, 10), Date(2026, 3, 2, 0), 0, 0},
    };
    for (const Row& row : rows) {
        BackRecord e = BackRecCreate(m_diary);
        BackFieldSet(e, 7, &row.start, 1);
        BackFieldSet(e, 8, &row.end, 1);
        EXPECT_EQ(BackRecGetSpan(e, &row.day), row.span) << DayText(row.start);
        EXPECT_EQ(BackRecGetSpanEnd(e, &row.day), row.spanEnd) << DayText(row.start) << " " << (int)row.end.hour;
        BackRecClose(e, 0);
    }
}

TEST_F(RepeatTest, OverlapsAndMarkersInRelationAndConflictTests) {
    BackRecord self = BackRecCreate(m_diary);
    BackRecord other = BackRecCreate(m_diary);
    struct Row {
        TesDateTime os, oe;
        int relation, conflict;
    };
    // The times to test are passed on their own, 10:00 to 11:00, and the record self has none set.
    TesDateTime s = Date(2026, 3, 2, 10), e = Date(2026, 3, 2, 11);
    TesDateTime none{};
    UtilClearDateTime(&none);
    // The value 1 marks an overlap. The value 8 appears in both rows where the other entry starts
    // at 9:00, before the tested time, and 9 is the two together. Entries that only touch at 10:00
    // or 11:00 are no conflict, and an entry with cleared dates has no relation at all.
    const Row rows[] = {
        {Date(2026, 3, 2, 10, 30), Date(2026, 3, 2, 12), 1, 1},
        {Date(2026, 3, 2, 9), Date(2026, 3, 2, 10), 8, 0},
        {Date(2026, 3, 2, 9), Date(2026, 3, 2, 11), 9, 1},
        {Date(2026, 3, 2, 11), Date(2026, 3, 2, 12), 0, 0},
        {none, none, 0, 0},
    };
    for (const Row& row : rows) {
        BackFieldSet(other, 7, &row.os, 1);
        BackFieldSet(other, 8, &row.oe, 1);
        EXPECT_EQ(BackRecRelation(self, other, &s, &e), row.relation) << (int)row.os.hour;
        EXPECT_EQ(BackConflictTest(self, other, &s, &e), row.conflict) << (int)row.os.hour;
    }
    BackRecClose(self, 0);
    BackRecClose(other, 0);
}

namespace {

// ---- the same run's reference: python3-dateutil, run as a host program

// What dateutil says of a sample: the lines of tests/store/dateutil_days.py's answer.
std::map<std::string, std::string> DateutilAnswer(const std::string& sample) {
    // Each line is cut at its first equals sign, so a rule such as RRULE=FREQ=DAILY keeps the rest
    // whole. A run that gives no output leaves the map empty, and the caller checks for that.
    std::map<std::string, std::string> answer;
    for (const std::string& text : RunHostPython("tests/store/dateutil_days.py", {HostPath(CorpusFile(sample))})) {
        size_t eq = text.find('=');
        if (eq != std::string::npos) answer[text.substr(0, eq)] = text.substr(eq + 1);
    }
    return answer;
}

}  // namespace

TEST_F(RepeatTest, SamplesMatchDateutilInTheSameRun) {
    for (const char* sample : {"daily_recur", "day_long_recur_yearly", "recur_instances_finite", "rdate_exdate"}) {
        std::map<std::string, std::string> answer =
            DateutilAnswer(std::string("icaljs/samples/") + sample + ".ics");
        ASSERT_FALSE(answer["DAYS"].empty()) << sample << ": python3-dateutil gave nothing";
        Block block;
        block.rrule = answer["RRULE"];
        block.dtstart = answer["DTSTART"];
        RuleSpec spec;
        int firstDay = 1;
        ASSERT_TRUE(Translate(block, &spec, &firstDay)) << sample;
        std::vector<std::string> expected = Split(answer["DAYS"]);
        // A sample without extra or excluded days may lack these keys; the map then gives empty
        // text and the lists stay empty.
        std::vector<std::string> extra = Split(answer["RDATE"]), gone = Split(answer["EXDATE"]);
        // The rule's own days end where dateutil's do, leaving the extra days out.
        std::string last;
        for (const std::string& d : expected)
            if (std::find(extra.begin(), extra.end(), d) == extra.end()) last = d;
        spec.end = ParseStamp(last);
        SetFirstDay(firstDay);
        BackRecord entry = 0;
        std::vector<std::string> days = Expand(spec, &entry);
        // An excluded day is that record deleted on its own (the question answered 101).
        for (const std::string& day : gone) {
            // The days were read along the chain from the entry, so a position in the list is also
            // the number Nth needs.
            auto at = std::find(days.begin(), days.end(), day);
            ASSERT_NE(at, days.end()) << sample << " " << day;
            BackRecord record = Nth(entry, (int)(at - days.begin()));
            g_askAnswer = 101;
            int scope = 0;
            ASSERT_EQ(BackRepeatChangeSelected(nullptr, m_context, record, 0, &scope, "Appointment", nullptr, 0,
                                               nullptr, nullptr, AskChange), 1);
            EXPECT_EQ(scope, 101);
            ASSERT_TRUE(BackRecDelete(record));
            BackRecClose(record, 0);
            // Read again after each delete, since every later record has moved up by one.
            days = Chain(entry);
        }
        // An extra day is an entry of its own beside the series.
        for (const std::string& day : extra) days.push_back(day);
        // The extra days were put at the end, so the list is brought back into date order before
        // it is compared.
        std::sort(days.begin(), days.end());
        EXPECT_EQ(days, expected) << sample;
        BackRecClose(entry, 0);
    }
}
