// A fresh book in a temp folder with an empty "__SECTIONS" table, for the tests of new
// sections and option blocks, and readers of what the code under test wrote.
#pragma once

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "framework/section_instance.h"
#include "rovuvo.h"
#include "schema.h"
#include "temp_dir.h"
#include "tsutil.h"

// One "__SECTIONS" row as the tests compare it.
struct SectRow {
    DWORD type = 0;
    std::string name;
    int sequence = 0;
    COLORREF pageColour = 0;
    COLORREF textColour = 0;
    DWORD associated = 0;
    bool hasHeuristics = false;  // a stored value, not the field's default
    DWORD heuristics = 0;
    std::string secondary;
    BYTE id[8] = {};
};

class SectionsBookTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(BackInit());
        UtilClearError();
        OpenNewBook();
    }
    void TearDown() override {
        CloseBook();
        BackTerm();
        UtilClearError();
    }

    static const DWORD* Tags() {
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        return tags;
    }

    void OpenNewBook() {
        m_path = m_dir.File("Book.TS6");
        VIRTUALFILE vf{};
        ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, m_path.c_str()));
        ASSERT_TRUE(BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
        m_file = BackFileOpenConvert(nullptr, 0, &vf, Tags(), 0, nullptr, 5, 66, nullptr);
        GlobalFree(vf.block);
        ASSERT_GT(m_file, 0);
        ASSERT_TRUE(BackTableCreate(m_file, "__SECTIONS", CONV_TYPE_SECTIONS));
        m_sections = BackTableOpen(m_file, "__SECTIONS");
        ASSERT_GT(m_sections, 0);
        ASSERT_TRUE(ConvDefineSectionsFields(m_sections));
    }

    // Closes and opens the book again, so that what is read comes from the file.
    void Reopen() {
        CloseBook();
        VIRTUALFILE vf{};
        ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, m_path.c_str()));
        m_file = BackFileOpenConvert(nullptr, 0, &vf, Tags(), 0, nullptr, 5, 66, nullptr);
        GlobalFree(vf.block);
        ASSERT_GT(m_file, 0);
        m_sections = BackTableOpen(m_file, "__SECTIONS");
        ASSERT_GT(m_sections, 0);
    }

    void CloseBook() {
        for (BackTable t : m_opened)
            if (t > 0) BackTableClose(t, 0);
        m_opened.clear();
        if (m_sections > 0) BackTableClose(m_sections, 0);
        m_sections = 0;
        if (m_file > 0) BackFileClose(m_file);
        m_file = 0;
    }

    // Every row in the order written.
    std::vector<SectRow> Rows() {
        std::vector<SectRow> rows;
        for (BackRecord r = BackRecOpenAt(m_sections, 0, BACK_POS_FIRST); r > 0;
             r = BackRecOpenAt(m_sections, 0, BACK_POS_NEXT)) {
            rows.push_back(ReadRow(r));
            BackRecClose(r, 0);
        }
        return rows;
    }

    static SectRow ReadRow(BackRecord r) {
        SectRow row;
        row.type = Number(r, 5);
        row.name = Text(r, 3);
        row.sequence = (int)Number(r, 6);
        row.pageColour = Number(r, 4);
        row.textColour = Number(r, 22);
        row.associated = Number(r, 11);
        int isDefault = 1;
        const void* h = BackFieldGet(r, 12, &isDefault);
        row.hasHeuristics = h && !isDefault;
        row.heuristics = Number(r, 12);
        row.secondary = Text(r, 10);
        const void* id = BackFieldGet(r, 0, nullptr);
        if (id) memcpy(row.id, id, 8);
        return row;
    }

    static DWORD Number(BackRecord r, int field) {
        const void* p = BackFieldGet(r, field, nullptr);
        DWORD v = 0;
        if (p) memcpy(&v, p, sizeof v);
        return v;
    }

    static std::string Text(BackRecord r, int field) {
        const char* p = static_cast<const char*>(BackFieldGet(r, field, nullptr));
        return p ? p : "";
    }

    // The table's type code, or 0 when the file has no such table.
    DWORD TableType(const char* name) {
        BackTable t = BackTableOpen(m_file, name);
        if (t <= 0) return 0;
        DWORD type = BackTableGetType(t);
        BackTableClose(t, 0);
        return type;
    }

    bool HasField(const char* table, int field) {
        BackTable t = BackTableOpen(m_file, table);
        if (t <= 0) return false;
        bool has = BackFieldExists(t, field) != FALSE;
        BackTableClose(t, 0);
        return has;
    }

    // The name of a table's field, empty when it has none of that id.
    std::string FieldName(const char* table, int field) {
        BackTable t = BackTableOpen(m_file, table);
        if (t <= 0) return std::string();
        char name[128] = "";
        if (!BackFieldExists(t, field) || !BackFieldGetName(t, field, name, sizeof name)) name[0] = '\0';
        BackTableClose(t, 0);
        return name;
    }

    // A table handle kept open until the book closes.
    BackTable Keep(const char* name) {
        BackTable t = BackTableOpen(m_file, name);
        if (t > 0) m_opened.push_back(t);
        return t;
    }

    // An instance as the book window makes it for a row of a section: the row's id, the file
    // and the tables named by the row.
    SectionInstance InstanceFor(const SectRow& row) {
        SectionInstance instance{};
        instance.tag = SECTION_INSTANCE_TAG;
        instance.type = row.type;
        memcpy(instance.storedId, row.id, 8);
        instance.bookFile = m_file;
        instance.sectionTable = Keep(row.name.c_str());
        instance.secondaryTable = row.secondary.empty() ? 0 : Keep(row.secondary.c_str());
        instance.showThruRow = -1;
        instance.lastPage = -1;
        return instance;
    }

    TesTempDir m_dir;
    std::string m_path;
    BackFile m_file = 0;
    BackTable m_sections = 0;
    std::vector<BackTable> m_opened;
};
