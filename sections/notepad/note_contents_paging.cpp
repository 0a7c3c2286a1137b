// How a Notepad's contents lines fall onto book pages: each contents page is a pair (first
// position or group, how many), kept in the state's contents block. A page area too low for
// one line still takes one line per page, so the pagination always ends.
#include "note_private.h"
#include "note_contents.h"

#include "framework/section_instance.h"

namespace {

// Splits contents lines into pages and keeps the result in a growing global memory block of long
// pairs. NoteContentsPaginate picks one of three ways by layout number and closes pages through
// Pager, which numbers them from 0 and passes each to NoteContentsStorePage. The block's handle
// can change as it grows, so it travels by pointer; NoteContentsPagePair reads a pair back.
// Pagination returns the page count, or -1 when storing fails or the group starts descend.
const int kPairsPerGrowth = 256;
// Room for 256 pairs of two 4-byte longs: 256 * 2 * 4 = 2048 bytes. Both constants must change
// together.
const SIZE_T kGrowth = 2048;

struct Pager {
    HGLOBAL* block;
    int pages = 0;
    BOOL Close(long first, long count) { return NoteContentsStorePage(block, pages++, first, count); }
};

}  // namespace

// Pages must arrive in order from 0, since the block grows only at multiples of 256: page 256
// takes it to 4096 bytes.
BOOL NoteContentsStorePage(HGLOBAL* block, int page, long first, long count) {
    if (page % kPairsPerGrowth == 0) {
        const SIZE_T size = (SIZE_T)(page / kPairsPerGrowth + 1) * kGrowth;
        HGLOBAL grown = *block ? GlobalReAlloc(*block, size, GMEM_MOVEABLE | GMEM_ZEROINIT)
                               : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        if (!grown) {
            // A failed GlobalReAlloc leaves the old block allocated, so it is freed here; the
            // pages stored earlier go with it.
            if (*block) GlobalFree(*block);
            *block = nullptr;
            UtilRaiseError(4, (int)size);
            return FALSE;
        }
        *block = grown;
    }
    auto* pairs = (long*)GlobalLock(*block);
    if (!pairs) return FALSE;
    pairs[page * 2] = first;
    pairs[page * 2 + 1] = count;
    GlobalUnlock(*block);
    return TRUE;
}

BOOL NoteContentsPagePair(HGLOBAL block, int page, long* first, long* count) {
    *first = *count = 0;
    // The limit is the allocated size, not the number of pages stored: in a 2048-byte block page
    // 255 fits, while page 256 would need 2056.
    if (!block || page < 0 || (SIZE_T)(page + 1) * 2 * sizeof(long) > GlobalSize(block)) return FALSE;
    const auto* pairs = (const long*)GlobalLock(block);
    if (!pairs) return FALSE;
    *first = pairs[page * 2];
    *count = pairs[page * 2 + 1];
    GlobalUnlock(block);
    return TRUE;
}

int NoteContentsPaginate(const NoteContentsLayout* layout, HGLOBAL* block) {
    Pager pager{block};
    const LONG top = layout->area.top, bottom = layout->area.bottom, height = bottom - top;
    const int line = layout->lineHeight > 0 ? layout->lineHeight : 1;
    if (layout->layout == 32) {
        const int group = layout->groupLineHeight > 0 ? layout->groupLineHeight : 1;
        // One row's height is held back: height 500 with rows of 40 gives 460 / 40 = 11, so 25
        // groups become (0, 11), (11, 11), (22, 3).
        long perPage = (height - group) / group;
        if (perPage < 1) perPage = 1;
        for (long first = 0; first < layout->groupCount; first += perPage) {
            const long count = layout->groupCount - first < perPage ? layout->groupCount - first : perPage;
            if (!pager.Close(first, count)) return -1;
        }
        return pager.pages;
    }
    if (layout->layout == 64) {
        long perPage = height / line;
        if (perPage < 1) perPage = 1;
        long listed = 0, since = 1;
        for (long p = 1; p <= layout->positions; ++p) {
            if (layout->listed(layout->context, p)) ++listed;
            // Only listed positions fill a page, but the stored count spans unlisted ones too:
            // with two lines per page and position 2 of 5 unlisted, the pairs are (0, 3) and (3,
            // 2).
            if (listed == perPage || (p == layout->positions && listed > 0)) {
                if (!pager.Close(since - 1, p - since + 1)) return -1;
                since = p + 1;
                listed = 0;
            }
        }
        return pager.pages;
    }
    // Layout 8: group by group, a half-line gap (sequence order) or a heading before each.
    const long* starts = layout->groupStarts;
    // y is the bottom edge of what has been placed so far; held counts the positions on the open
    // page, listed or not.
    long y = top + line / 2, pageFirst = 1, held = 0, previous = 0;
    bool headingPending = false;
    const bool sequence = layout->sortOrder == NOTE_ORDER_SEQUENCE;
    long next = 1;
    size_t g = (starts && starts[0] == 1) ? 1 : 0;
    while (next <= layout->positions) {
        long groupEnd = layout->positions;
        if (starts && starts[g] != -1) {
            if (starts[g] < previous) {
                UtilRaiseError(1, "The group starts are out of order.");
                return -1;
            }
            // A repeated start gives a groupEnd below next, so that empty group adds no gap or
            // heading.
            groupEnd = starts[g] - 1;
            previous = starts[g];
        }
        if (groupEnd >= next) {
            if (sequence) {
                y += line / 2;
                if (y > bottom && held > 0) {
                    if (!pager.Close(pageFirst - 1, held)) return -1;
                    pageFirst = next;
                    held = 0;
                    y = top + line / 2;
                }
            } else {
                y += layout->headingHeight;
                headingPending = true;
            }
        }
        for (long p = next; p <= groupEnd; ++p) {
            if (layout->listed(layout->context, p)) {
                y += line;
                if (y > bottom && held > 0) {
                    if (!pager.Close(pageFirst - 1, held)) return -1;
                    pageFirst = p;
                    held = 0;
                    // The line that did not fit is already counted in the new y, and a heading
                    // still waiting for its first line moves over with it.
                    y = top + line + line / 2 + (headingPending ? layout->headingHeight : 0);
                }
                headingPending = false;
            }
            ++held;
        }
        next = groupEnd + 1;
        if (starts && starts[g] != -1) ++g;
    }
    if (held > 0 && !pager.Close(pageFirst - 1, held)) return -1;
    return pager.pages;
}
