// The covers of a new book: one front cover row before the sections and one back cover row
// after them, the front cover's own table, and the window keeping both cover instances.
#include "book/book.h"
#include "file_fixture.h"

namespace {

// Makes a new book in a window with both cover handlers registered, then checks the stored rows
// and the instances the window holds. A third handler, added after the covers, catches the
// sequence counter as they left it. ReadRows copies the section rows out of the store so they can
// be compared after its records are freed.
int g_sequenceSeen;

int SeeSequence(PumpMsg* msg, uintptr_t*) {
    g_sequenceSeen = ((const FileNewFileRecord*)msg->lParam)->sequence;
    return PUMP_CONTINUE;
}

struct Row {
    std::string name;
    DWORD colour;
    DWORD type;
    long sequence;
};

std::vector<Row> ReadRows(BackFile file) {
    std::vector<Row> rows;
    BackTable table = BackTableOpen(file, "__SECTIONS");
    EXPECT_GT(table, 0);
    // No bounds are given, so the range takes in the whole table by sequence; the test relies on
    // that order.
    BackRecord* list = BackRecFindRange(table, SECTIONS_FIELD_SEQUENCE, nullptr, nullptr, nullptr);
    for (BackRecord* p = list; p && *p; ++p) {
        // The list ends at 0, while an entry of -1 holds no record to read and is passed over.
        if (*p == -1) continue;
        auto* name = (const char*)BackFieldGet(*p, SECTIONS_FIELD_TABLE_NAME, nullptr);
        rows.push_back({ name ? name : "", *(const DWORD*)BackFieldGet(*p, SECTIONS_FIELD_PAGE_COLOUR, nullptr),
                         *(const DWORD*)BackFieldGet(*p, SECTIONS_FIELD_TYPE, nullptr),
                         *(const long*)BackFieldGet(*p, SECTIONS_FIELD_SEQUENCE, nullptr) });
    }
    BackRecListFree(list);
    BackTableClose(table, 0);
    return rows;
}

} // namespace

TEST(Covers, ANewBookGetsBothCoversAndTheWindowKeepsTheirInstances) {
    TesFileWindow window;
    ASSERT_TRUE(BookRegisterFrontCover(window.Hwnd()));
    ASSERT_TRUE(BookRegisterBackCover(window.Hwnd()));
    g_sequenceSeen = 0;
    // Appended after both covers are registered, so it sees 1 + 2 + 2 = 5.
    ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_NEW_FILE, PUMP_APPEND, nullptr, SeeSequence, nullptr));
    ASSERT_NE(window.NewBook(), PUMP_FAIL);
    EXPECT_EQ(g_sequenceSeen, 1 + 4) << "each cover adds 2 to the counter";

    AppData* app = window.Data();
    std::vector<Row> rows = ReadRows(app->BookFile);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "__FRONTCOVER__");
    EXPECT_EQ(rows[0].type, SECTION_TYPE_FRONT_COVER);
    EXPECT_EQ(rows[0].sequence, 0);
    EXPECT_EQ(rows[1].name, "__BACKCOVER__");
    EXPECT_EQ(rows[1].type, SECTION_TYPE_BACK_COVER);
    // The largest signed 32-bit value keeps the back cover behind any section with a smaller
    // sequence.
    EXPECT_EQ(rows[1].sequence, 2147483647L);
    for (const Row& r : rows) EXPECT_EQ(r.colour, 0x02C0C0C0u) << r.name;
    BackTable front = BackTableOpen(app->BookFile, "__FRONTCOVER__");
    ASSERT_GT(front, 0);
    EXPECT_EQ(BackTableGetType(front), SECTION_TYPE_FRONT_COVER);
    BackTableClose(front, 0);
    // The back cover has only its row in the section list, with no table of its own.
    EXPECT_FALSE(TesTableExists(app->BookFile, "__BACKCOVER__"));

    ASSERT_TRUE(app->FrontCover);
    ASSERT_TRUE(app->BackCover);
    // The front cover heads the instance list, and the back cover, with no next, ends it.
    EXPECT_EQ(app->FrontCover, app->SectionInstances);
    EXPECT_EQ(app->FrontCover->pageCount, 2);
    EXPECT_EQ(app->BackCover->next, nullptr);
    EXPECT_EQ(window.Close(1), PUMP_CONTINUE);
    EXPECT_EQ(app->FrontCover, nullptr);
    EXPECT_EQ(app->BackCover, nullptr);
}
