// The store library's record calls that the selection set makes. The store
// library provides them; record handles are opaque pointer-sized values.
#pragma once

#include <stdint.h>

extern "C" {
int BackRecIsStored(uintptr_t record);
int BackRecAddRef(uintptr_t record);
int BackRecClose(uintptr_t record, int flags);
uintptr_t BackRecGetTable(uintptr_t record);
int BackRecGetKind(uintptr_t record);
long BackRecGetId(uintptr_t record);
uintptr_t BackRecOpenAt(uintptr_t table, int indexField, long position);
int BackRecIsExcluded(uintptr_t record);
}
