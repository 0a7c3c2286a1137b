// Focus and selection of entry objects under posted clicks and keys on a window with the
// book window's input set-up: when a press selects and when only the release does, Shift
// and Ctrl, keyed objects, and the keys that walk the focus through the objects' answers.
#include "entry_test.h"

#include "refresh.h"

namespace {

// The neighbour answers of the page: PUMP_MSG_NAVIGATE on one object names another.
struct NavigateScript {
    std::vector<WPARAM> codes; // every code asked, on any object
    // AnswerNeighbour hands out `to` only when it is asked on `from`. With `from` left null no
    // object matches, so each question is recorded but goes unanswered.
    PumpObject* from = nullptr;
    PumpObject* to = nullptr;
    PumpObject* first = nullptr; // PUMP_MSG_FIRST_FOCUS's answer
    int firstAsked = 0;
};
NavigateScript g_nav;

// Sits on each row's object. It records the code first, so unanswered questions are counted too,
// and leaves msg->result alone unless the asked object is the scripted starting point.
int AnswerNeighbour(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    g_nav.codes.push_back(msg->wParam);
    if (object == g_nav.from) msg->result = (LRESULT)g_nav.to;
    return PUMP_CONTINUE;
}

// Registered on the window, not on an object, since it is asked when no focused object can lead
// on. A null `first` means that there is no first object to offer either.
int AnswerFirst(PumpMsg* msg, uintptr_t*) {
    ++g_nav.firstAsked;
    msg->result = (LRESULT)g_nav.first;
    return PUMP_CONTINUE;
}

// Puts kRows entry objects on the window, with m_objects[i] showing Row(i), and lets g_nav script
// who answers the navigation keys. A test clicks rows to set the focus, fills in g_nav, posts keys
// and then compares Focused() and Selected() with row numbers.
class FocusSelectTest : public EntryInputTest {
protected:
    void SetUp() override {
        EntryInputTest::SetUp();
        // The script is a global that the plain handler functions write to, so codes and object
        // pointers from the previous test must go before new objects exist.
        g_nav = NavigateScript();
        for (int i = 0; i < kRows; ++i) {
            m_objects.push_back(AddEntry(i, TesEntryRect(i)));
            PumpAddObjectEvent(Hwnd(), m_objects.back(), PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_NAVIGATE,
                               AnswerNeighbour);
        }
        PumpAddEventEvent(Hwnd(), PUMP_MSG_FIRST_FOCUS, PUMP_APPEND, nullptr, AnswerFirst, nullptr);
    }
    void TearDown() override {
        // The vector holds plain pointers and frees nothing. They are dropped before the base
        // class takes the window down.
        m_objects.clear();
        EntryInputTest::TearDown();
    }
    void ClickRow(int n) { Click(TesEntryPoint(n).x, TesEntryPoint(n).y); }
    // A failed ASSERT_TRUE leaves only this helper, not the calling test, so a test that depends
    // on the rows checks the selection itself.
    void SelectRows(std::initializer_list<int> rows) {
        for (int r : rows) ASSERT_TRUE(SelSelectEntry(Hwnd(), (uintptr_t)Row(r), 0));
    }
    std::vector<PumpObject*> m_objects;
};

// Rows 0 and 3 are selected and the press falls on row 2. The selection must already be just row 2
// while the button is still down, and the release must leave it so.
TEST_F(FocusSelectTest, APressOnAnUnselectedEntrySelectsAndFocusesItBeforeTheRelease) {
    SelectRows({ 0, 3 });
    TesPostMouse(Hwnd(), WM_LBUTTONDOWN, TesEntryPoint(2).x, TesEntryPoint(2).y);
    EXPECT_EQ(Selected(), std::vector<int>{ 2 });
    EXPECT_EQ(Focused(), m_objects[2]);
    EXPECT_TRUE(m_objects[2]->block.flags & PUMP_ATTR_SELECTED);
    TesPostMouse(Hwnd(), WM_LBUTTONUP, TesEntryPoint(2).x, TesEntryPoint(2).y);
    EXPECT_EQ(Selected(), std::vector<int>{ 2 });
}

// Rows 0, 1 and 3 are selected and the press falls on row 1. All three stay selected while the
// button is down, which is what lets a drag carry them together. Releasing over row 1 reduces the
// selection to it; releasing at (300, 250), off the entries, changes nothing.
TEST_F(FocusSelectTest, APressOnASelectedEntryChangesTheSelectionOnlyAtAReleaseOverASelectedOne) {
    const POINT on = TesEntryPoint(1), off = { 300, 250 };
    const struct {
        const char* name;
        POINT release;
        std::vector<int> afterPress, afterRelease;
    } rows[] = {
        { "press and release on it: reduced to it", on, { 0, 1, 3 }, { 1 } },
        { "dragged off the entries: all stay", off, { 0, 1, 3 }, { 0, 1, 3 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The first round ends with only row 1 selected, so the selection is emptied and built
        // again to give both rounds the same start.
        SelClearKeepMarked(Hwnd(), nullptr);
        SelectRows({ 0, 1, 3 });
        TesPostMouse(Hwnd(), WM_LBUTTONDOWN, on.x, on.y);
        EXPECT_EQ(Selected(), row.afterPress);
        TesPostMouse(Hwnd(), WM_MOUSEMOVE, row.release.x, row.release.y);
        TesPostMouse(Hwnd(), WM_LBUTTONUP, row.release.x, row.release.y);
        EXPECT_EQ(Selected(), row.afterRelease);
    }
}

// The plain first click sets the entry that Shift extends from, and the range works in both
// directions: from 1 to 4 gives 1, 2, 3, 4 and from 4 to 2 gives 2, 3, 4. Ctrl takes only the
// clicked entry and leaves the rows between alone.
TEST_F(FocusSelectTest, ShiftExtendsFromTheRememberedEntryAndCtrlAddsWithoutClearing) {
    const struct {
        const char* name;
        int key;
        int first, second;
        std::vector<int> selected;
    } rows[] = {
        { "Shift down the column", VK_SHIFT, 1, 4, { 1, 2, 3, 4 } },
        { "Shift up the column", VK_SHIFT, 4, 2, { 2, 3, 4 } },
        { "Ctrl adds one entry", VK_CONTROL, 1, 4, { 1, 4 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Takes away the selection and the remembered entry, so the range starts at this round's
        // first click and not at the previous round's.
        BookFocusAndSelect(Hwnd(), nullptr, 0, 0);
        ClickRow(row.first);
        {
            // The inner block limits the held key to the second click. The first click of each
            // round has to be a plain one.
            TesHeldKeys held({ row.key });
            ClickRow(row.second);
        }
        EXPECT_EQ(Selected(), row.selected);
        EXPECT_EQ(Focused(), m_objects[row.second]);
    }
}

// The keyed object shows the same entry as m_objects[5] but at its own place, (200, 10) to (300,
// 30), so the clicks at (250, 20) hit it and not the row. Focus and selection therefore part here:
// the object gets the first and its entry never gets the second.
TEST_F(FocusSelectTest, AKeyedObjectTakesTheFocusButNeverSelectsItsEntry) {
    PumpProperty* key = PumpAddProperty(Hwnd(), 0x1234, "keyed");
    ASSERT_TRUE(key);
    PumpObject* keyed = AddEntry(5, { 200, 10, 300, 30 }, key);
    ClickRow(1);
    {
        TesHeldKeys ctrl({ VK_CONTROL });
        Click(250, 20);
    }
    EXPECT_EQ(Focused(), keyed);
    EXPECT_EQ(Selected(), std::vector<int>{ 1 }) << "Ctrl on a keyed object keeps the selection";
    ClickRow(1);
    Click(250, 20);
    EXPECT_EQ(Focused(), keyed);
    EXPECT_TRUE(Selected().empty()) << "a plain click from an entry's focus clears but selects nothing";
    // The focus state keeps the key as well as the object, which tells this object from the
    // keyless one for the same entry.
    EXPECT_EQ(PumpGetFocusState(Hwnd())->focusKey, key);
    ClickRow(3);
    EXPECT_EQ(Selected(), std::vector<int>{ 3 });
    PumpReleaseProperty(Hwnd(), key);
}

// Ctrl changes the code of Home from 0 to 13 and of End from 1 to 14, but Right keeps its 3. Shift
// asks for extending, except with Tab, where it picks 10 in place of 11 whether or not Ctrl is
// down. Keys that do not navigate give -1 and do not extend, even with Shift.
TEST(KeyNavigation, EachKeySendsItsDirectionCodeAndOnlyTabNeverExtends) {
    const struct {
        UINT key;
        bool shift, ctrl;
        int code;
        bool extend;
    } rows[] = {
        { VK_HOME, false, false, 0, false }, { VK_HOME, false, true, 13, false }, { VK_HOME, true, false, 0, true },
        { VK_END, false, false, 1, false },  { VK_END, false, true, 14, false },  { VK_LEFT, false, false, 2, false },
        { VK_RIGHT, false, true, 3, false }, { VK_UP, true, false, 4, true },     { VK_DOWN, false, false, 5, false },
        { VK_TAB, false, false, 11, false }, { VK_TAB, true, false, 10, false },  { VK_TAB, true, true, 10, false },
        { VK_RETURN, false, false, -1, false }, { 'A', true, false, -1, false },
    };
    for (const auto& r : rows) {
        // Starts with the opposite of the expected value, so a call that leaves `extend` unwritten
        // fails, also for the keys that answer -1.
        bool extend = !r.extend;
        EXPECT_EQ(BookNavigateCode(r.key, r.shift, r.ctrl, &extend), r.code) << r.key << " " << r.shift << r.ctrl;
        EXPECT_EQ(extend, r.extend) << r.key << " " << r.shift << r.ctrl;
    }
}

// The focus goes from row 1 to row 4 in all three rounds; only the selection differs. Both Tab
// forms select row 4 alone, though Shift is down in one of them, while Shift+Down selects the
// range from 1 to 4.
TEST_F(FocusSelectTest, TabAndShiftTabSendElevenAndTenAndMoveTheFocusWithoutExtending) {
    const struct {
        const char* name;
        std::initializer_list<int> held;
        UINT key;
        WPARAM code;
        std::vector<int> selected;
    } rows[] = {
        { "Tab", {}, VK_TAB, 11, { 4 } },
        { "Shift+Tab", { VK_SHIFT }, VK_TAB, 10, { 4 } },
        { "Shift+Down extends", { VK_SHIFT }, VK_DOWN, 5, { 1, 2, 3, 4 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ClickRow(1);
        // Cleared after the click, so that front() is the code the key itself sent.
        g_nav.codes.clear();
        g_nav.from = m_objects[1];
        g_nav.to = m_objects[4];
        {
            TesHeldKeys held(row.held);
            TesPostKey(Hwnd(), row.key);
        }
        ASSERT_FALSE(g_nav.codes.empty());
        EXPECT_EQ(g_nav.codes.front(), row.code);
        EXPECT_EQ(Focused(), m_objects[4]);
        EXPECT_EQ(Selected(), row.selected);
    }
}

// Shift has nothing to extend from here, so the key selects row 3 alone. The click on row 1 comes
// first to show that a focus taken away no longer serves as the start of a range.
TEST_F(FocusSelectTest, WithNothingFocusedAnArrowFocusesTheFirstObjectUnextendedEvenWithShift) {
    ClickRow(1);
    BookFocusAndSelect(Hwnd(), nullptr, 0, 0);
    ASSERT_EQ(Focused(), nullptr);
    // Nothing is remembered once the focus is taken away.
    ASSERT_EQ(PumpGetFocusState(Hwnd())->focusEntry, 0u);
    g_nav.first = m_objects[3];
    {
        TesHeldKeys shift({ VK_SHIFT });
        TesPostKey(Hwnd(), VK_DOWN);
    }
    EXPECT_EQ(g_nav.firstAsked, 1);
    EXPECT_TRUE(g_nav.codes.empty()) << "no neighbour is asked without a focus";
    EXPECT_EQ(Focused(), m_objects[3]);
    EXPECT_EQ(Selected(), std::vector<int>{ 3 });
}

TEST_F(FocusSelectTest, ARememberedEntryNoSectionShowsLeavesTheKeysStartingFromTheFirstObject) {
    // What opening a book registers: the remembered focus is given back through its section.
    ASSERT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_RESTORE_FOCUS, PUMP_APPEND, nullptr, BookShowEntryInSection,
                                  nullptr));
    for (UINT key : { (UINT)VK_DOWN, (UINT)VK_TAB }) {
        SCOPED_TRACE(key);
        BookFocusAndSelect(Hwnd(), nullptr, 0, 0);
        // The entry stays remembered without an object: its page was taken down. No section
        // of this window shows its table.
        ASSERT_TRUE(PumpSetFocusObjectEx(Hwnd(), (uintptr_t)Row(2)));
        // This is the state under test: an entry is remembered but no object has the focus. The
        // key first has to try to bring that entry back, and then fall through to the first
        // object.
        ASSERT_EQ(Focused(), nullptr);
        g_nav.first = m_objects[4];
        g_nav.firstAsked = 0;
        TesPostKey(Hwnd(), key);
        EXPECT_EQ(g_nav.firstAsked, 1);
        EXPECT_EQ(Focused(), m_objects[4]) << "the key was not dead";
        UtilClearError();
    }
}

// `from` stays null, so Down is recorded and left unanswered. The fallback drops the extension:
// with Shift held and row 1 focused, the result is row 5 alone and not 1 to 5.
TEST_F(FocusSelectTest, WhenNoNeighbourAnswersTheFirstObjectTakesTheFocusUnextended) {
    ClickRow(1);
    g_nav.first = m_objects[5];
    {
        TesHeldKeys shift({ VK_SHIFT });
        TesPostKey(Hwnd(), VK_DOWN);
    }
    // Asked on the focused object, then at its corner; then the first object.
    EXPECT_EQ(g_nav.codes, (std::vector<WPARAM>{ 5, 5 }));
    EXPECT_EQ(g_nav.firstAsked, 1);
    EXPECT_EQ(Focused(), m_objects[5]);
    EXPECT_EQ(Selected(), std::vector<int>{ 5 });
}

// Neither a neighbour nor a first object is scripted, so Down and Tab find nowhere to go, and Q is
// a plain letter. Focus and selection must survive all three, and the set-up's key handling must
// not swallow the message.
TEST_F(FocusSelectTest, AKeyNobodyAnswersChangesNothingAndStillReachesTheBookKeyHandler) {
    // What opening a book registers after the set-up.
    ASSERT_TRUE(PumpAddEventEvent(Hwnd(), WM_KEYDOWN, PUMP_APPEND, nullptr, AppBookKeyDown, nullptr));
    ClickRow(2);
    // Cleared once, not in each round. The three keys differ and the search below compares wParam,
    // so an earlier key in the log cannot pass for a later one.
    m_window->ClearPreviousProcLog();
    for (UINT key : { (UINT)VK_DOWN, (UINT)VK_TAB, (UINT)'Q' }) {
        SCOPED_TRACE(key);
        TesPostKey(Hwnd(), key);
        EXPECT_EQ(Focused(), m_objects[2]);
        EXPECT_EQ(Selected(), std::vector<int>{ 2 });
        // The book key handler passes keys it does not know on to the window's own procedure.
        bool reached = false;
        for (const TesWindowMessage& m : m_window->PreviousProcLog())
            if (m.message == WM_KEYDOWN && m.wParam == key) reached = true;
        EXPECT_TRUE(reached);
    }
}

// Other tests use this call as their reset between rounds, so they depend on its clearing both the
// selection and the focus.
TEST_F(FocusSelectTest, FocusingNothingClearsTheSelectionAndTheFocus) {
    ClickRow(1);
    ASSERT_EQ(Selected(), std::vector<int>{ 1 });
    EXPECT_TRUE(BookFocusAndSelect(Hwnd(), nullptr, 0, 0));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Focused(), nullptr);
}

}  // namespace
