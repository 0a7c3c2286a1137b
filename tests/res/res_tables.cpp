// Reader of the tab-separated resource tables: '#' lines are comments, the first other
// line names the columns, every row has one cell per column.
#include "res_tables.h"

#include <cstdlib>
#include <fstream>

#include "tsutil.h"

// Loads a resource table from the restables folder beside the running program and gives its cells
// by column name. ResReadTable splits each line, takes the first one that is neither blank nor a
// comment as the header, and holds later rows to its width. Problems are reported in the table's
// error text, so a caller has to look at that before using the rows. Rows share one copy of the
// header, through which Get and Int find their cell.
static std::string TablesFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, n);
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + "restables\\";
}

// Empty cells are kept, so two tabs in a row still count as a column, and only spaces around a
// cell are trimmed.
static std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        std::string cell = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

ResTable ResReadTable(const char* name, std::initializer_list<const char*> columns) {
    ResTable table;
    std::ifstream in(TablesFolder() + name);
    if (!in) {
        table.error = std::string("cannot open ") + TablesFolder() + name;
        return table;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::vector<std::string> cells = SplitTabs(line);
        // The number counts skipped lines too, so it matches the line in the table file.
        std::string where = std::string(name) + ":" + std::to_string(number);
        if (table.header.empty()) {
            table.header = cells;
        } else if (cells.size() != table.header.size()) {
            table.error = where + ": " + std::to_string(cells.size()) + " cells, the header names " +
                          std::to_string(table.header.size());
            return table;
        } else {
            table.rows.push_back(ResRow{where, cells, nullptr});
        }
    }
    // Set only after the loop, when the header is complete. Each row holds a share, so it can look
    // up columns even without its table.
    auto header = std::make_shared<const std::vector<std::string>>(table.header);
    for (ResRow& row : table.rows) row.header = header;
    if (table.rows.empty()) table.error = std::string(name) + " has no rows";
    // A missing column replaces an earlier error, and the last one missing is the one reported.
    for (const char* column : columns) {
        bool named = false;
        for (const std::string& h : table.header) named = named || h == column;
        if (!named) table.error = std::string(name) + " has no column " + column;
    }
    return table;
}

const std::string& ResRow::Get(const char* column) const {
    static const std::string none;
    for (size_t i = 0; i < header->size(); ++i)
        if ((*header)[i] == column) return cells[i];
    return none;
}

// Base 0 lets a cell be decimal or hexadecimal, so 0x10 gives 16. An empty cell, an unknown column
// or trailing text gives -1.
long ResRow::Int(const char* column) const {
    const std::string& text = Get(column);
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 0);
    return text.empty() || *end ? -1 : value;
}

std::vector<long> ResSplitNumbers(const std::string& text) {
    std::vector<long> numbers;
    size_t start = 0;
    // With <= an empty text still yields one item, -1. In the same way "4," gives 4 and -1.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        long value = std::strtol(item.c_str(), &end, 10);
        numbers.push_back(item.empty() || *end ? -1 : value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return numbers;
}

HMODULE ResModule() { return UtilGetResourceModule(); }
