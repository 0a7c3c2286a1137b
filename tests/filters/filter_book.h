// Filters written into a real book's "__FILTER" table the way the definition dialog stores
// them: section ids, field ids as text, tests and connectives as their strings' texts.
#pragma once

#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "rovuvo.h"

struct FilterBookLine {
    DWORD kind;        // the section's table type
    int field;         // -1: any field
    UINT test;         // string id of the test
    std::string value;
    UINT connective = 0;  // 26020, 26021 or 0
};

// The tab row (head) of the open section of a kind, and the instance that holds its tables.
SectionInstance* FilterHeadOf(AppData* app, DWORD kind);
SectionInstance* FilterTablesOf(AppData* app, DWORD kind);
// Writes a filter; the record is stored and released. false on a store failure.
bool FilterWrite(AppData* app, const std::string& name, bool show, const std::vector<FilterBookLine>& lines);
// The same lines with one of the record's fields never stored (as a book written elsewhere
// may have it).
bool FilterWriteWithout(AppData* app, const std::string& name, const std::vector<FilterBookLine>& lines, int omitted);
// The same lines with a section id that no section of the book has.
bool FilterWriteForMissingSection(AppData* app, const std::string& name, const FilterBookLine& line);
// The stored record of a filter, found by name; the caller releases it.
BackRecord FilterFind(AppData* app, const std::string& name);
// Every tab row lists itself in section lists, as a section's start registers it in the program
// (the test book's sections are doubles that do not).
bool FilterListSections(HWND window, AppData* app);
