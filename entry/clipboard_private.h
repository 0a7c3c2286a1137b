// Shared by the clipboard files of the entry services: the collector the copied entries fill,
// and the program's own entry format as blocks of memory (built and read without a window).
#pragma once

#include <windows.h>
#include <stdint.h>

#include <vector>

// Messages of the copy and the paste, raised through the book window's handler chains.
enum : UINT {
    CLIPBOARD_MSG_COLLECT = 5365,         // copied entries add their renditions; lParam the collector
    CLIPBOARD_MSG_COLLECTED = 5464,       // an entry added one; wParam the entry, lParam the collector
    CLIPBOARD_MSG_PASTE_END = 5473,       // ending: a paste is over, the paste target's handlers go
    CLIPBOARD_MSG_ADAPT_COPY = 5510,      // a section adapts an entry copied into it; lParam the EntryCopyRequest
    CLIPBOARD_MSG_PASTE_PREPARE = 5519,   // a paste begins: the paste target prepares
};

// One entry's rendition: list links, group flag (1), size in bytes, its moveable block.
struct ClipboardRendition {
    ClipboardRendition* prev;
    ClipboardRendition* next;
    uintptr_t group;
    uintptr_t size;
    HGLOBAL block;
};

// What PUMP_MSG_COLLECT_ENTRIES carries: the format asked for, the bytes gathered (text
// starts at 1 for its terminating zero), the renditions and the Copy Special choice.
struct ClipboardCollector {
    UINT format;
    intptr_t total;
    intptr_t count;
    intptr_t reserved;  // -1
    ClipboardRendition* list;
    uintptr_t variant;
};

// The private block: a 12-byte header of count, table type and selection class, then per item
// a 20-byte header (two unused words, group flag, data size, an unused word) and the data.
enum { CLIPBOARD_HEADER_BYTES = 12, CLIPBOARD_ITEM_HEADER_BYTES = 20 };

// Frees every rendition and its block; FALSE after error 37 when a block could not be freed.
BOOL ClipboardFreeRenditions(ClipboardCollector* collector);
// The private block of the collected records (GMEM_MOVEABLE | GMEM_ZEROINIT), or none after
// error 3. The renditions stay the caller's.
HGLOBAL ClipboardBuildPrivateBlock(const ClipboardCollector* collector, DWORD tableType, int selectionClass);
// The renditions joined by CR LF with one terminating zero; no rendition gives an empty text.
// None after error 3.
HGLOBAL ClipboardBuildTextBlock(const ClipboardCollector* collector);

// One item of a private block as read: where its data starts, its size, its group flag.
struct ClipboardItem {
    size_t offset;
    size_t size;
    DWORD group;
};
// Reads the header and the item headers of a block of size bytes. Every count and size is
// checked against the size, as any program may put a block of this format: a misfit fails
// with error 1. TRUE with the items in order.
BOOL ClipboardParsePrivateBlock(const BYTE* block, size_t size, std::vector<ClipboardItem>* items);
