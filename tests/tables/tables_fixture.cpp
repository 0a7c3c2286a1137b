// The book window and the book of the table tests.
#include "tables_fixture.h"

namespace {

const DWORD kTags[] = { BACK_FORMAT_CURRENT, 0 };

const BackFieldRow kFields[] = {
    { 3, "Name", BACK_KIND_TEXT, 60 },
    { 7, "Start", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1 },
    { 8, "End", BACK_KIND_DATE, 1 },
};

}  // namespace

// ASSERT macros cannot be used in a constructor, so a failed step here is reported and
// construction goes on; the destructor therefore tests each handle before closing it.
TesBook::TesBook() {
    EXPECT_TRUE(BackInit());
    std::string path = m_dir.File("Book.TS6");
    VIRTUALFILE vf{};
    EXPECT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
    EXPECT_TRUE(BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    m_file = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 66, nullptr);
    if (vf.block) GlobalFree(vf.block);
    EXPECT_GT(m_file, 0);
    EXPECT_TRUE(BackTableCreate(m_file, "Calendar", 0x100));
    m_table = BackTableOpen(m_file, "Calendar");
    EXPECT_GT(m_table, 0);
    EXPECT_EQ(BackDefineFields(m_table, kFields, 3), 3);
}

// Closing runs from the inside out: records, table, file, then the BackTerm that pairs with
// BackInit. m_dir is destroyed after this body, when the file is already closed.
TesBook::~TesBook() {
    for (BackRecord r : m_records) BackRecClose(r, 0);
    if (m_table > 0) BackTableClose(m_table, 0);
    if (m_file > 0) BackFileClose(m_file);
    BackTerm();
}

BackRecord TesBook::Add(const TesDateTime& first, const TesDateTime& second, const char* name) {
    BackRecord r = BackRecCreate(m_table);
    EXPECT_TRUE(BackFieldSet(r, 3, name, -1));
    EXPECT_TRUE(BackFieldSet(r, 7, &first, 1));
    EXPECT_TRUE(BackFieldSet(r, 8, &second, 1));
    EXPECT_TRUE(BackRecWrite(r, 1));
    // The book keeps the handle and closes it in its destructor, so a test must not close a record
    // it got from Add.
    m_records.push_back(r);
    return r;
}

std::string TesBook::Name(BackRecord record) {
    // The check comes first so that the removed-place mark is not read as a record handle.
    if (record == (BackRecord)-1) return "-1";
    auto* name = (const char*)BackFieldGet(record, 3, nullptr);
    return name ? name : "";
}

long TesBook::Count() const { return BackIndexGetCount(m_table, 7); }

