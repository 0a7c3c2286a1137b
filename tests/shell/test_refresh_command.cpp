// Re-reading the book from its file (13043): which sections are marked, what is posted,
// and a hosted store that cannot give a stable view of the section list; the caption
// without a display name of the store.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app_handlers.h"
#include "file_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"
#include "framework/section_instance.h"

namespace {

int TakePosted(HWND window, UINT message, WPARAM wParam) {
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, window, message, message, PM_REMOVE))
        if (msg.wParam == wParam) ++n;
    return n;
}

struct Section {
    DWORD type;
    bool removed;
    bool marked;
};

}  // namespace

TEST(RefreshCommand, MarksTheSectionsStillInTheBookThatKeepEntriesThenPostsTheRefreshes) {
    TesTempDir dir;
    TesFileWindow window;
    ASSERT_EQ(window.Open(TesMakeNamedBook(dir.File("refresh.ts5"))), PUMP_CONTINUE);
    AppData* app = window.Data();
    BackTable table = BackTableOpen(app->BookFile, "__SECTIONS");
    ASSERT_NE(table, 0);
    const Section sections[] = {
        {256, false, true},  {258, false, false},        {512, false, true},  {1024, false, true},
        {2304, false, false}, {0xfefffffeu, false, false}, {1282, true, false}, {2051, false, true},
    };
    const int n = (int)(sizeof sections / sizeof sections[0]);
    SectionInstance instances[n] = {};
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        instances[i].type = sections[i].type;
        instances[i].sectionRecord = BackRecCreate(table);
        ASSERT_TRUE(BackRecWrite(instances[i].sectionRecord, 1));
        if (sections[i].removed) {
            ASSERT_TRUE(BackRecDelete(instances[i].sectionRecord));
        }
        if (i) instances[i].prev = &instances[i - 1], instances[i - 1].next = &instances[i];
    }
    SectionInstance* savedInstances = app->SectionInstances;
    int savedMode = g_App.StoreMode;
    BackTable savedSections = app->SectionsTable;
    app->SectionInstances = instances;
    PumpMsg msg = PumpMsg();
    msg.window = window.Hwnd();

    // Hosted, with a section list the store cannot hold still: nothing happens.
    g_App.StoreMode = 1;
    app->SectionsTable = (BackTable)0x7fff0001;
    app->FileRefreshTicks = 7;
    {
        // The store raises its error; under a trap the command sees the failed view.
        UtilTrap trap(1);
        EXPECT_EQ(AppRefreshFileCommand(&msg, nullptr), PUMP_FAIL);
        EXPECT_EQ(trap.Hits(), 1);
    }
    UtilClearError();
    for (const SectionInstance& s : instances) EXPECT_FALSE(s.refreshPending);
    EXPECT_EQ(TakePosted(window.Hwnd(), 5360, 0), 0);

    app->SectionsTable = table;
    app->FileRefreshTicks = 7;
    EXPECT_EQ(AppRefreshFileCommand(&msg, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(app->FileRefreshTicks, 0u);
    for (int i = 0; i < n; ++i) EXPECT_EQ(instances[i].refreshPending != 0, sections[i].marked) << sections[i].type;
    EXPECT_EQ(TakePosted(window.Hwnd(), 5360, 0), 1);
    EXPECT_EQ(TakePosted(window.Hwnd(), WM_TIMER, 25742), 1);

    // No sections: nothing to refresh.
    app->SectionInstances = nullptr;
    EXPECT_EQ(AppRefreshFileCommand(&msg, nullptr), PUMP_FAIL);

    // The caption in hosted mode: the store keeps no display name, so the file's title stands.
    AppUpdateWindowTitle(&msg, nullptr);
    char caption[512] = "";
    GetWindowTextA(window.Hwnd(), caption, sizeof caption);
    EXPECT_NE(strstr(caption, " - [refresh"), nullptr) << caption;
    char name[64] = "x";
    EXPECT_TRUE(BackFileGetDisplayName(app->BookFile, name, sizeof name));
    EXPECT_STREQ(name, "");

    for (SectionInstance& s : instances) BackRecClose(s.sectionRecord, 0);
    BackTableClose(table, 0);
    app->SectionInstances = savedInstances;
    app->SectionsTable = savedSections;
    g_App.StoreMode = savedMode;
    window.Close();
}
