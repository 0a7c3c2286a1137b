// The web-address section and the calendar's in-tray row on real book files: the rows each
// writes, the tables each makes once per book, what a failure leaves behind, and the two
// kinds' start routines answering a new book, an added section and a calendar's request.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "bookfile/bookfile.h"
#include "bookfile/section_list.h"
#include "bookfile/url_intray_sections.h"
#include "framework_window.h"
#include "net/net.h"
#include "section_class.h"
#include "sections/calendar/calendar.h"
#include "sections/sect_create.h"
#include "sections/web/web.h"
#include "sections_fixture.h"
#include "sqlite3.h"
#include "startup.h"

namespace {

// Creates web-address sections and calendar in-trays in real books, first by direct calls and then
// through messages to a framework window, and compares the rows, tables and positions that result.
// The position goes in and out through one variable: a web-address section or a calendar moves it
// on by two, while an in-tray leaves it alone and places its row two lower. Failure tests set up a
// table that cannot be made or opened, then check that the rows are gone and the position is
// unchanged. In the message tests each kind's start routine registers handlers that keep a pointer
// to its class record, so the window must go before the records do.
const DWORD kUrlTabRow = 0xfefffffc;
const DWORD kUrlOptionsType = 2305;
const DWORD kInBoxType = 0xfefffffb;

class WebInTrayTest : public SectionsBookTest {
protected:
    // How many tables of the file have the type.
    int TablesOfType(DWORD type) {
        // Tables are numbered from 1, and the enumeration ends at the first number for which
        // BackTableEnum fails.
        char name[128];
        DWORD t = 0;
        int count = 0;
        for (int n = 1; BackTableEnum(m_file, n, name, sizeof name, &t, nullptr); ++n)
            if (t == type) ++count;
        return count;
    }
    int TableCount() {
        char name[128];
        int n = 0;
        while (BackTableEnum(m_file, n + 1, name, sizeof name, nullptr, nullptr)) ++n;
        return n;
    }
    // The store's kind name, letter code and flag of a section table, read from the closed file.
    void SectionTableInfo(const char* table, std::string* noun, std::string* letter, int* flag) {
        // The book is closed so that SQLite can open the file directly, and reopened at the end
        // with new handles. A failed ASSERT returns from this helper early with the book still
        // closed. If the table has no row, the three results keep the values they came with.
        CloseBook();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT section_noun, section_letter, section_flag FROM s_table WHERE name=?",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(st, 1, table, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            *noun = (const char*)sqlite3_column_text(st, 0);
            *letter = (const char*)sqlite3_column_text(st, 1);
            *flag = sqlite3_column_int(st, 2);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        Reopen();
    }
    std::string UserNameOf(int index) {
        // Counts rows from 0 and returns field 7 of the one asked for. Each record is closed
        // before the next is opened or the function returns, since the table itself keeps the
        // place for BACK_POS_NEXT. An index past the last row gives "(none)".
        int i = 0;
        for (BackRecord r = BackRecOpenAt(m_sections, 0, BACK_POS_FIRST); r > 0;
             r = BackRecOpenAt(m_sections, 0, BACK_POS_NEXT), ++i) {
            std::string name = i == index ? Text(r, 7) : std::string();
            BackRecClose(r, 0);
            if (i == index) return name;
        }
        return "(none)";
    }
};

TEST_F(WebInTrayTest, AWebAddressSectionWritesItsTwoRowsAtOnePositionAndMakesItsTables) {
    // Both rows take the position passed in, 5, and the variable then moves to 7. The rows share
    // that position and are told apart by type.
    int position = 5;
    BYTE tabId[8] = {}, sectionId[8] = {};
    ASSERT_TRUE(SectCreateUrlSection(nullptr, m_file, m_sections, "Links0", "My links", &position, tabId, sectionId));
    EXPECT_EQ(position, 7) << "the next section goes two further on";

    std::vector<SectRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    const SectRow& tab = rows[0];
    EXPECT_EQ(tab.type, kUrlTabRow);
    EXPECT_EQ(tab.name, "My links");
    EXPECT_EQ(tab.sequence, 5);
    EXPECT_EQ(tab.pageColour, 0x02106280u) << "the kind's dark colour";
    EXPECT_EQ(tab.textColour, 0x02c2ffffu) << "the kind's pale colour";
    // The tab row has a type of its own and names the section kind it stands for here, 2304.
    EXPECT_EQ(tab.associated, 2304u);
    EXPECT_FALSE(tab.hasHeuristics);
    EXPECT_EQ(memcmp(tab.id, tabId, 8), 0);

    const SectRow& section = rows[1];
    EXPECT_EQ(section.type, 2304u);
    EXPECT_EQ(section.name, "Links0");
    EXPECT_EQ(section.sequence, 5);
    EXPECT_EQ(section.pageColour, 0x02d0ffffu);
    EXPECT_TRUE(section.hasHeuristics);
    EXPECT_EQ(section.heuristics, 1u);
    EXPECT_EQ(memcmp(section.id, sectionId, 8), 0);

    EXPECT_EQ(TableType("Url Options"), kUrlOptionsType);
    EXPECT_EQ(FieldName("Url Options", 4), "ViewBy");
    EXPECT_EQ(TableType("Links0"), 2304u);
    EXPECT_EQ(FieldName("Links0", 3), "Categories") << "the standard section fields";
    EXPECT_EQ(FieldName("Links0", 14), "Web Address") << "the web-address fields";

    std::string noun, letter;
    int flag = 0;
    // This helper closes and reopens the book, so it comes last. An ASSERT inside it leaves just
    // the helper, and the wrapper is what stops the test as well.
    ASSERT_NO_FATAL_FAILURE(SectionTableInfo("Links0", &noun, &letter, &flag));
    EXPECT_EQ(noun, "URL");
    EXPECT_EQ(letter, "U") << "the colour table's leading count word";
    EXPECT_EQ(flag, 1);
}

TEST_F(WebInTrayTest, ASecondWebAddressSectionMakesNoSecondOptionBlockAndTheNextSectionFollowsIt) {
    int position = 1;
    ASSERT_TRUE(SectCreateUrlSection(nullptr, m_file, m_sections, "Web", "Web", &position, nullptr, nullptr));
    // This call writes a section without making an option block. It continues from position 3,
    // where the first section left the variable, and moves it to 5.
    ASSERT_TRUE(SectCreateUrlSectionRows(nullptr, m_file, m_sections, "Web1", "More web", &position, nullptr, nullptr));
    EXPECT_EQ(position, 5);
    EXPECT_EQ(TablesOfType(kUrlOptionsType), 1);
    EXPECT_EQ(TablesOfType(2304), 2);
    ASSERT_TRUE(SectCreateCalendarSection(nullptr, m_file, m_sections, "Diary", "Diary", &position, nullptr, nullptr));

    std::vector<int> sequences;
    for (const SectRow& row : Rows()) sequences.push_back(row.sequence);
    // Two web-address sections give a pair of rows at 1 and a pair at 3; the calendar then writes
    // three rows at 5.
    EXPECT_EQ(sequences, (std::vector<int>{1, 1, 3, 3, 5, 5, 5}));
}

TEST_F(WebInTrayTest, AFailedWebAddressTableLeavesNoRowsAndPutsThePositionBack) {
    // The section's table name is taken, so its table cannot be made once its rows are written.
    ASSERT_TRUE(BackTableCreate(m_file, "Web", 256));
    // Both creation routines are tried against the same taken name, and the book must be left with
    // no rows after each, or the second round would start from leftovers.
    for (bool plain : {true, false}) {
        int position = 9;
        BOOL made = FALSE;
        {
            // The failure may arrive as a FALSE result or as a CTesException, and both count. The
            // traps for codes 87 and 1 last just for this block, and the pending error is cleared
            // before the checks.
            UtilTrap trap87(87);
            UtilTrap trap1(1);
            try {
                auto create = plain ? SectCreateUrlSection : SectCreateUrlSectionRows;
                made = create(nullptr, m_file, m_sections, "Web", "Web", &position, nullptr, nullptr);
            } catch (CTesException*) {
                made = FALSE;
            }
        }
        UtilClearError();
        EXPECT_FALSE(made) << plain;
        // The rows are written before the table fails, so an unchanged 9 shows that the advance
        // was undone too.
        EXPECT_EQ(position, 9) << plain;
        EXPECT_TRUE(Rows().empty()) << plain;
        EXPECT_EQ(TableType("Web"), 256u) << "the table that was there stays as it was";
    }
}

// The in-tray row of a calendar: the position it is asked with is the calendar's plus 2.
struct InTrayCase {
    // Put into the application's global store mode for the duration of the call.
    int storeMode;
    bool hostedName;  // the row carries the user's name
};

class InTrayRowTest : public WebInTrayTest, public testing::WithParamInterface<InTrayCase> {};

TEST_P(InTrayRowTest, TheRowSitsAtItsCalendarsPositionHiddenWithTheInBoxTable) {
    int sequence = 5;
    ASSERT_TRUE(SectCreateCalendarSection(nullptr, m_file, m_sections, "Work", "Work", &sequence, nullptr, nullptr));
    ASSERT_EQ(sequence, 7);
    const int oldMode = g_App.StoreMode;
    // The mode is global, so it is put back straight after the call and before the first check
    // that could end the test.
    g_App.StoreMode = GetParam().storeMode;
    char name[260];
    // The buffer starts full of 'x' so that an empty result must have been written by the call and
    // cannot be left over.
    memset(name, 'x', sizeof name);
    name[259] = '\0';
    BOOL made = SectCreateInBoxSection(nullptr, m_file, m_sections, name, &sequence);
    g_App.StoreMode = oldMode;
    ASSERT_TRUE(made) << UtilGetErrorCode();
    // The calendar moved the position from 5 to 7. The in-tray is handed 7, subtracts 2 to sit at
    // 5 with its calendar, and leaves the variable at 7 for the next section.
    EXPECT_EQ(sequence, 7) << "the held position does not change";

    char user[256] = "";
    DWORD size = sizeof user;
    ASSERT_TRUE(GetUserNameA(user, &size));
    const std::string expected = GetParam().hostedName ? user : "";
    EXPECT_EQ(std::string(name), expected);

    std::vector<SectRow> rows = Rows();
    // The calendar's three rows come first, which makes the in-tray row number 3 counting from 0.
    ASSERT_EQ(rows.size(), 4u);
    const SectRow& tray = rows[3];
    EXPECT_EQ(tray.type, (DWORD)SECTION_TYPE_INTRAY);
    EXPECT_EQ(tray.name, "ScheduleOptions");
    EXPECT_EQ(tray.sequence, 5);
    EXPECT_TRUE(tray.hasHeuristics);
    EXPECT_EQ(tray.heuristics, 4u) << "attached to the calendar";
    EXPECT_EQ(UserNameOf(3), expected);
    EXPECT_EQ(TableType("InBox"), kInBoxType);

    // A second calendar's in-tray finds the table there.
    ASSERT_TRUE(SectCreateCalendarSection(nullptr, m_file, m_sections, "Home", "Home", &sequence, nullptr, nullptr));
    ASSERT_TRUE(SectCreateInBoxSection(nullptr, m_file, m_sections, name, &sequence));
    // The second calendar adds three rows at 7 and its in-tray a fourth, giving eight in all. The
    // last one has index 7 and also position 7, since the variable stood at 9 when the in-tray was
    // made.
    EXPECT_EQ(Rows().size(), 8u);
    EXPECT_EQ(Rows()[7].sequence, 7);
    EXPECT_EQ(TablesOfType(kInBoxType), 1);
}

// Mode 1 is the one that must put the user's name in the row and the buffer; modes 0 and 2 must
// leave both empty.
INSTANTIATE_TEST_SUITE_P(StoreModes, InTrayRowTest,
                         testing::Values(InTrayCase{2, false}, InTrayCase{0, false}, InTrayCase{1, true}));

TEST_F(WebInTrayTest, AnInTrayWhoseInBoxCannotBeOpenedLeavesNeitherRowNorTable) {
    // The book's "InBox" is one included from another book that has gone since.
    TesTempDir otherDir;
    const std::string otherPath = otherDir.File("Other.TS6");
    {
        VIRTUALFILE vf{};
        ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, otherPath.c_str()));
        ASSERT_TRUE(BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
        BackFile other = BackFileOpenConvert(nullptr, 0, &vf, Tags(), 0, nullptr, 5, 66, nullptr);
        ASSERT_GT(other, 0);
        ASSERT_TRUE(BackInTrayCreate(other, "", kInBoxType));
        BackFileClose(other);
        // The attachment uses the same VIRTUALFILE as the other book, so its block is freed after
        // this call and not before.
        ASSERT_TRUE(BackTableAttach(m_file, &vf, "InBox"));
        GlobalFree(vf.block);
    }
    // The other book was closed above, so its file can go together with SQLite's "-wal" and "-shm"
    // companions and the ".lck" file. The attached "InBox" is then still listed in this book but
    // has nothing behind it.
    for (const char* side : {"", "-wal", "-shm", ".lck"}) DeleteFileA((otherPath + side).c_str());

    int sequence = 3;
    ASSERT_TRUE(SectCreateCalendarSection(nullptr, m_file, m_sections, "Work", "Work", &sequence, nullptr, nullptr));
    // Counted after the calendar has made its own tables, so that the later comparison covers the
    // in-tray call alone.
    const int tables = TableCount();
    char name[260] = "";
    // Starting from TRUE means that the check below passes only after a real FALSE or an
    // exception.
    BOOL made = TRUE;
    try {
        made = SectCreateInBoxSection(nullptr, m_file, m_sections, name, &sequence);
    } catch (CTesException*) {
        made = FALSE;
    }
    EXPECT_FALSE(made);
    EXPECT_TRUE(UtilIsErrorPending()) << "the store's error is left for the caller to report";
    UtilClearError();
    // The calendar moved the position from 3 to 5, and the failed in-tray must not move it
    // further.
    EXPECT_EQ(sequence, 5);
    std::vector<SectRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3u) << "the in-tray row was taken back";
    for (const SectRow& row : rows) EXPECT_NE(row.type, (DWORD)SECTION_TYPE_INTRAY);
    EXPECT_EQ(TableCount(), tables);
}

// The two kinds' start routines on a real framework window.
class WebInTrayKindTest : public WebInTrayTest {
protected:
    // The window goes first because its handlers hold pointers to these class records. The names
    // came from LocalAlloc and are released with LocalFree before their records.
    void TearDown() override {
        m_window.Destroy();
        for (SectionClass* record : m_records) {
            LocalFree(record->name);
            delete record;
        }
        WebInTrayTest::TearDown();
    }
    // Fills in the tag and the name before the start routine sees the record, which sets the
    // remaining values itself, such as the type. The record is put in m_records before the call,
    // so that TearDown frees it even if the start fails.
    SectionClass* Start(SectionStartProc start, const char* name) {
        auto* record = new SectionClass{};
        record->tag = SECTION_CLASS_TAG;
        record->name = (char*)LocalAlloc(LPTR, strlen(name) + 1);
        strcpy(record->name, name);
        m_records.push_back(record);
        EXPECT_TRUE(start(m_window.Hwnd(), record)) << name;
        return record;
    }
    SectCreateRequest Request(DWORD type, const char* name, const char* table, int sequence) {
        SectCreateRequest request{};
        request.file = m_file;
        request.sectionsTable = m_sections;
        request.sequence = sequence;
        request.type = type;
        request.name = name;
        // The title is a writable buffer of the fixture, because the in-tray handler writes the
        // user's name into it. The other names are plain pointers and must outlive the request.
        request.title = m_title;
        request.tableName = table;
        return request;
    }
    int Raise(UINT message, SectCreateRequest* request) {
        return PumpRaiseEventEvent(m_window.Hwnd(), message, 0, (LPARAM)request, nullptr, nullptr);
    }

    TesFrameworkWindow m_window;
    std::vector<SectionClass*> m_records;
    char m_title[260] = "Book";
};

TEST_F(WebInTrayKindTest, TheKindsRegisterTheirHandlersWithTheirClassRecords) {
    SectionClass* web = Start(UrlSectionClassInit, "Web Addresses");
    SectionClass* mail = Start(MailSectionStart, "");
    EXPECT_EQ(web->type, 2304u);
    EXPECT_FALSE(web->unlisted) << "the user may add web-address sections";
    EXPECT_EQ(mail->type, (DWORD)SECTION_TYPE_INTRAY);
    EXPECT_TRUE(mail->unlisted) << "nobody adds an in-tray by hand";
    const std::vector<uintptr_t> webOnly = {(uintptr_t)web}, mailOnly = {(uintptr_t)mail};
    // The lists hold the first word of each registered handler, which is the kind's class record.
    // Comparing whole lists also shows that the in-tray kind does not listen for new books or
    // added sections.
    EXPECT_EQ(TesChainWords(m_window.Hwnd(), TES_TABLE_MESSAGE, PUMP_MSG_NEW_FILE), webOnly);
    EXPECT_EQ(TesChainWords(m_window.Hwnd(), TES_TABLE_MESSAGE, PUMP_MSG_ADD_SECTION), webOnly);
    EXPECT_EQ(TesChainWords(m_window.Hwnd(), TES_TABLE_MESSAGE, PUMP_MSG_CREATE_INTRAY), mailOnly);
}

TEST_F(WebInTrayKindTest, ANewBookGetsOneWebAddressSectionAndItsCalendarAnInTray) {
    // The in-tray kind starts first, yet its row follows the calendar's. It has no new-book
    // handler of its own and acts when the calendar asks for an in-tray.
    Start(MailSectionStart, "");
    Start(CalSectionStart, "Calendar");
    Start(UrlSectionClassInit, "Web Addresses");
    FileNewFileRecord record{};
    record.file = m_file;
    record.sectionsTable = m_sections;
    record.sequence = 1;
    record.path = "C:\\Temp\\TS1.TS6";
    // PUMP_CONTINUE lets the message reach the next kind, so one new-book message serves both the
    // calendar and the web addresses. The calendar takes the position from 1 to 3 and the
    // web-address section from 3 to 5.
    EXPECT_EQ(PumpRaiseEventEvent(m_window.Hwnd(), PUMP_MSG_NEW_FILE, 0, (LPARAM)&record, nullptr, nullptr),
              PUMP_CONTINUE);
    EXPECT_EQ(record.sequence, 5);

    std::vector<std::pair<DWORD, int>> kinds;
    for (const SectRow& row : Rows()) kinds.push_back({row.type, row.sequence});
    const std::vector<std::pair<DWORD, int>> expected = {
        {kUrlTabRow, 1}, {258, 1}, {256, 1}, {SECTION_TYPE_INTRAY, 1}, {kUrlTabRow, 3}, {2304, 3}};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(Rows()[4].name, "Web Addresses");
    EXPECT_EQ(Rows()[5].name, "Web Addresses") << "the kind's name is also its table's";
    EXPECT_EQ(TableType("Web Addresses"), 2304u);
    EXPECT_EQ(TablesOfType(kUrlOptionsType), 1);
    EXPECT_EQ(TablesOfType(kInBoxType), 1);
}

TEST_F(WebInTrayKindTest, ANewBookWhoseWebAddressSectionFailsIsRefused) {
    Start(UrlSectionClassInit, "Web Addresses");
    // The kind's name doubles as its table's name in a new book, so taking that name makes the
    // handler fail.
    ASSERT_TRUE(BackTableCreate(m_file, "Web Addresses", 256));
    FileNewFileRecord record{};
    record.file = m_file;
    record.sectionsTable = m_sections;
    record.sequence = 3;
    int answer;
    {
        UtilTrap trap87(87);
        UtilTrap trap1(1);
        answer = PumpRaiseEventEvent(m_window.Hwnd(), PUMP_MSG_NEW_FILE, 0, (LPARAM)&record, nullptr, nullptr);
    }
    UtilClearError();
    EXPECT_EQ(answer, PUMP_FAIL);
    // A refused book leaves the shared record's position where it was, at 3.
    EXPECT_EQ(record.sequence, 3);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(TablesOfType(kUrlOptionsType), 0) << "the option block went with the new book's write";
}

TEST_F(WebInTrayKindTest, AnAddedSectionIsMadeOnlyWhenItIsAWebAddressSection) {
    Start(UrlSectionClassInit, "Web Addresses");
    // The recorder is added after the kind's handler, so it counts the messages that handler
    // passes on. One it answers with PUMP_HANDLED stops there.
    TesEventRecorder after(m_window.Hwnd());
    after.Listen(PUMP_MSG_ADD_SECTION);
    SectCreateRequest other = Request(768, "Jobs", "Jobs0", 9);
    EXPECT_EQ(Raise(PUMP_MSG_ADD_SECTION, &other), PUMP_CONTINUE);
    EXPECT_EQ(after.Count(PUMP_MSG_ADD_SECTION), 1u);
    EXPECT_EQ(other.sequence, 9);
    EXPECT_TRUE(Rows().empty());

    SectCreateRequest web = Request(2304, "Bookmarks", "Bookmarks0", 9);
    EXPECT_EQ(Raise(PUMP_MSG_ADD_SECTION, &web), PUMP_HANDLED);
    // Still 1 from the request for type 768, which was passed on with its position untouched.
    EXPECT_EQ(after.Count(PUMP_MSG_ADD_SECTION), 1u) << "the web-address kind answered it";
    EXPECT_EQ(web.sequence, 11);
    std::vector<SectRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Bookmarks");
    EXPECT_EQ(rows[1].name, "Bookmarks0");
    EXPECT_EQ(TableType("Bookmarks0"), 2304u);
    EXPECT_EQ(TableType("Url Options"), kUrlOptionsType);

    // A table name that is taken fails the request and writes nothing.
    ASSERT_TRUE(BackTableCreate(m_file, "Taken", 256));
    SectCreateRequest taken = Request(2304, "Taken", "Taken", 11);
    int answer;
    {
        UtilTrap trap87(87);
        UtilTrap trap1(1);
        answer = Raise(PUMP_MSG_ADD_SECTION, &taken);
    }
    UtilClearError();
    EXPECT_EQ(answer, PUMP_FAIL);
    EXPECT_EQ(taken.sequence, 11);
    // The two rows are those of the section that succeeded; the failed request added none and did
    // not remove them.
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(WebInTrayKindTest, TheInTrayKindMakesTheRowAskedForAndWritesTheNameIntoTheTitle) {
    Start(MailSectionStart, "");
    int sequence = 5;
    ASSERT_TRUE(SectCreateCalendarSection(nullptr, m_file, m_sections, "Work", "Work", &sequence, nullptr, nullptr));
    // The request describes the calendar, type 256, and carries the position after it, 7, so the
    // in-tray row lands at 5.
    SectCreateRequest request = Request(256, "Work", "Work", sequence);
    EXPECT_EQ(Raise(PUMP_MSG_CREATE_INTRAY, &request), PUMP_HANDLED);
    // The buffer started as "Book", so the empty string shows that the handler did overwrite it.
    EXPECT_STREQ(m_title, "") << "a book of its own store has no user name";
    std::vector<SectRow> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].type, (DWORD)SECTION_TYPE_INTRAY);
    EXPECT_EQ(rows[3].sequence, 5);
    EXPECT_EQ(TableType("InBox"), kInBoxType);
}

}  // namespace
