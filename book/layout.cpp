// The book window's layout: the tree of objects that makes the desk, the tools column,
// the book frame, spine and rings, placed from the client area whenever the window is
// laid out, and the geometry helpers the sections' views use.
#include <stdio.h>

#include <algorithm>
#include <map>

#include "book_handlers.h"

#include "app_data.h"
#include "book.h"
#include "framework/section_instance.h"
#include "layout_private.h"
#include "render.h"
#include "util_bitmap_size.h"
#include "settings.h"
#include "stock.h"
#include "tsutil.h"
#include "util_error.h"

using namespace booklayout;

namespace booklayout {

// Finds or makes the child with this id, which lets the layout run again and again over the same
// tree. An object that is already there only gets the new rectangle and an invalidation. Its type,
// flags and painters stay as they were, so changing those arguments has no effect until the object
// is made anew.
PumpObject* PlaceObject(HWND window, PumpObject* parent, UINT id, UINT type, DWORD flags, RECT rect,
                        PumpPaintProc paint, PumpPaint2Proc paint2, bool* made) {
    // A window too small for a part gives it no room rather than a turned-over rectangle.
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
    PumpObject* object = PumpGetChildObjectFromID(window, parent, id);
    // An object that is marked removed can still be found by its id. It counts as missing here, so
    // a fresh one is appended instead of a dying one being moved.
    if (object && !PumpIsObjectRemoved(object)) {
        PumpObjectAttributes(object)->rect = rect;
        PumpInvalidateObject(window, object);
        if (made) *made = false;
        return object;
    }
    struct PumpObjectAttributes tpl = {};
    tpl.type = type;
    tpl.id = id;
    tpl.flags = flags;
    tpl.rect = rect;
    object = PumpAppendChildObject(window, parent, &tpl, paint, paint2);
    if (!object) UtilRaiseError(1, "PumpAppendChildObject");
    if (made) *made = true;
    return object;
}

// Each call appends another handler, so callers attach them only to an object just made. Repeating
// it on every layout would make one event run the same handler several times.
void OnObjectEvent(HWND window, PumpObject* object, UINT message, PumpObjectHandlerProc handler) {
    if (!PumpAddObjectEvent(window, object, PUMP_CHAIN_AFTER, PUMP_APPEND, message, handler))
        UtilRaiseError(1, "PumpAddObjectEvent");
}

} // namespace booklayout


namespace {

const DWORD kHiddenFlags = 0x10010000;
const char kLastClearPos[] = "LastClearPos";

int V(int index) { return AppGetSystemValue(index); }

PumpObject* Root(HWND window) {
    PumpWindowLink* link = PumpFindWindow(window);
    return link && link->record ? link->record->root : nullptr;
}

// The object of that id under parent, moved to rect; made when missing. made tells which.
void SetHidden(PumpObject* object, DWORD flags, bool hidden) {
    // Touches only the bits in flags, so two reasons for hiding that use different bits can be set
    // and cleared independently on the same object.
    struct PumpObjectAttributes* attr = PumpObjectAttributes(object);
    attr->flags = hidden ? attr->flags | flags : attr->flags & ~flags;
}

// The book area and the frame keep what their painters made once (the desk picture) in
// their cursor word: it goes with them.
void DeleteCachedDrawing(struct PumpObjectAttributes* attr) {
    if (!attr || !attr->cursor) return;
    DeleteObject((HGDIOBJ)attr->cursor);
    // Zeroed after the delete, so a second pass over the same attributes finds nothing to free.
    attr->cursor = 0;
}

int OnAreaDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    DeleteCachedDrawing(attr);
    return PUMP_CONTINUE;
}

int OnFrameDestroyed(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    // Drops the shared pointer before the frame is gone. LayoutSteps sets it again when it places
    // the next frame.
    if (AppData* data = AppGetData(msg->window)) data->BookFrame = nullptr;
    DeleteCachedDrawing(attr);
    return PUMP_CONTINUE;
}

// The full-screen button writes where it stands, so the next one comes back there.
void SaveButtonPlace(HWND window, PumpObject* button) {
    struct PumpObjectAttributes* attr = PumpObjectAttributes(button);
    char text[32];
    snprintf(text, sizeof text, "%d,%d", (int)attr->rect.left, (int)attr->rect.top);
    // Stored as "left,top", for example "120,45", which FullScreenButtonPlace reads back with
    // sscanf.
    AppWriteSettingString(window, APP_KEY_SETTINGS, kLastClearPos, text, 0);
    // This runs on a click and again on destruction, so the handle is cleared once deleted and the
    // second run skips it.
    if (attr->kindData[0]) {
        DeleteObject((HGDIOBJ)attr->kindData[0]);
        attr->kindData[0] = 0;
    }
}

// Serves both the click and the destruction of the full-screen button; the message tells which one
// it is.
int OnFullScreenButtonGone(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        SaveButtonPlace(msg->window, object);
    } catch (CTesException*) {
        // Failing to store the place must not stop the click or the clean-up below, so the error
        // is dropped.
        UtilClearError();
    }
    // The image strip is freed on destruction only. After a click the button still exists and is
    // painted from it.
    if (msg->message == PUMP_MSG_OBJECT_DESTROYED && attr && attr->cursor) {
        DeleteObject((HBITMAP)attr->cursor);
        attr->cursor = 0;
    }
    return PUMP_CONTINUE;
}

// Rings and holes are sized by the bitmaps they are painted from: rings from 57, holes from 58.
const UINT kRingBitmap = 57;
const UINT kHoleBitmap = 58;
const UINT kSpineCapBitmap = 172;
const UINT kMinimiseBitmap = 202;
const int kMinimiseStock = 137; // the stock object made from bitmap 202
const UINT kFullScreenBitmap = 2360;

} // namespace

namespace booklayout {

// The distance from one text line to the next: a font 14 high with external leading 2 gives 16. A
// font without metrics raises an error, since the widths and margins built on this would be
// meaningless.
int LineHeight(HWND window, int font) {
    const TEXTMETRICA* metrics = BookGetFontMetrics(window, font);
    if (!metrics) UtilRaiseError(1, "BookGetFontMetrics");
    return metrics->tmHeight + metrics->tmExternalLeading;
}

SIZE BitmapSize(UINT number) {
    // Lives as long as the process, so each resource header is read once however often the window
    // is laid out.
    static std::map<UINT, SIZE> known;
    auto found = known.find(number);
    if (found != known.end()) return found->second;
    // Read from the stored header: the layout needs the size, not the bitmap.
    SIZE size = {0, 0};
    UtilGetBitmapSize(UtilGetResourceModule(), number, &size);
    known[number] = size;
    return size;
}

} // namespace booklayout

// The width comes from the line height of a font, so it follows the text size. Kind 1 applies when
// there is no settings row (0 or -1); a row whose field 8 cannot be read gives 0.
int BookGetBinderWidth(HWND window) {
    AppData* data = AppGetData(window);
    if (!data) return 0;
    int kind = 1;
    if (data->BookSettingsRow && data->BookSettingsRow != -1) {
        const void* value = BackFieldGet(data->BookSettingsRow, 8, nullptr);
        if (!value) return 0;
        kind = *(const short*)value;
    }
    if (kind == 0) return LineHeight(window, 54) + 3;
    // Multiplying before dividing keeps the integer fraction. A line height of 15 gives 15 * 8 / 5
    // + 1 = 25 for kind 2, and 15 * 4 / 3 + 1 = 21 for the default below.
    if (kind == 2) return LineHeight(window, 58) * 8 / 5 + 1;
    return LineHeight(window, 58) * 4 / 3 + 1;
}

namespace {

// Places the rings in their column and a matching hole in each page that exists. Rectangles are in
// window coordinates whatever the parent, so R serves for the column and both pages alike.
void LayoutRings(HWND window, AppData* data, const RECT& R) {
    SIZE ring = BitmapSize(kRingBitmap), hole = BitmapSize(kHoleBitmap);
    int top = R.top + 2 * V(3), bottom = R.bottom - 2 * V(3);
    // Six steps give seven positions. With top 120 and bottom 720 the step is 100, so y runs 120,
    // 220, 320, then 520, 620, 720; the middle one at 420 is left out below.
    int step = (bottom - top) / 6;
    PumpObject* column = PumpGetObjectFromID(window, ID_RINGS);
    for (int i = 0; i <= 6; ++i) {
        // The gap leaves three rings above the middle and three below. The ids still follow i, so
        // the fourth id of each range stays unused.
        if (i == 3) continue;
        int y = top + i * step;
        int ringLeft = R.left + (R.right - R.left - ring.cx) / 2;
        // The bottom is the top plus the full height, so an odd height loses nothing to the
        // halving: a 15 high ring spans y - 7 to y + 8.
        RECT ringRect = {ringLeft, y - ring.cy / 2, ringLeft + ring.cx, y - ring.cy / 2 + ring.cy};
        PumpObject* objects[3] = {
            PlaceObject(window, column, ID_RING_FIRST + i, 10, 0x44000000, ringRect, RenderPaintRing, RenderRingRegion,
                  nullptr),
            nullptr, nullptr};
        RECT leftHole = {R.left, y - hole.cy / 2, R.left + hole.cx, y - hole.cy / 2 + hole.cy};
        RECT rightHole = {R.right - hole.cx, leftHole.top, R.right, leftHole.bottom};
        if (data->LeftPageObject)
            objects[1] = PlaceObject(window, data->LeftPageObject, ID_HOLE_FIRST + i, 10, 0x44000000, leftHole,
                               RenderPaintHole, RenderHoleRegion, nullptr);
        if (data->RightPageObject)
            objects[2] = PlaceObject(window, data->RightPageObject, ID_HOLE_FIRST + i, 10, 0x44000000, rightHole,
                               RenderPaintHole, RenderHoleRegion, nullptr);
        for (PumpObject* object : objects) {
            if (!object) continue;
            // Page mode 0 marks rings and holes dirty. The other modes mark them clean, even
            // though PlaceObject has just moved or made them.
            if (data->PageMode == 0) PumpMarkObjectDirty(window, object);
            else PumpMarkObjectClean(window, object);
        }
    }
}

// Where the full-screen button stands: the saved place when there is one, else centred
// under the rings; always inside the client area, since it is the only way back.
POINT FullScreenButtonPlace(const RECT& client, const RECT& rings, SIZE button) {
    POINT at;
    char text[64] = "";
    int x = 0, y = 0;
    AppReadSettingString(APP_KEY_SETTINGS, kLastClearPos, "", text, sizeof text - 1, 0);
    // Both numbers must parse; an empty or half-readable setting falls through to the computed
    // place.
    if (text[0] && sscanf(text, " %d , %d", &x, &y) == 2) {
        at = {x, y};
    } else {
        // Centred under the rings: half the button, a sixth of its three-picture strip.
        const LONG half = button.cx / 2;
        // With rings from 390 to 430 and a button 30 wide, x is 390 + 20 - 15 = 395. Rings that
        // start left of the window give half a button width instead.
        at.x = rings.left < 0 ? half : rings.left + (rings.right - rings.left) / 2 - half;
        at.y = rings.bottom - 4 * V(15);
    }
    // A saved x of 900 in a client area 800 wide becomes 760 for a button 40 wide. The left and
    // top limits are applied last, so they win when the window is smaller than the button.
    at.x = std::max<LONG>(client.left, std::min<LONG>(at.x, client.right - button.cx));
    at.y = std::max<LONG>(client.top, std::min<LONG>(at.y, client.bottom - button.cy));
    return at;
}

void LayoutFullScreenButton(HWND window, AppData* data, PumpObject* area, const RECT& client, const RECT& rings) {
    // The button is taken away and made anew on each layout, not moved. Leaving full screen
    // therefore needs no step of its own: the old button goes and the return below makes no other.
    if (PumpObject* old = PumpGetObjectFromID(window, ID_FULL_SCREEN)) PumpRemoveObject(window, old);
    if (!data->FullScreen) return;
    HBITMAP bitmap = UtilLoadBitmap(UtilGetResourceModule(), kFullScreenBitmap, 0);
    if (!bitmap) UtilRaiseError(6, "LoadBitmap");
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    // The bitmap holds three pictures side by side, so the button is a third of its width.
    SIZE button = {info.bmWidth / 3, info.bmHeight};
    POINT at = FullScreenButtonPlace(client, rings, button);
    RECT rect = {at.x, at.y, at.x + button.cx, at.y + button.cy};
    struct PumpObjectAttributes tpl = {};
    tpl.type = 4103;
    tpl.id = ID_FULL_SCREEN;
    tpl.flags = 0x3000;
    tpl.rect = rect;
    tpl.cursor = (uintptr_t)bitmap; // the painter's image strip; the button's own, freed when it goes
    PumpObject* object = PumpAppendChildObject(window, area, &tpl, BookPaintBitmapElement, nullptr);
    if (!object) {
        // No object has taken the bitmap over yet, so no destruction handler will free it.
        DeleteObject(bitmap);
        UtilRaiseError(1, "PumpAppendChildObject");
    }
    OnObjectEvent(window, object, PUMP_MSG_OBJECT_DESTROYED, OnFullScreenButtonGone);
    // On the earlier chain, so the place is saved before the click's ordinary handlers run, which
    // may take the button away.
    if (!PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK,
                            OnFullScreenButtonGone))
        UtilRaiseError(1, "PumpAddObjectEvent");
    OnObjectEvent(window, object, PUMP_MSG_BUTTON_CLICK, BookButtonAnswerHit);
}

// Places everything from the outside in: area, minimise button, tools column, frame, spine, rings,
// pages. Each step reads rectangles settled by the ones before it, so the order matters. A failure
// raises an error and leaves the parts already placed where they are.
void LayoutSteps(HWND window, AppData* data) {
    // Fonts and edge bitmaps that depend on the window size go first, before anything below
    // measures text. The pointers are cleared because the bitmaps they named are deleted.
    if (data->ScaleTextWithWindow) {
        BookDeleteStockFonts(window);
        if (data->EdgeBitmap) DeleteObject(data->EdgeBitmap);
        if (data->EdgeBitmapMask) DeleteObject(data->EdgeBitmapMask);
        data->EdgeBitmap = data->EdgeBitmapMask = nullptr;
    }
    BookDeleteStockObject(window, 235);
    BookDeleteStockObject(window, 238);

    PumpObject* root = Root(window);
    if (!root) UtilRaiseError(1, "BookLayoutWindow");
    // BookOnSize writes the client area into the root's rectangle before it raises the layout
    // event, so this is the current window size.
    RECT C = PumpObjectAttributes(root)->rect;
    bool made = false;
    PumpObject* area = PlaceObject(window, root, ID_BOOK_AREA, 10, 0x1000000, C, RenderPaintBookArea, nullptr, &made);
    if (made) {
        OnObjectEvent(window, area, PUMP_MSG_OBJECT_DESTROYED, OnAreaDestroyed);
        OnObjectEvent(window, area, PUMP_MSG_MENU_TARGET, BookAnswerObject);
        OnObjectEvent(window, area, PUMP_MSG_CONTEXT_MENU, BookBackgroundMenu);
    }

    int x0 = C.left + V(20) + 3, y0 = C.top + V(21) + 3;
    SIZE minimise = BitmapSize(kMinimiseBitmap);
    // The image strip has three pictures across and two down: a 120 by 40 bitmap gives a 40 by 20
    // button.
    RECT buttonRect = {x0, y0, x0 + minimise.cx / 3, y0 + minimise.cy / 2};
    PumpObject* button = PlaceObject(window, area, ID_MINIMISE, 4098, 0x2003000, buttonRect, BookPaintBitmapElement,
                               nullptr, &made);
    if (made) {
        // The stock copy of the button's image strip: shared, so the button never frees it.
        PumpObjectAttributes(button)->cursor = (uintptr_t)BookGetStockObject(window, kMinimiseStock, 0);
        OnObjectEvent(window, button, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery);
    }
    // Two separate reasons to hide: 0x200 for a minimised column, kHiddenFlags when the date
    // tracker is not allowed. Each call sets or clears its own bits.
    SetHidden(button, 0x200, data->MinimizeToolBar != 0);
    SetHidden(button, kHiddenFlags, !data->DateTrackerAllowed);

    bool toolsHidden = !data->DateTrackerAllowed || data->MinimizeToolBar;
    // Starts with no width. BookLayoutToolsColumn gets a pointer to this rectangle, and what it
    // holds afterwards becomes the object's own.
    RECT toolsRect = {x0, buttonRect.bottom + 2, x0, C.bottom - V(21)};
    PumpObject* tools = PumpGetChildObjectFromID(window, area, ID_TOOLS);
    if (tools && !PumpIsObjectRemoved(tools)) {
        RECT old = PumpObjectAttributes(tools)->rect;
        // At the same height the column's contents still fit, so the whole subtree is shifted, and
        // the date tracker, being a real window, is moved separately. A new height needs the
        // column laid out again, starting from its old width.
        if (old.bottom - old.top == toolsRect.bottom - toolsRect.top) {
            PumpMoveObject(window, tools, toolsRect.left - old.left, toolsRect.top - old.top, TRUE);
            if (data->DateTrackerWindow)
                SetWindowPos(data->DateTrackerWindow, nullptr, toolsRect.left, toolsRect.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            toolsRect.right = toolsRect.left + (old.right - old.left);
            if (!BookLayoutToolsColumn(window, tools, &toolsRect)) UtilRaiseError(1, "BookLayoutToolsColumn");
            PumpObjectAttributes(tools)->rect = toolsRect;
            PumpInvalidateObject(window, tools);
        }
    } else {
        tools = PlaceObject(window, area, ID_TOOLS, 1, 0x3000000, toolsRect, RenderPaintNothing, nullptr, nullptr);
        if (!BookLayoutToolsColumn(window, tools, &toolsRect)) UtilRaiseError(1, "BookLayoutToolsColumn");
        PumpObjectAttributes(tools)->rect = toolsRect;
    }
    struct PumpObjectAttributes* toolsAttr = PumpObjectAttributes(tools);
    // Assigned whole, not merged: the hidden value is 0x3000000 with kHiddenFlags added, and other
    // bits set on the object since are lost.
    toolsAttr->flags = toolsHidden ? 0x13010000 : 0x3000000;
    if (toolsHidden && data->DateTrackerWindow) ShowWindow(data->DateTrackerWindow, SW_HIDE);

    // The frame starts at the window's edge without a date tracker, right of the button when the
    // column is minimised, and otherwise right of the column. The column's width must be final by
    // now.
    int x = !data->DateTrackerAllowed ? C.left : data->MinimizeToolBar ? buttonRect.right : toolsAttr->rect.right;
    RECT F = {x, C.top, C.right, C.bottom};
    // Odd sizes give the frame a true middle pixel. A frame from 100 to 900 is widened to 901, one
    // pixel past the client area.
    if ((F.right - F.left) % 2 == 0) F.right++;
    if ((F.bottom - F.top) % 2 == 0) F.bottom++;
    PumpObject* frame = PlaceObject(window, area, ID_FRAME, 10, 0xb000000, F, RenderPaintBookFrame, nullptr, &made);
    if (made) {
        OnObjectEvent(window, frame, PUMP_MSG_OBJECT_DESTROYED, OnFrameDestroyed);
        OnObjectEvent(window, frame, PUMP_MSG_BUTTON_QUERY, BookAnswerObject);
        OnObjectEvent(window, frame, PUMP_MSG_BUTTON_CLICK, BookCoverClick);
    }
    data->BookFrame = frame;

    // Centred in the frame: from 100 to 901 the middle is 100 + 400 = 500, so a spine 20 wide runs
    // from 490 to 510.
    int spineLeft = F.left + (F.right - F.left) / 2 - V(5) / 2;
    RECT S = {spineLeft, F.top + V(6), spineLeft + V(5), F.bottom - V(6)};
    PumpObject* spine = PlaceObject(window, frame, ID_SPINE, 10, 0x2000000, S, nullptr, nullptr, nullptr);
    // Half the bitmap's height goes to each end and the middle piece takes what is left. If the
    // spine is shorter than both ends, PlaceObject gives the middle no height.
    int cap = BitmapSize(kSpineCapBitmap).cy / 2;
    PlaceObject(window, spine, ID_SPINE_TOP, 10, 0x2000000, {S.left, S.top, S.right, S.top + cap}, RenderPaintSpineTop,
          nullptr, nullptr);
    PlaceObject(window, spine, ID_SPINE_MIDDLE, 10, 0, {S.left, S.top + cap, S.right, S.bottom - cap},
          RenderPaintSpineMiddle, nullptr, nullptr);
    PlaceObject(window, spine, ID_SPINE_BOTTOM, 10, 0x2000000, {S.left, S.bottom - cap, S.right, S.bottom},
          RenderPaintSpineBottom, nullptr, nullptr);

    int ringWidth = BitmapSize(kRingBitmap).cx;
    // The column is the ring width plus two pixels on each side. With a spine from 490 to 510 and
    // rings 30 wide it runs from 483 to 517.
    int ringsLeft = S.left + (S.right - S.left) / 2 - ringWidth / 2 - 2;
    RECT R = {ringsLeft, S.top, ringsLeft + ringWidth + 4, S.bottom};
    PumpObject* ringsColumn = PlaceObject(window, area, ID_RINGS, 10, 0x2000000, R, nullptr, nullptr, nullptr);

    if (!BookBuildPageParts(window, area, frame, &R, data->PageMode)) UtilRaiseError(1, "BookBuildPageParts");
    // The rings pass through both pages, so they lie above them, not under their faces.
    if (!PumpMoveObjectToEnd(window, ringsColumn)) UtilRaiseError(1, "PumpMoveObjectToEnd");
    // Comes after the page parts because the holes are children of the page objects held in data.
    LayoutRings(window, data, R);
    LayoutFullScreenButton(window, data, area, C, R);

    // The second event is raised only if the first one succeeded; failure of either fails the
    // layout.
    if (!PumpRaiseEventEvent(window, PUMP_MSG_LINK_MODE, 0, 0, nullptr, nullptr) ||
        !PumpRaiseEventEvent(window, PUMP_MSG_PAGES_CHANGED, 0, 0, nullptr, nullptr))
        UtilRaiseError(1, "BookLayoutWindow");
    // Cleared only when the whole layout has succeeded. From here on BookPostDeferredRefresh may
    // post again.
    data->PendingRebuild = 0;
    InvalidateRect(window, nullptr, FALSE);
}

} // namespace

// A layout that is switched off or suspended counts as success, since there is nothing to do.
// Errors from LayoutSteps are thrown through to the caller.
BOOL BookLayoutWindow(HWND window, int sizeKind) {
    AppData* data = AppGetData(window);
    if (!data || !data->LayoutEnabled || data->LayoutSuspended) return TRUE;
    // A minimised window has no useful client area, so the tree keeps its last places and only the
    // prepare event goes out.
    if (sizeKind == SIZE_MINIMIZED)
        return PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr) != PUMP_FAIL;
    // The destructor clears the flag on a throw as well as on a normal return. It is declared
    // after the early returns, so those leave the flag alone.
    struct Clear {
        AppData* data;
        ~Clear() { data->RelayoutRunning = FALSE; }
    } clear{data};
    LayoutSteps(window, data);
    return TRUE;
}

// The message's wParam is the WM_SIZE kind that BookOnSize passes on. A thrown error becomes
// PUMP_FAIL here without being cleared.
int BookOnRelayout(PumpMsg* msg, uintptr_t*) {
    try {
        BOOL ok = BookLayoutWindow(msg->window, (int)msg->wParam);
        msg->result = 0;
        return ok ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookResetObjectTree(PumpMsg* msg, uintptr_t*) {
    PumpObject* root = Root(msg->window);
    if (root && !PumpRemoveObjectChildren(msg->window, root)) return PUMP_FAIL;
    // Sent, not posted, so the layout has been run by the time this returns. The zero size does
    // not matter: BookOnSize asks the window for its client area.
    SendMessageA(msg->window, WM_SIZE, SIZE_RESTORED, 0);
    return PUMP_CONTINUE;
}

// Returns 0 when it has posted a rebuild and 1 when there was nothing to post. The mark is set
// before posting, so several requests in a row share one message.
int BookPostDeferredRefresh(HWND window) {
    AppData* data = AppGetData(window);
    if (!data || !data->LayoutEnabled || data->LayoutSuspended || data->PendingRebuild) return 1;
    data->PendingRebuild = 1;
    PostMessageA(window, PUMP_MSG_REBUILD, 0, 0);
    return 0;
}

// Works out the room for one page's contents. Bit 1 picks the right page, 4 and 8 take a strip off
// the top and bottom, 16 leaves room for edge tabs. out is written only on success.
BOOL BookLayoutDateTabs(HWND window, SectionInstance* section, RECT* out, int flags) {
    AppData* data = AppGetData(window);
    PumpObject* frame = PumpGetObjectFromID(window, ID_FRAME);
    PumpObject* rings = PumpGetObjectFromID(window, ID_RINGS);
    if (!data || !frame || !rings) return FALSE;
    try {
        // S is the rectangle of the rings column, not of the spine, so the contents keep clear of
        // the rings.
        RECT F = PumpObjectAttributes(frame)->rect, S = PumpObjectAttributes(rings)->rect;
        int W = BookGetBinderWidth(window);
        RECT r;
        r.top = F.top + V(7) + 1;
        r.bottom = F.bottom - V(7) - 1;
        if (flags & 1) {
            // With the frame ending at 901, V(9) = 10, a binder width of 25 and V(13) = 5, the
            // right edge is 901 - 10 - 25 - 5 + 1 = 862. The left edge starts V(13) past the
            // rings, except in page mode 2, where the right page spans the whole frame.
            r.right = F.right - V(9) - W - V(13) + 1;
            r.left = data->PageMode == 2 ? F.left + V(9) + W + V(13) - 1 : S.right + V(13);
        } else {
            r.left = F.left + V(9) + W + V(13) - 1;
            // The mirror case: in page mode 1 the left page runs across the rings to the far side.
            r.right = data->PageMode == 1 ? F.right - V(13) - W - V(9) + 1 : S.left - V(13);
        }
        if (flags & 8) r.bottom -= LineHeight(window, 49) + V(13) + V(28) + 5;
        if (flags & 4) r.top += LineHeight(window, 56) + 3;
        if (flags & 16) {
            // Edge tabs sit on the outer side, so their width comes off the right of a right page
            // and the left of a left one.
            int tabs = BookMeasureEdgeTabs(window, section);
            if (flags & 1) r.right -= tabs;
            else r.left += tabs;
        }
        *out = r;
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

// Lays panes out from left to right. Flag 1 means a fixed width, where -1 takes the width of the
// object that gets made; other panes take a fraction of the rest. A pane without a create function
// is skipped and takes no room.
int BookLayoutPaneColumns(HWND window, void* data, const RECT* rect, uintptr_t argument1, uintptr_t argument2,
                          BookPane* panes, int count, BOOL recreate) {
    int total = rect->right - rect->left;
    int reserved = 0;
    for (int i = 0; i < count; ++i)
        if (panes[i].create && (panes[i].flags & 1) && panes[i].size.width != -1) reserved += panes[i].size.width;
    // What the fractions share as weights: the width less the fixed panes, each counted once.
    int remaining = total - reserved;
    int x = rect->left;
    for (int i = 0; i < count; ++i) {
        BookPane& pane = panes[i];
        if (!pane.create) continue;
        bool fixed = (pane.flags & 1) != 0;
        // A rest below zero counts as zero, so fixed panes wider than the rectangle squeeze the
        // fractions to nothing. Halves round up: 0.5 of 501 gives 251.
        int width = fixed ? (pane.size.width == -1 ? 0 : pane.size.width)
                          : EntryRoundHalfUp(std::max(remaining, 0) * pane.size.fraction);
        width = std::max(width, 0);
        RECT paneRect = {x, rect->top, x + width, rect->bottom};
        // Clearing the caller's pointer is what makes the test below create the pane again.
        if (recreate && pane.object && *pane.object) {
            PumpRemoveObject(window, *pane.object);
            *pane.object = nullptr;
        }
        if (pane.object && !*pane.object) {
            // The create function receives the pointer's address to fill in. Its return value is
            // only kept in pane.result; an empty pointer afterwards just skips the flags and the
            // measuring.
            pane.result = pane.create(window, data, &paneRect, argument1, argument2, pane.object, pane.callbackData);
            if (*pane.object) {
                if (pane.flags & 2) EntrySetItemFlags(window, *pane.object, 8, 0);
                if (pane.flags & 4) EntrySetItemFlags(window, *pane.object, 4, 0);
                if (fixed && pane.size.width == -1) {
                    RECT made = PumpObjectAttributes(*pane.object)->rect;
                    width = std::max<int>(made.right - made.left, 0);
                }
            }
        }
        x += width;
        // A pane as wide as its object was not reserved: it comes out of the shared rest.
        if (fixed && pane.size.width == -1) remaining -= width;
    }
    return 1;
}

BOOL BookPaintFooterFrame(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    RECT r = attr->rect;
    // r is a copy, so the object's own rectangle keeps its full height and only the drawn frame
    // starts lower.
    r.top += V(13);
    return FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH)) != 0;
}
