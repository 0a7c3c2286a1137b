// The grips at the right ends of the bars between a time grid and its show-through bands:
// dragging one moves an inverted line, and releasing it gives the bands a new height, kept
// with the Calendar's options or for this display only.
#include "grid_grips.h"

#include "bookfile/bookfile.h"
#include "cal_grid_res.h"
#include "grid_view_private.h"
#include "sections/sect_options.h"

namespace {

// Bits in the view's viewFlags that are set only while a bar is being dragged: Press sets the one
// for its bar and EndDrag clears both.
enum : WORD { TRACK_TOP_BAR = 0x8, TRACK_BOTTOM_BAR = 0x10 };
const int kGripCursor = 205;
const int kGripReach = 2;     // the grip takes the pointer this far around its picture
const int kLineHalf = 2;      // the split line is this far above and below the point
const int kTopBarNudge = 2;   // the top bar's grip sits this much lower

// The one grip drag that may run: what its press took and the two handlers it added.
struct GripDrag {
    // Doubles as the sign that a drag is running: Press refuses to start while it is set, and the
    // handlers do no tracking or applying when it is null.
    CalDayViewState* state;
    SectionInstance* section;
    // Taken with GetDC at the press and held for the whole drag, since each line is drawn and
    // erased on it; EndDrag releases it.
    HDC dc;
    bool topBar;
    bool rightButton;
    // The button-up message that matches the button pressed. EndDrag needs the same value to
    // remove the release handler.
    UINT upMessage;
    PumpHandler* move;
    PumpHandler* up;
};
GripDrag g_grip;

// A nonzero showThru[0] puts the bands above the grid, which makes the top bar's grip the live
// one; zero makes it the bottom bar's.
bool BandsAtTop(const CalendarState* calendar) { return calendar->options.showThru[0] != 0; }

// The grip sits flush with the bar's right end, centred in its height. With a bar from 100 to 110
// and a markerHeight of 6, the bottom bar's grip starts at 102 and the top bar's at 104.
RECT GripRect(const CalDayViewState* state, const RECT& bar, bool topBar) {
    RECT r;
    r.right = bar.right;
    r.left = bar.right - state->markerWidth;
    r.top = bar.top + (bar.bottom - bar.top - state->markerHeight) / 2 + (topBar ? kTopBarNudge : 0);
    r.bottom = r.top + state->markerHeight;
    return r;
}

// Whether a point is over the live grip of a bar.
bool OverGrip(const CalDayViewState* state, const CalendarState* calendar, PumpObject* bar, POINT pt, bool topBar) {
    // Without a first band object there is nothing to resize, so neither grip is live.
    if (!state->bandObjects[0] || BandsAtTop(calendar) != topBar) return false;
    RECT r = GripRect(state, bar->attributes->rect, topBar);
    InflateRect(&r, kGripReach, kGripReach);
    return PtInRect(&r, pt) != FALSE;
}

PumpObject* ContainerOf(const CalDayViewState* state) { return state->gridObject ? state->gridObject->parent : nullptr; }

// The casts to short keep the sign: with the mouse captured, a pointer above or left of the window
// gives negative coordinates, which would otherwise read as values near 65535.
POINT MousePoint(const PumpMsg* msg) { return POINT{(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)}; }

int Cursor(PumpMsg* msg, PumpObject* bar, struct PumpObjectAttributes* attr, bool topBar) {
    CalDayViewState* state = CalViewOfAttr(attr);
    CalendarState* calendar = CalGridCalendarOf(attr);
    if (!state || !calendar || !OverGrip(state, calendar, bar, msg->pt, topBar)) return PUMP_CONTINUE;
    HCURSOR cursor = PrefsLoadCursor(UtilGetResourceModule(), kGripCursor);
    if (!cursor) return PUMP_CONTINUE;
    msg->result = (LRESULT)cursor;
    return PUMP_HANDLED;
}

// Also copes with an empty or half-filled record. The handlers, DC and flags are dealt with before
// the record is cleared because they are reached through it, and the capture goes last, so that
// messages sent by ReleaseCapture find no drag running.
void EndDrag(HWND window) {
    if (g_grip.move) PumpRemoveEventEvent(window, WM_MOUSEMOVE, g_grip.move);
    if (g_grip.up) PumpRemoveEventEvent(window, g_grip.upMessage, g_grip.up);
    if (g_grip.dc) ReleaseDC(window, g_grip.dc);
    if (CalDayViewState* state = g_grip.state) {
        state->viewFlags &= (WORD) ~(TRACK_TOP_BAR | TRACK_BOTTOM_BAR);
        state->gripReleasing = 0;
    }
    g_grip = GripDrag();
    ReleaseCapture();
}

int OnTrack(PumpMsg* msg, uintptr_t*) {
    CalDayViewState* state = g_grip.state;
    // A release can run the split menu, which pumps messages; moves arriving then must not draw
    // the line again.
    if (!state || state->gripReleasing) return PUMP_CONTINUE;
    PumpObject* container = ContainerOf(state);
    if (!container) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        const RECT& c = container->attributes->rect;
        POINT pt = MousePoint(msg);
        // Leaves room for half the line's thickness at each end: in a container from 50 to 400, y
        // stays within 52 to 398 and the line within the container.
        pt.y = std::clamp((int)pt.y, (int)c.top + 2, (int)c.bottom - 2);
        // The first call inverts the old line away and the second shows the new one, so
        // gripDragPoint must always name the place where a line is on screen.
        if (!CalDrawSplitLine(state, g_grip.dc, state->gripDragPoint) || !CalDrawSplitLine(state, g_grip.dc, pt))
            return PUMP_FAIL;
        state->gripDragPoint = pt;
        return PUMP_HANDLED;
    });
}

// Steps 3 to 8 of a release: 1 when the bands changed, 0 failure, -1 nothing to change.
int Apply(HWND window, CalDayViewState* state, POINT pt) {
    CalendarState* calendar = CalGetState(g_grip.section);
    PumpObject* container = ContainerOf(state);
    if (!calendar || !container || !state->topBar) return -1;
    bool store = true;
    if (g_grip.rightButton) {
        // Preset to cancel, so that a menu closed without a choice ends below as nothing to
        // change.
        UINT choice = CAL_SPLIT_CANCEL;
        POINT at = pt;
        if (!CalSplitMenu(window, at, &choice)) return 0;
        if (choice != CAL_SPLIT_STORE && choice != CAL_SPLIT_THIS_DISPLAY) return -1;
        store = choice == CAL_SPLIT_STORE;
    } else {
        // GetKeyState is negative while the key is down: a plain left drag is stored, one released
        // with Shift held is for this display only.
        store = GetKeyState(VK_SHIFT) >= 0;
    }
    // The line must go while the pixels under it are still those it inverted, before the bands are
    // laid out anew. The -1 then tells OnRelease that no line is left to erase.
    if (!CalDrawSplitLine(state, g_grip.dc, state->gripDragPoint)) return 0;
    state->gripDragPoint = POINT{-1, -1};
    const RECT& c = container->attributes->rect;
    const int barHeight = state->topBar->attributes->rect.bottom - state->topBar->attributes->rect.top;
    const int fraction = CalSplitFractionFromPoint(c.top, c.bottom, barHeight, pt.y, g_grip.topBar);
    if (store) {
        *CalSplitFractionField(calendar) = (int16_t)fraction;
        if (!SectSaveCalendarOptions(g_grip.section, &calendar->options)) return 0;
    }
    const BOOL laid = g_grip.topBar ? CalRelayoutBandsTop(window, g_grip.dc, state, fraction)
                                    : CalRelayoutBandsBottom(window, g_grip.dc, state, fraction);
    if (!laid) return 0;
    if (store && !CalUpdateGrids(window, state, g_grip.section,
                                 g_grip.topBar ? CAL_UPDATE_BANDS_TOP : CAL_UPDATE_BANDS_BOTTOM, 0, FALSE))
        return 0;
    return 1;
}

int OnRelease(PumpMsg* msg, uintptr_t*) {
    CalDayViewState* state = g_grip.state;
    HWND window = msg->window;
    if (!state) {
        EndDrag(window);
        return PUMP_CONTINUE;
    }
    state->gripReleasing = 1;
    POINT pt = MousePoint(msg);
    PumpObject* container = ContainerOf(state);
    if (container) {
        const RECT& c = container->attributes->rect;
        pt.y = std::clamp((int)pt.y, (int)c.top + 2, (int)c.bottom - 2);
    }
    // Stays -1 unless Apply returns, so an exception on the way still leads to the line being
    // erased below.
    int changed = -1;
    const int result = CalGuarded([&]() -> int {
        // A release at the height where the drag started leaves the bands and the options alone.
        if (pt.y != state->gripDragStart.y) changed = Apply(window, state, pt);
        return changed == 0 ? PUMP_FAIL : PUMP_CONTINUE;
    });
    // A line still shown goes before the drag ends.
    if (changed != 1 && state->gripDragPoint.y >= 0) {
        // A failure to erase is swallowed here so that EndDrag still runs; the erasing comes first
        // because it needs the drag's DC.
        try {
            CalDrawSplitLine(state, g_grip.dc, state->gripDragPoint);
        } catch (CTesException*) {
        }
    }
    EndDrag(window);
    return result;
}

int Press(PumpMsg* msg, PumpObject* bar, struct PumpObjectAttributes* attr, bool topBar) {
    CalDayViewState* state = CalViewOfAttr(attr);
    SectionInstance* section = CalSectionOfAttr(attr);
    CalendarState* calendar = CalGetState(section);
    HWND window = msg->window;
    if (!state || !calendar || g_grip.state) return PUMP_CONTINUE;
    POINT pt = MousePoint(msg);
    if (!OverGrip(state, calendar, bar, pt, topBar)) return PUMP_CONTINUE;
    HDC dc = GetDC(window);
    if (!dc) {
        UtilRaiseError(6, "GetDC");
        return PUMP_FAIL;
    }
    if (topBar) {
        const RECT grip = GripRect(state, bar->attributes->rect, true);
        // The drag is measured from the grip's middle, wherever in the grip the press fell: a grip
        // from 104 to 110 starts the line at 107.
        pt.y = (grip.top + grip.bottom) / 2;
    }
    const bool right = msg->message == WM_RBUTTONDOWN;
    g_grip = GripDrag{state, section, dc, topBar, right, (UINT)(right ? WM_RBUTTONUP : WM_LBUTTONUP), nullptr, nullptr};
    bool ok = false;
    // Both handlers and the first line must succeed together; the group is ended with the outcome,
    // and the view's own drag fields are set only after success.
    if (PumpBeginEventGroup(window)) {
        try {
            g_grip.move = PumpAddEventEvent(window, WM_MOUSEMOVE, PUMP_FRONT, nullptr, OnTrack, nullptr);
            g_grip.up = g_grip.move ? PumpAddEventEvent(window, g_grip.upMessage, PUMP_FRONT, nullptr, OnRelease, nullptr)
                                    : nullptr;
            ok = g_grip.up && CalDrawSplitLine(state, dc, pt);
        } catch (CTesException*) {
            ok = false;
        }
        PumpEndEventGroup(window, ok);
    }
    if (!ok) {
        g_grip.move = g_grip.up = nullptr;
        ReleaseDC(window, dc);
        g_grip = GripDrag();
        return PUMP_FAIL;
    }
    state->gripDragPoint = state->gripDragStart = pt;
    state->gripReleasing = 0;
    state->viewFlags |= topBar ? TRACK_TOP_BAR : TRACK_BOTTOM_BAR;
    // Keeps moves and the button-up coming to this window when the pointer leaves it.
    SetCapture(window);
    return PUMP_HANDLED;
}

// ---- the split menu

UINT* g_menuChoice = nullptr;

int OnMenuChoice(PumpMsg* msg, uintptr_t*) {
    if (g_menuChoice) *g_menuChoice = LOWORD(msg->wParam);
    return PUMP_HANDLED;
}

}  // namespace

int CalGripCursorTop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return Cursor(msg, object, attr, true);
}
int CalGripCursorBottom(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return Cursor(msg, object, attr, false);
}
int CalGripPressTop(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return Press(msg, object, attr, true);
}
int CalGripPressBottom(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return Press(msg, object, attr, false);
}

// PATINVERT makes drawing its own undo: a second call with the same point and brush restores the
// pixels. With no grid or DC it draws nothing and still reports success.
BOOL CalDrawSplitLine(CalDayViewState* state, HDC dc, POINT pt) {
    PumpObject* grid = state->gridObject;
    if (!grid || !dc) return TRUE;
    HGDIOBJ old = SelectObject(dc, state->dotBrush);
    if (!old) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    const RECT& g = grid->attributes->rect;
    PatBlt(dc, g.left, pt.y - kLineHalf, g.right - g.left, 2 * kLineHalf, PATINVERT);
    SelectObject(dc, old);
    return TRUE;
}

// Gives the bands' share of the container in ten-thousandths, kept within 0 to 10000. For a
// container from 100 to 500 and a bar 10 high, y 208 on the top bar gives 208 - 5 - 3 = 200, so
// 100 of 400, or 2500; y 392 on the bottom bar gives 400, again 2500.
int CalSplitFractionFromPoint(int top, int bottom, int barHeight, int y, BOOL topBar) {
    if (bottom <= top) return 0;
    if (topBar) {
        const int d = std::max(top, y - barHeight / 2 - 3);
        return MulDiv(std::min(d, bottom) - top, 10000, bottom - top);
    }
    const int c = std::max(top, y + barHeight - 2);
    return MulDiv(bottom - std::min(c, bottom), 10000, bottom - top);
}

// Day spread, multi-day and the remaining display modes each keep their own height. The pointer
// leads into the live options, so Apply's write is what it then saves.
int16_t* CalSplitFractionField(CalendarState* calendar) {
    switch (calendar->options.displayMode) {
    case CAL_VIEW_DAY_SPREAD: return &calendar->options.showThru[3];
    case CAL_VIEW_DAY_MULTI: return &calendar->options.showThru[4];
    default: return &calendar->options.showThru[2];
    }
}

// Takes the point in client coordinates. The choice is written only when a command arrives, so the
// caller must preset it; FALSE means an error was caught, not a cancel.
BOOL CalSplitMenu(HWND window, POINT pt, UINT* choice) {
    static const UINT kCommands[3] = {CAL_SPLIT_CANCEL, CAL_SPLIT_THIS_DISPLAY, CAL_SPLIT_STORE};
    PumpHandler* bound[3] = {};
    HMENU menu = nullptr;
    BOOL ok = FALSE;
    try {
        for (int i = 0; i < 3; ++i) {
            bound[i] = PumpAddCommandEvent(window, kCommands[i], PUMP_FRONT, nullptr, OnMenuChoice, nullptr);
            if (!bound[i]) UtilRaiseError(1, "Pump failure in PumpAddCommandEvent");
        }
        menu = CreatePopupMenu();
        if (!menu) UtilRaiseError(5, "CreatePopupMenu");
        char text[128];
        struct Item {
            UINT id;
            UINT text;
        } const kItems[] = {{CAL_SPLIT_STORE, IDS_GRID_SPLIT_STORE},
                            {CAL_SPLIT_THIS_DISPLAY, IDS_GRID_SPLIT_THIS_DISPLAY},
                            {0, 0},
                            {CAL_SPLIT_CANCEL, IDS_GRID_SPLIT_CANCEL}};
        for (const Item& item : kItems) {
            BOOL added;
            // An id of 0 marks the separator.
            if (!item.id) {
                added = AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            } else {
                if (!LoadStringA(UtilGetResourceModule(), item.text, text, sizeof text)) UtilRaiseError(5, "LoadString");
                added = AppendMenuA(menu, MF_STRING, item.id, text);
            }
            if (!added) UtilRaiseError(5, "AppendMenu");
        }
        UINT* before = g_menuChoice;
        g_menuChoice = choice;
        POINT screen = pt;
        ClientToScreen(window, &screen);
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, window, nullptr);
        // The chosen command waits in the queue: let it reach the choice.
        MSG m;
        while (PeekMessageA(&m, window, 0, 0, PM_REMOVE)) {
            // Put back for the window's normal loop. The break is needed, as this loop would
            // otherwise fetch the reposted message again and again.
            if (m.message == WM_SYSCOMMAND) {
                PostMessageA(window, m.message, m.wParam, m.lParam);
                break;
            }
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        g_menuChoice = before;
        ok = TRUE;
    } catch (CTesException*) {
        ok = FALSE;
    }
    // Reached after success and after a caught error alike, so the menu and whichever handlers
    // were added are always given up.
    if (menu) DestroyMenu(menu);
    for (int i = 0; i < 3; ++i)
        if (bound[i]) PumpRemoveCommandEvent(window, kCommands[i], bound[i]);
    return ok;
}
