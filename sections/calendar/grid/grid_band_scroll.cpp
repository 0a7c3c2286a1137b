// Scrolling a show-through band by its two arrows, one row at a time: the rows move, the
// band is painted again off screen and copied, and the arrows are enabled for what is left
// to show. A row that takes the focus out of sight brings the band round to it.
#include "grid_band_scroll.h"

#include "grid_view_private.h"
#include "render/gdi_guard.h"

namespace {

const DWORD kNoRepaint = 0x10000;            // the framework leaves a moving row unpainted
const DWORD kFocusedFlags = 0x100000 | 0x80000;  // focused and selected: not painted into the band

// The arrow's column index is kept in the third kindData word of its attributes.
int ColumnOf(const struct PumpObjectAttributes* attr) { return (int)attr->kindData[2]; }

// The range is tested before the index is used, and a column without a band list is refused as
// well.
bool ValidColumn(const CalDayViewState* state, int column) {
    return state && column >= 0 && column < CAL_GRID_MAX_COLUMNS && state->bandListObjects[column];
}

int RowHeight(PumpObject* row) { return row ? (int)(row->attributes->rect.bottom - row->attributes->rect.top) : 0; }

PumpObject* Focused(HWND window) {
    PumpFocusState* focus = PumpGetFocusState(window);
    return focus ? focus->focused : nullptr;
}

// Sets or clears the disabled flag of an arrow and repaints it when it changed.
void SetEnabled(HWND window, HDC dc, PumpObject* button, bool enabled) {
    // Taken by reference, so the assignment below changes the arrow itself. When the flag already
    // has the wanted value, nothing is painted.
    DWORD& flags = button->attributes->flags;
    const DWORD wanted = enabled ? (flags & ~(DWORD)CAL_VIEW_DISABLED) : (flags | CAL_VIEW_DISABLED);
    if (wanted == flags) return;
    flags = wanted;
    if (dc) {
        PumpPaintObjectDC(window, dc, button);
        return;
    }
    CalWindowDc own(window);
    if (own.Get()) PumpPaintObjectDC(window, own.Get(), button);
}

// Moves the band by one row. A disabled arrow, a column without a band or a band already at its
// end leaves the message to go on. With 5 rows, going down stops at first = 4, so the last row can
// stand alone at the top.
int Scroll(PumpMsg* msg, struct PumpObjectAttributes* attr, bool down) {
    CalDayViewState* state = CalViewOfAttr(attr);
    const int column = ColumnOf(attr);
    if (!ValidColumn(state, column) || (attr->flags & CAL_VIEW_DISABLED)) return PUMP_CONTINUE;
    int& first = state->bandFirstVisible[column];
    const int count = state->bandItemCount[column];
    if (down ? first + 1 >= count : first <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    return CalGuarded([&]() -> int {
        // Going down, the rows rise by the height of the row leaving the top; going up, they sink
        // by the height of the row coming back. If row 0 is 14 high, down from first = 0 gives -14
        // and up from first = 1 gives +14, which restores the old positions. This has to be worked
        // out before first changes.
        const int dy = down ? -RowHeight(state->bandItems[column][first]) : RowHeight(state->bandItems[column][first - 1]);
        if (!CalMoveBandItems(window, state, dy, column)) return PUMP_FAIL;
        // The repaint starts at bandFirstVisible, so the new index must be stored before it.
        first += down ? 1 : -1;
        if (!CalRepaintBand(window, state, column)) return PUMP_FAIL;
        CalUpdateBandButtons(nullptr, window, state, column);
        return PUMP_HANDLED;
    });
}

}  // namespace

int CalBandScrollDown(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) { return Scroll(msg, attr, true); }
int CalBandScrollUp(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) { return Scroll(msg, attr, false); }

// Shifts every row of the column, also those out of sight, so that the rows keep their distances
// from one another and can scroll back in.
BOOL CalMoveBandItems(HWND window, CalDayViewState* state, int dy, int column) {
    for (int i = 0; i < state->bandItemCount[column] && i < CAL_GRID_MAX_ITEMS; ++i) {
        PumpObject* row = state->bandItems[column][i];
        if (!row) continue;
        row->attributes->flags |= kNoRepaint;
        const int moved = PumpMoveObject(window, row, 0, dy, FALSE);
        // The row's own pending repaint is dropped because CalRepaintBand copies the whole list
        // area afterwards. Both flags are put right before the result is tested, so a failed move
        // does not leave the row unpainted for good.
        row->state &= (WORD)~PUMP_OBJ_INVALIDATED;
        row->attributes->flags &= ~kNoRepaint;
        if (!moved) return FALSE;
    }
    return TRUE;
}

// Clears the area to white and paints rows from the first visible one on. rect is in window
// coordinates, like the rows' own rectangles.
BOOL CalPaintBandItems(HWND window, HDC dc, CalDayViewState* state, const RECT* rect, int column) {
    PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, WHITENESS);
    PumpObject* focused = Focused(window);
    for (int i = state->bandFirstVisible[column]; i < state->bandItemCount[column] && i < CAL_GRID_MAX_ITEMS; ++i) {
        PumpObject* row = state->bandItems[column][i];
        if (!row) continue;
        RECT meet;
        // The rows lie from top to bottom, so the first one outside the area ends the loop. A row
        // that is only partly inside is still painted.
        if (!IntersectRect(&meet, &row->attributes->rect, rect)) break;
        // The focus mark is the framework's to draw once the band is on screen.
        const DWORD marks = row == focused ? (row->attributes->flags & kFocusedFlags) : 0;
        row->attributes->flags &= ~marks;
        const int painted = PumpPaintObjectDC(window, dc, row);
        // Only the bits taken off are put back, and before the result is tested, so a failed paint
        // does not cost the row its focus or selection.
        row->attributes->flags |= marks;
        if (!painted) return FALSE;
    }
    return TRUE;
}

BOOL CalRepaintBand(HWND window, CalDayViewState* state, int column) {
    return CalTrapped([&]() -> BOOL {
        PumpObject* list = state->bandListObjects[column];
        if (!list) return TRUE;
        const RECT r = list->attributes->rect;
        // An empty list area is raised to 1 pixel each way, so the bitmap is never asked for with
        // a zero size.
        const int w = std::max(1, (int)(r.right - r.left)), h = std::max(1, (int)(r.bottom - r.top));
        CalWindowDc screen(window);
        if (!screen.Get()) {
            UtilRaiseError(6, "GetDC");
            return FALSE;
        }
        HDC memory = CreateCompatibleDC(screen.Get());
        if (!memory) {
            UtilRaiseError(6, "CreateCompatibleDC");
            return FALSE;
        }
        // Made from the window's DC, since a fresh memory DC holds a monochrome bitmap and would
        // give a monochrome one.
        HBITMAP bitmap = CreateCompatibleBitmap(screen.Get(), w, h);
        if (!bitmap) {
            DeleteDC(memory);
            UtilRaiseError(6, "CreateCompatibleBitmap");
            return FALSE;
        }
        HGDIOBJ old = SelectObject(memory, bitmap);
        BOOL ok = old != nullptr;
        if (!ok) UtilRaiseError(6, "SelectObject");
        if (ok) {
            // Lets the rows paint with their window coordinates: for a list at (120, 80), that
            // point falls on bitmap pixel (0, 0). The copy below therefore uses r.left and r.top
            // as its source too.
            SetWindowOrgEx(memory, r.left, r.top, nullptr);
            ok = CalPaintBandItems(window, memory, state, &r, column) &&
                 BitBlt(screen.Get(), r.left, r.top, w, h, memory, r.left, r.top, SRCCOPY);
        }
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        if (old) SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        if (!ok) return FALSE;
        // The copy has covered the focus mark, which was left out of the off-screen painting, so a
        // focused object touching the band is invalidated to get it back.
        PumpObject* focused = Focused(window);
        PumpObject* band = state->bandObjects[column];
        RECT meet;
        if (focused && band && IntersectRect(&meet, &focused->attributes->rect, &band->attributes->rect))
            PumpInvalidateObject(window, focused);
        return TRUE;
    });
}

void CalUpdateBandButtons(HDC dc, HWND window, CalDayViewState* state, int column) {
    PumpObject* up = state->bandUpButtons[column];
    PumpObject* down = state->bandDownButtons[column];
    if (!up || !down) return;
    const int first = state->bandFirstVisible[column];
    SetEnabled(window, dc, up, first > 0);
    // With 5 rows the down arrow is disabled once first is 4, the same place where Scroll stops.
    SetEnabled(window, dc, down, state->bandItemCount[column] != first + 1);
}

// Raises one click on the arrow that leads towards a row lying wholly outside the list area. A
// missing row, or one whose parent is not a band list of the view, counts as success with nothing
// to do.
BOOL CalBandShowItem(HWND window, PumpObject* row) {
    PumpObject* list = row ? row->parent : nullptr;
    CalDayViewState* state = list ? CalViewOfAttr(list->attributes) : nullptr;
    if (!state) return TRUE;
    int column = -1;
    for (int c = 0; c < CAL_GRID_MAX_COLUMNS; ++c)
        if (state->bandListObjects[c] == list) column = c;
    if (column < 0) return TRUE;
    const RECT& area = list->attributes->rect;
    const RECT& r = row->attributes->rect;
    // For an area from 100 to 160, a row at 160-180 picks the down arrow and one at 80-100 the up
    // arrow; a row at 150-170 is partly in sight and picks neither.
    PumpObject* button = r.top >= area.bottom ? state->bandDownButtons[column]
                         : r.bottom <= area.top ? state->bandUpButtons[column]
                                                : nullptr;
    if (!button) return TRUE;
    PumpMsg msg = PumpMsg();
    return PumpEventCountedRaise(window, PUMP_MSG_BUTTON_CLICK, 0, 0, button, &msg) != 0;
}

// The focus message goes on to other handlers unless raising the click failed.
int CalBandRowFocused(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    return CalBandShowItem(msg->window, object) ? PUMP_CONTINUE : PUMP_FAIL;
}
