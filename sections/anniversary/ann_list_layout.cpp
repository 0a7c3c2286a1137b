// How the zodiac and category lists fall into pages: which entry shows its group's heading,
// where the group break rule starts a new page, the page table of (first position, count)
// pairs laid out lazily, the entries' cached heights, and cutting the table back when an entry
// changes. The layout asks its source for keys, heights and page bounds, so it runs the same
// on a window and on a table of made-up entries.
#include "ann_private.h"

#include <string.h>

#include "util_busy.h"

namespace {

const SIZE_T kTableStep = 2048;     // bytes: 256 pairs
const SIZE_T kCacheStep = 4096;
const int kEntryGap = 5;

struct HeightRow {
    BYTE id[8];
    int32_t height;  // 0: a free row
};

bool PairAt(const AnnSectionState* state, int page, AnnListPair* out) {
    *out = AnnListPair{0, 0};
    if (!state->pageTable || page < 0 || page >= state->listPageCount) return false;
    const auto* pairs = (const AnnListPair*)GlobalLock(state->pageTable);
    if (!pairs) return false;
    *out = pairs[page];
    GlobalUnlock(state->pageTable);
    return true;
}

// The pair of a page, growing the table by a step whenever a page at a multiple of 256 is
// stored.
bool StorePair(AnnSectionState* state, int page, const AnnListPair& pair) {
    const SIZE_T needed = ((SIZE_T)page / (kTableStep / sizeof(AnnListPair)) + 1) * kTableStep;
    if (!state->pageTable || GlobalSize(state->pageTable) < needed) {
        HGLOBAL grown = state->pageTable ? GlobalReAlloc(state->pageTable, needed, GMEM_MOVEABLE | GMEM_ZEROINIT)
                                         : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, needed);
        if (!grown) {
            UtilRaiseError(4, (int)needed);
            AnnFreePageTable(state);
            return false;
        }
        state->pageTable = grown;
    }
    auto* pairs = (AnnListPair*)GlobalLock(state->pageTable);
    if (!pairs) {
        UtilRaiseError(4, (int)needed);
        return false;
    }
    pairs[page] = pair;
    GlobalUnlock(state->pageTable);
    return true;
}

void MarkPair(AnnSectionState* state, int page) {
    AnnListPair pair{};
    if (page >= 0 && PairAt(state, page, &pair)) {
        pair.count = -1;
        StorePair(state, page, pair);
    }
}

}  // namespace

bool AnnGroupKeysDiffer(int view, const AnnGroupKey& a, const AnnGroupKey& b) {
    if (!a.has || !b.has) return true;
    if (view == ANN_VIEW_ZODIAC) return a.sign != b.sign;
    return a.text != b.text;
}

bool AnnListShowsHeading(int page, int placed, int rule, bool differs) {
    if (placed == 0 && (page == 0 || page % 2 == 1 || rule == 8)) return true;
    return differs;
}

bool AnnListBreaksBefore(int rule, int page, int placed, bool differs) {
    switch (rule) {
    case 2: return placed > 0 && differs;
    case 4: return differs && (placed > 0 || (page % 2 == 0 && page != 0));
    case 8: return differs && (placed > 0 || page % 2 == 1);
    default: return false;
    }
}

int AnnListEntryGap(int placed, bool heading) { return placed == 0 && heading ? 0 : kEntryGap; }

BOOL AnnGetListPair(const AnnSectionState* state, int page, AnnListPair* out) {
    return state && PairAt(state, page, out) ? TRUE : FALSE;
}

int AnnListPageOfPosition(const AnnSectionState* state, long position) {
    for (int page = 0; state && page < state->listPageCount; ++page) {
        AnnListPair pair{};
        if (!PairAt(state, page, &pair) || pair.count < 0) continue;
        if (pair.first < position && position <= pair.first + pair.count) return page;
    }
    return -1;
}

int AnnLayoutListPages(AnnSectionState* state, const AnnListSource& source, int lastPage) {
    // Resume on the first page to lay out again, else on the last page laid out.
    int page = 0;
    AnnListPair pair{};
    if (state->pageTable && state->listPageCount > 0) {
        page = state->listPageCount - 1;
        for (int p = 0; p < state->listPageCount - 1; ++p)
            if (PairAt(state, p, &pair) && pair.count == -1) {
                page = p;
                break;
            }
        PairAt(state, page, &pair);
    }
    long position = page > 0 ? pair.first + 1 : 1;
    AnnGroupKey previous;
    if (page > 0 && position > 1 && !source.key(source.context, position - 1, &previous)) return 0;
    for (; position <= source.total && (unsigned)page <= (unsigned)lastPage; ++page) {
        UtilContinueWait(page);
        LONG top = 0, bottom = 0;
        source.bounds(source.context, page, &top, &bottom);
        const long first = position - 1;
        LONG y = top;
        int placed = 0;
        while (position <= source.total) {
            AnnGroupKey key;
            if (!source.key(source.context, position, &key)) return 0;
            const bool differs = AnnGroupKeysDiffer(source.view, previous, key);
            if (AnnListBreaksBefore(source.rule, page, placed, differs)) {
                previous = AnnGroupKey();
                break;
            }
            const bool heading = AnnListShowsHeading(page, placed, source.rule, differs);
            const int height = source.height(source.context, position, page);
            if (height < 0) return 0;
            const LONG next = y + (heading ? source.headingHeight : 0) + AnnListEntryGap(placed, heading) + height;
            // A page's first entry stays however tall it is; a later one that overflows moves on.
            if (placed > 0 && next > bottom) break;
            previous = key;
            y = next;
            ++placed;
            ++position;
            if (y >= bottom) break;
        }
        if (!StorePair(state, page, AnnListPair{(int32_t)first, placed})) return 0;
        state->listPageCount = page + 1;
    }
    if (position <= source.total) return -1;
    // Pages after the last entry that an earlier layout left are gone now.
    state->listPageCount = page;
    const int pages = page + page % 2;
    return pages < 2 ? 2 : pages;
}

void AnnCutListTable(AnnSectionState* state, long position) {
    if (!state || !state->pageTable) return;
    int empties = 0;
    for (int page = 0; page < state->listPageCount; ++page) {
        AnnListPair pair{};
        if (!PairAt(state, page, &pair)) return;
        if (pair.first == 0 && pair.count == 0 && page > 0) {
            // Beyond what was laid out: the page before is laid out again.
            MarkPair(state, page - 1);
            state->listPageCount = page;
            return;
        }
        if (pair.count == 0) ++empties;
        if (pair.count < 0 || !(pair.first < position && position <= pair.first + pair.count)) continue;
        if (page == 0) {
            MarkPair(state, 0);
            state->listPageCount = 1;
            return;
        }
        MarkPair(state, page);
        AnnListPair before{};
        int earlier = page - 1;
        if (PairAt(state, earlier, &before) && before.count == 0 && earlier > 0) --earlier;
        MarkPair(state, earlier);
        // Layout resumes at the first page marked; everything after it is laid out anew.
        state->listPageCount = page + 1;
        return;
    }
    // A position after the laid-out pages: the last one is laid out again.
    if (state->listPageCount > 0) MarkPair(state, state->listPageCount - 1);
}

BOOL AnnCachedHeight(AnnSectionState* state, const BYTE id[8], int* height) {
    *height = 0;
    if (!state->heightCache) return FALSE;
    const auto* rows = (const HeightRow*)GlobalLock(state->heightCache);
    if (!rows) return FALSE;
    for (int i = 0; i < state->heightRows; ++i)
        if (rows[i].height && memcmp(rows[i].id, id, 8) == 0) {
            *height = rows[i].height;
            break;
        }
    GlobalUnlock(state->heightCache);
    return *height != 0;
}

BOOL AnnCacheHeight(AnnSectionState* state, const BYTE id[8], int height) {
    if (height <= 0) return TRUE;
    const SIZE_T needed = ((SIZE_T)(state->heightRows + 1) * sizeof(HeightRow) / kCacheStep + 1) * kCacheStep;
    if (!state->heightCache || GlobalSize(state->heightCache) < needed) {
        HGLOBAL grown = state->heightCache
                            ? GlobalReAlloc(state->heightCache, needed, GMEM_MOVEABLE | GMEM_ZEROINIT)
                            : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, needed);
        if (!grown) {
            UtilRaiseError(4, (int)needed);
            return FALSE;
        }
        state->heightCache = grown;
    }
    auto* rows = (HeightRow*)GlobalLock(state->heightCache);
    if (!rows) {
        UtilRaiseError(4, (int)needed);
        return FALSE;
    }
    // A freed row of the same entry, or any free row, is used again.
    int slot = -1;
    for (int i = 0; i < state->heightRows && slot < 0; ++i)
        if (memcmp(rows[i].id, id, 8) == 0) slot = i;
    for (int i = 0; i < state->heightRows && slot < 0; ++i)
        if (rows[i].height == 0) slot = i;
    if (slot < 0) slot = state->heightRows++;
    memcpy(rows[slot].id, id, 8);
    rows[slot].height = height;
    GlobalUnlock(state->heightCache);
    return TRUE;
}

void AnnForgetCachedHeight(AnnSectionState* state, const BYTE id[8]) {
    if (!state || !state->heightCache) return;
    auto* rows = (HeightRow*)GlobalLock(state->heightCache);
    if (!rows) return;
    for (int i = 0; i < state->heightRows; ++i)
        if (memcmp(rows[i].id, id, 8) == 0) rows[i].height = 0;
    GlobalUnlock(state->heightCache);
}
