// The window-message handlers of the input set-up: mouse messages as framework
// events, the hover cursor, mouse capture around a press, layout on WM_SIZE,
// painting on WM_PAINT, the 110 ms tick and menu items that follow commands.
#include "book_input.h"
#include "app_data.h"
#include "book.h"

#include "render.h"
#include "settings.h"
#include "startup_trace.h"
#include "tsutil.h"
#include "turn_trace.h"

namespace {

// Process-wide: a WM_PAINT sent while painting does nothing; a run of failed
// paints is reported once.
bool g_inPaint = false;
bool g_paintFailureReported = false;
HWND g_paintFocusWindow = nullptr;

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

void ReportAndClear(HWND window) {
    if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
    UtilClearError();
}

// Regions of one paint, deleted on every way out.
struct RegionGuard {
    HRGN region = nullptr;
    ~RegionGuard() {
        if (region) DeleteObject(region);
    }
};

}  // namespace

int BookForwardMouseMessage(PumpMsg* msg, uintptr_t* data) {
    // A mouse message carries its own point; the message position is where the
    // pointer was when it was queued, which a captured or posted press need not share.
    POINT pt = msg->pt;
    if (IsMouseMessage(msg->message)) {
        pt.x = (short)LOWORD(msg->lParam);
        pt.y = (short)HIWORD(msg->lParam);
    }
    return PumpRaiseEventEvent(msg->window, (UINT)data[0], msg->wParam, msg->lParam, &pt, nullptr);
}

int BookMouseHover(PumpMsg* msg, uintptr_t*) {
    PumpMsg answer = PumpMsg();
    if (!PumpRaiseEventEvent(msg->window, PUMP_MSG_MOUSE_HOVER, 0, 0, &msg->pt, &answer)) return PUMP_FAIL;
    try {
        if (!PumpRaiseEventEvent(msg->window, PUMP_MSG_QUERY_CURSOR, 0, 0, &msg->pt, &answer)) {
            ReportAndClear(msg->window);
            return PUMP_CONTINUE;
        }
    } catch (CTesException*) {
        ReportAndClear(msg->window);
        return PUMP_CONTINUE;
    }
    if (answer.result) SetCursor((HCURSOR)answer.result);
    return PUMP_CONTINUE;
}

int BookPressCapture(PumpMsg* msg, uintptr_t*) {
    uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)GetCursor(), 0, 0, 0, 0 };
    if (!PumpAddTransientEventEvent(msg->window, PUMP_MSG_LBUTTON_UP, PUMP_FRONT, data, BookReleaseCapture, nullptr,
                                    PUMP_MSG_LBUTTON_UP))
        return PUMP_FAIL;
    SetCapture(msg->window);
    BookGetInputState()->pressPoint = msg->pt;
    return PUMP_CONTINUE;
}

int BookReleaseCapture(PumpMsg* msg, uintptr_t* data) {
    SetCursor((HCURSOR)data[0]);
    ReleaseCapture();
    if (!PumpAddTransientEventEvent(msg->window, PUMP_MSG_LBUTTON_DOWN, PUMP_FRONT, nullptr, BookPressCapture,
                                    nullptr, PUMP_MSG_LBUTTON_DOWN))
        return PUMP_FAIL;
    if (!PumpAddTransientEventEvent(msg->window, PUMP_MSG_MOUSE_MOVE, PUMP_FRONT, nullptr, BookMouseHover, nullptr,
                                    PUMP_MSG_LBUTTON_DOWN))
        return PUMP_FAIL;
    return PUMP_CONTINUE;
}

int BookEventHandled(PumpMsg*, uintptr_t*) { return PUMP_HANDLED; }

int BookEventSwallow(PumpMsg*, uintptr_t*) { return PUMP_HANDLED; }

int BookOnSize(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    // A WM_SIZE sent by the layout itself is answered and does nothing.
    PumpHandler* guard = PumpAddEventEvent(window, WM_SIZE, PUMP_FRONT, nullptr, BookEventHandled, nullptr);
    if (!guard) return PUMP_FAIL;
    int result = PUMP_FAIL;
    bool haveDC = false;
    CTesException* caught = nullptr;
    try {
        PumpObject* root = PumpGetObjectFromID(window, 0);
        if (root == (PumpObject*)-1) {
            root = nullptr;
        } else if (!root) {
            UtilRaiseError(1, "The window has no root object.");
        }
        if (root) {
            GetClientRect(window, &root->block.rect);
            haveDC = PumpGetSharedDC(window) != nullptr;
            BookTraceSpan traced(BOOK_TRACE_LAYOUT);
            if (haveDC) result = PumpRaiseEventEvent(window, PUMP_MSG_LAYOUT, msg->wParam, msg->lParam, nullptr, nullptr);
        }
    } catch (CTesException* e) {
        caught = e;
        result = PUMP_FAIL;
    }
    if (haveDC) PumpReleaseSharedDC(window);
    try {
        PumpRemoveEventEvent(window, WM_SIZE, guard);
    } catch (CTesException*) {
        if (!caught) throw;
    }
    if (caught && UtilIsErrorPending()) throw caught;
    return result;
}

int BookOnPaint(PumpMsg* msg, uintptr_t*) {
    if (g_inPaint) return PUMP_CONTINUE;
    BookTraceSpan traced(BOOK_TRACE_PAINT);
    HWND window = msg->window;
    PumpWindowLink* link = PumpFindWindow(window);
    if (!link) return PUMP_CONTINUE;
    PumpWindow* rec = link->record;
    g_inPaint = true;
    int savedMode = PumpGetCurrentPaintMode();
    PumpSetPaintMode(window, 1);

    RegionGuard covered, update;
    covered.region = CreateRectRgn(0, 0, 0, 0);
    update.region = CreateRectRgn(0, 0, 0, 0);
    if (update.region && GetUpdateRgn(window, update.region, FALSE) == ERROR) {
        DeleteObject(update.region);
        update.region = nullptr;
    }
    RECT updateRect;
    GetUpdateRect(window, &updateRect, FALSE);
    rec->forcedUpdate = updateRect;
    // A device context held for measuring as the paint comes stays its holder's, who goes on
    // with it after the paint; the paint lends its own meanwhile.
    HDC heldDC = rec->sharedDC;
    UINT heldCount = rec->sharedDCCount;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    rec->sharedDC = dc;
    rec->sharedDCCount = 1;

    int ok = 0;
    try {
        HWND focus = GetFocus();
        BOOL focused = focus == window;
        g_paintFocusWindow = focused ? nullptr : focus;
        int paletteState = 0;
        UtilPrepareDC(dc, !focused, &paletteState);
        UtilFinishPaint(window, g_paintFocusWindow, focused, 0);
        if (paletteState > 0) {
            RECT client;
            GetClientRect(window, &client);
            if (!EqualRect(&updateRect, &client)) InvalidateRect(window, nullptr, FALSE);
            if (AppReadSettingInt(APP_KEY_SETTINGS, "ColorPalette", 1, 0)) PumpSetCurrentPaintMode(3);
            RenderNoteDeskChanged();
        }
        ok = PumpRaiseEventEvent(window, PUMP_MSG_PAINT_BEGIN, (WPARAM)dc, (LPARAM)&ps, nullptr, nullptr) != 0;
        if (ok) {
            // A refused device context or GDI object may be the paint mode's doing:
            // try once more plainly, without the clip region.
            UtilTrap trap6(6), trap5(5);
            // What a paint reads (the rows made as they come into sight above all) comes
            // from one snapshot.
            BookRead read(window);
            ok = PumpPaintWindow(window, dc, covered.region, update.region) != 0;
            int code = ok ? 0 : UtilGetErrorCode();
            if (!ok && (code == 6 || code == 5)) {
                UtilClearError();
                PumpSetCurrentPaintMode(0);
                SelectClipRgn(dc, nullptr);
                ok = PumpPaintWindow(window, dc, covered.region, update.region) != 0;
            }
            // Writes made during the paint are committed as the read ends.
            if (!read.End()) ok = 0;
        }
    } catch (CTesException*) {
        ok = 0;
    }

    try {
        PumpClearDirtyMarks(window, nullptr);
        PumpRaiseEventEvent(window, PUMP_MSG_PAINT_END, (WPARAM)dc, (LPARAM)&ps, nullptr, nullptr);
    } catch (CTesException*) {
        if (ok) ok = 0;
    }
    EndPaint(window, &ps);
    AppTraceMark("book window painted");
    rec->sharedDC = heldDC;
    rec->sharedDCCount = heldCount;
    SetRectEmpty(&rec->forcedUpdate);
    PumpSetCurrentPaintMode(savedMode);
    PumpSetPaintMode(window, 0);

    if (!ok) {
        if (g_paintFailureReported) {
            UtilClearError();
        } else {
            UtilSetErrorContext(UtilGetResourceModule(), 13999);
            ReportAndClear(window);
            g_paintFailureReported = true;
        }
    } else {
        g_paintFailureReported = false;
    }
    g_inPaint = false;
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}

int BookOnTickTimer(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam != BOOK_TIMER_TICK) {
        msg->callPrevious = TRUE;
        return PUMP_CONTINUE;
    }
    if (IsIconic(msg->window)) return PUMP_CONTINUE;
    return PumpRaiseEventEvent(msg->window, PUMP_MSG_TICK, 0, 0, nullptr, nullptr) ? PUMP_CONTINUE : PUMP_FAIL;
}

int BookKillTickTimer(HWND window, uintptr_t*) {
    KillTimer(window, BOOK_TIMER_TICK);
    return 1;
}

int BookMenuEnableCommand(PumpMsg* msg, uintptr_t*) {
    EnableMenuItem(GetMenu(msg->window), (UINT)msg->wParam, MF_BYCOMMAND | MF_ENABLED);
    return PUMP_CONTINUE;
}

int BookMenuGrayCommand(PumpMsg* msg, uintptr_t*) {
    EnableMenuItem(GetMenu(msg->window), (UINT)msg->wParam, MF_BYCOMMAND | MF_GRAYED);
    return PUMP_CONTINUE;
}

int BookMenuSyncCommand(PumpMsg* msg, uintptr_t*) {
    UINT id = (UINT)msg->wParam;
    UINT state = PumpIsCommandRegistered(msg->window, id) ? MF_ENABLED : MF_GRAYED;
    if (EnableMenuItem(GetMenu(msg->window), id, MF_BYCOMMAND | state) == (BOOL)-1) {
        UtilRaiseError(5, "EnableMenuItem");
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}
