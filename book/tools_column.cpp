// The tools column left of the book: the date tool bar's place, the panel of the notices,
// mail and clipboard tools, the area the current section fills with its own tools, and the
// trash at the bottom. Laid out again whenever the column's height changes.
#include "tools_column.h"

#include <algorithm>

#include "book_handlers.h"

#include "app_data.h"
#include "layout_private.h"
#include "refresh.h"
#include "render.h"
#include "settings.h"
#include "stock.h"
#include "tsutil.h"
#include "util_error.h"

using namespace booklayout;

namespace {

const int kDateTrackerFont = 63;
const int kTrashStock = 82;
// The trash's stock bitmap holds the twelve frames of its burning side by side; the trash
// stands one frame wide.
const int kTrashFrames = 12;
const DWORD kDateTrackerStyleBit = 0x1;
// The words build on each other: kToolFlags is kChildFlags plus 0x2000, and kMailActiveFlags is
// kToolFlags with kToolActive and a further 0x4000. An active notices tool therefore has
// 0x2002200, an active mail tool 0x2006200.
const DWORD kChildFlags = 0x2000000;
const DWORD kToolFlags = 0x2002000;
const DWORD kToolActive = 0x200;
const DWORD kMailActiveFlags = 0x2006200;
const DWORD kClipboardEmpty = 0x400;

// A bitmap that cannot be had or measured ends in UtilRaiseError, not in a zero size.
// BookLayoutToolsColumn catches that; another caller needs a handler of its own. The bitmap is
// only measured here and must not be deleted.
SIZE StockBitmapSize(HWND window, int stock) {
    BITMAP info = {};
    HGDIOBJ bitmap = BookGetStockObject(window, stock, 0);
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) UtilRaiseError(5, "GetObjectA");
    return {info.bmWidth, info.bmHeight};
}

void OnEvent(HWND window, PumpObject* object, UINT message, PumpObjectHandlerProc handler) {
    OnObjectEvent(window, object, message, handler);
}

struct ToolRow {
    UINT id;
    UINT type;
    int stock;
    PumpPaintProc paint;
};

const ToolRow kTools[3] = {
    {TOOLS_NOTICES_ID, 4101, 91, RenderPaintNoticesTool},
    {TOOLS_MAIL_ID, 4101, 92, RenderPaintMailTool},
    {TOOLS_CLIPBOARD_ID, 4100, 89, RenderPaintClipboardTool},
};

// Worked out afresh on each layout, for new tools and for those found again, so a change of the
// active marks or of the clipboard shows at the next layout at the latest.
DWORD ToolFlags(const AppData* data, UINT id) {
    if (id == TOOLS_NOTICES_ID) return kToolFlags | (data->NoticesToolActive ? kToolActive : 0);
    if (id == TOOLS_MAIL_ID) return data->MailToolActive ? kMailActiveFlags : kToolFlags;
    return kChildFlags | (CountClipboardFormats() == 0 ? kClipboardEmpty : 0);
}

// The handlers a tool gets when it is made.
void ToolHandlers(HWND window, PumpObject* tool, UINT id) {
    if (id == TOOLS_CLIPBOARD_ID) {
        OnEvent(window, tool, PUMP_MSG_DROP_QUERY, BookAcceptSelectedEntries);
        OnEvent(window, tool, PUMP_MSG_DROP, BookCopyToClipboardTool);
        OnEvent(window, tool, PUMP_MSG_ITEM_DRAG_BEGIN, BookToolDragCursor);
        OnEvent(window, tool, PUMP_MSG_TOOL_BURNED, AppCreditsTrigger);
        OnEvent(window, tool, PUMP_MSG_QUERY_CURSOR, BookObjectSetDefaultCursor);
    }
    OnEvent(window, tool, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery);
}

// Centres the trash under the date's place and ends it 2 pixels above the column's bottom. With
// the date from 10 to 110 and a bitmap 384 wide, one frame is 32 wide and the trash starts at 10 +
// 50 - 16 = 44.
PumpObject* PlaceTrash(HWND window, PumpObject* column, const RECT& C, const RECT& place) {
    SIZE b = StockBitmapSize(window, kTrashStock);
    b.cx /= kTrashFrames;
    int left = place.left + (place.right - place.left) / 2 - b.cx / 2;
    RECT rect = {left, C.bottom - 2 - b.cy, left + b.cx, C.bottom - 2};
    bool made = false;
    PumpObject* trash = PlaceObject(window, column, TOOLS_TRASH_ID, 8, kChildFlags, rect, RenderPaintTrash, nullptr,
                                    &made);
    // Handlers and cursor are set only on a new object; one that PlaceObject found again keeps
    // what it was given when it was made.
    if (made) {
        // The stock bitmap is shared: the trash only borrows it for painting.
        PumpObjectAttributes(trash)->cursor = (uintptr_t)BookGetStockObject(window, kTrashStock, 0);
        OnEvent(window, trash, PUMP_MSG_DROP_QUERY, BookAcceptSelectedEntries);
        OnEvent(window, trash, PUMP_MSG_DROP, BookBurnEntries);
        OnEvent(window, trash, PUMP_MSG_ITEM_DROP_QUERY, BookAnswerObject);
        OnEvent(window, trash, PUMP_MSG_ITEM_DROP, BookBurnTool);
    }
    return trash;
}

} // namespace

// With the panel's top at 100 and heights of 40 the tops are 130, 190 and 250, and the clipboard
// tool ends at 290. A trash at 260 makes an overlap of 30 and d = 10: the tops become 120, 170 and
// 220, the last tool ends at 260, and the margin and both gaps have each given up 10 pixels.
ToolsPanelPlaces BookPlaceTools(int panelTop, const int heights[3], int trashTop) {
    ToolsPanelPlaces places = {};
    for (int i = 0; i < 3; ++i) places.height[i] = heights[i];
    places.top[0] = panelTop + 30;
    places.top[1] = places.top[0] + heights[0] + 20;
    places.top[2] = places.top[1] + heights[1] + 20;
    int clipboardBottom = places.top[2] + heights[2];
    if (trashTop < clipboardBottom) {
        int d = (clipboardBottom - trashTop) / 3;
        for (int i = 0; i < 3; ++i) places.top[i] -= d * (i + 1);
    }
    return places;
}

bool BookSectionToolArea(const RECT& column, int panelBottom, int trashTop, RECT* area) {
    // The 3-pixel inset applies left, above and below, but not on the right. A panel ending at 300
    // with the trash at 306 gives 303 to 303, which counts as no room, and the caller's rectangle
    // stays untouched.
    RECT r = {column.left + 3, panelBottom + 3, column.right, trashTop - 3};
    if (r.top >= r.bottom) return false;
    *area = r;
    return true;
}

// Takes the left and top of the rectangle as the wanted position and fills in right and bottom
// from the control's own size. The control is made on the first call and only moved on later ones.
BOOL BookPlaceDateTracker(HWND window, RECT* rect) {
    AppData* data = AppGetData(window);
    if (!data) return FALSE;
    HWND tracker = data->DateTrackerWindow;
    if (!tracker) {
        HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE);
        WNDCLASSEXA known = {};
        known.cbSize = sizeof known;
        if (!GetClassInfoExA(instance, "DateTracker", &known)) {
            // Without the utility library's control the column stands without a date.
            rect->right = rect->left;
            rect->bottom = rect->top;
            return TRUE;
        }
        // Made with no size and without WS_VISIBLE. Nothing here sets a size: it is read back
        // below, after the font has been sent. BookShowDateTracker makes the window visible when
        // the date's place is painted.
        tracker = CreateWindowExA(0, "DateTracker", "", WS_CHILD | kDateTrackerStyleBit, rect->left, rect->top, 0, 0,
                                  window, (HMENU)(uintptr_t)TOOLS_DATE_TRACKER_CONTROL, instance, nullptr);
        if (!tracker) {
            UtilRaiseError(5, "CreateWindowExA");
            return FALSE;
        }
        data->DateTrackerWindow = tracker;
        SendMessageA(tracker, WM_SETFONT, (WPARAM)BookGetStockObject(window, kDateTrackerFont, 0), 0);
        AppInitWindowColours(window);
        if (!PumpAddEventTransientControlNotifyEvent(window, TOOLS_DATE_TRACKER_CONTROL, PUMP_APPEND, nullptr,
                                                     BookDateTrackerNotify, nullptr, PUMP_MSG_CLOSING)) {
            UtilRaiseError(1, "Pump failure in PumpAddEventTransientControlNotifyEvent");
            return FALSE;
        }
    } else {
        // Hidden while it moves, and left hidden until the date's place is painted again. The zero
        // width and height are ignored because of SWP_NOSIZE.
        ShowWindow(tracker, SW_HIDE);
        SetWindowPos(tracker, nullptr, rect->left, rect->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // GetWindowRect answers in screen coordinates, so only the differences are used, never the
    // corners themselves.
    RECT own = {};
    GetWindowRect(tracker, &own);
    rect->right = rect->left + (own.right - own.left);
    rect->bottom = rect->top + (own.bottom - own.top);
    return TRUE;
}

// The rectangle goes both ways: it comes in as the room for the panel and leaves 3 pixels wider,
// with its bottom at the end of the clipboard tool. The caller has to store it in the panel
// object.
BOOL BookLayoutTools(HWND window, AppData* data, PumpObject* panel, RECT* rect) {
    RECT& P = *rect;
    P.right += 3;
    int heights[3];
    for (int i = 0; i < 3; ++i) heights[i] = AppGetSystemValue(23) + StockBitmapSize(window, kTools[i].stock).cy;
    // The trash is a sibling of the panel, found through the panel's parent, so it has to be
    // placed before the tools. Without one, or with one already marked as removed, the bottom of
    // the given rectangle is the limit.
    PumpObject* trash = panel ? PumpGetChildObjectFromID(window, panel->parent, TOOLS_TRASH_ID) : nullptr;
    int trashTop = trash && !PumpIsObjectRemoved(trash) ? PumpObjectAttributes(trash)->rect.top : P.bottom;
    ToolsPanelPlaces places = BookPlaceTools(P.top, heights, trashTop);
    for (int i = 0; i < 3; ++i) {
        RECT r = {P.left, places.top[i], P.right, places.top[i] + places.height[i]};
        bool made = false;
        PumpObject* tool = PlaceObject(window, panel, kTools[i].id, kTools[i].type, ToolFlags(data, kTools[i].id), r,
                                       kTools[i].paint, nullptr, &made);
        if (made) ToolHandlers(window, tool, kTools[i].id);
        else PumpObjectAttributes(tool)->flags = ToolFlags(data, kTools[i].id);
    }
    // The clipboard tool learns what the clipboard holds as on any clipboard change.
    PumpRaiseEventEvent(window, WM_DRAWCLIPBOARD, 0, 0, nullptr, nullptr);
    P.bottom = places.top[2] + places.height[2];
    return TRUE;
}

// The order matters: the date gives the column its width and the panel its top, the trash limits
// the tools, and the section's area gets what remains between the panel and the trash. On return
// the rectangle may be wider than it came in, to fit the date.
BOOL BookLayoutToolsColumn(HWND window, PumpObject* column, RECT* rect) {
    AppData* data = AppGetData(window);
    if (!data || !column) return FALSE;
    try {
        if (!PumpRemoveObjectChildren(window, column)) UtilRaiseError(1, "Pump failure in PumpRemoveObjectChildren");
        RECT& C = *rect;
        RECT place = {C.left, C.top, C.left, C.top};
        if (!BookPlaceDateTracker(window, &place)) return FALSE;
        PlaceObject(window, column, TOOLS_DATE_PLACE_ID, 7, kChildFlags, place, BookShowDateTracker, nullptr, nullptr);
        C.right = std::max(C.right, place.right);
        PumpObject* trash = PlaceTrash(window, column, C, place);
        RECT P = {C.left, place.bottom, C.right, C.bottom};
        PumpObject* panel = PlaceObject(window, column, TOOLS_PANEL_ID, 5, kChildFlags, P, nullptr, nullptr, nullptr);
        if (!BookLayoutTools(window, data, panel, &P)) return FALSE;
        // The panel was placed with the whole height below the date, because the tools need it as
        // their parent; only now is its real extent known.
        PumpObjectAttributes(panel)->rect = P;
        RECT area;
        PumpObject* old = PumpGetChildObjectFromID(window, column, TOOLS_SECTION_AREA_ID);
        // An object that has been removed can still be found by its id, so it is treated as absent
        // here.
        if (old && PumpIsObjectRemoved(old)) old = nullptr;
        // No room for the section's tools is not a failure: an area left from before goes, and the
        // column stands without one.
        if (!BookSectionToolArea(C, P.bottom, PumpObjectAttributes(trash)->rect.top, &area)) {
            if (old) PumpRemoveObject(window, old);
            return TRUE;
        }
        bool made = false;
        PumpObject* tools = PlaceObject(window, column, TOOLS_SECTION_AREA_ID, 10, kChildFlags, area, nullptr, nullptr,
                                        &made);
        // A new area reports its own end through BookOnToolAreaDestroyed. One that is kept is
        // emptied first, so that the fill event below starts from nothing and no tool appears
        // twice.
        if (made) OnEvent(window, tools, PUMP_MSG_OBJECT_DESTROYED, BookOnToolAreaDestroyed);
        else PumpRemoveObjectChildren(window, tools);
        if (!PumpRaiseEventEvent(window, PUMP_MSG_FILL_TOOL_AREA, 0, (LPARAM)tools, nullptr, nullptr))
            UtilRaiseError(1, "Pump failure in PumpRaiseEventEvent");
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL BookShowDateTracker(HWND window, HDC, PumpObject*, struct PumpObjectAttributes* attr) {
    AppData* data = AppGetData(window);
    if (data && data->DateTrackerAllowed && !data->MinimizeToolBar && data->DateTrackerWindow) {
        // SW_SHOWNA shows the control without activating it, so painting the column does not take
        // the activation from another window.
        if (PumpGetCurrentPaintMode() != 3) ShowWindow(data->DateTrackerWindow, SW_SHOWNA);
        RedrawWindow(data->DateTrackerWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // The place counts as painted even when the control is not shown, so it does not ask for
    // painting again.
    ValidateRect(window, &attr->rect);
    return TRUE;
}

int BookOnToolAreaDestroyed(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    PumpRaiseEventEvent(msg->window, PUMP_MSG_TOOL_AREA_END, 0, 0, nullptr, nullptr);
    return PUMP_CONTINUE;
}
