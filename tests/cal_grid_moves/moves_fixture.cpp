// The day page's time grid in the running program, with an injected tick source.
#include "moves_fixture.h"

DWORD GridMoves::s_tickStep = 1;
DWORD GridMoves::s_tick = 0;
int GridMoves::s_tickReads = 0;

DWORD GridMoves::Ticks() {
    ++s_tickReads;
    s_tick += s_tickStep;
    return s_tick;
}

void GridMoves::SetUp() {
    s_tickStep = 1;
    s_tickReads = 0;
    m_oldTicks = CalSetTickSource(Ticks);
    CalSetScrollAnimationMode(CAL_SCROLL_SLIDE);
    CalendarOnScreen::SetUp();
}

void GridMoves::TearDown() {
    CalendarOnScreen::TearDown();
    CalSetTickSource(m_oldTicks);
    CalSetScrollAnimationMode(CAL_SCROLL_UNMEASURED);
}

void GridMoves::Days(const TesDateTime& date, int slotMinutes) {
    m_state->options.viewOptions |= 0x20;
    m_state->options.timeSlot = (uint16_t)slotMinutes;
    Show(CAL_VIEW_DAY_PAGE, date);
    ASSERT_EQ(m_state->leftDate.day, date.day);
    ASSERT_TRUE(View(0)) << "a grid on the left page";
    ASSERT_TRUE(Grid(0));
}

CalDayViewState* GridMoves::View(int side) const {
    PumpObject* c = Container(side);
    return c ? (CalDayViewState*)c->attributes->keyData : nullptr;
}

PumpObject* GridMoves::Grid(int side) const {
    CalDayViewState* v = View(side);
    return v ? v->gridObject : nullptr;
}

POINT GridMoves::Centre(PumpObject* object) {
    const RECT& r = object->attributes->rect;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void GridMoves::Press(POINT pt, WPARAM keys) {
    PostMessageA(m_window, WM_MOUSEMOVE, keys, MAKELPARAM(pt.x, pt.y));
    PostMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(pt.x, pt.y));
    PumpPending();
}

void GridMoves::MoveTo(POINT pt, WPARAM keys) {
    PostMessageA(m_window, WM_MOUSEMOVE, keys, MAKELPARAM(pt.x, pt.y));
    PumpPending();
}

void GridMoves::Release(POINT pt, WPARAM keys) {
    PostMessageA(m_window, WM_LBUTTONUP, keys, MAKELPARAM(pt.x, pt.y));
    PumpPending();
}

void GridMoves::Click(POINT pt, WPARAM keys) {
    Press(pt, keys);
    Release(pt, keys);
}

PumpObject* GridMoves::ItemOf(BackRecord entry, int side) const {
    CalDayViewState* v = View(side);
    if (!v) return nullptr;
    for (int c = 0; c < v->columnCount && c < CAL_GRID_MAX_COLUMNS; ++c)
        for (int i = 0; i < v->itemCount[c] && i < CAL_GRID_MAX_ITEMS; ++i) {
            PumpObject* item = v->columnItems[c][i];
            if (item && item->attributes->entry && BackRecGetId((BackRecord)item->attributes->entry) == BackRecGetId(entry))
                return item;
        }
    return nullptr;
}
