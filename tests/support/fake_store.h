// A fake of the store library's record calls for framework tests: records are
// small structs in tables, with reference counts the tests can check.
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

struct TesFakeRecord {
    int table;
    long id;        // number in its table's index
    int refs;       // references taken through the store calls
    bool stored = true;
    bool excluded = false;
};

class TesFakeStore {
public:
    TesFakeStore();
    ~TesFakeStore();
    TesFakeStore(const TesFakeStore&) = delete;
    TesFakeStore& operator=(const TesFakeStore&) = delete;

    // Adds record `id` to `table`; the handle is the record's address.
    uintptr_t Add(int table, long id);
    TesFakeRecord* Get(uintptr_t handle) { return (TesFakeRecord*)handle; }
    int TotalRefs() const;

    std::vector<std::unique_ptr<TesFakeRecord>> records;
    static TesFakeStore* current;
};
