// Hover enlargement on a shown, active window: the pointer resting two seconds on a
// cut-off appointment enlarges it, moving restarts the wait, leaving shrinks it. The
// window's mouse moves reach the appointments as the book window forwards them; only the
// timer's tick is injected.
#include "book/book_handlers.h"
#include "grid_paint_fixture.h"
#include "timer_fixture.h"

namespace {

const RECT kHoverGridRect = {20, 20, 520, 420};
// Larger than the 60 by 40 box most tests use, so the text is cut off. An enlarged box measures 90
// + 205 = 295 by 60 + 5 = 65 pixels.
const SIZE kText = {90, 60};

}  // namespace

// A move travels from WM_MOUSEMOVE through BookForwardMouseMessage to CalHoverMove, which is
// registered for the class of grid items. Resting starts the timer, and Tick then delivers its
// message without the wait. The tests follow this through hoverAnchor, hoverTimerOn and
// enlargedItem in the state.
class TesHover : public TesGridPaint {
protected:
    void SetUp() override {
        TesGridPaint::SetUp();
        HWND w = Hwnd();
        SetWindowPos(w, HWND_TOP, 0, 0, 600, 500, SWP_SHOWWINDOW);
        PumpFindWindow(w)->record->root->block.rect = {0, 0, 600, 500};
        // The root object's rectangle must match the client area, because the mouse positions are
        // client coordinates and the window's outer size includes its frame.
        GetClientRect(w, &PumpFindWindow(w)->record->root->block.rect);
        SetForegroundWindow(w);
        SetActiveWindow(w);
        uintptr_t words[PUMP_CALLER_WORDS] = {PUMP_MSG_MOUSE_MOVE, 0, 0, 0, 0};
        m_forward = PumpAddEventEvent(w, WM_MOUSEMOVE, PUMP_APPEND, words, BookForwardMouseMessage, nullptr);
        // Registered for the object class, so items that a test adds later are covered without a
        // registration of their own.
        m_typeEvent = PumpAddObjectTypeEvent(w, CAL_CLASS_GRID_ITEM, PUMP_APPEND, PUMP_MSG_MOUSE_MOVE, CalHoverMove);
        MakeGrid(kHoverGridRect, 30, 20);
    }
    void TearDown() override {
        // The hover is ended first, while the window, the state and the enlarged item still exist.
        // The handlers go next, and the base class takes down the rest.
        if (m_state) CalEndHover(Hwnd(), m_state);
        if (m_typeEvent) PumpRemoveObjectTypeEvent(Hwnd(), CAL_CLASS_GRID_ITEM, m_typeEvent);
        if (m_forward) PumpRemoveEventEvent(Hwnd(), WM_MOUSEMOVE, m_forward);
        TesGridPaint::TearDown();
    }
    // Puts the pointer there (client coordinates) and lets the window see the move.
    void MoveTo(int x, int y) {
        POINT screen = {x, y};
        ClientToScreen(Hwnd(), &screen);
        // The real pointer has to move as well as the message, because a tick compares the
        // pointer's actual position with the resting place.
        SetCursorPos(screen.x, screen.y);
        // SendMessage returns after the handlers have run, so a test can check the state on its
        // next line.
        SendMessageA(Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }
    void Tick() { TesFireTimer(Hwnd(), CAL_TIMER_HOVER); }
    PumpObject* CutItem(const RECT& r) {
        BackRecord entry = Appointment(TesAt(2026, 12, 15, 9, 0), TesAt(2026, 12, 15, 10, 0));
        // The text flag is what marks the item as cut off; an item added without it does not start
        // the timer.
        return AddItem(entry, r, CAL_ITEM_TEXT_WIDE | PUMP_ATTR_FOCUSABLE, kText);
    }
    static int Width(const RECT& r) { return r.right - r.left; }
    static int Height(const RECT& r) { return r.bottom - r.top; }

    // Both stay null until registered, so TearDown removes just what SetUp managed to add.
    PumpHandler* m_forward = nullptr;
    PumpObjectEvent* m_typeEvent = nullptr;
};

TEST_F(TesHover, RestingTwoSecondsOnACutOffAppointmentEnlargesItAndLeavingShrinksIt) {
    ASSERT_EQ(GetActiveWindow(), Hwnd()) << "the test window must be active";
    const RECT box = {200, 100, 260, 140};
    PumpObject* item = CutItem(box);
    MoveTo(230, 120);
    ASSERT_TRUE(m_state->hoverTimerOn);
    // The wait is two seconds of the real timer: nothing after one, a tick by three.
    EXPECT_FALSE(TesTimerIsRunning(Hwnd(), CAL_TIMER_HOVER, 1500));
    // The two waits of 1500 ms run in sequence: the first ends before the two seconds are up, and
    // the second spans them.
    EXPECT_TRUE(TesTimerIsRunning(Hwnd(), CAL_TIMER_HOVER, 1500));
    Tick();
    ASSERT_EQ(m_state->enlargedItem, item);
    // A reference, not a copy: r follows the item's rectangle as it changes. The later moves are
    // therefore computed from the enlarged box.
    const RECT& r = item->attributes->rect;
    EXPECT_EQ(Width(r), kText.cx + 205);
    EXPECT_EQ(Height(r), kText.cy + 5);
    // Worked out: 295 - 60 = 235, halved to 117, so left goes from 200 to 83. In y, 65 - 40 = 25
    // halves to 12 and top goes from 100 to 88.
    EXPECT_EQ(r.left, box.left - (kText.cx + 205 - Width(box)) / 2) << "grown equally on both sides";
    EXPECT_EQ(r.top, box.top - (kText.cy + 5 - Height(box)) / 2);
    EXPECT_TRUE(item->attributes->flags & CAL_ITEM_ENLARGED);
    EXPECT_TRUE(item->lastChild->attributes->flags & CAL_ITEM_ENLARGED) << "the frame knows it too";
    EXPECT_EQ(item->lastChild->attributes->rect.right, r.right);
    EXPECT_FALSE(m_state->hoverTimerOn) << "the timer stops once enlarged";
    // While an item is enlarged a handler answers the edit request with PUMP_HANDLED, which keeps
    // the editor from opening. After the shrink the same call returns 1.
    EXPECT_EQ(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_EDIT_BEGIN, 0, 0, nullptr, nullptr), PUMP_HANDLED)
        << "no in-place editor over an enlarged appointment";

    // This point, 88 and 93, lies outside the original box, so staying enlarged shows that the
    // test for leaving uses the enlarged rectangle.
    MoveTo(r.left + 5, r.top + 5);  // still inside the enlarged box
    EXPECT_EQ(m_state->enlargedItem, item);
    MoveTo(r.right + 10, r.bottom + 10);
    EXPECT_EQ(m_state->enlargedItem, nullptr);
    EXPECT_TRUE(EqualRect(&item->attributes->rect, &box));
    EXPECT_FALSE(item->attributes->flags & CAL_ITEM_ENLARGED);
    EXPECT_EQ(m_state->hoverMoveHandler, nullptr);
    EXPECT_EQ(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_EDIT_BEGIN, 0, 0, nullptr, nullptr), 1) << "editing allowed again";
}

TEST_F(TesHover, AMoveOfThreePixelsRestartsTheWait) {
    const RECT box = {200, 100, 260, 140};
    PumpObject* item = CutItem(box);
    MoveTo(230, 120);
    ASSERT_TRUE(m_state->hoverTimerOn);
    MoveTo(232, 122);  // two pixels: still at rest
    // The anchor keeps the place where the wait began and does not follow small moves, so slow
    // drift adds up and cannot pass for rest.
    EXPECT_EQ(m_state->hoverAnchor.x, 230);
    EXPECT_EQ(m_state->hoverAnchor.y, 120);
    MoveTo(232, 125);  // three pixels from the anchor in y: the wait starts again here
    EXPECT_EQ(m_state->hoverAnchor.y, 125);
    ASSERT_TRUE(m_state->hoverTimerOn);
    // A tick that finds the pointer moved on without a mouse move stops the timer instead.
    POINT away = {232, 129};
    ClientToScreen(Hwnd(), &away);
    // No WM_MOUSEMOVE is sent here, so the anchor is still at y 125 while the pointer is at 129.
    // The tick has to notice that by itself.
    SetCursorPos(away.x, away.y);
    Tick();
    EXPECT_EQ(m_state->enlargedItem, nullptr);
    EXPECT_FALSE(m_state->hoverTimerOn);
    EXPECT_TRUE(EqualRect(&item->attributes->rect, &box));
    // Back at rest, the next wait ends in the enlargement.
    MoveTo(232, 129);
    Tick();
    EXPECT_EQ(m_state->enlargedItem, item);
}

TEST_F(TesHover, NearTheBottomRightCornerItGrowsUpAndLeftInsideTheGrid) {
    // Centred growth would reach x 628 and y 436, past the grid's 520 and 420. The box is moved
    // back instead of cut and ends up at 225, 355, 520, 420.
    const RECT box = {kHoverGridRect.right - 70, kHoverGridRect.bottom - 30, kHoverGridRect.right - 10, kHoverGridRect.bottom - 4};
    PumpObject* item = CutItem(box);
    MoveTo(box.left + 10, box.top + 10);
    Tick();
    ASSERT_EQ(m_state->enlargedItem, item);
    const RECT& r = item->attributes->rect;
    EXPECT_EQ(Width(r), kText.cx + 205);
    EXPECT_EQ(Height(r), kText.cy + 5);
    EXPECT_EQ(r.right, kHoverGridRect.right);
    EXPECT_EQ(r.bottom, kHoverGridRect.bottom);
    EXPECT_LT(r.left, box.left);
    EXPECT_LT(r.top, box.top);
    RECT inside;
    IntersectRect(&inside, &r, &kHoverGridRect);
    // A rectangle equal to its own intersection with the grid lies wholly inside it.
    EXPECT_TRUE(EqualRect(&inside, &r));
}

TEST_F(TesHover, AnAppointmentWhoseTextFitsNeverEnlarges) {
    BackRecord entry = Appointment(TesAt(2026, 12, 15, 9, 0), TesAt(2026, 12, 15, 10, 0));
    const RECT box = {200, 100, 260, 140};
    // The text size is still larger than the box, but no text flag is set, so the flag decides and
    // not the sizes.
    PumpObject* item = AddItem(entry, box, PUMP_ATTR_FOCUSABLE, kText);
    MoveTo(230, 120);
    EXPECT_FALSE(m_state->hoverTimerOn);
    // Even a tick that arrives with the timer off must not enlarge anything.
    Tick();
    EXPECT_EQ(m_state->enlargedItem, nullptr);
    EXPECT_TRUE(EqualRect(&item->attributes->rect, &box));
}

TEST_F(TesHover, AnAppointmentOpenInAnEditorStaysEnlargedUntilTheEditorLetsItGo) {
    const RECT box = {200, 100, 260, 140};
    PumpObject* item = CutItem(box);
    BackRecord entry = (BackRecord)item->attributes->entry;
    MoveTo(230, 120);
    Tick();
    ASSERT_EQ(m_state->enlargedItem, item);
    // The lock stands in for an open editor: the hover code sees a locked record and leaves the
    // item enlarged.
    ASSERT_TRUE(BackRecLock(entry)) << UtilGetErrorCode();
    ASSERT_TRUE(BackRecIsLocked(entry));
    MoveTo(10, 450);
    EXPECT_EQ(m_state->enlargedItem, item) << "kept while locked";
    EXPECT_EQ(item->attributes->rect.right - item->attributes->rect.left, kText.cx + 205);
    BackRecUnlock(entry);
    // Another move is sent after the unlock, and the shrink is checked after that move.
    MoveTo(12, 450);
    EXPECT_EQ(m_state->enlargedItem, nullptr);
    EXPECT_TRUE(EqualRect(&item->attributes->rect, &box));
}

TEST_F(TesHover, ABoxLargerThanTheGridIsCutAtItsRightAndBottom) {
    BackRecord entry = Appointment(TesAt(2026, 12, 15, 9, 0), TesAt(2026, 12, 15, 10, 0));
    const RECT box = {200, 100, 260, 140};
    // With the margins added this asks for 705 by 405 pixels in a grid of 500 by 400. Moving the
    // box cannot make it fit, so it ends as exactly the grid's rectangle.
    const SIZE huge = {kHoverGridRect.right - kHoverGridRect.left, kHoverGridRect.bottom - kHoverGridRect.top};
    // The flag for text that is too tall leads to enlargement just as the one for wide text does.
    PumpObject* item = AddItem(entry, box, CAL_ITEM_TEXT_TALL | PUMP_ATTR_FOCUSABLE, huge);
    MoveTo(230, 120);
    Tick();
    ASSERT_EQ(m_state->enlargedItem, item);
    EXPECT_TRUE(EqualRect(&item->attributes->rect, &kHoverGridRect));
}
