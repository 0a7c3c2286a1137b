// The resource tables of platform/res (bitmaps.tsv, strings.tsv, ...), copied beside the test
// at build time, read the way tools/resgen.py reads them: the checks grow with the tables.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct ResRow {
    std::string where;                 // "strings.tsv:12", for failure messages
    std::vector<std::string> cells;
    std::shared_ptr<const std::vector<std::string>> header;

    const std::string& Get(const char* column) const;   // "" when the table has no such column
    long Int(const char* column) const;                 // decimal or 0x...; -1 when not a number
};

struct ResTable {
    std::string error;                 // why the table could not be read; empty when it was
    std::vector<std::string> header;
    std::vector<ResRow> rows;
};

// Reads a table and makes sure it names every column the caller reads.
ResTable ResReadTable(const char* name, std::initializer_list<const char*> columns);

// Each item of a comma-separated list as a number ("16,32").
std::vector<long> ResSplitNumbers(const std::string& text);

// Placeholders of a string in order: "%1" for an insert, "%s" / "%ld" for a printf
// conversion, "?" for a percent sign a formatter would misread.
std::vector<std::string> ResFormatSignature(const std::string& text);

// Empty when the text takes what a strings.tsv fmt cell says: "-" = not checked, "none" = no
// placeholder at all, else a comma list ("%1,%2" in any order, "%s,%d" in this order).
std::string ResCheckFormat(const std::string& text, const std::string& fmt);

// The resource library as the program loads it.
HMODULE ResModule();
