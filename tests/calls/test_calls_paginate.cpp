// The phone log divided into pages on a real book: each group-break mode starts its groups
// on the pages it asks for, hidden completed calls are counted without taking room, a call
// taller than a page stands alone, the count is even and at least two, pagination stops at
// the page asked for and resumes there, and the page table grows in blocks of 256 pages.
// Until the call item is built the height of a call comes from the test: 30 units a call,
// 150 for one whose note says "tall".
#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "calls_fixture.h"

namespace {

const int kPageHeight = 100;

int MeasureCall(void*, BackRecord call, long) {
    const char* note = (const char*)BackFieldGet(call, CALL_FIELD_NOTE, nullptr);
    return note && strcmp(note, "tall") == 0 ? 150 : 30;
}

struct Contact {
    const char* last;
    int calls;
    int completed;  // how many of them, the first ones
};

// The key of each index position (1-based), its completion, and the page each lands on.
struct Laid {
    std::vector<std::string> keys;
    std::vector<bool> completed;
    std::vector<int> pageOf;
    int pages = 0;
    int result = 0;
};

class CallsPaginate : public ::testing::Test {
protected:
    void SetUp() override {
        book.AddCalls("Calls");
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        section = book.First();
        state = CallGetState(section);
        ASSERT_TRUE(state);
    }
    void Add(const std::vector<Contact>& contacts) {
        int day = 1;
        for (const Contact& c : contacts) {
            for (int i = 0; i < c.calls; ++i) {
                TesCall call;
                call.start = TesAt(2025, 5, day++, 9, 0);
                call.first = "";
                call.last = c.last;
                call.completed = i < c.completed ? 1 : 0;
                BackRecClose(book.AddCall(section, call), 0);
            }
        }
    }
    Laid Lay(int layoutFlags, int lastWanted = -1) {
        state->layout = layoutFlags;
        CallFreePageTable(state);
        CallPageLayout layout{section->sectionTable, state, kPageHeight, MeasureCall, nullptr};
        Laid out;
        out.result = CallPaginate(layout, lastWanted);
        const long total = BackIndexGetCount(section->sectionTable, state->sortField);
        for (long p = 1; p <= total; ++p) {
            BackRecord call = BackRecOpenAt(section->sectionTable, state->sortField, p);
            std::string key;
            CallGroupKeyText(call, state->sortField, p, &key);
            BOOL done = FALSE;
            CallIsCompleted(call, &done);
            out.keys.push_back(key);
            out.completed.push_back(done != FALSE);
            out.pageOf.push_back(CallFindPageOfPosition(state, p));
            BackRecClose(call, 0);
        }
        out.pages = state->computedPages;
        return out;
    }
    // The page each group's first visible call is on.
    static std::map<std::string, int> GroupStarts(const Laid& laid) {
        std::map<std::string, int> starts;
        for (size_t i = 0; i < laid.keys.size(); ++i)
            if (!laid.completed[i] && !starts.count(laid.keys[i])) starts[laid.keys[i]] = laid.pageOf[i];
        return starts;
    }
    TesCallBook book;
    SectionInstance* section = nullptr;
    CallViewState* state = nullptr;
};

}  // namespace

TEST_F(CallsPaginate, EachGroupModeStartsItsGroupsOnThePagesItAsksFor) {
    Add({{"Adams", 2, 0}, {"Baker", 4, 0}, {"Clark", 1, 0}, {"Davis", 3, 0}, {"Evans", 5, 0}});
    struct Row {
        int mode;
        int wantedParity;  // -1 any
        bool newPage;      // no page holds two groups
    };
    const Row rows[] = {{8, 0, true}, {4, 1, true}, {2, -1, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        Laid laid = Lay(0x10 | row.mode);
        EXPECT_GT(laid.result, 0);
        for (size_t i = 0; i < laid.pageOf.size(); ++i) EXPECT_GE(laid.pageOf[i], 0) << "position " << i + 1;
        for (const auto& start : GroupStarts(laid)) {
            if (row.wantedParity >= 0) {
                EXPECT_EQ(start.second % 2, row.wantedParity) << start.first;
            }
        }
        if (row.newPage) {
            for (size_t i = 1; i < laid.keys.size(); ++i) {
                if (laid.keys[i] != laid.keys[i - 1]) {
                    EXPECT_NE(laid.pageOf[i], laid.pageOf[i - 1]) << laid.keys[i];
                }
            }
        }
    }
    // Mode 1 runs on: three calls to every page but the last, whatever the groups.
    Laid plain = Lay(0x10 | 1);
    EXPECT_EQ(plain.result, 6) << "15 calls, 3 a page: 5 pages, reported as 6";
    for (size_t i = 0; i < plain.pageOf.size(); ++i) EXPECT_EQ(plain.pageOf[i], (int)i / 3) << i;
}

TEST_F(CallsPaginate, HiddenCompletedCallsAreCountedWithoutRoomAndChangeThePageCounts) {
    Add({{"Adams", 4, 3}, {"Baker", 3, 0}});
    Laid shown = Lay(0x10 | 2);
    Laid hidden = Lay(0x10 | 2 | 0x200);
    EXPECT_NE(shown.pages, hidden.pages);
    // Every position stays on some page, completed ones included.
    for (size_t i = 0; i < hidden.pageOf.size(); ++i) EXPECT_GE(hidden.pageOf[i], 0) << i;
    // The three hidden calls of Adams take no room: Adams's open call shares their page.
    EXPECT_EQ(hidden.pageOf[0], hidden.pageOf[3]);
    EXPECT_EQ(shown.pageOf[0] == shown.pageOf[3], false) << "shown, four calls need two pages";
}

TEST_F(CallsPaginate, ACallTallerThanAPageStandsAloneAndCountsAreEvenAndAtLeastTwo) {
    TesCall tall;
    tall.start = TesAt(2025, 5, 2, 9, 0);
    tall.last = "Baker";
    tall.note = "tall";
    Add({{"Adams", 2, 0}});
    BackRecClose(book.AddCall(section, tall), 0);
    Add({{"Young", 1, 0}});
    Laid laid = Lay(0x10 | 1);
    ASSERT_EQ(laid.pageOf.size(), 4u);
    EXPECT_EQ(laid.pageOf[0], 0);
    EXPECT_EQ(laid.pageOf[1], 0);
    EXPECT_EQ(laid.pageOf[2], 1) << "the tall call";
    EXPECT_EQ(laid.pageOf[3], 2) << "nothing shares the tall call's page";
    EXPECT_EQ(laid.pages, 3);
    EXPECT_EQ(laid.result, 4) << "three pages report four";

    TesCallBook small;
    small.AddCalls("Calls");
    ASSERT_TRUE(small.Load());
    CallViewState* one = CallGetState(small.First());
    one->layout = 0x11;
    CallPageLayout layout{small.First()->sectionTable, one, kPageHeight, MeasureCall, nullptr};
    EXPECT_EQ(CallPaginate(layout, -1), 2) << "no calls: one spread";
}

TEST_F(CallsPaginate, PaginationStopsAtThePageAskedForAndResumesThere) {
    Add({{"Adams", 20, 0}});
    Laid part = Lay(0x11, 1);
    EXPECT_EQ(part.result, -1) << "calls remain";
    EXPECT_EQ(part.pages, 2);
    CallPageLayout layout{section->sectionTable, state, kPageHeight, MeasureCall, nullptr};
    EXPECT_EQ(CallPaginate(layout, -1), 8) << "20 calls, 3 a page: 7 pages";
    EXPECT_EQ(state->computedPages, 7);
    EXPECT_EQ(CallGetPageEntry(state, 6).firstPosition, 18);
    EXPECT_EQ(CallGetPageEntry(state, 6).count, 2);
    EXPECT_EQ(CallGetPageEntry(state, 40).count, 0) << "past the computed pages: an empty page";
}

TEST_F(CallsPaginate, ThePageTableGrowsInBlocksOf256Pages) {
    struct Row {
        int page;
        SIZE_T bytes;
    };
    const Row rows[] = {{0, 2048}, {255, 2048}, {256, 4096}, {299, 4096}, {511, 4096}, {512, 6144}};
    for (const Row& row : rows) {
        ASSERT_TRUE(CallSetPageEntry(state, row.page, CallPageEntry{row.page * 3, 3}));
        EXPECT_EQ(GlobalSize(state->pageTable), row.bytes) << row.page;
    }
    EXPECT_EQ(CallGetPageEntry(state, 299).firstPosition, 897);
    EXPECT_EQ(CallGetPageEntry(state, 298).count, 0) << "never filled";
    EXPECT_TRUE(CallFreePageTable(state));
    EXPECT_EQ(state->pageTable, nullptr);
    EXPECT_EQ(state->computedPages, 0);
}

// Lays the calls out in one run and again a page at a time; both tables must agree and
// cover every index position once, in order.
void ExpectPageAtATimeAsOneRun(SectionInstance* section, CallViewState* state, int flags) {
    SCOPED_TRACE(flags);
    const long total = BackIndexGetCount(section->sectionTable, state->sortField);
    CallPageLayout layout{section->sectionTable, state, kPageHeight, MeasureCall, nullptr};
    state->layout = flags;
    CallFreePageTable(state);
    const int whole = CallPaginate(layout, -1);
    ASSERT_GT(whole, 0);
    std::vector<CallPageEntry> once;
    for (int p = 0; p < state->computedPages; ++p) once.push_back(CallGetPageEntry(state, p));
    CallFreePageTable(state);
    int result = -1;
    for (int wanted = 0; result == -1 && wanted < 200; ++wanted) result = CallPaginate(layout, wanted);
    EXPECT_EQ(result, whole);
    ASSERT_EQ(state->computedPages, (int)once.size());
    long next = 0;
    for (int p = 0; p < state->computedPages; ++p) {
        const CallPageEntry e = CallGetPageEntry(state, p);
        EXPECT_EQ(e.firstPosition, once[(size_t)p].firstPosition) << "page " << p;
        EXPECT_EQ(e.count, once[(size_t)p].count) << "page " << p;
        EXPECT_EQ(e.firstPosition, next) << "page " << p << " starts where the one before ended";
        next = e.firstPosition + e.count;
    }
    EXPECT_EQ(next, total) << "every call is on a page, once";
    // Asking again for a page laid out already changes nothing.
    EXPECT_EQ(CallPaginate(layout, 0), whole);
    EXPECT_EQ(state->computedPages, (int)once.size());
}

TEST_F(CallsPaginate, PaginatingAPageAtATimeLaysEveryCallOnceAsOneRunDoes) {
    // 60 calls whose groups and hidden calls fall across page ends.
    Add({{"Adams", 7, 2}, {"Baker", 3, 3}, {"Clark", 11, 0}, {"Davis", 4, 1}, {"Evans", 8, 0}, {"Ford", 2, 2},
         {"Green", 8, 5}, {"Hill", 6, 0}, {"Irwin", 11, 4}});
    ASSERT_EQ(BackIndexGetCount(section->sectionTable, state->sortField), 60);
    for (int flags : {0x11, 0x12, 0x14, 0x18, 0x211, 0x212, 0x214, 0x218}) ExpectPageAtATimeAsOneRun(section, state, flags);
}

namespace {

// Measuring a call builds its whole item: a run of pagination measures each call it shows
// once, the call that ends a page and opens the next one included.
int CountedMeasure(void* context, BackRecord call, long position) {
    ++(*(std::map<long, int>*)context)[position];
    return MeasureCall(nullptr, call, position);
}

}  // namespace

TEST_F(CallsPaginate, ARunMeasuresEachShownCallOnceInEveryMode) {
    Add({{"Adams", 7, 2}, {"Baker", 3, 3}, {"Clark", 11, 0}, {"Davis", 4, 1}, {"Evans", 8, 0}, {"Ford", 2, 2}});
    const long total = BackIndexGetCount(section->sectionTable, state->sortField);
    ASSERT_EQ(total, 35);
    for (int flags : {0x11, 0x12, 0x14, 0x18, 0x211, 0x212, 0x214, 0x218}) {
        SCOPED_TRACE(testing::Message() << "layout 0x" << std::hex << flags);
        state->layout = flags;
        ASSERT_TRUE(CallFreePageTable(state));
        std::map<long, int> measured;
        CallPageLayout layout{section->sectionTable, state, kPageHeight, CountedMeasure, &measured};
        ASSERT_GT(CallPaginate(layout, -1), 0);
        for (long p = 1; p <= total; ++p) {
            BackRecord call = BackRecOpenAt(section->sectionTable, state->sortField, p);
            BOOL done = FALSE;
            CallIsCompleted(call, &done);
            BackRecClose(call, 0);
            const int expected = (flags & 0x200) && done ? 0 : 1;
            EXPECT_EQ(measured[p], expected) << "position " << p;
        }
    }
}
