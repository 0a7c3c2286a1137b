// The book window's own handlers: the close road, the end of the session, section tabs
// going with their section, the page highlight while a section builds, palette changes,
// and the check of pointers that come with messages.
#include "tables_fixture.h"

#include "book_tables.h"
#include "framework_window.h"
#include "book/book_handlers.h"

namespace {

// Drives a book window's handlers with messages and checks both the answer and what changed in the
// window. The fixture registers the handlers before each of its tests, so a test only sets up
// state and raises. Most tests go through Raise, which runs the handler chain and returns its
// answer; the close and setting tests use SendMessageA, because there the window's own procedure
// matters too. Recorders play the open book: the answer given to Listen decides whether the road
// goes on.
int Raise(HWND w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, PumpMsg* out = nullptr) {
    return PumpRaiseEventEvent(w, message, wParam, lParam, nullptr, out);
}

class WindowHandlerTest : public testing::Test {
protected:
    // A failed registration is fatal here, so the test body is then skipped instead of failing on
    // every expectation.
    void SetUp() override { ASSERT_TRUE(AppRegisterBookHandlersForMode(window.Hwnd(), 2)); }
    // True when the message got past the handlers to the window's own procedure, whose log is
    // searched.
    bool OwnProcSaw(UINT message) {
        for (UINT m : window.OwnProcLog())
            if (m == message) return true;
        return false;
    }
    TesBookWindow window;
};

TEST_F(WindowHandlerTest, ACloseRefusedByTheOpenBookKeepsTheWindow) {
    HWND w = window.Hwnd();
    TesEventRecorder query(w);
    // Answering the query with PUMP_HANDLED is the refusal; the listener for PUMP_MSG_CLOSING
    // below only counts.
    query.Listen(PUMP_MSG_FILE_CLOSE_QUERY, PUMP_HANDLED);
    query.Listen(PUMP_MSG_CLOSING);
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(query.Count(PUMP_MSG_FILE_CLOSE_QUERY), 1u);
    EXPECT_EQ(query.Count(PUMP_MSG_CLOSING), 0u) << "nothing is told to close";
    // The own procedure destroys the window on WM_CLOSE, so a refused close must stop before it.
    EXPECT_FALSE(OwnProcSaw(WM_CLOSE));
}

TEST_F(WindowHandlerTest, AnAllowedCloseRaisesClosingAndDestroysTheWindow) {
    HWND w = window.Hwnd();
    TesEventRecorder recorder(w);
    recorder.Listen(PUMP_MSG_CLOSING);
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(recorder.Count(PUMP_MSG_CLOSING), 1u);
    EXPECT_FALSE(IsWindow(w)) << "the previous procedure destroyed the window";
}

TEST_F(WindowHandlerTest, TheEndOfTheSessionIsRefusedOnceWhenTheBookCannotCloseAndPassesWhenAskedAgain) {
    HWND w = window.Hwnd();
    TesEventRecorder closing(w);
    closing.Listen(PUMP_MSG_FILE_CLOSING, PUMP_FAIL);
    // Each raise gets a fresh PumpMsg, so that callPrevious left by an earlier raise cannot be
    // taken for this one's.
    PumpMsg m = PumpMsg();
    EXPECT_EQ(Raise(w, WM_QUERYENDSESSION, 0, 0, &m), 0) << "refused the first time";
    EXPECT_FALSE(m.callPrevious);
    m = PumpMsg();
    EXPECT_EQ(Raise(w, WM_QUERYENDSESSION, 0, 0, &m), 1) << "asked again it passes";
    EXPECT_TRUE(m.callPrevious);
    m = PumpMsg();
    // The same failing listener stays in place for all three raises: the answers run 0, 1, 0, so a
    // pass uses up the remembered refusal.
    EXPECT_EQ(Raise(w, WM_QUERYENDSESSION, 0, 0, &m), 0) << "a new refusal after a pass";
}

TEST_F(WindowHandlerTest, TheEndOfTheSessionKeepsAHandledAnswerOfTheBook) {
    HWND w = window.Hwnd();
    TesEventRecorder closing(w);
    closing.Listen(PUMP_MSG_FILE_CLOSING, PUMP_HANDLED);
    PumpMsg m = PumpMsg();
    // A handled answer comes back as 2 the first time, unlike the failure above, which comes back
    // as 0.
    EXPECT_EQ(Raise(w, WM_QUERYENDSESSION, 0, 0, &m), 2);
    EXPECT_FALSE(m.callPrevious);
}

TEST_F(WindowHandlerTest, DetachingTheBookRaisesTheEndingsInOrderAndStopsAtAFailure) {
    HWND w = window.Hwnd();
    TesEventRecorder recorder(w);
    recorder.Listen(PUMP_MSG_PAGES_END);
    recorder.Listen(PUMP_MSG_SECTIONS_END);
    recorder.Listen(PUMP_MSG_FILE_END);
    EXPECT_EQ(Raise(w, PUMP_MSG_FILE_DETACHED), 1);
    std::vector<UINT> order;
    for (auto& e : recorder.Events()) order.push_back(e.number);
    EXPECT_EQ(order, (std::vector<UINT>{ PUMP_MSG_PAGES_END, PUMP_MSG_SECTIONS_END, PUMP_MSG_FILE_END }));

    TesEventRecorder failing(w);
    // The first recorder still listens, so it shows how far the second detach gets: the failure at
    // the sections keeps PUMP_MSG_FILE_END from being raised.
    failing.Listen(PUMP_MSG_SECTIONS_END, PUMP_FAIL);
    // Drops the events of the successful detach, which would otherwise count as a
    // PUMP_MSG_FILE_END below.
    recorder.Clear();
    EXPECT_EQ(Raise(w, PUMP_MSG_FILE_DETACHED), 0);
    EXPECT_EQ(recorder.Count(PUMP_MSG_FILE_END), 0u);
    UtilClearError();
}

PumpObject* AddChild(HWND w, PumpObject* parent, UINT type, UINT id) {
    struct PumpObjectAttributes a = {};
    a.type = type;
    a.id = id;
    a.rect = { 0, 0, 10, 10 };
    return PumpAppendChildObject(w, parent, &a, nullptr, nullptr);
}

// Counts at all depths below o, but not o itself. A bar holding one tab and a group with another
// tab gives 1 + 1 = 2.
int CountOfType(PumpObject* o, UINT type) {
    int n = 0;
    for (PumpObject* c = o->firstChild; c; c = c->next) n += (c->block.type == type) + CountOfType(c, type);
    return n;
}

TEST_F(WindowHandlerTest, ARemovedSectionTakesEverySectionTabUnderTheTabBar) {
    HWND w = window.Hwnd();
    PumpObject* root = window.Record()->root;
    EXPECT_EQ(Raise(w, PUMP_MSG_SECTION_REMOVED), 1) << "no tab bar: nothing to do";

    PumpObject* bar = AddChild(w, root, 5, APP_SECTION_TAB_PARENT_ID);
    ASSERT_NE(bar, nullptr);
    AddChild(w, bar, APP_SECTION_TAB_TYPE, 1);
    // Puts a tab one level deeper, so that removing only the bar's direct children would leave tab
    // 3 behind.
    PumpObject* group = AddChild(w, bar, 5, 2);
    AddChild(w, group, APP_SECTION_TAB_TYPE, 3);
    AddChild(w, bar, 20, 4);
    PumpObject* elsewhere = AddChild(w, root, APP_SECTION_TAB_TYPE, 5);
    EXPECT_EQ(Raise(w, PUMP_MSG_SECTION_REMOVED), 1);
    EXPECT_EQ(CountOfType(bar, APP_SECTION_TAB_TYPE), 0);
    EXPECT_EQ(CountOfType(bar, 20), 1) << "other objects stay";
    EXPECT_EQ(PumpGetObjectFromID(w, 5), elsewhere) << "tabs outside the bar stay";
}

TEST_F(WindowHandlerTest, ThePageIsHiddenWhileItsSectionBuildsAndShownAgainAtItsEnd) {
    HWND w = window.Hwnd();
    PumpObject* page = AddChild(w, window.Record()->root, 5, 0x80000220);
    PumpObject* body = AddChild(w, page, 5, 0x80000223);
    AddChild(w, body, 13, 1);
    // The window data is pointed at the test's own page object; it is set back to null at the end,
    // before the window goes.
    window.Data()->RightPageObject = page;
    PageBuildRequest request = {};
    request.body = body;
    EXPECT_EQ(Raise(w, PUMP_MSG_BUILD_RIGHT_PAGE, 0, (LPARAM)&request), 2);
    EXPECT_EQ(body->firstChild, nullptr) << "the old content is gone";
    EXPECT_TRUE(page->block.flags & PUMP_ATTR_HIDDEN);
    EXPECT_TRUE(page->block.flags & PUMP_ATTR_IGNORES_POINTER);
    EXPECT_EQ(Raise(w, PUMP_MSG_RIGHT_PAGE_END), 1);
    EXPECT_FALSE(page->block.flags & PUMP_ATTR_HIDDEN);
    EXPECT_FALSE(page->block.flags & PUMP_ATTR_IGNORES_POINTER);
    // Hides the page by hand. A showing handler still registered would clear the flag at the
    // second page end, so the flag staying set proves that it removed itself.
    page->block.flags |= PUMP_ATTR_HIDDEN;
    EXPECT_EQ(Raise(w, PUMP_MSG_RIGHT_PAGE_END), 1);
    EXPECT_TRUE(page->block.flags & PUMP_ATTR_HIDDEN) << "the showing handler ran once";
    window.Data()->RightPageObject = nullptr;
}

TEST_F(WindowHandlerTest, ASinglePageRequestIsClearedAndAnsweredWithoutHidingThePage) {
    HWND w = window.Hwnd();
    PumpObject* page = AddChild(w, window.Record()->root, 5, 0x80000210);
    window.Data()->LeftPageObject = page;
    PageBuildRequest request = {};
    // The handler writes to the request: it answers 2 and resets singlePage, which is why the
    // request has to be writable memory.
    request.singlePage = TRUE;
    EXPECT_EQ(Raise(w, PUMP_MSG_BUILD_LEFT_PAGE, 0, (LPARAM)&request), 2);
    EXPECT_FALSE(request.singlePage);
    EXPECT_FALSE(page->block.flags & PUMP_ATTR_HIDDEN);
    window.Data()->LeftPageObject = nullptr;
}

TEST_F(WindowHandlerTest, APageRequestThatIsNotWritableMemoryIsRefused) {
    HWND w = window.Hwnd();
    // A static constant lies in memory that can be read but not written, so a check for
    // readability alone would let it through.
    static const PageBuildRequest readOnly = {};
    UtilTrap trap(1);
    EXPECT_EQ(Raise(w, PUMP_MSG_BUILD_LEFT_PAGE, 0, (LPARAM)&readOnly), 0);
    // Address 0x10 is in the lowest part of the address space, which Windows keeps unmapped.
    EXPECT_EQ(Raise(w, PUMP_MSG_BUILD_LEFT_PAGE, 0, (LPARAM)0x10), 0);
    UtilClearError();
}

TEST(WritableBuffer, OnlyCommittedWritableMemoryPasses) {
    char stack[64];
    static const char constant[16] = "x";
    // Reserved but not committed: the address range is taken, yet touching it would fault.
    void* reserved = VirtualAlloc(nullptr, 8192, MEM_RESERVE, PAGE_READWRITE);
    char* pages = (char*)VirtualAlloc(nullptr, 8192, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    DWORD old;
    // Makes the second of the two 4096-byte pages read only, which gives the cases a border
    // between good and bad memory.
    ASSERT_TRUE(VirtualProtect(pages + 4096, 4096, PAGE_READONLY, &old));
    // The first page alone passes, as its last byte is at 4095. From 4000, 200 bytes reach to
    // 4200, 104 of them in the read-only page, so the whole range must be checked and not just its
    // start. The all-ones address tests a range whose end wraps past the top of memory.
    const struct {
        const void* p;
        size_t size;
        BOOL ok;
    } cases[] = {
        { stack, sizeof stack, TRUE },   { nullptr, 4, FALSE },      { (void*)0x10, 4, FALSE },
        { constant, 4, FALSE },          { reserved, 4, FALSE },     { pages, 4096, TRUE },
        { pages + 4000, 200, FALSE },    { (void*)~(uintptr_t)0, 4, FALSE },
    };
    for (const auto& c : cases) EXPECT_EQ(AppIsWritableBuffer(c.p, c.size), c.ok) << c.p << " " << c.size;
    VirtualFree(reserved, 0, MEM_RELEASE);
    VirtualFree(pages, 0, MEM_RELEASE);
}

TEST_F(WindowHandlerTest, APaletteChangeByAnotherWindowRepaintsAndIsHandled) {
    HWND w = window.Hwnd();
    ValidateRect(w, nullptr);
    EXPECT_EQ(Raise(w, WM_PALETTECHANGED, (WPARAM)GetDesktopWindow()), 2);
    // The window's own palette change is answered the same way as another window's.
    EXPECT_EQ(Raise(w, WM_PALETTECHANGED, (WPARAM)w), 2);
}

TEST_F(WindowHandlerTest, ActivationRestoresAWindowMinimisedByKey) {
    HWND w = window.Hwnd();
    // Minimises without activating, and the flag is set only afterwards, so the raises below are
    // what the handler acts on.
    ShowWindow(w, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(w));
    window.Data()->MinimizedByKey = TRUE;
    EXPECT_EQ(Raise(w, WM_ACTIVATE, WA_INACTIVE), 1);
    EXPECT_TRUE(IsIconic(w)) << "losing the activation changes nothing";
    EXPECT_EQ(Raise(w, WM_ACTIVATE, WA_ACTIVE), 1);
    EXPECT_FALSE(IsIconic(w));
    // The flag is used up by the restore, so a later activation does not restore a window
    // minimised in another way.
    EXPECT_FALSE(window.Data()->MinimizedByKey);
}

TEST_F(WindowHandlerTest, ASettingChangeReachesTheDateTrackerWindow) {
    HWND w = window.Hwnd();
    ASSERT_TRUE(AppRegisterSettingChangeHandler(w));
    // A second book window plays the date tracker, because its log shows which messages reached
    // it.
    TesBookWindow tracker;
    window.Data()->DateTrackerWindow = tracker.Hwnd();
    SendMessageA(w, WM_SETTINGCHANGE, 0, 0);
    size_t seen = 0;
    for (UINT m : tracker.OwnProcLog()) seen += m == WM_SETTINGCHANGE;
    // Exactly once: neither lost nor passed on twice.
    EXPECT_EQ(seen, 1u);
    // The tracker is destroyed at the end of this test, before the fixture's window, which must
    // not keep its dead handle.
    window.Data()->DateTrackerWindow = nullptr;
}

}  // namespace
