// A book made, given a section, closed and opened again from the command line by the
// program itself (real main window, real section kinds, real book file) keeps its sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "bookfile/section_list.h"
#include "message_boxes.h"
#include "bookfile/command_line_book.h"
#include "book/book_handlers.h"
#include "sections/todo/todo.h"
#include "render/settings.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

struct SectionRow {
    std::string name;
    DWORD type;
    bool operator==(const SectionRow&) const = default;
};

std::vector<SectionRow> Sections(AppData* app) {
    std::vector<SectionRow> rows;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next) {
        auto* name = (const char*)BackFieldGet(s->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        rows.push_back({ name ? name : "", s->type });
    }
    return rows;
}

class BookRoundTrip : public testing::Test {
protected:
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
};

} // namespace

TEST_F(BookRoundTrip, ANamedBookKeepsItsSectionsThroughCloseAndOpen) {
    TesTempDir dir;
    std::string path = dir.File("Round.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
    AppData* app = AppGetData(window);
    ASSERT_TRUE(app);
    // The start-up leaves a new untitled book in the window.
    ASSERT_TRUE(PumpUntil([&] { return app->BookFile != 0; }));
    EXPECT_TRUE(app->UntitledFile);

    // File New under a name, as the conversion asks for one.
    ASSERT_NE(MakeNamedBook(window, path), PUMP_FAIL);
    ASSERT_TRUE(app->BookFile);
    EXPECT_FALSE(app->UntitledFile);
    size_t defaults = Sections(app).size();
    EXPECT_GT(defaults, 0u) << "the section kinds write their default sections";

    ASSERT_TRUE(SectAddSection(window, "Errands", 768, SectNewSectionPosition(window, nullptr)));
    ASSERT_TRUE(SectRebuildBookView(window));
    std::vector<SectionRow> before = Sections(app);
    EXPECT_EQ(before.size(), defaults + 2) << "a tab row and the To Do row";
    ASSERT_GE(before.size(), 2u);
    EXPECT_EQ(before.front().type, SECTION_TYPE_FRONT_COVER);
    EXPECT_EQ(before.back().type, SECTION_TYPE_BACK_COVER);
    EXPECT_NE(std::find(before.begin(), before.end(), SectionRow{ "Errands", SECTION_TYPE_DIVIDER_LEAF }), before.end());

    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(app->BookFile, 0);
    EXPECT_TRUE(Sections(app).empty());

    ASSERT_NE(OpenBookFromCommandLine(window, path), 0);
    EXPECT_EQ(Sections(app), before);
    EXPECT_EQ(boxes.Count(), 0u);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;

    AppShutdown(GetModuleHandleA(nullptr), window);
}

namespace {

// The page counts asked for during an open, and how many of them came while the book showed
// nothing yet (neither side holding a section).
struct CountLog {
    int asked = 0;
    int beforeShown = 0;
} g_counts;

int RecordCount(PumpMsg* msg, uintptr_t*) {
    AppData* app = AppGetData(msg->window);
    ++g_counts.asked;
    if (app && !app->LeftSection && !app->RightSection) ++g_counts.beforeShown;
    return PUMP_CONTINUE;
}

// The sections put their page counters in front as the book's sections load: the recorder
// goes in front of them once the book is open, before its first layout.
PumpHandler* g_counter = nullptr;
int AddCounter(PumpMsg* msg, uintptr_t*) {
    if (!g_counter) g_counter = PumpAddEventEvent(msg->window, PUMP_MSG_PAGE_COUNT, PUMP_FRONT, nullptr, RecordCount, nullptr);
    return PUMP_CONTINUE;
}

}  // namespace

// The layouts of an open come before its start section is shown: they count no section's
// pages to show one, which the start section's own turn does then.
TEST_F(BookRoundTrip, AnOpenCountsPagesOnlyOnceTheBookShowsItsStartSection) {
    TesTempDir dir;
    std::string path = dir.File("Counted.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartProgramWithNewBook(path, &window, &app));
    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    ASSERT_EQ(app->BookFile, 0);
    g_counts = CountLog{};
    g_counter = nullptr;
    PumpHandler* opened = PumpAddEventEvent(window, PUMP_MSG_FILE_OPENED, PUMP_APPEND, nullptr, AddCounter, nullptr);
    ASSERT_TRUE(opened);
    ASSERT_NE(OpenBookFromCommandLine(window, path), 0);
    ASSERT_TRUE(g_counter) << "the recorder went in";
    PumpPendingMessages();
    EXPECT_TRUE(app->LeftSection || app->RightSection) << "the start section is shown";
    EXPECT_FALSE(app->StartSectionPending);
    EXPECT_EQ(g_counts.beforeShown, 0) << "no page was counted while the book showed nothing";
    // A section not counted then is counted when it comes on show, at the latest.
    SectionInstance* todo = nullptr;
    for (SectionInstance* s = app->SectionInstances; s && !todo; s = s->next)
        if (s->type == TODO_SECTION_TYPE) todo = s;
    ASSERT_TRUE(todo);
    ASSERT_TRUE(BookTurnTo(window, 0x6208, todo, 0, 1));
    EXPECT_TRUE(app->LeftSection == todo || app->RightSection == todo);
    EXPECT_GT(todo->pageCount, 0);
    PumpRemoveEventEvent(window, PUMP_MSG_PAGE_COUNT, g_counter);
    PumpRemoveEventEvent(window, PUMP_MSG_FILE_OPENED, opened);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), window);
}
