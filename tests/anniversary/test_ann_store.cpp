// Entries the Anniversary section stores for the other services (5474): the date's time is
// cleared and the derived fields follow the date and the yearly mark; entries are deleted
// (5442); entries copied in from other kinds get their date and subject (5510) and are
// repaired (5511).
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>

#include "ann_fixture.h"
#include "clock.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "sections/address/address_links.h"

namespace {

// Reads the table through the ANN_F_KEY index, where -1 opens the first record and -2 the next,
// until no positive handle comes back. The names therefore come in key order, whatever order the
// entries were stored in, and each record is closed once its subject is copied.
std::vector<std::string> Subjects(SectionInstance* section) {
    std::vector<std::string> out;
    for (BackRecord r = BackRecOpenAt(section->sectionTable, ANN_F_KEY, -1); r > 0;
         r = BackRecOpenAt(section->sectionTable, ANN_F_KEY, -2)) {
        out.push_back(TesAnnSubject(r));
        BackRecClose(r, 0);
    }
    return out;
}

}  // namespace

// The rows pair a one-off date late in the day with a yearly one from 1815, so the time, the end,
// the key and the sign are checked both with and without the yearly mark.
TEST(AnnStore, AnEntryStoredFromOutsideItsDialogLosesItsTimeAndGetsItsKeyAndSign) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    const struct {
        const char* subject;
        TesDateTime date;
        int32_t yearly;
    } rows[] = {
        {"Eve", {2026, 12, 31, 18, 45, 10, 3}, 0},
        {"Ada", {1815, 12, 10, 7, 0, 0, 0}, 1},
    };
    for (const auto& row : rows) {
        // The store request is raised between the table's begin and end of writing, on a record
        // that is already locked. The unlock and the close come last, since the checks still read
        // fields through the same handle.
        ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
        BackRecord entry = BackRecCreate(section->sectionTable);
        ASSERT_GT(entry, 0);
        ASSERT_EQ(BackRecLock(entry), 1);
        ASSERT_TRUE(BackFieldSetText(entry, ANN_F_SUBJECT, 0, row.subject, -1));
        ASSERT_TRUE(BackFieldSet(entry, ANN_F_START, &row.date, 1));
        ASSERT_TRUE(BackFieldSet(entry, ANN_F_YEARLY, &row.yearly, 1));
        EntryCommitRequest request{};
        request.entry = entry;
        PumpMsg msg{};
        EXPECT_EQ(book.Raise(PUMP_MSG_STORE_ENTRY, (LPARAM)&request, 0, &msg), PUMP_CONTINUE) << (UtilIsErrorPending() ? UtilGetError()->m_text : "");
        EXPECT_EQ(msg.result, 1) << row.subject;
        EXPECT_TRUE(BackRecIsStored(entry)) << row.subject;
        EXPECT_TRUE(BackTableEndWrite(section->sectionTable, 1));
        TesDateTime day = row.date;
        // The expected day is the row's own date with its four time parts set to zero, so
        // 2026-12-31 18:45:10.03 must be stored as 2026-12-31 00:00:00.
        day.hour = day.minute = day.second = day.hundredths = 0;
        EXPECT_EQ(TesAnnStamp(TesAnnDate(entry, ANN_F_START)), TesAnnStamp(day)) << row.subject;
        // Hundredths get their own check because the stamp ends at the seconds: a leftover 3 would
        // pass the comparison above.
        EXPECT_EQ(TesAnnDate(entry, ANN_F_START).hundredths, 0) << row.subject;
        // The date and the blank after it fill the stamp's first 11 characters, so what remains is
        // the time. The end must reach the last second of the day.
        EXPECT_EQ(TesAnnStamp(TesAnnDate(entry, ANN_F_END)).substr(11), "23:59:59") << row.subject;
        EXPECT_EQ(TesAnnKey(entry), AnnMakeKey(day, row.yearly != 0)) << row.subject;
        const int16_t* sign = (const int16_t*)BackFieldGet(entry, ANN_F_SIGN, nullptr);
        ASSERT_TRUE(sign);
        EXPECT_EQ(*sign, UtilGetZodiacSign(&day)) << row.subject;
        BackRecUnlock(entry);
        BackRecClose(entry, 0);
    }
    // Eve was stored first but Ada is listed first: the order comes from the derived key, so a
    // wrong key would show here as well.
    EXPECT_EQ(Subjects(section), (std::vector<std::string>{"Ada", "Eve"}));
    EXPECT_EQ(section->pageCount, -1) << "the pages are counted again";
}

TEST(AnnStore, AnotherSectionsEntryIsLeftToItsSection) {
    TesAnnBook book;
    book.AddSection("One");
    book.AddSection("Two");
    ASSERT_TRUE(book.Load());
    std::vector<SectionInstance*> all = book.Anniversaries();
    ASSERT_EQ(all.size(), 2u);
    BackRecord entry = book.Add(all[1], "Second's", TesDay(2001, 2, 3), true);
    ASSERT_GT(entry, 0);
    // 40 stands for a finished page count, and -1 is what storing puts in its place. Both sections
    // start with 40 after the entry is added, so a change can only come from the request below.
    all[0]->pageCount = 40;
    all[1]->pageCount = 40;
    ASSERT_EQ(BackRecLock(entry), 1);
    EntryCommitRequest request{};
    request.entry = entry;
    // The answer is PUMP_CONTINUE whether or not a section took the entry, so the page counts are
    // what tells the two sections apart.
    EXPECT_EQ(book.Raise(PUMP_MSG_STORE_ENTRY, (LPARAM)&request), PUMP_CONTINUE);
    EXPECT_EQ(all[0]->pageCount, 40) << "the first section left the entry alone";
    EXPECT_EQ(all[1]->pageCount, -1) << "its own section stored it";
    BackRecUnlock(entry);
    BackRecClose(entry, 0);
}

// A second entry stays in the table, so the test also shows that the delete takes out the one
// record named in the request and not its neighbour.
TEST(AnnStore, DeletingAnEntryTakesItOutOfTheBook) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.Put(section, "Stays", TesDay(2001, 5, 5), true);
    BackRecord entry = book.Add(section, "Goes", TesDay(2001, 6, 6), true);
    ASSERT_GT(entry, 0);
    EntryDeleteRequest request{};
    request.entry = entry;
    request.passOn = 1;  // no Undo
    PumpMsg msg{};
    EXPECT_EQ(book.Raise(PUMP_MSG_DELETE_ENTRY, (LPARAM)&request, 0, &msg), PUMP_CONTINUE) << UtilGetErrorCode();
    EXPECT_EQ(msg.result, 1);
    // The delete leaves the caller's handle to the caller: it is closed here, after the request,
    // and before the table is read again.
    BackRecClose(entry, 0);
    EXPECT_EQ(Subjects(section), (std::vector<std::string>{"Stays"}));
}

TEST(AnnStore, AnEntryCopiedInGetsWhatItsKindGives) {
    const TesDateTime now = {2026, 12, 16, 10, 5, 0, 0};
    // The clock must be fixed before the first row runs, since the expected 2026-12-16 10:05:00 is
    // the time it gives out.
    TesFixedClock clock(now);
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    TesDateTime marker{};
    UtilSetToday(&marker);
    // The source's type decides what is taken over. Type 768 brings its date but not its text, and
    // a date equal to the today marker becomes the present time. Types 1024 and 2304 bring the
    // text and get the present time, 1792 brings the text alone, and 256 brings neither.
    const struct {
        DWORD sourceType;
        TesDateTime sourceStart;
        bool hasStart;
        const char* text;
        const char* wantSubject;
        const char* wantStart;
        int answer;
    } rows[] = {
        {768, {2024, 3, 9, 0, 0, 0, 0}, true, "task", "", "2024-03-09 00:00:00", PUMP_CONTINUE},
        {768, marker, true, "task", "", "2026-12-16 10:05:00", PUMP_CONTINUE},
        {1024, {}, false, "Ada King", "Ada King", "2026-12-16 10:05:00", PUMP_CONTINUE},
        {2304, {}, false, "http://example.org", "http://example.org", "2026-12-16 10:05:00", PUMP_CONTINUE},
        {1792, {}, false, "Called Bob", "Called Bob", "0000-00-00 00:00:00", PUMP_CONTINUE},
        {256, {}, false, "meeting", "", "0000-00-00 00:00:00", PUMP_CONTINUE},
    };
    int made = 0;
    // The try block is the loop's body, so an exception fails its own row and the next row still
    // runs. A failed ASSERT, by contrast, leaves the whole test.
    for (const auto& row : rows) try {
        // The source tables share the book's file and stay there after their row, so each needs a
        // name of its own: Source1, Source2 and so on.
        const std::string name = "Source" + std::to_string(++made);
        ASSERT_TRUE(BackFileBeginWrite(book.File()));
        ASSERT_TRUE(BackTableCreate(book.File(), name.c_str(), row.sourceType)) << UtilGetErrorCode();
        BackTable source = BackTableOpen(book.File(), name.c_str());
        ASSERT_GT(source, 0) << UtilGetErrorCode();
        // The source table gets its start date as field 7, the number under which the row's date
        // is set further down. Rows without a start leave the field unset.
        const BackFieldRow date = {7, "StartDateTime", 0x4208, 1};
        ASSERT_TRUE(BackDefineFields(source, &date, 1));
        ASSERT_TRUE(BackFileEndWrite(book.File(), 1));
        BackRecord original = BackRecCreate(source);
        ASSERT_GT(original, 0);
        if (row.hasStart) {
            ASSERT_TRUE(BackFieldSet(original, 7, &row.sourceStart, 1));
        }
        BackRecord copy = BackRecCreate(section->sectionTable);
        ASSERT_GT(copy, 0);
        EntryCopyRequest request{};
        request.target = section;
        request.source = original;
        request.copy = copy;
        request.text0 = row.text;
        EXPECT_EQ(book.Raise(5510, (LPARAM)&request), row.answer) << row.sourceType;
        // Subject and date are read before the repair is raised, because the repair fills in a
        // missing date and would hide what the copy step left at zero.
        EXPECT_EQ(TesAnnSubject(copy), row.wantSubject) << row.sourceType;
        EXPECT_EQ(TesAnnStamp(TesAnnDate(copy, ANN_F_START)), row.wantStart) << row.sourceType;
        // The repair then makes the copy a whole entry, dated now when it had no date.
        EXPECT_EQ(book.Raise(PUMP_MSG_FINISH_COPIED_ENTRY, (LPARAM)&request), PUMP_CONTINUE) << row.sourceType;
        const TesDateTime start = TesAnnDate(copy, ANN_F_START);
        EXPECT_TRUE(UtilIsValidDate(&start)) << row.sourceType;
        // The first 10 characters of a stamp are its date, so this asks that the repaired entry
        // starts and ends on the same day.
        EXPECT_EQ(TesAnnStamp(TesAnnDate(copy, ANN_F_END)).substr(0, 10), TesAnnStamp(start).substr(0, 10)) << row.sourceType;
        BackRecClose(copy, 0);
        BackRecClose(original, 0);
        BackTableClose(source, 0);
    } catch (CTesException* e) {
        ADD_FAILURE() << e->m_text;
        // The pending error is cleared so that it cannot be taken for one of the next row's.
        UtilClearError();
    }
}

namespace {

// The store's writer of a series' instances: each a copy of the first on its own day.
INT_PTR WriteAnnInstance(int action, int, HWND, const TesDateTime* start, const TesDateTime*, INT_PTR record, INT_PTR,
                         void* context, INT_PTR, INT_PTR, INT_PTR) {
    // The action picks the step: 1 deletes the record, 2 copies it into the context's table and
    // dates the copy with the given start, and any other value writes the record as it is. Success
    // returns a record handle and failure -1.
    if (action == 1) return BackRecDelete(record) ? record : -1;
    if (action == 2) {
        INT_PTR copy = BackRecCopy(*static_cast<BackTable*>(context), record, 0);
        return copy > 0 && AnnWriteDateFields(copy, *start, false) ? copy : -1;
    }
    return BackRecWrite(record, 0) ? record : -1;
}

}  // namespace

TEST(AnnStore, DeletingARepeatingEntryAsASeriesTakesEveryInstanceOut) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    // This one-off entry shares 19 June with the instance deleted below, so a delete that went by
    // the date instead of the series would take it too.
    book.Put(section, "Stays", TesDay(2025, 6, 19), false);
    ASSERT_TRUE(FileInitRepeatStore(book.Hwnd(), book.File()) && FileOpenRepeatContext(book.Hwnd(), book.File()))
        << UtilGetErrorCode();
    // Closes the repeat context on every way out, a failed ASSERT included. It is declared after
    // the book, so it is destroyed first, while the book's window still exists.
    struct ContextCloser {
        HWND window;
        ~ContextCloser() { FileCloseRepeatContext(window); }
    } closer{book.Hwnd()};
    // A daily entry from 18 to 20 June 2025.
    BackTable table = section->sectionTable;
    BackRecord first = BackRecCreate(table);
    ASSERT_GT(first, 0);
    const int32_t repeats = 1;
    ASSERT_TRUE(BackFieldSetText(first, ANN_F_SUBJECT, 0, "Daily", -1));
    ASSERT_TRUE(AnnWriteDateFields(first, TesDay(2025, 6, 18), false));
    ASSERT_TRUE(BackFieldSet(first, ANN_F_REPEAT, &repeats, 1));
    INT_PTR rule = 0;
    const TesDateTime start = TesDay(2025, 6, 18), last = TesDay(2025, 6, 20);
    ASSERT_TRUE(RepeatOpenRule(book.Hwnd(), first, &rule, 1, &start)) << UtilGetErrorCode();
    // The rule's last day has to be set before the instances are made: from 18 to 20 June a daily
    // rule gives three.
    ASSERT_TRUE(BackFieldSet(rule, 7, &last, 1));
    ASSERT_EQ(RepeatCreateInstances(book.Hwnd(), first, &rule, "Anniversary", WriteAnnInstance, &table, 101, &start), 1)
        << UtilGetErrorCode();
    RepeatFreeRule(book.Hwnd(), first, &rule);
    BackRecClose(first, 0);
    std::vector<std::string> stored = Subjects(section);
    std::sort(stored.begin(), stored.end());
    ASSERT_EQ(stored, (std::vector<std::string>{"Daily", "Daily", "Daily", "Stays"})) << "three instances stored";

    // The user's Delete on the middle instance, answered "the whole series".
    BackRecord middle = 0;
    for (BackRecord r = BackRecOpenAt(table, ANN_F_KEY, -1); r > 0 && !middle; r = BackRecOpenAt(table, ANN_F_KEY, -2)) {
        // The subject is tested along with the day because "Stays" also falls on the 19th. The
        // instance found stays open, as the request needs its handle.
        if (TesAnnSubject(r) == "Daily" && TesAnnDate(r, ANN_F_START).day == 19) middle = r;
        else BackRecClose(r, 0);
    }
    ASSERT_GT(middle, 0);
    EntryDeleteRequest request{};
    request.entry = middle;
    request.repeatFlag = TRUE;
    request.passOn = 1;  // no Undo
    PumpMsg msg{};
    EXPECT_EQ(book.Raise(PUMP_MSG_DELETE_ENTRY, (LPARAM)&request, 0, &msg), PUMP_CONTINUE) << UtilGetErrorCode();
    EXPECT_EQ(msg.result, 1);
    BackRecClose(middle, 0);
    // The instances of the 18th and the 20th were never named in the request, so their absence
    // shows that the whole series went.
    EXPECT_EQ(Subjects(section), (std::vector<std::string>{"Stays"}));
}

TEST(AnnStore, ALinkedAnniversaryIsShownUnderItsSectionsWordForOneEntry) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackRecord entry = book.Add(section, "Linked", TesDay(2001, 6, 6), true);
    ASSERT_GT(entry, 0);
    // The buffer starts empty, so a name id that loads no string fails the comparison instead of
    // leaving stray bytes in it.
    char kind[64] = "";
    LoadStringA(UtilGetResourceModule(), AddrLinkTypeNameId(entry, 0), kind, sizeof kind);
    BackRecClose(entry, 0);
    EXPECT_STREQ(kind, "Anniversary") << "a contact's link pane names the row's kind";
}
