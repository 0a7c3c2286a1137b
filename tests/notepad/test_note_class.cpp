// The Notepad class on a real book window and real book: each pages section gets its own state
// with the stored or default options and only its sort order's index kept current, the state
// goes with the section, the contents section is left to its own binder, and a start that
// fails anywhere leaves nothing behind.
#include <gtest/gtest.h>

#include <string.h>

#include "note_fixture.h"
#include "sections/sect_options.h"

namespace {

// Indexes 3, 7, 9 and 12: 1 kept current, 0 deferred.
struct IndexCase {
    int order;
    // The columns follow kIndexes below, so {0, 0, 1, 0} means that just the Sequence index is
    // current.
    int current[4];
};
const int kIndexes[] = {NOTE_F_CATEGORIES, NOTE_F_TITLE, NOTE_F_SEQUENCE, NOTE_F_CREATED};

// The options record of a section, or 0; the caller closes both.
BackRecord OptionsRow(TesNoteBook& book, SectionInstance* section, BackTable* table) {
    *table = BackTableOpen(book.File(), SECT_NOTEPAD_OPTIONS);
    // On failure the caller's table variable holds the refused handle, and the answer 0 tells it
    // that there is no row to close.
    if (*table <= 0) return 0;
    return BackRecFind(*table, 3, section->storedId, 1);
}

// Copies exactly the size of T, so the type named by the caller must match the stored width. The
// absent value should be one the test does not expect, or a missing field would pass.
template <typename T>
T Field(BackRecord row, int field, T absent) {
    const void* value = BackFieldGet(row, field, nullptr);
    if (!value) return absent;
    T out;
    memcpy(&out, value, sizeof out);
    return out;
}

// The row that RefuseRow turns down; -1 matches no row, so the hook refuses nothing by default.
int g_refuse = -1;
BOOL RefuseRow(int row) { return row == g_refuse; }

}  // namespace

// Nothing is written here before the checks, so the values come from loading alone. The
// preferences value 9 is 8 + 1, the layout plus the continuous-pages choice.
TEST(NoteClass, ANotepadWithoutAnOptionsRecordShowsSequenceOrderContinuousWithEveryLine) {
    TesNoteBook book;
    book.AddSection("Notepad");
    const bool loaded = book.Load();
    ASSERT_TRUE(loaded) << UtilGetErrorCode();
    SectionInstance* section = book.Notepads().empty() ? nullptr : book.Notepads()[0];
    ASSERT_TRUE(section) << UtilGetErrorCode();
    NotepadState* state = NoteGetState(section);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->sortOrder, NOTE_ORDER_SEQUENCE);
    EXPECT_EQ(state->viewFlags, 7) << "title, category line and its other form";
    EXPECT_EQ(state->preferences, 9u) << "continuous pages, contents layout 8";
    EXPECT_EQ(state->groupStarts, nullptr);
    EXPECT_EQ(section->pageCount, -1) << "the binder leaves the count to be asked for";
    // The call answers 1 for a deferred index, so the one expected 0 is the index of the order in
    // use.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(BackIndexIsDeferred(section->sectionTable, kIndexes[i]), kIndexes[i] == NOTE_F_SEQUENCE ? 0 : 1)
            << "index " << kIndexes[i];
    BackTable options = BackTableOpen(book.File(), SECT_NOTEPAD_OPTIONS);
    EXPECT_GT(options, 0) << "the options table was made for the book";
    if (options > 0) BackTableClose(options, 0);
}

// Saves unusual options for the second Notepad only, drops the instances and loads again, so the
// values found afterwards come from the book and not from memory. The first Notepad shows that
// nothing spills over.
TEST(NoteClass, TwoNotepadsKeepTheirOwnStateOptionsIndexesAndCounts) {
    const IndexCase cases[] = {
        {NOTE_ORDER_SEQUENCE, {0, 0, 1, 0}},
        {NOTE_ORDER_CATEGORIES, {1, 0, 0, 0}},
        {NOTE_ORDER_CREATED, {0, 0, 0, 1}},
        {NOTE_ORDER_TITLE, {0, 1, 0, 0}},
    };
    for (const IndexCase& c : cases) {
        TesNoteBook book;
        book.AddSection("Ideas");
        book.AddSection("Minutes");
        ASSERT_TRUE(book.Load());
        std::vector<SectionInstance*> all = book.Notepads();
        ASSERT_EQ(all.size(), 2u);
        ASSERT_NE(all[0]->sectionTable, all[1]->sectionTable);
        NotepadState* second = NoteGetState(all[1]);
        ASSERT_TRUE(second);
        second->sortOrder = (WORD)c.order;
        // Differs from the default 7, as the preferences below differ from the default 9, so a
        // reload that fell back to defaults would be noticed.
        second->viewFlags = 2;
        second->preferences = 0x304;
        ASSERT_TRUE(NoteWriteOptions(all[1], 0, FALSE)) << UtilGetErrorCode();
        // Both page counts are odd, so the rounding shows: 3 becomes 4 and 5 becomes 6.
        book.AddPages(all[0], 3);
        book.AddPages(all[1], 5);
        // Ends the life of the instances and states fetched above; the list has to be fetched
        // again after the second load.
        book.FreeInstances();
        ASSERT_TRUE(book.Load()) << TesNoteError();
        all = book.Notepads();
        ASSERT_EQ(all.size(), 2u);
        NotepadState* a = NoteGetState(all[0]);
        NotepadState* b = NoteGetState(all[1]);
        ASSERT_TRUE(a && b);
        ASSERT_NE(a, b);
        EXPECT_EQ(a->sortOrder, 0) << "the other Notepad keeps the defaults";
        EXPECT_EQ(a->viewFlags, 7);
        EXPECT_EQ(a->preferences, 9u);
        EXPECT_EQ(b->sortOrder, c.order);
        EXPECT_EQ(b->viewFlags, 2);
        EXPECT_EQ(b->preferences, 0x304u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(BackIndexIsDeferred(all[1]->sectionTable, kIndexes[i]), c.current[i] ? 0 : 1)
                << "order " << c.order << " index " << kIndexes[i];
        EXPECT_EQ(BackIndexIsDeferred(all[0]->sectionTable, NOTE_F_SEQUENCE), 0);
        // The handler fills in pageCount and still answers PUMP_CONTINUE, so the result is read
        // from the instance and not from the return value.
        EXPECT_EQ(book.Raise(PUMP_MSG_PAGE_COUNT, (LPARAM)all[0]), PUMP_CONTINUE) << UtilGetErrorCode();
        EXPECT_EQ(all[0]->pageCount, 4) << "three pages, made even";
        EXPECT_EQ(all[1]->pageCount, -1) << "only the section asked counts";
        // The second Notepad's count is checked in these two orders only; for the other two the
        // test covers the options and the indexes.
        if (c.order == NOTE_ORDER_SEQUENCE || c.order == NOTE_ORDER_TITLE) {
            EXPECT_EQ(book.Raise(PUMP_MSG_PAGE_COUNT, (LPARAM)all[1]), PUMP_CONTINUE) << UtilGetErrorCode();
            EXPECT_EQ(all[1]->pageCount, 6) << "five pages, made even, in order " << c.order;
        }
    }
}

// Field 4 gets -1 when the row is first made. The test then stores 12 there and saves again: 12
// must survive, while field 5 has to take the new sort order, which proves that the second write
// happened.
TEST(NoteClass, TheFirstWriteMarksTheFirstChapterPageAndLaterWritesLeaveIt) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(NoteWriteOptions(section, 0, FALSE)) << UtilGetErrorCode();
    BackTable table = 0;
    BackRecord row = OptionsRow(book, section, &table);
    ASSERT_GT(row, 0);
    // The fallback 0 differs from the expected -1, so a missing field fails.
    EXPECT_EQ(Field<int32_t>(row, 4, 0), -1);
    // Someone gives the field a value; the next write keeps it.
    ASSERT_TRUE(BackTableBeginWrite(table));
    // The row is locked before the change and unlocked after the write, all within the table's
    // write bracket.
    ASSERT_EQ(BackRecLock(row), 1);
    const int32_t chapter = 12;
    ASSERT_TRUE(BackFieldSet(row, 4, &chapter, 1));
    ASSERT_TRUE(BackRecWrite(row, 1));
    BackRecUnlock(row);
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    // Closed before the options are written again, then looked up afresh, so the checks below read
    // the stored row and not this open record.
    BackRecClose(row, 0);
    NoteGetState(section)->sortOrder = NOTE_ORDER_TITLE;
    ASSERT_TRUE(NoteWriteOptions(section, 0, FALSE)) << UtilGetErrorCode();
    row = BackRecFind(table, 3, section->storedId, 1);
    ASSERT_GT(row, 0);
    EXPECT_EQ(Field<int32_t>(row, 4, 0), 12);
    EXPECT_EQ(Field<int16_t>(row, 5, -1), NOTE_ORDER_TITLE);
    BackRecClose(row, 0);
    BackTableClose(table, 0);
}

TEST(NoteClass, AnUnknownSortOrderIsAnErrorAndKeepsTheIndexesAsTheyWere) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    NotepadState* state = NoteGetState(section);
    // No sort order has the value 4, so there is no index to keep.
    state->sortOrder = 4;
    bool raised = false;
    try {
        NoteKeepSortIndex(section, state);
    } catch (CTesException*) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
    // Still current, so the refusal came before any index was deferred.
    EXPECT_EQ(BackIndexIsDeferred(section->sectionTable, NOTE_F_SEQUENCE), 0);
}

TEST(NoteClass, TheContentsSectionAndOtherKindsAreLeftToTheirOwnHandlers) {
    TesNoteBook book;
    SectionInstance* pages = book.LoadOne();
    ASSERT_TRUE(pages);
    SectionInstance* contents = NoteContentsOf(pages);
    ASSERT_TRUE(contents) << "the contents section is the instance just before the pages";
    EXPECT_EQ(contents->type, NOTE_CONTENTS_TYPE);
    EXPECT_EQ(contents->sectionData, nullptr) << "no Notepad state for the contents section";
    ASSERT_TRUE(contents->sectionClass) << "the framework's binder started it with its own record";
    EXPECT_EQ(contents->sectionClass->type, NOTE_CONTENTS_TYPE);
    EXPECT_EQ(contents->sectionClass->nameStringId, 113u);
    EXPECT_EQ(contents->sectionClass->moveCursorId, 46u);
    EXPECT_EQ(contents->sectionClass->resourceId, 512u);
    EXPECT_EQ(book.Class()->type, NOTE_PAGES_TYPE);
    // Both classes use the same series of nine ids, 105, 115 and so on up to 185.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(book.Class()->resourceIds[i], 105u + 10u * i);
        EXPECT_EQ(contents->sectionClass->resourceIds[i], 105u + 10u * i);
    }
    ASSERT_TRUE(book.Class()->kindText);
    EXPECT_STRNE(book.Class()->kindText, "") << "the default page title";
    // 5454 and 5455 for the contents section leave it alone; for the pages they make and free.
    EXPECT_EQ(book.Raise(PUMP_MSG_SECTION_GONE, (LPARAM)contents), PUMP_CONTINUE);
    NotepadState* state = NoteGetState(pages);
    ASSERT_TRUE(state);
    // Gives the state a second block of its own, so the section's end is exercised with group
    // starts present and not only with a bare state.
    ASSERT_TRUE(NoteBuildGroupStarts(pages));
    EXPECT_NE(state->groupStarts, nullptr);
    EXPECT_EQ(book.Raise(PUMP_MSG_SECTION_GONE, (LPARAM)pages), PUMP_HANDLED);
    EXPECT_EQ(pages->sectionData, nullptr);
    // The same instance can start again after its state has gone, and gets a new one.
    EXPECT_EQ(book.Raise(PUMP_MSG_INSTANCE_START, (LPARAM)pages), PUMP_HANDLED);
    EXPECT_NE(pages->sectionData, nullptr);
    EXPECT_EQ(book.Raise(PUMP_MSG_INSTANCE_START, (LPARAM)contents), PUMP_CONTINUE);
    EXPECT_EQ(contents->sectionData, nullptr);
}

// Starts a hand-made instance twice, first on the options table, then on the Notepad's own table.
// The first start must fail and leave nothing that answers for the probe; the second shows that
// the same probe does bind when the table fits.
TEST(NoteClass, AFailedStringBindRegistersNothingForTheSection) {
    TesNoteBook book;
    SectionInstance* real = book.LoadOne();
    ASSERT_TRUE(real);
    ASSERT_TRUE(SectEnsureNotepadOptions(book.File()));
    BackTable options = BackTableOpen(book.File(), SECT_NOTEPAD_OPTIONS);
    ASSERT_GT(options, 0);
    struct Case {
        const char* what;
        BackTable table;
        int answer;
        int count;
    } cases[] = {
        {"a table of another kind refuses the Notepad's strings", options, PUMP_FAIL, 77},
        {"the Notepad's own table binds", real->sectionTable, PUMP_CONTINUE, 0},
    };
    for (const Case& c : cases) {
        // A section instance of the pages kind, started on its own.
        SectionInstance probe{};
        probe.tag = SECTION_INSTANCE_TAG;
        probe.type = NOTE_PAGES_TYPE;
        probe.sectionTable = c.table;
        probe.bookFile = book.File();
        memcpy(probe.storedId, real->storedId, sizeof probe.storedId);
        // The state is a local set by hand, because the probe never goes through the
        // instance-start message that would make one.
        NotepadState state{};
        state.preferences = NOTE_BREAK_CONTINUOUS;
        probe.sectionData = &state;
        // A marker: a refused start leaves 77 in place, and a successful one resets it to -1.
        probe.pageCount = 77;
        EXPECT_EQ(book.Raise(PUMP_MSG_SECTIONS_START, (LPARAM)&probe), c.answer) << c.what;
        UtilClearError();
        EXPECT_EQ(probe.pageCount, c.answer == PUMP_FAIL ? 77 : -1) << c.what;
        // Bound handlers answer its count; none answer for a section left unbound.
        probe.sectionTable = real->sectionTable;
        book.Raise(PUMP_MSG_PAGE_COUNT, (LPARAM)&probe);
        EXPECT_EQ(probe.pageCount, c.count) << c.what;
        // Raised while the probe and its state still exist, since both end with this pass of the
        // loop.
        book.Raise(PUMP_MSG_SECTION_REMOVED, (LPARAM)&probe);
    }
    BackTableClose(options, 0);
}

// Refuses each registration from 0 to 10 in turn, then loads a normal Notepad and looks for any
// sign of a handler: a state, a changed page count or a bound contents section.
TEST(NoteClass, AStartRefusedAtAnyRegistrationLeavesNoHandlerBehind) {
    for (int refused = 0; refused < 11; ++refused) {
        // Neither the class nor the divider leaves are started by the fixture, so the only
        // registrations of the class are those of the call below.
        TesNoteBook book(false, false);
        g_refuse = refused;
        NoteRegisterFaultProc old = NoteSetRegisterFaultHook(RefuseRow);
        EXPECT_FALSE(NotepadClassInit(book.Hwnd(), book.Class())) << refused;
        // The earlier hook returns before the book is loaded, so the refusal touches the class
        // start alone.
        NoteSetRegisterFaultHook(old);
        UtilClearError();
        book.AddSection("Notepad");
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        std::vector<SectionInstance*> all = book.Notepads();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->sectionData, nullptr) << "no state made after refusing row " << refused;
        // A successful binder would reset this to -1, as the string-bind test shows, so 55
        // surviving means none ran.
        all[0]->pageCount = 55;
        EXPECT_EQ(book.Raise(PUMP_MSG_SECTIONS_START, (LPARAM)all[0]), PUMP_CONTINUE) << refused;
        EXPECT_EQ(all[0]->pageCount, 55) << "no binder ran after refusing row " << refused;
        ASSERT_TRUE(NoteContentsOf(all[0]));
        EXPECT_EQ(NoteContentsOf(all[0])->sectionClass, nullptr) << refused;
    }
    // The variable is global, so it goes back to refusing nothing for the tests that follow.
    g_refuse = -1;
}
