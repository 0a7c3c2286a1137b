// A named book on disk with the settings records the program makes for a new book and a
// few sections whose tables carry categories and cost codes, opened in a book window.
// The sections' own store handler (5474) is a double that stores the entry and logs it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "framework/section_instance.h"
#include "fake_section_kind.h"
#include "rovuvo.h"
#include "temp_dir.h"

// Entry fields the section tables of these books carry.
enum { ENTRY_CATEGORIES = 3, ENTRY_COST = 11, ENTRY_COST_CODE = 12, ENTRY_COST_RATE = 13 };

// A record handle the test owns, released when it goes out of scope.
struct TesRecordCloser {
    BackRecord record;
    ~TesRecordCloser() {
        if (record > 0) BackRecClose(record, 0);
    }
};

struct TesSettingsSection {
    const char* table;
    DWORD type;
    DWORD heuristics;
    DWORD tabHeuristics = 0x80;  // the tab row's; bit 4 attaches it to the section before
    DWORD viewType = 0;          // nonzero: a row of this kind without heuristics shows the table first
};

class TesSettingsBook {
public:
    // The default sections: "Tasks" (bits 1 and 2), "People" (bit 1 only), "Notes" (neither).
    TesSettingsBook();
    // A read-only book is opened from a file marked read only (its notice answered).
    explicit TesSettingsBook(const std::vector<TesSettingsSection>& sections, bool readOnly = false);
    static std::vector<TesSettingsSection> DefaultSections();
    ~TesSettingsBook();

    HWND Hwnd() const { return m_window.Hwnd(); }
    AppData* Data() const { return m_window.Data(); }
    BackFile File() const { return Data()->BookFile; }
    TesFileWindow& Window() { return m_window; }
    bool Opened() const { return m_opened; }
    const std::string& Path() const { return m_path; }

    // The open instance holding a table, or null.
    SectionInstance* Section(const char* table) const;
    // Writes an entry into a section's table; the caller releases the handle.
    BackRecord AddEntry(const char* table, const std::string& categories, const char* code = nullptr,
                        const char* cost = nullptr);
    // An entry's "Categories" list as its names ("|" between them), read as stored.
    static std::string Categories(BackRecord entry);
    static std::string Text(BackRecord entry, int field);
    // Every category's name in name order, with its symbol.
    std::vector<std::pair<std::string, int>> CategoryRows() const;
    std::vector<std::string> ListValues(BackTable table) const;

    // What the store double answers (1 stores, 0 fails, 2 declines) and what it saw.
    int storeAnswer = 1;
    std::vector<std::vector<uintptr_t>> stores;

private:
    static int OnStoreEntry(PumpMsg* msg, uintptr_t* data);
    void Make(const std::vector<TesSettingsSection>& sections);
    TesTempDir m_dir;
    std::string m_path;
    TesFileWindow m_window;
    std::vector<std::unique_ptr<TesFakeSectionKind>> m_kinds;
    bool m_opened = false;
};

// A category list in the stored form: names each followed by a NUL, one more NUL at the end.
std::string TesCategoryList(const std::vector<std::string>& names);

class TesCanvas;
// Whether the pixels of `block` on the canvas are the resource library's bitmap `picture`
// tiled, at some offset: the binder shows that texture there.
bool TesShowsTexture(const TesCanvas& painted, const RECT& block, UINT picture);
