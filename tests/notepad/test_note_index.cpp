// The Notepad's page index on real books: the manual page order stays 1 ... n without gaps or
// repeats as pages are stored, moved and deleted, a move that fails midway commits nothing,
// and index positions map to page numbers with blank pages before groups that start on an odd
// or an even page.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

#include "entry/entry_handlers.h"
#include "note_fixture.h"

namespace {

// The page at a place of the manual order; the caller releases it.
BackRecord AtPlace(SectionInstance* section, long place) {
    return BackRecOpenAt(section->sectionTable, NOTE_F_SEQUENCE, place);
}

// Moves the page at a place to another and stores it, as a caller of the move does.
bool MoveAndStore(TesNoteBook& book, SectionInstance* section, long from, long to) {
    // Opens the page, locks it inside a write on the table, moves it and writes it, then commits
    // or drops the whole write. Each step runs only if those before it succeeded, and the result
    // is true only when the commit succeeded too.
    BackRecord page = AtPlace(section, from);
    if (page <= 0) return false;
    bool ok = BackTableBeginWrite(section->sectionTable) && BackRecLock(page) == 1;
    try {
        // The move gives the page its new place.
        ok = ok && NoteMovePage(book.Hwnd(), section, page, from, to) && BackRecWrite(page, 1);
    } catch (CTesException*) {
        // The exception becomes a plain failure here, so the unlock, the end of the write and the
        // close below still run.
        ok = false;
    }
    BackRecUnlock(page);
    // BackTableEndWrite stands on the left of && so that it is called after a failure as well. It
    // gets 0 then, which drops the shifts already made to other pages.
    ok = BackTableEndWrite(section->sectionTable, ok ? 1 : 0) && ok;
    BackRecClose(page, 0);
    return ok;
}

// The number of the rewrite that is to fail, shared between a test and the hook because the hook
// receives nothing but the rewrite's number. It rests at 0, and the tests put it back there when
// they are done.
int g_failAt = 0;
BOOL FailAt(int rewrite) { return rewrite == g_failAt; }

// Pages in Sequence order with a break on the pages at the given places.
SectionInstance* PagesWithBreaks(TesNoteBook& book, int count, std::vector<int> breaks, DWORD mode) {
    SectionInstance* section = book.LoadOne();
    if (!section) return nullptr;
    for (int i = 1; i <= count; ++i) {
        // A page that is not listed keeps style 0 and belongs to the group before it. With four
        // pages and breaks at 1 and 4, the groups are p1 to p3 and p4 alone.
        WORD style = 0;
        for (int b : breaks)
            if (b == i) style = NOTE_STYLE_BREAK;
        BackRecord page = book.Add(section, ("p" + std::to_string(i)).c_str(), i, style);
        BackRecClose(page, 0);
    }
    // Only the break bits are replaced; the section's other preferences stay as they were loaded.
    NoteGetState(section)->preferences = (NoteGetState(section)->preferences & ~NOTE_BREAK_MASK) | mode;
    return section;
}

// Page 0 is a valid answer, so the result starts at -9 and an untouched value cannot be taken for
// a page number.
int PageOf(SectionInstance* section, long position) {
    int page = -9;
    EXPECT_TRUE(NotePageOfPosition(section, position, nullptr, nullptr, nullptr, &page));
    return page;
}

// What a page shows: the title of its page, "-" for a blank page, "end" past the last page.
std::string Shown(SectionInstance* section, int page) {
    long position = 0;
    BackRecord record = NoteFindPageIndexEntry(section, page, &position);
    // -1 is a failure and 0 means that no record belongs to the page, so the two must be told
    // apart before the record is used.
    if (record == -1) return "error";
    // Both a blank page and a page past the end give record 0; the position separates them. For a
    // blank page it is still within the index, while past the last page it is greater than the
    // number of entries.
    if (record == 0) return position > BackIndexGetCount(section->sectionTable, NOTE_F_SEQUENCE) ? "end" : "-";
    std::string title = TesNoteTitle(record);
    BackRecClose(record, 0);
    return title;
}

// Drops the layout, has the book ask for the page count again and returns the section's own count.
// It also leaves section->pageCount filled in, which the callers check afterwards, as that value
// can differ from the one returned.
int Count(TesNoteBook& book, SectionInstance* section) {
    // The count is asked after a change drops the layout.
    book.Raise(PUMP_MSG_REFRESH_SECTION, (LPARAM)section);
    EXPECT_EQ(section->pageCount, -1);
    EXPECT_EQ(book.Raise(PUMP_MSG_PAGE_COUNT, (LPARAM)section), PUMP_CONTINUE) << UtilGetErrorCode();
    return NoteGetPageCount(section);
}

}  // namespace

TEST(NoteIndex, DeletingThePageAtPlaceTwoOfFiveMovesTheLaterPagesUpByOne) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.AddPages(section, 5);
    BackRecord second = AtPlace(section, 2);
    ASSERT_GT(second, 0);
    EntryDeleteRequest request{(EntrySectionView*)section, second, FALSE, 1};
    PumpMsg answer{};
    EXPECT_NE(book.Raise(PUMP_MSG_DELETE_ENTRY, (LPARAM)&request, 0, &answer), PUMP_FAIL) << UtilGetErrorCode();
    EXPECT_EQ(answer.result, 1u) << "the section says it deleted the page";
    // The delete removes the stored page but not the test's hold on the record, which still has to
    // be closed.
    BackRecClose(second, 0);
    EXPECT_EQ(book.Order(section), "p1 p3 p4 p5");
    EXPECT_TRUE(book.SequenceIsDense(section));
    EXPECT_EQ(BackIndexGetCount(section->sectionTable, NOTE_F_SEQUENCE), 4);
}

TEST(NoteIndex, MovingAPageUpOrDownShiftsThePagesBetweenAndMovingBackRestoresTheOrder) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.AddPages(section, 5);
    // The steps run on one book, each starting from the order the last one left. Moving 5 to 2
    // gives p5 place 2 and sends p2, p3 and p4 to places 3, 4 and 5; moving 2 to 5 undoes it.
    // Moving 3 to 3 must change nothing.
    const struct {
        long from, to;
        const char* order;
    } steps[] = {
        {5, 2, "p1 p5 p2 p3 p4"},
        {2, 5, "p1 p2 p3 p4 p5"},
        {1, 4, "p2 p3 p4 p1 p5"},
        {4, 1, "p1 p2 p3 p4 p5"},
        {3, 3, "p1 p2 p3 p4 p5"},
        {1, 5, "p2 p3 p4 p5 p1"},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(MoveAndStore(book, section, s.from, s.to)) << s.from << "->" << s.to << " " << UtilGetErrorCode();
        EXPECT_EQ(book.Order(section), s.order) << s.from << "->" << s.to;
        EXPECT_TRUE(book.SequenceIsDense(section)) << s.from << "->" << s.to;
    }
}

TEST(NoteIndex, AFailureAtTheThirdRewriteOfAMoveLeavesEverySequenceAsItWas) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.AddPages(section, 6);
    // Moving place 6 to 2 has to push the four pages at places 2 to 5 down by one, so these values
    // stop the move at its start, in the middle and late, after several pages have already been
    // changed.
    for (int failAt : {1, 3, 4}) {
        g_failAt = failAt;
        NoteMoveFaultProc old = NoteSetMoveFaultHook(FailAt);
        EXPECT_FALSE(MoveAndStore(book, section, 6, 2)) << failAt;
        // The old hook goes back before the checks, so nothing after this line can fail on
        // purpose.
        NoteSetMoveFaultHook(old);
        UtilClearError();
        EXPECT_EQ(book.Order(section), "p1 p2 p3 p4 p5 p6") << "failing rewrite " << failAt;
        EXPECT_TRUE(book.SequenceIsDense(section));
        // The order alone would not show a lock left behind, so each page is opened again and
        // asked.
        for (long place = 1; place <= 6; ++place) {
            BackRecord page = AtPlace(section, place);
            ASSERT_GT(page, 0);
            EXPECT_FALSE(BackRecIsLocked(page)) << "the move gave its locks back, place " << place;
            BackRecClose(page, 0);
        }
    }
    g_failAt = 0;
    // The same move now has to succeed, which it could not if a failed round had left a lock or an
    // open write in its way.
    ASSERT_TRUE(MoveAndStore(book, section, 6, 2)) << "the same move without the fault";
    EXPECT_EQ(book.Order(section), "p1 p6 p2 p3 p4 p5");
}

TEST(NoteIndex, ANewPageGoesLastWithoutAPlaceAndPushesTheLaterPagesDownWithOne) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.AddPages(section, 4);
    // The cases build on each other in one book. Sequence 0 means no place was asked for, so the
    // page goes last. Asking for 3 then takes place 3 and moves p3, p4 and "new last" from 3, 4
    // and 5 to 4, 5 and 6.
    const struct {
        const char* title;
        long sequence;
        const char* order;
    } cases[] = {
        {"new last", 0, "p1 p2 p3 p4 new last"},
        {"new third", 3, "p1 p2 new third p3 p4 new last"},
        {"new first", 1, "new first p1 p2 new third p3 p4 new last"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
        BackRecord page = BackRecCreate(section->sectionTable);
        ASSERT_GT(page, 0);
        const int32_t place = (int32_t)c.sequence;
        // The style goes in without the stored bit, so the bit found after the save was set by the
        // save.
        const WORD style = 0;
        ASSERT_TRUE(BackFieldSetText(page, NOTE_F_TITLE, 0, c.title, -1));
        ASSERT_TRUE(BackFieldSet(page, NOTE_F_SEQUENCE, &place, 1));
        ASSERT_TRUE(BackFieldSet(page, NOTE_F_STYLE, &style, 1));
        // The page is saved by a request to the book, not by BackRecWrite, because it is the
        // section's handler that makes room for the new place.
        EntryCommitRequest request{};
        request.entry = page;
        request.noUndo = TRUE;
        request.zero[2] = 1;  // no refresh
        PumpMsg answer{};
        EXPECT_NE(book.Raise(PUMP_MSG_STORE_ENTRY, (LPARAM)&request, 0, &answer), PUMP_FAIL) << TesNoteError();
        EXPECT_EQ(answer.result, 1u);
        ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
        EXPECT_TRUE(BackRecIsStored(page));
        WORD stored = 0;
        if (const void* v = BackFieldGet(page, NOTE_F_STYLE, nullptr)) memcpy(&stored, v, sizeof stored);
        EXPECT_EQ(stored & NOTE_STYLE_STORED, NOTE_STYLE_STORED) << "the page's appearance is marked stored";
        // Zeroed first, so a page without a creation date shows year 0 and fails the check.
        TesDateTime created{};
        if (const void* v = BackFieldGet(page, NOTE_F_CREATED, nullptr)) memcpy(&created, v, sizeof created);
        EXPECT_GT(created.year, 2000) << "a new page gets its creation date";
        BackRecClose(page, 0);
        EXPECT_EQ(book.Order(section), c.order);
        EXPECT_TRUE(book.SequenceIsDense(section));
    }
}

TEST(NoteIndex, GroupsStartOnOddOrEvenPagesWithBlankPagesBeforeThem) {
    // Each case has the groups p1 to p3 and p4. In odd mode p1 starts on page 1, leaving page 0
    // blank; p3 is on 3, and p4 would fall on 4, so 4 stays blank and p4 goes to 5, which makes
    // pages 0 to 5, six in all. In even mode p1 is on 0 and p3 on 2, page 3 is blank and p4 is on
    // 4, five in all.
    struct Case {
        DWORD mode;
        int pages[4];          // the pages of positions 1 to 4
        const char* shown[7];  // what pages 0 to 6 show
        int count;
    } cases[] = {
        {NOTE_BREAK_ODD, {1, 2, 3, 5}, {"-", "p1", "p2", "p3", "-", "p4", "end"}, 6},
        {NOTE_BREAK_EVEN, {0, 1, 2, 4}, {"p1", "p2", "p3", "-", "p4", "end", "end"}, 5},
        {NOTE_BREAK_CONTINUOUS, {0, 1, 2, 3}, {"p1", "p2", "p3", "p4", "end", "end", "end"}, 4},
    };
    for (const Case& c : cases) {
        TesNoteBook book;
        SectionInstance* section = PagesWithBreaks(book, 4, {1, 4}, c.mode);
        ASSERT_TRUE(section);
        for (int p = 1; p <= 4; ++p) EXPECT_EQ(PageOf(section, p), c.pages[p - 1]) << "mode " << c.mode << " position " << p;
        for (int page = 0; page < 7; ++page)
            EXPECT_EQ(Shown(section, page), c.shown[page]) << "mode " << c.mode << " page " << page;
        EXPECT_EQ(NoteGetPageCount(section), c.count) << "mode " << c.mode;
        for (int p = 1; p <= 4; ++p) {
            BackRecord record = AtPlace(section, p);
            // The way from a record to its page must agree with the way from its position, checked
            // above.
            EXPECT_EQ(NotePageOfRecord(section, record, 0), c.pages[p - 1]) << "mode " << c.mode << " record " << p;
            BackRecClose(record, 0);
        }
        EXPECT_EQ(Count(book, section), c.count);
        // A count of 5 is stored as 6, while 6 and 4 stay as they are. NoteGetPageCount itself
        // keeps the odd number.
        EXPECT_EQ(section->pageCount, c.count % 2 ? c.count + 1 : c.count) << "the book's count is made even";
    }
}

TEST(NoteIndex, WithoutBreaksEveryModeNumbersThePagesFromPageZero) {
    for (DWORD mode : {NOTE_BREAK_CONTINUOUS, NOTE_BREAK_ODD, NOTE_BREAK_EVEN}) {
        TesNoteBook book;
        // No page has a break here, not even the first, so odd mode does not push the first page
        // on to page 1 as it does in the test above.
        SectionInstance* section = PagesWithBreaks(book, 5, {}, mode);
        ASSERT_TRUE(section);
        for (int p = 1; p <= 5; ++p) EXPECT_EQ(PageOf(section, p), p - 1) << "mode " << mode;
        // The opposite direction: positions count from 1 and pages from 0, so without blanks they
        // differ by one.
        for (int page = 0; page < 5; ++page) EXPECT_EQ(NotePositionOfPage(section, page), page + 1) << "mode " << mode;
        EXPECT_EQ(NoteGetPageCount(section), 5);
    }
}

TEST(NoteIndex, InCategoriesOrderAPageWithTwoCategoriesIsShownTwice) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    const struct {
        const char* title;
        std::string categories;
    } pages[] = {
        {"both", std::string("Home\0Work\0", 10)},
        {"home", std::string("home\0", 5)},
        {"none", std::string()},
    };
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    for (const auto& p : pages) {
        BackRecord page = BackRecCreate(section->sectionTable);
        ASSERT_GT(page, 0);
        ASSERT_TRUE(BackFieldSetText(page, NOTE_F_TITLE, 0, p.title, -1));
        if (!p.categories.empty()) {
            // c_str() adds one more zero behind the list's own, so the categories end in two
            // zeros.
            ASSERT_TRUE(BackFieldSet(page, NOTE_F_CATEGORIES, p.categories.c_str(), -1));
        }
        ASSERT_TRUE(BackRecWrite(page, 1));
        BackRecClose(page, 0);
    }
    ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    NotepadState* state = NoteGetState(section);
    state->sortOrder = NOTE_ORDER_CATEGORIES;
    state->preferences = NOTE_BREAK_ODD | 8;
    // The pages were written while another order was in use, so the categories index has to be
    // brought up to date before pages are counted by it.
    ASSERT_TRUE(NoteKeepSortIndex(section, state));
    std::vector<std::string> shown;
    const int count = NoteGetPageCount(section);
    for (int page = 0; page < count; ++page) shown.push_back(Shown(section, page));
    // Each comparison adds 1 or 0. Blank pages appear in the list as "-", so the test counts
    // titles and does not rely on fixed page numbers.
    int both = 0;
    for (const std::string& s : shown) both += s == "both";
    EXPECT_EQ(both, 2) << "shown under each of its categories";
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), "none") != shown.end()) << "a page without categories is shown";
    // Two entries for "both", one for "home" and one for "none", which is indexed although it has
    // no category.
    EXPECT_EQ(BackIndexGetCount(section->sectionTable, NOTE_F_CATEGORIES), 4) << "one index entry per category";
}

TEST(NoteIndex, AnEmptySectionHasNoPages) {
    for (DWORD mode : {NOTE_BREAK_CONTINUOUS, NOTE_BREAK_ODD, NOTE_BREAK_EVEN}) {
        TesNoteBook book;
        SectionInstance* section = PagesWithBreaks(book, 0, {}, mode);
        ASSERT_TRUE(section);
        EXPECT_EQ(NoteGetPageCount(section), 0);
        EXPECT_EQ(Count(book, section), 0);
        EXPECT_EQ(section->pageCount, 0);
        // With an index of 0 entries, "end" means that the position given back is above 0;
        // otherwise page 0 would read as a blank page.
        EXPECT_EQ(Shown(section, 0), "end");
    }
}

TEST(NoteIndex, ADeleteThatFailsMidwayKeepsThePageAndEveryPlace) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.AddPages(section, 5);
    BackRecord second = AtPlace(section, 2);
    ASSERT_GT(second, 0);
    // Deleting place 2 of 5 moves p3, p4 and p5 up, so a fault at the second rewrite comes after
    // one page has already been changed.
    g_failAt = 2;
    NoteMoveFaultProc old = NoteSetMoveFaultHook(FailAt);
    EntryDeleteRequest request{(EntrySectionView*)section, second, FALSE, 1};
    PumpMsg answer{};
    EXPECT_EQ(book.Raise(PUMP_MSG_DELETE_ENTRY, (LPARAM)&request, 0, &answer), PUMP_FAIL);
    NoteSetMoveFaultHook(old);
    g_failAt = 0;
    UtilClearError();
    EXPECT_EQ(answer.result, 0u);
    EXPECT_FALSE(BackRecIsLocked(second)) << "the lock taken for the delete is given back";
    BackRecClose(second, 0);
    EXPECT_EQ(book.Order(section), "p1 p2 p3 p4 p5");
    EXPECT_TRUE(book.SequenceIsDense(section));
}

TEST(NoteIndex, ManyGroupsGrowTheGroupStartsBeyondOneBlock) {
    const int kPages = 1100;  // more group starts than one 2,048-byte unit holds
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    // The pages are written directly, not through the section's save, so the loop itself has to
    // number them 1 to n without gaps. One write around the loop commits them together.
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    for (int i = 1; i <= kPages; ++i) {
        BackRecord page = BackRecCreate(section->sectionTable);
        ASSERT_GT(page, 0);
        const int32_t place = i;
        const WORD style = NOTE_STYLE_BREAK;
        ASSERT_TRUE(BackFieldSet(page, NOTE_F_SEQUENCE, &place, 1));
        ASSERT_TRUE(BackFieldSet(page, NOTE_F_STYLE, &style, 1));
        ASSERT_TRUE(BackFieldSetText(page, NOTE_F_TITLE, 0, "g", -1));
        ASSERT_TRUE(BackRecWrite(page, 1));
        BackRecClose(page, 0);
    }
    ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    NotepadState* state = NoteGetState(section);
    state->preferences = NOTE_BREAK_ODD | 8;
    ASSERT_TRUE(NoteBuildGroupStarts(section)) << TesNoteError();
    // Room for one entry more than there are groups: 1,101 entries of 4 bytes are 4,404 bytes,
    // more than two units of 2,048. GlobalSize may report more than was asked for, hence "at
    // least".
    EXPECT_GE(GlobalSize(state->groupStarts), (SIZE_T)(kPages + 1) * sizeof(int));
    // Each one-page group starts on the odd page after the last: position p is page 2p - 1.
    for (long p : {1L, 2L, 511L, 512L, 513L, 1099L, 1100L}) EXPECT_EQ(PageOf(section, p), 2 * p - 1) << p;
    // The last group is on page 2 * 1,100 - 1 = 2,199, and counting from page 0 that makes 2,200
    // pages.
    EXPECT_EQ(NoteGetPageCount(section), 2 * kPages);
    // Page 1,399 maps back to position 700, and the page before it, 1,398, is the blank one.
    EXPECT_EQ(NotePositionOfPage(section, 2 * 700 - 1), 700);
    EXPECT_EQ(Shown(section, 2 * 700 - 2), "-") << "the blank page before a group";
}

TEST(NoteIndex, APlacePastTheEndPutsThePageLastWithoutAGap) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.AddPages(section, 3);
    // A new page asking for place 99 through the section's save.
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    BackRecord page = BackRecCreate(section->sectionTable);
    ASSERT_GT(page, 0);
    // Far beyond the three pages, so the save has to bring it down to the next free place, 4.
    const int32_t pastEnd = 99;
    const WORD style = 0;
    ASSERT_TRUE(BackFieldSetText(page, NOTE_F_TITLE, 0, "far", -1));
    ASSERT_TRUE(BackFieldSet(page, NOTE_F_SEQUENCE, &pastEnd, 1));
    ASSERT_TRUE(BackFieldSet(page, NOTE_F_STYLE, &style, 1));
    EntryCommitRequest request{};
    request.entry = page;
    request.noUndo = TRUE;
    request.zero[2] = 1;
    EXPECT_NE(book.Raise(PUMP_MSG_STORE_ENTRY, (LPARAM)&request), PUMP_FAIL) << TesNoteError();
    ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    BackRecClose(page, 0);
    EXPECT_EQ(book.Order(section), "p1 p2 p3 far");
    EXPECT_TRUE(book.SequenceIsDense(section)) << "Sequence 4, not 99";
    // A stored page moved past the end goes to the last place.
    ASSERT_TRUE(MoveAndStore(book, section, 1, 50));
    // The book has four pages by now, so place 50 becomes place 4 and the other three move up by
    // one.
    EXPECT_EQ(book.Order(section), "p2 p3 far p1");
    EXPECT_TRUE(book.SequenceIsDense(section));
}
