// A fresh book in a temp folder for the schema tests, created under a chosen locale so
// that its language (and with it its letter tabs) is known, and small record helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rovuvo.h"
#include "schema.h"
#include "temp_dir.h"
#include "tsutil.h"

// A name object that frees itself.
class SchemaVf {
public:
    explicit SchemaVf(const std::string& path) { EXPECT_TRUE(PlatformFileToVF(&m_vf, nullptr, path.c_str())); }
    ~SchemaVf() {
        if (m_vf.block) GlobalFree(m_vf.block);
    }
    const VIRTUALFILE* get() const { return &m_vf; }
private:
    VIRTUALFILE m_vf{};
};

class SchemaTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(BackInit());
        // The alphabets are built into this test program (see CMakeLists.txt).
        m_previousStrings = ConvSetStringModule(GetModuleHandleA(nullptr));
        m_path = m_dir.File("Book.TS6");
        m_locale = GetThreadLocale();
    }
    void TearDown() override {
        if (m_file > 0) BackFileClose(m_file);
        SetThreadLocale(m_locale);
        ConvSetStringModule(m_previousStrings);
        BackTerm();
        UtilClearError();
    }
    static const DWORD* Tags() {
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        return tags;
    }
    // A book whose language is that of `lcid` (0: the thread's own); a book made before
    // is closed first.
    void NewBook(LCID lcid = 0, const char* fileName = "Book.TS6") {
        if (m_file > 0) BackFileClose(m_file);
        m_file = 0;
        m_path = m_dir.File(fileName);
        if (lcid) SetThreadLocale(lcid);
        SchemaVf vf(m_path);
        ASSERT_TRUE(BackFileCreate(nullptr, vf.get(), BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
        SetThreadLocale(m_locale);
        m_file = BackFileOpenConvert(nullptr, 0, vf.get(), Tags(), 0, nullptr, 5, 66, nullptr);
        ASSERT_GT(m_file, 0);
    }
    void Reopen() {
        BackFileClose(m_file);
        SchemaVf vf(m_path);
        m_file = BackFileOpenConvert(nullptr, 0, vf.get(), Tags(), 0, nullptr, 5, 66, nullptr);
        ASSERT_GT(m_file, 0);
    }
    std::string Language() {
        char language[20] = "";
        EXPECT_TRUE(BackFileGetLanguage(m_file, language, sizeof language));
        return language;
    }
    // A section table made the way book creation makes it: the table with its standard
    // fields, then the type's own creator.
    BackTable NewSection(const char* name, DWORD type, BOOL (*create)(void*, BackFile, const char*, INT_PTR)) {
        BackTable t = ConvCreateSectionTable(m_file, name, type, "", "", 0, 0);
        EXPECT_GT(t, 0);
        if (type != CONV_TYPE_ADDRESS && type != CONV_TYPE_URL && type != CONV_TYPE_NOTEPAD) {
            EXPECT_TRUE(ConvDefineEntryCommonFields(t));
        }
        EXPECT_TRUE(create(nullptr, m_file, name, 0));
        return t;
    }
    TesTempDir m_dir;
    std::string m_path;
    BackFile m_file = 0;
    LCID m_locale = 0;
    HMODULE m_previousStrings = nullptr;
};

// The texts of a list field (or the one text of a single field).
inline std::vector<std::string> TextList(BackRecord r, int field) {
    std::vector<std::string> items;
    const char* p = static_cast<const char*>(BackFieldGet(r, field, nullptr));
    int size = BackFieldGetSize(r, field);
    for (int at = 0; p && at < size && p[at];) {
        std::string s(p + at);
        items.push_back(s);
        at += (int)s.size() + 1;
    }
    return items;
}

inline std::string Text(BackRecord r, int field) {
    const char* p = static_cast<const char*>(BackFieldGet(r, field, nullptr));
    return p ? p : "";
}

// Sets a list item by item, as the entry pages do, so that empty items may sit inside it.
inline BOOL SetList(BackRecord r, int field, const std::vector<std::string>& items) {
    if (!BackFieldSet(r, field, nullptr, 0)) return FALSE;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!BackFieldSetText(r, field, (int)i, items[i].c_str(), -1)) return FALSE;
    }
    return TRUE;
}
