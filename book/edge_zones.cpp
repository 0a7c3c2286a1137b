// The edge zones of a resizable object: which of its edges a point near its border would
// drag, and the sizing cursor that says so.
#include "book_input.h"

#include <algorithm>

namespace {

const int kMaxInset = 4;
const int kMinSide = 3;

// How deep a zone reaches into one side of the rectangle.
int ZoneDepth(int side, int inset) { return std::min(3 * inset, (side + 1) / 2 - 1); }

} // namespace

int BookEdgeZones(const RECT* rect, DWORD* zones, int x, int y) {
    *zones = 0;
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width < kMinSide || height < kMinSide) return 1;
    const int insetX = std::min(kMaxInset, width / 3), insetY = std::min(kMaxInset, height / 3);
    if (x >= rect->left + insetX && x < rect->right - insetX && y >= rect->top + insetY && y < rect->bottom - insetY)
        return 1;
    const int depthX = ZoneDepth(width, insetX), depthY = ZoneDepth(height, insetY);
    if (x - rect->left < depthX)
        *zones |= BOOK_ZONE_LEFT;
    else if (rect->right - x < depthX)
        *zones |= BOOK_ZONE_RIGHT;
    if (y - rect->top < depthY)
        *zones |= BOOK_ZONE_TOP;
    else if (rect->bottom - y < depthY)
        *zones |= BOOK_ZONE_BOTTOM;
    return 1;
}

HCURSOR BookZoneCursor(DWORD zones) {
    const BookInputState* input = BookGetInputState();
    const bool left = zones & BOOK_ZONE_LEFT, right = zones & BOOK_ZONE_RIGHT;
    const bool top = zones & BOOK_ZONE_TOP, bottom = zones & BOOK_ZONE_BOTTOM;
    if ((top && left) || (bottom && right)) return input->sizeNWSE;
    if ((top && right) || (bottom && left)) return input->sizeNESW;
    if (left || right) return input->sizeWE;
    if (top || bottom) return input->sizeNS;
    return input->pointer;
}

int BookAnswerHitTest(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    DWORD zones = 0;
    BookEdgeZones(&attr->rect, &zones, msg->pt.x, msg->pt.y);
    // Only the edges the object lets be dragged count.
    zones &= attr->flags & (BOOK_ZONE_TOP | BOOK_ZONE_BOTTOM | BOOK_ZONE_RIGHT | BOOK_ZONE_LEFT);
    if (!zones) return PUMP_CONTINUE;
    msg->result = (LRESULT)BookZoneCursor(zones);
    return PUMP_HANDLED;
}
