// Guards shared by the section option and section creation code: store brackets, tables
// and records that are given back on every way out, including a raised error.
#pragma once

#include <windows.h>

#include "rovuvo.h"
#include "app_state.h"
#include "tsutil.h"

namespace sect {

// Groupware-hosted mode, as the program read it at start-up.
inline bool Hosted() { return g_App.StoreMode == 1; }

// A file write bracket; unless End() is called it ends without commit, so a failure
// leaves the file as it was.
class FileWrite {
public:
    explicit FileWrite(BackFile file) : m_file(file), m_open(BackFileBeginWrite(file) != FALSE) {}
    ~FileWrite() {
        if (!m_open) return;
        try {
            BackFileEndWrite(m_file, 0);
        } catch (CTesException*) {
            // Already failing: the first error is the one the caller reports.
        }
    }
    bool IsOpen() const { return m_open; }
    // TRUE only when the work succeeded and the store took the end.
    BOOL End(BOOL commit) {
        m_open = false;
        BOOL ended = BackFileEndWrite(m_file, commit ? 1 : 0);
        return ended && commit;
    }
    FileWrite(const FileWrite&) = delete;
    FileWrite& operator=(const FileWrite&) = delete;

private:
    BackFile m_file;
    bool m_open;
};

// A table write bracket, ended without commit unless End() is called.
class TableWrite {
public:
    explicit TableWrite(BackTable table) : m_table(table), m_open(BackTableBeginWrite(table) != FALSE) {}
    ~TableWrite() {
        if (!m_open) return;
        try {
            BackTableEndWrite(m_table, 0);
        } catch (CTesException*) {
        }
    }
    bool IsOpen() const { return m_open; }
    BOOL End(BOOL commit) {
        m_open = false;
        BOOL ended = BackTableEndWrite(m_table, commit ? 1 : 0);
        return ended && commit;
    }
    TableWrite(const TableWrite&) = delete;
    TableWrite& operator=(const TableWrite&) = delete;

private:
    BackTable m_table;
    bool m_open;
};

// A table read bracket.
class TableRead {
public:
    explicit TableRead(BackTable table) : m_table(table), m_open(BackTableBeginRead(table) != FALSE) {}
    ~TableRead() {
        if (!m_open) return;
        try {
            BackTableEndRead(m_table);
        } catch (CTesException*) {
        }
    }
    bool IsOpen() const { return m_open; }
    TableRead(const TableRead&) = delete;
    TableRead& operator=(const TableRead&) = delete;

private:
    BackTable m_table;
    bool m_open;
};

// Closes an open table handle (neither 0 nor -1).
class TableHandle {
public:
    explicit TableHandle(BackTable table = 0) : m_table(table) {}
    ~TableHandle() { Close(); }
    BackTable get() const { return m_table; }
    void reset(BackTable table) {
        Close();
        m_table = table;
    }
    void Close() {
        BackTable t = m_table;
        m_table = 0;
        if (t == 0 || t == -1) return;
        try {
            BackTableClose(t, 0);
        } catch (CTesException*) {
        }
    }
    TableHandle(const TableHandle&) = delete;
    TableHandle& operator=(const TableHandle&) = delete;

private:
    BackTable m_table;
};

// Releases a record handle (neither 0 nor -1).
class RecordHandle {
public:
    explicit RecordHandle(BackRecord record = 0) : m_record(record) {}
    ~RecordHandle() { Close(); }
    BackRecord get() const { return m_record; }
    void reset(BackRecord record) {
        Close();
        m_record = record;
    }
    BackRecord Release() {
        BackRecord r = m_record;
        m_record = 0;
        return r;
    }
    void Close() {
        BackRecord r = m_record;
        m_record = 0;
        if (r == 0 || r == -1) return;
        try {
            BackRecClose(r, 0);
        } catch (CTesException*) {
        }
    }
    RecordHandle(const RecordHandle&) = delete;
    RecordHandle& operator=(const RecordHandle&) = delete;

private:
    BackRecord m_record;
};

}  // namespace sect
