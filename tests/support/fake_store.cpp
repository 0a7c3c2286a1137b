// The fake store's record calls, under the store library's names.
#include "fake_store.h"

// Implements the store library's record calls on small structs in memory. A handle is a record's
// address, which R turns back into a pointer. Opening by position searches the store in `current`,
// set by the constructor and cleared by the destructor, so only one should live at a time.
TesFakeStore* TesFakeStore::current = nullptr;

TesFakeStore::TesFakeStore() { current = this; }
TesFakeStore::~TesFakeStore() { current = nullptr; }

uintptr_t TesFakeStore::Add(int table, long id) {
    // Each record has its own allocation, so handles stay valid as the vector grows.
    records.push_back(std::make_unique<TesFakeRecord>(TesFakeRecord{ table, id, 0 }));
    return (uintptr_t)records.back().get();
}

int TesFakeStore::TotalRefs() const {
    int n = 0;
    for (auto& r : records) n += r->refs;
    return n;
}

// Maps both failure handles, 0 and -1, to null.
static TesFakeRecord* R(uintptr_t h) { return h && h != (uintptr_t)-1 ? (TesFakeRecord*)h : nullptr; }

extern "C" {

int BackRecIsStored(uintptr_t record) { return R(record) && R(record)->stored; }
int BackRecAddRef(uintptr_t record) {
    if (R(record)) ++R(record)->refs;
    return 1;
}
int BackRecClose(uintptr_t record, int) {
    if (R(record)) --R(record)->refs;
    return 1;
}
uintptr_t BackRecGetTable(uintptr_t record) { return R(record) ? (uintptr_t)R(record)->table : 0; }
int BackRecGetKind(uintptr_t) { return 0; }
long BackRecGetId(uintptr_t record) { return R(record) ? R(record)->id : 0; }
uintptr_t BackRecOpenAt(uintptr_t table, int, long position) {
    if (!TesFakeStore::current) return (uintptr_t)-1;
    for (auto& r : TesFakeStore::current->records)
        if ((uintptr_t)r->table == table && r->id == position) {
            // The caller owes a BackRecClose for this reference.
            ++r->refs;
            return (uintptr_t)r.get();
        }
    return 0;
}
int BackRecIsExcluded(uintptr_t record) { return R(record) && R(record)->excluded; }

}  // extern "C"
