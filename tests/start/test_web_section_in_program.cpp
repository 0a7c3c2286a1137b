// The program's own new book, on the real main window with every real section kind: the
// web-address section has its tab between the Calls and the Planner, which turns the book to
// its divider, the Calendar has one in-tray row at its own position, and neither is made
// again when the book opens again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "bookfile/section_list.h"
#include "message_boxes.h"
#include "pump.h"
#include "section_class.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

// One divider of the book: its tab's name, the kind it stands before and its tab object.
struct WebTestDivider {
    std::string name;
    DWORD kind;
    PumpObject* tab;
};

std::vector<WebTestDivider> WebTestDividers(AppData* app) {
    std::vector<WebTestDivider> dividers;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next) {
        if (!s->leafWord || !s->ownerData) continue;
        auto* leaf = (SectionLeafData*)s->ownerData;
        auto* name = (const char*)BackFieldGet(s->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        dividers.push_back({name ? name : "", leaf->section ? leaf->section->type : 0,
                            leaf->rightTab ? leaf->rightTab : leaf->leftTab});
    }
    return dividers;
}

// The stored rows of one kind: (position, Heuristics).
std::vector<std::pair<int, int>> WebTestRowsOfKind(AppData* app, DWORD kind) {
    std::vector<std::pair<int, int>> rows;
    BackRecord* list = BackRecFindRange(app->SectionsTable, SECTIONS_FIELD_SEQUENCE, nullptr, nullptr, nullptr);
    for (BackRecord* p = list; p && p != (BackRecord*)-1 && *p; ++p) {
        if (*p == -1) continue;
        const DWORD* type = (const DWORD*)BackFieldGet(*p, SECTIONS_FIELD_TYPE, nullptr);
        if (!type || *type != kind) continue;
        const int* sequence = (const int*)BackFieldGet(*p, SECTIONS_FIELD_SEQUENCE, nullptr);
        const int* flags = (const int*)BackFieldGet(*p, SECTIONS_FIELD_FLAGS, nullptr);
        rows.push_back({sequence ? *sequence : -1, flags ? *flags : -1});
    }
    if (list != (BackRecord*)-1) BackRecListFree(list);
    return rows;
}

std::string WebTestKindName() {
    char name[128] = "";
    LoadStringA(UtilGetResourceModule(), 59, name, sizeof name);
    return name;
}

class WebSectionInProgram : public testing::Test {
protected:
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
};

}  // namespace

TEST_F(WebSectionInProgram, ANewBookShowsTheWebAddressTabAndKeepsOneInTrayThroughAReopen) {
    TesTempDir dir;
    const std::string path = dir.File("Web.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    SaveLargeStartPlacement();
    ASSERT_NO_FATAL_FAILURE(StartProgramWithNewBook(path, &window, &app));

    std::vector<WebTestDivider> dividers = WebTestDividers(app);
    std::vector<DWORD> kinds;
    for (const WebTestDivider& d : dividers) kinds.push_back(d.kind);
    EXPECT_EQ(kinds, (std::vector<DWORD>{SECTION_TYPE_CALENDAR, SECTION_TYPE_TODO, SECTION_TYPE_ADDRESS,
                                          SECTION_TYPE_CALLS, SECTION_TYPE_WEB, SECTION_TYPE_PLANNER,
                                          SECTION_TYPE_NOTEPAD, SECTION_TYPE_ANNIVERSARY}));
    ASSERT_EQ(dividers.size(), 8u);
    const WebTestDivider& web = dividers[4];
    EXPECT_EQ(web.name, WebTestKindName());
    EXPECT_FALSE(web.name.empty());
    // Its tab is laid out on the book's edge, after the Calls' and before the Planner's (tabs
    // overlap a little).
    ASSERT_NE(web.tab, nullptr);
    ASSERT_NE(dividers[3].tab, nullptr);
    ASSERT_NE(dividers[5].tab, nullptr);
    EXPECT_TRUE(PumpIsObjectVisible(web.tab));
    const RECT tab = PumpObjectAttributes(web.tab)->rect;
    const RECT calls = PumpObjectAttributes(dividers[3].tab)->rect;
    const RECT planner = PumpObjectAttributes(dividers[5].tab)->rect;
    EXPECT_FALSE(IsRectEmpty(&tab));
    EXPECT_EQ(tab.left, calls.left) << "on the same edge";
    EXPECT_GT(tab.top, calls.top);
    EXPECT_GT(tab.bottom, calls.bottom);
    EXPECT_LT(tab.top, planner.top);
    EXPECT_LT(tab.bottom, planner.bottom);

    // A click on the tab turns the book to the section's divider (its pages are not shown yet,
    // so the divider is what the book opens on).
    SectionInstance* webLeaf = nullptr;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next) {
        auto* leaf = s->leafWord ? (SectionLeafData*)s->ownerData : nullptr;
        if (leaf && leaf->section && leaf->section->type == SECTION_TYPE_WEB) webLeaf = s;
    }
    ASSERT_TRUE(webLeaf);
    ASSERT_TRUE(app->LeftSection != webLeaf && app->RightSection != webLeaf);
    PumpMsg click = PumpMsg();
    click.window = window;
    click.message = PUMP_MSG_BUTTON_CLICK;
    click.pt = {-1, -1};
    PumpSendObjectEvent(window, web.tab, &click, 0);
    PumpPendingMessages();
    EXPECT_TRUE(app->LeftSection == webLeaf || app->RightSection == webLeaf);

    // The Calendar has its in-tray row at its own position; one "Url Options" for the book.
    const std::vector<std::pair<int, int>> calendarRows = WebTestRowsOfKind(app, SECTION_TYPE_CALENDAR);
    ASSERT_EQ(calendarRows.size(), 1u);
    const std::vector<std::pair<int, int>> inTray = {{calendarRows[0].first, (int)SECTION_FLAG_HIDDEN}};
    EXPECT_EQ(WebTestRowsOfKind(app, SECTION_TYPE_INTRAY), inTray);
    EXPECT_EQ(WebTestRowsOfKind(app, SECTION_TYPE_WEB).size(), 1u);
    BackTable options = BackTableOpen(app->BookFile, "Url Options");
    EXPECT_GT(options, 0);
    if (options > 0) BackTableClose(options, 0);

    // Closed and opened again: nothing more is made.
    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    ASSERT_NE(OpenBookFromCommandLine(window, path), 0);
    EXPECT_EQ(WebTestRowsOfKind(app, SECTION_TYPE_INTRAY), inTray);
    EXPECT_EQ(WebTestRowsOfKind(app, SECTION_TYPE_WEB).size(), 1u);
    EXPECT_EQ(WebTestDividers(app).size(), 8u);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), window);
}
