// Helpers shared by the files of the schema module: declaring rows and indexes with the
// failure rules every definer follows, the file write bracket, and the alphabet lookup.
#pragma once

#include <string>
#include <vector>

#include "rovuvo_record_ref.h"
#include "schema.h"
#include "tsutil.h"

#define CONV_COUNT(a) ((int)(sizeof(a) / sizeof((a)[0])))

namespace schema {

// An index declaration: the key field and its tie-break fields, zero-ended.
struct IndexRow {
    int key;
    WORD ties[6];
};

// Declares the rows in one call; when the store does not take them all, raises
// `error` (0: raise nothing) and answers FALSE.
BOOL DefineRows(BackTable table, const BackFieldRow* rows, int count, int error);
// Declares the indexes in order; a refused one raises `error` (0: nothing) and answers FALSE.
BOOL DefineIndexes(BackTable table, const IndexRow* rows, int count, int error);

// The rows the dispatcher declares directly for tables that have no definer of their own.
BOOL DefineOldNotepadFields(BackTable table);
BOOL DefinePictureFields(BackTable table);
BOOL DefineOriginatorFields(BackTable table);
BOOL DefineAttendeeFields(BackTable table);
BOOL DefineHandheldMapFields(BackTable table);
BOOL DefineHandheldLogFields(BackTable table);

// The alphabet of the book's language; with checkCodePage, a Czech book on a system whose
// code page cannot show its letters raises error 128.
BOOL LoadAlphabet(BackFile file, char* out, bool checkCodePage);

// Texts of a list field: a run of zero-terminated texts ended by an empty one.
std::vector<std::string> ReadTextList(BackRecord record, int field);
std::string JoinTextList(const std::vector<std::string>& items);

// Ends a file write bracket on every way out; commits only when told the work succeeded.
class FileWriteBracket {
public:
    explicit FileWriteBracket(BackFile file) : m_file(file), m_open(BackFileBeginWrite(file) != FALSE) {}
    ~FileWriteBracket() {
        if (!m_open) return;
        try {
            BackFileEndWrite(m_file, 0);
        } catch (...) {
            // Already unwinding or failing: the store has reported its own error.
        }
    }
    bool IsOpen() const { return m_open; }
    BOOL End(BOOL commit) {
        m_open = false;
        return BackFileEndWrite(m_file, commit) && commit;
    }
    FileWriteBracket(const FileWriteBracket&) = delete;
    FileWriteBracket& operator=(const FileWriteBracket&) = delete;
private:
    BackFile m_file;
    bool m_open;
};

// Closes a table handle on every way out.
class TableGuard {
public:
    explicit TableGuard(BackTable table) : m_table(table) {}
    ~TableGuard() {
        if (m_table > 0) {
            try {
                BackTableClose(m_table, 0);
            } catch (...) {
            }
        }
    }
    BackTable get() const { return m_table; }
    BackTable Release() {
        BackTable t = m_table;
        m_table = 0;
        return t;
    }
    TableGuard(const TableGuard&) = delete;
    TableGuard& operator=(const TableGuard&) = delete;
private:
    BackTable m_table;
};

using RecordGuard = BackRecordRef;

}  // namespace schema
