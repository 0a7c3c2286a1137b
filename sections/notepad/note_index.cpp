// The Notepad's page index: which store index shows the pages in the section's sort order,
// where the groups start, and the mapping between index positions and page numbers when groups
// start on a fresh odd or even page (leaving blank pages between groups).
#include <string.h>

#include "note_private.h"

#include "framework/section_instance.h"
#include "sections/sect_private.h"

namespace {

// Converts between index positions, which count from 1, and page numbers, which count from 0, in
// the section's sort order. NoteBuildGroupStarts walks the index, asks NoteIsGroupStart about each
// record and leaves in the state a list of starting positions ended by -1. NotePageOfPosition and
// PositionOfPage replay that list in opposite directions, so both must place groups by the same
// rule. The list is built only when missing, so code that changes the order or the pages has to
// free it first.
const SIZE_T kBlockUnit = 2048;
const int kKeySize = 256;

int BreakMode(const NotepadState* state) {
    const int mode = (int)(state->preferences & NOTE_BREAK_MASK);
    if (mode != NOTE_BREAK_CONTINUOUS && mode != NOTE_BREAK_ODD && mode != NOTE_BREAK_EVEN)
        UtilRaiseError(1, "The Notepad has an unknown page-break mode.");
    return mode;
}

// A group's first page raised to the mode's parity.
int RaiseToParity(int page, int mode) {
    // At most one blank page is added, and parity is that of the number counted from 0: odd mode
    // turns 4 into 5 and leaves 5, even mode turns 5 into 6.
    if (mode == NOTE_BREAK_ODD && page % 2 == 0) return page + 1;
    if (mode == NOTE_BREAK_EVEN && page % 2 != 0) return page + 1;
    return page;
}

// Callers use the result without testing it, so they count on the raised error leaving as an
// exception.
NotepadState* RequireState(SectionInstance* section) {
    NotepadState* state = NoteGetState(section);
    if (!state) UtilRaiseError(1, "The section is not a Notepad.");
    return state;
}

// The group starts, built when missing; the caller unlocks the block.
const int* LockGroupStarts(SectionInstance* section, NotepadState* state) {
    if (!state->groupStarts && !NoteBuildGroupStarts(section)) return nullptr;
    const int* starts = (const int*)GlobalLock(state->groupStarts);
    if (!starts) UtilRaiseError(4, (int)GlobalSize(state->groupStarts));
    return starts;
}

// Releases the lock taken by LockGroupStarts when the scope ends, including when an exception
// passes through.
struct BlockLock {
    HGLOBAL block;
    ~BlockLock() {
        if (block) GlobalUnlock(block);
    }
};

// A key buffer in local memory, freed on every way out.
struct KeyBuffer {
    // Zeroed memory reads as an empty text, so the first category or title that is not empty
    // counts as a change.
    char* text = (char*)LocalAlloc(LPTR, kKeySize);
    ~KeyBuffer() {
        if (text) LocalFree(text);
    }
};

}  // namespace

// Takes the page of the last index position and adds 1, so blank pages between groups are counted
// too. In even mode, five records with groups starting at positions 1 and 4 use pages 0 to 2, 4
// and 5, which makes six. An empty index or a last record that cannot be opened gives 0.
int NoteGetPageCount(SectionInstance* section) {
    NotepadState* state = RequireState(section);
    const int field = NoteIndexOfOrder(state->sortOrder);
    const long count = BackIndexGetCount(section->sectionTable, field);
    if (count <= 0) return 0;
    sect::RecordHandle last(BackRecOpenAt(section->sectionTable, field, count));
    if (last.get() == 0 || last.get() == -1) return 0;
    int page = 0;
    if (!NotePageOfPosition(section, count, nullptr, nullptr, nullptr, &page)) return 0;
    return page + 1;
}

// The return value tells whether the record could be read; the answer itself goes into flag. The
// key carries the current group's value from call to call, so records must be passed in index
// order with the same buffer of kKeySize bytes.
BOOL NoteIsGroupStart(SectionInstance* section, BackRecord record, char* key, BOOL* flag, long position) {
    NotepadState* state = RequireState(section);
    *flag = FALSE;
    switch (state->sortOrder) {
    case NOTE_ORDER_SEQUENCE: {
        // This order leaves the key alone: a page starts a group when its own style has the break
        // bit.
        const void* style = BackFieldGet(record, NOTE_F_STYLE, nullptr);
        if (!style) return FALSE;
        WORD bits = 0;
        memcpy(&bits, style, sizeof bits);
        *flag = (bits & NOTE_STYLE_BREAK) != 0;
        return TRUE;
    }
    case NOTE_ORDER_CATEGORIES: {
        const char* category = BackFieldGetItem(record, NOTE_F_CATEGORIES, position);
        if (!category) return FALSE;
        if (lstrcmpiA(category, key) != 0) {
            lstrcpynA(key, category, kKeySize);
            *flag = TRUE;
        }
        return TRUE;
    }
    case NOTE_ORDER_CREATED: {
        const void* stored = BackFieldGet(record, NOTE_F_CREATED, nullptr);
        if (!stored) return FALSE;
        TesDateTime created{}, previous{};
        memcpy(&created, stored, sizeof created);
        // In this order the key holds the raw bytes of a TesDateTime, not text, which is why
        // NoteBuildGroupStarts prepares it differently.
        memcpy(&previous, key, sizeof previous);
        if (UtilCompareDates(&created, &previous) != 0) {
            memcpy(key, &created, sizeof created);
            *flag = TRUE;
        }
        return TRUE;
    }
    case NOTE_ORDER_TITLE: {
        const char* title = BackFieldGetText(record, NOTE_F_TITLE, 0);
        if (!title) return FALSE;
        // Titles are grouped by first character without case: "Apple" and "avocado" share a group,
        // and "Bread" starts the next.
        const char first[2] = {title[0], 0};
        const char previous[2] = {key[0], 0};
        if (lstrcmpiA(first, previous) != 0) {
            key[0] = first[0];
            key[1] = 0;
            *flag = TRUE;
        }
        return TRUE;
    }
    }
    UtilRaiseError(1, "The Notepad has an unknown sort order.");
    return FALSE;
}

// The new list is built in a block of its own and replaces the state's list only after the whole
// walk succeeds, so a failed read leaves the old one in place.
BOOL NoteBuildGroupStarts(SectionInstance* section) {
    NotepadState* state = RequireState(section);
    const int field = NoteIndexOfOrder(state->sortOrder);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kBlockUnit);
    if (!block) {
        UtilRaiseError(4, (int)kBlockUnit);
        return FALSE;
    }
    // Freed unless the state takes it.
    struct Owner {
        HGLOBAL block;
        ~Owner() {
            if (block) GlobalFree(block);
        }
    } owner{block};
    KeyBuffer key;
    if (!key.text) {
        UtilRaiseError(3, kKeySize);
        return FALSE;
    }
    if (state->sortOrder == NOTE_ORDER_CREATED) {
        TesDateTime none{};
        UtilClearDateTime(&none);
        memcpy(key.text, &none, sizeof none);
    }
    SIZE_T capacity = kBlockUnit / sizeof(int);
    SIZE_T used = 0;
    {
        int* starts = (int*)GlobalLock(owner.block);
        if (!starts) {
            UtilRaiseError(4, (int)kBlockUnit);
            return FALSE;
        }
        // The end mark goes in before the walk, so an index without group starts still yields a
        // valid, empty list.
        starts[0] = -1;
        GlobalUnlock(owner.block);
    }
    // One read over the whole walk: a read of its own for each page would take the index's
    // positions afresh every time.
    sect::TableRead read(section->sectionTable);
    if (!read.IsOpen()) return FALSE;
    for (long position = 1;; ++position) {
        sect::RecordHandle record(BackRecOpenAt(section->sectionTable, field, position));
        if (record.get() == -1) return FALSE;
        if (record.get() == 0) break;
        BOOL starts = FALSE;
        if (!NoteIsGroupStart(section, record.get(), key.text, &starts, position)) return FALSE;
        if (!starts) continue;
        // Room for this entry and the end mark, and two free entries after them.
        if (capacity - (used + 1) < 2) {
            // With 4-byte integers the first block holds 512 entries; once 510 are used, the next
            // start enlarges it to 4096 bytes, or 1024 entries.
            const SIZE_T size = (capacity * sizeof(int)) + kBlockUnit;
            HGLOBAL grown = GlobalReAlloc(owner.block, size, GMEM_MOVEABLE | GMEM_ZEROINIT);
            if (!grown) {
                UtilRaiseError(4, (int)size);
                return FALSE;
            }
            // The handle may change when the block grows, so the owner must take the new one. If
            // growing fails, the old block is still valid and the owner frees it.
            owner.block = grown;
            capacity = size / sizeof(int);
        }
        // Locked only while one entry is written, because the block must be free to move when it
        // grows.
        int* entries = (int*)GlobalLock(owner.block);
        if (!entries) {
            UtilRaiseError(4, (int)(capacity * sizeof(int)));
            return FALSE;
        }
        entries[used++] = (int)position;
        entries[used] = -1;
        GlobalUnlock(owner.block);
    }
    if (!NoteFreeGroupStarts(state)) return FALSE;
    state->groupStarts = owner.block;
    // The state owns the block from here on; without this the owner's destructor would free it.
    owner.block = nullptr;
    return TRUE;
}

BOOL NotePageOfPosition(SectionInstance* section, long position, int* groupCount, long* groupStart, int* pageBase,
                        int* page) {
    NotepadState* state = RequireState(section);
    const int mode = BreakMode(state);
    int q = 0;
    long r = 1;
    int s = 0;
    if (mode != NOTE_BREAK_CONTINUOUS) {
        const int* starts = LockGroupStarts(section, state);
        if (!starts) return FALSE;
        BlockLock lock{state->groupStarts};
        // Each pass enters one group: q counts the groups, r is the group's first position and s
        // its first page. With starts 1 and 4 in even mode, the second group would follow on page
        // 3 and is raised to 4, so position 5 falls on page 5.
        for (const int* e = starts; *e != -1 && *e <= position; ++e) {
            ++q;
            s = RaiseToParity(s + (int)(*e - r), mode);
            r = *e;
        }
    }
    if (groupCount) *groupCount = q;
    if (groupStart) *groupStart = r;
    if (pageBase) *pageBase = s;
    if (page) *page = s + (int)(position - r);
    return TRUE;
}

// A position of 0 means it is not known and is looked up in the index of the current order.
// Failure gives -1, while a record that has no position, with no error pending, gives 0, the same
// number as the first page.
int NotePageOfRecord(SectionInstance* section, BackRecord record, long position) {
    try {
        NotepadState* state = RequireState(section);
        if (position == 0) {
            const int field = NoteIndexOfOrder(state->sortOrder);
            UtilTrap gone(85);
            UtilTrap unplaced(127);
            position = BackRecGetPos(record, field);
            if (position <= 0) {
                if (UtilIsErrorPending()) return -1;
                return 0;
            }
        }
        int page = 0;
        if (!NotePageOfPosition(section, position, nullptr, nullptr, nullptr, &page)) return -1;
        return page;
    } catch (CTesException*) {
        return -1;
    }
}

namespace {

// The index position a 0-based page maps to; blank when the page lies in the blank pages
// before a group (the position is then that group's first one).
long PositionOfPage(SectionInstance* section, int page, bool* blank) {
    NotepadState* state = RequireState(section);
    *blank = false;
    const int mode = BreakMode(state);
    if (mode == NOTE_BREAK_CONTINUOUS) return page + 1;
    const int* starts = LockGroupStarts(section, state);
    if (!starts) return -1;
    BlockLock lock{state->groupStarts};
    // c and e are the first position and page of the group being searched, d and b those of the
    // group after it.
    long c = 1, d = 1;
    int e = 0, b = 0;
    bool ranToEnd = false;
    for (const int* h = starts;; ++h) {
        // Tested before the end mark, so a page in front of the last group is not taken for one
        // inside it.
        if (b > page) break;
        if (*h == -1) {
            ranToEnd = true;
            break;
        }
        c = d;
        e = b;
        b = RaiseToParity(b + (int)(*h - d), mode);
        d = *h;
    }
    // The last group has no upper limit here, so a page past the end gives a position beyond the
    // index.
    if (ranToEnd) return d + page - b;
    // The group has d - c pages, so a larger offset lies in the blank before the next group. With
    // starts 1 and 4 in even mode, page 2 gives position 3, and page 3 is blank and gives 4. When
    // c equals d nothing precedes the group, as for page 0 in odd mode.
    if (c == d || page - e > d - c - 1) {
        *blank = true;
        return d;
    }
    return c + page - e;
}

}  // namespace

// Does not tell a blank page from the first page of the group after it, since both give the same
// position.
long NotePositionOfPage(SectionInstance* section, int page) {
    bool blank = false;
    return PositionOfPage(section, page, &blank);
}

// Returns an open record for the caller to close, 0 for a blank page and -1 on failure. The
// position is set for a blank page as well, to the start of the following group.
BackRecord NoteFindPageIndexEntry(SectionInstance* section, int page, long* position) {
    try {
        NotepadState* state = RequireState(section);
        bool blank = false;
        const long at = PositionOfPage(section, page, &blank);
        if (at < 0) return -1;
        if (position) *position = at;
        if (blank) return 0;
        return BackRecOpenAt(section->sectionTable, NoteIndexOfOrder(state->sortOrder), at);
    } catch (CTesException*) {
        return -1;
    }
}
