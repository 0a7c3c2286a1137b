// The Notepad's contents pages: how their lines fall onto book pages.
#pragma once

#include <windows.h>

struct NoteContentsLayout {
    int layout;             // 8 grouped, 32 groups, 64 plain list
    int sortOrder;
    RECT area;              // the book page's body area
    int lineHeight;
    int groupLineHeight;    // layout 32
    int headingHeight;      // layout 8 outside sequence order
    long positions;         // positions of the sort index
    long groupCount;        // layout 32: groups of the last position
    const long* groupStarts;  // ascending, ended by -1; none for one group
    bool (*listed)(void* context, long position);
    void* context;
};

// Paginates into *block (pairs of first position or group and count, one per contents page);
// the number of pages, or -1 after an error (the block is then freed when growing failed).
int NoteContentsPaginate(const NoteContentsLayout* layout, HGLOBAL* block);
// Stores a page's pair, growing the block by 2048 bytes at every 256th page (error 4).
BOOL NoteContentsStorePage(HGLOBAL* block, int page, long first, long count);
// A contents page's pair; FALSE (and 0, 0) when the block holds none for it.
BOOL NoteContentsPagePair(HGLOBAL block, int page, long* first, long* count);
