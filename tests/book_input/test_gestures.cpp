// Gestures on page objects under posted mouse and key messages: when an entry drag starts
// and where it says it began, its cursors, its drop target under Ctrl, the hand-over to
// another program's window (a real second process), resizing by an edge, and where a
// moved object lands.
#include "entry_test.h"

#include "bookfile.h"
#include "message_boxes.h"

namespace {

// What the objects and the window saw of a drag.
struct DragLog {
    std::vector<POINT> begins;      // PUMP_MSG_DRAG_BEGIN on the pressed entry, at its point
    int queries = 0;                // PUMP_MSG_DROP_QUERY on the target
    std::vector<WPARAM> highlights; // PUMP_MSG_DROP_HIGHLIGHT on the target
    // Grows together with highlights: element i is the Ctrl state at highlights[i].
    std::vector<bool> highlightCtrl; // Ctrl as the target saw it then
    int drops = 0;                  // PUMP_MSG_DROP on the target
    int leaves = 0;
    // Makes OnLeave fail while it is set; a test turns it on in the middle of a drag.
    bool failLeave = false;
    std::vector<LPARAM> dragOuts;   // PUMP_MSG_DRAG_OUT's lParam
};
// Global because the handlers are plain functions. Each fixture or test that reads it resets it
// first.
DragLog g_log;

// A shared system cursor: loading it again gives the same handle, so handles can be compared and
// nothing has to be destroyed.
HCURSOR EntryCursor() { return LoadCursor(nullptr, IDC_CROSS); }

// Logs the point the message carries, which is how the tests see where the drag says it began, and
// answers with the cursor that a drag of this one entry shows.
int OnBegin(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    g_log.begins.push_back(msg->pt);
    msg->result = (LRESULT)EntryCursor();
    return PUMP_CONTINUE;
}
// Names the asked object itself as the drop target. The count lets tests tell a fresh question
// from a target that was merely kept.
int OnQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    ++g_log.queries;
    msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}
// wParam is 1 when the target is entered and 0 when it is left. GetKeyState reads this thread's
// key table, the one SetKeyboardState changes, so the log shows the keys as they were set for this
// very call.
int OnHighlight(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    g_log.highlights.push_back(msg->wParam);
    g_log.highlightCtrl.push_back(GetKeyState(VK_CONTROL) < 0);
    return PUMP_CONTINUE;
}
int OnDrop(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    ++g_log.drops;
    return PUMP_CONTINUE;
}
// Counts before it decides to fail, so failed leaves are in the count as well. The error is raised
// before PUMP_FAIL is returned, which gives the caller something to report.
int OnLeave(PumpMsg*, uintptr_t*) {
    ++g_log.leaves;
    if (!g_log.failLeave) return PUMP_CONTINUE;
    UtilRaiseError(1, "The target could not leave.");
    return PUMP_FAIL;
}
int OnDragOut(PumpMsg* msg, uintptr_t*) {
    g_log.dragOuts.push_back(msg->lParam);
    return PUMP_CONTINUE;
}

const RECT kTargetRect = { 200, 100, 350, 200 };
// Well inside the target. The tests use (380, 250) as the point outside it, which is past both its
// right edge at 350 and its bottom at 200.
const POINT kOverTarget = { 250, 150 };

// Offers four entries to drag and one object that accepts them. The entries answer only the
// beginning of a drag; the target answers the query, the highlight and the drop; leaving and
// dragging out are heard on the window. StartDrag leaves the button down, so a test moves on from
// there and finishes with Release.
class GestureTest : public EntryInputTest {
protected:
    void SetUp() override {
        EntryInputTest::SetUp();
        g_log = DragLog();
        for (int i = 0; i < 4; ++i) {
            PumpObject* o = AddEntry(i, TesEntryRect(i));
            PumpAddObjectEvent(Hwnd(), o, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_DRAG_BEGIN, OnBegin);
        }
        struct PumpObjectAttributes a = {};
        a.rect = kTargetRect;
        // Appended straight under the root and not through AddEntry: the target is a place to drop
        // on, not another entry.
        m_target = PumpAppendChildObject(Hwnd(), Root(), &a, nullptr, nullptr);
        PumpAddObjectEvent(Hwnd(), m_target, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_DROP_QUERY, OnQuery);
        PumpAddObjectEvent(Hwnd(), m_target, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_DROP_HIGHLIGHT, OnHighlight);
        PumpAddObjectEvent(Hwnd(), m_target, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_DROP, OnDrop);
        // These two are registered on the window because they are not tied to the target object:
        // one counts leaves, the other catches a drag that goes to another program.
        PumpAddEventEvent(Hwnd(), PUMP_MSG_DROP_LEAVE, PUMP_APPEND, nullptr, OnLeave, nullptr);
        PumpAddEventEvent(Hwnd(), PUMP_MSG_DRAG_OUT, PUMP_APPEND, nullptr, OnDragOut, nullptr);
    }

    // Presses on row n and moves far enough to start the drag.
    void StartDrag(int row) {
        const POINT p = TesEntryPoint(row);
        TesPostMouse(Hwnd(), WM_LBUTTONDOWN, p.x, p.y);
        // Ten pixels sideways is past the two-pixel slop, so this single move both starts the drag
        // and leaves the pointer to the right of the press.
        TesPostMouse(Hwnd(), WM_MOUSEMOVE, p.x + 10, p.y);
    }
    // Lets the moves that putting the pointer somewhere makes for the captured window arrive.
    void Settle() {
        // Those moves arrive on their own time, so the wait comes before the pumping. Tests call
        // this before they take a count of queries, or a late move could add to it.
        Sleep(50);
        TesPumpMessages(Hwnd());
    }
    void Move(POINT p) { TesPostMouse(Hwnd(), WM_MOUSEMOVE, p.x, p.y); }
    void Release(POINT p) { TesPostMouse(Hwnd(), WM_LBUTTONUP, p.x, p.y); }

    PumpObject* m_target = nullptr;
};

// The slop is measured on each axis by itself: (2, 2) starts nothing although it is farther than
// two pixels along the diagonal, while (-3, 1) starts because of its x alone. The drag begins at
// the press point, not where the pointer was when the slop was passed.
TEST_F(GestureTest, ADragStartsOnlyBeyondTwoPixelsAndBeginsAtThePressPoint) {
    const POINT press = TesEntryPoint(1);
    const struct {
        int dx, dy;
        bool begins;
    } rows[] = {
        { 2, 0, false }, { 2, 2, false }, { -2, -2, false }, { 0, 2, false },
        { 3, 0, true },  { 0, -3, true }, { 3, 3, true },    { -3, 1, true },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.dx << "," << r.dy);
        g_log.begins.clear();
        TesPostMouse(Hwnd(), WM_LBUTTONDOWN, press.x, press.y);
        TesPostMouse(Hwnd(), WM_MOUSEMOVE, press.x + r.dx, press.y + r.dy);
        // Fatal because the element is read just below.
        ASSERT_EQ(g_log.begins.size(), r.begins ? 1u : 0u);
        if (r.begins) {
            EXPECT_EQ(g_log.begins[0].x, press.x);
            EXPECT_EQ(g_log.begins[0].y, press.y);
        }
        // Ends the gesture at the moved point, so the next round's press does not fall into a drag
        // still going on.
        TesPostMouse(Hwnd(), WM_LBUTTONUP, press.x + r.dx, press.y + r.dy);
    }
}

// The first round selects nothing beforehand; the press itself selects row 1, so one entry is
// dragged. In the second, rows 1 and 2 are already selected and a press on a selected row keeps
// both, so two are dragged.
TEST_F(GestureTest, DraggingSeveralSelectedEntriesShowsTheSeveralEntriesCursor) {
    // The check below compares handles, so it needs the drag to show the very handle this call
    // returns.
    HCURSOR several = PrefsLoadCursor(UtilGetResourceModule(), 11);
    ASSERT_TRUE(several);
    const struct {
        const char* name;
        std::vector<int> selected;
        HCURSOR cursor;
    } rows[] = {
        { "one entry: the entry's own cursor", {}, EntryCursor() },
        { "two entries", { 1, 2 }, several },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BookFocusAndSelect(Hwnd(), nullptr, 0, 0);
        for (int r : row.selected) ASSERT_TRUE(SelSelectEntry(Hwnd(), (uintptr_t)Row(r), 0));
        // Removes the cursor that the previous round left, so the check can pass only if this drag
        // sets one.
        SetCursor(nullptr);
        StartDrag(1);
        EXPECT_EQ(GetCursor(), row.cursor);
        Release(TesEntryPoint(1));
    }
}

// Follows one target through entering, leaving, entering again and the drop. Highlighting comes in
// pairs of 1 and 0, and the drop closes its pair too, so the log ends as 1, 0, 1, 0. The target's
// inCall count rises to 1 while it is the target and must be back at 0 after both ways of losing
// it.
TEST_F(GestureTest, ADropTargetIsHighlightedWhileUnderThePointerAndGetsTheDropAtTheRelease) {
    StartDrag(1);
    Move(kOverTarget);
    EXPECT_EQ(g_log.highlights, std::vector<WPARAM>{ 1 });
    EXPECT_EQ(BookGetDropTarget(), m_target);
    EXPECT_EQ(m_target->inCall, 1u) << "the target is held while it is the target";
    Move({ 380, 250 });
    EXPECT_EQ(g_log.highlights, (std::vector<WPARAM>{ 1, 0 }));
    EXPECT_EQ(GetCursor(), BookGetInputState()->noDrop);
    EXPECT_EQ(m_target->inCall, 0u);
    // Coming back to the same object counts as entering it anew, with another highlight of 1.
    Move(kOverTarget);
    Release(kOverTarget);
    EXPECT_EQ(g_log.highlights, (std::vector<WPARAM>{ 1, 0, 1, 0 }));
    EXPECT_EQ(g_log.drops, 1);
    EXPECT_EQ(BookGetDropTarget(), nullptr);
    EXPECT_EQ(m_target->inCall, 0u);
    // A release outside every target drops nothing.
    StartDrag(1);
    Release({ 380, 250 });
    EXPECT_EQ(g_log.drops, 1);
}

// A change of Ctrl in the middle of a drag is handled as leaving the target and coming back,
// although the pointer does not move. The leave runs with the key state from before the change and
// the return with the new one, so the target can undo exactly what it showed. Pressing Ctrl adds 0
// and 1 to the log, and letting go adds another 0 and 1.
TEST_F(GestureTest, CtrlMidDragMakesTheTargetLeaveWithTheOldKeysAndAsksAgain) {
    StartDrag(1);
    Move(kOverTarget);
    Settle();
    // Taken after Settle, so the exact counts below include only the questions that the key
    // changes cause.
    const int asked = g_log.queries;
    ASSERT_GE(asked, 1);
    {
        TesHeldKeys ctrl({ VK_CONTROL });
        TesPostKey(Hwnd(), VK_CONTROL);
        EXPECT_TRUE(GetKeyState(VK_CONTROL) < 0) << "Ctrl is down again after the leave";
        EXPECT_EQ(g_log.queries, asked + 1) << "the target is asked again at once";
        ASSERT_EQ(g_log.highlights, (std::vector<WPARAM>{ 1, 0, 1 }));
        EXPECT_EQ(g_log.highlightCtrl, (std::vector<bool>{ false, false, true }))
            << "the target leaves with Ctrl still up and comes back with it down";
        // Letting go of Ctrl does the same the other way round.
        BYTE keys[256];
        GetKeyboardState(keys);
        // Clears the down bit of Ctrl in this thread's key table before the key-up message is
        // posted. When the message is handled, the table already says up, and the drag has to put
        // the old state back for the leave.
        keys[VK_CONTROL] &= ~0x80;
        SetKeyboardState(keys);
        PostMessageA(Hwnd(), WM_KEYUP, VK_CONTROL, 0xC0000001);
        TesPumpMessages(Hwnd());
        EXPECT_EQ(g_log.queries, asked + 2);
        ASSERT_EQ(g_log.highlights, (std::vector<WPARAM>{ 1, 0, 1, 0, 1 }));
        // Elements 3 and 4 belong to the second change: the 0 with Ctrl as it was before, then the
        // 1 with Ctrl up.
        EXPECT_TRUE(g_log.highlightCtrl[3]) << "the target leaves seeing Ctrl still down";
        EXPECT_FALSE(g_log.highlightCtrl[4]);
    }
    Release(kOverTarget);
    EXPECT_EQ(g_log.drops, 1);
}

// The leave runs under a key state put in place for it, with Ctrl up while the key is really down.
// The real state must return even when the leave fails, or the rest of the program would go on
// with the wrong modifiers.
TEST_F(GestureTest, AFailingLeaveUnderAKeyChangeLeavesNoModifierStuck) {
    // Takes the place of real message boxes while in scope, so the reported error is counted and
    // the test does not stop at a modal box.
    TesScriptedMessageBoxes boxes;
    StartDrag(1);
    Move(kOverTarget);
    // Set only once the target has been entered, so the failure falls on the leave that the key
    // change causes.
    g_log.failLeave = true;
    {
        TesHeldKeys ctrl({ VK_CONTROL });
        TesPostKey(Hwnd(), VK_CONTROL);
        EXPECT_GE(g_log.leaves, 1);
        EXPECT_TRUE(GetKeyState(VK_CONTROL) < 0) << "the real keyboard state is back";
    }
    EXPECT_GE(boxes.Count(), 1u) << "the failed leave is reported";
    // Lets the leave succeed again, so the closing release can finish the drag.
    g_log.failLeave = false;
    Release(kOverTarget);
}

// Another program's window at a screen rectangle, closed when the test is done with it.
class OtherProgramWindow {
public:
    // Starts a real second process, because the hand-over depends on the window under the pointer
    // belonging to another program. The constructor reports no failure: if the program does not
    // start, or its window is not found within ten seconds, m_window stays null, so callers must
    // check Shown() first.
    explicit OtherProgramWindow(RECT r) {
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, sizeof path);
        std::string dir(path);
        // Keeps the last backslash: "C:\out\tests.exe" becomes "C:\out\". A path without a
        // backslash leaves an empty string, because npos + 1 is 0.
        dir.resize(dir.find_last_of('\\') + 1);
        // The program name is quoted because the folder may contain spaces. The arguments are
        // left, top, width and height, so the rectangle { 900, 600, 1100, 750 } is passed as 900
        // 600 200 150.
        std::string line = "\"" + dir + "drag_target_window.exe\" " + std::to_string(r.left) + " " +
                           std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
                           std::to_string(r.bottom - r.top);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        // The command line must be a writable buffer, hence &line[0]. On failure the zeroed
        // m_process tells the destructor that there is nothing to close.
        if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_process)) return;
        // Only the process handle is needed later, to wait for the end or to force it.
        CloseHandle(m_process.hThread);
        // Shown once the point at its middle finds it.
        POINT middle = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
        // Polls every 50 ms. The difference of two unsigned tick counts stays right even if the
        // counter wraps round to zero in between.
        for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(50)) {
            HWND over = WindowFromPoint(middle);
            DWORD pid = 0;
            if (over) GetWindowThreadProcessId(over, &pid);
            // Comparing process ids rather than taking any window found there also shows that
            // nothing covers the new window at the point where the tests will drag.
            if (pid == m_process.dwProcessId) {
                m_window = over;
                return;
            }
        }
    }
    // Asks the window to close and gives the process five seconds, then ends it by force, so a
    // failed test leaves no window behind to cover later ones. If the window was never found, no
    // request is sent and the wait simply runs out.
    ~OtherProgramWindow() {
        if (!m_process.hProcess) return;
        if (m_window) PostMessageA(m_window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(m_process.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(m_process.hProcess, 9);
        CloseHandle(m_process.hProcess);
    }
    bool Shown() const { return m_window != nullptr; }

private:
    PROCESS_INFORMATION m_process = {};
    HWND m_window = nullptr;
};

// The drag first gets a target inside the book, so that crossing to the other window has something
// to leave. Out there the window is told of the drag, no object is asked to take the drop, and the
// release reaches no target.
TEST_F(GestureTest, ADragOverAnotherProgramsWindowIsHandedOver) {
    const RECT elsewhere = { 900, 600, 1100, 750 };
    OtherProgramWindow other(elsewhere);
    ASSERT_TRUE(other.Shown());
    POINT over = { 1000, 675 };
    // The rectangle is in screen coordinates but the posted mouse messages carry client ones. The
    // converted point may lie outside the client area, which works because the drag has captured
    // the mouse.
    ScreenToClient(Hwnd(), &over);
    StartDrag(1);
    Move(kOverTarget);
    Settle();
    const int asked = g_log.queries;
    EXPECT_TRUE(g_log.dragOuts.empty()) << "inside the book window the drag stays";
    Move(over);
    Settle();
    // At least one and not exactly one, since further moves over the other window may hand the
    // drag over again. Only the first is compared, with the point packed in client coordinates.
    ASSERT_GE(g_log.dragOuts.size(), 1u);
    EXPECT_EQ(g_log.dragOuts[0], MAKELPARAM(over.x, over.y));
    EXPECT_EQ(g_log.queries, asked) << "no target is asked for over the other window";
    EXPECT_EQ(g_log.highlights, (std::vector<WPARAM>{ 1, 0 })) << "the book's target is left";
    Release(over);
    EXPECT_EQ(g_log.drops, 0) << "a release out there drops nothing in the book";
}

// A resizable object: its right edge may be dragged.
struct ResizeLog {
    std::vector<WPARAM> tracks;
    std::vector<RECT> rects;
    int ends = 0;
} g_resize;

// Copies the rectangle out of the record at each call, so the log keeps each step even if the
// record changes later.
int OnResizeTrack(PumpMsg* msg, uintptr_t*) {
    g_resize.tracks.push_back(msg->wParam);
    g_resize.rects.push_back(((BookResizeRecord*)msg->lParam)->rect);
    return PUMP_CONTINUE;
}
int OnResizeEnd(PumpMsg*, uintptr_t*) {
    ++g_resize.ends;
    return PUMP_CONTINUE;
}

// The object allows only its right edge to be dragged and answers the resize query through
// BookAnswerObject. A press in that edge's zone makes it the resized object at once, and the
// release must clear that again.
TEST_F(GestureTest, APressOnAResizableEdgeResizesAndStartsNoDrag) {
    g_resize = ResizeLog();
    PumpObject* sized = AddEntry(3, { 200, 220, 300, 260 });
    sized->block.flags |= BOOK_ZONE_RIGHT;
    PumpAddObjectEvent(Hwnd(), sized, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_RESIZE_QUERY, BookAnswerObject);
    PumpAddEventEvent(Hwnd(), PUMP_MSG_RESIZE_TRACK, PUMP_APPEND, nullptr, OnResizeTrack, nullptr);
    PumpAddEventEvent(Hwnd(), PUMP_MSG_RESIZE_END, PUMP_APPEND, nullptr, OnResizeEnd, nullptr);
    // Two pixels from the right edge at 300, and 20 from the top and bottom edges, so the press is
    // in the right zone alone.
    TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 298, 240);
    EXPECT_EQ(BookGetResizedObject(), sized);
    // The press kept a distance of 300 - 298 - 1 = 1 from the edge, so with the pointer at 318 the
    // right edge ends at 319. The left edge must not move with it.
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, 318, 240);
    TesPostMouse(Hwnd(), WM_LBUTTONUP, 318, 240);
    EXPECT_EQ(g_resize.tracks, (std::vector<WPARAM>{ 1, 0 }));
    ASSERT_EQ(g_resize.rects.size(), 2u);
    // The right edge follows the pointer by the press's distance from it.
    EXPECT_EQ(g_resize.rects[1].right, 300 - 298 - 1 + 318);
    EXPECT_EQ(g_resize.rects[1].left, 200);
    EXPECT_EQ(g_resize.ends, 1);
    EXPECT_TRUE(g_log.begins.empty());
    EXPECT_EQ(BookGetResizedObject(), nullptr);
    // A press inside it resizes nothing.
    TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 250, 240);
    TesPostMouse(Hwnd(), WM_LBUTTONUP, 250, 240);
    // The press at 250 is 50 pixels from the right edge, so the count stays at the two tracks of
    // the first gesture.
    EXPECT_EQ(g_resize.tracks.size(), 2u);
}

// The new top left corner is the pointer less the offset at which the object was held, and is then
// pushed back inside the client area with the size kept. For (105, 105) that gives (100, 100). For
// (395, 150) the left side would be 390 and the right 440, past 400, so the left becomes 350.
TEST(MovedObject, LandsAtThePointerAndStaysWhollyInsideTheClientArea) {
    const RECT client = { 0, 0, 400, 300 };
    const RECT object = { 10, 10, 60, 40 }; // 50 x 30
    const POINT offset = { 5, 5 };
    const struct {
        POINT last;
        RECT placed;
    } rows[] = {
        { { 105, 105 }, { 100, 100, 150, 130 } },
        { { 395, 150 }, { 350, 145, 400, 175 } },  // beyond the right
        { { 200, 299 }, { 195, 270, 245, 300 } },  // beyond the bottom
        { { -40, -40 }, { 0, 0, 50, 30 } },        // beyond the top left
        { { 900, 900 }, { 350, 270, 400, 300 } },
    };
    for (const auto& r : rows) {
        RECT placed = BookPlaceMovedRect(object, r.last, offset, client);
        EXPECT_TRUE(EqualRect(&placed, &r.placed)) << r.last.x << "," << r.last.y << " -> " << placed.left << ","
                                                   << placed.top << "," << placed.right << "," << placed.bottom;
    }
}

}  // namespace

namespace {

// What the window saw of a draggable object's drag and of a rubber band.
struct ObjectDragLog {
    std::vector<POINT> begins; // PUMP_MSG_ITEM_DRAG_BEGIN
    int drops = 0;             // PUMP_MSG_ITEM_DROP on the target
    std::vector<WPARAM> bandTracks;
    // Grows together with bandTracks: bands[i] is the band at bandTracks[i].
    std::vector<RECT> bands;
    int bandEnds = 0;
} g_object;

// The point and the cursor work as they do for entries, but this one is heard on the window and
// not on the pressed object.
int OnItemBegin(PumpMsg* msg, uintptr_t*) {
    g_object.begins.push_back(msg->pt);
    msg->result = (LRESULT)LoadCursor(nullptr, IDC_SIZEALL);
    return PUMP_CONTINUE;
}
int OnItemQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}
int OnItemDrop(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    ++g_object.drops;
    return PUMP_CONTINUE;
}

// The target accepts whatever is dragged, so the disabled round can end without a drop only
// because no drag began. The object dragged here is of the draggable class and not an entry, hence
// its own ITEM messages.
TEST_F(InputTest, ADraggableObjectDragsBeyondTwoPixelsUnlessDisabledAndDropsOnItsTarget) {
    const struct {
        const char* name;
        DWORD flags;
        int begins, drops;
    } rows[] = {
        { "enabled", 0, 1, 1 },
        { "disabled", BOOK_OBJ_DISABLED, 0, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Opens again in each round, and all objects and handlers are then added anew.
        Open();
        g_object = ObjectDragLog();
        AddObject(BOOK_CLASS_DRAGGABLE, 9, { 10, 10, 60, 40 }, row.flags);
        PumpObject* target = AddObject(0, 10, { 200, 100, 300, 200 });
        PumpAddObjectEvent(Hwnd(), target, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_ITEM_DROP_QUERY, OnItemQuery);
        PumpAddObjectEvent(Hwnd(), target, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_ITEM_DROP, OnItemDrop);
        PumpAddEventEvent(Hwnd(), PUMP_MSG_ITEM_DRAG_BEGIN, PUMP_APPEND, nullptr, OnItemBegin, nullptr);
        TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 20, 20);
        // Two pixels on both axes is still within the slop. The next move, to (25, 20), is five
        // away from the press and starts the drag.
        TesPostMouse(Hwnd(), WM_MOUSEMOVE, 22, 22);
        EXPECT_TRUE(g_object.begins.empty());
        TesPostMouse(Hwnd(), WM_MOUSEMOVE, 25, 20);
        TesPostMouse(Hwnd(), WM_MOUSEMOVE, 250, 150);
        TesPostMouse(Hwnd(), WM_LBUTTONUP, 250, 150);
        ASSERT_EQ((int)g_object.begins.size(), row.begins);
        if (row.begins) {
            // The press was at x 20 and the move that started the drag at 25, so this tells the
            // two points apart.
            EXPECT_EQ(g_object.begins[0].x, 20);
        }
        EXPECT_EQ(g_object.drops, row.drops);
    }
}

// Only dragged entries are handed over to another program: a tool dragged across another
// program's window is not, so nothing of the book (the selected entries least of all) is
// offered out there, and its release there drops nothing.
TEST_F(InputTest, AToolDraggedOverAnotherProgramsWindowIsNotHandedOver) {
    const RECT elsewhere = { 900, 600, 1100, 750 };
    OtherProgramWindow other(elsewhere);
    ASSERT_TRUE(other.Shown());
    Open();
    g_object = ObjectDragLog();
    // OnDragOut writes to g_log while the item handlers write to g_object, so both have to be
    // reset.
    g_log = DragLog();
    AddObject(BOOK_CLASS_DRAGGABLE, 9, { 10, 10, 60, 40 });
    PumpObject* target = AddObject(0, 10, { 200, 100, 300, 200 });
    PumpAddObjectEvent(Hwnd(), target, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_ITEM_DROP_QUERY, OnItemQuery);
    PumpAddObjectEvent(Hwnd(), target, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_ITEM_DROP, OnItemDrop);
    PumpAddEventEvent(Hwnd(), PUMP_MSG_ITEM_DRAG_BEGIN, PUMP_APPEND, nullptr, OnItemBegin, nullptr);
    PumpAddEventEvent(Hwnd(), PUMP_MSG_DRAG_OUT, PUMP_APPEND, nullptr, OnDragOut, nullptr);
    POINT over = { 1000, 675 };
    ScreenToClient(Hwnd(), &over);
    TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 20, 20);
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, 25, 20);
    // Crosses the target on the way out, so the missing drop at the end also shows that the target
    // was given up.
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, 250, 150);
    TesPostMouse(Hwnd(), WM_MOUSEMOVE, over.x, over.y);
    // Lets the moves that the system itself makes arrive, so a late hand-over would still be
    // caught below.
    Sleep(50);
    TesPumpMessages(Hwnd());
    // Without this check the empty dragOuts would prove nothing, since a drag that never began is
    // not handed over either.
    ASSERT_EQ(g_object.begins.size(), 1u) << "the tool's drag began";
    EXPECT_TRUE(g_log.dragOuts.empty()) << "a tool's drag is not handed over";
    TesPostMouse(Hwnd(), WM_LBUTTONUP, over.x, over.y);
    EXPECT_EQ(g_object.drops, 0) << "a release out there drops nothing in the book";
}

// The press at (20, 20) holds the object 10 pixels in from its top left corner. A release at (120,
// 70) therefore puts that corner at (110, 60), with the size of 50 by 30 kept. A release far
// outside leaves the object flush with the bottom right of the client area.
TEST_F(InputTest, AMovedObjectFollowsThePointerOnlyBeyondTwoPixelsAndStaysInsideTheClientArea) {
    RECT client;
    // The last row's expected rectangle is built from this size, so the window must have the same
    // client area after each Open().
    GetClientRect(Hwnd(), &client);
    const struct {
        const char* name;
        POINT via, to;
        RECT placed;
    } rows[] = {
        { "two pixels: stays", { 21, 21 }, { 22, 22 }, { 10, 10, 60, 40 } },
        { "moved", { 40, 30 }, { 120, 70 }, { 110, 60, 160, 90 } },
        { "beyond the bottom right", { 40, 30 }, { 2000, 2000 },
          { client.right - 50, client.bottom - 30, client.right, client.bottom } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open();
        PumpObject* movable = AddObject(BOOK_CLASS_MOVABLE, 9, { 10, 10, 60, 40 });
        TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 20, 20);
        // The first move past the slop draws the outline where the object stands; the next moves it.
        TesPostMouse(Hwnd(), WM_MOUSEMOVE, row.via.x, row.via.y);
        TesPostMouse(Hwnd(), WM_MOUSEMOVE, row.to.x, row.to.y);
        TesPostMouse(Hwnd(), WM_LBUTTONUP, row.to.x, row.to.y);
        // Read from the object itself after the release, so this checks the final position and not
        // the outline drawn on the way.
        const RECT& r = movable->block.rect;
        EXPECT_TRUE(EqualRect(&r, &row.placed)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

// Chooses whether OnBandQuery supplies a clip rectangle.
bool g_bandClip = true;

// Claims the band for the asked object in either case. The clip rectangle goes back separately,
// written through lParam, and is left untouched when g_bandClip is off.
int OnBandQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (g_bandClip) *(RECT*)msg->lParam = attr->rect;
    msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}
int OnBandTrack(PumpMsg* msg, uintptr_t*) {
    g_object.bandTracks.push_back(msg->wParam);
    g_object.bands.push_back(((BookBandState*)msg->lParam)->band);
    return PUMP_CONTINUE;
}
int OnBandEnd(PumpMsg*, uintptr_t*) {
    ++g_object.bandEnds;
    return PUMP_CONTINUE;
}

// With a clip rectangle the press itself is tracked as 1 and the move as 0; without one the press
// tracks nothing and only the move's 0 arrives. Either way the band ends up the same and finishes
// once.
TEST_F(InputTest, ABandStartsAtThePressOnlyWithAClipRectangleAndSpansThePressAndThePointer) {
    const struct {
        bool clip;
        std::vector<WPARAM> tracks;
    } rows[] = { { true, { 1, 0 } }, { false, { 0 } } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.clip ? "with a clip rectangle" : "without");
        Open();
        g_object = ObjectDragLog();
        g_bandClip = row.clip;
        PumpObject* area = AddObject(0, 11, { 50, 50, 250, 200 });
        PumpAddObjectEvent(Hwnd(), area, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BAND_QUERY, OnBandQuery);
        PumpAddEventEvent(Hwnd(), PUMP_MSG_BAND_TRACK, PUMP_APPEND, nullptr, OnBandTrack, nullptr);
        PumpAddEventEvent(Hwnd(), PUMP_MSG_BAND_END, PUMP_APPEND, nullptr, OnBandEnd, nullptr);
        TesPostMouse(Hwnd(), WM_LBUTTONDOWN, 150, 150);
        // Up and to the left of the press, so the corners have to be put in order: pressing at
        // (150, 150) and moving to (100, 120) must give { 100, 120, 150, 150 }.
        TesPostMouse(Hwnd(), WM_MOUSEMOVE, 100, 120);
        TesPostMouse(Hwnd(), WM_LBUTTONUP, 100, 120);
        EXPECT_EQ(g_object.bandTracks, row.tracks);
        // Fatal because back() on an empty vector is undefined.
        ASSERT_FALSE(g_object.bands.empty());
        const RECT spanned = { 100, 120, 150, 150 };
        EXPECT_TRUE(EqualRect(&g_object.bands.back(), &spanned));
        EXPECT_EQ(g_object.bandEnds, 1);
    }
    // Restores the default, as the flag is a global that outlives this test.
    g_bandClip = true;
}

}  // namespace
