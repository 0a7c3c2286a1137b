// A record handle released on every way out, for C++ callers of the store.
#pragma once

#include "rovuvo.h"

class BackRecordRef {
public:
    explicit BackRecordRef(BackRecord record = 0) : m_record(record) {}
    ~BackRecordRef() { Reset(0); }
    BackRecordRef(const BackRecordRef&) = delete;
    BackRecordRef& operator=(const BackRecordRef&) = delete;
    BackRecord get() const { return m_record; }
    bool ok() const { return m_record > 0; }
    BackRecord Release() {
        BackRecord r = m_record;
        m_record = 0;
        return r;
    }
    // A close that fails still lets go of the handle: nothing more can be done with it.
    void Reset(BackRecord record) {
        if (m_record > 0) {
            try {
                BackRecClose(m_record, 0);
            } catch (...) {
            }
        }
        m_record = record;
    }
private:
    BackRecord m_record;
};
