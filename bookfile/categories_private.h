// What the category table's files share: field ids, a record guard and the per-entry edit
// that the rename and removal walks call with the section they are walking.
#pragma once

#include <windows.h>

#include "rovuvo.h"
#include "section_instance.h"
#include "tsutil.h"

#define CAT_FIELD_NAME   3  // "CategoryName"
#define CAT_FIELD_SYMBOL 4  // "Symbol"
#define CAT_ENTRY_FIELD  3  // an entry's "Categories" list

// Releases a store record on every path.
class CatRecord {
public:
    explicit CatRecord(BackRecord record = 0) : m_record(record) {}
    ~CatRecord() { reset(); }
    CatRecord(const CatRecord&) = delete;
    CatRecord& operator=(const CatRecord&) = delete;
    CatRecord(CatRecord&& other) noexcept : m_record(other.release()) {}
    CatRecord& operator=(CatRecord&& other) noexcept {
        if (this != &other) {
            reset();
            m_record = other.release();
        }
        return *this;
    }
    BackRecord get() const { return m_record; }
    BackRecord release() {
        BackRecord record = m_record;
        m_record = 0;
        return record;
    }
    void reset();

private:
    BackRecord m_record;
};

// Edits every record of a table inside one update bracket: committed when every edit
// answers true, ended without commit when one answers false (FALSE back) or throws.
template <typename Edit>
BOOL CatEditTableRecords(BackTable table, Edit edit) {
    if (!BackTableBeginWrite(table)) return FALSE;
    bool ok = true;
    try {
        for (BackRecord r = BackRecOpenAt(table, 0, BACK_POS_FIRST); ok && r && r != -1;) {
            CatRecord held(r);
            ok = edit(held.get()) != FALSE;
            if (!ok) break;
            held.reset();
            r = BackRecOpenAt(table, 0, BACK_POS_NEXT);
            if (r == -1) ok = false;
        }
    } catch (CTesException*) {
        BackTableEndWrite(table, 0);
        throw;
    }
    if (!ok) {
        BackTableEndWrite(table, 0);
        return FALSE;
    }
    return BackTableEndWrite(table, 1) ? TRUE : FALSE;
}

// The name without its leading blanks.
const char* CatSkipBlanks(const char* name);
// The per-entry edit with the section already known (findView: look it up when needed).
BOOL CatEditEntryListIn(HWND window, SectionInstance* view, bool findView, BackRecord entry, const char* name,
                        const char* newName);

// The symbol sheet: 8 columns by 11 rows of equal cells, symbol n at column (n - 1) mod 8,
// row (n - 1) div 8.
#define CAT_SYMBOL_COLUMNS 8
#define CAT_SYMBOL_ROWS    11
void CatSymbolCellSize(int sheetWidth, int sheetHeight, SIZE* cell);
// The top-left corner of a symbol's cell; FALSE for 0 and numbers past the sheet.
BOOL CatSymbolCellOrigin(WORD symbol, SIZE cell, POINT* origin);

// The name lists of the category dialogs' edit box: names joined by the list separator.
#include <string>
#include <vector>

struct CatListItem {
    std::string name;
    bool selected;
};
// The names of a typed text, each without its leading blanks; empty names are dropped.
std::vector<std::string> CatSplitNames(const char* text, char separator);
// The text after the list's selection changed: typed names no item has and names of selected
// items stay, names of items no longer selected go, newly selected names follow in list order.
std::string CatRebuildNames(const char* text, char separator, const std::vector<CatListItem>& items);
// The entry-list form of a typed text: each name as it is added to the category table (leading
// blanks skipped) followed by a NUL, one more NUL at the end.
std::string CatEntryListFromText(const char* text, char separator);
