// Dates of the Anniversary section: the sort key and its order in the book, the repair of an
// entry's date fields, unchanged saves writing nothing, and which months each page of the
// quarter and half-year views shows.
#include <gtest/gtest.h>

#include <string.h>

#include "ann_fixture.h"
#include "clock.h"

namespace {

// TesDay gives the date; this adds the time, which several cases here depend on.
TesDateTime At(int y, int mo, int d, int h, int mi, int s) {
    TesDateTime t = TesDay(y, mo, d);
    t.hour = (uint8_t)h;
    t.minute = (uint8_t)mi;
    t.second = (uint8_t)s;
    return t;
}

}  // namespace

// The month sits from bit 28, the day from bit 20, the one-off mark at bit 16 and the year below
// it. For 31 December 2026 as a one-off that gives 0xC0000000 + 0x1F00000 + 0x10000 + 0x7EA =
// 0xC1F107EA. Without the mark the same day gives 0xC1F007EA.
TEST(AnnKeys, TheKeyHoldsMonthDayOneOffMarkAndYear) {
    struct Case {
        TesDateTime date;
        bool yearly;
        uint32_t key;
    } cases[] = {
        {TesDay(2026, 12, 31), false, (12u << 28) | (31u << 20) | 0x10000u | 2026u},
        {TesDay(2026, 12, 31), true, (12u << 28) | (31u << 20) | 2026u},
        {TesDay(1750, 1, 1), true, (1u << 28) | (1u << 20) | 1750u},
        {TesDay(2000, 2, 29), false, (2u << 28) | (29u << 20) | 0x10000u | 2000u},
    };
    for (const Case& c : cases) EXPECT_EQ(AnnMakeKey(c.date, c.yearly), c.key) << TesAnnStamp(c.date) << " " << c.yearly;
}

// The one-off mark lies above the year, so it outweighs it: 5 January 2005 yearly is 0x105007D5
// and 5 January 2001 as a one-off is 0x105107D1. The yearly entry comes first although its year is
// later. Entries are put in out of order so that the index has to sort them.
TEST(AnnKeys, DecemberSortsAfterJanuaryAndYearlyBeforeOneOffOnADay) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    // The top bit of December's key would sort it first if keys compared signed.
    book.Put(section, "December", TesDay(1990, 12, 24), true);
    book.Put(section, "January one-off", TesDay(2001, 1, 5), false);
    book.Put(section, "January", TesDay(2005, 1, 5), true);
    std::vector<std::string> order;
    // The walk starts with -1 and steps on with -2 until no record is returned. Each record is
    // closed once its subject has been copied.
    for (BackRecord r = BackRecOpenAt(section->sectionTable, ANN_F_KEY, -1); r > 0;
         r = BackRecOpenAt(section->sectionTable, ANN_F_KEY, -2)) {
        order.push_back(TesAnnSubject(r));
        BackRecClose(r, 0);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"January", "January one-off", "December"}));
}

// The first write differs from the stored entry only in its time of 15:30, which must not count as
// a change. The second turns the yearly entry into a one-off, so the key gains 0x10000 and the
// record becomes modified.
TEST(AnnKeys, WritingTheSameDateAgainChangesNothing) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    BackRecord entry = book.Add(section, "Same", TesDay(2003, 4, 9), true);
    ASSERT_GT(entry, 0);
    ASSERT_EQ(BackRecLock(entry), 1);
    EXPECT_FALSE(BackRecIsModified(entry));
    EXPECT_TRUE(AnnWriteDateFields(entry, At(2003, 4, 9, 15, 30, 0), true)) << "the time is cleared first";
    EXPECT_FALSE(BackRecIsModified(entry)) << "nothing differed, so nothing was written";
    EXPECT_TRUE(AnnWriteDateFields(entry, TesDay(2003, 4, 9), false));
    EXPECT_TRUE(BackRecIsModified(entry)) << "the yearly mark and the key changed";
    EXPECT_EQ(TesAnnKey(entry), AnnMakeKey(TesDay(2003, 4, 9), false));
    // Drops the unsaved change while the lock is still held; the test never writes it to the book.
    BackRecRevert(entry);
    BackRecUnlock(entry);
    BackRecClose(entry, 0);
}

// Every row ends up with an end at 23:59:59 on the day of its start, whatever end it began with. A
// start without a date becomes the clock's present moment, time included, which is why the clock
// is fixed at 09:41:07. A valid start keeps its value.
TEST(AnnRepair, TheEntrysDerivedFieldsAreMadeToAgree) {
    const TesDateTime now = At(2026, 12, 16, 9, 41, 7);
    TesFixedClock clock(now);
    TesDateTime marker{};
    UtilClearDateTime(&marker);
    struct Case {
        const char* what;
        TesDateTime start;
        TesDateTime end;
        int32_t yearly;
        const char* wantStart;
        const char* wantEnd;
    } cases[] = {
        {"an end before the start", At(2010, 6, 20, 0, 0, 0), At(2010, 6, 19, 23, 0, 0), 1, "2010-06-20 00:00:00",
         "2010-06-20 23:59:59"},
        {"a marker start", marker, At(2010, 6, 19, 23, 0, 0), 0, "2026-12-16 09:41:07", "2026-12-16 23:59:59"},
        {"an end that is a marker", At(1999, 3, 2, 0, 0, 0), marker, 1, "1999-03-02 00:00:00",
         "1999-03-02 23:59:59"},
        {"dates in order", At(1999, 3, 2, 0, 0, 0), At(1999, 3, 2, 23, 59, 59), 0, "1999-03-02 00:00:00",
         "1999-03-02 23:59:59"},
    };
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    for (const Case& c : cases) {
        BackRecord record = BackRecCreate(section->sectionTable);
        ASSERT_GT(record, 0);
        ASSERT_TRUE(BackFieldSet(record, ANN_F_START, &c.start, 1));
        ASSERT_TRUE(BackFieldSet(record, ANN_F_END, &c.end, 1));
        ASSERT_TRUE(BackFieldSet(record, ANN_F_YEARLY, &c.yearly, 1));
        // Set to 1 beforehand so that the 0 expected after the repair must have been written by
        // it.
        const int32_t one = 1;
        ASSERT_TRUE(BackFieldSet(record, ANN_F_REPEAT, &one, 1));
        EXPECT_EQ(AnnRepairEntryRecord(book.Hwnd(), record), 1) << c.what << " " << UtilGetErrorCode();
        const TesDateTime start = TesAnnDate(record, ANN_F_START);
        EXPECT_EQ(TesAnnStamp(start), c.wantStart) << c.what;
        EXPECT_EQ(TesAnnStamp(TesAnnDate(record, ANN_F_END)), c.wantEnd) << c.what;
        EXPECT_EQ(TesAnnKey(record), AnnMakeKey(start, c.yearly != 0)) << c.what;
        const int16_t* sign = (const int16_t*)BackFieldGet(record, ANN_F_SIGN, nullptr);
        ASSERT_TRUE(sign);
        // Worked out from the repaired start, as the key is. In the marker row both must follow 16
        // December 2026 and not the empty date that was stored.
        EXPECT_EQ(*sign, UtilGetZodiacSign(&start)) << c.what;
        const int32_t* repeat = (const int32_t*)BackFieldGet(record, ANN_F_REPEAT, nullptr);
        ASSERT_TRUE(repeat);
        EXPECT_EQ(*repeat, 0) << c.what;
        EXPECT_STREQ(BackFieldGetDisplay(record, ANN_F_TYPE), "1") << c.what;
        BackRecClose(record, 0);
    }
}

// Page p of the quarter view shows year 1801 + (p - 1) / 4, from month 3 * ((p - 1) % 4) + 1. Page
// 1200 gives 1801 + 299 = 2100 and month 3 * 3 + 1 = 10. By half-year, page 402 gives 1801 + 200 =
// 2001 and month 7. Page 0 answers like page 1.
TEST(AnnPages, EachDateViewPageShowsItsMonths) {
    AnnSectionState quarter{}, half{};
    quarter.view = ANN_VIEW_QUARTER;
    half.view = ANN_VIEW_HALF_YEAR;
    struct Case {
        const AnnSectionState* state;
        int page;
        int year;
        int month;
    } cases[] = {
        {&quarter, 0, 1801, 1},  {&quarter, 1, 1801, 1},  {&quarter, 2, 1801, 4},  {&quarter, 4, 1801, 10},
        {&quarter, 5, 1802, 1},  {&quarter, 1200, 2100, 10}, {&half, 1, 1801, 1},  {&half, 2, 1801, 7},
        {&half, 401, 2001, 1},   {&half, 402, 2001, 7},   {&half, 600, 2100, 7},
    };
    for (const Case& c : cases) {
        TesDateTime d{};
        EXPECT_EQ(AnnPageToDate(c.state, c.page, &d), 1);
        EXPECT_EQ(d.year, c.year) << c.state->view << "/" << c.page;
        EXPECT_EQ(d.month, c.month) << c.state->view << "/" << c.page;
        EXPECT_EQ(d.day, 1) << c.state->view << "/" << c.page;
    }
    EXPECT_EQ(AnnDateViewPageCount(ANN_VIEW_QUARTER), 1202);
    EXPECT_EQ(AnnDateViewPageCount(ANN_VIEW_HALF_YEAR), 602);
}

// A year outside 1801 to 2100 is moved to the nearer end and keeps its month. February 2150 counts
// as February 2100, page 4 * 299 + 1 = 1197 by quarter; November 2150 becomes 2 * 299 + 2 = 600 by
// half-year.
TEST(AnnPages, ADateFindsItsPageAndYearsOutsideThePagesKeepTheirMonth) {
    AnnSectionState quarter{}, half{}, zodiac{};
    quarter.view = ANN_VIEW_QUARTER;
    half.view = ANN_VIEW_HALF_YEAR;
    zodiac.view = ANN_VIEW_ZODIAC;
    struct Case {
        const AnnSectionState* state;
        TesDateTime date;
        int page;
    } cases[] = {
        {&half, TesDay(2001, 3, 15), 401},   {&half, TesDay(2001, 8, 15), 402},
        {&quarter, TesDay(1801, 1, 1), 1},   {&quarter, TesDay(2100, 12, 31), 1200},
        {&quarter, TesDay(1801, 5, 2), 2},
        // A yearly birthday of 1750 is shown from 1801: its page is its month's there.
        {&quarter, TesDay(1750, 8, 3), 3},   {&half, TesDay(1750, 8, 3), 2},
        {&quarter, TesDay(2150, 2, 1), 1197}, {&half, TesDay(2150, 11, 30), 600},
    };
    for (const Case& c : cases) {
        const int page = AnnDateToPage(&c.date, c.state);
        EXPECT_EQ(page, c.page) << c.state->view << " " << c.date.year << "-" << (int)c.date.month;
        EXPECT_GE(page, 1);
        // The last dated page is two less than the count, 1200 of 1202 or 600 of 602.
        EXPECT_LE(page, AnnDateViewPageCount(c.state->view) - 2);
    }
    TesDateTime d{};
    EXPECT_EQ(AnnPageToDate(&zodiac, 0, &d), 1) << "a list view's first page";
    EXPECT_EQ(AnnPageToDate(&zodiac, 3, &d), -1) << "a list view's later page has no date";
    // Neither call on the list view fills in a year: page 0 succeeds and page 3 fails, and both
    // leave the zero set above.
    EXPECT_EQ(d.year, 0);
    const TesDateTime any = TesDay(2001, 1, 1);
    bool raised = false;
    try {
        AnnDateToPage(&any, &zodiac);
    } catch (CTesException*) {
        // The flag is needed because a plain return from AnnDateToPage would otherwise go
        // unnoticed. Error 1 is checked afterwards and then cleared.
        raised = true;
    }
    EXPECT_TRUE(raised) << "a list view has no page of a date";
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
}
