// Dividing the sorted calls into pages: the four group-break modes, completed calls hidden,
// a call taller than a page on a page of its own; and the page table that keeps each page's
// first index position and how many positions it covers, grown in blocks of 256 pages.
#include "calls.h"

#include <string>

#include "tsutil.h"
#include "util_busy.h"

namespace {

const SIZE_T kTableBlock = 2048;   // bytes: 256 page entries
const int kEntriesPerBlock = (int)(kTableBlock / sizeof(CallPageEntry));

int GroupMode(const CallViewState* state) { return state->layout & (int)CALL_PREF_GROUP_MASK; }
bool HidesCompleted(const CallViewState* state) { return (state->layout & (int)CALL_PREF_HIDE_COMPLETED) != 0; }

bool SameKey(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// Whether a group may start on page P in the mode: mode 4 on odd pages, mode 8 on even ones.
bool GroupMayStart(int mode, int page) {
    if (mode == 4) return page % 2 == 1;
    if (mode == 8) return page % 2 == 0;
    return true;
}

struct RecordRef {
    BackRecord record = 0;
    ~RecordRef() {
        if (record > 0) BackRecClose(record, 0);
    }
};

// The position's call, its key and whether it is completed; FALSE when it cannot be read.
bool ReadCall(const CallPageLayout& layout, long position, RecordRef* call, std::string* key, BOOL* completed) {
    call->record = BackRecOpenAt(layout.table, layout.state->sortField, position);
    if (call->record <= 0) return false;
    if (!CallIsCompleted(call->record, completed)) *completed = FALSE;
    if (GroupMode(layout.state) != 1 || HidesCompleted(layout.state))
        return CallGroupKeyText(call->record, layout.state->sortField, position, key) != FALSE;
    return true;
}

// The height of the call measured last: the call that ends a page opens the next one, and
// measuring a call builds its whole item.
struct LastMeasured {
    long position = 0;
    int height = -1;
};

// 1 fits (the position moves on), 0 does not, -1 taller than a page.
int Fit(const CallPageLayout& layout, BackRecord call, long position, int* top, LastMeasured* last) {
    if (last->position != position || last->height < 0) {
        last->position = position;
        last->height = layout.measure(layout.context, call, position);
    }
    const int height = last->height;
    if (height < 0) return -2;
    if (*top + height > layout.pageHeight) return *top == 0 ? -1 : 0;
    *top += height;
    return 1;
}

// Plain layout: calls run on, a call that does not fit ends the page.
int LayoutPlain(const CallPageLayout& layout, long first, long total, int* count, LastMeasured* last) {
    int top = 0;
    *count = 0;
    for (long position = first + 1; position <= total; ++position) {
        RecordRef call;
        std::string key;
        BOOL completed = FALSE;
        if (!ReadCall(layout, position, &call, &key, &completed)) return FALSE;
        const int fit = Fit(layout, call.record, position, &top, last);
        if (fit == -2) return FALSE;
        if (fit == -1) {
            *count = 1;  // taller than a page: alone
            return TRUE;
        }
        if (fit == 0) return TRUE;
        ++*count;
    }
    return TRUE;
}

// Group layout of page P; previous holds the key of the call before the page (empty: none).
int LayoutGroups(const CallPageLayout& layout, int page, long first, long total, std::string* previous,
                 bool* hasPrevious, int* count, LastMeasured* last) {
    const int mode = GroupMode(layout.state);
    const bool hide = HidesCompleted(layout.state);
    int top = 0;
    bool skipped = false, visibleCounted = false;
    *count = 0;
    for (long position = first + 1; position <= total; ++position) {
        RecordRef call;
        std::string key;
        BOOL completed = FALSE;
        if (!ReadCall(layout, position, &call, &key, &completed)) return FALSE;
        if (hide && completed) {
            // Counted and passed over without using space; the group seen before is forgotten.
            ++*count;
            skipped = true;
            *hasPrevious = false;
            continue;
        }
        if (skipped && visibleCounted) return TRUE;
        const bool continues = *hasPrevious && SameKey(key, *previous);
        // A new group opens a page only of the kind its mode asks for.
        if (!visibleCounted && mode != 1 && !continues && !GroupMayStart(mode, page)) return TRUE;
        if (mode != 1 && !continues && visibleCounted) return TRUE;  // the group moves to the next page
        const int fit = Fit(layout, call.record, position, &top, last);
        if (fit == -2) return FALSE;
        if (fit == 0) return TRUE;
        *previous = key;
        *hasPrevious = true;
        ++*count;
        visibleCounted = true;
        if (fit == -1) return TRUE;  // taller than a page: alone
    }
    return TRUE;
}

}  // namespace

CallPageEntry CallGetPageEntry(const CallViewState* state, int page) {
    CallPageEntry entry{0, 0};
    if (!state || !state->pageTable || page < 0 || page >= state->computedPages) return entry;
    if (const auto* table = (const CallPageEntry*)GlobalLock(state->pageTable)) {
        entry = table[page];
        GlobalUnlock(state->pageTable);
    }
    if (entry.count < 0) entry = CallPageEntry{0, 0};
    return entry;
}

BOOL CallSetPageEntry(CallViewState* state, int page, const CallPageEntry& entry) {
    if (!state || page < 0) return FALSE;
    const SIZE_T needed = ((SIZE_T)page / (SIZE_T)kEntriesPerBlock + 1) * kTableBlock;
    if (!state->pageTable) {
        state->pageTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, needed);
        if (!state->pageTable) {
            UtilRaiseError(4, (int)needed);
            return FALSE;
        }
    } else if (GlobalSize(state->pageTable) < needed) {
        HGLOBAL grown = GlobalReAlloc(state->pageTable, needed, GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (!grown) {
            UtilRaiseError(66, (int)needed);
            return FALSE;
        }
        state->pageTable = grown;
    }
    auto* table = (CallPageEntry*)GlobalLock(state->pageTable);
    if (!table) {
        UtilRaiseError(4, (int)needed);
        return FALSE;
    }
    table[page] = entry;
    GlobalUnlock(state->pageTable);
    if (page >= state->computedPages) state->computedPages = page + 1;
    return TRUE;
}

BOOL CallFreePageTable(CallViewState* state) {
    if (!state) return TRUE;
    state->computedPages = 0;
    HGLOBAL table = state->pageTable;
    state->pageTable = nullptr;
    if (table && GlobalFree(table) != nullptr) {
        UtilRaiseError(37, "GlobalFree");
        return FALSE;
    }
    return TRUE;
}

int CallPaginate(const CallPageLayout& layout, int lastWanted) {
    CallViewState* state = layout.state;
    if (!state || !layout.measure || layout.table <= 0) return 0;
    const long total = BackIndexGetCount(layout.table, state->sortField);
    if (total < 0) return 0;
    // The pages asked for are laid out already: nothing to do.
    if (lastWanted >= 0 && state->computedPages > lastWanted) {
        const CallPageEntry last = CallGetPageEntry(state, state->computedPages - 1);
        if (last.firstPosition + last.count < total) return -1;
        const int pages = state->computedPages + state->computedPages % 2;
        return pages < 2 ? 2 : pages;
    }
    // Resume after the last page laid out: the pages laid out stand as they were shown, even
    // when the calls would measure otherwise now.
    int page = state->computedPages;
    long position = 0;
    if (page > 0) {
        const CallPageEntry last = CallGetPageEntry(state, page - 1);
        position = last.firstPosition + last.count;
    }
    std::string previous;
    bool hasPrevious = false;
    const int mode = GroupMode(state);
    const bool plain = mode == 1 && !HidesCompleted(state);
    if (!plain && position > 0) {
        RecordRef before;
        before.record = BackRecOpenAt(layout.table, state->sortField, position);
        // A hidden call before the page made the run forget the group it was in.
        BOOL completed = FALSE;
        const bool hidden = before.record > 0 && HidesCompleted(state) &&
                            CallIsCompleted(before.record, &completed) && completed;
        if (before.record > 0 && !hidden && CallGroupKeyText(before.record, state->sortField, position, &previous))
            hasPrevious = true;
    }
    LastMeasured last;
    UtilWaitScope wait;
    for (; position < total && (lastWanted < 0 || page <= lastWanted); ++page) {
        UtilContinueWait(page);
        int count = 0;
        const int laid = plain ? LayoutPlain(layout, position, total, &count, &last)
                               : LayoutGroups(layout, page, position, total, &previous, &hasPrevious, &count, &last);
        if (!laid) break;
        if (!CallSetPageEntry(state, page, CallPageEntry{(int32_t)position, count})) return 0;
        position += count;
    }
    state->computedPages = page;
    if (position < total) return -1;
    const int pages = page + page % 2;
    return pages < 2 ? 2 : pages;
}

int CallFindPageOfPosition(const CallViewState* state, long position) {
    if (!state) return -1;
    for (int page = 0; page < state->computedPages; ++page) {
        const CallPageEntry entry = CallGetPageEntry(state, page);
        if (entry.firstPosition < position && position <= entry.firstPosition + entry.count) return page;
    }
    return -1;
}
