// Entries of the open book under the pointer and the keys in the program as it starts:
// objects standing for entries of a section's table, laid over the spread as a section
// lays its entries, selected by posted clicks, walked with Tab and dragged.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "message_boxes.h"
#include "pump.h"
#include "start_fixture.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// Runs for the whole settle time even when the queue is already empty, so that messages which
// arrive late, such as timers, are handled before a test looks at the result. The loop body runs
// at least once.
void PumpAndSettle(DWORD settleMs = 20) {
    DWORD end = GetTickCount() + settleMs;
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while (GetTickCount() < end);
}

// What the entries were asked.
struct EntryLog {
    std::vector<WPARAM> navigate;
    std::vector<POINT> begins;
    PumpObject* next = nullptr; // the answer of PUMP_MSG_NAVIGATE
} g_entries;

// The handlers are plain functions with no pointer to the fixture, so they record into the global
// log, which SetUp resets before each test.
int AnswerNext(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    g_entries.navigate.push_back(msg->wParam);
    msg->result = (LRESULT)g_entries.next;
    return PUMP_CONTINUE;
}

int AnswerBegin(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    g_entries.begins.push_back(msg->pt);
    // The drag test expects cursor 11 while two entries are dragged, not the cross answered here.
    msg->result = (LRESULT)LoadCursor(nullptr, IDC_CROSS);
    return PUMP_CONTINUE;
}

// SetUp starts the real program, adds five records to the first section that has a table and lays
// one selectable object over the spread for each. The tests then post input to the window and read
// back selection and focus. m_records and m_objects run in parallel: index n is the same entry in
// both, and in Rect and Middle.
class EntryInputOnScreen : public testing::Test {
protected:
    static constexpr int kEntries = 5;

    void SetUp() override {
        g_entries = EntryLog();
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &m_window), 1);
        m_app = AppGetData(m_window);
        ASSERT_TRUE(m_app);
        // The book and its front cover appear only while messages are pumped, so this waits for
        // both, for at most three seconds.
        DWORD end = GetTickCount() + 3000;
        while (!(m_app->BookFile && m_app->FrontCover) && GetTickCount() < end) PumpAndSettle();
        ASSERT_TRUE(m_app->BookFile) << "the start-up leaves a new book in the window";
        for (SectionInstance* s = m_app->SectionInstances; s && !m_table; s = s->next)
            if (s->sectionTable > 0) m_table = s->sectionTable;
        ASSERT_GT(m_table, 0);
        ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
        for (int i = 0; i < kEntries; ++i) {
            BackRecord r = BackRecCreate(m_table);
            ASSERT_GT(r, 0);
            BackRecWrite(r, 1);
            BackRecClose(r, 0);
        }
        BackFileEndWrite(m_app->BookFile, 1);
        PumpObject* root = PumpGetObjectFromID(m_window, 0);
        ASSERT_TRUE(root);
        for (int i = 0; i < kEntries; ++i) {
            // Positions count from 1, so entry 0 opens position 1 and entry 4 position 5. The
            // records stay open until TearDown because their handles identify the entries.
            BackRecord r = BackRecOpenAt(m_table, 0, i + 1);
            ASSERT_GT(r, 0);
            m_records.push_back(r);
            struct PumpObjectAttributes a = {};
            a.rect = Rect(i);
            // Selected() asks about this same handle value, which ties the object on screen to its
            // record.
            a.entry = (uintptr_t)r;
            a.flags = PUMP_ATTR_SELECTABLE | PUMP_ATTR_FOCUSABLE;
            PumpObject* o = PumpAppendChildObject(m_window, root, &a, nullptr, nullptr);
            ASSERT_TRUE(o);
            // The program's own BookAnswerObject answers the select and press queries; only the
            // drag start and the navigation are answered by the test.
            PumpAddObjectEvent(m_window, o, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_SELECT_QUERY, BookAnswerObject);
            PumpAddObjectEvent(m_window, o, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_PRESS_QUERY, BookAnswerObject);
            PumpAddObjectEvent(m_window, o, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_DRAG_BEGIN, AnswerBegin);
            PumpAddObjectEvent(m_window, o, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_NAVIGATE, AnswerNext);
            m_objects.push_back(o);
        }
        PumpAndSettle();
    }
    // Runs even when an assertion stopped SetUp half way, hence the checks on the window. The
    // objects, the focus and the selection go first, while the window exists, and only then are
    // the records they refer to closed.
    void TearDown() override {
        if (m_window && IsWindow(m_window)) {
            for (PumpObject* o : m_objects) PumpRemoveObject(m_window, o);
            PumpSetFocusObject(m_window, nullptr);
            SelClearKeepMarked(m_window, nullptr);
        }
        for (BackRecord r : m_records) BackRecClose(r, 0);
        if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        UtilClearError();
        // A message box shown at any point of the run fails the test.
        for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    }

    // Rows are 25 pixels high and 30 apart: entry 1 spans y 150 to 175, and its Middle is (200,
    // 162).
    static RECT Rect(int n) { return { 120, 120 + 30 * n, 320, 145 + 30 * n }; }
    static POINT Middle(int n) { return { 200, 132 + 30 * n }; }

    // A mouse message as the user makes it: the pointer there, then the message.
    void Mouse(UINT message, POINT p) {
        POINT screen = p;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        // The flags carry the left button but never Shift, so a Shift-click depends on the
        // keyboard state that HeldShift sets.
        WPARAM keys = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
        PostMessageA(m_window, message, keys, MAKELPARAM(p.x, p.y));
        PumpAndSettle();
    }
    void Click(int n) {
        Mouse(WM_LBUTTONDOWN, Middle(n));
        Mouse(WM_LBUTTONUP, Middle(n));
    }
    void Key(UINT key) {
        PostMessageA(m_window, WM_KEYDOWN, key, 1);
        // The top two bits mark a key that was down and is now released; the low 1 is the repeat
        // count.
        PostMessageA(m_window, WM_KEYUP, key, 0xC0000001u);
        PumpAndSettle();
    }
    // Indexes come out in ascending order, whatever the order of the clicks.
    std::vector<int> Selected() const {
        std::vector<int> out;
        for (int i = 0; i < kEntries; ++i)
            if (SelIsEntrySelected(m_window, (uintptr_t)m_records[i])) out.push_back(i);
        return out;
    }
    PumpObject* Focused() const { return PumpGetFocusState(m_window)->focused; }

    TesScriptedMessageBoxes m_boxes;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    BackTable m_table = 0;
    std::vector<BackRecord> m_records;
    std::vector<PumpObject*> m_objects;
};

// Holds Shift down in the thread's keyboard state while alive.
class HeldShift {
public:
    // SetKeyboardState changes the table of the calling thread, the same one that pumps the
    // messages, so the clicks must be made while this object lives.
    HeldShift() {
        GetKeyboardState(m_saved);
        BYTE keys[256];
        memcpy(keys, m_saved, sizeof keys);
        keys[VK_SHIFT] |= 0x80;
        SetKeyboardState(keys);
    }
    ~HeldShift() { SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

}  // namespace

TEST_F(EntryInputOnScreen, ClicksSelectShiftClickExtendsAndAPlainClickReducesOnRelease) {
    Mouse(WM_LBUTTONDOWN, Middle(1));
    EXPECT_EQ(Selected(), std::vector<int>{ 1 }) << "the press selects at once";
    EXPECT_EQ(Focused(), m_objects[1]);
    Mouse(WM_LBUTTONUP, Middle(1));
    {
        // The inner block ends the Shift before the plain click on entry 2.
        HeldShift shift;
        Click(3);
    }
    EXPECT_EQ(Selected(), (std::vector<int>{ 1, 2, 3 }));
    Mouse(WM_LBUTTONDOWN, Middle(2));
    EXPECT_EQ(Selected(), (std::vector<int>{ 1, 2, 3 })) << "a press on a selected entry waits for the release";
    Mouse(WM_LBUTTONUP, Middle(2));
    EXPECT_EQ(Selected(), std::vector<int>{ 2 });
    EXPECT_EQ(Focused(), m_objects[2]);
}

TEST_F(EntryInputOnScreen, TabAsksTheFocusedEntryForItsNeighbourWithElevenAndMovesTheFocus) {
    Click(0);
    // Entry 4 is not next to entry 0, so the focus can land there only by following this answer.
    g_entries.next = m_objects[4];
    Key(VK_TAB);
    ASSERT_FALSE(g_entries.navigate.empty());
    EXPECT_EQ(g_entries.navigate.front(), 11u);
    EXPECT_EQ(Focused(), m_objects[4]);
    EXPECT_EQ(Selected(), std::vector<int>{ 4 });
}

TEST_F(EntryInputOnScreen, ADragOfSelectedEntriesBeginsAtThePressPointAndKeepsTheSelection) {
    Click(1);
    {
        HeldShift shift;
        Click(2);
    }
    ASSERT_EQ(Selected(), (std::vector<int>{ 1, 2 }));
    // Drops anything logged by the selecting clicks, so the count below belongs to this drag
    // alone.
    g_entries.begins.clear();
    Mouse(WM_LBUTTONDOWN, Middle(1));
    Mouse(WM_MOUSEMOVE, { Middle(1).x + 2, Middle(1).y });
    EXPECT_TRUE(g_entries.begins.empty()) << "two pixels start nothing";
    // The third pixel starts the drag, yet the point reported is the press at (200, 162), not the
    // pointer's (203, 162).
    Mouse(WM_MOUSEMOVE, { Middle(1).x + 3, Middle(1).y });
    ASSERT_EQ(g_entries.begins.size(), 1u);
    EXPECT_EQ(g_entries.begins[0].x, Middle(1).x);
    EXPECT_EQ(g_entries.begins[0].y, Middle(1).y);
    EXPECT_EQ(GetCursor(), PrefsLoadCursor(UtilGetResourceModule(), 11)) << "two entries drag with cursor 11";
    // This point lies above and to the right of all five entries, so the release hits none of them
    // and the selection must survive.
    Mouse(WM_MOUSEMOVE, { 500, 60 });
    Mouse(WM_LBUTTONUP, { 500, 60 });
    EXPECT_EQ(Selected(), (std::vector<int>{ 1, 2 }));
}
