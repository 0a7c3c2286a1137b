// Where the task list breaks into pages, without a store: the break rules, group headings,
// filling a page from rows of given heights, the page table and the row-height cache.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "sections/todo/pages/todo_pages.h"
#include "sections/todo/todo.h"

namespace {

// The last two members have defaults, so {1, 40} is a visible task of group 1, 40 high, while {1,
// 0, true, 5} is a hidden one whose stretch ends before position 5.
struct FakeTask {
    int key;      // -1: no key
    int height;
    bool hidden = false;
    long skipTo = 0;  // first position after a hidden stretch (0: the next one)
};

// Tasks in view order with the heights the test chooses.
class RowsWalk : public TodoTaskWalk {
public:
    explicit RowsWalk(std::vector<FakeTask> tasks) : m_tasks(std::move(tasks)) {}
    // Positions count from 1. A position outside the list returns 0 and leaves m_at where it was,
    // so the overrides that read Now() describe a task only after an Open() that returned 1.
    int Open(long position) override {
        if (position < 1 || position > (long)m_tasks.size()) return 0;
        m_at = position;
        return 1;
    }
    BOOL Hidden() override { return Now().hidden; }
    // Without a skipTo the walk goes on with the very next position. With one, the whole hidden
    // stretch is jumped at once: position 2 with skipTo 5 continues at 5, and 3 and 4 need not be
    // asked about.
    long SkipEnd(long position) override { return Now().skipTo ? Now().skipTo : position + 1; }
    BOOL HasKey() override { return Now().key >= 0; }
    // A task without a key differs from everything, even from another task without one, and so
    // does any task while no previous key is known.
    BOOL KeyDiffers() override { return m_previous < 0 || Now().key < 0 || Now().key != m_previous; }
    // KeyDiffers() has to be asked before this call; afterwards a task with a key would be
    // compared with itself and never begin a group.
    void Take() override { m_previous = Now().key; }
    int Height() override { return Now().height; }
    // Starts a page after a position, as the pagination does.
    void StartAfter(long before) { m_previous = before >= 1 ? m_tasks[(size_t)before - 1].key : -1; }

private:
    // There is no range check here: with m_at still 0 the index would wrap to a huge value, so
    // Open() must have succeeded first.
    const FakeTask& Now() const { return m_tasks[(size_t)m_at - 1]; }
    std::vector<FakeTask> m_tasks;
    long m_at = 0;
    // The key of the last task taken, or of the task before the page after StartAfter(); -1 when
    // there is none to compare with.
    int m_previous = -1;
};

// Every page has 100 units of room, and a group heading uses 10 of them.
const int kTop = 0, kBottom = 100, kHeading = 10;

// The first position (from 1) of every page the tasks fill, one page after the other.
std::vector<long> FirstPositions(std::vector<FakeTask> tasks, int options) {
    // One walk serves all pages, so its previous key has to be set again before each page is
    // filled.
    RowsWalk walk(tasks);
    std::vector<long> firsts;
    long before = 0;
    // The limit ends the loop even if a rule kept refusing the same task and the fill never
    // reported its end.
    for (int page = 0; page < 50; ++page) {
        walk.StartAfter(before);
        TodoPageFill fill = TodoFillPageRows(&walk, page, before, options, kTop, kBottom, kHeading);
        EXPECT_FALSE(fill.failed);
        // An empty page is recorded as 0. It should cover nothing, so the position stays the same
        // and the next page number, with the other parity, is tried with the same task.
        firsts.push_back(fill.rows ? before + 1 : 0);
        before += fill.covered;
        if (fill.ended) break;
    }
    return firsts;
}

}  // namespace

// A task of the same group is kept under every rule tried. For a new group, 0x200 refuses a page
// that already has rows, 0x400 also refuses an empty page 2 but accepts 0 and 3, and 0x800 refuses
// an empty page 3 but accepts 0 and 4. Page 0 must accept a group although it is even, or the list
// could not begin there under 0x400.
TEST(TodoPageRules, BreakRulesKeepOrMoveAGroupByPageParity) {
    struct Row {
        int rule;
        BOOL differs, hasRows;
        int page;
        BOOL keep;
    } rows[] = {
        {0x100, TRUE, TRUE, 3, TRUE},    {0x100, TRUE, FALSE, 2, TRUE},  {0x200, TRUE, TRUE, 1, FALSE},
        {0x200, TRUE, FALSE, 2, TRUE},   {0x200, FALSE, TRUE, 1, TRUE},  {0x400, TRUE, FALSE, 2, FALSE},
        {0x400, TRUE, FALSE, 0, TRUE},   {0x400, TRUE, FALSE, 3, TRUE},  {0x400, TRUE, TRUE, 3, FALSE},
        {0x800, TRUE, FALSE, 3, FALSE},  {0x800, TRUE, FALSE, 4, TRUE},  {0x800, TRUE, FALSE, 0, TRUE},
        {0x800, FALSE, TRUE, 3, TRUE},   {0x000, TRUE, TRUE, 1, TRUE},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TodoKeepOnPage(r.rule, r.differs, r.hasRows, r.page), r.keep)
            << std::hex << r.rule << " differs " << r.differs << " rows " << r.hasRows << " page " << r.page;
}

// The two rows for page 2 differ only in the options: under 0x800 the first row repeats the
// heading although the key is the same, while without it the even page goes on silently.
TEST(TodoPageRules, OnlyAGroupsFirstTaskOrAPagesFirstRowShowsTheHeading) {
    struct Row {
        BOOL hasKey, first;
        int page, options;
        BOOL differs, starts;
    } rows[] = {
        {FALSE, FALSE, 1, 0, FALSE, TRUE},  // no key: always its own heading
        {TRUE, FALSE, 1, 0, TRUE, TRUE},    // a new key
        {TRUE, FALSE, 1, 0, FALSE, FALSE},  // the same key further down
        {TRUE, TRUE, 0, 0, FALSE, TRUE},    // the first row of page 0
        {TRUE, TRUE, 3, 0, FALSE, TRUE},    // the first row of an odd page
        {TRUE, TRUE, 2, 0, FALSE, FALSE},   // an even page continues the left one
        {TRUE, TRUE, 2, 0x800, FALSE, TRUE},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TodoStartsGroup(r.hasKey, r.first, r.page, r.options, r.differs), r.starts)
            << "key " << r.hasKey << " first " << r.first << " page " << r.page;
}

TEST(TodoPageRules, RuleEvenPageMovesAGroupFromTheTopOfPage2ToPage3) {
    // Page heights: 100. Group A fills pages 0 and 1 exactly, group B would start page 2.
    std::vector<FakeTask> tasks = {{1, 90}, {1, 95}, {2, 40}, {2, 40}};
    // Page 0 takes 10 + 90 = 100. Task 2 stands alone on page 1, and both tasks of B fit on page 2
    // as 10 + 40 + 5 + 40 = 95.
    std::vector<long> plain = FirstPositions(tasks, 0x100);
    ASSERT_GE(plain.size(), 3u);
    EXPECT_EQ(plain[2], 3) << "without a rule B starts page 2";
    std::vector<long> odd = FirstPositions(tasks, 0x400);
    // The size is asserted before indexing, since a list that ended early would have no element 3
    // to read.
    ASSERT_GE(odd.size(), 4u);
    EXPECT_EQ(odd[2], 0) << "page 2 stays empty";
    EXPECT_EQ(odd[3], 3) << "B moves to page 3";
}

// The three tasks of group 1 are too tall to share a page and take pages 0, 1 and 2. Group 2 is
// therefore due on page 3, which 0x800 refuses to a new group.
TEST(TodoPageRules, RuleOddPageMovesAGroupFromPage3ToPage4) {
    std::vector<FakeTask> tasks = {{1, 90}, {1, 90}, {1, 95}, {2, 40}};
    std::vector<long> even = FirstPositions(tasks, 0x800);
    ASSERT_GE(even.size(), 5u);
    EXPECT_EQ(even[3], 0) << "page 3 stays empty";
    EXPECT_EQ(even[4], 4) << "the group begins on page 4";
}

// Room is not what ends these pages: the first holds 10 + 20 + 5 + 20 = 55 of 100 and the third
// task would still fit. The change of key alone sends tasks 3 and 4 to pages of their own.
TEST(TodoPageRules, EachGroupOnANewPageWithRule200) {
    std::vector<FakeTask> tasks = {{1, 20}, {1, 20}, {2, 20}, {3, 20}};
    std::vector<long> firsts = FirstPositions(tasks, 0x200);
    EXPECT_EQ(firsts, (std::vector<long>{1, 3, 4}));
}

// A first row is accepted even when it goes over the bottom; otherwise the task of 250 would fit
// nowhere and the pagination could not get past it. The small tasks around it do not share its
// page.
TEST(TodoPageRules, ATaskTallerThanAPageStandsAloneOnOne) {
    std::vector<FakeTask> tasks = {{1, 30}, {1, 250}, {1, 30}};
    std::vector<long> firsts = FirstPositions(tasks, 0x100);
    EXPECT_EQ(firsts, (std::vector<long>{1, 2, 3}));
}

TEST(TodoPageRules, RowsAddTheirHeadingAndTheGapBetweenThem) {
    // 10 heading + 40, then 5 gap + 40 = 95; the next row (5 + 40) goes over.
    RowsWalk walk({{1, 40}, {1, 40}, {1, 40}});
    TodoPageFill fill = TodoFillPageRows(&walk, 0, 0, 0x100, kTop, kBottom, kHeading);
    EXPECT_EQ(fill.rows, 2);
    EXPECT_EQ(fill.covered, 2);
    EXPECT_FALSE(fill.ended);
}

// Position 2 skips to 5, so two rows are placed but five positions are covered. The next page
// starts from the covered count; counting rows instead would visit hidden tasks again. The room
// used is 10 + 30, then 5 + 10 + 30, which is 85 of 100.
TEST(TodoPageRules, HiddenTasksCountIntoThePageWithoutTakingRoom) {
    std::vector<FakeTask> tasks = {{1, 30}, {1, 0, true, 5}, {1, 0, true}, {1, 0, true}, {2, 30}};
    RowsWalk walk(tasks);
    TodoPageFill fill = TodoFillPageRows(&walk, 0, 0, 0x100, kTop, kBottom, kHeading);
    EXPECT_EQ(fill.rows, 2);
    EXPECT_EQ(fill.covered, 5);
    EXPECT_TRUE(fill.ended);
}

namespace {

// The stored firstPosition is the number of positions before the page, not the first one on it:
// Entry(70, 10) covers 71 to 80. The id byte wraps above 255, so it does not tell entries apart in
// a long table.
TodoPageEntry Entry(int before, int count) {
    TodoPageEntry e = {};
    e.firstPosition = before;
    e.count = count;
    e.firstId[0] = (BYTE)(before + 1);
    return e;
}

}  // namespace

TEST(TodoPageTable, SavingATaskOnPage7MakesPages6To8UnknownAndKeepsTheOthers) {
    TodoState state = {};
    for (int page = 0; page < 12; ++page) {
        TodoPageEntry e = Entry(page * 10, 10);
        ASSERT_TRUE(TodoStorePageEntry(&state, page, &e));
    }
    // Position 75 lies on page 7 (positions 71 to 80).
    ASSERT_TRUE(TodoInvalidatePosition(&state, 75));
    // Invalidating also leaves a request to paginate again, besides changing the table.
    EXPECT_EQ(state.paginatePending, 1);
    // The size is an exclusive bound for reading: entries 0 to 6 can still be fetched, and page 7
    // cannot.
    EXPECT_EQ(state.pageTableSize, 7) << "the table ends at page 7";
    for (int page = 0; page < 12; ++page) {
        TodoPageEntry e = {};
        const bool stored = TodoGetPageEntry(&state, page, &e);
        EXPECT_EQ(stored, page < 7) << "page " << page;
        if (stored) {
            // A negative count marks an entry that is kept but must be counted again. Page 6 is
            // included because a change on page 7 can alter where the page before it ends.
            EXPECT_EQ(e.count < 0, page == 6) << "page " << page;
        }
    }
    // Starting from -1 shows that the call really writes the position, as 0 is a valid answer.
    long before = -1;
    EXPECT_EQ(TodoFirstUnknownPage(&state, &before), 6);
    EXPECT_EQ(before, 60) << "page 6 starts after page 5's last position";
    TodoFreePageTable(&state);
    EXPECT_EQ(state.pageTable, nullptr);
    EXPECT_EQ(state.pageTableSize, 0);
}

// The pages after the invalidated ones are cut off with them: their ranges are shifted by
// the task written or deleted, and must not be built from.
TEST(TodoPageTable, InvalidatingCutsTheTableSoThatNoLaterPageKeepsAStaleRange) {
    // The ranges are 1 to 10, 11 to 20 and so on, up to 120. Position 0 and position 500 lie on no
    // page, so the call succeeds and leaves all 12 entries known. With page 2 empty, position 45
    // lies on page 5 (41 to 50), yet the table is cut to 3 entries and counting restarts at page
    // 1, well before that page.
    const struct {
        const char* what;
        int emptyPage;  // a page that covers no position, or -1
        long position;
        int size;          // the highest stored index afterwards
        int firstUnknown;  // where the next count starts
    } cases[] = {
        {"a task on page 7", -1, 75, 7, 6},
        {"a task on page 1", -1, 15, 1, 0},
        {"a task on page 0", -1, 5, 0, 0},
        {"a task without a position", -1, 0, 12, 12},
        {"an empty page 2 before page 5", 2, 45, 3, 1},
        {"a task past the last page", -1, 500, 12, 12},
    };
    for (const auto& c : cases) {
        TodoState state = {};
        long first = 0;
        for (int page = 0; page < 12; ++page) {
            const int count = page == c.emptyPage ? 0 : 10;
            TodoPageEntry e = Entry((int)first, count);
            // An empty page is stored with position 0 instead of the running total, so the stored
            // positions do not rise steadily across the table.
            if (count == 0) e.firstPosition = 0;
            ASSERT_TRUE(TodoStorePageEntry(&state, page, &e));
            first += count;
        }
        ASSERT_TRUE(TodoInvalidatePosition(&state, c.position)) << c.what;
        EXPECT_EQ(state.pageTableSize, c.size) << c.what;
        long before = -1;
        EXPECT_EQ(TodoFirstUnknownPage(&state, &before), c.firstUnknown) << c.what;
        TodoFreePageTable(&state);
    }
    // A task before the first page's range: page 0 is counted again, and only it is kept.
    TodoState state = {};
    // Page 0 covers 11 to 20 here, which leaves position 3 in front of every stored range.
    for (int page = 0; page < 4; ++page) {
        TodoPageEntry e = Entry(10 + page * 10, 10);
        ASSERT_TRUE(TodoStorePageEntry(&state, page, &e));
    }
    ASSERT_TRUE(TodoInvalidatePosition(&state, 3));
    EXPECT_EQ(state.pageTableSize, 1);
    TodoPageEntry e = {};
    ASSERT_TRUE(TodoGetPageEntry(&state, 0, &e));
    EXPECT_LT(e.count, 0);
    TodoFreePageTable(&state);
}

TEST(TodoPageTable, GrowsPastItsFirstBlockAndKeepsEveryEntry) {
    TodoState state = {};
    const int pages = 400;
    for (int page = 0; page < pages; ++page) {
        TodoPageEntry e = Entry(page, 1);
        ASSERT_TRUE(TodoStorePageEntry(&state, page, &e));
    }
    // GlobalSize may report more than was asked for, so only a lower bound can be checked.
    EXPECT_GE(GlobalSize(state.pageTable), (SIZE_T)pages * sizeof(TodoPageEntry));
    for (int page : {0, 130, 131, 255, 399}) {
        TodoPageEntry e = {};
        ASSERT_TRUE(TodoGetPageEntry(&state, page, &e));
        EXPECT_EQ(e.firstPosition, page);
    }
    TodoPageEntry beyond = {};
    // Index 400 is one past the last entry stored and must be refused, even if the memory block
    // has room for it.
    EXPECT_FALSE(TodoGetPageEntry(&state, pages, &beyond));
    TodoFreePageTable(&state);
}

TEST(TodoPageTable, AnEmptyTableStartsAtPage0) {
    TodoState state = {};
    long before = -1;
    EXPECT_EQ(TodoFirstUnknownPage(&state, &before), 0);
    EXPECT_EQ(before, 0);
}

TEST(TodoRowHeights, HeightsAreFoundByIdAmongThousandsAndDroppedOneByOne) {
    TodoState state = {};
    const long count = 5000;
    // The number fills the low bytes and the last byte is fixed at 0x40, so each n gives a
    // distinct 8-byte id and the id of nines used below can match none of them.
    auto id = [](long n) {
        std::vector<BYTE> b(8, 0);
        memcpy(b.data(), &n, sizeof n);
        b[7] = 0x40;
        return b;
    };
    // The heights run from 10 to 59 and are never 0, because 0 is what a lookup returns for an id
    // it does not know.
    for (long n = 1; n <= count; ++n) ASSERT_TRUE(TodoCacheRowHeight(&state, id(n).data(), (int)(n % 50) + 10, count));
    for (long n : {1L, 2L, 777L, 4999L, 5000L}) EXPECT_EQ(TodoCachedRowHeight(&state, id(n).data()), (int)(n % 50) + 10);
    BYTE unknown[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(TodoCachedRowHeight(&state, unknown), 0);
    // A new height replaces the old one.
    ASSERT_TRUE(TodoCacheRowHeight(&state, id(777).data(), 99, count));
    // Task 777 had 777 % 50 + 10 = 37 before; 99 lies outside the range of the first heights, so
    // it can only come from the second call.
    EXPECT_EQ(TodoCachedRowHeight(&state, id(777).data()), 99);
    TodoFreeRowHeights(&state);
    EXPECT_EQ(TodoCachedRowHeight(&state, id(777).data()), 0);
}

// Completed tasks have status 4, not 3; status 3 and -1 are refused, and the colour is then not
// looked at. The comparison includes the high byte 0x02, so the option must come back unmasked.
// That also tells the black 0x02000000 from a colour left at its initial 0.
TEST(TodoRowColours, EachStatusTakesItsOwnColourAndStatus3None) {
    TodoState state = {};
    state.options.overdueColour = 0x020000FF;
    state.options.currentColour = 0x02008000;
    state.options.plannedColour = 0x02FF0000;
    state.options.completedColour = 0x02000000;
    struct Row {
        int status;
        BOOL known;
        COLORREF colour;
    } rows[] = {{0, TRUE, 0x020000FF}, {1, TRUE, 0x02008000}, {2, TRUE, 0x02FF0000},
                {4, TRUE, 0x02000000}, {3, FALSE, 0},          {-1, FALSE, 0}};
    for (const Row& r : rows) {
        COLORREF c = 0;
        EXPECT_EQ(TodoStatusColour(&state, r.status, &c), r.known) << r.status;
        if (r.known) {
            EXPECT_EQ(c, r.colour) << r.status;
        }
    }
}
