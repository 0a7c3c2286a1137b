// The program's side of the icon bar against a fake control that logs what it is sent and
// answers from a script: the bar table, hiding and showing every bar, the room docked bars
// take, the link buttons, the stored floating rectangle and image size, and the launch
// commands.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app_data.h"
#include "book.h"
#include "book/iconbar/iconbar.h"
#include "book_handlers.h"
#include "temp_dir.h"
#include "test_book_window.h"
#include "tsutil.h"

namespace {

// Stands in for the icon bar control. Its state sits in function-local statics shared by every
// fake window: a test scripts Flags and Places by bar id, runs the book's code, then reads what
// was sent through Sent. Make empties all three, so scripting done before it is lost.
struct FakeBar {
    static std::vector<std::pair<UINT, WPARAM>>& Log() {
        static std::vector<std::pair<UINT, WPARAM>> log;
        return log;
    }
    static std::map<DWORD, DWORD>& Flags() {
        static std::map<DWORD, DWORD> flags;
        return flags;
    }
    static std::map<DWORD, std::pair<BYTE, RECT>>& Places() {
        static std::map<DWORD, std::pair<BYTE, RECT>> places;
        return places;
    }
    // Messages outside 1024 to 1200 go to the default procedure unlogged, so creating or
    // destroying the window leaves no trace in the log. The rest are logged before they are
    // answered. An id that was not scripted is inserted as zero, so it reads as flags 0 and an
    // empty rectangle.
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m < 1024 || m > 1200) return DefWindowProcA(w, m, wp, lp);
        Log().push_back({m, wp});
        switch (m) {
        case 1065: return Flags()[(DWORD)wp];
        case 1067: return Places()[(DWORD)wp].first;
        // The caller passes the address of its own RECT in lParam, and the answer is written
        // straight into it.
        case 1066: *(RECT*)lp = Places()[(DWORD)wp].second; return 1;
        // Hiding clears bit 0x20 and showing sets it, so a later 1065 query sees the effect of
        // earlier messages. Other bits stay: 0x220 becomes 0x200.
        case 1028: Flags()[(DWORD)wp] &= ~0x20u; return 1;
        case 1026: case 1027: Flags()[(DWORD)wp] |= 0x20u; return 1;
        default: return 1;
        }
    }
    // Calls after the first find the class already registered; that failure is ignored because the
    // first registration still serves. The caller owns the window and must destroy it.
    static HWND Make() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TesFakeGlyphTile";
        RegisterClassA(&wc);
        Log().clear();
        Flags().clear();
        Places().clear();
        return CreateWindowA("TesFakeGlyphTile", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    }
    // Gives the wParams of one message in sending order. The lParam is not logged, so it can't be
    // checked this way.
    static std::vector<WPARAM> Sent(UINT message) {
        std::vector<WPARAM> out;
        for (auto& e : Log())
            if (e.first == message) out.push_back(e.second);
        return out;
    }
};

// The text is ordered top, left, bottom, right, while RECT starts with left: "10,20,300,400"
// becomes left 20, top 10, right 400, bottom 300. The last row is partly off the screen and is
// kept unclipped, since some of it can still be reached.
TEST(IconBarPlace, TheStoredFloatingRectangleIsReadOrTheDefault) {
    const RECT screen = {0, 0, 1024, 768};
    const RECT fallback = {100, 100, 400, 400};
    const struct {
        const char* text;
        RECT expected;
    } rows[] = {
        {nullptr, fallback},
        {"", fallback},
        {"not numbers", fallback},
        {"10,20,300", fallback},
        {"10,20,300,400", {20, 10, 400, 300}},
        {" 10 , 20 , 300 , 400 ", {20, 10, 400, 300}},
        // A rectangle without area, inverted or wholly off the screen would put the bar
        // where nobody can reach it.
        {"0,0,0,0", fallback},
        {"300,400,10,20", fallback},
        {"10,20,10,400", fallback},
        {"-900,-900,-800,-800", fallback},
        {"5000,5000,5100,5300", fallback},
        {"-10,-20,30,40", {-20, -10, 40, 30}},
    };
    for (const auto& row : rows) {
        RECT r = BookIconBarReadRect(row.text, &screen);
        EXPECT_TRUE(EqualRect(&r, &row.expected))
            << (row.text ? row.text : "(none)") << " gave " << r.left << "," << r.top << "," << r.right << ","
            << r.bottom;
    }
}

TEST(IconBarPlace, OnlyTheTwoImageSizesAreTakenOthersReadAsTheSmall) {
    const std::pair<int, BYTE> rows[] = {{2, 2}, {3, 3}, {0, 2}, {1, 2}, {4, 2}, {-1, 2}, {24, 2}};
    for (auto row : rows) EXPECT_EQ(BookIconBarImageSize(row.first), row.second) << row.first;
}

// The bar's inner edge becomes the book's edge: a top bar ending at 30 moves the top from 0 to 30,
// and a right bar starting at 770 moves the right from 800 to 770. The floating bar lies inside
// the area and still changes nothing.
TEST(IconBarPlace, DockedBarsTakeTheirEdgeOfTheBookFloatingOnesNothing) {
    const RECT area = {0, 0, 800, 600};
    const struct {
        IconBarPlacement bar;
        RECT expected;
    } rows[] = {
        {{ICON_BAR_TOP, {0, 0, 800, 30}}, {0, 30, 800, 600}},
        {{ICON_BAR_LEFT, {0, 0, 40, 600}}, {40, 0, 800, 600}},
        {{ICON_BAR_RIGHT, {770, 0, 800, 600}}, {0, 0, 770, 600}},
        {{ICON_BAR_BOTTOM, {0, 570, 800, 600}}, {0, 0, 800, 570}},
        {{ICON_BAR_FLOATING, {100, 100, 400, 140}}, {0, 0, 800, 600}},
    };
    for (const auto& row : rows) {
        RECT r = BookIconBarShrink(area, &row.bar, 1);
        EXPECT_TRUE(EqualRect(&r, &row.expected)) << "side " << (int)row.bar.side;
    }
}

TEST(IconBarTable, ATwentyFirstBarIsNotRecorded) {
    BookIconBarClearTable();
    for (DWORD id = 1; id <= ICON_BAR_MAX_BARS; ++id) ASSERT_TRUE(BookIconBarFindOrAdd(id)) << id;
    EXPECT_FALSE(BookIconBarFindOrAdd(21));
    BYTE side = 0;
    EXPECT_EQ(BookIconBarFind(21, &side), -1);
    EXPECT_EQ(side, ICON_BAR_TOP);
    // The result is a zero-based position in order of adding: id 5 went in fifth and is found at
    // 4.
    EXPECT_EQ(BookIconBarFind(5, &side), 4);
    // The table is shared by the whole process, so it is emptied for the tests that follow.
    BookIconBarClearTable();
}

class IconBarHost : public testing::Test {
protected:
    void SetUp() override {
        m_control = FakeBar::Make();
        m_book.Data()->IconBarWindow = m_control;
        BookIconBarClearTable();
    }
    void TearDown() override {
        BookIconBarClearTable();
        // m_book outlives TearDown, so it must let go of the control's handle before that window
        // is destroyed.
        m_book.Data()->IconBarWindow = nullptr;
        DestroyWindow(m_control);
    }
    // Calls the handler directly, not through the message queue. The data pointer is null, so this
    // suits only handlers that don't read it.
    int Command(int (*handler)(PumpMsg*, uintptr_t*)) {
        PumpMsg msg = {};
        msg.window = m_book.Hwnd();
        msg.message = WM_COMMAND;
        return handler(&msg, nullptr);
    }
    TesBookWindow m_book;
    HWND m_control = nullptr;
};

TEST_F(IconBarHost, HidingAndShowingAllShowsExactlyTheBarsShownBeforeAndLeavesMarkedBarsAlone) {
    // Bars 1 and 2 shown, 3 hidden, 4 shown but left alone (0x200).
    FakeBar::Flags() = {{1, 0x20}, {2, 0x20000}, {3, 0}, {4, 0x220}};
    // Adding in id order puts bar 3 at table index 2, which the last step relies on.
    for (DWORD id = 1; id <= 4; ++id) BookIconBarFindOrAdd(id);
    m_book.Data()->IconBarShown = TRUE;
    EXPECT_EQ(Command(BookIconBarResetButtons), 1);
    EXPECT_FALSE(m_book.Data()->IconBarShown);
    EXPECT_EQ(FakeBar::Sent(1028), (std::vector<WPARAM>{1, 2}));
    FakeBar::Log().clear();
    EXPECT_EQ(Command(BookIconBarUpdateButtons), 1);
    EXPECT_TRUE(m_book.Data()->IconBarShown);
    // Shown again are exactly the ones shown before; the hidden one stays hidden.
    EXPECT_EQ(FakeBar::Sent(1027), (std::vector<WPARAM>{1, 2}));
    // Only bar 4 is checked here; 1026 may go to other bars without failing the test.
    std::vector<WPARAM> shown = FakeBar::Sent(1026);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), (WPARAM)4), 0) << "a marked bar is left alone";
    // Hiding twice keeps the first hide's marks: the next show brings back the same bars.
    EXPECT_EQ(Command(BookIconBarResetButtons), 1);
    EXPECT_EQ(Command(BookIconBarResetButtons), 2);
    FakeBar::Log().clear();
    EXPECT_EQ(Command(BookIconBarUpdateButtons), 1);
    EXPECT_EQ(FakeBar::Sent(1027), (std::vector<WPARAM>{1, 2}));
    // Shown already: only those with the show-again mark.
    FakeBar::Log().clear();
    // Index 2 is bar 3. The marks of bars 1 and 2 outlast the earlier show, so both are sent 1027
    // again although they already show.
    BookIconBarTable()[2].showAgain = 0;
    EXPECT_EQ(Command(BookIconBarUpdateButtons), 1);
    EXPECT_EQ(FakeBar::Sent(1027), (std::vector<WPARAM>{1, 2}));
}

TEST_F(IconBarHost, NoBarHiddenOrShownAnswersTwo) {
    m_book.Data()->IconBarShown = TRUE;
    EXPECT_EQ(Command(BookIconBarResetButtons), 2);
    EXPECT_EQ(Command(BookIconBarUpdateButtons), 2);
}

TEST_F(IconBarHost, ADockedTopBarMovesTheBooksRootDownAFloatingOneTakesNothing) {
    // Both null and -1 count as no object, and root is dereferenced below.
    PumpObject* root = PumpGetObjectFromID(m_book.Hwnd(), 0);
    ASSERT_TRUE(root && root != (PumpObject*)-1);
    m_book.Data()->IconBarShown = TRUE;
    m_book.Data()->IconBarReady = TRUE;
    FakeBar::Flags() = {{7, 0x20}, {8, 0x20}};
    FakeBar::Places()[7] = {ICON_BAR_TOP, {0, 0, 600, 30}};
    FakeBar::Places()[8] = {ICON_BAR_FLOATING, {50, 300, 350, 330}};
    BookIconBarFindOrAdd(7);
    BookIconBarFindOrAdd(8);
    const RECT full = {0, 0, 600, 600};
    // The layout shrinks this rectangle in place, so it is set to full before each pass. Without
    // the second reset the top would still be 30 from the first.
    root->block.rect = full;
    PumpMsg msg = {};
    msg.window = m_book.Hwnd();
    msg.message = PUMP_MSG_LAYOUT;
    EXPECT_EQ(BookIconBarLayout(&msg, nullptr), 1);
    EXPECT_EQ(root->block.rect.top, 30);
    EXPECT_EQ(root->block.rect.bottom, 600);
    // One layout pass sends 1032 once, not once for each of the two bars.
    EXPECT_EQ(FakeBar::Sent(1032).size(), 1u);
    // Hidden bars take no room at all.
    root->block.rect = full;
    m_book.Data()->IconBarShown = FALSE;
    EXPECT_EQ(BookIconBarLayout(&msg, nullptr), 1);
    EXPECT_EQ(root->block.rect.top, 0);
}

TEST_F(IconBarHost, LinkModeShowsTheToolsButtonPressedAndReleased) {
    EXPECT_TRUE(BookIconBarSetLinkMode(m_book.Hwnd(), 15501, TRUE));
    EXPECT_TRUE(BookIconBarSetLinkMode(m_book.Hwnd(), 15501, FALSE));
    EXPECT_EQ(FakeBar::Sent(1094), (std::vector<WPARAM>{15501}));
    EXPECT_EQ(FakeBar::Sent(1095), (std::vector<WPARAM>{15501}));
    // The fixture keeps the handle in m_control, so TearDown can still destroy the window.
    m_book.Data()->IconBarWindow = nullptr;
    FakeBar::Log().clear();
    EXPECT_TRUE(BookIconBarSetLinkMode(m_book.Hwnd(), 15502, TRUE)) << "without a control nothing happens";
    EXPECT_TRUE(FakeBar::Log().empty());
}

struct Started {
    static std::vector<std::pair<std::string, std::string>>& Calls() {
        static std::vector<std::pair<std::string, std::string>> calls;
        return calls;
    }
    // Copies both strings, so the record doesn't depend on the caller's buffers, and returns TRUE
    // so the launch counts as a success.
    static BOOL Record(HWND, const char* file, const char* args) {
        Calls().push_back({file, args});
        return TRUE;
    }
};

// The command id goes in both wParam and the first data slot.
int Launch(HWND window, UINT command) {
    PumpMsg msg = {};
    msg.window = window;
    msg.message = WM_COMMAND;
    msg.wParam = command;
    uintptr_t data[5] = {command, 0, 0, 0, 0};
    return BookLaunchCommand(&msg, data);
}

TEST_F(IconBarHost, TheRebuildToolStartsBesideTheProgramWithTheLanguageUnlessItRunsAlready) {
    Started::Calls().clear();
    BookLaunchSetStarter(Started::Record);
    EXPECT_EQ(Launch(m_book.Hwnd(), 1021), 2);
    ASSERT_EQ(Started::Calls().size(), 1u);
    EXPECT_EQ(Started::Calls()[0].first, "TS6REBLD.EXE");
    EXPECT_EQ(Started::Calls()[0].second, " /LEN");
    // Already running: its window comes to the top, nothing is started.
    char title[256] = "";
    // A window bearing this title is enough to count as the running tool, so a plain STATIC window
    // can play it.
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), 30000, title, sizeof title), 0);
    HWND running = CreateWindowA("STATIC", title, WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr, nullptr,
                                 nullptr);
    // Created second, this window starts above the running one, so the check below passes only if
    // the launch raises the other.
    HWND other = CreateWindowA("STATIC", "other", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
    Started::Calls().clear();
    EXPECT_EQ(Launch(m_book.Hwnd(), 1021), 2);
    EXPECT_TRUE(Started::Calls().empty());
    // Walks down from the topmost window, passing unrelated ones, and stops at whichever of the
    // two comes first.
    HWND top = GetTopWindow(nullptr);
    while (top && top != running && top != other) top = GetWindow(top, GW_HWNDNEXT);
    EXPECT_EQ(top, running) << "the running tool's window is above the other";
    DestroyWindow(other);
    DestroyWindow(running);
    // Other commands: 11016 and 11018 go on along the chain.
    Started::Calls().clear();
    EXPECT_EQ(Launch(m_book.Hwnd(), 11016), 1);
    EXPECT_EQ(Launch(m_book.Hwnd(), 11018), 1);
    EXPECT_TRUE(Started::Calls().empty());
    EXPECT_EQ(Launch(m_book.Hwnd(), 11028), 2);
    EXPECT_EQ(Started::Calls().size(), 1u);
    // Null puts the default starter back, so later launches no longer reach the recorder.
    BookLaunchSetStarter(nullptr);
}

TEST_F(IconBarHost, AMissingCompanionIsToldByItsName) {
    BookLaunchSetStarter(nullptr);
    // The checks on the error sit inside the catch, so without this flag a launch that raised
    // nothing would pass.
    bool raised = false;
    try {
        Launch(m_book.Hwnd(), 1021);
    } catch (CTesException* e) {
        raised = true;
        EXPECT_EQ(e->m_code, 38);
        EXPECT_NE(strstr(e->m_text, "TS6REBLD.EXE"), nullptr) << e->m_text;
        UtilClearError();
    }
    EXPECT_TRUE(raised);
}

} // namespace
