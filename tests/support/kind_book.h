// A book window with one section kind's start routine run on it, and a real book in a temp
// folder whose sections of that kind are made as the program makes them, then loaded as
// instances. The kinds' own fixtures add what their tests need.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "message_boxes.h"
#include "rovuvo.h"
#include "section_class.h"
#include "temp_dir.h"
#include "test_book_window.h"
#include "tsutil.h"

class TesKindBook {
public:
    typedef BOOL (*StartProc)(HWND window, SectionClass* record);
    typedef BOOL (*CreateProc)(HWND window, BackFile file, BackTable sections, const char* tableName,
                               const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId);
    // With run false the kind's start routine is left for the test to run.
    TesKindBook(StartProc start, CreateProc create, DWORD type, bool run);
    ~TesKindBook();
    TesKindBook(const TesKindBook&) = delete;
    TesKindBook& operator=(const TesKindBook&) = delete;

    HWND Hwnd() const { return m_window.Hwnd(); }
    AppData* Data() const { return m_window.Data(); }
    BackFile File() const { return m_file; }
    // The book file on disk.
    std::string Path() const { return m_dir.File("Book.TS6"); }
    SectionClass* Class() { return &m_class; }
    TesBookWindow& Window() { return m_window; }

    // A section of the kind as a new book or Add Section makes it.
    void AddSection(const char* name);
    // Builds the instances of every row (5454, then 5333 for each).
    bool Load();
    void FreeInstances();
    // The instances of the kind in book order.
    std::vector<SectionInstance*> SectionsOfKind() const;

private:
    TesScriptedMessageBoxes m_boxes;  // none is expected; each one shown fails the test
    TesTempDir m_dir;
    TesBookWindow m_window;
    SectionClass m_class{};
    CreateProc m_create;
    DWORD m_type;
    BackFile m_file = 0;
    BackTable m_sections = 0;
    int m_sequence = 1;
};

// A date at midnight.
TesDateTime TesDay(int year, int month, int day);
