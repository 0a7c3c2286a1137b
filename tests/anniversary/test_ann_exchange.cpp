// An Anniversary section's part in import and archiving: an imported anniversary is marked by
// its cost and has its date fields made to agree; one the section holds already (same date,
// subject, private mark, categories and yearly mark) is left out when asked; the import's end
// takes the handler away; archiving goes by the anniversary's date.
#include <gtest/gtest.h>

#include "ann_fixture.h"
#include "bookfile/cost_codes.h"
#include "test_dates.h"

namespace {

const UINT kImportBegin = 5504, kImportEnd = 5505, kImportEntry = 5509;
const UINT kArchiveField = 5515, kArchiveEntry = 5516;

struct Incoming {
    const char* subject;
    TesDateTime date;
    bool yearly;
    int32_t isPrivate;
};

// Makes an unwritten record in the section's table with four fields set; the caller closes it. The
// end, key and cost fields are not set here, so what is read from them after the import was not
// put there by this helper.
BackRecord Fill(SectionInstance* section, const Incoming& in) {
    BackRecord r = BackRecCreate(section->sectionTable);
    EXPECT_GT(r, 0);
    EXPECT_TRUE(BackFieldSetText(r, ANN_F_SUBJECT, 0, in.subject, -1));
    EXPECT_TRUE(BackFieldSet(r, ANN_F_START, &in.date, 1));
    const int32_t yearly = in.yearly ? 1 : 0;
    EXPECT_TRUE(BackFieldSet(r, ANN_F_YEARLY, &yearly, 1));
    EXPECT_TRUE(BackFieldSet(r, ANN_F_PRIVATE, &in.isPrivate, 1));
    return r;
}

}  // namespace

TEST(AnnExchange, AnImportedAnniversaryIsRepairedAndOneHeldAlreadyIsLeftOutWhenAsked) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(BackFileBeginWrite(book.File()));
    ASSERT_TRUE(CostCreateRecords(book.File()));
    ASSERT_TRUE(BackFileEndWrite(book.File(), 1));
    ASSERT_TRUE(CostOpenTables(book.Hwnd(), book.File()));
    const Incoming stored{"Wedding", TesDay(1990, 6, 16), true, 0};
    {
        BackRecord kept = Fill(section, stored);
        // Repaired before it is written, so the stored anniversary has the same derived fields an
        // imported one gets, and the two can be compared as equals.
        ASSERT_TRUE(AnnRepairEntryRecord(book.Hwnd(), kept));
        ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
        ASSERT_TRUE(BackRecWrite(kept, 1));
        ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
        BackRecClose(kept, 0);
    }
    AnnImportBeginRequest begin{section, 0};
    ASSERT_NE(book.Raise(kImportBegin, (LPARAM)&begin), PUMP_FAIL);
    EXPECT_EQ(begin.flags, 16u);
    // Each row after the first two differs from the stored wedding in one property. The first two
    // hold the same data and differ in check: 1 asks for duplicates to be left out and gives taken
    // 0, while 0 lets the second copy in.
    const struct {
        const char* what;
        Incoming in;
        int32_t check;
        int32_t taken;
    } rows[] = {
        {"the same", stored, 1, 0},
        {"the same, duplicates kept", stored, 0, 1},
        {"another subject", {"Birthday", stored.date, true, 0}, 1, 1},
        {"another date", {"Wedding", TesDay(1990, 6, 17), true, 0}, 1, 1},
        {"one-off", {"Wedding", stored.date, false, 0}, 1, 1},
        {"private", {"Wedding", stored.date, true, 1}, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        BackRecord record = Fill(section, row.in);
        int32_t taken = 0;
        AnnImportEntryRequest entry{&taken, row.check, record};
        EXPECT_EQ(book.Raise(kImportEntry, (LPARAM)&entry), PUMP_HANDLED) << UtilGetErrorCode();
        EXPECT_EQ(taken, row.taken);
        // Repaired on the way in: the key, the end and the sign follow the date.
        const TesDateTime day = row.in.date;
        // These checks also run for the duplicate that was left out, so the repair must not depend
        // on the record being taken.
        EXPECT_EQ(TesAnnKey(record), AnnMakeKey(day, row.in.yearly));
        // The stamp starts with ten characters of date and a separator, so position 11 is where
        // the time begins; the end is the day's last second.
        EXPECT_EQ(TesAnnStamp(TesAnnDate(record, ANN_F_END)).substr(11), "23:59:59");
        const void* cost = BackFieldGet(record, ANN_F_COST, nullptr);
        ASSERT_TRUE(cost);
        EXPECT_EQ(*(const int32_t*)cost, 0) << "no cost code nor rate";
        BackRecClose(record, 0);
    }
    // A cost rate marks the entry and joins the book's list.
    BackRecord costly = Fill(section, {"Dinner", TesDay(2001, 2, 2), true, 0});
    // The rate is put in as text before the import sees the record. The rows above had no rate and
    // came out with cost 0; this one must come out with 1.
    ASSERT_TRUE(BackFieldSetText(costly, ANN_F_COST_RATE, 0, "7.25", -1));
    int32_t taken = 0;
    AnnImportEntryRequest entry{&taken, 1, costly};
    EXPECT_EQ(book.Raise(kImportEntry, (LPARAM)&entry), PUMP_HANDLED);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(*(const int32_t*)BackFieldGet(costly, ANN_F_COST, nullptr), 1);
    EXPECT_TRUE(CostCostExists(book.Hwnd(), "7.25"));
    BackRecClose(costly, 0);

    book.Raise(kImportEnd, 0);
    // A new subject and date, so with the handler still in place this record would be taken; a
    // value left at 0 shows that nothing took it.
    BackRecord late = Fill(section, {"Late", TesDay(2001, 3, 3), true, 0});
    int32_t after = 0;
    AnnImportEntryRequest lateEntry{&after, 1, late};
    book.Raise(kImportEntry, (LPARAM)&lateEntry);
    EXPECT_EQ(after, 0) << "the import's end takes the handler away";
    BackRecClose(late, 0);
}

TEST(AnnExchange, ArchivingGoesByTheDateAndTakesAnniversariesBeforeTheCutOff) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    AnnArchiveFieldRequest field{section, 0};
    book.Raise(kArchiveField, (LPARAM)&field);
    EXPECT_EQ(field.field, (uintptr_t)ANN_F_START);
    // The cut-off is 1 March 2025 and the comparison is strict: 5 January goes, 1 March itself
    // stays. Without a cut-off even 5 June is archived.
    const struct {
        TesDateTime date;
        bool cutOff;
        int32_t archive;
    } rows[] = {
        {TesDay(2025, 1, 5), true, 1},
        {TesDay(2025, 3, 1), true, 0},
        {TesDay(2025, 6, 5), true, 0},
        {TesDay(2025, 6, 5), false, 1},
    };
    for (const auto& row : rows) {
        BackRecord record = book.Add(section, "Dated", row.date, false);
        AnnArchiveEntryRequest request{section, ANN_F_START, record, {}, 0};
        if (row.cutOff) request.cutOff = TesDay(2025, 3, 1);
        else UtilClearDateTime(&request.cutOff);
        book.Raise(kArchiveEntry, (LPARAM)&request);
        EXPECT_EQ(request.archive, row.archive) << row.date.month << " " << row.cutOff;
        BackRecClose(record, 0);
    }
    // A record without the date field cannot be judged.
    BackRecord bare = BackRecCreate(section->sectionTable);
    AnnArchiveEntryRequest request{section, ANN_F_START, bare, TesDay(2025, 3, 1), 0};
    EXPECT_EQ(book.Raise(kArchiveEntry, (LPARAM)&request), PUMP_FAIL);
    EXPECT_EQ(request.archive, 0);
    BackRecClose(bare, 0);
    UtilClearError();
}
