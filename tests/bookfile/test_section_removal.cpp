// Removing sections whose rows share tables, and included sections, from real books: the
// rows and the tables they alone name go together or not at all, an included section lets
// go only of what its own rows attached, and the program's own new book stays sound after
// losing its Calendar, its Notepad and an included section.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/command_line_book.h"
#include "fake_section_kind.h"
#include "file_fixture.h"
#include "framework_window.h"
#include "message_boxes.h"
#include "other_book.h"
#include "render/settings.h"
#include "section_class.h"
#include "sections/sect_create.h"
#include "section_kinds.h"
#include "sectlist_fixture.h"
#include "bookfile/settings_hooks.h"
#include "sqlite3.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"

namespace {

// ---- sections of the standard kinds written into a test book

// The book of a test with the rows the Calendar, Notepad and To Do kinds write for a new
// section, and kinds that start their instances.
class SharedTableRemoval : public ::testing::Test {
protected:
    void SetUp() override {
        book.AddCovers();
        int sequence = 1;
        for (auto [type, name] : {std::pair<DWORD, const char*>{SECTION_TYPE_CALENDAR, "Calendar"},
                                  {SECTION_TYPE_NOTEPAD, "Notepad"},
                                  {SECTION_TYPE_TODO, "To Do"}})
            ASSERT_TRUE(SectCreateKindSection(book.Hwnd(), type, book.File(), book.Sections(), name, name, &sequence,
                                              nullptr, nullptr))
                << name << " " << UtilGetErrorCode();
        ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE)) << UtilGetErrorCode();
    }
    SectionInstance* Head(const char* name) {
        std::vector<std::string> names = book.Names();
        std::vector<SectionInstance*> list = book.Instances();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->type == kLeaf && names[i] == name) return list[i];
        return nullptr;
    }

    TesSectBook book;
    TesFakeSectionKind calendar{book.Hwnd(), SECTION_TYPE_CALENDAR, "Calendar"};
    TesFakeSectionKind notepad{book.Hwnd(), SECTION_TYPE_NOTEPAD, "Notepad", false};
    TesFakeSectionKind todo{book.Hwnd(), SECTION_TYPE_TODO, "To Do", false};
    TesScriptedMessageBoxes boxes;
};

TEST_F(SharedTableRemoval, ACalendarOrNotepadGoesWithEveryRowAndEveryTableItsRowsName) {
    struct Case {
        const char* name;
        std::vector<const char*> tables;  // what its rows name
        std::vector<std::string> left;    // the rows left, in book order
    };
    const Case cases[] = {
        {"Calendar", {"Calendar", "Calendar_DN"},
         {"__FRONTCOVER__", "Notepad", "Notepad", "Notepad", "To Do", "To Do", "__BACKCOVER__"}},
        {"Notepad", {"Notepad"}, {"__FRONTCOVER__", "To Do", "To Do", "__BACKCOVER__"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : c.tables) ASSERT_TRUE(book.HasTable(table)) << table;
        SectionInstance* head = Head(c.name);
        ASSERT_TRUE(head);
        EXPECT_TRUE(SectRemoveSection(book.Hwnd(), head, FALSE)) << UtilGetErrorCode();
        EXPECT_FALSE(UtilIsErrorPending()) << UtilGetErrorCode();
        UtilClearError();
        EXPECT_EQ(book.Names(), c.left);
        std::vector<std::string> stored;
        for (const auto& row : book.StoredRows()) stored.push_back(row.second);
        EXPECT_EQ(stored, c.left);
        for (const char* table : c.tables) EXPECT_FALSE(book.HasTable(table)) << table;
        EXPECT_TRUE(book.HasTable("To Do"));
        EXPECT_EQ(boxes.Count(), 0u);
    }
    // Renumbered: the sections left take 3, 5, ...
    EXPECT_EQ(book.Sequences(), (std::vector<int>{0, 3, 3, SECTIONS_LAST_SEQUENCE}));
}

TEST_F(SharedTableRemoval, ARowThatCannotBeLockedLeavesTheWholeSectionAndItsTablesInTheBook) {
    const std::vector<std::pair<DWORD, std::string>> before = book.StoredRows();
    SectionInstance* head = Head("Calendar");
    ASSERT_TRUE(head);
    // Another handle of this book edits the calendar's last row, so that row cannot be taken.
    SectionInstance* last = head->next->next;
    ASSERT_EQ(last->type, (DWORD)SECTION_TYPE_CALENDAR);
    BackRecord editing = BackRecFind(book.Sections(), SECTIONS_FIELD_ID, last->storedId, 0);
    ASSERT_GT(editing, 0);
    ASSERT_EQ(BackRecLock(editing), 1);

    EXPECT_FALSE(SectRemoveSection(book.Hwnd(), head, FALSE));
    UtilClearError();
    EXPECT_EQ(book.StoredRows(), before);
    for (const char* table : {"Calendar", "Calendar_DN"}) EXPECT_TRUE(book.HasTable(table)) << table;
    // The book lists what its file holds, and the section can go once the row is free.
    EXPECT_EQ(book.Names().size(), before.size());
    BackRecUnlock(editing);
    BackRecClose(editing, 0);
    head = Head("Calendar");
    ASSERT_TRUE(head);
    EXPECT_TRUE(SectRemoveSection(book.Hwnd(), head, FALSE)) << UtilGetErrorCode();
    EXPECT_FALSE(book.HasTable("Calendar_DN"));
    EXPECT_EQ(book.StoredRows().size(), before.size() - 3);
}

// ---- included sections

class IncludedRemoval : public ::testing::Test {
protected:
    void SetUp() override {
        book.AddCovers();
        ASSERT_TRUE(TesFakeSectionKind::WriteSection(book.File(), book.Sections(), SECTION_TYPE_TODO, "Mine",
                                                     "MineTable", 3));
        ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE)) << UtilGetErrorCode();
    }
    // Includes the other book's section at a position under a display name; its head.
    SectionInstance* Include(int sourceSequence, const char* display) {
        BackRecord source = other.TabRow(sourceSequence);
        EXPECT_GT(source, 0);
        int position = SectNewSectionPosition(book.Hwnd(), book.Instances().back());
        SectionInstance* made = nullptr;
        EXPECT_TRUE(SectCopySection(book.Hwnd(), book.Sections(), source, &other.name, position, nullptr, &position,
                                    display, &made, TRUE))
            << UtilGetErrorCode();
        BackRecClose(source, 0);
        return made;
    }

    TesSectBook book;
    TesFakeSectionKind kind{book.Hwnd(), SECTION_TYPE_TODO, "To Do"};
    TesOtherBook other{book.Dir().File("Other.TS6")};
    TesScriptedMessageBoxes boxes;
};

TEST_F(IncludedRemoval, ASectionShownUnderItsTablesNameDetachesThatTableOnce) {
    other.AddSection("Work", "Work", 3);
    SectionInstance* head = Include(3, "Work");
    ASSERT_TRUE(head);
    ASSERT_EQ(TesOtherBook::FirstEntry(book.File(), "Work"), "Work");

    EXPECT_TRUE(SectRemoveSection(book.Hwnd(), head, FALSE)) << UtilGetErrorCode();
    EXPECT_FALSE(UtilIsErrorPending()) << UtilGetErrorCode();
    UtilClearError();
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "Mine", "MineTable", "__BACKCOVER__"}));
    EXPECT_EQ(book.StoredRows().size(), 4u);
    EXPECT_FALSE(book.HasTable("Work"));
    EXPECT_EQ(TesOtherBook::FirstEntry(other.file, "Work"), "Work") << "the other book keeps its table";
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(IncludedRemoval, ASectionNamedLikeAnotherIncludedSectionsTableLeavesThatTableAttached) {
    other.AddSection("Alpha", "Beta", 3);
    other.AddSection("Gamma", "Delta", 5);
    ASSERT_TRUE(Include(3, "Alpha"));
    // Shown under the name the first included section's table is attached by.
    SectionInstance* second = Include(5, "Beta");
    ASSERT_TRUE(second);

    EXPECT_TRUE(SectRemoveSection(book.Hwnd(), second, FALSE)) << UtilGetErrorCode();
    UtilClearError();
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "Mine", "MineTable", "Alpha", "Beta",
                                                      "__BACKCOVER__"}));
    EXPECT_FALSE(book.HasTable("Delta"));
    // The first included section still reads its table, through its open handle and anew.
    std::vector<SectionInstance*> list = book.Instances();
    ASSERT_EQ(list.size(), 6u);
    {
        UtilTrap detached(99);
        BackRecord entry = BackRecOpenAt(list[4]->sectionTable, 0, BACK_POS_FIRST);
        EXPECT_GT(entry, 0) << UtilGetErrorCode();
        if (entry > 0) BackRecClose(entry, 0);
    }
    UtilClearError();
    EXPECT_EQ(TesOtherBook::FirstEntry(book.File(), "Beta"), "Beta");
}

// ---- the program's own new book

// Runs the thread's messages until the condition holds or two seconds pass.
template <class Condition>
bool PumpUntil(Condition done) {
    DWORD end = GetTickCount() + 2000;
    while (!done() && GetTickCount() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
    return done();
}

struct ListedRow {
    std::string name;
    DWORD type;
    bool operator==(const ListedRow&) const = default;
};

std::vector<ListedRow> Listed(const AppData* app) {
    std::vector<ListedRow> rows;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next) {
        auto* name = (const char*)BackFieldGet(s->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        rows.push_back({name ? name : "", s->type});
    }
    return rows;
}

SectionInstance* HeadNamed(const AppData* app, const std::string& name) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next) {
        auto* text = (const char*)BackFieldGet(s->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        if (s->leafWord && text && name == text) return s;
    }
    return nullptr;
}


// One answer of SQLite itself on a closed book: the rows of a query, joined by "|".
std::vector<std::string> Query(const std::string& path, const char* sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"cannot open"};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* text = sqlite3_column_text(st, i);
                row += (i ? "|" : "") + std::string(text ? (const char*)text : "");
            }
            out.push_back(row);
        }
        if (rc != SQLITE_DONE) out.push_back(sqlite3_errmsg(db));
    } else {
        out.push_back(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The program started for real. The other tests' book windows use the program's window
// class name with a procedure of their own: that class steps aside while the program runs.
class ProgramBookRemoval : public ::testing::Test {
protected:
    void SetUp() override {
        m_testClassKept = GetClassInfoA(GetModuleHandleA(nullptr), "PkBook", &m_testClass) &&
                          UnregisterClassA("PkBook", GetModuleHandleA(nullptr));
    }
    void TearDown() override {
        if (window && IsWindow(window)) AppShutdown(GetModuleHandleA(nullptr), window);
        // A destroyed main window ends the message loop: take its quit message away.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT) DispatchMessageA(&msg);
        UtilErrorInit();
        UnregisterClassA("PkBook", GetModuleHandleA(nullptr));
        UnregisterClassA("__PKSplash", GetModuleHandleA(nullptr));
        if (m_testClassKept) {
            m_testClass.lpszClassName = "PkBook";
            EXPECT_TRUE(RegisterClassA(&m_testClass));
        }
        // The program put its settings records' own behaviour in place; the other tests'
        // books keep the built-in one.
        for (int r = 0; r < FILE_SETTINGS_COUNT; ++r) FileSetSettingsHook((FileSettingsRecord)r, nullptr);
    }
    HWND window = nullptr;

private:
    WNDCLASSA m_testClass{};
    bool m_testClassKept = false;
};

// The turn to the front cover.
const int kRemovalFrontCoverTurn = 25094;

TEST_F(ProgramBookRemoval, ANewBookLosingItsCalendarNotepadAndAnIncludedSectionStaysSoundAndReopens) {
    TesTempDir dir;
    const std::string bookPath = dir.File("Book.TS6");
    const std::string otherPath = dir.File("Other.TS6");
    TesScriptedMessageBoxes boxes;
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_HIDE, &window), 1)
        << (boxes.Count() ? boxes.Shown()[0] : std::string("no message"));
    AppData* app = AppGetData(window);
    ASSERT_TRUE(app);
    ASSERT_TRUE(PumpUntil([&] { return app->BookFile != 0; }));

    // The other book: a new book with a section added, whose display and table name match.
    ASSERT_NE(MakeNamedBook(window, otherPath), PUMP_FAIL) << UtilGetErrorCode();
    ASSERT_TRUE(SectAddSection(window, "Errands", SECTION_TYPE_TODO, SectNewSectionPosition(window, nullptr)))
        << UtilGetErrorCode();
    ASSERT_TRUE(SectRebuildBookView(window));

    ASSERT_NE(MakeNamedBook(window, bookPath), PUMP_FAIL) << UtilGetErrorCode();
    const std::vector<ListedRow> made = Listed(app);
    SectionInstance* calendar = HeadNamed(app, "Calendar");
    SectionInstance* notepad = HeadNamed(app, "Notepad");
    ASSERT_TRUE(calendar && notepad) << "the Calendar and Notepad kinds made their default sections";
    // A new book opens on today's page; this test removes sections that are not on show.
    ASSERT_TRUE(BookTurnTo(window, kRemovalFrontCoverTurn, nullptr, 0, 1));
    // Removing a shown section turns the book first; these are not shown.
    for (SectionInstance* shown : {app->LeftSection, app->RightSection})
        ASSERT_TRUE(!shown || shown == app->FrontCover || shown == app->BackCover) << "the book shows a section";

    // Included under its table's own name.
    {
        VIRTUALFILE otherName{};
        ASSERT_TRUE(PlatformFileToVF(&otherName, nullptr, otherPath.c_str()));
        static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
        BackFile otherFile = BackFileOpenConvert(nullptr, 0, &otherName, kTags, 0, nullptr, 5, 66, nullptr);
        ASSERT_GT(otherFile, 0);
        BackTable otherSections = BackTableOpen(otherFile, "__SECTIONS");
        ASSERT_GT(otherSections, 0);
        BackRecord source = 0;
        BackRecord* rows = BackRecFindRange(otherSections, SECTIONS_FIELD_SEQUENCE, nullptr, nullptr, nullptr);
        for (BackRecord* p = rows; p && p != (BackRecord*)-1 && *p && !source; ++p) {
            auto* text = (const char*)BackFieldGet(*p, SECTIONS_FIELD_TABLE_NAME, nullptr);
            if (*(const DWORD*)BackFieldGet(*p, SECTIONS_FIELD_TYPE, nullptr) == kLeaf && text &&
                std::string(text) == "Errands") {
                source = *p;
                BackRecAddRef(source);
            }
        }
        BackRecListFree(rows);
        ASSERT_GT(source, 0);
        int position = SectNewSectionPosition(window, app->BackCover);
        ASSERT_TRUE(SectCopySection(window, app->SectionsTable, source, &otherName, position, nullptr, &position,
                                    "Errands", nullptr, TRUE))
            << UtilGetErrorCode();
        BackRecClose(source, 0);
        BackTableClose(otherSections, 0);
        BackFileClose(otherFile);
        GlobalFree(otherName.block);
    }
    ASSERT_TRUE(HeadNamed(app, "Errands"));
    for (const char* table : {"Calendar", "Calendar_DN", "Notepad", "Errands"})
        ASSERT_TRUE(TesTableExists(app->BookFile, table)) << table;

    for (const char* name : {"Calendar", "Notepad", "Errands"}) {
        SCOPED_TRACE(name);
        SectionInstance* head = HeadNamed(app, name);
        ASSERT_TRUE(head);
        ASSERT_TRUE(SectRemoveSection(window, head, FALSE)) << UtilGetErrorCode();
        EXPECT_FALSE(HeadNamed(app, name));
    }
    // What is left: the new book's other sections in their order; the Calendar's in-tray row
    // went with it.
    std::vector<ListedRow> left;
    for (const ListedRow& row : made)
        if (row.name != "Calendar" && row.name != "Notepad" && row.name != "ScheduleOptions") left.push_back(row);
    ASSERT_GT(left.size(), 2u) << "sections besides the covers stay";
    EXPECT_EQ(Listed(app), left);
    EXPECT_EQ(boxes.Count(), 0u);

    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    ASSERT_EQ(app->BookFile, 0);

    // The closed file, read by SQLite itself.
    EXPECT_EQ(Query(bookPath, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    std::vector<std::string> catalog = Query(bookPath, "SELECT name FROM s_table ORDER BY name");
    for (const char* gone : {"Calendar", "Calendar_DN", "Notepad", "Errands"})
        EXPECT_EQ(std::count(catalog.begin(), catalog.end(), gone), 0) << gone;
    EXPECT_EQ(std::count(catalog.begin(), catalog.end(), "To Do"), 1);
    EXPECT_EQ(Query(bookPath, "SELECT count(*) FROM s_rec WHERE tid NOT IN (SELECT tid FROM s_table)"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(Query(otherPath, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(Query(otherPath, "SELECT count(*) FROM s_table WHERE name='Errands'"), std::vector<std::string>{"1"});

    PumpMsg open = {};
    open.window = window;
    open.message = PUMP_MSG_OPEN_COMMAND_LINE;
    std::string line = "-nosplash \"" + bookPath + "\"";
    open.lParam = (LPARAM)line.c_str();
    ASSERT_NE(AppOpenCommandLineFile(&open, nullptr), 0) << UtilGetErrorCode();
    EXPECT_EQ(Listed(app), left);
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
