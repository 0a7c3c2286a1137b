// A shown book window with templated entry blocks over rows of a real book, the
// scriptable section kind answering the editor's messages, and the editor's real
// rich-edit control driven by sent and posted messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/section_instance.h"
#include "fake_section_kind.h"
#include "render/element_template.h"
#include "test_book.h"
#include "test_book_window.h"

// Doubles of the services the editor calls that other parts of the program own: the
// section that shows every entry, the entry lock and the cost lists.
extern SectionInstance* g_testSection;
extern std::vector<std::string> g_costCodes;
extern std::vector<std::string> g_costs;

// Delivers everything queued for this thread.
void TesPumpAll();

class FieldEditTest : public testing::Test {
protected:
    // Fields of the rows' table.
    enum { NAME = 3, FLAG = 5, NOTE = 6, EXTRA = 7, COST_CODE = 12, COST = 13 };
    static constexpr DWORD kKind = 768;

    void SetUp() override;
    void TearDown() override;

    HWND Hwnd() const { return m_window.Hwnd(); }
    AppData* Data() const { return m_window.Data(); }
    // A text row showing a field, one per line, 300 x 20 (multi-line rows 300 x 40).
    static ElementTemplate TextRow(int fieldId, bool singleLine = true, int font = 0);
    static ElementTemplate EndRow();
    // Writes a row with these field texts (fields without a text stay unset); the fixture
    // releases it.
    BackRecord AddRow(const std::vector<std::pair<int, const char*>>& fields);
    // An entry block of the rows over the record, at the top-left corner of row n of the page.
    PumpObject* AddEntry(const ElementTemplate* rows, BackRecord record, int n = 0);
    static PumpObject* Child(PumpObject* block, int n);
    void Focus(PumpObject* block);
    // A press on the field (forwarded as 5372 at its centre) and the release posted after
    // it, with a double click queued behind when asked; then delivers what is queued.
    void Click(PumpObject* field, bool doubleClick = false);
    // A click on the window outside every field.
    void ClickElsewhere();
    HWND Editor() const;
    bool Editing() const;
    std::string EditorText() const;
    void PostKey(UINT key);
    void Type(const char* text);
    static std::string FieldText(BackRecord record, int fieldId);
    std::vector<UINT> EditorMessages() const; // 5467, 5468, 5359, 5474 as the kind saw them

    TesBookWindow m_window;
    TesTestBook m_book;
    BackTable m_rows = 0;
    BackTable m_sections = 0;
    BackRecord m_sectionRow = 0;
    SectionInstance m_section{};
    std::unique_ptr<TesFakeSectionKind> m_kind;
    std::vector<BackRecord> m_records;
};
