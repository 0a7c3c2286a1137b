// Book files and schemas: creation, reopening, foreign files, deletion, table names as data.
#include "store_fixture.h"

#include <fstream>
#include <vector>

namespace {

// A section table's rows in the order callers define them (ids out of order on purpose).
const BackFieldRow kSectionRows[] = {
    {3, "Name", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 60},
    {5, "Kind", BACK_KIND_I32, 1},
    {4, "When", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1},
    {6, "Sequence", BACK_KIND_I32 | BACK_TYPE_INDEXED, 1},
    {7, "Categories", BACK_KIND_TEXT | BACK_TYPE_LIST | BACK_TYPE_INDEXED, 40},
    {8, "Picture", BACK_KIND_BITMAP, 1},
    {9, "Notes", BACK_KIND_RICHTEXT | 0x1000, 1},
    {10, "Colour", BACK_KIND_COLOUR, 1},
    {11, "Link", BACK_KIND_ID, 1},
    {12, "Odd", 0x0b, 1},
    {13, "Hidden", BACK_KIND_I16 | BACK_TYPE_INTERNAL, 1},
};
// Taken from the array, so rows can be added without touching the tests that compare the number of
// fields defined.
const int kSectionRowCount = sizeof kSectionRows / sizeof kSectionRows[0];

TEST_F(StoreTest, DefinedSchemaReadsBackAfterReopen) {
    NewBook();
    ASSERT_TRUE(BackFileBeginWrite(m_file));
    ASSERT_TRUE(BackTableCreate(m_file, "__SECTIONS", 0xfeffffff));
    BackTable t = BackTableOpen(m_file, "__SECTIONS");
    ASSERT_GT(t, 0);
    EXPECT_EQ(BackDefineFields(t, kSectionRows, kSectionRowCount), kSectionRowCount);
    // Redefining the same rows counts them; a different type for a known id is refused.
    EXPECT_EQ(BackDefineFields(t, kSectionRows, kSectionRowCount), kSectionRowCount);
    const BackFieldRow clash = {5, "Kind", BACK_KIND_TEXT, 10};
    EXPECT_EQ(BackDefineFields(t, &clash, 1), 0);
    // The new field gets the next id after the highest one in use, 13, although the rows were not
    // defined in order of id.
    EXPECT_EQ(BackAddField(t, "Extra", BACK_KIND_I32, 1), 14);
    BackTableClose(t, 0);
    ASSERT_TRUE(BackFileEndWrite(m_file, 1));

    Reopen();
    t = BackTableOpen(m_file, "__SECTIONS");
    ASSERT_GT(t, 0);
    EXPECT_EQ(BackTableGetType(t), 0xfeffffffu);
    for (const BackFieldRow& row : kSectionRows) {
        char name[80] = "";
        EXPECT_TRUE(BackFieldGetName(t, row.id, name, sizeof name));
        EXPECT_STREQ(name, row.name);
        // The type word reads back without the bits above 0x7FF: "Notes" is defined with 0x1000
        // added and comes back without it.
        EXPECT_EQ(BackFieldGetType(t, row.id), row.type & 0x7FF) << row.name;
        EXPECT_EQ(BackFieldGetMaxLength(t, row.id), row.maxLength);
        EXPECT_EQ(BackFieldFind(t, row.name), row.id);
    }
    EXPECT_EQ(BackFieldFind(t, "Extra"), 14);
    EXPECT_EQ(BackFieldFind(t, "name"), -1) << "field names compare exactly";
    EXPECT_TRUE(BackFieldIsList(t, 7));
    EXPECT_FALSE(BackFieldIsList(t, 3));
    // Fields 0-2 exist in every table; 0 and 2 are hidden, 1 is not.
    EXPECT_TRUE(BackFieldIsHidden(t, 0));
    EXPECT_FALSE(BackFieldIsHidden(t, 1));
    EXPECT_TRUE(BackFieldIsHidden(t, 2));
    EXPECT_TRUE(BackFieldIsHidden(t, 13));
    // An id that is not defined gives type 0 here and FALSE for the name below, and neither is
    // expected to raise an error.
    EXPECT_EQ(BackFieldGetType(t, 99), 0u);
    char name[32];
    EXPECT_FALSE(BackFieldGetName(t, 99, name, sizeof name));
    // No record was written, so the indexes exist and are empty.
    EXPECT_EQ(BackIndexGetCount(t, 3), 0);
    EXPECT_EQ(BackIndexGetCount(t, 6), 0);
    BackTableClose(t, 0);
}

TEST_F(StoreTest, TableHandlesAreCanonicalPerBook) {
    NewBook();
    ASSERT_TRUE(BackTableCreate(m_file, "Work", 256));
    BackTable a = BackTableOpen(m_file, "Work");
    BackTable b = BackTableOpen(m_file, "Work");
    EXPECT_EQ(a, b);
    EXPECT_EQ(BackTableGetFile(a), m_file);
    // Both opens gave the same handle, yet one close leaves it usable: opens and closes are
    // counted, and the handle ends with the second close.
    BackTableClose(a, 0);
    EXPECT_EQ(BackTableGetType(b), 256u);
    BackTableClose(b, 0);
    EXPECT_EQ(ExpectStoreError(1, [&] { BackTableGetType(b); }), 1) << "a closed handle is an error, not a crash";
}

TEST_F(StoreTest, TableNamesAreDataAndCompareExactly) {
    NewBook();
    // Two names that differ only in case, names with both sorts of quotes and a piece of SQL: they
    // must be kept as plain data and come back unchanged.
    const char* names[] = {"Work", "work", "Bob's \"best\" table", "x'); DROP TABLE s_rec; --", "__NEWTABLE1f"};
    DWORD type = 256;
    // type++ gives the tables 256 to 260, so the second loop can tell whether a name leads to its
    // own table and not to a similar one.
    for (const char* n : names) EXPECT_TRUE(BackTableCreate(m_file, n, type++)) << n;
    EXPECT_EQ(ExpectStoreError(87, [&] { BackTableCreate(m_file, "Work", 1); }), 87);
    EXPECT_EQ(BackTableOpen(m_file, "WORK"), 0);
    Reopen();
    type = 256;
    for (const char* n : names) {
        BackTable t = BackTableOpen(m_file, n);
        ASSERT_GT(t, 0) << n;
        EXPECT_EQ(BackTableGetType(t), type++) << n;
        char back[128];
        ASSERT_TRUE(BackTableGetName(t, back, sizeof back));
        EXPECT_STREQ(back, n);
        BackTableClose(t, 0);
    }
    int n = 0;
    char name[128];
    DWORD ty;
    int leaveOut;
    while (BackTableEnum(m_file, n + 1, name, sizeof name, &ty, &leaveOut)) ++n;
    // Counting from 1 until the call fails gives the five tables made here, so the store's own
    // ones do not show up.
    EXPECT_EQ(n, 5);
}

TEST_F(StoreTest, TableRenameAndDelete) {
    NewBook();
    ASSERT_TRUE(BackTableCreate(m_file, "Calendar", 256));
    ASSERT_TRUE(BackTableCreate(m_file, "To Do", 768));
    BackTable t = BackTableOpen(m_file, "Calendar");
    EXPECT_EQ(ExpectStoreError(87, [&] { BackTableRename(t, "To Do"); }), 87);
    // The open handle stays with the table under its new name and is used for the delete. It still
    // has to be closed afterwards.
    EXPECT_TRUE(BackTableRename(t, "__NEWTABLE7"));
    EXPECT_EQ(BackTableOpen(m_file, "Calendar"), 0);
    EXPECT_TRUE(BackTableDelete(t));
    BackTableClose(t, 0);
    EXPECT_EQ(BackTableOpen(m_file, "__NEWTABLE7"), 0);
    // The name was given up by the rename and the delete, so it does not fail as a duplicate.
    EXPECT_TRUE(BackTableCreate(m_file, "Calendar", 256));
}

TEST_F(StoreTest, ForeignFilesFailWithFormatErrorAndStayUntouched) {
    std::string text = m_dir.File("notes.TS6");
    {
        // The inner block closes the stream, so the text is on disk before the store tries to open
        // the file.
        std::ofstream out(text, std::ios::binary);
        out << "This is a plain text file, not a book.\r\n";
    }
    std::string empty = m_dir.File("empty.TS6");
    { std::ofstream out(empty, std::ios::binary); }
    for (const std::string& path : {text, empty}) {
        // Starts at 1, so the 0 below has to come from the failed open.
        BackFile f = 1;
        EXPECT_EQ(ExpectStoreError(45, [&] { f = Open(path); }), 45) << path;
        EXPECT_EQ(f, 0);
    }
    std::ifstream in(text, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "This is a plain text file, not a book.\r\n");
    // The "-wal" file is SQLite's write-ahead log. None may appear beside a file that was refused.
    EXPECT_EQ(GetFileAttributesA((text + "-wal").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StoreTest, OpenErrorsForMissingFilesAndUnacceptedFormats) {
    EXPECT_EQ(ExpectStoreError(18, [&] { Open(Fresh("missing.TS6")); }), 18);
    NewBook();
    BackFileClose(m_file);
    // Closed by the test itself, so TearDown must not see the handle any more.
    m_file = 0;
    TestVf vf(m_path);
    // A list of accepted formats, ended by 0, that leaves out the current one. The same file opens
    // below with Tags(), so the list alone causes the error.
    const DWORD older[] = {0x66099650, 0};
    EXPECT_EQ(ExpectStoreError(45, [&] { BackFileOpen(nullptr, vf.get(), older, 0, nullptr, 5, 2); }), 45);
    BackFile f = BackFileOpen(nullptr, vf.get(), Tags(), 0, nullptr, 5, 2);
    ASSERT_GT(f, 0);
    EXPECT_EQ(BackFileGetFormat(f), BACK_FORMAT_CURRENT);
    EXPECT_EQ(BackFileGetAccess(f), 5);
    EXPECT_EQ(BackFileGetMode(f), 1) << "a second handle is committed by the store";
    BackFileClose(f);
}

TEST_F(StoreTest, DeletingABook) {
    TestVf missing(Fresh("never.TS6"));
    // Deleting a book that was never there counts as success.
    EXPECT_TRUE(BackFileDelete(nullptr, nullptr, missing.get()));
    NewBook();
    BackFileClose(m_file);
    m_file = 0;
    TestVf vf(m_path);
    EXPECT_TRUE(BackFileDelete(nullptr, nullptr, vf.get()));
    EXPECT_EQ(GetFileAttributesA(m_path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ExpectStoreError(18, [&] { Open(m_path); }), 18);
}

TEST_F(StoreTest, BookLanguageIsTheCreatorsLocale) {
    LCID old = GetThreadLocale();
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_CZECH, SUBLANG_DEFAULT), SORT_DEFAULT));
    NewBook();
    // Set back straight after the book is made and before the checks. The language read after
    // reopening must therefore come from the book and not from the thread.
    SetThreadLocale(old);
    char lang[20];
    // Filled with 'x' so that the zero expected in the last byte can only come from the call.
    memset(lang, 'x', sizeof lang);
    ASSERT_TRUE(BackFileGetLanguage(m_file, lang, sizeof lang));
    EXPECT_STREQ(lang, "csy");
    EXPECT_EQ(lang[19], 0) << "zero-padded to the buffer's size";
    Reopen();
    // Four bytes are just enough for "csy" and its closing zero.
    ASSERT_TRUE(BackFileGetLanguage(m_file, lang, 4));
    EXPECT_STREQ(lang, "csy");
}

TEST_F(StoreTest, StoreDefinedTablesCarryTheirSchemas) {
    NewBook();
    ASSERT_TRUE(BackFileBeginWrite(m_file));
    EXPECT_TRUE(BackAlarmTableCreate(m_file, "__REMINDER", 0xfefffff5));
    EXPECT_TRUE(BackRepeatInitStore(m_file));
    EXPECT_TRUE(BackInTrayCreate(m_file, "user", 0xfefffffb));
    ASSERT_TRUE(BackFileEndWrite(m_file, 1));
    struct Case {
        const char* table;
        DWORD type;
        int field;
        DWORD typeWord;
        const char* name;
    } cases[] = {
        {"__REMINDER", 0xfefffff5, 11, 0x008, "RemAlarmTime"},
        {"__REMINDER", 0xfefffff5, 12, 0x002, "RemOffsetUnits"},
        {"__REMINDER", 0xfefffff5, 13, 0x005, "RemSnoozed"},
        {"__REPEAT", 0xfefffff2, 12, 0x408, nullptr},
        {"__REPEAT", 0xfefffff2, 14, 0x006, "ICal Info"},
        {"InBox", 0xfefffffb, 11, 0x406, nullptr},
        {"InBox", 0xfefffffb, 9, 0x00c, nullptr},
    };
    for (const Case& c : cases) {
        BackTable t = BackTableOpen(m_file, c.table);
        ASSERT_GT(t, 0) << c.table;
        EXPECT_EQ(BackTableGetType(t), c.type);
        EXPECT_EQ(BackFieldGetType(t, c.field), c.typeWord) << c.table << " " << c.field;
        // Rows without a name check only the type word of the field.
        if (c.name) {
            EXPECT_EQ(BackFieldFind(t, c.name), c.field);
        }
        BackTableClose(t, 0);
    }
    BackTable inbox = BackTableOpen(m_file, "InBox");
    EXPECT_EQ(BackIndexGetCount(inbox, 2), 0) << "notices are ordered by index 2";
    EXPECT_EQ(BackIndexGetCount(inbox, 4), 0);
    BackTableClose(inbox, 0);
}

TEST_F(StoreTest, StoreDefinedSchemasAreDeclaredOnTablesTheProgramMade) {
    NewBook();
    ASSERT_TRUE(BackTableCreate(m_file, "__REPEAT", 0xfefffff2));
    ASSERT_TRUE(BackTableCreate(m_file, "Notices", 0xfefffffb));
    // Made with type 256, not the type the reminder call asks for below, so that the name is taken
    // by a table of another kind.
    ASSERT_TRUE(BackTableCreate(m_file, "__REMINDER", 256));
    BackTable notices = BackTableOpen(m_file, "Notices");
    ASSERT_GT(notices, 0);
    BackRecord early = BackRecCreate(notices);  // written before the schema is declared
    ASSERT_TRUE(BackRecWrite(early, 1));
    BackRecClose(early, 0);

    EXPECT_TRUE(BackRepeatStoreInit(m_file));
    EXPECT_TRUE(BackRepeatStoreInit(m_file)) << "declaring it again changes nothing";
    EXPECT_TRUE(BackSpecialTableDefine(m_file, "Notices"));
    EXPECT_EQ(ExpectStoreError(87, [&] { EXPECT_FALSE(BackAlarmTableCreate(m_file, "__REMINDER", 0xfefffff5)); }), 87)
        << "a table of that name and another type keeps the name";

    EXPECT_EQ(BackFieldFind(notices, "NoticeOrder"), 4) << "the open handle sees the declared fields";
    // Index 2 did not exist when the record was written; declaring the schema has to file existing
    // records too.
    EXPECT_EQ(BackIndexGetCount(notices, 2), 1) << "the notice written before is filed by its time";
    BackTableClose(notices, 0);
    Reopen();
    BackTable repeat = BackTableOpen(m_file, "__REPEAT");
    ASSERT_GT(repeat, 0);
    EXPECT_EQ(BackFieldFind(repeat, "ICal Info"), 14);
    BackTableClose(repeat, 0);
    BackTable reminder = BackTableOpen(m_file, "__REMINDER");
    ASSERT_GT(reminder, 0);
    EXPECT_EQ(BackTableGetType(reminder), 256u);
    // The refused call must not have left any of its fields in the table that kept the name.
    EXPECT_EQ(BackFieldFind(reminder, "RemAlarmTime"), -1);
    BackTableClose(reminder, 0);
}

TEST_F(StoreTest, BookFactsAndSummaryTravelWithSaveAs) {
    NewBook();
    ASSERT_TRUE(BackFileSetSummaryInfo(m_file, "Family book", "Jana", "home, school", 7));
    TesDateTime backup = {2024, 3, 9, 14, 30, 0, 0};
    BackFileSetTime(m_file, 2, &backup);
    char text[300];
    ASSERT_TRUE(BackFileGetInfoText(m_file, 0, text, sizeof text, nullptr));
    EXPECT_STREQ(text, "Summary information for Book");
    // The caller's format replaces the built-in wording, and its %s receives "Book".
    ASSERT_TRUE(BackFileGetInfoText(m_file, 0, text, sizeof text, "About %s"));
    EXPECT_STREQ(text, "About Book");
    EXPECT_TRUE(BackFileGetInfoText(m_file, 1, text, sizeof text, nullptr)) << "creation time is set at creation";
    EXPECT_NE(text[0], 0);
    ASSERT_TRUE(BackFileGetInfoText(m_file, 2, text, sizeof text, nullptr));
    EXPECT_NE(std::string(text).find("2024"), std::string::npos) << text;
    EXPECT_FALSE(BackFileGetInfoText(m_file, 3, text, sizeof text, nullptr)) << "never compacted";
    ASSERT_TRUE(BackFileGetInfoText(m_file, 6, text, sizeof text, nullptr));
    EXPECT_EQ(lstrcmpiA(text, m_path.c_str()), 0);
    EXPECT_EQ(ExpectStoreError(80, [&] { BackFileGetInfoText(m_file, 6, text, 4, nullptr); }), 80);

    std::string copy = Fresh("Copy.TS6");
    TestVf vf(copy);
    ASSERT_TRUE(BackFileSaveAs(nullptr, m_file, vf.get()));
    BackFile f = Open(copy);
    ASSERT_GT(f, 0);
    // The call takes no buffer sizes, so these arrays must be large enough for whatever it writes.
    char t1[32], t2[33], t3[35];
    DWORD word = 0;
    ASSERT_TRUE(BackFileGetSummaryInfo(f, t1, t2, t3, &word));
    EXPECT_STREQ(t1, "Family book");
    EXPECT_STREQ(t2, "Jana");
    EXPECT_STREQ(t3, "home, school");
    // The number set before saving arrives in the copy, so the summary is stored in the file and
    // not just held with the open book.
    EXPECT_EQ(word, 7u);
    BackFileClose(f);
}

TEST_F(StoreTest, TablesAcceptOnlyTheirSectionKindsStrings) {
    NewBook();
    struct Case {
        DWORD type;
        int block;
        BOOL accepted;
    } cases[] = {{256, 40000, TRUE}, {256, 40100, FALSE}, {768, 40100, TRUE}, {1280, 40500, TRUE},
                 {1296, 40500, TRUE}, {2304, 40700, TRUE}, {1024, 40400, TRUE}, {1024, 12345, FALSE}};
    int n = 0;
    for (const Case& c : cases) {
        // The names T0 to T7 keep the eight tables apart, as a second table with a name in use
        // would be refused.
        std::string name = "T" + std::to_string(n++);
        ASSERT_TRUE(BackTableCreate(m_file, name.c_str(), c.type));
        BackTable t = BackTableOpen(m_file, name.c_str());
        EXPECT_EQ(BackTableBindStrings(t, GetModuleHandleA(nullptr), c.block), c.accepted) << c.type << " " << c.block;
        BackTableClose(t, 0);
    }
}

}  // namespace
