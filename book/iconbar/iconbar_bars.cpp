// The bars the icon-bar control announced: hiding and showing them all (commands 3006 and
// 3007, full screen, embedded objects), the room the docked ones take from the book's
// root object, and the link-mode buttons kept in step with link mode.
#include "iconbar_private.h"

#include "app_data.h"
#include "book.h"
#include "book_handlers.h"
#include "icon_bar_context.h"
#include "tsutil.h"

namespace {

const UINT kShowBar = 1026;
const UINT kShowBarToo = 1027;
const UINT kHideBar = 1028;
const UINT kRecompute = 1032;
const UINT kBarFlags = 1065;
const UINT kBarRect = 1066;
const UINT kBarSide = 1067;
const UINT kButtonPressed = 1094;
const UINT kButtonReleased = 1095;
const DWORD kShownFlags = 0x20 | 0x20000 | 0x2000;
const DWORD kLeftAlone = 0x200;
const UINT kHideAllCommand = 3006;
const UINT kShowAllCommand = 3007;

IconBarEntry g_bars[ICON_BAR_MAX_BARS];
BOOL g_updating;

HWND Control(HWND window) {
    AppData* data = AppGetData(window);
    return data && data->IconBarWindow && IsWindow(data->IconBarWindow) ? data->IconBarWindow : nullptr;
}

DWORD Flags(HWND control, DWORD bar) { return (DWORD)SendMessageA(control, kBarFlags, bar, 0); }

} // namespace

BOOL g_iconBarReleasing; // the program itself is releasing link buttons

IconBarEntry* BookIconBarTable(void) { return g_bars; }

void BookIconBarClearTable(void) {
    for (IconBarEntry& e : g_bars) e = IconBarEntry{};
}

IconBarEntry* BookIconBarFindOrAdd(DWORD barId) {
    for (IconBarEntry& e : g_bars)
        if (e.barId == barId) return &e;
    for (IconBarEntry& e : g_bars) {
        if (e.barId) continue;
        e = IconBarEntry{barId, 0, ICON_BAR_TOP};
        return &e;
    }
    return nullptr;
}

int BookIconBarFind(DWORD barId, BYTE* side) {
    for (int i = 0; i < ICON_BAR_MAX_BARS; ++i) {
        if (g_bars[i].barId != barId || !barId) continue;
        if (side) *side = g_bars[i].side;
        return i;
    }
    if (side) *side = ICON_BAR_TOP;
    return -1;
}

int BookIconBarResetButtons(PumpMsg* msg, uintptr_t*) {
    AppData* data = AppGetData(msg->window);
    if (!data) return PUMP_CONTINUE;
    // Hidden already: the marks of the first hide say what the next show brings back.
    if (!data->IconBarShown) return PUMP_HANDLED;
    data->IconBarShown = FALSE;
    HWND control = Control(msg->window);
    int done = 0;
    for (IconBarEntry& e : g_bars) e.showAgain = 0;
    if (!control) return PUMP_HANDLED;
    for (IconBarEntry& e : g_bars) {
        if (!e.barId) continue;
        DWORD flags = Flags(control, e.barId);
        if (!(flags & kShownFlags)) continue;
        e.showAgain = 1;
        if (flags & kLeftAlone) continue;
        if (!SendMessageA(control, kHideBar, e.barId, 0)) return PUMP_FAIL;
        ++done;
    }
    // The book takes the bars' room back at once, not at the next resize.
    if (done) BookIconBarRelayout(msg->window);
    return done ? PUMP_CONTINUE : PUMP_HANDLED;
}

int BookIconBarUpdateButtons(PumpMsg* msg, uintptr_t*) {
    AppData* data = AppGetData(msg->window);
    if (!data) return PUMP_CONTINUE;
    g_updating = TRUE;
    data->IconBarShown = TRUE;
    HWND control = Control(msg->window);
    int done = 0;
    int answer = PUMP_HANDLED;
    for (IconBarEntry& e : g_bars) {
        if (!control || !e.barId) continue;
        if (Flags(control, e.barId) & kLeftAlone) continue;
        // Only the bars shown before come back (all of them after customising): the
        // others were hidden by the user or wait for their context.
        if (!BookIconBarContext()->customising && !e.showAgain) continue;
        if (!SendMessageA(control, kShowBarToo, e.barId, 0) || !SendMessageA(control, kShowBar, e.barId, 0)) {
            answer = PUMP_FAIL;
            break;
        }
        ++done;
    }
    g_updating = FALSE;
    if (answer == PUMP_FAIL) return PUMP_FAIL;
    if (done) BookIconBarRelayout(msg->window);
    return done ? PUMP_CONTINUE : PUMP_HANDLED;
}

int BookIconBarGreyToggles(PumpMsg* msg, uintptr_t*) {
    AppData* data = AppGetData(msg->window);
    HMENU bar = GetMenu(msg->window);
    if (!data || !bar || (HMENU)msg->wParam != bar) return PUMP_CONTINUE;
    // The View menu offers the one of Hide and Show that would change something.
    const UINT shown = data->IconBarShown ? MF_ENABLED : MF_GRAYED;
    const UINT hidden = data->IconBarShown ? MF_GRAYED : MF_ENABLED;
    EnableMenuItem(bar, kHideAllCommand, MF_BYCOMMAND | shown);
    EnableMenuItem(bar, kShowAllCommand, MF_BYCOMMAND | hidden);
    return PUMP_CONTINUE;
}

BOOL BookIconBarUpdating(void) { return g_updating; }

void BookIconBarRelayout(HWND window) {
    AppData* data = AppGetData(window);
    if (!data || !data->LayoutEnabled || data->IconBarLayoutBusy) return;
    data->IconBarLayoutBusy = TRUE;
    InvalidateRect(window, nullptr, TRUE);
    RECT client;
    GetClientRect(window, &client);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    data->IconBarLayoutBusy = FALSE;
}

int BookIconBarLayout(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    if (!data || !data->IconBarShown) return PUMP_CONTINUE;
    PumpObject* root = PumpGetObjectFromID(window, 0);
    if (!root || root == (PumpObject*)-1) {
        UtilRaiseError(1, "PumpGetObject");
        return PUMP_FAIL;
    }
    HWND control = Control(window);
    if (!control) return PUMP_CONTINUE;
    SendMessageA(control, kRecompute, 0, 0);
    if (!data->IconBarReady) return PUMP_CONTINUE;
    IconBarPlacement placed[ICON_BAR_MAX_BARS];
    int count = 0;
    for (IconBarEntry& e : g_bars) {
        if (!e.barId) continue;
        DWORD flags = Flags(control, e.barId);
        if (!(flags & kShownFlags) || (flags & kLeftAlone)) continue;
        BYTE side = (BYTE)SendMessageA(control, kBarSide, e.barId, 0);
        // The entry keeps the side a bar was last docked on: the float command (11000)
        // puts a floating bar back there.
        if (side != ICON_BAR_FLOATING) e.side = side;
        RECT r = {};
        // A bar that is not on the screen takes no room.
        if (!SendMessageA(control, kBarRect, e.barId, (LPARAM)&r) || IsRectEmpty(&r)) continue;
        placed[count++] = {side, r};
    }
    // The size handler has just given the root the whole client area.
    root->block.rect = BookIconBarShrink(root->block.rect, placed, count);
    InvalidateRect(window, &root->block.rect, FALSE);
    return PUMP_CONTINUE;
}

BOOL BookIconBarSetLinkMode(HWND window, UINT tool, BOOL pressed) {
    HWND control = Control(window);
    if (!control) return TRUE;
    if (pressed) {
        SendMessageA(control, kButtonPressed, tool, 0);
    } else {
        g_iconBarReleasing = TRUE;
        SendMessageA(control, kButtonReleased, tool, 0);
        g_iconBarReleasing = FALSE;
    }
    return TRUE;
}
