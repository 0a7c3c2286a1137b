// The owner-drawn marker menus' shared plumbing: item measuring and drawing, the line picture
// and the handlers that end with the menu.
#include "marker_menu.h"

#include "tsutil.h"

namespace {

// Answers the measure and draw messages of owner-drawn menu items by handing both to one painter
// callback, along with the item pointer that the menu carries as itemData. Messages for other
// control types pass on, and a CTesException from the painter becomes PUMP_FAIL. The remaining
// functions measure the line bitmap and register handlers that end with a given message.
enum { BMP_LINE = 118 };

}  // namespace

int MarkerMenuMeasure(PumpMsg* msg, MarkerMenuPaint paint) {
    auto* measure = (MEASUREITEMSTRUCT*)msg->lParam;
    if (!measure || measure->CtlType != ODT_MENU) return PUMP_CONTINUE;
    try {
        HDC dc = GetDC(msg->window);
        // The painter only sets a size here, so the result is taken as differences: a rectangle of
        // 0, 0, 120, 18 gives an item 120 wide and 18 high.
        RECT rect = {};
        paint(msg->window, dc, &rect, (const void*)measure->itemData, FALSE, TRUE);
        ReleaseDC(msg->window, dc);
        measure->itemWidth = (UINT)(rect.right - rect.left);
        measure->itemHeight = (UINT)(rect.bottom - rect.top);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    msg->result = TRUE;
    return PUMP_HANDLED;
}

int MarkerMenuDraw(PumpMsg* msg, MarkerMenuPaint paint) {
    auto* draw = (DRAWITEMSTRUCT*)msg->lParam;
    if (!draw || draw->CtlType != ODT_MENU) return PUMP_CONTINUE;
    try {
        RECT rect = draw->rcItem;
        paint(msg->window, draw->hDC, &rect, (const void*)draw->itemData, (draw->itemState & ODS_SELECTED) != 0, FALSE);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    msg->result = TRUE;
    return PUMP_HANDLED;
}

SIZE MarkerMenuLineSize(void) {
    HBITMAP line = UtilLoadBitmap(UtilGetResourceModule(), BMP_LINE, 0);
    if (!line) UtilRaiseError(86, "");
    // The dimensions are copied out, so the bitmap can be deleted before they are returned.
    BITMAP info = {};
    GetObjectA(line, sizeof info, &info);
    DeleteObject(line);
    return {info.bmWidth, info.bmHeight};
}

int MarkerMenuAnswerHandled(PumpMsg*, uintptr_t*) { return PUMP_HANDLED; }

void MarkerMenuAddTransient(HWND window, UINT message, PumpHandlerProc handler, UINT end) {
    uintptr_t words[PUMP_CALLER_WORDS] = {};
    if (!PumpAddTransientEventEvent(window, message, PUMP_FRONT, words, handler, nullptr, end))
        UtilRaiseError(5, "PumpAddTransientEventEvent");
}
