// Template measures and the flowing layout of element rows: where each element of a
// templated block goes on its line, how lines and columns advance, and its margins.
#include "elements.h"

#include "stock.h"
#include "tsutil.h"

namespace {

// Turns template measures into pixels and flows templated elements through a container, carrying
// RenderLayoutState from one to the next. RenderLayoutBegin must set that state first.
// RenderPlaceElement then works in two calls per element: with after 0 it starts a new line or
// column and finds a first position, and with after non-zero it positions the element again by its
// size and moves the line past it. The mark remembers how far the current line reaches down and
// the column reaches across, which is where the next line or column begins.
LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// The size of a space in the row's font, on the window's shared DC.
SIZE SpaceSize(HWND window, const ElementTemplate* row) {
    HDC dc = PumpGetSharedDC(window);
    if (!dc) {
        UtilRaiseError(5, "GetDC");
        return SIZE{};
    }
    // Hands the shared DC back on every exit below, also when a call throws. It is declared after
    // the null check, so a DC that was never obtained is not released.
    struct Release {
        HWND window;
        ~Release() { PumpReleaseSharedDC(window); }
    } release{ window };
    HGDIOBJ font = (row->font >= STOCK_FONT_FIRST && row->font <= STOCK_FONT_LAST)
                       ? BookGetStockObject(window, row->font, 0)
                       : GetStockObject(SYSTEM_FONT);
    // The shared DC often holds the font already (a block measured in one font).
    const bool held = font && GetCurrentObject(dc, OBJ_FONT) == font;
    // old stays null when the font was already in place, so nothing is put back at the end. A font
    // swapped in must be swapped out again, because the DC is shared.
    HGDIOBJ old = held ? nullptr : font ? SelectObject(dc, font) : nullptr;
    if (!held && (!old || old == HGDI_ERROR)) {
        UtilRaiseError(6, "SelectObject");
        return SIZE{};
    }
    SIZE size{};
    GetTextExtentPoint32A(dc, " ", 1, &size);
    if (old) SelectObject(dc, old);
    return size;
}

// Rule multiples, screen: one pixel each way.
struct RuleMultiple {
    int measure;
    int rules; // of h (horizontal) or v
};
const RuleMultiple kRuleMultiples[] = {
    { -20013, 16 }, { -20012, 16 }, { -20011, 8 }, { -20010, 8 }, { -20009, 4 }, { -20008, 4 },
    { -20005, 2 },  { -20004, 1 },  { -20003, 2 }, { -20002, 1 }, { -20001, 2 }, { -20000, 2 },
};

}  // namespace

void RenderLayoutBegin(RenderLayoutState* state, const RECT* container) {
    state->container = *container;
    state->line = *container;
    state->mark = *container;
    state->extent = RECT{ container->left, container->top, container->left, container->top };
    state->columnStart = container->left;
}

// Gives 12 back as 12 and turns -20009 into 4 pixels by the table. A printing context, a missing
// DC or a font that cannot be selected gives 0; the error is reported and cleared here, so callers
// get a plain number.
int RenderTemplateMeasure(HWND window, RenderContext* context, const ElementTemplate* row, int measure) {
    if (measure < -20013 || measure > -20000) return measure;
    int pixels = 0;
    try {
        if (context) {
            UtilRaiseError(1, "The printed layout is not available yet.");
        } else if (measure == -20006 || measure == -20007) {
            SIZE space = SpaceSize(window, row);
            pixels = measure == -20006 ? space.cx : space.cy;
        } else {
            for (const RuleMultiple& m : kRuleMultiples)
                if (m.measure == measure) pixels = m.rules;
        }
    } catch (CTesException*) {
        pixels = 0;
    }
    if (CTesException* e = UtilGetError()) {
        UtilReportError(window, e, -1);
        UtilClearError();
    }
    return pixels;
}

int RenderScreenPainterProxy(HWND window, RenderContext* context, const ElementTemplate* row, int measure) {
    return RenderTemplateMeasure(window, context, row, measure);
}

// With grow 0 the margins are taken off inside the rectangle. Otherwise it is widened by both
// margins together, plus 2 when extra is set, away from its anchored edge: margins 2 and 3 with
// extra make 7, so 10..50 becomes 10..57, or 3..50 when placed right. An empty rectangle gets no
// margins.
void RenderApplyMargins(HWND window, RenderContext* context, RECT* rect, const ElementTemplate* row, int grow,
                        int extra) {
    if (rect->right <= rect->left || rect->bottom <= rect->top) return;
    int left = RenderTemplateMeasure(window, context, row, row->marginLeft);
    int top = RenderTemplateMeasure(window, context, row, row->marginTop);
    int right = RenderTemplateMeasure(window, context, row, row->marginRight);
    int bottom = RenderTemplateMeasure(window, context, row, row->marginBottom);
    if (!grow) {
        rect->left += left;
        rect->top += top;
        rect->right -= right;
        rect->bottom -= bottom;
        return;
    }
    int dx = left + right + (extra ? 2 : 0);
    int dy = top + bottom + (extra ? 2 : 0);
    if (row->placeFlags & ELEM_PLACE_RIGHT) rect->left -= dx;
    else rect->right += dx;
    if (row->placeFlags & ELEM_PLACE_BOTTOM) rect->top -= dy;
    else rect->bottom += dy;
}

int RenderPlaceElement(HWND window, RenderContext* context, const ElementTemplate* row, RenderLayoutState* s,
                       struct PumpObjectAttributes* attr, int after) {
    RECT& C = s->container;
    RECT& L = s->line;
    RECT& M = s->mark;
    RECT& X = s->extent;
    RECT& E = attr->rect;
    const bool right = (row->placeFlags & ELEM_PLACE_RIGHT) != 0;
    const bool bottom = (row->placeFlags & ELEM_PLACE_BOTTOM) != 0;

    if (!after) {
        if (row->placeFlags & ELEM_PLACE_NEW_LINE) {
            L.left = right ? C.left : s->columnStart;
            L.right = C.right;
            L.top = M.top;
            L.bottom = M.bottom;
            // The vertical mark starts over, so it measures the new line alone. M.left is kept,
            // because the next column must clear the widest line of this one.
            M.top = C.top;
            M.bottom = C.bottom;
        }
        if (row->placeFlags & ELEM_PLACE_NEW_COLUMN) {
            if (bottom) L.bottom = C.bottom;
            else L.top = C.top;
            L.left = M.left;
            s->columnStart = M.left;
            M.left = C.left;
            M.top = C.top;
        }
        // A content size is not known on the first call, so the element starts at zero size; on
        // the second call w and h come from the rectangle as it then stands.
        if (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) E.right = E.left;
        if (row->sizeFlags & ELEM_SIZE_HEIGHT_CONTENT) E.bottom = E.top;
    }

    int w = (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) ? Width(E) : RenderTemplateMeasure(window, context, row, row->width);
    int h = (row->sizeFlags & ELEM_SIZE_HEIGHT_CONTENT) ? Height(E)
                                                         : RenderTemplateMeasure(window, context, row, row->height);

    // Horizontal position.
    {
        const RECT& R = (row->sizeFlags & ELEM_SIZE_X_PERCENT) ? C : L;
        int off = (row->sizeFlags & (ELEM_SIZE_X_PERCENT | ELEM_SIZE_X_OF_LINE))
                      ? MulDiv(Width(R), row->x, 100)
                      : RenderTemplateMeasure(window, context, row, row->x);
        if (row->placeFlags & ELEM_PLACE_CENTRE_H) E.left = R.left + Width(R) / 2 - w / 2;
        else if (right) E.right = R.right - off;
        else E.left = R.left + off;
    }
    // Vertical position; centring subtracts half the element's height, as across.
    {
        const RECT& R = (row->sizeFlags & ELEM_SIZE_Y_PERCENT) ? C : L;
        int off = (row->sizeFlags & (ELEM_SIZE_Y_PERCENT | ELEM_SIZE_Y_OF_LINE))
                      ? MulDiv(Height(R), row->y, 100)
                      : RenderTemplateMeasure(window, context, row, row->y);
        if (row->placeFlags & ELEM_PLACE_CENTRE_V) E.top = R.top + Height(R) / 2 - h / 2;
        else if (bottom) E.bottom = R.bottom - off;
        else E.top = R.top + off;
    }
    // Size, laid off from the anchored edge.
    if (row->sizeFlags & ELEM_SIZE_WIDTH_PERCENT) w = MulDiv(Width(C), row->width, 100);
    else if (row->sizeFlags & ELEM_SIZE_WIDTH_OF_LINE) w = MulDiv(Width(L), row->width, 100);
    if (row->sizeFlags & ELEM_SIZE_HEIGHT_PERCENT) h = MulDiv(Height(C), row->height, 100);
    else if (row->sizeFlags & ELEM_SIZE_HEIGHT_OF_LINE) h = MulDiv(Height(L), row->height, 100);
    if (right && !(row->placeFlags & ELEM_PLACE_CENTRE_H)) E.left = E.right - w;
    else E.right = E.left + w;
    if (bottom && !(row->placeFlags & ELEM_PLACE_CENTRE_V)) E.top = E.bottom - h;
    else E.bottom = E.top + h;

    // An element that continues a line is moved to the container's top left corner and its indent
    // is kept in kindData: with the line at 40 and the container at 0, kindData[0] becomes 40.
    if ((attr->flags & ELEM_ATTR_CONTINUES_LINE) && L.left != C.left) {
        OffsetRect(&E, C.left - E.left, C.top - E.top);
        attr->kindData[0] = (uintptr_t)(L.left - C.left);
        attr->kindData[1] = (uintptr_t)(M.top - C.top);
    }

    if (after) {
        // After a 40 by 12 element at 0,0 the line starts at 40 and the mark is 40 across and 12
        // down; a new line then begins at 0,12. A no-flow element leaves line and mark alone but
        // still counts in the extent.
        if (!(row->sizeFlags & ELEM_SIZE_NO_FLOW)) {
            if (right) L.right = E.left;
            else L.left = E.right;
            if (bottom) M.bottom = (E.top < M.bottom) ? E.top : M.bottom;
            else M.top = (E.bottom > M.top) ? E.bottom : M.top;
            if (right) M.right = (E.left < M.right) ? E.left : M.right;
            else M.left = (E.right > M.left) ? E.right : M.left;
        }
        if (E.right > X.right) X.right = E.right;
        if (E.bottom > X.bottom) X.bottom = E.bottom;
    }
    return 1;
}
