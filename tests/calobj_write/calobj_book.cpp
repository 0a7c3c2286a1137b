// The book of the calendar-object tests.
#include "calobj_book.h"

#include "schema.h"
#include "tsutil.h"
#include "test_dates.h"

namespace {

// Builds a throwaway book in a temporary directory, with a section table and a filled
// SectionInstance for each row of kKinds, and offers thin setters that turn a failed call into a
// test failure. The constructor has a fixed order: BackInit, create the file, open it, then make
// the tables and define their fields. The destructor goes the other way: tables, file, BackTerm. A
// test takes a record from New, sets fields, calls Store and closes the record itself.
const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};

struct KindRow {
    DWORD type;
    const char* table;
    BOOL (*create)(void*, BackFile, const char*, INT_PTR);  // none: the Calendar's own definers
};
const KindRow kKinds[] = {
    {256, "Calendar", nullptr},
    {512, "Planner", ConvCreatePlannerTable},
    {768, "ToDo", ConvCreateTodoTable},
    {1024, "Address", ConvCreateAddressTable},
    {1536, "Anniversary", ConvCreateAnniversaryTable},
    {1792, "Calls", ConvCreateCallsTable},
};

}  // namespace

CalObjBook::CalObjBook() {
    EXPECT_TRUE(BackInit());
    std::string path = m_dir.File("Exchange.TS6");
    VIRTUALFILE vf{};
    EXPECT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
    EXPECT_TRUE(BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    m_file = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 66, nullptr);
    // The block in vf serves both the create and the open call above, so it is freed after the
    // two.
    if (vf.block) GlobalFree(vf.block);
    EXPECT_GT(m_file, 0);
    for (const KindRow& kind : kKinds) {
        BackTable table = ConvCreateSectionTable(m_file, kind.table, kind.type, "", "", 0, 0);
        EXPECT_GT(table, 0) << kind.table;
        if (kind.type != 1024) {
            EXPECT_TRUE(ConvDefineEntryCommonFields(table));
        }
        if (kind.create) {
            EXPECT_TRUE(kind.create(nullptr, m_file, kind.table, 0)) << kind.table;
        } else {
            EXPECT_TRUE(ConvDefineCalendarFields(table));
        }
        // The lookup adds the map entry. Map nodes do not move, so a pointer from Section stays
        // good while later kinds are added.
        SectionInstance& s = m_sections[kind.type];
        s = SectionInstance{};
        s.tag = SECTION_INSTANCE_TAG;
        s.type = kind.type;
        s.sectionTable = table;
        s.bookFile = m_file;
        s.lastPage = -1;
    }
}

CalObjBook::~CalObjBook() {
    // m_dir is a member, so its destructor runs after this body, when the book file has been
    // closed.
    for (auto& [type, s] : m_sections)
        if (s.sectionTable > 0) BackTableClose(s.sectionTable, 0);
    if (m_file > 0) BackFileClose(m_file);
    BackTerm();
    UtilClearError();
}

// The type must be one in kKinds; for another value the lookup would add an empty instance whose
// table is 0.
BackRecord CalObjBook::New(DWORD type) {
    BackRecord r = BackRecCreate(m_sections[type].sectionTable);
    EXPECT_GT(r, 0);
    return r;
}

void CalObjBook::Store(BackRecord record) { EXPECT_TRUE(BackRecWrite(record, 1)); }

void CalObjBook::SetOwnerAddress(const char* address) {
    EXPECT_TRUE(BackTableCreate(m_file, "Mail Settings", 2048));
    BackTable table = BackTableOpen(m_file, "Mail Settings");
    ASSERT_GT(table, 0);
    EXPECT_TRUE(ConvDefineMailFields(table));
    BackRecord r = BackRecCreate(table);
    EXPECT_GT(r, 0);
    SetText(r, 12, address);
    Store(r);
    BackRecClose(r, 0);
    BackTableClose(table, 0);
}

void CalObjBook::SetText(BackRecord record, int field, const char* text) {
    EXPECT_TRUE(BackFieldSet(record, field, text, -1)) << field;
}

void CalObjBook::SetItem(BackRecord record, int field, int item, const char* text) {
    EXPECT_TRUE(BackFieldSetText(record, field, item, text, -1)) << field << "/" << item;
}

void CalObjBook::SetDate(BackRecord record, int field, const TesDateTime& date) {
    EXPECT_TRUE(BackFieldSet(record, field, &date, 1)) << field;
}

void CalObjBook::SetInt(BackRecord record, int field, int value) {
    EXPECT_TRUE(BackFieldSet(record, field, &value, 1)) << field;
}

TesDateTime CalObjDate(int y, int mo, int d, int h, int mi, int s) { return TesAt(y, mo, d, h, mi, s); }

TesDateTime CalObjNoDate() {
    TesDateTime t;
    memset(&t, 1, sizeof t);
    // The fill leaves 1 in each byte, which would make a two-byte year 257 (0x0101), so the year
    // is set by itself.
    t.year = 1;
    return t;
}
