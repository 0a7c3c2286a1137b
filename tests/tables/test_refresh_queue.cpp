// The deferred refresh queue: merging requests per section and page, one 5360 per non-empty
// queue, draining in order, and dropping nodes without a book or with a cancelled section.
#include "tables_fixture.h"

#include "framework_window.h"
#include "book_tables.h"
#include "framework/section_instance.h"
#include "refresh.h"
#include "refresh_handlers.h"

namespace {

// A plain copy of a node's contents without its link, so that a whole queue can be compared with
// an expected list in one check, order included.
struct QueuedNode {
    SectionInstance* section;
    int key;
    DWORD flags;
    bool operator==(const QueuedNode&) const = default;
};

// Walks the list from its head without changing it, so a test can look at the queue in the middle
// of its steps.
std::vector<QueuedNode> Queue() {
    std::vector<QueuedNode> nodes;
    for (DeferredRefresh* n = AppGetRefreshQueue(); n; n = n->next) nodes.push_back({ n->section, n->key, n->flags });
    return nodes;
}

// Sections whose records carry the flag word of "__SECTIONS" (field 12).
class RefreshQueueTest : public testing::Test {
protected:
    // The queue is reached without a window and so is shared by all tests in the process. Nodes
    // and posted messages left over are cleared first; otherwise a first request would find a
    // queue that is not empty and post nothing.
    void SetUp() override {
        AppCancelEntryRefresh(nullptr, nullptr);
        window.TakePosted(PUMP_MSG_REFRESH_QUEUE);
        ASSERT_TRUE(BackTableCreate(book.File(), "Rows", 0x7000));
        rows = BackTableOpen(book.File(), "Rows");
        ASSERT_GT(rows, 0);
        static const BackFieldRow kFlags[] = { { 12, "Flags", BACK_KIND_I32, 1 } };
        ASSERT_EQ(BackDefineFields(rows, kFlags, 1), 1);
        Row(&s, 0);
        Row(&t, 0);
        Row(&subView, 0x200);
        // This record comes from the book, which closes it; TearDown closes only the three records
        // made by Row.
        noFlags.sectionRecord = book.Add(TesDate(2026, 3, 1), TesDate(2026, 3, 1)); // a table without field 12
    }
    void TearDown() override {
        // The nodes point at this fixture's section instances, so the queue must be emptied before
        // those are destroyed.
        AppCancelEntryRefresh(nullptr, nullptr);
        for (SectionInstance* i : { &s, &t, &subView })
            if (i->sectionRecord) BackRecClose(i->sectionRecord, 0);
        if (rows > 0) BackTableClose(rows, 0);
    }
    // A failed ASSERT leaves only this function, and SetUp goes on. sectionRecord is set last,
    // after the write succeeded, so TearDown can tell by it which records there are to close.
    void Row(SectionInstance* instance, DWORD flags) {
        BackRecord r = BackRecCreate(rows);
        ASSERT_TRUE(BackFieldSet(r, 12, &flags, 1));
        ASSERT_TRUE(BackRecWrite(r, 1));
        instance->tag = SECTION_INSTANCE_TAG;
        instance->sectionRecord = r;
    }
    TesBookWindow window;
    TesBook book;
    BackTable rows = 0;
    SectionInstance s{}, t{}, subView{}, noFlags{};
    SectionInstance* const S = &s;
    SectionInstance* const T = &t;
};

// Flags are combined with OR: page 3 gets 0x1 and later 0x8, which makes 0x9. A request for the
// whole section (-1) does not absorb the page nodes already queued; it gets a node of its own
// behind them.
TEST_F(RefreshQueueTest, RequestsMergeIntoTheSamePageOrTheWholeSectionAndPostOnce) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(AppQueueRefreshFlags(w, S, 3, 0x1));
    ASSERT_TRUE(AppQueueRefreshFlags(w, S, 5, 0x2));
    ASSERT_TRUE(AppQueueRefreshFlags(w, S, -1, 0x4));
    ASSERT_TRUE(AppQueueRefreshFlags(w, S, 3, 0x8));
    // The last request merges into the first node (same key) - the first match wins.
    EXPECT_EQ(Queue(), (std::vector<QueuedNode>{ { S, 3, 0x9 }, { S, 5, 0x2 }, { S, -1, 0x4 } }));
    EXPECT_EQ(window.TakePosted(PUMP_MSG_REFRESH_QUEUE), 1) << "one 5360 per non-empty queue";
}

// Once a whole-section node exists, a page request of that section joins it: 0x1 and 0x2 make 0x3,
// and page 7 gets no node. The same page of another section still does.
TEST_F(RefreshQueueTest, ARequestAfterAWholeSectionNodeMergesIntoIt) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(AppQueueRefreshFlags(w, S, -1, 0x1));
    ASSERT_TRUE(AppQueueRefreshFlags(w, S, 7, 0x2));
    ASSERT_TRUE(AppQueueRefreshFlags(w, T, 7, 0x4));
    EXPECT_EQ(Queue(), (std::vector<QueuedNode>{ { S, -1, 0x3 }, { T, 7, 0x4 } }));
    EXPECT_EQ(window.TakePosted(PUMP_MSG_REFRESH_QUEUE), 1);
}

TEST_F(RefreshQueueTest, DrainingWithoutABookDropsEveryNodeAndTheNextRequestPostsAgain) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(AppQueueRefresh(w, S, 3));
    ASSERT_TRUE(AppQueueRefresh(w, T, -1));
    TesEventRecorder recorder(w);
    recorder.Listen(PUMP_MSG_REFRESH_SECTION);
    ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_REFRESH_QUEUE, PUMP_APPEND, nullptr, AppDrainRefreshQueue, nullptr));
    EXPECT_EQ(PumpRaiseEventEvent(w, PUMP_MSG_REFRESH_QUEUE, 0, 0, nullptr, nullptr), 1);
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(recorder.Count(PUMP_MSG_REFRESH_SECTION), 0u) << "no book: nothing is refreshed";
    // The drain was raised directly, so the message posted by the first request is still waiting.
    // It is taken away here so that the count below shows only the new post.
    window.TakePosted(PUMP_MSG_REFRESH_QUEUE);
    ASSERT_TRUE(AppQueueRefresh(w, S, 3));
    EXPECT_EQ(window.TakePosted(PUMP_MSG_REFRESH_QUEUE), 1) << "an emptied queue posts again";
}

TEST_F(RefreshQueueTest, DrainingRefreshesWholeSectionsInOrderAndKeepsWhatFailed) {
    HWND w = window.Hwnd();
    window.Data()->SectionInstances = S; // a book is open
    ASSERT_TRUE(AppQueueRefreshFlags(w, S, -1, 0x10));
    ASSERT_TRUE(AppQueueRefreshFlags(w, T, -1, 0x20));
    TesEventRecorder recorder(w);
    recorder.Listen(PUMP_MSG_REFRESH_SECTION);
    ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_REFRESH_QUEUE, PUMP_APPEND, nullptr, AppDrainRefreshQueue, nullptr));
    EXPECT_EQ(PumpRaiseEventEvent(w, PUMP_MSG_REFRESH_QUEUE, 0, 0, nullptr, nullptr), 1);
    // A node's flags travel in wParam and its section in lParam, and the messages come in the
    // order of the requests.
    EXPECT_EQ(recorder.Events(), (std::vector<TesRecordedEvent>{ { PUMP_MSG_REFRESH_SECTION, 0x10, (LPARAM)S, 0 },
                                                                  { PUMP_MSG_REFRESH_SECTION, 0x20, (LPARAM)T, 0 } }));
    EXPECT_TRUE(Queue().empty());

    // A section that fails its refresh keeps its node and every node after it.
    ASSERT_TRUE(AppQueueRefreshFlags(w, S, -1, 0x1));
    ASSERT_TRUE(AppQueueRefreshFlags(w, T, -1, 0x2));
    TesEventRecorder failing(w);
    failing.Listen(PUMP_MSG_REFRESH_SECTION, PUMP_FAIL);
    recorder.Clear();
    // The failure at the first section ends the drain with 0, and both nodes keep their flags, so
    // a later drain can try them again.
    EXPECT_EQ(PumpRaiseEventEvent(w, PUMP_MSG_REFRESH_QUEUE, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Queue(), (std::vector<QueuedNode>{ { S, -1, 0x1 }, { T, -1, 0x2 } }));
    UtilClearError();
    window.Data()->SectionInstances = nullptr;
}

// The cancelled section's nodes lie on both sides of the other one, so removal at the head and at
// the tail is covered. A null section empties the whole queue.
TEST_F(RefreshQueueTest, CancellingASectionDropsOnlyItsNodes) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(AppQueueRefresh(w, S, 1));
    ASSERT_TRUE(AppQueueRefresh(w, T, 2));
    ASSERT_TRUE(AppQueueRefresh(w, S, 3));
    EXPECT_EQ(AppCancelEntryRefresh(w, S), 1);
    EXPECT_EQ(Queue(), (std::vector<QueuedNode>{ { T, 2, 0 } }));
    EXPECT_EQ(AppCancelEntryRefresh(w, nullptr), 1);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(RefreshQueueTest, AnEntryRefreshWithNoButtonHeldQueuesTheWholeSection) {
    ASSERT_TRUE(AppQueueEntryRefreshFlags(window.Hwnd(), S, 0x40));
    EXPECT_EQ(Queue(), (std::vector<QueuedNode>{ { S, -1, 0x40 } }));
}

// Absolute mouse input uses a scale of 0 to 65535 across the primary screen, whatever its size. On
// a screen 1920 wide, x = 100 becomes 100 * 65535 / 1919 = 3415. The move is part of the same
// input, so the button changes state at the given point.
void SendButton(DWORD flags, int x, int y) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

// Releases the left button away from every window of ours, then, much later, wakes a
// thread that waits for messages; reports when it released.
DWORD WINAPI ReleaseOutside(void* param) {
    auto* target = (HWND)param;
    Sleep(200);
    SendButton(MOUSEEVENTF_LEFTUP, GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
    // This gap tells the two outcomes apart. A wait that notices the release ends after about 200
    // ms; one that needs a message to wake it would last about 2700 ms, beyond the 1500 ms limit
    // in the test.
    Sleep(2500);
    PostMessageA(target, WM_USER + 77, 0, 0);
    return 0;
}

TEST_F(RefreshQueueTest, AnEntryRefreshWaitsForAButtonReleasedOutsideTheProgramWithoutStalling) {
    HWND w = window.Hwnd();
    // The window covers the point (100, 100), where the button goes down, and stays clear of the
    // screen's bottom right corner, where it is released.
    SetWindowPos(w, HWND_TOP, 10, 10, 300, 200, SWP_SHOWWINDOW);
    SetForegroundWindow(w);
    SetActiveWindow(w);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    ASSERT_EQ(GetActiveWindow(), w) << "the wait serves the active window only";
    SendButton(MOUSEEVENTF_LEFTDOWN, 100, 100);
    // Injected input takes effect a little later, so the key state is polled for up to about a
    // second (100 times 10 ms) before the test relies on it.
    for (int i = 0; i < 100 && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000); ++i) Sleep(10);
    ASSERT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000) << "the button is down";
    HANDLE releaser = CreateThread(nullptr, 0, ReleaseOutside, w, 0, nullptr);
    DWORD start = GetTickCount();
    ASSERT_TRUE(AppQueueEntryRefreshFlags(w, S, 0x40));
    DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 150u) << "the refresh waited for the button";
    EXPECT_LT(waited, 1500u) << "the release was noticed without another message to wake the wait";
    EXPECT_EQ(Queue(), (std::vector<QueuedNode>{ { S, -1, 0x40 } }));
    // The thread posts its wake-up message just before it ends. Waiting for it first makes sure
    // that message is in the queue when the loop below removes it.
    WaitForSingleObject(releaser, 10000);
    CloseHandle(releaser);
    while (PeekMessageA(&m, w, WM_USER + 77, WM_USER + 77, PM_REMOVE)) {
    }
    ShowWindow(w, SW_HIDE);
}

TEST_F(RefreshQueueTest, ARequestForASectionWithoutFlagsOrForAnUnownedSubViewQueuesNothing) {
    HWND w = window.Hwnd();
    EXPECT_EQ(AppQueueRefresh(w, &noFlags, 1), 0) << "the section's record has no flag word";
    {
        // A calendar sub-view's refresh belongs to the section that owns it; none found, none queued.
        UtilTrap trap(1);
        EXPECT_EQ(AppQueueRefreshFlags(w, &subView, -1, 0x1), 0);
        UtilClearError();
    }
    EXPECT_TRUE(Queue().empty());
    // A request that does go through shows that the two refusals left the queue usable.
    ASSERT_TRUE(AppQueueRefresh(w, S, 1));
    EXPECT_EQ(Queue(), (std::vector<QueuedNode>{ { S, 1, 0 } }));
}

TEST_F(RefreshQueueTest, AStoreNoticePostsADrain) {
    PumpMsg m = PumpMsg();
    m.window = window.Hwnd();
    m.message = PUMP_MSG_STORE_NOTICE;
    // The queue is empty at this point, so the drain message comes from the notice itself and not
    // from a queued request.
    EXPECT_EQ(AppOnStoreChange(&m, nullptr), 1);
    EXPECT_EQ(window.TakePosted(PUMP_MSG_REFRESH_QUEUE), 1);
}

}  // namespace
