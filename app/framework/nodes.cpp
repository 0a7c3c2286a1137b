// The nodes of the framework's lists and trees. A page built or taken down makes and frees
// them by the thousand, and the system heap takes its lock and checks the block on every
// call: freed nodes are kept by size for the next ones instead.
#include "pump_private.h"

namespace {

const size_t kGrain = 16;
const size_t kClasses = 33;  // kept sizes up to 512 bytes; larger nodes go back to the heap

// Before each node: its size class, 0 for a node the heap holds alone. Sixteen bytes on
// either pointer size, so the node stays aligned as the heap aligns it.
union NodeHeader {
    size_t sizeClass;
    char align[16];
};

struct FreeNode {
    FreeNode* next;
};

FreeNode* g_free[kClasses];
volatile LONG g_lock = 0;

// The lists are the UI thread's nearly always: a lock that spins costs next to nothing then.
struct ListLock {
    ListLock() {
        while (InterlockedExchange(&g_lock, 1) != 0) Sleep(0);
    }
    ~ListLock() { InterlockedExchange(&g_lock, 0); }
};

size_t ClassOf(size_t size) {
    size_t c = (size + kGrain - 1) / kGrain;
    return c == 0 ? 1 : c;
}

}  // namespace

void* PumpAllocNode(size_t size) {
    const size_t c = ClassOf(size);
    const bool kept = c < kClasses;
    NodeHeader* h = nullptr;
    if (kept) {
        {
            ListLock lock;
            if (FreeNode* f = g_free[c]) {
                g_free[c] = f->next;
                h = (NodeHeader*)f;
            }
        }
        if (h) memset(h + 1, 0, c * kGrain);
    }
    if (!h) h = (NodeHeader*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(NodeHeader) + (kept ? c * kGrain : size));
    if (!h) {
        UtilRaiseError(3, (unsigned)size);
        return nullptr;
    }
    h->sizeClass = kept ? c : 0;
    return h + 1;
}

int PumpFreeNode(void* node) {
    if (!node) return 1;
    NodeHeader* h = (NodeHeader*)node - 1;
    const size_t c = h->sizeClass;
    if (c > 0 && c < kClasses) {
        FreeNode* f = (FreeNode*)h;
        ListLock lock;
        f->next = g_free[c];
        g_free[c] = f;
        return 1;
    }
    if (c != 0 || !HeapFree(GetProcessHeap(), 0, h)) {
        UtilRaiseError(37, "HeapFree");
        return 0;
    }
    return 1;
}
