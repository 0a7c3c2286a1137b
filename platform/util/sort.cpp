// Stable sorting of arrays of fixed-size elements, and the library's random numbers.
#include "tsutil.h"
#include "util_private.h"

#include <string.h>

namespace {

// Work memory freed on every exit, a raising comparer included.
struct HeapBlock {
    void* p;
    explicit HeapBlock(size_t size) : p(UtilAllocObject(size)) {}
    ~HeapBlock() { UtilFreeObject(p); }
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
};

// Merge sort of [lo, hi) elements of a, using tmp of the same size.
void MergeSort(char* a, char* tmp, size_t lo, size_t hi, size_t size, UtilCompareProc cmp) {
    if (hi - lo < 2) return;
    if (hi - lo <= 8) {
        // Insertion sort for short runs: moves an element only past strictly greater ones.
        for (size_t i = lo + 1; i < hi; ++i) {
            size_t j = i;
            memcpy(tmp, a + i * size, size);
            while (j > lo && cmp(a + (j - 1) * size, tmp) > 0) --j;
            if (j != i) {
                memmove(a + (j + 1) * size, a + j * size, (i - j) * size);
                memcpy(a + j * size, tmp, size);
            }
        }
        return;
    }
    size_t mid = lo + (hi - lo) / 2;
    MergeSort(a, tmp, lo, mid, size, cmp);
    MergeSort(a, tmp, mid, hi, size, cmp);
    if (cmp(a + (mid - 1) * size, a + mid * size) <= 0) return;
    memcpy(tmp + lo * size, a + lo * size, (hi - lo) * size);
    size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) {
        // Ties take the left element first: that keeps the sort stable.
        if (cmp(tmp + j * size, tmp + i * size) < 0) memcpy(a + k++ * size, tmp + j++ * size, size);
        else memcpy(a + k++ * size, tmp + i++ * size, size);
    }
    if (i < mid) memcpy(a + k * size, tmp + i * size, (mid - i) * size);
    if (j < hi) memcpy(a + k * size, tmp + j * size, (hi - j) * size);
}

uint64_t g_seed = 0x9e3779b97f4a7c15ull;

uint64_t NextRandom() {
    // splitmix64: small, fast and evenly spread, enough for decoration.
    uint64_t z = (g_seed += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

extern "C" {

void UtilSort(void* base, int count, int elemSize, UtilCompareProc compare) {
    if (!base || count < 2 || elemSize <= 0 || !compare) return;
    size_t bytes = (size_t)count * (size_t)elemSize;
    HeapBlock tmp(bytes);
    if (!tmp.p) {
        UtilRaiseError(3, (unsigned)bytes);
        return;
    }
    MergeSort((char*)base, (char*)tmp.p, 0, (size_t)count, (size_t)elemSize, compare);
}

void UtilRandomize(void) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    g_seed ^= (uint64_t)now.QuadPart ^ ((uint64_t)GetCurrentThreadId() << 32) ^ GetTickCount();
}

int UtilRandom(int n) {
    if (n < 1) return 0;
    // Draw again above the last whole multiple of n so every result is equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % (uint64_t)n;
    uint64_t r;
    do r = NextRandom();
    while (r >= limit);
    return (int)(r % (uint64_t)n);
}

}  // extern "C"
