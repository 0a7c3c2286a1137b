// Helpers shared by the Address section's files: store handle guards, field readers and the
// resource strings the section loads.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "address.h"
#include "rovuvo_record_ref.h"
#include "tsutil.h"

namespace addr {

using RecordRef = BackRecordRef;

// A table write bracket that rolls back unless ended with success.
class TableUpdate {
public:
    explicit TableUpdate(BackTable table) : m_table(table), m_open(BackTableBeginWrite(table) != FALSE) {}
    ~TableUpdate() {
        if (!m_open) return;
        try {
            BackTableEndWrite(m_table, 0);
        } catch (...) {
        }
    }
    TableUpdate(const TableUpdate&) = delete;
    TableUpdate& operator=(const TableUpdate&) = delete;
    bool IsOpen() const { return m_open; }
    BOOL End(BOOL commit) {
        m_open = false;
        return BackTableEndWrite(m_table, commit) && commit;
    }
private:
    BackTable m_table;
    bool m_open;
};

// Closes a table handle on every way out.
class TableRef {
public:
    explicit TableRef(BackTable table) : m_table(table) {}
    ~TableRef() {
        if (m_table > 0) {
            try {
                BackTableClose(m_table, 0);
            } catch (...) {
            }
        }
    }
    TableRef(const TableRef&) = delete;
    TableRef& operator=(const TableRef&) = delete;
    BackTable get() const { return m_table; }
private:
    BackTable m_table;
};

// A 16-bit field, or `fallback` when absent.
int ReadShort(BackRecord record, int field, int fallback);
// A 32-bit field, or `fallback` when absent.
int ReadLong(BackRecord record, int field, int fallback);
// Display text of item n of a field ("" when absent).
std::string ItemText(BackRecord record, int field, int item);
// Every text of a list field, the empty items inside the list kept.
std::vector<std::string> ReadList(BackRecord record, int field);
// The values of an index key field: its list, or its one text.
std::vector<std::string> ReadKeys(BackRecord record, int field);
// Texts packed zero-terminated and ended by an empty text.
std::string PackList(const std::vector<std::string>& items);
std::vector<std::string> UnpackList(const char* packed);
const char* SkipBlanks(const char* text);
// A resource string of the resource library ("" when it cannot be loaded).
std::string LoadString(UINT id);
// Removes every '&'.
std::string StripMnemonics(const std::string& text);

}  // namespace addr

// Frees the five label blocks of the view.
void AddrFreeViewLabels(AddrViewState* view);
