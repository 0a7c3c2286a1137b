// The book window and book of the section list tests.
#include "sectlist_fixture.h"

#include "settings.h"

// Builds a real store file with a section table behind a test window, then lets tests write rows
// and read them back. The constructor opens the store, the file and the table in that order and
// puts the name and both handles into the window's data; the destructor closes them in reverse.
// Adding a row changes only the table, so the instance readers show it after the sections have
// been loaded, while StoredRows reads the table directly. Without a window the constructor stops
// early and both handles stay 0.
TesSectBook::TesSectBook() : m_hwnd(m_window.Hwnd()), m_data(m_window.Data()) {
    EXPECT_TRUE(m_hwnd);
    if (!m_hwnd) return;

    EXPECT_TRUE(BackInit());
    std::string path = m_dir.File("Book.TS6");
    EXPECT_TRUE(PlatformFileToVF(&m_data->BookFileName, nullptr, path.c_str()));
    EXPECT_TRUE(BackFileCreate(nullptr, &m_data->BookFileName, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    m_file = BackFileOpenConvert(nullptr, 0, &m_data->BookFileName, kTags, 0, nullptr, 5, 66, nullptr);
    EXPECT_GT(m_file, 0);
    m_data->BookFile = m_file;
    m_sections = SectCreateSectionsRecord(m_file);
    EXPECT_GT(m_sections, 0);
    m_data->SectionsTable = m_sections;
}

TesSectBook::~TesSectBook() {
    // Instances hold record handles of the section table, so they go before the table and the file
    // close.
    if (m_hwnd) FreeInstances();
    if (m_sections > 0) BackTableClose(m_sections, 0);
    if (m_file > 0) BackFileClose(m_file);
    // The name's block is freed here. Clearing the field leaves no stale handle in the data, which
    // m_window keeps until its own destructor runs after this body.
    if (m_data && m_data->BookFileName.block) GlobalFree(m_data->BookFileName.block);
    if (m_data) m_data->BookFileName.block = nullptr;
    BackTerm();
}

void TesSectBook::FreeInstances() {
    // Each pass frees the head and expects the next instance to take its place. A failed free or
    // 10000 passes end the loop, so a head that stays cannot hang the test.
    for (int guard = 0; m_data && m_data->SectionInstances && guard < 10000; ++guard)
        if (!SectFreeInstance(m_hwnd, m_data->SectionInstances)) break;
}

void TesSectBook::AddRow(DWORD type, const char* name, int sequence, DWORD flags, const char* second) {
    BackRecord row = BackRecCreate(m_sections);
    ASSERT_GT(row, 0);
    int typeValue = (int)type, flagValue = (int)flags;
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, name, -1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TYPE, &typeValue, 1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &sequence, 1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_FLAGS, &flagValue, 1));
    if (second) {
        EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_SECONDARY_TABLE, second, -1));
    }
    EXPECT_TRUE(BackRecWrite(row, 1));
    BackRecClose(row, 0);
}

void TesSectBook::AddTable(const char* name, DWORD type) {
    // ASSERT_ leaves only this function, so the calling test runs on after a failure unless it
    // checks for one.
    ASSERT_TRUE(BackTableCreate(m_file, name, type));
    BackTable table = BackTableOpen(m_file, name);
    ASSERT_GT(table, 0);
    static const BackFieldRow kFields[] = {{3, "Categories", BACK_KIND_TEXT, 60}};
    EXPECT_EQ(BackDefineFields(table, kFields, 1), 1);
    BackTableClose(table, 0);
}

bool TesSectBook::HasTable(const char* name) const {
    BackTable table = BackTableOpen(m_file, name);
    // Both 0 and -1 count as a table that did not open, and neither may be closed.
    if (table == 0 || table == -1) return false;
    BackTableClose(table, 0);
    return true;
}

void TesSectBook::AddCovers() {
    AddRow(SECTION_TYPE_FRONT_COVER, "__FRONTCOVER__", 0);
    AddRow(SECTION_TYPE_BACK_COVER, "__BACKCOVER__", SECTIONS_LAST_SEQUENCE);
}

std::vector<SectionInstance*> TesSectBook::Instances() const {
    std::vector<SectionInstance*> out;
    // The cap ends the walk even if the links form a ring.
    for (SectionInstance* walk = m_data->SectionInstances; walk && out.size() < 10000; walk = walk->next)
        out.push_back(walk);
    return out;
}

std::vector<DWORD> TesSectBook::Types() const {
    std::vector<DWORD> out;
    for (SectionInstance* i : Instances()) out.push_back(i->type);
    return out;
}

std::vector<int> TesSectBook::Sequences() const {
    std::vector<int> out;
    for (SectionInstance* i : Instances()) {
        const void* p = BackFieldGet(i->sectionRecord, SECTIONS_FIELD_SEQUENCE, nullptr);
        // A missing field gives -1 instead of being skipped, so entry n still belongs to instance
        // n.
        out.push_back(p ? *(const int*)p : -1);
    }
    return out;
}

std::vector<std::string> TesSectBook::Names() const {
    std::vector<std::string> out;
    for (SectionInstance* i : Instances()) {
        const char* p = (const char*)BackFieldGet(i->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        out.push_back(p ? p : "");
    }
    return out;
}

std::vector<std::pair<DWORD, std::string>> TesSectBook::StoredRows() const {
    std::vector<std::pair<DWORD, std::string>> out;
    BackRecord* rows = BackRecFindRange(m_sections, SECTIONS_FIELD_SEQUENCE, nullptr, nullptr, nullptr);
    // A null or -1 list means no rows; otherwise a 0 handle ends the list, and -1 entries inside
    // it are passed over.
    for (BackRecord* p = rows; p && p != (BackRecord*)-1 && *p; ++p) {
        if (*p == -1) continue;
        const void* type = BackFieldGet(*p, SECTIONS_FIELD_TYPE, nullptr);
        const char* name = (const char*)BackFieldGet(*p, SECTIONS_FIELD_TABLE_NAME, nullptr);
        out.push_back({type ? *(const DWORD*)type : 0u, name ? name : ""});
    }
    // The names were copied into strings above, so the result does not depend on the records once
    // the list is freed.
    BackRecListFree(rows);
    return out;
}

int TesSectBook::TakePosted(UINT message) { return m_window.TakePosted(message); }
