// Where the task list breaks into pages: the page-break rules of the task groups, which
// task draws its group heading, and filling one page from a walk of the tasks.
#include "todo_pages.h"

namespace {

const int kRowGap = 5;

}  // namespace

BOOL TodoKeepOnPage(int options, BOOL keyDiffers, BOOL pageHasRows, int page) {
    if (!keyDiffers) return TRUE;
    switch (options & 0xf00) {
    case 0x200: return !pageHasRows;
    // Groups begin on page 0 or on odd pages.
    case 0x400: return !(pageHasRows || (page % 2 == 0 && page != 0));
    // Groups begin on even pages.
    case 0x800: return !(pageHasRows || page % 2 != 0);
    default: return TRUE;
    }
}

BOOL TodoStartsGroup(BOOL hasKey, BOOL firstOnPage, int page, int options, BOOL keyDiffers) {
    if (!hasKey || keyDiffers) return TRUE;
    if (!firstOnPage) return FALSE;
    if (page == 0 || page % 2 != 0) return TRUE;
    return (options & 0x800) != 0;
}

TodoPageFill TodoFillPageRows(TodoTaskWalk* walk, int page, long before, int options, int top, int bottom,
                              int headingHeight) {
    TodoPageFill fill = {};
    long position = before + 1;
    int y = top;
    int opened = walk->Open(position);
    while (opened == 1) {
        if (walk->Hidden()) {
            long end = walk->SkipEnd(position);
            if (end < 0) {
                fill.failed = TRUE;
                return fill;
            }
            if (end <= position) end = position + 1;
            fill.covered += end - position;
            position = end;
        } else {
            BOOL differs = walk->KeyDiffers();
            if (!TodoKeepOnPage(options, differs, fill.rows > 0, page)) {
                // A page the rule leaves empty still counts as a page.
                fill.broke = TRUE;
                return fill;
            }
            BOOL first = fill.rows == 0;
            BOOL starts = TodoStartsGroup(walk->HasKey(), first, page, options, differs);
            int height = walk->Height();
            if (height < 0) {
                fill.failed = TRUE;
                return fill;
            }
            int needed = height + (starts ? headingHeight : 0) + (first && starts ? 0 : kRowGap);
            // A task taller than the page still stands alone on one.
            if (fill.rows > 0 && y + needed > bottom) return fill;
            y += needed;
            walk->Take();
            ++fill.rows;
            ++fill.covered;
            ++position;
            if (y >= bottom) {
                // The page is full; whether the index ended shows on the next page.
                return fill;
            }
        }
        if (!walk->BetweenTasks()) {
            fill.interrupted = TRUE;
            return fill;
        }
        opened = walk->Open(position);
    }
    if (opened < 0) fill.failed = TRUE;
    else fill.ended = TRUE;
    return fill;
}
