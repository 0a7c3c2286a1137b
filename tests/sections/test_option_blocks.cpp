// Option blocks on real book files: each kind's table made once with its type code, and a
// calendar's option set loaded with defaults, saved, reloaded from the file, its time slot
// made usable and the book's working day.
#include <gtest/gtest.h>

#include <string.h>

#include "sections/sect_create.h"
#include "sections/sect_options.h"
#include "sections_fixture.h"

namespace {

// Checks a book's option tables by running seven ensure functions from a table of cases, then
// takes one calendar's CalOptionSet through load, change, save and reload. The calendar tests add
// a section, keep its row as a plain value and build a new SectionInstance from that row for each
// load or save. Because the row carries the section's id, it still finds its options after the
// book has been closed and reopened. The open file and the sections table come from the shared
// fixture, and Reopen replaces those handles, so table handles taken before it must not be used
// afterwards.
struct BlockCase {
    BOOL (*ensure)(BackFile file);
    const char* name;
    DWORD type;
    int lastField;  // a field only the block's full definition has
};

// Each type here is a multiple of 256 plus one, one above the section kind that uses the block:
// calendar rows have type 256 and their block 257, and kind 768 gets block 769. The names must
// match exactly, including the space in "Address Options".
const BlockCase kBlocks[] = {
    {SectEnsureCalendarOptions, "CalendarOptions", 257, 21},
    {SectEnsurePlannerOptions, "PlannerOptions", 513, 11},
    {SectEnsureTodoOptions, "TodoOptions", 769, 11},
    {SectEnsureAddressOptions, "Address Options", 1025, 17},
    {SectEnsureNotepadOptions, "NotepadOptions", 1281, 7},
    {SectEnsureAnniversaryOptions, "AnniversaryOptions", 1537, 7},
    {SectEnsureCallsOptions, "PhoneLogOptions", 1793, 7},
};

using OptionBlockTest = SectionsBookTest;

TEST_F(OptionBlockTest, EnsureMakesEachKindsTableWithItsTypeCodeOnce) {
    for (const BlockCase& c : kBlocks) {
        EXPECT_EQ(TableType(c.name), 0u) << c.name << " exists before it is asked for";
        // The ensure call runs inside a write, and the type is read once that write has ended, so
        // the table has to outlast it.
        ASSERT_TRUE(BackFileBeginWrite(m_file));
        EXPECT_TRUE(c.ensure(m_file)) << c.name;
        ASSERT_TRUE(BackFileEndWrite(m_file, 1));
        EXPECT_EQ(TableType(c.name), c.type) << c.name;
        EXPECT_TRUE(HasField(c.name, 3)) << c.name;
        // Field 3 is the section id. The last field is checked as well because a table made from a
        // shorter definition could pass on name, type and field 3 alone.
        EXPECT_TRUE(HasField(c.name, c.lastField)) << c.name;

        // A row stored in the block survives a second ensure: the table is not made again.
        BackTable t = BackTableOpen(m_file, c.name);
        ASSERT_GT(t, 0);
        BackRecord r = BackRecCreate(t);
        BYTE id[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_TRUE(BackFieldSet(r, 3, id, 1));
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
        BackTableClose(t, 0);
        EXPECT_TRUE(c.ensure(m_file)) << c.name;
        t = BackTableOpen(m_file, c.name);
        ASSERT_GT(t, 0);
        // A table made anew by the second ensure would count 0 rows here. The count of 1 shows
        // that the row written above is still in place.
        EXPECT_EQ(BackIndexGetCount(t, 0), 1) << c.name;
        BackTableClose(t, 0);
    }
    Reopen();
    for (const BlockCase& c : kBlocks) EXPECT_EQ(TableType(c.name), c.type) << c.name << " after reopening";
}

TEST_F(OptionBlockTest, EnsureByKindKnowsOnlyTheSevenKinds) {
    // The argument is the section kind, 768, and not the block's own type, 769.
    EXPECT_TRUE(SectEnsureKindOptions(m_file, 768));
    EXPECT_EQ(TableType("TodoOptions"), 769u);
    EXPECT_FALSE(SectEnsureKindOptions(m_file, 2304)) << "the web-address block is made elsewhere";
    EXPECT_EQ(TableType("Url Options"), 0u);
}

// A book with calendar sections, each with its option row keyed by its id.
class CalendarOptionsTest : public SectionsBookTest {
protected:
    // Creating a section moves the position on through the pointer, so m_next is stored back for
    // the next calendar. One calendar writes several rows, so the search tests for type 256 as
    // well as the name. The function returns a value and so cannot use ASSERT; a missing row is
    // reported with ADD_FAILURE and an empty row comes back.
    SectRow AddCalendar(const char* name) {
        int sequence = m_next;
        EXPECT_TRUE(SectCreateCalendarSection(nullptr, m_file, m_sections, name, name, &sequence, nullptr, nullptr));
        m_next = sequence;
        for (const SectRow& row : Rows())
            if (row.type == 256 && row.name == name) return row;
        ADD_FAILURE() << "no calendar row for " << name;
        return SectRow();
    }
    CalOptionSet Load(const SectRow& row) {
        SectionInstance instance = InstanceFor(row);
        CalOptionSet set;
        // Filling the set with 0x77 exposes a value that the loader leaves alone: an untouched
        // 16-bit field would read 30583 rather than a believable 0.
        memset(&set, 0x77, sizeof set);
        EXPECT_TRUE(SectLoadCalendarOptions(&instance, &set));
        return set;
    }
    void Save(const SectRow& row, const CalOptionSet& set) {
        SectionInstance instance = InstanceFor(row);
        EXPECT_TRUE(SectSaveCalendarOptions(&instance, &set));
    }
    int m_next = 1;
};

TEST_F(CalendarOptionsTest, ABookWithoutTheTableGetsItAtFirstLoadAndShowsTheDefaults) {
    SectRow work = AddCalendar("Work");
    // Adding the calendar has already made the options table, so it is deleted here to get a book
    // that lacks it.
    BackTable options = BackTableOpen(m_file, "CalendarOptions");
    ASSERT_GT(options, 0);
    ASSERT_TRUE(BackTableDelete(options));
    BackTableClose(options, 0);
    ASSERT_EQ(TableType("CalendarOptions"), 0u);

    CalOptionSet set = Load(work);
    EXPECT_EQ(TableType("CalendarOptions"), 257u);
    CalOptionSet expected;
    // memcmp also compares padding and untouched bytes, so the expected set must start from the
    // same 0x77 fill that Load uses.
    memset(&expected, 0x77, sizeof expected);
    SectSetCalendarDefaults(&expected, FALSE);
    EXPECT_EQ(memcmp(&set, &expected, sizeof set), 0) << "every value is the default, preferences 0";
    EXPECT_EQ(set.timeSlot, 30);
    EXPECT_EQ(set.preferences, 0);
}

TEST_F(CalendarOptionsTest, SavedOptionsComeBackFromTheFileForTheirOwnSectionOnly) {
    SectRow work = AddCalendar("Work");
    SectRow home = AddCalendar("Home");
    CalOptionSet set = Load(work);
    set.displayMode = 2;
    set.viewOptions = 0x1234567;
    set.showLines = 1;
    set.weekStart = 2;
    // Working hours are minutes after midnight: 450 is 7:30 and 1110 is 18:30. Both differ from
    // the defaults of 480 and 1080, so a save that dropped them would show.
    set.workDayStart = 450;
    set.workDayEnd = 1110;
    set.timeSlot = 15;
    set.defaultDuration = 90;
    set.showIcons = 7;
    set.preferences = 9;
    // The seven values are out of order and distinct, so a list stored sorted or shifted would not
    // compare equal.
    const int16_t showThru[7] = {0, 2, 3000, 1000, 2000, 40, 30};
    memcpy(set.showThru, showThru, sizeof showThru);
    set.minimized[0] = TRUE;
    set.minimized[19] = TRUE;
    Save(work, set);

    Reopen();
    CalOptionSet again = Load(work);
    EXPECT_EQ(again.displayMode, 2);
    EXPECT_EQ(again.viewOptions, 0x1234567);
    EXPECT_EQ(again.showLines, 1);
    EXPECT_EQ(again.weekStart, 2);
    EXPECT_EQ(again.workDayStart, 450);
    EXPECT_EQ(again.workDayEnd, 1110);
    EXPECT_EQ(again.timeSlot, 15);
    EXPECT_EQ(again.defaultDuration, 90);
    EXPECT_EQ(again.showIcons, 7);
    EXPECT_EQ(again.preferences, 9);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(again.showThru[i], showThru[i]) << i;
    for (int i = 0; i < CAL_MINIMIZED_FLAGS; ++i) EXPECT_EQ(again.minimized[i], i == 0 || i == 19) << i;

    CalOptionSet other = Load(home);
    EXPECT_EQ(other.displayMode, 3) << "the other calendar has no row and keeps the defaults";
    EXPECT_EQ(other.preferences, 0);

    // Saving again changes the one row rather than adding another.
    again.displayMode = 1;
    Save(work, again);
    EXPECT_EQ(Load(work).displayMode, 1);
    BackTable options = Keep("CalendarOptions");
    // Two saves for Work share one row, and loading Home added none of its own.
    EXPECT_EQ(BackIndexGetCount(options, 0), 1);
}

TEST_F(CalendarOptionsTest, StoredTimeSlotsLoadAsOnesThatDivideTheHour) {
    SectRow work = AddCalendar("Work");
    // Pairs of the slot given to Save and the slot the next Load must return. For example 25 comes
    // back as 30, 45 as 60, 61 as 60 and 0 as 30, while 7 and 20 return as they were.
    const struct {
        uint16_t stored, loaded;
    } slots[] = {{25, 30}, {45, 60}, {13, 15}, {7, 7}, {0, 30}, {61, 60}, {20, 20}};
    for (const auto& c : slots) {
        CalOptionSet set = Load(work);
        set.timeSlot = c.stored;
        Save(work, set);
        EXPECT_EQ(Load(work).timeSlot, c.loaded) << c.stored;
    }
}

TEST_F(CalendarOptionsTest, ARowWithoutSomeFieldsTakesTheirDefaults) {
    SectRow work = AddCalendar("Work");
    BackTable options = Keep("CalendarOptions");
    // The row is written by hand with just fields 3, 4 and 17. Field 3 has to hold the section's
    // id, or the load would not find the row and would show the defaults for a missing row
    // instead.
    BackRecord r = BackRecCreate(options);
    ASSERT_TRUE(BackFieldSet(r, 3, work.id, 1));
    int16_t mode = 1;
    ASSERT_TRUE(BackFieldSet(r, 4, &mode, 1));
    // Twelve bytes hold three flags, fewer than the set has room for. Flags 0 and 2 must load as
    // set, and those past the stored three as clear.
    const int32_t flags[3] = {1, 0, 1};
    ASSERT_TRUE(BackFieldSet(r, 17, flags, sizeof flags));
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackRecClose(r, 0);

    CalOptionSet set = Load(work);
    EXPECT_EQ(set.displayMode, 1);
    // This differs from a section with no row at all, whose preferences load as 0.
    EXPECT_EQ(set.preferences, 4) << "a row without the field has preferences 4";
    EXPECT_EQ(set.workDayStart, 480);
    EXPECT_EQ(set.timeSlot, 30);
    EXPECT_EQ(set.showThru[2], 2500);
    for (int i = 0; i < CAL_MINIMIZED_FLAGS; ++i) EXPECT_EQ(set.minimized[i], i == 0 || i == 2) << i;
}

TEST_F(CalendarOptionsTest, AReadOnlyBookIsNotWrittenButTheSaveSucceeds) {
    SectRow work = AddCalendar("Work");
    CalOptionSet set = Load(work);
    set.displayMode = 2;
    Save(work, set);

    CloseBook();
    VIRTUALFILE vf{};
    ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, m_path.c_str()));
    m_file = BackFileOpenConvert(nullptr, 0, &vf, Tags(), 0, nullptr, 5, 64, nullptr);
    GlobalFree(vf.block);
    ASSERT_GT(m_file, 0);
    // The earlier handle went with the closed book, so the sections table is opened again before
    // an instance is built from it.
    m_sections = BackTableOpen(m_file, "__SECTIONS");
    // Access below 3 is confirmed before saving. On a writable book the save would store display
    // mode 0 and the last check would fail for the wrong reason.
    ASSERT_LT(BackFileGetAccess(m_file), 3);
    set.displayMode = 0;
    Save(work, set);

    Reopen();
    EXPECT_EQ(Load(work).displayMode, 2);
}

TEST_F(CalendarOptionsTest, LoadingSetsTheCalendarTablesIndexes) {
    SectRow work = AddCalendar("Work");
    SectionInstance instance = InstanceFor(work);
    const struct {
        int field;
        int deferred;
    } indexes[] = { { 7, 0 }, { 3, 1 }, { 8, 1 } };
    // Every index is first put in the opposite state, so field 7 starts deferred and fields 3 and
    // 8 do not. A load that left them alone could not pass.
    for (const auto& index : indexes) BackIndexSetDeferred(instance.sectionTable, index.field, !index.deferred);
    CalOptionSet set{};
    EXPECT_TRUE(SectLoadCalendarOptions(&instance, &set));
    for (const auto& index : indexes)
        EXPECT_EQ(BackIndexIsDeferred(instance.sectionTable, index.field), index.deferred) << "field " << index.field;
    SectionInstance noTable = instance;
    noTable.sectionTable = 0;
    EXPECT_FALSE(SectSetCalendarIndexes(&noTable));
}

// The clock hook is a plain function with no state of its own, so the time it reports is kept
// here.
TesDateTime g_now;
BOOL FixedNow(TesDateTime* now) {
    *now = g_now;
    return TRUE;
}

TEST_F(CalendarOptionsTest, TheWorkingDayIsTodayBetweenTheFirstCalendarsHours) {
    // The time of day is deliberately not zero: 15:42:10 must be replaced by the calendar's hours,
    // with just the date kept.
    UtilSetDateTime(&g_now, 2026, 3, 14, 15, 42, 10, 55);
    // The hook outlives the test unless it is put back at the end. The checks in between are
    // EXPECTs, which carry on after a failure; an ASSERT would return early and leave the fixed
    // clock in place.
    UtilClockHook previous = UtilSetClockHook(FixedNow);
    SectRow work = AddCalendar("Work");
    SectionInstance instance = InstanceFor(work);
    TesDateTime start{}, end{};
    EXPECT_TRUE(SectGetCalendarDayHours(&instance, &start, &end));
    TesDateTime expectStart, expectEnd;
    UtilSetDateTime(&expectStart, 2026, 3, 14, 8, 0, 0, 0);
    UtilSetDateTime(&expectEnd, 2026, 3, 14, 18, 0, 0, 0);
    EXPECT_EQ(memcmp(&start, &expectStart, 8), 0) << "no row: 8:00";
    EXPECT_EQ(memcmp(&end, &expectEnd, 8), 0) << "no row: 18:00";

    CalOptionSet set = Load(work);
    // 9:30 is stored as 570 and 17:15 as 1035, and both must come back as times on the hook's
    // date.
    set.workDayStart = 9 * 60 + 30;
    set.workDayEnd = 17 * 60 + 15;
    Save(work, set);
    EXPECT_TRUE(SectGetCalendarDayHours(&instance, &start, &end));
    UtilSetDateTime(&expectStart, 2026, 3, 14, 9, 30, 0, 0);
    UtilSetDateTime(&expectEnd, 2026, 3, 14, 17, 15, 0, 0);
    EXPECT_EQ(memcmp(&start, &expectStart, 8), 0);
    EXPECT_EQ(memcmp(&end, &expectEnd, 8), 0);
    UtilSetClockHook(previous);
}

}  // namespace
