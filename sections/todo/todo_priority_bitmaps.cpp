// Which priority picture a task row shows: the small set (12 pixels) or the large one (16), in
// the section's priority style, each cached by the book under its own stock index.
#include "todo.h"
#include "todo_tasks.h"

namespace {

struct PictureRow {
    int smallStock;
    UINT smallFirst;
    int largeStock;
    UINT largeFirst;
    bool styled;   // one picture per priority style
};

// Priorities 0, 1, 2 and none, in that order.
static const PictureRow kPictures[] = {
    {218, 2325, 222, 2340, true},
    {219, 2328, 223, 2343, true},
    {220, 2331, 224, 2346, true},
    {221, 2334, 225, 2349, false},
};

const int kSmallTextSize = 2;   // the text size whose rows take the small pictures

}  // namespace

UINT TodoPriorityBitmap(int priority, int style, int textSize, int* stock) {
    const PictureRow& row = kPictures[priority >= 0 && priority <= 2 ? priority : 3];
    const bool small = textSize == kSmallTextSize;
    const UINT offset = row.styled && style >= 0 && style <= 2 ? (UINT)style : 0;
    if (stock) *stock = small ? row.smallStock : row.largeStock;
    return (small ? row.smallFirst : row.largeFirst) + offset;
}
