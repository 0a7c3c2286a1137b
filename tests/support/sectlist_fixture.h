// A book window for the section list tests: the test book window with its zero-filled
// AppData, and a fresh book in a temp folder whose "__SECTIONS"
// table the window's data holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "rovuvo.h"
#include "section_list.h"
#include "temp_dir.h"
#include "test_book_window.h"
#include "tsutil.h"

class TesSectBook {
public:
    TesSectBook();
    ~TesSectBook();
    TesSectBook(const TesSectBook&) = delete;
    TesSectBook& operator=(const TesSectBook&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    AppData* Data() const { return m_data; }
    BackFile File() const { return m_file; }
    BackTable Sections() const { return m_sections; }
    const TesTempDir& Dir() const { return m_dir; }

    // Writes one "__SECTIONS" row.
    void AddRow(DWORD type, const char* name, int sequence, DWORD flags = 0, const char* second = nullptr);
    // Makes a table of the book with one text field.
    void AddTable(const char* name, DWORD type = 256);
    bool HasTable(const char* name) const;
    // Front cover at 0 and back cover at the last position.
    void AddCovers();

    // The instances in book order.
    std::vector<SectionInstance*> Instances() const;
    std::vector<DWORD> Types() const;
    // Each instance row's stored "Sequence".
    std::vector<int> Sequences() const;
    // Each instance row's "Table Name".
    std::vector<std::string> Names() const;
    // The stored rows read back in "Sequence" order: type and name.
    std::vector<std::pair<DWORD, std::string>> StoredRows() const;
    // Lets go of every instance as the close does.
    void FreeInstances();
    // Removes and counts posted messages of one number waiting for the window.
    int TakePosted(UINT message);

private:
    TesTempDir m_dir;
    TesBookWindow m_window;
    HWND m_hwnd = nullptr;
    AppData* m_data = nullptr;
    BackFile m_file = 0;
    BackTable m_sections = 0;
};
