// The nodes of the framework's lists and trees, zeroed, from the process heap. A page built or
// taken down makes and frees them by the thousand: the heap is called directly, as the local
// memory calls check each block freed on top of the heap's own work.
#include "pump_private.h"

void* PumpAllocNode(size_t size) {
    void* p = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size ? size : 1);
    if (!p) UtilRaiseError(3, (unsigned)size);
    return p;
}

int PumpFreeNode(void* node) {
    if (node && !HeapFree(GetProcessHeap(), 0, node)) {
        UtilRaiseError(37, "HeapFree");
        return 0;
    }
    return 1;
}
