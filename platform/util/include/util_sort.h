// Sorting arrays and drawing random numbers.
#pragma once

#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*UtilCompareProc)(const void* a, const void* b);

// Sorts count elements of elemSize bytes; stable (equal elements keep their order).
// Raises 3 when the work memory is refused. The comparer may raise; the array is then
// left in some order of its original elements.
TESUTIL_API void UtilSort(void* base, int count, int elemSize, UtilCompareProc compare);

// UtilRandom gives 0 … n - 1 (0 when n < 1); UtilRandomize seeds it from the clock.
TESUTIL_API void UtilRandomize(void);
TESUTIL_API int UtilRandom(int n);

#ifdef __cplusplus
}
#endif
