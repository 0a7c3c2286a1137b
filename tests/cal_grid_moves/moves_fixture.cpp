// The day page's time grid in the running program, with an injected tick source.
#include "moves_fixture.h"

#include <algorithm>

#include "bookfile/bookfile.h"
#include <string.h>

std::vector<int> GridMoves::s_sounds;

namespace {

// The program's sounds are heard, not played: an asynchronous sound would still be playing
// from a library the program lets go of when it closes.
struct SilentSounds {
    static HMODULE Load(const char*) { return (HMODULE)GetModuleHandleA(nullptr); }
    static FARPROC Find(HMODULE, const char*) { return (FARPROC)(void*)&Load; }
    static void Free(HMODULE) {}
    static BOOL Play(FARPROC, const char*, HMODULE, DWORD) { return TRUE; }
    static BOOL Beep(DWORD, DWORD) { return TRUE; }
    static void Sleep(DWORD) {}
    static BOOL MessageBeep(UINT) { return TRUE; }
    static void Event(HWND, int index, BOOL) { GridMoves::s_sounds.push_back(index); }
};
const PrefsSoundSeam kSilentSounds = {SilentSounds::Load, SilentSounds::Find,  SilentSounds::Free,
                                      SilentSounds::Play, SilentSounds::Beep,  SilentSounds::Sleep,
                                      SilentSounds::MessageBeep, SilentSounds::Event};

}  // namespace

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
    s_sounds.clear();
    PrefsSetSoundSeam(&kSilentSounds);
    CalSetScrollAnimationMode(CAL_SCROLL_SLIDE);
    CalendarOnScreen::SetUp();
}

void GridMoves::TearDown() {
    CalendarOnScreen::TearDown();
    PrefsSetSoundSeam(nullptr);
    // The next program starts with the pointer off its window.
    SetCursorPos(0, 0);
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

PumpObject* GridMoves::Container(int side) const { return Find(Area(side < 0 ? m_side : side), 374, 0); }

void GridMoves::Week(const TesDateTime& date, int slotMinutes) {
    m_state->options.timeSlot = (uint16_t)slotMinutes;
    Show(CAL_VIEW_WEEK_GRID, date);
    m_side = Container(0) ? 0 : 1;
    ASSERT_TRUE(View()) << "the week on a grid";
    ASSERT_EQ(View()->columnCount, 7);
}

int GridMoves::ColumnX(int column) const {
    int left = 0, right = 0;
    EXPECT_TRUE(CalColumnRange(m_window, Grid(), View(), column, &left, &right));
    return (left + right) / 2;
}

void GridMoves::Drag(POINT from, POINT to, bool ctrl) {
    Press(from);
    MoveTo({from.x + 3, from.y + 3});
    // Ctrl goes down once the drag is under way, as a press with Ctrl would select instead.
    BYTE saved[256] = {};
    GetKeyboardState(saved);
    WPARAM keys = 0;
    if (ctrl) {
        BYTE held[256];
        memcpy(held, saved, sizeof held);
        held[VK_CONTROL] |= 0x80;
        SetKeyboardState(held);
        PostMessageA(m_window, WM_KEYDOWN, VK_CONTROL, 0x001D0001);
        keys = MK_CONTROL;
    }
    MoveTo({(from.x + to.x) / 2, (from.y + to.y) / 2}, MK_LBUTTON | keys);
    MoveTo(to, MK_LBUTTON | keys);
    Release(to, keys);
    if (ctrl) SetKeyboardState(saved);
    Pump();
}

std::string GridMoves::Times(BackRecord r) {
    const auto* s = (const TesDateTime*)BackFieldGet(r, 7, nullptr);
    const auto* e = (const TesDateTime*)BackFieldGet(r, 8, nullptr);
    const char* subject = (const char*)BackFieldGet(r, 9, nullptr);
    char text[96];
    if (!s || !e) return "no dates";
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d-%02d:%02d %s", s->year, s->month, s->day, s->hour, s->minute,
             e->hour, e->minute, subject ? subject : "");
    return text;
}

std::vector<std::string> GridMoves::Stored() const {
    std::vector<std::string> out;
    for (long pos = 1;; ++pos) {
        BackRecord r = BackRecOpenAt(m_calendar->sectionTable, 0, pos);
        if (r <= 0) break;
        out.push_back(Times(r));
        BackRecClose(r, 0);
    }
    UtilClearError();
    std::sort(out.begin(), out.end());
    return out;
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

void GridMoves::Pump() {
    MSG msg;
    for (int n = 0; n < 5000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The framework hit-tests some messages at the pointer's position: the pointer goes there.
void GridMoves::PointTo(POINT pt) {
    POINT screen = pt;
    ClientToScreen(m_window, &screen);
    SetCursorPos(screen.x, screen.y);
}

void GridMoves::Press(POINT pt, WPARAM keys) {
    PointTo(pt);
    PostMessageA(m_window, WM_MOUSEMOVE, keys, MAKELPARAM(pt.x, pt.y));
    PostMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(pt.x, pt.y));
    Pump();
}

void GridMoves::MoveTo(POINT pt, WPARAM keys) {
    PointTo(pt);
    PostMessageA(m_window, WM_MOUSEMOVE, keys, MAKELPARAM(pt.x, pt.y));
    Pump();
}

void GridMoves::Release(POINT pt, WPARAM keys) {
    PointTo(pt);
    PostMessageA(m_window, WM_LBUTTONUP, keys, MAKELPARAM(pt.x, pt.y));
    Pump();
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
