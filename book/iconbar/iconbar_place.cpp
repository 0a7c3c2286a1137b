// Where the bars go: the stored rectangle of a floating bar, the image size, and the
// book's area that the docked bars leave.
#include "iconbar.h"

#include "tsutil.h"

namespace {

const RECT kDefaultRect = {100, 100, 400, 400};

} // namespace

RECT BookIconBarReadRect(const char* text, const RECT* screen) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!text || UtilScanText(text, nullptr, " %fd , %fd , %fd , %fd ", &top, &left, &bottom, &right) != 4)
        return kDefaultRect;
    RECT r = {left, top, right, bottom};
    if (r.right <= r.left || r.bottom <= r.top) return kDefaultRect;
    RECT seen;
    if (screen && !IntersectRect(&seen, &r, screen)) return kDefaultRect;
    return r;
}

BYTE BookIconBarImageSize(int stored) { return stored == 3 ? 3 : 2; }

RECT BookIconBarShrink(RECT area, const IconBarPlacement* bars, int count) {
    for (int i = 0; i < count; ++i) {
        const RECT& b = bars[i].rect;
        switch (bars[i].side) {
        case ICON_BAR_LEFT: if (b.right > area.left) area.left = b.right; break;
        case ICON_BAR_TOP: if (b.bottom > area.top) area.top = b.bottom; break;
        case ICON_BAR_RIGHT: if (b.left < area.right) area.right = b.left; break;
        case ICON_BAR_BOTTOM: if (b.top < area.bottom) area.bottom = b.top; break;
        default: break;
        }
    }
    return area;
}
