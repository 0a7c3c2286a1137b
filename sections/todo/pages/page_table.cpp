// The page table of a To Do section (which index positions each page covers) and the cache
// of measured row heights, both in movable global memory held by the section's state.
#include "todo_pages.h"

#include <string.h>

#include "sections/todo/todo.h"
#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

const SIZE_T kFirstTableBytes = 2096;
const SIZE_T kTableStep = 2048;
const SIZE_T kHeightBlock = 4096;

// Locks a movable block for the scope.
template <typename T> struct Locked {
    HGLOBAL block;
    T* p;
    explicit Locked(HGLOBAL b) : block(b), p(b ? (T*)GlobalLock(b) : nullptr) {}
    ~Locked() {
        if (p) GlobalUnlock(block);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

int EntriesIn(HGLOBAL block) { return block ? (int)(GlobalSize(block) / sizeof(TodoPageEntry)) : 0; }

void MarkUnknown(TodoPageEntry* e) {
    e->firstPosition = -1;
    e->count = -1;
}

bool IdEmpty(const BYTE* id) {
    for (int i = 0; i < 8; ++i)
        if (id[i]) return false;
    return true;
}

// The heights live in an open-addressed table keyed by record id, so that a walk of many
// thousand tasks finds each height at once. An entry with an id and height 0 was dropped.
uint32_t HashId(const BYTE* id) {
    uint32_t h = 2166136261u;
    for (int i = 0; i < 8; ++i) h = (h ^ id[i]) * 16777619u;
    return h;
}

int Slots(HGLOBAL block) { return block ? (int)(GlobalSize(block) / sizeof(TodoRowHeight)) : 0; }

// The slot of the id, or the free slot it would take; -1 in a full table.
int FindSlot(TodoRowHeight* rows, int slots, const BYTE* id, bool forInsert) {
    if (slots <= 0) return -1;
    int reuse = -1;
    uint32_t start = HashId(id) % (uint32_t)slots;
    for (int n = 0; n < slots; ++n) {
        int i = (int)((start + (uint32_t)n) % (uint32_t)slots);
        if (memcmp(rows[i].id, id, 8) == 0) return i;
        if (IdEmpty(rows[i].id)) return forInsert && reuse >= 0 ? reuse : (forInsert ? i : -1);
        if (forInsert && reuse < 0 && rows[i].height == 0) reuse = i;
    }
    return forInsert ? reuse : -1;
}

BOOL FreeBlock(HGLOBAL* block) {
    if (!*block) return TRUE;
    while (GlobalFlags(*block) & GMEM_LOCKCOUNT) GlobalUnlock(*block);
    if (GlobalFree(*block)) {
        UtilRaiseError(37, "GlobalFree");
        return FALSE;
    }
    *block = nullptr;
    return TRUE;
}

}  // namespace

BOOL TodoGetPageEntry(const TodoState* state, int page, TodoPageEntry* out) {
    if (!state || page < 0 || page >= state->pageTableSize || !state->pageTable) return FALSE;
    Locked<TodoPageEntry> table(state->pageTable);
    if (!table.p || page >= EntriesIn(state->pageTable)) return FALSE;
    *out = table.p[page];
    return TRUE;
}

BOOL TodoStorePageEntry(TodoState* state, int page, const TodoPageEntry* entry) {
    if (!state || page < 0) return FALSE;
    SIZE_T needed = (SIZE_T)(page + 1) * sizeof(TodoPageEntry);
    SIZE_T size = state->pageTable ? GlobalSize(state->pageTable) : 0;
    if (size < needed) {
        SIZE_T grown = size ? size : kFirstTableBytes;
        while (grown < needed) grown += kTableStep;
        HGLOBAL block = state->pageTable ? GlobalReAlloc(state->pageTable, grown, GMEM_MOVEABLE)
                                         : GlobalAlloc(GMEM_MOVEABLE, grown);
        if (!block) {
            // A table that cannot grow is dropped: the pages are counted again later.
            FreeBlock(&state->pageTable);
            state->pageTableSize = 0;
            UtilRaiseError(4, (unsigned)grown);
            return FALSE;
        }
        state->pageTable = block;
        Locked<TodoPageEntry> table(block);
        if (!table.p) return FALSE;
        for (int i = (int)(size / sizeof(TodoPageEntry)); i < EntriesIn(block); ++i) MarkUnknown(&table.p[i]);
    }
    Locked<TodoPageEntry> table(state->pageTable);
    if (!table.p) return FALSE;
    // Pages between the stored ones and this one stay unknown.
    for (int i = state->pageTableSize; i < page; ++i) MarkUnknown(&table.p[i]);
    table.p[page] = *entry;
    if (page + 1 > state->pageTableSize) state->pageTableSize = page + 1;
    return TRUE;
}

int TodoFirstUnknownPage(TodoState* state, long* before) {
    *before = 0;
    int page = 0;
    Locked<TodoPageEntry> table(state->pageTable);
    int stored = table.p ? state->pageTableSize : 0;
    while (page < stored && table.p[page].count >= 0) ++page;
    if (page > 0) {
        const TodoPageEntry& previous = table.p[page - 1];
        *before = previous.firstPosition + previous.count;
    }
    if (page > 0 && page < stored) MarkUnknown(&table.p[page]);
    return page;
}

BOOL TodoInvalidatePosition(TodoState* state, long position) {
    if (!state) return FALSE;
    state->paginatePending = 1;
    if (!state->pageTable || position < 1) return TRUE;
    Locked<TodoPageEntry> table(state->pageTable);
    if (!table.p) return FALSE;
    const int stored = state->pageTableSize;
    // The pages after the unknown ones are cut off as well: their ranges are shifted by the
    // tasks written or deleted, and are found again from the unknown ones on.
    if (stored > 0 && table.p[0].count >= 0 && position <= table.p[0].firstPosition) {
        MarkUnknown(&table.p[0]);
        state->pageTableSize = 1;
        return TRUE;
    }
    int empties = 0;
    for (int page = 0; page < stored; ++page) {
        const TodoPageEntry& e = table.p[page];
        if (e.count < 0) continue;
        // An empty page met on the way goes with its neighbours too.
        bool empty = e.count == 0;
        bool holds = position > e.firstPosition && position <= e.firstPosition + e.count;
        if (!holds && !empty) continue;
        for (int p = page - 1; p <= page + 1; ++p)
            if (p >= 0 && p < stored) MarkUnknown(&table.p[p]);
        if (!holds) {
            ++empties;
            continue;
        }
        int highest = page - empties - (empties ? 1 : 0);
        state->pageTableSize = highest > 0 ? highest : 0;
        return TRUE;
    }
    return TRUE;
}

long TodoIndexPosition(BackRecord task, int viewBy) {
    // The store raises for a task never stored (85) or not in the index (127).
    UtilTrap notStored(85), notIndexed(127);
    long position = BackRecGetPos(task, viewBy);
    if (position < 0 && (notStored.Hits() || notIndexed.Hits())) UtilClearError();
    return position < 0 ? -1 : position;
}

void TodoInvalidatePages(TodoState* state, BackRecord task) {
    if (!state) return;
    state->paginatePending = 1;
    if (task <= 0 || !state->pageTable) return;
    // A task not (or no longer) in the index leaves the table as it is.
    long position = TodoIndexPosition(task, state->options.viewBy);
    if (position >= 0) TodoInvalidatePosition(state, position);
}

void TodoDropRowHeight(TodoState* state, BackRecord task) {
    if (!state) return;
    state->paginatePending = 1;
    const void* id = task > 0 ? BackFieldGet(task, 0, nullptr) : nullptr;
    if (!id || !state->rowHeights) return;
    Locked<TodoRowHeight> rows(state->rowHeights);
    int slot = rows.p ? FindSlot(rows.p, Slots(state->rowHeights), (const BYTE*)id, false) : -1;
    if (slot >= 0) rows.p[slot].height = 0;
}

int TodoCachedRowHeight(const TodoState* state, const BYTE* id) {
    if (!state || !state->rowHeights || !id) return 0;
    Locked<TodoRowHeight> rows(state->rowHeights);
    int slot = rows.p ? FindSlot(rows.p, Slots(state->rowHeights), id, false) : -1;
    return slot >= 0 ? rows.p[slot].height : 0;
}

BOOL TodoCacheRowHeight(TodoState* state, const BYTE* id, int height, long indexCount) {
    if (!state || !id || IdEmpty(id)) return FALSE;
    if (height <= 0) height = 1;
    // Twice as many slots as the index has positions, in whole blocks.
    SIZE_T wanted = (SIZE_T)(indexCount > 0 ? indexCount : 1) * 2 * sizeof(TodoRowHeight);
    wanted = (wanted + kHeightBlock - 1) / kHeightBlock * kHeightBlock;
    if (!state->rowHeights || GlobalSize(state->rowHeights) < wanted) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, wanted);
        if (!block) {
            UtilRaiseError(4, (unsigned)wanted);
            return FALSE;
        }
        // Carry the heights over into the larger table.
        {
            Locked<TodoRowHeight> to(block);
            Locked<TodoRowHeight> from(state->rowHeights);
            int slots = Slots(block);
            for (int i = 0; from.p && to.p && i < Slots(state->rowHeights); ++i) {
                if (IdEmpty(from.p[i].id) || from.p[i].height == 0) continue;
                int slot = FindSlot(to.p, slots, from.p[i].id, true);
                if (slot >= 0) to.p[slot] = from.p[i];
            }
        }
        if (!FreeBlock(&state->rowHeights)) {
            GlobalFree(block);
            return FALSE;
        }
        state->rowHeights = block;
        state->rowHeightCount = (int32_t)indexCount;
    }
    Locked<TodoRowHeight> rows(state->rowHeights);
    int slot = rows.p ? FindSlot(rows.p, Slots(state->rowHeights), id, true) : -1;
    if (slot < 0) return FALSE;
    memcpy(rows.p[slot].id, id, 8);
    rows.p[slot].height = height;
    return TRUE;
}
