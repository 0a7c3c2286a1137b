// The program's own entry format and the joined texts as blocks of memory: built from the
// renditions the copied entries gave, and read back item by item before anything is pasted.
#include "clipboard_private.h"

#include <string.h>

#include "util_error.h"

namespace {

void PutWord(BYTE* at, uint32_t v) { memcpy(at, &v, 4); }

uint32_t GetWord(const BYTE* at) {
    uint32_t v;
    memcpy(&v, at, 4);
    return v;
}

// A rendition's bytes, locked for the copy and unlocked on every way out.
struct LockedRendition {
    HGLOBAL block;
    const BYTE* bytes;
    explicit LockedRendition(HGLOBAL b) : block(b), bytes(b ? (const BYTE*)GlobalLock(b) : nullptr) {}
    ~LockedRendition() {
        if (bytes) GlobalUnlock(block);
    }
    LockedRendition(const LockedRendition&) = delete;
    LockedRendition& operator=(const LockedRendition&) = delete;
};

HGLOBAL Allocate(size_t bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block) UtilRaiseError(3, (unsigned)bytes);
    return block;
}

}  // namespace

BOOL ClipboardFreeRenditions(ClipboardCollector* collector) {
    BOOL ok = TRUE;
    while (ClipboardRendition* node = collector->list) {
        collector->list = node->next;
        if (node->block && GlobalFree(node->block)) {
            UtilRaiseError(37, "GlobalFree");
            ok = FALSE;
        }
        if (LocalFree(node)) {
            UtilRaiseError(37, "LocalFree");
            ok = FALSE;
        }
    }
    collector->count = 0;
    return ok;
}

HGLOBAL ClipboardBuildPrivateBlock(const ClipboardCollector* collector, DWORD tableType, int selectionClass) {
    const size_t bytes = (size_t)collector->total + (size_t)collector->count * CLIPBOARD_ITEM_HEADER_BYTES +
                         CLIPBOARD_HEADER_BYTES;
    HGLOBAL block = Allocate(bytes);
    if (!block) return nullptr;
    BYTE* base = (BYTE*)GlobalLock(block);
    if (!base) {
        GlobalFree(block);
        UtilRaiseError(3, (unsigned)bytes);
        return nullptr;
    }
    PutWord(base, (uint32_t)collector->count);
    PutWord(base + 4, tableType);
    PutWord(base + 8, (uint32_t)selectionClass);
    size_t at = CLIPBOARD_HEADER_BYTES;
    for (const ClipboardRendition* node = collector->list; node; node = node->next) {
        // The list links and the memory handle are the writer's own: a reader gets zeros.
        PutWord(base + at + 8, (uint32_t)node->group);
        PutWord(base + at + 12, (uint32_t)node->size);
        at += CLIPBOARD_ITEM_HEADER_BYTES;
        LockedRendition data(node->block);
        if (data.bytes && node->size) memcpy(base + at, data.bytes, node->size);
        at += node->size;
    }
    GlobalUnlock(block);
    return block;
}

HGLOBAL ClipboardBuildTextBlock(const ClipboardCollector* collector) {
    // The renditions and a CR LF between each two: room for total + 2 x count - 2 bytes.
    // With no rendition that is no room at all, and the text is empty.
    intptr_t wanted = collector->total + 2 * collector->count - 2;
    const size_t bytes = wanted > 0 ? (size_t)wanted : 1;
    HGLOBAL block = Allocate(bytes);
    if (!block) return nullptr;
    char* out = (char*)GlobalLock(block);
    if (!out) {
        GlobalFree(block);
        UtilRaiseError(3, (unsigned)bytes);
        return nullptr;
    }
    size_t at = 0;
    for (const ClipboardRendition* node = collector->list; node; node = node->next) {
        LockedRendition data(node->block);
        // A rendition's text ends at its zero, or at its size when a writer left none.
        size_t length = data.bytes ? strnlen((const char*)data.bytes, node->size) : 0;
        if (at + length >= bytes) length = at < bytes ? bytes - at - 1 : 0;
        memcpy(out + at, data.bytes, length);
        at += length;
        if (node->next && at + 2 < bytes) {
            out[at++] = '\r';
            out[at++] = '\n';
        }
    }
    GlobalUnlock(block);
    return block;
}

BOOL ClipboardParsePrivateBlock(const BYTE* block, size_t size, std::vector<ClipboardItem>* items) {
    items->clear();
    auto misfit = [](const char* what) {
        UtilRaiseError(1, what);
        return FALSE;
    };
    if (!block || size < CLIPBOARD_HEADER_BYTES) return misfit("The clipboard's entry block is shorter than its header.");
    const uint32_t count = GetWord(block);
    if (count > (size - CLIPBOARD_HEADER_BYTES) / CLIPBOARD_ITEM_HEADER_BYTES)
        return misfit("The clipboard's entry block counts more entries than it holds.");
    size_t at = CLIPBOARD_HEADER_BYTES;
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < CLIPBOARD_ITEM_HEADER_BYTES) return misfit("An entry of the clipboard's block is cut short.");
        const uint32_t group = GetWord(block + at + 8);
        const uint32_t length = GetWord(block + at + 12);
        at += CLIPBOARD_ITEM_HEADER_BYTES;
        if (length > size - at) return misfit("An entry of the clipboard's block runs past its end.");
        items->push_back(ClipboardItem{at, length, group});
        at += length;
    }
    return TRUE;
}
