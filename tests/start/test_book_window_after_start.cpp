// The tests' own book window after the program has run in the same process: the program's
// start took the class name and its clean-up gave it up, and a test book window made after
// that is still a real window of the tests' class, with its book data.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_data.h"
#include "start_fixture.h"
#include "startup.h"
#include "test_book_window.h"

TEST(TestBookWindowAfterStart, IsARealWindowOfTheTestsClassWithItsData) {
    {
        TesBookWindow before;
        ASSERT_TRUE(before.Hwnd());
    }
    // The program's tests step the tests' class aside so that the program registers its own.
    ASSERT_TRUE(UnregisterClassA("PkBook", GetModuleHandleA(nullptr)));
    HWND program = nullptr;
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &program), 1);
    AppData* app = AppGetData(program);
    ASSERT_TRUE(app);
    EXPECT_TRUE(PumpUntil([&] { return app->BookFile != 0; }));
    AppShutdown(GetModuleHandleA(nullptr), program);
    if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
    StartCleanUp();

    {
        TesBookWindow after;
        ASSERT_TRUE(after.Hwnd()) << "the class is there again";
        ASSERT_TRUE(after.Data());
        EXPECT_EQ(GetWindowLongPtrA(after.Hwnd(), APP_DATA_WORD), (LONG_PTR)after.Data());
        const UINT probe = WM_APP + 17;
        SendMessageA(after.Hwnd(), probe, 0, 0);
        const std::vector<UINT>& log = after.OwnProcLog();
        EXPECT_NE(std::find(log.begin(), log.end(), probe), log.end()) << "the tests' own procedure, not the program's";
    }
    // The other start-up tests start the program: leave the name free for its class.
    EXPECT_TRUE(UnregisterClassA("PkBook", GetModuleHandleA(nullptr)));
}
