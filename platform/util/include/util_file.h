// Copies between open files, for callers that already hold both handles (templates, books).
#pragma once

#include "util_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// Copies count bytes (-1: up to the end of the source) from the source's current position
// to the destination's current position. A failed or short read raises error 90 with the
// source's name, a failed write error 90 with the destination's name; FALSE then.
TESUTIL_API BOOL UtilCopyFileData(HANDLE dest, const char* destName, HANDLE source, const char* sourceName,
                                  long count);

#ifdef __cplusplus
}
#endif
