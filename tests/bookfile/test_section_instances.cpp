// Section instances built from a real book's "__SECTIONS" rows on a real framework window:
// book order, tables opened per row, the in-tray count, the head check, the store's change
// reports and the rebuild progress window.
#include <gtest/gtest.h>

#include "fake_section_kind.h"
#include "framework_window.h"
#include "message_boxes.h"
#include "refresh.h"
#include "section_kinds.h"
#include "sectlist_fixture.h"

namespace {

// This kind makes up the second section of the in-tray cases, so that in-tray rows can sit in a
// section that is not the calendar's.
const DWORD kOtherKind = SECTION_TYPE_TODO;

TEST(SectionInstances, LoadFollowsSequenceAndKeepsWriteOrderForEqualPositions) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    // Written out of order; rows of one section share their position.
    book.AddRow(SECTION_TYPE_BACK_COVER, "__BACKCOVER__", SECTIONS_LAST_SEQUENCE);
    // The tab row goes in ahead of its table row, both at 5. Equal positions load in write order,
    // so the written run 5, 5, 3, 3 comes back as 3, 3, 5, 5 with the head still in front of its
    // section. Writing the pair the other way round would leave the head without a section behind
    // it.
    book.AddRow(kLeaf, "Second", 5);
    book.AddTable("T2");
    book.AddRow(kKind, "T2", 5);
    book.AddRow(kLeaf, "First", 3);
    book.AddTable("T1");
    book.AddRow(kKind, "T1", 3);
    book.AddRow(SECTION_TYPE_FRONT_COVER, "__FRONTCOVER__", 0);

    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE)) << UtilGetErrorCode();
    EXPECT_EQ(book.Names(),
              (std::vector<std::string>{"__FRONTCOVER__", "First", "T1", "Second", "T2", "__BACKCOVER__"}));
    std::vector<SectionInstance*> list = book.Instances();
    ASSERT_EQ(list.size(), 6u);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->tag, SECTION_INSTANCE_TAG);
        // The list has two plain ends: the first instance has no prev and the last has no next.
        // Both directions are checked because unlinking one instance later relies on both.
        EXPECT_EQ(list[i]->prev, i ? list[i - 1] : nullptr);
        EXPECT_EQ(list[i]->next, i + 1 < list.size() ? list[i + 1] : nullptr);
        // -1 marks a show-through row that has not been looked up yet. The show-through test
        // further down expects a positive handle in this field once a lookup has found the row.
        EXPECT_EQ(list[i]->showThruRow, (BackRecord)-1);
        EXPECT_EQ(list[i]->lastPage, -1);
    }
    // The cover pointers are the list's own instances, at the first and last place, so freeing
    // those instances must also clear these two fields.
    EXPECT_EQ(book.Data()->FrontCover, list[0]);
    EXPECT_EQ(book.Data()->BackCover, list[5]);
    // 5454 comes before 5333 for every instance.
    ASSERT_EQ(kind.Count(PUMP_MSG_INSTANCE_START), 6u);
    // Six of each means that tab rows and covers are started as well, not just the rows of the
    // fake's own kind.
    ASSERT_EQ(kind.Count(PUMP_MSG_SECTIONS_START), 6u);
    const auto& calls = kind.Calls();
    for (size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i].message == PUMP_MSG_SECTIONS_START) {
            // The check has to stop the test here, because i - 1 below would wrap around for the
            // first call.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(calls[i - 1].message, (UINT)PUMP_MSG_INSTANCE_START);
            EXPECT_EQ(calls[i - 1].lParam, calls[i].lParam);
        }
    // The heads were taken on and name their sections.
    EXPECT_TRUE(list[1]->leafWord);
    // Index 1 is the head "First" and index 2 its table row "T1"; likewise 3 is "Second" and 4 is
    // "T2". The link is made during the start messages, and the two error 19 tests below show the
    // load failing when it is missing.
    EXPECT_EQ(((SectionLeafData*)list[1]->ownerData)->section, list[2]);
    EXPECT_EQ(((SectionLeafData*)list[3]->ownerData)->section, list[4]);

    // Loading again finds the same instances and makes none.
    kind.ClearCalls();
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    // The vectors hold addresses, so equality means the very same objects are still in place and
    // pointers kept elsewhere stay valid over a second load.
    EXPECT_EQ(book.Instances(), list);
    EXPECT_EQ(kind.Count(PUMP_MSG_SECTIONS_START), 0u);
    EXPECT_EQ(kind.Count(PUMP_MSG_SECTIONS_LOADED), 0u); // the fake does not listen to it
}

TEST(SectionInstances, FreeingAnnouncesEachInstanceAndUnlinksIt) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddCovers();
    book.AddTable("Main");
    book.AddRow(kLeaf, "A", 3);
    book.AddRow(kKind, "Main", 3);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    std::vector<SectionInstance*> list = book.Instances();
    ASSERT_EQ(list.size(), 4u);
    // The left page is made to show the "Main" row, so that freeing that instance has a page
    // pointer to clear.
    book.Data()->LeftSection = list[2];
    kind.ClearCalls();

    // The middle one first: its neighbours are joined and the page no longer shows it.
    ASSERT_TRUE(SectFreeInstance(book.Hwnd(), list[2]));
    EXPECT_EQ(book.Instances(), (std::vector<SectionInstance*>{list[0], list[1], list[3]}));
    // With index 2 gone, 1 and 3 must point at each other. A link left on either side would lead
    // into freed memory on the next walk of the list.
    EXPECT_EQ(list[1]->next, list[3]);
    EXPECT_EQ(list[3]->prev, list[1]);
    EXPECT_EQ(book.Data()->LeftSection, nullptr);
    book.FreeInstances();
    EXPECT_EQ(book.Data()->SectionInstances, nullptr);
    EXPECT_EQ(book.Data()->FrontCover, nullptr);
    EXPECT_EQ(book.Data()->BackCover, nullptr);
    std::vector<LPARAM> gone;
    for (const TesFakeCall& c : kind.Calls())
        if (c.message == PUMP_MSG_SECTION_GONE) gone.push_back(c.lParam);
    // The instance freed by hand comes first, then the remaining ones from front to back. The
    // instances are gone by now, so their addresses are merely compared and not followed.
    EXPECT_EQ(gone, (std::vector<LPARAM>{(LPARAM)list[2], (LPARAM)list[0], (LPARAM)list[1], (LPARAM)list[3]}));
    // The rows stay in the book.
    EXPECT_EQ(book.StoredRows().size(), 4u);
}

TEST(SectionInstances, EachRowOpensItsTablesOrBecomesADividerPage) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddTable("Main");
    book.AddTable("Second");
    // No covers are added here, so even indexes are tab rows and odd indexes are the table rows
    // that belong to them.
    book.AddRow(kLeaf, "With tables", 3);
    book.AddRow(kKind, "Main", 3, 0, "Second");
    book.AddRow(kLeaf, "Missing", 5);
    // No table called "Gone" is ever added, so this row names something that cannot be opened. The
    // row at 7 differs in that it names nothing at all.
    book.AddRow(kKind, "Gone", 5);
    book.AddRow(kLeaf, "Empty", 7);
    book.AddRow(kKind, "", 7);

    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE)) << UtilGetErrorCode();
    std::vector<SectionInstance*> list = book.Instances();
    ASSERT_EQ(list.size(), 6u);
    // Greater than zero is asked for rather than non-zero, so that a negative handle would not
    // pass as an open table.
    EXPECT_GT(list[1]->sectionTable, 0);
    EXPECT_GT(list[1]->secondaryTable, 0);
    EXPECT_EQ(list[1]->type, kKind);
    EXPECT_EQ(list[1]->bookFile, book.File());

    // The missing table makes a divider page; the file stays since no error was raised.
    EXPECT_EQ(list[3]->type, SECTION_TYPE_DIVIDER_PAGE);
    EXPECT_EQ(list[3]->sectionTable, 0);
    EXPECT_EQ(list[3]->bookFile, book.File());
    // A missing table is handled as an ordinary outcome: the load succeeds and leaves no error
    // behind for the caller to trip over.
    EXPECT_FALSE(UtilIsErrorPending());

    // No table named: no tables, and the kind is kept.
    EXPECT_EQ(list[5]->type, kKind);
    EXPECT_EQ(list[5]->sectionTable, 0);
    EXPECT_EQ(list[5]->secondaryTable, 0);
    // The tab rows open nothing.
    EXPECT_EQ(list[0]->sectionTable, 0);
    EXPECT_EQ(list[0]->type, kLeaf);
}

TEST(SectionInstances, AKindRefusingTheStartFailsTheLoad) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddTable("Main");
    book.AddRow(kLeaf, "A", 3);
    book.AddRow(kKind, "Main", 3);
    // The refusal applies to the kKind row alone. The tab row before it starts normally, and the
    // load fails at the second row.
    kind.SetAnswerFor(PUMP_MSG_INSTANCE_START, kKind, PUMP_FAIL);
    EXPECT_FALSE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    // 5333 is not raised for the refused instance.
    EXPECT_EQ(kind.CountFor(PUMP_MSG_SECTIONS_START, kKind), 0u);
    UtilClearError();
}

TEST(SectionInstances, AHeadWithoutItsSectionFailsWithError19) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddCovers();
    // The row that follows "Lonely" in the list is the back cover, which does not count as a
    // section for the head.
    book.AddRow(kLeaf, "Lonely", 3); // no section row follows
    UtilTrap trap(19);
    EXPECT_FALSE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    EXPECT_EQ(UtilGetErrorCode(), 19);
    UtilClearError();
}

TEST(SectionInstances, AHeadThatIsNotTakenOnFailsWithError19) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddTable("Main");
    book.AddRow(kLeaf, "A", 3);
    book.AddRow(kKind, "Main", 3);
    // The section kind answers without naming itself in the head's data.
    kind.SetAnswerFor(PUMP_MSG_SECTIONS_START, kKind, PUMP_CONTINUE);
    UtilTrap trap(19);
    EXPECT_FALSE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    EXPECT_EQ(UtilGetErrorCode(), 19);
    UtilClearError();
}

TEST(SectionInstances, LoadedIsAnnouncedAndItsFailureFailsTheLoad) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddCovers();
    TesEventRecorder recorder(book.Hwnd());
    recorder.Listen(PUMP_MSG_SECTIONS_LOADED);
    // The last argument is TRUE here, which also switches on the in-tray check. With nothing but
    // covers in the book there is no calendar, so no in-tray is asked for.
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), TRUE));
    EXPECT_EQ(recorder.Count(PUMP_MSG_SECTIONS_LOADED), 1u);

    TesEventRecorder refusing(book.Hwnd());
    refusing.Listen(PUMP_MSG_SECTIONS_LOADED, PUMP_FAIL);
    // The instances exist already from the first load, so this failure comes from the refused
    // announcement and not from starting a row.
    EXPECT_FALSE(SectLoadSections(book.Hwnd(), book.Sections(), TRUE));
    UtilClearError();
}

// What the in-tray request carried, copied while it was alive.
struct InTrayRequestSeen {
    // Zero means the request never came. The test reads the other fields only when this is not
    // zero.
    int count = 0;
    std::string wParamName;
    int sequence = 0;
    DWORD type = 0;
    std::string name;
    std::string tableName;
    std::string title;
    // Just the presence of a folder is kept, since the path depends on where the test book was
    // made.
    bool hasDataFolder = false;
    BackTable sectionsTable = 0;
};

int CaptureInTrayRequest(PumpMsg* msg, uintptr_t* data) {
    // The first caller word is the address of the test's record, put there when the handler was
    // added. That record must outlive the load that raises the request.
    auto* seen = (InTrayRequestSeen*)data[0];
    auto* request = (const SectCreateRequest*)msg->lParam;
    ++seen->count;
    // The message carries the name twice, as plain text in wParam and inside the request. Both are
    // copied into strings, because the request is not kept after the handler returns.
    seen->wParamName = (const char*)msg->wParam;
    seen->sequence = request->sequence;
    seen->type = request->type;
    seen->name = request->name;
    seen->tableName = request->tableName;
    seen->title = request->title;
    // The pointer is tested before its first character is read, so a null folder and an empty one
    // both count as none.
    seen->hasDataFolder = request->dataFolder && request->dataFolder[0];
    seen->sectionsTable = request->sectionsTable;
    // Going on leaves the request unanswered. The load is expected to succeed even though nobody
    // made an in-tray.
    return PUMP_CONTINUE;
}

// The in-tray request: how many of the book's own in-tray rows it takes to stop it.
struct InTrayCase {
    // These rows carry no flag and count towards the limit of three. The included ones carry
    // SECTION_FLAG_SKIP_8 and do not count, however many there are.
    int ownInTrays;
    int includedInTrays;
    bool calendarIncluded;
    // This is passed as the last argument of the load. FALSE leaves the in-tray check out
    // altogether.
    bool checked;
    bool asked;
};

// The fixture is empty and exists to hand one InTrayCase to each run of the parameterised test.
class SectionInTrayCheck : public ::testing::TestWithParam<InTrayCase> {};

TEST_P(SectionInTrayCheck, CreationIsAskedOnlyForAnOwnCalendarWithFewerThanThreeInTrays) {
    const InTrayCase& c = GetParam();
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    TesFakeSectionKind other(book.Hwnd(), kOtherKind, "Other", false);
    book.AddCovers();
    book.AddTable("Cal");
    book.AddRow(kLeaf, "Cal", 3);
    // The same flag that takes an in-tray row out of the count takes the calendar out of the
    // check: an included calendar gets no request even when the book has no in-tray.
    book.AddRow(kKind, "Cal", 3, c.calendarIncluded ? SECTION_FLAG_SKIP_8 : 0);
    book.AddRow(kLeaf, "Next", 5);
    book.AddTable("Other");
    book.AddRow(kOtherKind, "Other", 5);
    // In-tray rows of both kinds, without tables, in the other section: the calendar has none
    // of its own.
    for (int i = 0; i < c.ownInTrays; ++i) book.AddRow(i % 2 ? 0xfefffffbu : SECTION_TYPE_INTRAY, "", 5);
    for (int i = 0; i < c.includedInTrays; ++i) book.AddRow(SECTION_TYPE_INTRAY, "", 5, SECTION_FLAG_SKIP_8);

    InTrayRequestSeen seen;
    // The first word is what the handler finds in data[0]; the rest of the array is zero.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&seen};
    ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_CREATE_INTRAY, PUMP_APPEND, words, CaptureInTrayRequest,
                                  nullptr));
    EXPECT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), c.checked ? TRUE : FALSE)) << UtilGetErrorCode();
    EXPECT_EQ(seen.count, c.asked ? 1 : 0);
    if (seen.count) {
        EXPECT_EQ(seen.wParamName, "Cal");
        // The calendar sits at 3 and the request says 5, two further on. A handler that wants the
        // in-tray inside the calendar's own section has to take the 2 off again, as MakeInTrayRow
        // does.
        EXPECT_EQ(seen.sequence, 5);
        EXPECT_EQ(seen.type, (DWORD)SECTION_TYPE_CALENDAR);
        EXPECT_EQ(seen.name, "Cal");
        EXPECT_EQ(seen.tableName, "Cal");
        EXPECT_EQ(seen.title, "Book");
        EXPECT_TRUE(seen.hasDataFolder);
        EXPECT_EQ(seen.sectionsTable, book.Sections());
    }
}

// In order: no in-tray, asked; two own, asked; two own and five included, still asked since the
// count stays at 2; three own, not asked; an included calendar, not asked; a load without the
// check, not asked.
INSTANTIATE_TEST_SUITE_P(Counts, SectionInTrayCheck,
                         ::testing::Values(InTrayCase{0, 0, false, true, true}, InTrayCase{2, 0, false, true, true},
                                           InTrayCase{2, 5, false, true, true}, InTrayCase{3, 0, false, true, false},
                                           InTrayCase{0, 0, true, true, false},
                                           InTrayCase{0, 0, false, false, false}));

// A kind that makes the in-tray row when asked: the load reads the list again.
int MakeInTrayRow(PumpMsg* msg, uintptr_t* data) {
    auto* request = (const SectCreateRequest*)msg->lParam;
    BackRecord row = BackRecCreate(request->sectionsTable);
    // A request for 5 gives 3, the calendar's own position. As the row is written last among the
    // rows at 3, it loads after the calendar.
    int type = (int)SECTION_TYPE_INTRAY, sequence = request->sequence - 2;
    // The table name is left empty, so the new row opens no table and keeps its type when the list
    // is read again.
    BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, "", -1);
    BackFieldSet(row, SECTIONS_FIELD_TYPE, &type, 1);
    BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &sequence, 1);
    // The result is kept so that the row can be closed whether or not the write worked; the answer
    // is chosen afterwards.
    BOOL written = BackRecWrite(row, 1);
    BackRecClose(row, 0);
    // The test picks the answer through its first caller word: PUMP_HANDLED ends the chain,
    // PUMP_CONTINUE lets later handlers run. A failed write overrides both.
    return written ? (int)data[0] : PUMP_FAIL;
}

TEST(SectionInstances, AMadeInTrayIsLoadedInItsSectionAndMadeOnce) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddCovers();
    book.AddTable("Cal");
    book.AddRow(kLeaf, "Cal", 3);
    book.AddRow(kKind, "Cal", 3);
    TesEventRecorder recorder(book.Hwnd());
    recorder.Listen(PUMP_MSG_CREATE_INTRAY);
    recorder.Listen(PUMP_MSG_SECTIONS_LOADED);
    uintptr_t words[PUMP_CALLER_WORDS] = {PUMP_HANDLED};
    // PUMP_FRONT puts this handler ahead of the recorder, although the recorder was added first.
    ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_CREATE_INTRAY, PUMP_FRONT, words, MakeInTrayRow, nullptr));
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), TRUE)) << UtilGetErrorCode();
    EXPECT_EQ(book.Types(), (std::vector<DWORD>{SECTION_TYPE_FRONT_COVER, kLeaf, kKind, (DWORD)SECTION_TYPE_INTRAY,
                                                SECTION_TYPE_BACK_COVER}));
    // Two covers, the tab row, the calendar and one in-tray. A sixth row would mean that reading
    // the list again had asked for another in-tray.
    EXPECT_EQ(book.StoredRows().size(), 5u);
    // The handler that answered first stopped the chain: the recorder did not see it.
    EXPECT_EQ(recorder.Count(PUMP_MSG_CREATE_INTRAY), 0u);
    // At least one is asked for, not exactly one, because the load reads the list again after the
    // in-tray is made.
    EXPECT_GE(recorder.Count(PUMP_MSG_SECTIONS_LOADED), 1u);
}

TEST(SectionInstances, ACalendarWithItsInTrayIsAskedForNoOtherAtTheNextLoads) {
    // The in-tray row sits in the calendar's section, after the calendar's rows or before
    // them; either way the calendar has its in-tray.
    for (bool before : {false, true}) {
        TesSectBook book;
        TesFakeSectionKind kind(book.Hwnd(), kKind);
        book.AddCovers();
        book.AddTable("Cal");
        book.AddRow(kLeaf, "Cal", 3);
        // All these rows share position 3, so write order decides: here the in-tray loads between
        // the tab row and the calendar, in the other pass behind the calendar.
        if (before) book.AddRow(SECTION_TYPE_INTRAY, "ScheduleOptions", 3, SECTION_FLAG_HIDDEN);
        book.AddRow(kKind, "Cal", 3);
        if (!before) book.AddRow(SECTION_TYPE_INTRAY, "ScheduleOptions", 3, SECTION_FLAG_HIDDEN);
        TesEventRecorder recorder(book.Hwnd());
        recorder.Listen(PUMP_MSG_CREATE_INTRAY);
        // The first load builds the instances and the second finds them in place. The recorder's
        // count below covers both.
        for (int load = 0; load < 2; ++load)
            ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), TRUE)) << UtilGetErrorCode();
        EXPECT_EQ(recorder.Count(PUMP_MSG_CREATE_INTRAY), 0u) << before;
        EXPECT_EQ(book.StoredRows().size(), 5u) << before;
    }
}

TEST(SectionInstances, AFailedInTrayRequestFailsTheLoadAndKeepsTheBook) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddCovers();
    book.AddTable("Cal");
    book.AddRow(kLeaf, "Cal", 3);
    book.AddRow(kKind, "Cal", 3);
    // The row is written, then a later handler fails: the write is undone.
    uintptr_t words[PUMP_CALLER_WORDS] = {PUMP_CONTINUE};
    ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_CREATE_INTRAY, PUMP_FRONT, words, MakeInTrayRow, nullptr));
    TesEventRecorder recorder(book.Hwnd());
    // This recorder stands behind MakeInTrayRow, which answers PUMP_CONTINUE. The row is therefore
    // already written when the failure arrives.
    recorder.Listen(PUMP_MSG_CREATE_INTRAY, PUMP_FAIL);
    EXPECT_FALSE(SectLoadSections(book.Hwnd(), book.Sections(), TRUE));
    UtilClearError();
    EXPECT_EQ(recorder.Count(PUMP_MSG_CREATE_INTRAY), 1u);
    // Covers, tab row and calendar are left. A count of five would mean that the in-tray row had
    // outlived the failed load.
    EXPECT_EQ(book.StoredRows().size(), 4u);
}

TEST(SectionChanges, ChangedSectionsTablePostsAndOtherTablesQueueRefreshes) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddTable("Main");
    book.AddTable("Second");
    book.AddRow(kLeaf, "A", 3);
    book.AddRow(kKind, "Main", 3, 0, "Second");
    book.AddRow(kLeaf, "B", 5);
    book.AddTable("Other");
    book.AddRow(kKind, "Other", 5);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    std::vector<SectionInstance*> list = book.Instances();
    // Refreshes and posted messages from the load are cleared out first, so that the counts below
    // come from the calls made here.
    AppCancelEntryRefresh(book.Hwnd(), nullptr);
    book.TakePosted(PUMP_MSG_SECTIONS_CHANGED);

    TesEventRecorder recorder(book.Hwnd());
    recorder.Listen(PUMP_MSG_UNDO_BARRIER);
    EXPECT_EQ(SectOnTableChanged(book.Hwnd(), book.Sections(), 0, 0, nullptr, 0), 0);
    // A change of the list itself is answered with a posted message, not a queued refresh. Taking
    // the message also removes it, which is why the next check can expect 0.
    EXPECT_EQ(book.TakePosted(PUMP_MSG_SECTIONS_CHANGED), 1);
    EXPECT_EQ(AppGetRefreshQueue(), nullptr);

    // A section is found by its secondary table as well as by its main one; the queued entry must
    // name the instance that has the table open.
    EXPECT_EQ(SectOnTableChanged(book.Hwnd(), list[1]->secondaryTable, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(book.TakePosted(PUMP_MSG_SECTIONS_CHANGED), 0);
    DeferredRefresh* queued = AppGetRefreshQueue();
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->section, list[1]);
    EXPECT_EQ(queued->key, 1);
    EXPECT_EQ(queued->next, nullptr);
    // One barrier was raised for each of the two changes reported so far.
    EXPECT_EQ(recorder.Count(PUMP_MSG_UNDO_BARRIER), 2u);

    // While the book closes nothing happens.
    AppCancelEntryRefresh(book.Hwnd(), nullptr);
    // The flag must stop both paths, so the sections table and an ordinary table are tried again.
    // The barrier count staying at 2 shows that the return comes before that event too.
    book.Data()->Closing = TRUE;
    EXPECT_EQ(SectOnTableChanged(book.Hwnd(), book.Sections(), 0, 0, nullptr, 0), 0);
    EXPECT_EQ(SectOnTableChanged(book.Hwnd(), list[3]->sectionTable, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(book.TakePosted(PUMP_MSG_SECTIONS_CHANGED), 0);
    EXPECT_EQ(AppGetRefreshQueue(), nullptr);
    EXPECT_EQ(recorder.Count(PUMP_MSG_UNDO_BARRIER), 2u);
    book.Data()->Closing = FALSE;
}

TEST(SectionChanges, TheShownSectionShowingTheChangedOneThroughIsRefreshedToo) {
    TesSectBook book;
    TesFakeSectionKind kind(book.Hwnd(), kKind);
    book.AddCovers();
    for (const char* name : {"Cal", "Plan", "Todo"}) {
        book.AddTable(name);
        // All six rows share position 3, so write order alone sets the list: heads at 1, 3 and 5,
        // their tables at 2, 4 and 6, covers at 0 and 7.
        book.AddRow(kLeaf, name, 3);
        book.AddRow(kKind, name, 3);
    }
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    std::vector<SectionInstance*> list = book.Instances();
    ASSERT_EQ(list.size(), 8u);
    SectionInstance* cal = list[2];
    SectionInstance* plan = list[4];
    SectionInstance* todo = list[6];

    // "Cal" shows "Plan" through its pages; the book shows "Cal".
    ASSERT_TRUE(BackTableCreate(book.File(), "__SHOWTHRU", 0xfefffff7u));
    BackTable showThru = BackTableOpen(book.File(), "__SHOWTHRU");
    // Field 3 holds the id of the head that shows others through, and field 4 a list of the ids it
    // shows.
    static const BackFieldRow kFields[] = {{3, "Show into", BACK_KIND_ID | BACK_TYPE_INDEXED, 1},
                                           {4, "From", BACK_KIND_ID | BACK_TYPE_LIST, 1}};
    ASSERT_EQ(BackDefineFields(showThru, kFields, 2), 2);
    BackRecord row = BackRecCreate(showThru);
    // Sixteen bytes hold two ids of 8 bytes. The first stays zero, so the search has to look past
    // an empty entry to find Plan's id in the second.
    BYTE from[16] = {};
    memcpy(from + 8, list[3]->storedId, 8); // an empty id first, then Plan's head
    // The row is keyed by the head at index 1, not by Cal's table row at index 2, although the
    // page shows the latter.
    ASSERT_TRUE(BackFieldSet(row, 3, list[1]->storedId, 1));
    ASSERT_TRUE(BackFieldSet(row, 4, from, 16));
    ASSERT_TRUE(BackRecWrite(row, 1));
    BackRecClose(row, 0);
    book.Data()->ShowThroughTable = showThru;
    book.Data()->LeftSection = cal;
    AppCancelEntryRefresh(book.Hwnd(), nullptr);

    SectOnTableChanged(book.Hwnd(), plan->sectionTable, 0, 0, nullptr, 0);
    std::vector<SectionInstance*> queued;
    for (DeferredRefresh* n = AppGetRefreshQueue(); n; n = n->next) queued.push_back(n->section);
    // The changed section is queued first and the shown one after it. Cal's own table did not
    // change; it is there because its pages draw Plan.
    EXPECT_EQ(queued, (std::vector<SectionInstance*>{plan, cal}));
    // The row was found once and is kept in Cal's head.
    EXPECT_GT(list[1]->showThruRow, 0);

    AppCancelEntryRefresh(book.Hwnd(), nullptr);
    SectOnTableChanged(book.Hwnd(), todo->sectionTable, 0, 0, nullptr, 0);
    queued.clear();
    for (DeferredRefresh* n = AppGetRefreshQueue(); n; n = n->next) queued.push_back(n->section);
    EXPECT_EQ(queued, (std::vector<SectionInstance*>{todo}));
    AppCancelEntryRefresh(book.Hwnd(), nullptr);
    book.Data()->LeftSection = nullptr;
    // The instances go before the table is closed, because Cal's head still keeps a row of that
    // table.
    book.FreeInstances();
    book.Data()->ShowThroughTable = 0;
    BackTableClose(showThru, 0);
}

TEST(SectionsTable, CreatedTableHasItsFieldsAndUpgradeAddsTheRecordIds) {
    TesSectBook book;
    BackTable sections = book.Sections();
    EXPECT_TRUE(BackFieldExists(sections, 3));
    EXPECT_TRUE(BackFieldExists(sections, 23));
    EXPECT_TRUE(BackFieldExists(sections, 20));
    EXPECT_EQ(BackTableGetType(sections), 0xfeffffffu);
    // A table already up to date is left as it is.
    EXPECT_TRUE(FileUpgradeSectionsTable(book.Hwnd(), sections));

    // An older list without the record ids gets them.
    ASSERT_TRUE(BackTableCreate(book.File(), "Old", 0xfeffffffu));
    BackTable old = BackTableOpen(book.File(), "Old");
    static const BackFieldRow kFew[] = {{3, "Table Name", BACK_KIND_TEXT, 80}};
    ASSERT_EQ(BackDefineFields(old, kFew, 1), 1);
    // Checked beforehand, so that finding field 20 afterwards proves the upgrade added it.
    EXPECT_FALSE(BackFieldExists(old, 20));
    EXPECT_TRUE(FileUpgradeSectionsTable(book.Hwnd(), old));
    EXPECT_TRUE(BackFieldExists(old, 20));
    EXPECT_TRUE(BackFieldExists(old, 21));
    // The type word carries flags such as BACK_TYPE_INDEXED next to the kind, so just the low byte
    // is compared.
    EXPECT_EQ(BackFieldGetType(old, 20) & 0xff, (DWORD)BACK_KIND_ID);
    BackTableClose(old, 0);
}

TEST(RebuildProgress, ShowsAWindowOnlyForSlowRebuildsNotNearlyDone) {
    TesSectBook book;
    AppData* data = book.Data();
    // A quick rebuild shows nothing.
    FileRebuildProgress(book.Hwnd(), 0, 0, 0);
    // The steps run 1, 8, 15 and so on up to 99, all within moments of the start, so neither low
    // nor high values may open the window.
    for (int p = 1; p < 100; p += 7) {
        FileRebuildProgress(book.Hwnd(), 0, 0, p);
        EXPECT_EQ(data->ProgressWindow, nullptr) << p;
    }
    FileRebuildProgress(book.Hwnd(), 0, 0, 100);
    EXPECT_EQ(data->ProgressWindow, nullptr);

    // Slow, but past 79 per cent when it became slow: still nothing.
    FileRebuildProgress(book.Hwnd(), 0, 0, 0);
    // The start time is moved back 2.6 seconds instead of waiting. This has to follow the call
    // with 0, which begins a new rebuild.
    data->ProgressStart = GetTickCount() - 2600;
    FileRebuildProgress(book.Hwnd(), 0, 0, 80);
    EXPECT_EQ(data->ProgressWindow, nullptr);
    // Ending the run with 100 keeps this case from reaching into the next.
    FileRebuildProgress(book.Hwnd(), 0, 0, 100);

    // Slow and early: the window comes and goes at the end.
    FileRebuildProgress(book.Hwnd(), 0, 0, 0);
    data->ProgressStart = GetTickCount() - 2600;
    FileRebuildProgress(book.Hwnd(), 0, 0, 40);
    // At 40 per cent the rebuild is slow and still below the limit, so the window opens. It must
    // close at 100, or it would outlive the rebuild it reports on.
    EXPECT_NE(data->ProgressWindow, nullptr);
    FileRebuildProgress(book.Hwnd(), 0, 0, 100);
    EXPECT_EQ(data->ProgressWindow, nullptr);
}

} // namespace
