// The main book window: its data block and presets, creation and its failure,
// the deferred start-up and its order, the end of start-up, destruction in
// order, the tracking size and the clipboard viewer chain.
#include "window_test.h"

#include <algorithm>

#include "app_res.h"
#include "tsutil.h"

namespace {

using Log = std::vector<std::string>;

// Posted messages in [first, last] for the window, oldest first, taken from the queue.
std::vector<MSG> TakePosted(HWND window, UINT first, UINT last) {
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageA(&m, window, first, last, PM_REMOVE)) out.push_back(m);
    return out;
}

// A plain window that logs the clipboard-chain notices it receives.
struct ChainViewer {
    // One list serves every viewer window, so an entry does not tell which of them received it.
    // Tests clear it before each notice they send.
    static std::vector<std::pair<HWND, HWND>> notices;
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_CHANGECBCHAIN) {
            notices.emplace_back((HWND)wp, (HWND)lp);
            return 0;
        }
        return DefWindowProcA(w, m, wp, lp);
    }
    static HWND Make() {
        // The class is registered once per process, because a second registration under the same
        // name would fail.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "TesChainViewer";
            RegisterClassA(&wc);
            registered = true;
        }
        return CreateWindowA("TesChainViewer", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    }
};
std::vector<std::pair<HWND, HWND>> ChainViewer::notices;

} // namespace

TEST_F(BookWindowTest, CreationGivesTheWindowItsPresetDataBlockAndFrameworkRecord) {
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    AppData* d = AppGetData(w);
    ASSERT_NE(d, nullptr);
    for (VIRTUALFILE* vf : {&d->BookFileName, &d->BookFileNameCopy}) {
        EXPECT_EQ(vf->valid, 255);
        EXPECT_EQ(vf->block, nullptr);
        EXPECT_EQ(vf->length, 0u);
    }
    EXPECT_EQ(d->PageMode, 0);
    EXPECT_EQ(d->UndoGroupEmpty, TRUE);
    EXPECT_EQ(d->RedoGroupEmpty, TRUE);
    // Everything else starts at 0.
    EXPECT_EQ(d->StockObjects[0], nullptr);
    EXPECT_EQ(d->BookFile, 0);
    EXPECT_EQ(d->LeftSection, nullptr);
    EXPECT_EQ(d->LayoutSuspended, FALSE);
    EXPECT_EQ(d->DateTrackerAllowed, FALSE);
    EXPECT_EQ(d->NextClipboardViewer, nullptr);

    PumpWindowLink* link = PumpFindWindow(w);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->record->creationFlags, (DWORD)APP_BOOK_PUMP_FLAGS);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrA(w, GWLP_WNDPROC), PumpSubclassWndProc);
    // The one handler on the post-create message is what the deferred start-up hangs on.
    EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_POST_CREATE).size(), 1u);
    // Page kinds, the divider leaf kind and every section kind, then the data exchange server.
    EXPECT_EQ(g_doubles.log, (Log{"divider pages", "front cover", "entry state", "start mail ''",
                                  "start calendar 'Calendar'", "start todo 'To Do'", "start address 'Address'",
                                  "start calls 'Calls'", "start web 'Web Addresses'", "start planner 'Planner'",
                                  "start notepad 'Notepad'", "start anniversary 'Anniversary'", "back cover",
                                  "dde start"}));
    DestroyWindow(w);
}

TEST_F(BookWindowTest, CreationFailingAfterTheFrameworkRecordRaisesClosingAndFails) {
    for (const char* failing : {"divider pages", "front cover", "entry state", "back cover", "dde start"}) {
        SCOPED_TRACE(failing);
        g_doubles.Reset();
        // The extension library gives the failure something to clean up: if it was loaded before
        // the failing step, it must be gone again afterwards.
        SetSectionValue("Extra", "test_window_section.dll");
        g_doubles.failing.insert(failing);
        HWND w = Create();
        EXPECT_EQ(w, nullptr);
        // Every handler registered so far hears the closing message on the framework's procedure.
        ASSERT_GE(g_doubles.log.size(), 2u);
        // The closing message follows the failing step directly, so no later creation step was
        // tried. The entry also records that the window was still subclassed when the handlers
        // heard it.
        EXPECT_EQ(g_doubles.log[g_doubles.log.size() - 2], failing);
        EXPECT_EQ(g_doubles.log.back(), "closing subclassed=1");
        // An extension kind registered before the failure was let go of.
        EXPECT_EQ(GetModuleHandleA("test_window_section.dll"), nullptr);
        EXPECT_FALSE(TakeQuit());
    }
}

TEST_F(BookWindowTest, StartupMessageRunsItsStepsInOrder) {
    HWND viewer = ChainViewer::Make();
    // The viewer is put at the head of the chain before the book window starts, so the book window
    // must take it as its next viewer. The former head is kept so the chain can be restored at the
    // end.
    HWND before = SetClipboardViewer(viewer);
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    // Creation has already written its own steps to the log; they are dropped so the comparison
    // covers the start-up alone.
    g_doubles.log.clear();
    const char* commandLine = "Diary.tes";
    RunStartup(w, SW_SHOWMAXIMIZED, (LPARAM)commandLine);

    EXPECT_EQ(g_doubles.log, (Log{"tables tracker=1 registered=0", "widget handlers", "rtf data object",
                                  "colours session=1 cache=1", "print handlers", "mail init session=1 clipboard=0",
                                  "icon bar", "bubble help", "extensions attached=0", "deferred refresh"}));
    AppData* d = AppGetData(w);
    EXPECT_TRUE(d->DateTrackerAllowed);
    EXPECT_TRUE(d->AppWindowRegistered);
    EXPECT_TRUE(d->StoreSessionOpen);
    EXPECT_NE(d->DirectoryCache, nullptr);
    EXPECT_EQ(d->FindDirection, 2000);
    EXPECT_TRUE(d->ServicesAttached);
    EXPECT_TRUE(d->RichEditPreloadRunning);
    // The bounds are those of AppFileRefreshDue with an interval of 1200: a remainder of 0 to 1199
    // plus 120 gives 120 to 1319. The exact value depends on the tick count.
    EXPECT_GE(d->FileRefreshDue, 120u);
    EXPECT_LT(d->FileRefreshDue, 1320u);
    EXPECT_EQ(d->FileRefreshTicks, 0u);
    EXPECT_EQ(GetClipboardViewer(), w);
    EXPECT_EQ(d->NextClipboardViewer, viewer);
    EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, WM_SETTINGCHANGE).size(), 1u);
    // The start-up's timer handler beside the input set-up's tick.
    EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, WM_TIMER).size(), 2u);
    EXPECT_FALSE(TakeQuit());

    // The book named on the command line is opened first, then start-up ends.
    std::vector<MSG> posted = TakePosted(w, PUMP_MSG_OPEN_COMMAND_LINE, PUMP_MSG_STARTUP_DONE);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, (UINT)PUMP_MSG_OPEN_COMMAND_LINE);
    EXPECT_EQ(posted[0].wParam, (WPARAM)SW_SHOWMAXIMIZED);
    // The command line travels as a bare pointer, so the message must carry the same address that
    // was given to the start-up.
    EXPECT_EQ(posted[0].lParam, (LPARAM)commandLine);
    EXPECT_EQ(posted[1].message, (UINT)PUMP_MSG_STARTUP_DONE);

    // The end of start-up runs once.
    g_doubles.log.clear();
    // TakePosted has removed the message from the queue, so it is dispatched by hand to reach the
    // window.
    DispatchMessageA(&posted[1]);
    EXPECT_TRUE(d->LayoutEnabled);
    EXPECT_EQ(g_doubles.log, (Log{"start section", "splash gone"}));
    EXPECT_TRUE(TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_STARTUP_DONE).empty());
    g_doubles.log.clear();
    // The handler took itself off the chain when it ran, so sending the message again must do
    // nothing.
    SendMessageA(w, PUMP_MSG_STARTUP_DONE, 0, 0);
    EXPECT_TRUE(g_doubles.log.empty());

    DestroyWindow(w);
    EXPECT_EQ(GetClipboardViewer(), viewer);
    // The viewer leaves the chain before it is destroyed, naming the former head as its successor,
    // so the desktop's chain is not left pointing at a dead window.
    ChangeClipboardChain(viewer, before);
    DestroyWindow(viewer);
}

TEST_F(BookWindowTest, AFailingStartupStepIsReportedAndEndsTheMessageLoop) {
    // Each step is paired with the log entry it writes. That entry being the last one proves that
    // the step was reached and that none of the following ones ran.
    struct Case {
        const char* failing;
        const char* lastLogged;
    } cases[] = {
        {"tables", "tables tracker=1 registered=0"},
        {"widget handlers", "widget handlers"},
        {"rtf data object", "rtf data object"},
        {"colours", "colours session=1 cache=1"},
        {"print handlers", "print handlers"},
        {"mail init", "mail init session=1 clipboard=0"},
        {"icon bar", "icon bar"},
        {"bubble help", "bubble help"},
        {"extensions", "extensions attached=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // The reset comes before the new failure is armed; a failure left from the previous pass
        // would stop the start-up at the earlier step.
        g_doubles.Reset();
        g_doubles.failing.insert(c.failing);
        HWND w = Create();
        // These steps belong to the start-up message, so creation itself must still succeed.
        ASSERT_NE(w, nullptr);
        g_doubles.log.clear();
        TesScriptedMessageBoxes boxes;
        RunStartup(w);
        ASSERT_FALSE(g_doubles.log.empty());
        EXPECT_EQ(g_doubles.log.back(), c.lastLogged);
        ASSERT_EQ(boxes.Count(), 1u);
        char context[256] = {};
        LoadStringA(UtilGetResourceModule(), 13997, context, sizeof context);
        // The text must not be empty, as a search for an empty string succeeds in any message and
        // the next check would prove nothing.
        EXPECT_STRNE(context, "");
        EXPECT_NE(boxes.Shown()[0].find(context), std::string::npos) << boxes.Shown()[0];
        // The quit message is what ends the message loop. The window itself still exists and is
        // destroyed below.
        EXPECT_TRUE(TakeQuit());
        EXPECT_FALSE(AppGetData(w)->ServicesAttached);
        EXPECT_TRUE(TakePosted(w, PUMP_MSG_OPEN_COMMAND_LINE, PUMP_MSG_STARTUP_DONE).empty());
        DestroyWindow(w);
        // Destroying the book window posts a quit of its own, which would otherwise be found by
        // the next pass.
        TakeQuit();
    }
}

TEST_F(BookWindowTest, AFailingDeferredRebuildDoesNotStopTheStartup) {
    // This is the one start-up step whose failure is swallowed: no box, no quit and no error left
    // pending, and both closing messages of the start-up are still posted.
    g_doubles.failing.insert("deferred refresh");
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    TesScriptedMessageBoxes boxes;
    RunStartup(w);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(TakeQuit());
    EXPECT_FALSE(UtilIsErrorPending());
    EXPECT_EQ(TakePosted(w, PUMP_MSG_OPEN_COMMAND_LINE, PUMP_MSG_STARTUP_DONE).size(), 2u);
    DestroyWindow(w);
}

TEST_F(BookWindowTest, MinimisedToolBarRenamesItsMenuItemAndIsWrittenBackOnDestruction) {
    // The setting is written before the window exists, because the start-up is expected to pick it
    // up from the profile.
    ASSERT_TRUE(UtilWriteProfileInt("Software\\Kelva\\Tessarine\\99.1\\Settings", "MinimizeToolBar", 1, nullptr, 0));
    HWND w = Create(true);
    ASSERT_NE(w, nullptr);
    RunStartup(w);
    EXPECT_TRUE(AppGetData(w)->MinimizeToolBar);
    char text[256] = {}, expected[256] = {};
    GetMenuStringA(GetMenu(w), CMD_VIEW_MINIMIZE_TOOLS, text, sizeof text, MF_BYCOMMAND);
    LoadStringA(UtilGetResourceModule(), 25402, expected, sizeof expected);
    // Without this check a missing string and a missing menu item would compare as two equal empty
    // texts.
    EXPECT_STRNE(expected, "");
    EXPECT_STREQ(text, expected);
    DestroyWindow(w);
    EXPECT_EQ(g_doubles.settingsWritten, (std::vector<std::pair<std::string, int>>{{"MinimizeToolBar", 1}}));
}

TEST_F(BookWindowTest, DestructionReleasesInOrderAndLeavesTheClipboardChain) {
    HWND viewer = ChainViewer::Make();
    HWND before = SetClipboardViewer(viewer);
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    RunStartup(w);
    // The posted messages are thrown away, so neither the command line nor the end of start-up is
    // handled in this test.
    TakePosted(w, PUMP_MSG_OPEN_COMMAND_LINE, PUMP_MSG_STARTUP_DONE);
    ASSERT_EQ(GetClipboardViewer(), w);
    g_doubles.log.clear();
    DestroyWindow(w);
    // The framework lets go before the stock objects are deleted.
    EXPECT_EQ(g_doubles.log,
              (Log{"close modeless", "mail shutdown", "icon bar off", "rtf unload", "widget handlers off",
                   "write MinimizeToolBar", "placement", "bubble help off", "sounds off", "ldap unload", "dde stop",
                   "stock objects all=1 framework=0"}));
    EXPECT_EQ(PumpFindWindow(w), nullptr);
    EXPECT_EQ(GetClipboardViewer(), viewer);
    // Destruction also posts the quit that ends the program's message loop.
    EXPECT_TRUE(TakeQuit());
    ChangeClipboardChain(viewer, before);
    DestroyWindow(viewer);
}

TEST_F(BookWindowTest, ClipboardChainNoticesFollowTheNextViewer) {
    HWND viewer = ChainViewer::Make();
    HWND other = ChainViewer::Make();
    HWND before = SetClipboardViewer(viewer);
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    RunStartup(w);
    TakePosted(w, PUMP_MSG_OPEN_COMMAND_LINE, PUMP_MSG_STARTUP_DONE);
    AppData* d = AppGetData(w);
    ASSERT_EQ(d->NextClipboardViewer, viewer);

    // A window further down leaves: the notice is passed on.
    ChainViewer::notices.clear();
    // wParam names the window that leaves and lParam its successor. As other is not the book's
    // next viewer, the notice is only sent on and the stored viewer stays.
    SendMessageA(w, WM_CHANGECBCHAIN, (WPARAM)other, (LPARAM)nullptr);
    EXPECT_EQ(ChainViewer::notices, (std::vector<std::pair<HWND, HWND>>{{other, nullptr}}));
    EXPECT_EQ(d->NextClipboardViewer, viewer);

    // The next viewer itself leaves: its successor takes its place, nothing is passed on.
    ChainViewer::notices.clear();
    SendMessageA(w, WM_CHANGECBCHAIN, (WPARAM)viewer, (LPARAM)other);
    EXPECT_TRUE(ChainViewer::notices.empty());
    EXPECT_EQ(d->NextClipboardViewer, other);

    // A next viewer that is no longer a window gets nothing.
    DestroyWindow(other);
    // The stored next viewer is now the destroyed window. The leaving window does not match it, so
    // the notice would normally be passed on; here it must be dropped and the stored handle left
    // alone.
    SendMessageA(w, WM_CHANGECBCHAIN, (WPARAM)viewer, (LPARAM)nullptr);
    EXPECT_EQ(d->NextClipboardViewer, other);

    // The notices above were made up and the system's chain never changed, so the real next viewer
    // is put back. Otherwise the book window would leave the chain naming a destroyed window as
    // its successor.
    d->NextClipboardViewer = viewer;
    DestroyWindow(w);
    ChangeClipboardChain(viewer, before);
    DestroyWindow(viewer);
}

TEST_F(BookWindowTest, TrackingSizeHasAMinimumUnlessGriefIsSet) {
    const char* key = "Software\\Kelva\\Tessarine\\99.1\\UserSetup";
    struct Case {
        int grief; // -1 = not set
        LONG minX, minY, maxX;
    } cases[] = {{-1, 542, 440, 32000}, {0, 542, 440, 32000}, {1, 7, 9, 11}};
    // One window serves all the cases, so the setting has to be read anew at each
    // WM_GETMINMAXINFO.
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grief);
        // Writing a null text deletes the value, which gives the case where the setting is absent.
        if (c.grief < 0)
            UtilWriteProfileString(key, "Grief", nullptr, nullptr, UTIL_PROFILE_MACHINE);
        else
            ASSERT_TRUE(UtilWriteProfileInt(key, "Grief", c.grief, nullptr, UTIL_PROFILE_MACHINE));
        MINMAXINFO info = {};
        // The sizes filled in are small and all different. With Grief at 1 they must come back
        // untouched as 7, 9 and 11; otherwise the handler replaces them with 542, 440 and 32000.
        info.ptMinTrackSize = {7, 9};
        info.ptMaxTrackSize = {11, 13};
        SendMessageA(w, WM_GETMINMAXINFO, 0, (LPARAM)&info);
        EXPECT_EQ(info.ptMinTrackSize.x, c.minX);
        EXPECT_EQ(info.ptMinTrackSize.y, c.minY);
        EXPECT_EQ(info.ptMaxTrackSize.x, c.maxX);
    }
    // The value lives in the machine's profile and outlasts the window, so it is removed for later
    // tests.
    UtilWriteProfileString(key, "Grief", nullptr, nullptr, UTIL_PROFILE_MACHINE);
    DestroyWindow(w);
}

TEST(BookWindowRefresh, FileRefreshDueStaysInRangeAndSurvivesAZeroInterval) {
    // The due time is the remainder of ticks by interval plus 120: 5000 % 1200 = 200 gives 320,
    // and 2400 leaves 0 and gives 120. An interval of zero or less skips the division and gives
    // 120. The last row needs unsigned arithmetic: its remainder is 495 and the result 615, where
    // a signed reading of the ticks would start from -1.
    struct Case {
        DWORD ticks;
        int interval;
        DWORD due;
    } cases[] = {{5000, 1200, 320}, {1199, 1200, 1319}, {2400, 1200, 120}, {777, 0, 120}, {777, -5, 120},
                 {0xFFFFFFFFu, 1200, 0xFFFFFFFFu % 1200 + 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        EXPECT_EQ(AppFileRefreshDue(c.ticks, c.interval), c.due);
    }
}
