// A real book on disk opened in a book window, with a Calendar, a To Do, an Address, a Planner
// and an Anniversary section made by the schema module. The sections are doubles that store
// an entry they are asked to store (5474); the Calendar's default length and the Address
// section's track-activities default can be set.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "framework/section_instance.h"
#include "exchange/calobj/calobj_import.h"
#include "fake_section_kind.h"
#include "rovuvo.h"
#include "sections/calendar/calendar.h"
#include "temp_dir.h"

class ImportBook {
public:
    // Kinds whose sections the book gets; every one by default. An existing book is opened as
    // it is; a path where there is none gets the new book.
    explicit ImportBook(std::vector<DWORD> kinds = {256, 512, 768, 1024, 1536}, const std::string& existing = "");
    ~ImportBook();

    HWND Hwnd() const { return m_window.Hwnd(); }
    AppData* Data() const { return m_window.Data(); }
    bool Opened() const { return m_opened; }
    BackFile File() const;
    const std::string& Path() const { return m_path; }
    SectionInstance* Section(DWORD type) const;
    TesFakeSectionKind& Kind(DWORD type);
    // Closes the book and opens it again.
    void Reopen();
    void SetDefaultLength(int minutes);

    // Every record of the section's table in write order (Address tab rows left out); the
    // caller releases them (Release).
    std::vector<BackRecord> Entries(DWORD type) const;
    size_t Count(DWORD type) const;
    // Imports text the way a pasted text is read, storing every record it hands back.
    bool ImportText(const std::string& text, ImpImportReport* report = nullptr);
    // The text of the error the last import raised, "" when none.
    const std::string& LastError() const { return m_lastError; }
    // Writes text to a file and imports it as the Import command does.
    bool ImportFile(const std::string& text, SectionInstance* target = nullptr, ImpImportReport* report = nullptr);

    static std::string Text(BackRecord record, int field, int item = -1);
    static std::vector<std::string> List(BackRecord record, int field);
    static TesDateTime Date(BackRecord record, int field);
    static long Number(BackRecord record, int field);
    // The URLs of the web-link records the entry is linked to, in link order.
    static std::vector<std::string> Links(BackRecord record);

private:
    void Make(const std::vector<DWORD>& kinds);
    TesTempDir m_dir;
    std::string m_path;
    TesFileWindow m_window;
    std::vector<std::unique_ptr<TesFakeSectionKind>> m_kinds;
    CalendarState m_calendar{};
    bool m_opened = false;
    std::string m_lastError;
};

void Release(std::vector<BackRecord>& records);
std::string Stamp(const TesDateTime& d);
