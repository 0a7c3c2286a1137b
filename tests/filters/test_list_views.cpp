// "__LISTVIEW" on real books: a new book's table is empty, a converted one gets the eight
// default views, a table of another type is refused, a book without one does not attach,
// and an untitled book made without a template has its sections write their views.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile/list_views.h"
#include "bookfile/settings_hooks.h"
#include "file_fixture.h"
#include "test_book.h"
#include "test_book_window.h"
#include "tsutil.h"

namespace list_view_tests {

// Checks how the "__LISTVIEW" table is created, filled, refused and attached to a book window.
// Rows walks the table by index and copies each record into a ColumnRow, which is compared with
// the expected views in kViews. The attach tests call the file-opened hook on a window and watch
// the message it raises, the table handle it keeps and the errors it reports. The error state is
// shared, so the tests that provoke errors clear it before going on.
struct ColumnRow {
    std::string name;
    long section;
    std::string description;
    long field, order;
    std::string heading;
    long shown, ascending;
};

// An absent field reads as an empty string, so the two look alike in a row.
std::string Text(BackRecord r, int field) {
    const char* p = (const char*)BackFieldGet(r, field, nullptr);
    return p ? p : "";
}
// An absent field gives -1, which no expected column value uses. A width other than 2 is read as
// four bytes, so it must match how the field is stored.
long Number(BackRecord r, int field, int width) {
    const void* p = BackFieldGet(r, field, nullptr);
    if (!p) return -1;
    return width == 2 ? *(const int16_t*)p : *(const int32_t*)p;
}

// Every record in index order (section, then name, then column order).
std::vector<ColumnRow> Rows(BackFile file) {
    std::vector<ColumnRow> rows;
    BackTable table = BackTableOpen(file, "__LISTVIEW");
    EXPECT_GT(table, 0);
    // ASSERT_GT cannot be used in a function that returns a value, so the failure is recorded
    // above and the function leaves here itself.
    if (table <= 0) return rows;
    // BACK_POS_NEXT goes on from the table's current place in index 4, so the same index must be
    // used in both calls. A result of 0 or less ends the walk.
    for (BackRecord r = BackRecOpenAt(table, 4, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, 4, BACK_POS_NEXT)) {
        rows.push_back({Text(r, 3), Number(r, 4, 4), Text(r, 5), Number(r, 8, 2), Number(r, 9, 2), Text(r, 10),
                        Number(r, 6, 4), Number(r, 12, 4)});
        // The row already owns copies of the texts, so the record can be closed before the next
        // one is opened.
        BackRecClose(r, 0);
    }
    BackTableClose(table, 0);
    return rows;
}

// Expected columns of the default views, from the view table.
struct ViewSpec {
    // String id of the view's name. The description is the id after it: 55060 is described by
    // 55061.
    int name;
    long section;
    std::vector<std::pair<int, int>> columns;  // field code, heading string id
};
// A column's place in its list is its expected order, counted from 0. The views stand in index
// order, by section and then name, because the test walks both in step.
const ViewSpec kViews[] = {
    {55060, 1024, {{3, 1613}, {1, 1611}, {14, 1626}, {15, 1627}, {16, 1628}, {17, 1629}, {18, 1630}, {31, 1801}}},
    {55062, 1024, {{3, 1613}, {1, 1611}, {6, 1618}, {9, 1619}, {10, 1627}, {11, 1628}, {12, 1629}, {13, 1630}, {25, 1800}}},
    {55064, 1024, {{3, 1613}, {1, 1611}, {31, 1801}, {43, 1850}}},
    {55066, 1024, {{3, 1613}, {1, 1611}, {6, 1618}, {25, 1800}, {26, 18002}, {37, 1847}}},
    {55068, 1024, {{3, 1613}, {1, 1611}, {25, 1800}, {31, 1801}, {65, 1800}, {68, 1801}, {71, 1800}}},
    {55070, 2304, {{0, 55020}, {1, 55021}, {5, 55025}, {6, 55027}, {7, 55028}, {8, 55029}}},
    {55072, 2304, {{0, 55020}, {1, 55021}}},
    {55074, 2304, {{0, 55020}, {1, 55021}, {9, 55030}, {10, 55031}, {11, 55032}, {12, 55033}, {13, 55034}}},
};

class ListViews : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_book.Ok()); }
    void TearDown() override { UtilClearError(); }
    TesTestBook m_book;
    // Must stay below m_book: members are initialized in the order they are declared, and this one
    // calls m_book.File().
    BackFile m_file = m_book.File();
};

TEST_F(ListViews, ANewBookStartsEmptyAndAConvertedOneWithTheEightDefaultViews) {
    ASSERT_TRUE(ListViewOpenRecord(m_file, FALSE));
    EXPECT_TRUE(Rows(m_file).empty());
    // Opening again keeps what is there.
    ASSERT_TRUE(ListViewOpenRecord(m_file, TRUE));
    EXPECT_TRUE(Rows(m_file).empty());

    // A second book is needed because the first already has its table.
    TesTestBook other;
    ASSERT_TRUE(ListViewOpenRecord(other.File(), TRUE));
    std::vector<ColumnRow> rows = Rows(other.File());
    // One row per column, not per view: 8 + 9 + 4 + 6 + 7 + 6 + 2 + 7 = 49.
    ASSERT_EQ(rows.size(), 49u);
    // The index yields each section's views by name (the name is the string id's text), columns in order.
    size_t at = 0;
    for (const ViewSpec& view : kViews) {
        for (size_t c = 0; c < view.columns.size(); ++c, ++at) {
            ASSERT_LT(at, rows.size());
            const ColumnRow& row = rows[at];
            EXPECT_EQ(row.name, std::to_string(view.name)) << at;
            EXPECT_EQ(row.section, view.section) << at;
            EXPECT_EQ(row.description, std::to_string(view.name + 1)) << at;
            EXPECT_EQ(row.field, view.columns[c].first) << at;
            EXPECT_EQ(row.order, (long)c) << at;
            EXPECT_EQ(row.heading, std::to_string(view.columns[c].second)) << at;
            EXPECT_EQ(row.shown, 1) << at;
            EXPECT_EQ(row.ascending, 1) << at;
        }
    }
}

TEST_F(ListViews, ATableOfAnotherTypeIsRefusedWithError87) {
    // Takes the name first with a different type, so that the open call finds a table it must not
    // use.
    ASSERT_TRUE(BackTableCreate(m_file, "__LISTVIEW", 0xfefffff1));
    UtilErrorTrap trap;
    UtilErrorTrapBegin(&trap, 87, 3);
    EXPECT_FALSE(ListViewOpenRecord(m_file, TRUE));
    EXPECT_EQ(trap.hits, 1);
    UtilErrorTrapEnd(&trap);
    UtilClearError();
    // Opened directly, to show that writing the defaults checks the type itself and does not rely
    // on the open call having done so.
    BackTable table = BackTableOpen(m_file, "__LISTVIEW");
    ASSERT_GT(table, 0);
    // The same trap is begun again, and its count must restart, as exactly one hit is expected
    // once more.
    UtilErrorTrapBegin(&trap, 87, 3);
    EXPECT_FALSE(ListViewWriteDefaults(table));
    EXPECT_EQ(trap.hits, 1);
    UtilErrorTrapEnd(&trap);
    UtilClearError();
    BackTableClose(table, 0);
}

static_assert(PUMP_MSG_DEFAULT_LIST_VIEWS == 5543, "the default list views' message under its own name");

// Records message 5543 and answers as told.
struct DefaultsRecorder {
    int calls = 0;
    int answer = PUMP_CONTINUE;
    // data[0] holds the recorder's address, put there through the first caller word when the
    // handler was added.
    static int On(PumpMsg* msg, uintptr_t* data) {
        auto* self = (DefaultsRecorder*)data[0];
        ++self->calls;
        (void)msg;
        return self->answer;
    }
};

TEST(ListViewAttach, AnUntitledBookWithoutATemplateRaises5543AndANamedOneDoesNot) {
    struct Case {
        const char* what;
        bool untitled;
        bool fromTemplate;
        int answer;
        int calls;
        bool attached;
    };
    // The message is raised only when the book is untitled and not made from a template. A handler
    // that answers PUMP_FAIL makes the whole attach fail.
    const Case cases[] = {
        {"untitled, no template", true, false, PUMP_CONTINUE, 1, true},
        {"untitled, its sections fail", true, false, PUMP_FAIL, 1, false},
        {"untitled from a template", true, true, PUMP_CONTINUE, 0, true},
        {"named book", false, false, PUMP_CONTINUE, 0, true},
    };
    for (const Case& c : cases) {
        TesTestBook book;
        BackFile file = book.File();
        // The table has to exist before the hook runs, or the attach would fail for lack of it and
        // not for the reason under test.
        ASSERT_TRUE(ListViewOpenRecord(file, FALSE));
        TesBookWindow window;
        AppData* app = window.Data();
        app->UntitledFile = c.untitled;
        app->MadeFromTemplate = c.fromTemplate;
        DefaultsRecorder recorder;
        recorder.answer = c.answer;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&recorder};
        ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_DEFAULT_LIST_VIEWS, PUMP_APPEND, words, DefaultsRecorder::On,
                                      nullptr));
        EXPECT_EQ(ListViewOnFileOpenedHook(window.Hwnd(), file) != 0, c.attached) << c.what;
        EXPECT_EQ(recorder.calls, c.calls) << c.what;
        EXPECT_EQ(app->ListViewTable > 0, c.attached) << c.what << ": a failed attach keeps no handle";
        // Closing must succeed after a failed attach too, when there is no table handle to give
        // up.
        EXPECT_TRUE(ListViewOnFileClosed(window.Hwnd()));
        EXPECT_EQ(app->ListViewTable, 0);
        // Drops the error of a failed attach so that it does not reach the next case.
        UtilClearError();
    }
}

TEST(ListViewAttach, ABookWithoutTheTableFailsWithError1) {
    TesTestBook book;
    // No ListViewOpenRecord call follows, unlike in the test above, so the book has no table to
    // attach.
    BackFile file = book.File();
    TesBookWindow window;
    UtilErrorTrap trap;
    UtilErrorTrapBegin(&trap, 1, 3);
    EXPECT_FALSE(ListViewOnFileOpenedHook(window.Hwnd(), file));
    EXPECT_EQ(trap.hits, 1);
    UtilErrorTrapEnd(&trap);
    UtilClearError();
    EXPECT_EQ(window.Data()->ListViewTable, 0);
}

}  // namespace list_view_tests
