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
#include "render/command_line_book.h"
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
