// Layout measures from the system and from the resource library's bitmaps, each
// computed on its first request and kept for the process.
#include "settings.h"
#include "tsutil.h"
#include "util_bitmap_size.h"

namespace {

int g_values[APP_SYSTEM_VALUES];
bool g_known[APP_SYSTEM_VALUES];

enum { SIDE_WIDTH, SIDE_HEIGHT };

// A side of a resource bitmap, from its stored header; 0 when there is no such bitmap.
int BitmapSide(UINT number, int side) {
    SIZE size;
    if (!UtilGetBitmapSize(UtilGetResourceModule(), number, &size)) return 0;
    return side == SIDE_WIDTH ? size.cx : size.cy;
}

int Compute(int index) {
    int vscroll = GetSystemMetrics(SM_CXVSCROLL);
    int hscroll = GetSystemMetrics(SM_CYHSCROLL);
    switch (index) {
    case 1: return 1;  // the system is at least version 3.10
    case 2: return vscroll;
    case 3: return hscroll;
    case 4: return 1;
    case 5: return BitmapSide(2208, SIDE_WIDTH);
    case 6: return 2 * vscroll;
    case 7: case 9: return 6;
    case 8: return 4;
    case 10: return 2 * vscroll * 2 / 3;
    case 11: case 14: return 2;
    case 12: case 13: return 3;
    case 15: return BitmapSide(58, SIDE_HEIGHT);
    case 16: case 17: return BitmapSide(57, SIDE_WIDTH);
    case 18: return 16 * hscroll;
    case 19: return BitmapSide(58, SIDE_WIDTH);
    case 20: return BitmapSide(2202, SIDE_WIDTH);
    case 21: return BitmapSide(2201, SIDE_HEIGHT);
    case 22: return BitmapSide(2740, SIDE_WIDTH);
    case 23: return BitmapSide(2740, SIDE_HEIGHT);
    case 24: return 25;
    case 25: {
        int priority = BitmapSide(2334, SIDE_HEIGHT);
        int half = BitmapSide(159, SIDE_HEIGHT) / 2;
        return priority > half ? priority : half;
    }
    case 26: return BitmapSide(159, SIDE_HEIGHT) / 2;
    case 27: return BitmapSide(2815, SIDE_WIDTH);
    case 28: return BitmapSide(2818, SIDE_HEIGHT);
    default: return 0;
    }
}

}  // namespace

int AppGetSystemValue(int index) {
    // Callers pass 0..28; anything else must not reach past the table.
    if (index < 0 || index >= APP_SYSTEM_VALUES) return 0;
    if (!g_known[index]) {
        g_values[index] = Compute(index);
        g_known[index] = true;
    }
    return g_values[index];
}
