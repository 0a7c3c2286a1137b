// The walk of a date's anniversaries and the rows they make in other sections' day lists, on a
// real book: yearly entries from their first year on, one-off ones on their date only, yearly
// before one-off, 29 February in other years, ranges over the year's end, the month's range walk
// in either store mode against the day walk, and rows made from the cache or the walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ann_fixture.h"
#include "framework_window.h"
#include "render/render_handlers.h"
#include "section_class.h"
#include "sections/calendar/calendar.h"
#include "startup.h"

namespace {

// The program's start-up store mode for the length of a test.
class HostedMode {
public:
    // Keeps the mode it finds and puts it back on destruction, so a failed ASSERT in the middle of
    // a test cannot leave the global changed for the tests after it.
    explicit HostedMode(int mode) : m_old(g_App.StoreMode) { g_App.StoreMode = mode; }
    ~HostedMode() { g_App.StoreMode = m_old; }

private:
    int m_old;
};

struct Seen {
    std::vector<std::string> subjects;
    // The highest row number Collect accepts. A negative value sets no limit.
    int stopAfter = -1;
};

// The row callback for the walks. It copies the subject, closes the record it was handed and
// returns 1 to go on. Past the limit it returns -1 and neither lists nor closes the record. Rows
// are numbered from 1, so a limit of 1 accepts the first and refuses the second.
int Collect(void* user, BackRecord record, int number) {
    auto* seen = (Seen*)user;
    if (seen->stopAfter >= 0 && number > seen->stopAfter) return -1;
    seen->subjects.push_back(TesAnnSubject(record));
    BackRecClose(record, 0);
    return 1;
}

// Runs one day's walk from start to release. The walker holds pointers to the date and to the list
// being filled, so both must live until it is released. The walk's own result goes out through the
// optional pointer, which lets a caller tell an empty day from a failed walk.
std::vector<std::string> WalkDay(SectionInstance* section, const TesDateTime& date, int* result = nullptr) {
    Seen seen;
    AnnDateWalker walker{};
    walker.table = section->sectionTable;
    walker.date = &date;
    walker.user = &seen;
    walker.row = Collect;
    const int walked = AnnWalkDate(&walker);
    AnnWalkerRelease(&walker);
    if (result) *result = walked;
    return seen.subjects;
}

// Builds strings from the literals so that the lists compare by text and not by pointer.
std::vector<std::string> V(std::initializer_list<const char*> items) {
    std::vector<std::string> out;
    for (const char* s : items) out.push_back(s);
    return out;
}

class AnnWalkTest : public ::testing::Test {
protected:
    // The entries of 3 July go in as one-off, yearly, then the older yearly, the reverse of the
    // order the tests expect, so a walk that merely followed the order of storing would fail. A
    // failed ASSERT here makes gtest skip the test's body, which uses the section without checking
    // it again.
    void SetUp() override {
        m_section = m_book.LoadOne();
        ASSERT_TRUE(m_section) << UtilGetErrorCode();
        Put("Leap yearly", 1996, 2, 29, true);
        Put("Ada yearly", 1815, 12, 10, true);
        Put("July one-off", 2001, 7, 3, false);
        Put("July yearly", 2001, 7, 3, true);
        Put("July older", 1950, 7, 3, true);
        // This entry and the two after it sit on both sides of the turn from 2000 to 2001, for the
        // ranges that cross the year's end.
        Put("New year one-off", 2001, 1, 1, false);
        Put("Eve yearly", 1999, 12, 31, true);
        Put("Eve one-off", 2000, 12, 31, false);
    }
    void Put(const char* subject, int y, int m, int d, bool yearly) { m_book.Put(m_section, subject, TesDay(y, m, d), yearly); }

    TesAnnBook m_book;
    SectionInstance* m_section = nullptr;
};

// A list object in the window's tree that 6233 adds its rows to.
struct DayList {
    HWND window;
    PumpObject* list = nullptr;
    // Hangs an empty list under the window's root object. Its top and bottom are both 20, so it
    // starts with no height, and the viewing section goes into its selection word.
    DayList(HWND w, SectionInstance* viewing) : window(w) {
        PumpWindow* record = PumpFindWindow(w)->record;
        struct PumpObjectAttributes a = {};
        a.type = 14;
        a.rect = {10, 20, 210, 20};
        a.selectionValue = (uintptr_t)viewing;
        list = PumpAppendChildObject(w, record->root, &a, nullptr, nullptr);
    }
    // Takes the list out of the window again. A DayList must go before the book whose window it
    // uses, which holds for locals of a test because the fixture outlives them.
    ~DayList() {
        if (list) PumpRemoveObject(window, list);
    }
    // Reads the subjects back through the rows' entry words, passing over children of other
    // classes. The records stay open, since they belong to the rows.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (PumpObject* c = list->firstChild; c; c = c->next)
            if (c->attributes->type == CAL_CLASS_ROW) out.push_back(TesAnnSubject((BackRecord)c->attributes->entry));
        return out;
    }
};

// A global because the handler below has no argument through which a test could pass it. A test
// that sets it must set it back to 0.
int g_refuseRows = 0;
// Answering PUMP_FAIL to the created message makes the row's creation fail, which is how a test
// reaches the path where a row cannot be made.
int RefuseRow(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return g_refuseRows ? PUMP_FAIL : PUMP_CONTINUE; }

}  // namespace

TEST_F(AnnWalkTest, YearlyEntriesShowFromTheirYearOnAndOneOffEntriesOnTheirDateOnly) {
    // 3 July shows the rules together. In 2001 the yearly entries of 1950 and 2001 come first,
    // then the one-off; in 2000 the two entries dated 2001 are not there yet; in 2002 the one-off
    // is gone; in 1949 nothing has begun.
    const struct {
        TesDateTime date;
        std::vector<std::string> subjects;
    } cases[] = {
        {TesDay(2001, 7, 3), V({"July older", "July yearly", "July one-off"})},
        {TesDay(2000, 7, 3), V({"July older"})},
        {TesDay(2002, 7, 3), V({"July older", "July yearly"})},
        {TesDay(1950, 7, 3), V({"July older"})},
        {TesDay(1949, 7, 3), V({})},
        {TesDay(2000, 2, 29), V({"Leap yearly"})},
        {TesDay(1995, 2, 29), V({})},
        {TesDay(2026, 12, 10), V({"Ada yearly"})},
        {TesDay(2000, 12, 31), V({"Eve yearly", "Eve one-off"})},
        {TesDay(2001, 12, 31), V({"Eve yearly"})},
        {TesDay(2001, 1, 1), V({"New year one-off"})},
        {TesDay(2001, 1, 2), V({})},
    };
    for (const auto& c : cases) {
        int result = 0;
        EXPECT_EQ(WalkDay(m_section, c.date, &result), c.subjects)
            << c.date.year << "-" << (int)c.date.month << "-" << (int)c.date.day;
        // The walk's result is 1 for the empty days too, even for 29 February 1995, which is no
        // real date. Finding nothing is not a failure.
        EXPECT_EQ(result, 1);
    }
}

TEST_F(AnnWalkTest, TheWalkGivesTheNextDateWithEntries) {
    AnnDateWalker walker{};
    Seen seen;
    walker.table = m_section->sectionTable;
    // The July entries lie just behind this date. Ahead in 2001 are 10 December and 31 December,
    // so the nearer one must be given, in the year of the walk and not Ada's 1815.
    const TesDateTime start = TesDay(2001, 7, 4);
    walker.date = &start;
    walker.user = &seen;
    walker.row = Collect;
    ASSERT_EQ(AnnWalkDate(&walker), 1);
    EXPECT_TRUE(seen.subjects.empty());
    EXPECT_EQ(walker.nextDate.year, 2001);
    EXPECT_EQ(walker.nextDate.month, 12);
    EXPECT_EQ(walker.nextDate.day, 10) << "Ada's day is the next with entries";
    // The walker is used again below with another date, so what the first walk left in it is
    // released first.
    AnnWalkerRelease(&walker);

    // 29 February of a year without one moves on to 1 March.
    const TesDateTime february = TesDay(1997, 2, 1);
    // The leap entry has run since 1996 and is the next one after 1 February, but 1997 has no 29
    // February, so its day there is 1 March.
    walker.date = &february;
    ASSERT_EQ(AnnWalkDate(&walker), 1);
    EXPECT_EQ(walker.nextDate.month, 3);
    EXPECT_EQ(walker.nextDate.day, 1);
    AnnWalkerRelease(&walker);
}

TEST_F(AnnWalkTest, ARowCallbackThatRefusesStopsTheWalk) {
    Seen seen;
    seen.stopAfter = 1;
    AnnDateWalker walker{};
    const TesDateTime date = TesDay(2001, 7, 3);
    walker.table = m_section->sectionTable;
    walker.date = &date;
    walker.user = &seen;
    walker.row = Collect;
    // A refusal gives 0, where a finished walk gives 1 even for an empty day. The walker still has
    // to be released afterwards.
    EXPECT_EQ(AnnWalkDate(&walker), 0);
    AnnWalkerRelease(&walker);
    EXPECT_EQ(seen.subjects, V({"July older"})) << "what was taken before the refusal stays taken";
}

TEST_F(AnnWalkTest, TheRangeWalkListsWhatTheDayWalkListsInEveryMonthOf2000InEitherStoreMode) {
    for (int month = 1; month <= 12; ++month) {
        Seen byDays, byRange, hostedMonth, localMonth;
        // The walk day by day is the yardstick: the range walk and AnnWalkMonth in both store
        // modes are compared with it, order included. 2000 is a leap year, so February also has
        // its 29th to agree on.
        ASSERT_EQ(AnnWalkMonthByDays(m_section->sectionTable, 2000, month, &byDays, Collect), 1) << month;
        ASSERT_EQ(AnnWalkMonthByRange(m_section->sectionTable, 2000, month, &byRange, Collect), 1) << month;
        EXPECT_EQ(byRange.subjects, byDays.subjects) << month;
        {
            // The braces end this mode before the next one is set, so each AnnWalkMonth call runs
            // under exactly one of them.
            HostedMode hosted(1);
            ASSERT_EQ(AnnWalkMonth(m_section->sectionTable, 2000, month, &hostedMonth, Collect), 1) << month;
        }
        {
            HostedMode local(0);
            ASSERT_EQ(AnnWalkMonth(m_section->sectionTable, 2000, month, &localMonth, Collect), 1) << month;
        }
        EXPECT_EQ(hostedMonth.subjects, byDays.subjects) << month;
        EXPECT_EQ(localMonth.subjects, byDays.subjects) << month;
    }
    // One month is compared with a written list, since the comparisons above would also pass if
    // every walk found nothing. The entry of 1 January 2001 must not slip into December.
    Seen december;
    ASSERT_EQ(AnnWalkMonthByDays(m_section->sectionTable, 2000, 12, &december, Collect), 1);
    EXPECT_EQ(december.subjects, V({"Ada yearly", "Eve yearly", "Eve one-off"}));
}

TEST_F(AnnWalkTest, TheDayCacheHoldsARangesEntriesByDay) {
    AnnSectionState* state = AnnGetState(m_section);
    ASSERT_TRUE(state);
    // The leap entry is looked up on both sides of the month's end: in 1997 it must lie under 1
    // March and not under 28 February, in 2000 under 29 February and not under 1 March.
    struct Case {
        TesDateTime first;
        TesDateTime last;
        TesDateTime day;
        std::vector<std::string> subjects;
    } cases[] = {
        {TesDay(1997, 2, 24), TesDay(1997, 3, 2), TesDay(1997, 3, 1), V({"Leap yearly"})},
        {TesDay(1997, 2, 24), TesDay(1997, 3, 2), TesDay(1997, 2, 28), V({})},
        {TesDay(2000, 2, 24), TesDay(2000, 3, 2), TesDay(2000, 2, 29), V({"Leap yearly"})},
        {TesDay(2000, 2, 24), TesDay(2000, 3, 2), TesDay(2000, 3, 1), V({})},
        {TesDay(2001, 6, 30), TesDay(2001, 7, 6), TesDay(2001, 7, 3), V({"July older", "July yearly", "July one-off"})},
        {TesDay(2000, 6, 30), TesDay(2000, 7, 6), TesDay(2000, 7, 3), V({"July older"})},
    };
    for (const Case& c : cases) {
        CalShowThruRequest prepare{};
        prepare.source = m_section;
        prepare.start = c.first;
        prepare.end = c.last;
        ASSERT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_COLLECT, (LPARAM)&prepare), PUMP_CONTINUE);
        ASSERT_TRUE(state->dayLists);
        int index = 0, h = 0, mi = 0, s = 0;
        // A day's list is found by its distance from the first cached day. From 24 February 1997
        // to 1 March that is 5, and from 24 February 2000 to 1 March it is 6. The two ASSERTs
        // below keep the index inside the array before it is used.
        ASSERT_TRUE(UtilDateTimeDifference(&state->cacheFirst, &c.day, &index, &h, &mi, &s));
        ASSERT_GE(index, 0);
        ASSERT_LT(index, state->cacheDays);
        std::vector<std::string> cached;
        // The nodes' records belong to the cache, so they are read here but not closed, unlike the
        // records Collect is handed.
        for (AnnDayNode* n = state->dayLists[index]; n; n = n->next) cached.push_back(TesAnnSubject(n->record));
        EXPECT_EQ(cached, c.subjects) << c.day.year << "-" << (int)c.day.month << "-" << (int)c.day.day;
        uintptr_t words[2] = {(uintptr_t)m_section, (uintptr_t)m_section};
        // Each case ends with its cache released. Otherwise the next range would be joined to the
        // days already held instead of starting afresh.
        ASSERT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_RELEASE, (LPARAM)words), PUMP_CONTINUE);
        EXPECT_FALSE(state->dayLists);
    }
}

TEST_F(AnnWalkTest, AWiderRangeMovesTheCachedDaysAlong) {
    AnnSectionState* state = AnnGetState(m_section);
    CalShowThruRequest prepare{};
    prepare.source = m_section;
    prepare.start = TesDay(2001, 7, 2);
    prepare.end = TesDay(2001, 7, 4);
    ASSERT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_COLLECT, (LPARAM)&prepare), PUMP_CONTINUE);
    // Both ends of a range count: 2, 3 and 4 July make three days.
    EXPECT_EQ(state->cacheDays, 3);
    prepare.start = TesDay(2001, 6, 28);
    prepare.end = TesDay(2001, 7, 1);
    ASSERT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_COLLECT, (LPARAM)&prepare), PUMP_CONTINUE);
    // 28 June to 1 July adds four days in front of the three already held, which makes seven.
    EXPECT_EQ(state->cacheDays, 7);
    std::vector<std::string> third;
    // 3 July was at index 1 when the cache began on 2 July. Counted from 28 June it is at index 5,
    // and its list must have moved there whole.
    for (AnnDayNode* n = state->dayLists[5]; n; n = n->next) third.push_back(TesAnnSubject(n->record));
    EXPECT_EQ(third, V({"July older", "July yearly", "July one-off"})) << "3 July moved up by the four days added";
    AnnFreeDayLists(state);
}

// A wider range over days already cached takes each entry into its day once.
TEST_F(AnnWalkTest, AnOverlappingRangeAddsNoEntryTwice) {
    AnnSectionState* state = AnnGetState(m_section);
    CalShowThruRequest prepare{};
    prepare.source = m_section;
    prepare.start = TesDay(2001, 7, 2);
    prepare.end = TesDay(2001, 7, 4);
    ASSERT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_COLLECT, (LPARAM)&prepare), PUMP_CONTINUE);
    // This range encloses the cached one: two days are new in front and two behind, and the three
    // in between were filled before. With 30 June as index 0, 3 July is at index 3.
    prepare.start = TesDay(2001, 6, 30);
    prepare.end = TesDay(2001, 7, 6);
    ASSERT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_COLLECT, (LPARAM)&prepare), PUMP_CONTINUE);
    ASSERT_EQ(state->cacheDays, 7);
    std::vector<std::string> third;
    for (AnnDayNode* n = state->dayLists[3]; n; n = n->next) third.push_back(TesAnnSubject(n->record));
    // An entry collected a second time would show up here as a repeated name.
    EXPECT_EQ(third, V({"July older", "July yearly", "July one-off"}));
    AnnFreeDayLists(state);
}

TEST_F(AnnWalkTest, RowsComeFromTheCacheOrFromTheWalkAndARangeOverTheYearsEndIsWalked) {
    AnnSectionState* state = AnnGetState(m_section);
    // The list is a Calendar page's: its words are the Calendar's section and state.
    SectionInstance calendar{};
    int calendarState = 0;
    // The Calendar's section is put into the list's words so that a row which simply copied them
    // from its list would fail the check on its own words.
    DayList day(m_book.Hwnd(), &calendar);
    ASSERT_TRUE(day.list);
    day.list->attributes->keyData = (uintptr_t)&calendarState;
    // A row is the Anniversary's entry wherever it shows: the book's opener and drag take its
    // section from the key word, its painters from the section word, and the section's
    // handlers find their state in the state word.
    auto expectOwnWords = [&]() {
        // Goes over whatever rows the list holds and passes when there are none, so it is called
        // after the rows themselves have been compared.
        for (PumpObject* c = day.list->firstChild; c; c = c->next) {
            EXPECT_EQ(c->attributes->flags & 0x2600000u, 0x2600000u);
            EXPECT_EQ(c->attributes->keyData, (uintptr_t)m_section);
            EXPECT_EQ(c->attributes->selectionValue, (uintptr_t)m_section);
            EXPECT_EQ(c->attributes->kindData[2], (uintptr_t)state);
        }
    };

    // From 28 December to 3 January: no cache, each date walked.
    CalShowThruRequest prepare{};
    prepare.source = m_section;
    prepare.start = TesDay(2000, 12, 28);
    prepare.end = TesDay(2001, 1, 3);
    ASSERT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_COLLECT, (LPARAM)&prepare), PUMP_CONTINUE);
    EXPECT_FALSE(state->dayLists) << "a range over the year's end is not cached";

    // The same 1 January gives its row or nothing depending on the request: mode 1024 with the
    // section's own type lists it, while mode 1, or mode 16 with kind 768, adds no row.
    const struct {
        TesDateTime date;
        int mode;
        DWORD kind;
        std::vector<std::string> rows;
    } cases[] = {
        {TesDay(2000, 12, 31), 16, 0, V({"Eve yearly", "Eve one-off"})},
        {TesDay(2001, 1, 1), 1024, ANN_SECTION_TYPE, V({"New year one-off"})},
        {TesDay(2001, 1, 1), 1, 0, V({})},
        {TesDay(2001, 1, 1), 16, 768, V({})},
    };
    for (const auto& c : cases) {
        // Each case starts from the list as it was built, with no rows and its bottom back at its
        // top, so rows from one case cannot be counted in the next.
        PumpRemoveObjectChildren(m_book.Hwnd(), day.list);
        day.list->attributes->rect.bottom = day.list->attributes->rect.top;
        CalShowThruDayRequest request{};
        request.source = m_section;
        request.viewing = &calendar;
        request.list = day.list;
        request.listAttr = day.list->attributes;
        request.day = c.date;
        request.mode = c.mode;
        request.kind = c.kind;
        EXPECT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_ADD_ROWS, (LPARAM)&request), PUMP_CONTINUE);
        EXPECT_EQ(day.Rows(), c.rows) << c.mode << "/" << c.kind;
        expectOwnWords();
    }

    // Within one year the rows come from the cache.
    prepare.start = TesDay(2001, 7, 1);
    prepare.end = TesDay(2001, 7, 7);
    ASSERT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_COLLECT, (LPARAM)&prepare), PUMP_CONTINUE);
    ASSERT_TRUE(state->dayLists);
    // The cached range begins on 1 July at index 0, which puts the 3rd at index 2.
    const int index = 2;  // 3 July
    ASSERT_TRUE(state->dayLists[index]);
    PumpRemoveObjectChildren(m_book.Hwnd(), day.list);
    CalShowThruDayRequest request{};
    request.source = m_section;
    request.list = day.list;
    request.listAttr = day.list->attributes;
    request.day = TesDay(2001, 7, 3);
    request.mode = 16;
    EXPECT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_ADD_ROWS, (LPARAM)&request), PUMP_CONTINUE);
    EXPECT_EQ(day.Rows(), V({"July older", "July yearly", "July one-off"}));
    expectOwnWords();
    PumpRemoveObjectChildren(m_book.Hwnd(), day.list);
    uintptr_t words[2] = {(uintptr_t)m_section, (uintptr_t)m_section};
    ASSERT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_RELEASE, (LPARAM)words), PUMP_CONTINUE);
}

TEST_F(AnnWalkTest, AnotherSectionsRequestsAreNotTaken) {
    AnnSectionState* state = AnnGetState(m_section);
    // The request names a section that is not in the book. PUMP_CONTINUE comes back whether or not
    // a request was taken, so the missing day lists are the evidence.
    SectionInstance other{};
    CalShowThruRequest prepare{};
    prepare.source = &other;
    prepare.start = TesDay(2001, 7, 1);
    prepare.end = TesDay(2001, 7, 7);
    ASSERT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_COLLECT, (LPARAM)&prepare), PUMP_CONTINUE);
    EXPECT_FALSE(state->dayLists);
}

// A row holds one reference on its entry and gives it back once when it goes, also when it
// cannot be made (its class refuses it): the cache's own records and the walk's stay sound,
// whether the rows come from the cache or from the walk.
TEST_F(AnnWalkTest, ARowGivesBackItsOneReferenceWhenItGoesOrCannotBeMade) {
    HWND w = m_book.Hwnd();
    g_refuseRows = 0;
    ASSERT_TRUE(PumpAddObjectTypeEvent(w, CAL_CLASS_ROW, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RefuseRow));
    // Rows give their entry back through this handler when they are destroyed, so it has to be in
    // place before the first row is made.
    ASSERT_TRUE(PumpAddObjectTypeEvent(w, CAL_CLASS_ROW, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow));
    AnnSectionState* state = AnnGetState(m_section);
    ASSERT_TRUE(state);
    const std::vector<std::string> july = V({"July older", "July yearly", "July one-off"});
    // The cached pass comes first and frees its day lists at the end, so the second pass finds no
    // cache and has to walk the date.
    for (bool cached : {true, false}) {
        CalShowThruRequest prepare{};
        prepare.source = m_section;
        prepare.start = TesDay(2001, 7, 1);
        prepare.end = TesDay(2001, 7, 7);
        if (cached) {
            ASSERT_EQ(m_book.Raise(CAL_MSG_SHOWTHRU_COLLECT, (LPARAM)&prepare), PUMP_CONTINUE);
            ASSERT_TRUE(state->dayLists);
        }
        // Rounds 0 and 1 make the rows and remove them, so a reference given back twice in the
        // first would spoil the records for the second. Round 2 refuses the rows, to test the way
        // out when one cannot be made.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(cached ? "from the cache" : "from the walk") + ", round " +
                         std::to_string(round));
            DayList day(w, m_section);
            ASSERT_TRUE(day.list);
            g_refuseRows = round == 2;
            CalShowThruDayRequest request{};
            request.source = m_section;
            request.list = day.list;
            request.listAttr = day.list->attributes;
            request.day = TesDay(2001, 7, 3);
            request.mode = 16;
            // Cleared so that the code read after the request comes from the request itself.
            UtilClearError();
            const int answer = m_book.Raise(CAL_MSG_SHOWTHRU_ADD_ROWS, (LPARAM)&request);
            // Compares two truth values: the request must fail in round 2 and must not fail in the
            // other rounds.
            EXPECT_EQ(answer == PUMP_FAIL, round == 2);
            EXPECT_NE(UtilGetErrorCode(), 1) << "a record handle was closed after it was gone";
            EXPECT_EQ(day.Rows(), round == 2 ? V({}) : july);
            // The refusal in round 2 may leave an error behind. It is cleared so that the next
            // check sees just what removing the rows does.
            UtilClearError();
            PumpRemoveObjectChildren(w, day.list);
            EXPECT_EQ(UtilGetErrorCode(), 0) << "the rows closed what they held";
            if (cached) {
                std::vector<std::string> kept;
                for (AnnDayNode* n = state->dayLists[2]; n; n = n->next) {
                    // The text is read straight from the cached record and null is replaced by a
                    // word, since building a string from null is undefined. A lost record then
                    // shows up as a difference in the lists.
                    const char* text = BackFieldGetText(n->record, ANN_F_SUBJECT, 0);
                    kept.push_back(text ? text : "(gone)");
                }
                EXPECT_EQ(kept, july) << "the cache's records still read";
            }
        }
        // Set back before the cache is freed and the next pass begins, as the last round left it
        // on.
        g_refuseRows = 0;
        if (cached) {
            UtilClearError();
            // Frees the day lists directly, after the rows are gone, so any error now comes from
            // the cache closing its own references.
            AnnFreeDayLists(state);
            EXPECT_EQ(UtilGetErrorCode(), 0) << "the cache closed its records once";
        }
        // The records read the same from a fresh walk.
        EXPECT_EQ(WalkDay(m_section, TesDay(2001, 7, 3)), july);
    }
}
