// New sections of the standard kinds on real book files: the rows each kind writes, the
// tables it makes, the Calendar's day notes, and what a failure leaves behind.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "sections/sect_create.h"
#include "sections/sect_options.h"
#include "sections_fixture.h"

namespace {

using NewSectionTest = SectionsBookTest;

// The type of the row that stands for the tab itself. A new section writes it first, with the
// kind's own type in the associated field.
const DWORD kTab = 0xfefffffc;

// When hasHeuristics is false the row must have no stored value, only the field's default, and the
// heuristics number here is not compared.
struct ExpectedRow {
    DWORD type;
    COLORREF pageColour;
    bool hasHeuristics;
    DWORD heuristics;
};

// What one kind must write and make. The two tab colours are compared with the tab row's page and
// text colours; the rows are those after the tab row, in the order written.
struct KindCase {
    DWORD type;
    const char* tableName;
    COLORREF tabColour;
    COLORREF lightColour;
    bool tabHasHeuristics;
    DWORD tabHeuristics;
    std::vector<ExpectedRow> rows;
    DWORD tableType;
    const char* optionTable;
    int kindField;     // a field only the kind's own field set defines (0: none checked)
    bool commonFields; // the dated kinds carry the common entry fields 7 to 17
};

// All seven are made one after another in the same book, so their table names must differ.
// Calendar and Notepad write two rows besides the tab row, the other five one each.
const KindCase kKinds[] = {
    {256, "Diary", 0x02604110, 0x02ffe2a1, true, 0x92,
     {{258, 0x02ffffff, false, 0}, {256, 0x02ffffff, true, 0x13}}, 256, "CalendarOptions", 35, true},
    {512, "Plans", 0x025262a1, 0x02b0e1ff, true, 0xd2, {{512, 0x02ffffff, true, 3}}, 512, "PlannerOptions", 20, true},
    {768, "Tasks", 0x02626000, 0x02ffffc1, true, 0x82, {{768, 0x02c2ffff, true, 3}}, 768, "TodoOptions", 20, true},
    {1024, "People", 0x023c6000, 0x02d5ffc1, false, 0, {{1024, 0x02d0ffff, true, 1}}, 1024, "Address Options", 0,
     false},
    {1296, "Notes", 0x02623f81, 0x02cec0ff, true, 0x80,
     {{1282, 0x02d0ffff, false, 0}, {1296, 0x02ffffff, true, 0x121}}, 1296, "NotepadOptions", 0, false},
    {1536, "Dates", 0x02813160, 0x02ffbfe1, true, 0x82, {{1536, 0x02ffffff, true, 3}}, 1536, "AnniversaryOptions",
     0, true},
    {1792, "Phone", 0x023f8282, 0x02b4f1f1, true, 0x82, {{1792, 0x02d0ffff, true, 3}}, 1792, "PhoneLogOptions", 0,
     true},
};

TEST_F(NewSectionTest, EachKindWritesItsTabRowAndRowsAtOnePositionAndMakesItsTables) {
    // Carried from kind to kind: the first takes 5, the next 7, and the last 17.
    int sequence = 5;
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.tableName);
        std::string display = std::string("My ") + c.tableName;
        // Rows of earlier kinds stay in the table, so this count is the index of the new tab row.
        size_t before = Rows().size();
        BYTE tabId[8] = {}, rowId[8] = {};
        int at = sequence;
        ASSERT_TRUE(SectCreateKindSection(nullptr, c.type, m_file, m_sections, c.tableName, display.c_str(), &sequence,
                                          tabId, rowId));
        EXPECT_EQ(sequence, at + 2);

        std::vector<SectRow> rows = Rows();
        ASSERT_EQ(rows.size(), before + 1 + c.rows.size());
        const SectRow& tab = rows[before];
        EXPECT_EQ(tab.type, kTab);
        EXPECT_EQ(tab.name, display);
        EXPECT_EQ(tab.sequence, at);
        EXPECT_EQ(tab.pageColour, c.tabColour);
        EXPECT_EQ(tab.textColour, c.lightColour);
        EXPECT_EQ(tab.associated, c.type);
        EXPECT_EQ(tab.hasHeuristics, c.tabHasHeuristics);
        // Without this test a tab row with no stored value, as for type 1024, would have the
        // field's default compared.
        if (c.tabHasHeuristics) {
            EXPECT_EQ(tab.heuristics, c.tabHeuristics);
        }
        EXPECT_EQ(memcmp(tabId, tab.id, 8), 0) << "the tab row's id is handed out";
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const SectRow& row = rows[before + 1 + i];
            EXPECT_EQ(row.type, c.rows[i].type) << i;
            EXPECT_EQ(row.name, c.tableName) << i;
            EXPECT_EQ(row.sequence, at) << i;
            EXPECT_EQ(row.pageColour, c.rows[i].pageColour) << i;
            EXPECT_EQ(row.hasHeuristics, c.rows[i].hasHeuristics) << i;
            if (c.rows[i].hasHeuristics) {
                EXPECT_EQ(row.heuristics, c.rows[i].heuristics) << i;
            }
        }
        // For the Calendar this is the id of the 258 row and for the Notepad that of the 1282 row,
        // not of the row that carries the kind's own type.
        EXPECT_EQ(memcmp(rowId, rows[before + 1].id, 8), 0) << "the first row of the kind's is handed out";

        EXPECT_EQ(TableType(c.tableName), c.tableType);
        // An option table's type is the kind's type plus 1, for example 257 for 256. Notepad is
        // the exception: 1281, not 1297.
        EXPECT_EQ(TableType(c.optionTable), c.type == 1296 ? 1281u : c.type + 1);
        EXPECT_TRUE(HasField(c.tableName, 3)) << "the standard section fields";
        EXPECT_TRUE(HasField(c.tableName, 6)) << "the standard section fields";
        // FieldName is empty for a missing field, so the comparison works both ways: the dated
        // kinds must have both names, and Contacts and Notepad must not.
        EXPECT_EQ(FieldName(c.tableName, 7) == "StartDateTime" && FieldName(c.tableName, 17) == "Reserved",
                  c.commonFields);
        if (c.kindField) {
            EXPECT_TRUE(HasField(c.tableName, c.kindField));
        }
    }
    // Up to here the rows were read through the handles that wrote them; after this they come from
    // the file. Seven tab rows and 2+1+1+1+2+1+1 others make 16.
    Reopen();
    EXPECT_EQ(Rows().size(), 16u) << "seven tab rows and nine rows of the kinds, kept in the file";
}

TEST_F(NewSectionTest, ANewCalendarHasItsDayNotesTableNamedInItsSecondaryTable) {
    int sequence = 3;
    // Both id outputs may be null when the caller does not need them.
    ASSERT_TRUE(SectCreateCalendarSection(nullptr, m_file, m_sections, "Work", "Work", &sequence, nullptr, nullptr));
    EXPECT_EQ(sequence, 5);
    std::vector<SectRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].type, kTab);
    EXPECT_EQ(rows[1].type, 258u);
    EXPECT_EQ(rows[2].type, 256u);
    for (const SectRow& row : rows) EXPECT_EQ(row.sequence, 3) << "one Sequence for the calendar's three rows";
    EXPECT_EQ(rows[2].secondary, "Work_DN");
    EXPECT_EQ(rows[1].secondary, "") << "only the 256 row names the day notes";
    EXPECT_EQ(TableType("Work"), 256u);
    EXPECT_EQ(TableType("Work_DN"), 259u);
    EXPECT_TRUE(HasField("Work", 35)) << "the calendar fields";
    // Among these are the fields the day records use: 7 for the day, 8 for the text and 9 for a
    // number that starts at 0.
    for (int field = 3; field <= 9; ++field) EXPECT_TRUE(HasField("Work_DN", field)) << field;
    EXPECT_TRUE(HasField("Work", 7));
}

// An empty secondary name matters to readers: InstanceFor then leaves secondaryTable at 0, and the
// search for a day record gives 0 for such an instance.
TEST_F(NewSectionTest, AnExistingDayNotesTableIsReusedAndNotNamed) {
    ASSERT_TRUE(BackTableCreate(m_file, "Work_DN", 259));
    BackTable notes = BackTableOpen(m_file, "Work_DN");
    ASSERT_GT(notes, 0);
    ASSERT_TRUE(ConvDefineDnTableFields(notes));
    BackRecord note = BackRecCreate(notes);
    ASSERT_TRUE(BackFieldSet(note, 8, "kept", -1));
    ASSERT_TRUE(BackRecWrite(note, 1));
    BackRecClose(note, 0);
    // The test's own handle is closed before the section is made, and the table is opened again
    // afterwards to count what it holds.
    BackTableClose(notes, 0);

    int sequence = 1;
    ASSERT_TRUE(SectCreateCalendarSection(nullptr, m_file, m_sections, "Work", "Work", &sequence, nullptr, nullptr));
    std::vector<SectRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].secondary, "");
    notes = Keep("Work_DN");
    EXPECT_EQ(BackIndexGetCount(notes, 0), 1) << "the day note stored before is still there";
}

TEST_F(NewSectionTest, AFailedTableCreationLeavesNoRowsAndPutsTheSequenceBack) {
    // A table of the section's name exists already, so the section's own table cannot be
    // made after its rows were written.
    ASSERT_TRUE(BackTableCreate(m_file, "Work", 256));
    // The loop runs in one book, so a row left by one kind would also show up in the checks of the
    // kinds after it.
    for (DWORD type : {256u, 512u, 768u, 1024u, 1296u, 1536u, 1792u}) {
        int sequence = 7;
        UtilTrap trap87(87);
        UtilTrap trap1(1);
        BOOL made = FALSE;
        // A failure may come back as FALSE or be thrown as an exception; the test accepts either
        // and judges by what is left in the book.
        try {
            made = SectCreateKindSection(nullptr, type, m_file, m_sections, "Work", "Work", &sequence, nullptr, nullptr);
        } catch (CTesException*) {
            made = FALSE;
        }
        UtilClearError();
        EXPECT_FALSE(made) << type;
        EXPECT_EQ(sequence, 7) << type;
        EXPECT_TRUE(Rows().empty()) << type;
        // Only the Calendar makes day notes; the clash over its own table must not leave that
        // second table behind.
        EXPECT_EQ(TableType("Work_DN"), 0u) << type;
    }
}

TEST_F(NewSectionTest, RowsOperationMakesTheOptionBlockInsideItsOwnWrite) {
    int sequence = 1;
    // Calls the To Do routine directly, not through SectCreateKindSection, and expects the same
    // tables and the same step of 2.
    ASSERT_TRUE(SectCreateTodoSectionRows(nullptr, m_file, m_sections, "Tasks", "Tasks", &sequence, nullptr, nullptr));
    EXPECT_EQ(TableType("TodoOptions"), 769u);
    EXPECT_EQ(TableType("Tasks"), 768u);
    EXPECT_EQ(sequence, 3);
}

TEST_F(NewSectionTest, DayRecordsAreFoundByDayOrMadeUnstored) {
    int sequence = 1;
    ASSERT_TRUE(SectCreateCalendarSection(nullptr, m_file, m_sections, "Work", "Work", &sequence, nullptr, nullptr));
    // Row 2 is the 256 row, the one that names "Work_DN", so the instance gets the day notes as
    // its secondary table. Both tables stay open until the book closes.
    SectionInstance calendar = InstanceFor(Rows()[2]);
    ASSERT_GT(calendar.secondaryTable, 0);
    TesDateTime day;
    UtilSetDateTime(&day, 2026, 5, 4, 0, 0, 0, 0);

    BackRecord made = SectFindOrCreateDayRecord(&calendar, &day);
    ASSERT_GT(made, 0);
    EXPECT_FALSE(BackRecIsStored(made)) << "the caller stores it";
    // Field 7 holds the day as the 8 bytes of a TesDateTime, and the new record has it filled in
    // already, so the caller only adds the text and writes it.
    EXPECT_EQ(memcmp(BackFieldGet(made, 7, nullptr), &day, 8), 0);
    EXPECT_EQ(Text(made, 8), "");
    EXPECT_EQ(Number(made, 9), 0u);
    ASSERT_TRUE(BackFieldSet(made, 8, "Dentist at ten", -1));
    ASSERT_TRUE(BackRecWrite(made, 1));
    // The caller closes the record whether it was found or made; writing it does not do so.
    BackRecClose(made, 0);

    BackRecord found = SectFindOrCreateDayRecord(&calendar, &day);
    ASSERT_GT(found, 0);
    EXPECT_TRUE(BackRecIsStored(found));
    EXPECT_EQ(Text(found, 8), "Dentist at ten");
    BackRecClose(found, 0);

    // Only the day differs from the stored note, so a search that ignored the day would return the
    // stored record here.
    TesDateTime other = day;
    other.day = 5;
    BackRecord fresh = SectFindOrCreateDayRecord(&calendar, &other);
    ASSERT_GT(fresh, 0);
    EXPECT_FALSE(BackRecIsStored(fresh)) << "another day has no note yet";
    BackRecClose(fresh, 0);

    // A copy with the same handles apart from the cleared one; the table itself stays open through
    // the fixture's list.
    SectionInstance without = calendar;
    without.secondaryTable = 0;
    EXPECT_EQ(SectFindOrCreateDayRecord(&without, &day), 0);
}

}  // namespace
